#include "doclist/TDocumentSearch.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "doclist/TPagedListModel.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "report/TfrmPrintReports.h"
#include "vouchers/TDocument.h"

namespace {

const QString kSearchTitle = QStringLiteral("جستجوی اسناد حسابداری");
const QString kUnbalancedOnly = QStringLiteral("جستجو فقط بر روی اسناد غیر موازنه صورت گیرد.");

bool isZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

// The balance column shows a picture for a balanced and another for an
// unbalanced voucher instead of the state's number.
class TBalanceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(o, index);
    const bool balanced = index.data(Qt::DisplayRole).toString() == QLatin1String("1");
    o->text.clear();
    o->features |= QStyleOptionViewItem::HasDecoration;
    o->icon = QApplication::style()->standardIcon(balanced ? QStyle::SP_DialogApplyButton
                                                           : QStyle::SP_MessageBoxWarning);
    o->decorationAlignment = Qt::AlignCenter;
    o->decorationSize = QSize(16, 16);
  }
};

}  // namespace

// ================================================================ form

TfrmDocumentSearch::TfrmDocumentSearch(TDocumentSearch* controller, QWidget* parent)
    : TfrmBaseViewData(parent), m_controller(controller) {
  setObjectName(QStringLiteral("frmDocumentSearch"));
  setWindowTitle(kSearchTitle);
  pnlHeader->setText(kSearchTitle);
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(0x7D592D));

  // header buttons
  Panel3->show();
  auto* top = new QHBoxLayout(Panel3);
  top->setContentsMargins(4, 2, 4, 2);
  auto button = [&](QWidget* p, QBoxLayout* l, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, p);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
  };
  btnFilter = button(Panel3, top, QStringLiteral("فیلتر کردن اسناد"), "btnFilter");
  btnRemoveFilter = button(Panel3, top, QStringLiteral("برداشتن فیلتر"), "btnRemoveFilter");
  btnExcel = button(Panel3, top, QStringLiteral("انتقال به اکسل"), "btnExcel");
  btnPrint = button(Panel3, top, QStringLiteral("پیش نمایش"), "btnPrint");
  top->addStretch(1);

  // footer totals beside the search box
  auto* footer = qobject_cast<QHBoxLayout*>(Panel1->layout());
  auto total = [&](const char* name) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(150);
    e->setAlignment(Qt::AlignCenter);
    return e;
  };
  edSumBed = total("edSumBed");
  edSumBes = total("edSumBes");
  footer->addWidget(new QLabel(QStringLiteral("جمع کل:"), Panel1));
  footer->addWidget(edSumBed);
  footer->addWidget(edSumBes);

  DBGridList->SetColumns({{QStringLiteral("Sanad_Num"), QStringLiteral("سند"), 60},
                          {QStringLiteral("Sanad_Date"), QStringLiteral("تاریخ"), 90},
                          {QStringLiteral("SecondTaf"), QStringLiteral("تفصیلی دوم"), 70},
                          {QStringLiteral("FirstTaf"), QStringLiteral("تفصیلی اول"), 70},
                          {QStringLiteral("Moeen"), QStringLiteral("معین"), 55},
                          {QStringLiteral("Kol"), QStringLiteral("کل"), 55},
                          {QStringLiteral("HesabName"), QStringLiteral("نام حساب"), 260},
                          {QStringLiteral("Bed"), QStringLiteral("بدهکار"), 120},
                          {QStringLiteral("Bes"), QStringLiteral("بستانکار"), 120},
                          {QStringLiteral("SanadTaraz"), QStringLiteral("تراز"), 45},
                          {QStringLiteral("Comment"), QStringLiteral("شرح"), 240},
                          {QStringLiteral("UserTime"), QStringLiteral("زمان ثبت و تنظیم"), 200}});
  DBGridList->setItemDelegateForColumn(9, new TBalanceDelegate(DBGridList));
  DBGridList->setItemDelegateForColumn(7, new TMoneyDelegate(DBGridList));
  DBGridList->setItemDelegateForColumn(8, new TMoneyDelegate(DBGridList));

  TDocumentSearch* c = m_controller;
  popExit->setText(QStringLiteral("انصراف"));
  auto command = [&](QWidget* owner, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                     Qt::ShortcutContext ctx, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(owner, QString::fromLatin1(name), caption, keys, ctx, std::move(f));
    PopupMain->addAction(a);
    return a;
  };
  popShowDocument = command(DBGridList, "popShowDocument", QStringLiteral("ملاحظه و اصلاح سند"),
                            {Qt::Key_Return, Qt::Key_Enter}, Qt::WidgetWithChildrenShortcut, [c] { c->ShowDocument(); });
  popAccountCard = command(this, "popAccountCard", QStringLiteral("مشاهده کارت حساب"), {Qt::Key_F5},
                           Qt::WindowShortcut, [c] { c->ShowAccountCard(); });
  popFilter = command(this, "popFilter", QStringLiteral("فیلتر کردن اسناد"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                      Qt::WindowShortcut, [c] { c->FilterAgain(); });
  popRemoveFilter = command(this, "popRemoveFilter", QStringLiteral("برداشتن فیلتر"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, Qt::WindowShortcut, [c] { c->RemoveFilter(); });
  popExcel = command(this, "popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                     Qt::WindowShortcut, [c] { c->ExportToExcel(); });
  popPrint = command(this, "popPrint", QStringLiteral("پیش نمایش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     Qt::WindowShortcut, [c] { c->PrintList(true); });
  popDesign = command(this, "popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      Qt::WindowShortcut, [c] { c->PrintList(false); });
  popDesign->setVisible(false);
  PopupMain->addAction(popExit);
  popAccountCard->setVisible(TDocumentSearch::AccountCardOffered());
  popAccountCard->setEnabled(TDocumentSearch::AccountCardOffered());

  connect(btnFilter, &QPushButton::clicked, this, [c] { c->FilterAgain(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [c] { c->RemoveFilter(); });
  connect(btnExcel, &QPushButton::clicked, this, [c] { c->ExportToExcel(); });
  connect(btnPrint, &QPushButton::clicked, this, [c] { c->PrintList(true); });
  resize(1100, 650);
}

void TfrmDocumentSearch::edSearchChange() { m_controller->SearchTextChanged(); }

void TfrmDocumentSearch::DBGridListDrawColumnCell(int, int datasetRow, int column, TCellStyle& style) {
  if (datasetRow < 0) return;
  const int num = ADOQList.FieldIndex(QStringLiteral("Sanad_Num"));
  if (num < 0) return;
  const qint64 n = ADOQList.Value(datasetRow, num).toLongLong();
  style.background = (n % 2 != 0) ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
  if (column == DBGridList->Model()->markedColumn()) style.background = QColor(0xF0, 0xF0, 0xF0);
}

// ================================================================ controller

TDocumentSearch::TDocumentSearch(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {
  FFilter_OBJ = new TMainFilter(this);
}

TDocumentSearch::~TDocumentSearch() { delete Form_DocumentSearch.data(); }

TDMMain& TDocumentSearch::dm() const { return m_dm ? *m_dm : *DMMain; }

std::function<void(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString&, const QString&)>
    TDocumentSearch::ShowAccountCardHook;

bool TDocumentSearch::AccountCardOffered() { return bool(ShowAccountCardHook); }

void TDocumentSearch::Show_DocumentSearch() {
  if (!LedgerRights::View(QStringLiteral("4004"))) return;
  TMainFilter* f = FFilter_OBJ;
  f->OrganizeFilterInputs(kSearchTitle, {ieDocumentNum, ieDocumentDate, ieOptions, ieAccount, ieMoney, ieCheckBox}, {},
                          {}, {}, LedgerUi::WinColor(0x7D592D));
  f->ChangeVisibility(ieOptions, true, true);
  f->ChangeVisibility(ieMoney, true, true);
  f->ChangeVisibility(ieComment, true, true);
  f->ChangeOrdering({ieDocumentNum, ieAccount, ieMoney, ieOptions});
  f->FillCheckBox({kUnbalancedOnly});
  FData[dkYearCode] = dm().sFinancialYear_Code;
  FData.FRelatedDataTypes = {dkEDocDate, dkEDocNum,   dkEMoney,    dkSDocDate,  dkSDocNum,  dkSMoney,
                             dkAccountName, dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code};
  if (!f->ShowFilter()) return;
  CreateForm();
  f->ExportData(FData);
  ReadArticles(true);
  QPointer<TfrmDocumentSearch> form = Form_DocumentSearch;
  form->exec();
  delete form.data();
}

void TDocumentSearch::CreateForm() {
  if (Form_DocumentSearch) return;
  Form_DocumentSearch = new TfrmDocumentSearch(this);
  tsql64.FMainQuery_First = QStringLiteral(
      "SELECT Sanad_Num, Sanad_Date, SanadTaraz_Farsi, Tik_Farsi, SecondTaf, FirstTaf, Moeen, Kol, HesabName, Bed, Bes, "
      "Comment, CostCode, CostName, FactorNum, Check_Number, Editable, YearCode, FactorID, CheckGUID, UserID_REG, "
      "DateTime_REG, UserTime, SanadTaraz, TIK, SUM(Bed) OVER() AS SumBed, SUM(Bes) OVER() AS SumBes "
      "FROM FUN_ACC_ArticleOfDocuments(:year::bigint) AS A WHERE (1=1)");
  tsql64.FMainQuery_FirstParams = SqlParams{{"year", LedgerDb::Code(FData[dkYearCode])}};
}

void TDocumentSearch::BuildFilter(TSQL& sql, const TData& d, bool bUnbalancedOnly) {
  sql.ClearFilter();
  // a 0 part stands for every account under the parts before it
  if (!isZero(d[dkAccKCode])) {
    sql.AddFilter(QStringLiteral("Kol = :k"), {{"k", LedgerDb::Code(d[dkAccKCode])}});
    if (!isZero(d[dkAccMCode])) sql.AddFilter(QStringLiteral("Moeen = :m"), {{"m", LedgerDb::Code(d[dkAccMCode])}});
    if (!isZero(d[dkAccT1Code]))
      sql.AddFilter(QStringLiteral("FirstTaf = :t1"), {{"t1", LedgerDb::Code(d[dkAccT1Code])}});
    if (!isZero(d[dkAccT2Code]))
      sql.AddFilter(QStringLiteral("SecondTaf = :t2"), {{"t2", LedgerDb::Code(d[dkAccT2Code])}});
  }
  if (!d[dkSDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date >= :sdate"), {{"sdate", d[dkSDocDate].trimmed()}});
  if (!d[dkEDocDate].trimmed().isEmpty())
    sql.AddFilter(QStringLiteral("Sanad_Date <= :edate"), {{"edate", d[dkEDocDate].trimmed()}});
  if (!isZero(d[dkSDocNum])) sql.AddFilter(QStringLiteral("Sanad_Num >= :snum"), {{"snum", LedgerDb::Code(d[dkSDocNum])}});
  if (!isZero(d[dkEDocNum])) sql.AddFilter(QStringLiteral("Sanad_Num <= :enum"), {{"enum", LedgerDb::Code(d[dkEDocNum])}});
  // a line passes the lower amount on either side, the upper amount on both
  if (!isZero(d[dkSMoney]))
    sql.AddFilter(QStringLiteral("Bed >= :smoney::numeric OR Bes >= :smoney::numeric"), {{"smoney", d[dkSMoney].trimmed()}});
  if (!isZero(d[dkEMoney]))
    sql.AddFilter(QStringLiteral("Bed <= :emoney::numeric AND Bes <= :emoney::numeric"), {{"emoney", d[dkEMoney].trimmed()}});
  if (bUnbalancedOnly) sql.AddFilter(QStringLiteral("SanadTaraz = 0"));
}

void TDocumentSearch::CommentSearch(TSQL& sql, const QString& text) {
  if (text.isEmpty()) {
    sql.SetSearchBoxWhere(QString());
    return;
  }
  const auto c = TextSearch::contains(QStringLiteral("Comment"), text, QStringLiteral("search"));
  sql.SetSearchBoxWhere(c.sql, c.params);
}

bool TDocumentSearch::unbalancedOnly() {
  QString v;
  FFilter_OBJ->GetCheckBox(v, 0);
  return v == QLatin1String("1");
}

void TDocumentSearch::ReadArticles(bool bWithWaiting) {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  if (!f) return;
  if (bWithWaiting) FFilter_OBJ->ShowWaiting(f->isVisible() ? f : nullptr, false, QString());
  struct Closer {
    TMainFilter* filter;
    bool on;
    ~Closer() {
      if (on) filter->CloseWaiting();
    }
  } closer{FFilter_OBJ, bWithWaiting};
  tsql64.FMainQuery_FirstParams = SqlParams{{"year", LedgerDb::Code(FData[dkYearCode])}};
  BuildFilter(tsql64, FData, unbalancedOnly());
  const TSQLStatement st = tsql64.GetStatement(1, false);
  f->OpenList(st.sql, st.params);
  // the totals of every row of the query
  const bool any = !f->ADOQList.IsEmpty();
  f->edSumBed->setText(any ? TPagedListModel::FormatMoney(f->ADOQList.FieldByName(QStringLiteral("SumBed")).AsString())
                           : QStringLiteral("0"));
  f->edSumBes->setText(any ? TPagedListModel::FormatMoney(f->ADOQList.FieldByName(QStringLiteral("SumBes")).AsString())
                           : QStringLiteral("0"));
  f->StatusBar1->showMessage(QString::number(f->ADOQList.RecordCount()));
}

void TDocumentSearch::ShowDocument() {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  if (!f || f->DBGridList->IsEmpty() || f->DBGridList->CurrentRecord() < 0) return;
  const QString number = f->ADOQList.FieldByName(QStringLiteral("Sanad_Num")).AsString();
  if (isZero(number)) return;
  if (!FDocument) FDocument = new TDocument(this, m_dm);
  FDocument->Show_Document_Detail(number, dEditMode);
}

void TDocumentSearch::ShowAccountCard() {
  TfrmDocumentSearch* f = Form_DocumentSearch;
  if (!f || f->DBGridList->IsEmpty() || f->DBGridList->CurrentRecord() < 0) return;
  const TADOQuery& q = f->ADOQList;
  if (!AccountCardOffered()) return;
  ShowAccountCardHook(FData[dkYearCode], q.FieldByName(QStringLiteral("Kol")).AsString(),
                      q.FieldByName(QStringLiteral("Moeen")).AsString(), q.FieldByName(QStringLiteral("FirstTaf")).AsString(),
                      q.FieldByName(QStringLiteral("SecondTaf")).AsString(), q.FieldByName(QStringLiteral("HesabName")).AsString(),
                      FData[dkSDocDate], FData[dkEDocDate]);
}

void TDocumentSearch::FilterAgain() {
  if (!FFilter_OBJ->ShowFilter()) return;
  FFilter_OBJ->ExportData(FData);
  ReadArticles(true);
}

void TDocumentSearch::RemoveFilter() {
  FFilter_OBJ->ClearData(FData, true, false);
  FFilter_OBJ->ClearFilter(nullptr);
  FFilter_OBJ->ExportData(FData);
  ReadArticles(true);
}

bool TDocumentSearch::ExportToExcel() {
  if (!Form_DocumentSearch) return false;
  if (!FExcel) FExcel = new TExcelOprations_Thread(this);
  const QStringList captions{
      QStringLiteral("شماره سند"),   QStringLiteral("تاریخ سند"),    QStringLiteral("وضعیت سند"),     QStringLiteral("تیک"),
      QStringLiteral("کد تفصیلی دوم"), QStringLiteral("کد تفصیلی اول"), QStringLiteral("کد معین"),       QStringLiteral("کد کل"),
      QStringLiteral("نام حساب"),    QStringLiteral("بدهکار"),       QStringLiteral("بستانکار"),      QStringLiteral("شرح حساب"),
      QStringLiteral("کد مرکز هزینه"), QStringLiteral("نام مرکز هزینه"), QStringLiteral("شماره فاکتور"), QStringLiteral("شماره چک")};
  const bool ok = tsql64.ExportToExcel(*FExcel, QStringLiteral("آرتیکل های اسناد حسابداری"), captions,
                                       dm().MainADOConnection);
  return ok;
}

bool TDocumentSearch::PrintList(bool bPreview) {
  if (!Form_DocumentSearch) return false;
  TfrmPrintReports print(this);
  const TSQLStatement st = tsql64.GetStatement(1, false);
  dm().MainADOFun.FillADOQuery(print.ADOQList, st.sql.trimmed(), dm().MainADOConnection, st.params);
  if (!print.LoadReport(QStringLiteral("DocumentSearch.fr3"))) {
    if (bPreview) return false;
    print.frxReportMain.SetTemplate(TfrmPrintReports::NewTemplate());
    print.frxReportMain.SetFileName(print.ReportFilePath(QStringLiteral("DocumentSearch.fr3")));
  }
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  r.SetMemoLiteral(QStringLiteral("memoSSanad"), FData[dkSDocNum]);
  r.SetMemoLiteral(QStringLiteral("memoESanad"), FData[dkEDocNum]);
  r.SetMemoLiteral(QStringLiteral("memoSDate"), FData[dkSDocDate]);
  r.SetMemoLiteral(QStringLiteral("memoEDate"), FData[dkEDocDate]);
  if (bPreview) {
    r.ShowReport(print.DialogParent());
    return true;
  }
  return r.DesignReport(print.DialogParent());
}

void TDocumentSearch::SearchTextChanged() {
  if (!Form_DocumentSearch) return;
  CommentSearch(tsql64, Form_DocumentSearch->edSearch->text());
  ReadArticles(false);
}
