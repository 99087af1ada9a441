/*
 * Collects a voucher range, a layout and display options, then runs the layout's query and hands
 * the rows to a report template for preview or design. The id of the checked radio button, 0 to 2,
 * ties the parts together: it picks the query, the template and which options can be changed. The
 * confirm button and the design shortcut both end in PrintReport, which reads the widgets at that
 * moment. The range is filled before exec, by FillDocNumber or ShowForDocument; otherwise both
 * boxes still hold 0.
 */
#include "vouchers/TfrmFltDocumentPrint.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"

TfrmFltDocumentPrint::TfrmFltDocumentPrint(QWidget* parent, TDMMain* dm) : TfrmBaseDialog(parent), m_dm(dm) {
  NotAnEntryDialog();  // a print's choices: nothing typed here is stored
  setWindowTitle(QStringLiteral("فیلتر چاپ سند حسابداری"));
  // The base dialog's own buttons give way to the pair built at the bottom of this constructor.
  btnOK->hide();
  btnCancel->hide();
  auto* header = new QLabel(QStringLiteral("فیلتر چاپ سند حسابداری"), this);
  header->setAlignment(Qt::AlignCenter);
  Body()->addWidget(header);

  auto* range = new QGroupBox(QStringLiteral(" شماره سند"), this);
  auto* rl = new QGridLayout(range);
  edSSanadNum = new QLineEdit(QStringLiteral("0"), range);
  edESanadNum = new QLineEdit(QStringLiteral("0"), range);
  TextLengthGuard::InstallNumber(edSSanadNum, QStringLiteral("از سند"));
  TextLengthGuard::InstallNumber(edESanadNum, QStringLiteral("تا سند"));
  rl->addWidget(new QLabel(QStringLiteral(" از سند:"), range), 0, 0);
  rl->addWidget(edSSanadNum, 0, 1);
  rl->addWidget(new QLabel(QStringLiteral(" تا سند:"), range), 0, 2);
  rl->addWidget(edESanadNum, 0, 3);
  Body()->addWidget(range);

  auto* kinds = new QGroupBox(QStringLiteral(" نوع چاپ "), this);
  auto* kl = new QVBoxLayout(kinds);
  RadioGroupMain = new QButtonGroup(this);
  const QString names[] = {QStringLiteral("فرم کامل"), QStringLiteral("فرم تنظیم"), QStringLiteral("خلاصه سند")};
  // The loop index becomes the button id, and SetLayout, TemplateOf, QueryOf and PrintReport all
  // switch on that id, so reordering the names means reordering their cases too.
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(names[i], kinds);
    RadioGroupMain->addButton(r, i);
    kl->addWidget(r);
  }
  RadioGroupMain->button(0)->setChecked(true);
  // idClicked fires on user clicks only, not on setChecked, so SetLayout can check a button itself
  // without being called again.
  connect(RadioGroupMain, &QButtonGroup::idClicked, this, [this](int id) { SetLayout(id); });
  Body()->addWidget(kinds);

  auto* toggleRow = new QHBoxLayout;
  auto* lblOptions = new QPushButton(QStringLiteral("تنظیمات چاپ سند حسابداری"), this);
  lblOptions->setFlat(true);
  lblOptions->setAutoDefault(false);
  connect(lblOptions, &QPushButton::clicked, this, [this] { ToggleOptions(); });
  toggleRow->addWidget(lblOptions);
  Body()->addLayout(toggleRow);

  pnlOptions = new QWidget(this);
  auto* ol = new QVBoxLayout(pnlOptions);
  chkBox_ArticleComment = new QCheckBox(QStringLiteral("نمایش شرح آرتیکل"), pnlOptions);
  chkBox_SanadNumber = new QCheckBox(QStringLiteral("چاپ شماره سند"), pnlOptions);
  chkBox_CostName = new QCheckBox(QStringLiteral("چاپ نام مرکز هزینه"), pnlOptions);
  chkBox_PageNumber = new QCheckBox(QStringLiteral("نمایش شماره صفحه"), pnlOptions);
  chkBox_PrintA5 = new QCheckBox(QStringLiteral("پیش نمایش روی کاغذ A5"), pnlOptions);
  chkBox_ArticleComment->setChecked(true);
  chkBox_SanadNumber->setChecked(true);
  chkBox_CostName->setChecked(true);
  // Checking button 0 above does not run SetLayout, so the state that layout 0 needs is set by
  // hand here: A5 off and disabled, the other boxes enabled.
  chkBox_PrintA5->setEnabled(false);
  for (QCheckBox* c : {chkBox_ArticleComment, chkBox_SanadNumber, chkBox_CostName, chkBox_PageNumber, chkBox_PrintA5})
    ol->addWidget(c);
  Body()->addWidget(pnlOptions);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("تایید (F2)"), this);
  auto* back = new QPushButton(QStringLiteral("بازگشت"), this);
  // Enter presses an auto-default button in a dialog; with this off, Enter in a number box does
  // not start a print or close the window through these two.
  ok->setAutoDefault(false);
  back->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(back, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(ok);
  buttons->addWidget(back);
  Body()->addLayout(buttons);

  actDesign = new QAction(QStringLiteral("طراحی گزارش"), this);
  actDesign->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(actDesign, &QAction::triggered, this, [this] { PrintReport(false); });
  // Attaching the action to the dialog is what makes Ctrl+D work, as it sits in no menu or
  // toolbar.
  addAction(actDesign);
}

// The module given to the constructor wins over the global one. The global is read on each call,
// so it may be set after the dialog is built; with neither present this throws.
TDMMain& TfrmFltDocumentPrint::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

void TfrmFltDocumentPrint::FormShow() {
  TfrmBaseDialog::FormShow();
  adjustSize();
  // bOptionsShown starts as true, so this first toggle hides the panel and the dialog opens with
  // its options folded.
  ToggleOptions();
}

void TfrmFltDocumentPrint::ToggleOptions() {
  bOptionsShown = !bOptionsShown;
  pnlOptions->setVisible(bOptionsShown);
  // Only the vertical position changes, to half the height difference from the parent's window:
  // 901 against 500 gives 200.5, rounded up to 201. Without a parent the dialog stays where it is.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
    move(x(), int(std::ceil((main->height() - height()) / 2.0)));
}

// Checks the button as well, so code can call this directly and not only through a click. The
// index must be an id in the group, because button() returns null for others.
void TfrmFltDocumentPrint::SetLayout(int index) {
  RadioGroupMain->button(index)->setChecked(true);
  switch (index) {
    case 0:
      chkBox_ArticleComment->setEnabled(true);
      chkBox_CostName->setEnabled(true);
      chkBox_PrintA5->setChecked(false);
      chkBox_PrintA5->setEnabled(false);
      break;
    case 1:
      chkBox_ArticleComment->setEnabled(true);
      chkBox_CostName->setEnabled(true);
      chkBox_PrintA5->setEnabled(true);
      break;
    // The summary clears the comment and cost boxes as well as disabling them. Going back to
    // layout 0 or 1 enables them again but does not restore the ticks.
    default:
      chkBox_ArticleComment->setChecked(false);
      chkBox_ArticleComment->setEnabled(false);
      chkBox_CostName->setChecked(false);
      chkBox_CostName->setEnabled(false);
      chkBox_PrintA5->setChecked(false);
      chkBox_PrintA5->setEnabled(false);
  }
}

void TfrmFltDocumentPrint::FillDocNumber(int iDocNum) {
  if (iDocNum != 0) {
    edSSanadNum->setText(QString::number(iDocNum));
    edESanadNum->setText(QString::number(iDocNum));
    return;
  }
  // These defaults stand when there is no Main_MethodsOBJ to ask, giving the range 1 to 1.
  QString sMin = QStringLiteral("1"), sMax = QStringLiteral("1");
  if (Main_MethodsOBJ) Main_MethodsOBJ->GET_MIN_MAX_Documnet_Number(sMin, sMax);
  edSSanadNum->setText(sMin);
  edESanadNum->setText(sMax);
}

// The A5 choice matters to layout 1 alone; the others ignore it.
QString TfrmFltDocumentPrint::TemplateOf(int layout, bool a5) {
  switch (layout) {
    case 0: return QStringLiteral("PrintDocument_Complete.fr3");
    case 1: return a5 ? QStringLiteral("PrintDocument_TanzimA5.fr3") : QStringLiteral("PrintDocument_Tanzim.fr3");
    default: return QStringLiteral("PrintDocument_Summary.fr3");
  }
}

// The column lists differ by layout: only layouts 0 and 1 return Comment, CostName and CostCode,
// and only 0 and 2 return SumBedKol and SumBesKol. A template can use just the columns its own
// query names. The range ends arrive as text from the boxes, hence the bigint casts.
QString TfrmFltDocumentPrint::QueryOf(int layout) {
  switch (layout) {
    case 0:
      return QStringLiteral(
          "SELECT Sanad_Num, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes, HesabName, CostName, CostCode, Sanad_Date, "
          "Comment, SanadComment, YearCode, KolName, SanadTaraz_Farsi, SumBedKol, SumBesKol, IsBedehkar, UserName "
          "FROM FUN_ACC_DocumentPrint_Complete(:y::bigint, :s::bigint, :e::bigint) "
          "ORDER BY Sanad_Num, IsBedehkar DESC, Kol, ID");
    case 1:
      return QStringLiteral(
          "SELECT Sanad_Num, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes, HesabName, CostName, CostCode, Sanad_Date, "
          "Comment, SanadComment, YearCode, KolName, SanadTaraz_Farsi, IsBedehkar, UserName "
          "FROM FUN_ACC_DocumentPrint_Tanzim(:y::bigint, :s::bigint, :e::bigint) ORDER BY Sanad_Num, ID");
    default:
      return QStringLiteral(
          "SELECT Sanad_Num, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes, HesabName, Sanad_Date, SanadComment, "
          "YearCode, KolName, SanadTaraz_Farsi, SumBedKol, SumBesKol, IsBedehkar, UserName "
          "FROM FUN_ACC_DocumentPrint_DocSummary(:y::bigint, :s::bigint, :e::bigint) "
          "ORDER BY Sanad_Num, IsBedehkar DESC, Kol, Moeen");
  }
}

void TfrmFltDocumentPrint::btnOKClick() { PrintReport(true); }

bool TfrmFltDocumentPrint::PrintReport(bool bPreview) {
  // checkedId is -1 when no button is checked; that falls back to the complete layout.
  const int layout = RadioGroupMain->checkedId() < 0 ? 0 : RadioGroupMain->checkedId();
  // The previous print form goes first, so a pointer obtained earlier from LastPrint is dangling
  // after this.
  delete m_print;
  m_print = new TfrmPrintReports(this);
  // A blank box is sent as "0", since an empty string cannot be cast to bigint.
  const SqlParams params{{"y", dm().sFinancialYear_Code},
                         {"s", edSSanadNum->text().trimmed().isEmpty() ? QStringLiteral("0") : edSSanadNum->text()},
                         {"e", edESanadNum->text().trimmed().isEmpty() ? QStringLiteral("0") : edESanadNum->text()}};
  m_print->sSQLReport = QueryOf(layout);
  m_print->SQLParams = params;
  m_print->sReportFileName = TemplateOf(layout, chkBox_PrintA5->isChecked());
  dm().MainADOFun.FillADOQuery(m_print->ADOQList, m_print->sSQLReport, dm().MainADOConnection, params);
  // A template that fails to load ends the print with false, after the query has already run.
  if (!m_print->LoadReport(m_print->sReportFileName)) return false;
  TReport& r = m_print->frxReportMain;
  r.SetDataSet(QStringLiteral("RPT_DSList"), m_print->ADOQList);
  r.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  r.SetVisible(QStringLiteral("memoSanadNum"), chkBox_SanadNumber->isChecked());
  r.SetVisible(QStringLiteral("lblSanadNum"), chkBox_SanadNumber->isChecked());
  r.SetVisible(QStringLiteral("memoPageNum"), chkBox_PageNumber->isChecked());
  r.SetVisible(QStringLiteral("lblPageNum"), chkBox_PageNumber->isChecked());
  // The summary query returns neither line comments nor cost names, so their memos are left alone
  // for that layout.
  if (layout != 2) {
    r.SetVisible(QStringLiteral("memoArticleComment"), chkBox_ArticleComment->isChecked());
    r.SetVisible(QStringLiteral("memoCost"), chkBox_CostName->isChecked());
  }
  if (bPreview) {
    r.ShowReport(this);
    return true;
  }
  return r.DesignReport(this);
}

// Passes no data module, so dm() uses the global one. Both ends get the same number, and exec
// blocks until the dialog closes; the print form, a child of the dialog, is destroyed with it.
void TfrmFltDocumentPrint::ShowForDocument(QWidget* parent, const QString& number) {
  TfrmFltDocumentPrint d(parent);
  d.edSSanadNum->setText(number);
  d.edESanadNum->setText(number);
  d.exec();
}
