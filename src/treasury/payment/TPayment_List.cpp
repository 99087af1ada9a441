/*
 * Asks for a date range and an optional party, then shows the matching receipts or payments in a
 * modal list. The filter's answers are turned into one SQL text with bound parameters, which the
 * list window opens and reads again after a document has been viewed. The list's buttons work on
 * its current row: they open the document, its voucher or its invoice, or preview its print. Both
 * windows are local to the one method, and the button handlers refer to them, so they are valid
 * only while it runs.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/TreasuryInput.h"
#include "controls/TDBGrid.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "invoice/InvoiceEntries.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"
#include "payment/TPayment.h"
#include "payment/TfrmFilterPaymentList.h"
#include "payment/TfrmPayment_List.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {
// Zero means "none" for codes and numbers here, so "", " " and "0" are not set while "57" is.
bool isSet(const QString& s) { return !s.trimmed().isEmpty() && s.trimmed() != QLatin1String("0"); }
QString rowField(TfrmPayment_List& l, const char* f) {
  // An empty list gives an empty string, which the button handlers take as "no row" and return.
  if (l.DBGridList->RowCount() == 0) return QString();
  return l.ADOQList.FieldByName(QString::fromLatin1(f)).AsString().trimmed();
}
}  // namespace

// The list of one kind's documents in the working year, within the filter's
// dates (and of one party when one was chosen).
void TPayment::Show_Payment_List(int iPayKind) {
  // Any value other than 2 is treated as receipts.
  const bool receipt = iPayKind != 2;
  TfrmFilterPaymentList filter;
  filter.pnlHeader->setText(receipt ? QStringLiteral("رسید های دریافتی") : QStringLiteral("رسید های پرداختی"));
  FormStyle::setBackground(filter.pnlHeader, receipt ? QColor(0xC8, 0xF0, 0xC8) : QColor(0xF8, 0xC8, 0xC8));
  FormStyle::setTextColor(filter.pnlHeader, receipt ? QColor(0x00, 0x80, 0x00) : QColor(0x80, 0x00, 0x00));
  filter.lbAccountCustomer->setText(receipt ? QStringLiteral("دریافت از :") : QStringLiteral("پرداخت به :"));
  QString sMin, sMax;
  // The range starts out from the earliest to the latest date this call returns, so accepting the
  // filter unchanged sets both limits.
  methods().GET_MIN_MAX_Documnet_Date(sMin, sMax);
  filter.edSDate->SetDateValue(sMin);
  filter.edEDate->SetDateValue(sMax);
  QObject::connect(filter.edCustomer, &TTolvaneCoding::OnClickSearchBtn, &filter, [this, &filter] {
    if (TreasuryInput::SearchAccount(filter.edCustomer)) filter.edHesbName->setText(filter.edCustomer->HesabName());
  });
  QObject::connect(filter.edCustomer, &TTolvaneCoding::CodeEdited, &filter, [&filter] {
    filter.edHesbName->setText(filter.edCustomer->HesabName());
  });
  filter.exec();
  if (!filter.bResult) return;

  TfrmPayment_List list;
  // Only fixed text is appended to the statement; the user's values travel as parameters. Each
  // optional condition adds its placeholder and its parameter together, so the two always match.
  // Factor_View is empty when FactorID is NULL or 0.
  QString sql = QStringLiteral(
      "SELECT *, CASE WHEN COALESCE(FactorID, 0) <> 0 THEN concat_ws(' ', FactorName, Factor_Number) ELSE '' END "
      "AS Factor_View FROM VW_PaymentList WHERE YearCode = :y AND PayKind = :k");
  SqlParams params{{QStringLiteral("y"), dm().sFinancialYear_Code.toLongLong()}, {QStringLiteral("k"), receipt ? 1 : 2}};
  const QString s = filter.edSDate->GetDateValue(), e = filter.edEDate->GetDateValue();
  // An empty date leaves that end of the range open; a given one is included in it.
  if (!s.isEmpty()) {
    sql += QStringLiteral(" AND PayDate >= :s");
    params.add(QStringLiteral("s"), s);
  }
  if (!e.isEmpty()) {
    sql += QStringLiteral(" AND PayDate <= :e");
    params.add(QStringLiteral("e"), e);
  }
  TTolvaneCoding* c = filter.edCustomer;
  // The first level decides whether the party counts at all, but then all four must match exactly.
  // With 11/2 and the rest blank, the blanks convert to 0, so only rows with Taf1 = 0 and Taf2 = 0
  // are listed, not every account below 11/2.
  if (isSet(c->KolCode())) {
    sql += QStringLiteral(" AND Kol = :pk AND Moeen = :pm AND Taf1 = :pt1 AND Taf2 = :pt2");
    params.add(QStringLiteral("pk"), c->KolCode().toLongLong())
        .add(QStringLiteral("pm"), c->MoeenCode().toLongLong())
        .add(QStringLiteral("pt1"), c->Taf1Code().toLongLong())
        .add(QStringLiteral("pt2"), c->Taf2Code().toLongLong());
    list.edHesab->setText(filter.edHesbName->text());
  } else {
    list.pnlHesab->hide();
  }
  sql += QStringLiteral(" ORDER BY PayDate, PayID");
  const QString caption = receipt ? QStringLiteral("لیست رسیدهای دریافتی") : QStringLiteral("لیست رسید های پرداختی");
  list.lbHeaderCaption->setText(caption);
  list.setWindowTitle(caption);
  FormStyle::setTextColor(list.lbHeaderCaption, receipt ? QColor(0x00, 0x80, 0x00) : QColor(0x80, 0x00, 0x00));
  QList<TGridColumn> cols = list.DBGridList->Model()->columns();
  for (TGridColumn& col : cols)
    if (col.field == QLatin1String("Customer"))
      col.title = receipt ? QStringLiteral("دریافت از") : QStringLiteral("واریز به");
  list.DBGridList->SetColumns(cols);
  list.edSDate->setText(s);
  list.edEDate->setText(e);
  list.OpenList(sql, params);
  // Rows are sorted by date and then PayID, so the last one is the newest document.
  if (list.DBGridList->RowCount() > 0) list.DBGridList->GotoViewRow(list.DBGridList->RowCount() - 1);

  QObject::connect(list.btnViewDoc, &QPushButton::clicked, &list, [this, &list] {
    // Kept before the document opens, because the row is looked up again by this number after the
    // reload.
    const QString payID = rowField(list, "PayID");
    if (payID.isEmpty()) return;
    const int kind = rowField(list, "PayKind") == QLatin1String("2") ? int(pkPardakht) : int(pkDaryaft);
    if (MainClassOBJ)
      MainClassOBJ->Show_Peyment_Edit(kind, payID);
    else {
      // Without the main object a separate controller does the work, on the same data module and
      // scratch tables. Its kind and mode are set first, as the form is opened by them, and the
      // call returns only when the window closes.
      TPayment p(nullptr, m_dm, m_cashTable, m_checkTable, m_vagozaryTable);
      p.PayKind = TPayKind(kind);
      p.PayMode = pmEdit;
      p.ShowPayment_Detail_Form(payID);
    }
    list.RefreshList();
    list.ADOQList.Requery();
    list.RefreshList();
    // The document may be gone or no longer fit the filter after the edit; the newest row is then
    // selected, if there is one.
    if (!list.DBGridList->Locate(QStringLiteral("PayID"), payID) && list.DBGridList->RowCount() > 0)
      list.DBGridList->GotoViewRow(list.DBGridList->RowCount() - 1);
  });
  QObject::connect(list.btnDocument, &QPushButton::clicked, &list, [this, &list] {
    const QString num = rowField(list, "SanadNum");
    if (!isSet(num)) return;
    // the voucher window is modeless and outlives this list: it owns its controller
    auto* doc = new TDocument(nullptr, m_dm);
    doc->Show_Document_Detail(num, dEditMode);
    // The controller is deleted once its window is destroyed, or at once when no window was made.
    // deleteLater puts the deletion off until the window's own destruction has finished.
    if (doc->frmDoc_Detail)
      QObject::connect(doc->frmDoc_Detail, &QObject::destroyed, doc, &QObject::deleteLater);
    else
      delete doc;
  });
  QObject::connect(list.btnFactor, &QPushButton::clicked, &list, [this, &list] {
    const QString id = rowField(list, "FactorID");
    if (!isSet(id)) return;
    // The second argument selects the answer: 2 gives the title code, 0 the number. Without a
    // title code the kind of invoice is unknown and nothing opens.
    const QString title = methods().GET_FactorNumberandName(id, 2);
    const QString number = methods().GET_FactorNumberandName(id, 0);
    if (!isSet(title)) return;
    if (ShowFactorHook)
      ShowFactorHook(title.toInt(), number);
    else
      InvoiceEntries::ShowSavedFactor(title.toInt(), number, m_dm);
  });
  QObject::connect(list.SpeedButton1, &QPushButton::clicked, &list, [this, &list] {
    const QString payID = rowField(list, "PayID");
    if (!payID.isEmpty()) PrintPreview_Resid(payID, true);
  });
  list.exec();
}
