/*
 * Shows the checks of one account in a grid and colours them by kind and status. The constructor
 * sets the columns and their delegates once; OpenChecks then runs the query into the inherited
 * ADOQList and refreshes the list. While the grid paints, the cell hook reads ADOQList by dataset
 * row, so the colours follow the rows of the last query. Enter in the search box jumps to a check
 * number, and other keys go on to the base form.
 */
#include "TfrmViewCheckInHesabCard.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "db/TDMMain.h"
#include "forms/TFormatDelegate.h"

namespace {

// Changes only the displayed text, so the model keeps the raw amount.
class AmountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale&) const override {
    return TFormatDelegate::Format(value, QStringLiteral("#,0"));
  }
};

// The active column: a filled mark for an active check, a hollow one otherwise.
class ActiveDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale&) const override {
    return value.toString() == QLatin1String("0") ? QStringLiteral("○") : QStringLiteral("●");
  }
};

}  // namespace

TfrmViewCheckInHesabCard::TfrmViewCheckInHesabCard(TDMMain* dm, QWidget* parent)
    : TfrmBaseViewData(parent), m_dm(dm) {
  setWindowTitle(QStringLiteral("چک ها"));
  resize(1000, 450);
  DBGridList->SetColumns({
      {QStringLiteral("CALCKind"), QStringLiteral("نوع چک"), 70, true},
      {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 90, true},
      {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 85, true},
      {QStringLiteral("Sayad_Number"), QStringLiteral("صیادی"), 130, true},
      {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 110, true},
      {QStringLiteral("CALCStatus"), QStringLiteral("وضعیت"), 100, true},
      {QStringLiteral("Active"), QStringLiteral("!"), 24, true},
      {QStringLiteral("BankName"), QStringLiteral("بانک"), 120, true},
      {QStringLiteral("Sodor_Date"), QStringLiteral("تاریخ صدور"), 85, true},
      {QStringLiteral("ActionDate"), QStringLiteral("تاریخ عملیات"), 85, true},
      {QStringLiteral("Comment"), QStringLiteral("شرح"), 150, true},
      {QStringLiteral("Sanad_Num"), QStringLiteral("شماره سند"), 70, true},
      {QStringLiteral("CheckHistory"), QStringLiteral("تاریخچه چک"), 150, true},
  });
  // The delegates are attached by column index, looked up by field name, so this has to follow
  // SetColumns. The view does not own its delegates; the grid frees them because it is their
  // parent.
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("Check_Money")),
                                       new AmountDelegate(DBGridList));
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("Active")),
                                       new ActiveDelegate(DBGridList));
}

void TfrmViewCheckInHesabCard::OpenChecks(const QString& K, const QString& M, const QString& T1,
                                          const QString& T2) {
  // The module given to the constructor wins over the global DMMain. One of the two must exist by
  // now, because the pointer is dereferenced at once.
  TDMMain& d = m_dm ? *m_dm : *DMMain;
  // The four account parts are matched by equality, so checks of a sub-account do not appear under
  // its parent account.
  d.MainADOFun.FillADOQuery(ADOQList,
                            QStringLiteral("SELECT * FROM VW_Check WHERE Account_K = :k AND Account_M = :m "
                                           "AND Account_Taf1 = :t1 AND Account_Taf2 = :t2 "
                                           "ORDER BY Active,Check_Kind,SarResid_Date,Check_Status"),
                            d.MainADOConnection,
                            {{QStringLiteral("k"), LedgerDb::Code(K)},
                             {QStringLiteral("m"), LedgerDb::Code(M)},
                             {QStringLiteral("t1"), LedgerDb::Code(T1)},
                             {QStringLiteral("t2"), LedgerDb::Code(T2)}});
  RefreshList();
}

void TfrmViewCheckInHesabCard::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column,
                                                        TCellStyle& style) {
  // The base runs first, so that the colours set below override its own.
  TfrmBaseViewData::DBGridListDrawColumnCell(viewRow, datasetRow, column, style);
  // A cell without a dataset row keeps the base style, since no value may be read for it.
  if (datasetRow < 0 || datasetRow >= ADOQList.RecordCount()) return;
  const QString field = DBGridList->Model()->fieldName(column);
  // A field the query lacks gives an empty text, which equals none of the codes below, so the cell
  // stays uncoloured.
  const auto value = [&](const char* f) {
    const int c = ADOQList.FieldIndex(QString::fromLatin1(f));
    return c < 0 ? QString() : ADOQList.Value(datasetRow, c).toString();
  };
  // The cell shows CALCKind, but its colour comes from the code in Check_Kind: 1 gives green, 2
  // gives red, and other codes keep the base style.
  if (field.compare(QLatin1String("CALCKind"), Qt::CaseInsensitive) == 0) {
    const QString kind = value("Check_Kind");
    if (kind == QLatin1String("1")) style.background = QColor(0x80, 0xD0, 0x80);
    else if (kind == QLatin1String("2")) style.background = QColor(0xF0, 0x80, 0x80);
  } else if (field.compare(QLatin1String("CALCStatus"), Qt::CaseInsensitive) == 0 &&
             value("Check_Status") == QLatin1String("2")) {
    style.foreground = QColor(0x00, 0x80, 0x00);
  }
}

void TfrmViewCheckInHesabCard::keyPressEvent(QKeyEvent* e) {
  // Enter in the search box finds the check of exactly that number
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && edSearch->hasFocus()) {
    // Trimming lets a pasted number with blanks match. The return keeps the base form from acting
    // on the same Enter.
    DBGridList->Locate(QStringLiteral("Check_Number"), edSearch->text().trimmed());
    return;
  }
  TfrmBaseViewData::keyPressEvent(e);
}
