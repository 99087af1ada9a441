/*
 * Asks for a range of accounts at one of three levels and prints their account cards as one
 * report. Each level has its own collapsible panel with its own boxes, and opening one closes the
 * others. The open panel decides which boxes BuildStatement reads and which form of the database
 * call it writes. Boxes are filled through searchButton and SeachForm from the top level down, and
 * a new choice at one level clears the levels below it. Print then joins the statement, the two
 * check boxes and the report template.
 */
#include "turnover/TfrmAccountCardGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TDMMain.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmSearchAccounts.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "report/TfrmPrintReports.h"
#include "turnover/TurnoverUi.h"

namespace {

const QString kZero = QStringLiteral("0");

// A box is empty when its code is blank or "0"; ClearInput writes that "0". The test looks at
// sCodeValue and not at the visible text, so both have to be kept in step.
bool filled(const TTolvanePNLValue* b) { return !b->sCodeValue.trimmed().isEmpty() && b->sCodeValue.trimmed() != kZero; }
// Text that is not a number gives 0 here, so callers test the box with filled first.
qint64 codeOf(const TTolvanePNLValue* b) { return b->sCodeValue.trimmed().toLongLong(); }

QLineEdit* nameBox(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  // Account names are only shown, so Tab passes over them and goes from one code box to the next.
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- panel

TAccountCardPanel::TAccountCardPanel(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  btnCaption = new QToolButton(this);
  btnCaption->setText(caption);
  btnCaption->setCheckable(true);
  btnCaption->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnCaption->setArrowType(Qt::LeftArrow);
  btnCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btnCaption->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  Body = new QWidget(this);
  Body->hide();
  l->addWidget(btnCaption);
  l->addWidget(Body);
  // clicked fires for the user's click but not for setChecked. SetExpanded can therefore be called
  // from code without raising Expanding or Collapsing, which lets the dialog close panels without
  // setting off its own handlers.
  connect(btnCaption, &QToolButton::clicked, this, [this](bool on) {
    SetExpanded(on);
    emit on ? Expanding() : Collapsing();
  });
}

// Asks whether the body would be visible if the panel were. A plain isVisible would answer false
// for every panel while the dialog itself is still hidden.
bool TAccountCardPanel::Expanded() const { return Body->isVisibleTo(const_cast<TAccountCardPanel*>(this)); }

// Button state, arrow and body change together here. Setting one of them elsewhere would let the
// caption disagree with Expanded, which looks at the body alone.
void TAccountCardPanel::SetExpanded(bool on) {
  btnCaption->setChecked(on);
  btnCaption->setArrowType(on ? Qt::DownArrow : Qt::LeftArrow);
  Body->setVisible(on);
}

// ---------------------------------------------------------------- dialog

std::function<bool(QDialog*, QWidget*)>& TfrmAccountCardGroup::LookupRunner() {
  // Created on first use and returned by reference, so a caller can install its own runner. It
  // starts empty, and SeachForm then shows the search window itself.
  static std::function<bool(QDialog*, QWidget*)> runner;
  return runner;
}

// Builds the three panels, the options and the commands. The panels share no boxes, so what was
// chosen in one stays there while another is open.
TfrmAccountCardGroup::TfrmAccountCardGroup(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a report's choices: nothing typed here is stored
  setWindowTitle(QStringLiteral("کارت حساب گروهی"));
  auto* heading = new QLabel(QStringLiteral("کارت حساب گروهی"), pnlMain);
  heading->setAlignment(Qt::AlignCenter);
  heading->setFixedHeight(41);
  heading->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(heading, QColor(0x2D, 0x59, 0x7D));
  FormStyle::setTextColor(heading, QColor(Qt::white));
  Body()->addWidget(heading);

  ScrollBox = new QScrollArea(pnlMain);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(true);
  auto* group = new QWidget(ScrollBox);
  auto* gl = new QVBoxLayout(group);
  gl->setContentsMargins(4, 4, 4, 4);
  ScrollBox->setWidget(group);
  Body()->addWidget(ScrollBox, 1);

  auto pick = [](QWidget* parent, const char* name) {
    auto* p = new TTolvanePNLValue(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
  };
  auto row = [](QGridLayout* l, int r, const QString& caption, QWidget* w) {
    auto* c = new QLabel(caption, w->parentWidget());
    c->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    l->addWidget(c, r, 0);
    l->addWidget(w, r, 1);
  };

  // First level: one kol account and a from-to range of moeen codes beneath it.
  pnlMoeen = new TAccountCardPanel(QStringLiteral("فیلتر کارت حساب مابین حساب های معین"), group);
  {
    auto* l = new QGridLayout(pnlMoeen->Body);
    edKolCode1 = pick(pnlMoeen->Body, "edKolCode1");
    edKolName1 = nameBox(pnlMoeen->Body);
    edSMoeenCode = pick(pnlMoeen->Body, "edSMoeenCode");
    edEMoeenCode = pick(pnlMoeen->Body, "edEMoeenCode");
    row(l, 0, QStringLiteral(" کد کل:"), edKolCode1);
    row(l, 1, QStringLiteral(" نام کل:"), edKolName1);
    row(l, 2, QStringLiteral("از کد معین:"), edSMoeenCode);
    row(l, 3, QStringLiteral(" تا کد معین:"), edEMoeenCode);
  }
  // Second level: kol and moeen are fixed, and the range runs over the first tafsili codes.
  pnlFirstTaf = new TAccountCardPanel(QStringLiteral("فیلتر کارت حساب مابین حساب های تفصیلی اول"), group);
  {
    auto* l = new QGridLayout(pnlFirstTaf->Body);
    edKolCode2 = pick(pnlFirstTaf->Body, "edKolCode2");
    edKolName2 = nameBox(pnlFirstTaf->Body);
    edMoeenCode2 = pick(pnlFirstTaf->Body, "edMoeenCode2");
    edMoeenName2 = nameBox(pnlFirstTaf->Body);
    edSFirstTafCode = pick(pnlFirstTaf->Body, "edSFirstTafCode");
    edEFirstTafCode = pick(pnlFirstTaf->Body, "edEFirstTafCode");
    row(l, 0, QStringLiteral(" کد کل:"), edKolCode2);
    row(l, 1, QStringLiteral(" نام کل:"), edKolName2);
    row(l, 2, QStringLiteral(" کد معین:"), edMoeenCode2);
    row(l, 3, QStringLiteral(" نام معین:"), edMoeenName2);
    row(l, 4, QStringLiteral("از تفصیلی اول:"), edSFirstTafCode);
    row(l, 5, QStringLiteral(" تا تفصیلی اول:"), edEFirstTafCode);
  }
  // Third level: everything down to the first tafsili is fixed, and the range runs over the second
  // tafsili codes.
  pnlSecondTaf = new TAccountCardPanel(QStringLiteral("فیلتر کارت حساب مابین حساب های تفصیلی دوم"), group);
  {
    auto* l = new QGridLayout(pnlSecondTaf->Body);
    edKolCode3 = pick(pnlSecondTaf->Body, "edKolCode3");
    edKolName3 = nameBox(pnlSecondTaf->Body);
    edMoeenCode3 = pick(pnlSecondTaf->Body, "edMoeenCode3");
    edMoeenName3 = nameBox(pnlSecondTaf->Body);
    edFirstTafCode3 = pick(pnlSecondTaf->Body, "edFirstTafCode3");
    edFirstTafName3 = nameBox(pnlSecondTaf->Body);
    edSSecondTafCode = pick(pnlSecondTaf->Body, "edSSecondTafCode");
    edESecondTafCode = pick(pnlSecondTaf->Body, "edESecondTafCode");
    row(l, 0, QStringLiteral(" کد کل:"), edKolCode3);
    row(l, 1, QStringLiteral(" نام کل:"), edKolName3);
    row(l, 2, QStringLiteral(" کد معین:"), edMoeenCode3);
    row(l, 3, QStringLiteral(" نام معین:"), edMoeenName3);
    row(l, 4, QStringLiteral("کد تفصیلی اول:"), edFirstTafCode3);
    row(l, 5, QStringLiteral("نام تفصیلی اول:"), edFirstTafName3);
    row(l, 6, QStringLiteral("از کد تفصیلی دوم:"), edSSecondTafCode);
    row(l, 7, QStringLiteral("تا کد تفصیلی دوم:"), edESecondTafCode);
  }
  for (TAccountCardPanel* p : {pnlMoeen, pnlFirstTaf, pnlSecondTaf}) {
    gl->addWidget(p);
    connect(p, &TAccountCardPanel::Expanding, this, [this, p] { expand(p); });
    connect(p, &TAccountCardPanel::Collapsing, this, [this] {
      // Collapsing the open panel leaves none open, so the dialog shrinks to the captions plus a
      // fixed 300 for the rest: three captions of 30 give 390. While expand is swapping panels the
      // flag blocks this, because expand sets the size itself.
      if (!bCanCollacps) return;
      resize(width(), pnlMoeen->height() + pnlFirstTaf->height() + pnlSecondTaf->height() + 300);
      PutFormCenter();
    });
  }
  gl->addStretch(1);

  chkBox_NewPage = new QCheckBox(QStringLiteral(" کارت حساب هر حساب در صفحه ی جدید نمایش داده شود."), pnlMain);
  chkBox_NoZeroMonde = new QCheckBox(QStringLiteral(" عدم نمایش حسابها با مانده صفر"), pnlMain);
  chkBox_NewPage->setChecked(true);
  chkBox_NoZeroMonde->setChecked(true);
  Body()->addWidget(chkBox_NewPage);
  Body()->addWidget(chkBox_NoZeroMonde);

  // All twelve code boxes share one handler, which tells them apart by pointer. A new code box
  // must be added here and also get a branch in searchButton.
  for (TTolvanePNLValue* b : {edKolCode1, edSMoeenCode, edEMoeenCode, edKolCode2, edMoeenCode2, edSFirstTafCode,
                              edEFirstTafCode, edKolCode3, edMoeenCode3, edFirstTafCode3, edSSecondTafCode,
                              edESecondTafCode})
    connect(b, &TTolvanePNLValue::OnClickSearchBtn, this, [this, b] { searchButton(b); });

  btnOK->setText(QStringLiteral("تایید (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  popDesign = KeyboardNav::addCommand(this, QStringLiteral("popDesign"), QStringLiteral("طراحی گزارش"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut, [this] {
                                        if (popDesign->isEnabled()) Print(false);
                                      });
  popDesign->setVisible(false);
  resize(520, 580);
}

void TfrmAccountCardGroup::FormShow() {
  TfrmBaseDialog::FormShow();
  // Taken again at each showing, so the report follows the financial year that is current then.
  // BuildStatement sends it as the year.
  sYearCode = DMMain ? DMMain->sFinancialYear_Code : kZero;
  bCanCollacps = false;
  for (TAccountCardPanel* p : {pnlMoeen, pnlFirstTaf, pnlSecondTaf}) p->SetExpanded(false);
  bCanCollacps = true;
  // Opening the first panel also sets the height, the position and the enabled state of the
  // commands, so none of that is repeated here.
  expand(pnlMoeen);
  edKolCode1->edValue->setFocus();
}

// Keeps at most one panel open, which BuildStatement relies on: it takes the first open panel it
// meets, so a second open one would be ignored.
void TfrmAccountCardGroup::expand(TAccountCardPanel* p) {
  bCanCollacps = false;
  for (TAccountCardPanel* o : {pnlMoeen, pnlFirstTaf, pnlSecondTaf})
    if (o != p) o->SetExpanded(false);
  p->SetExpanded(true);
  bCanCollacps = true;
  // Each panel has its own height, since the lower levels have more rows. The resize comes before
  // PutFormCenter, which works from the new height.
  resize(width(), p == pnlMoeen ? 580 : p == pnlFirstTaf ? 670 : 677);
  PutFormCenter();
  // A scroll position left from a longer panel could hide the top rows of the one just opened.
  ScrollBox->verticalScrollBar()->setValue(0);
}

void TfrmAccountCardGroup::PutFormCenter() {
  const QRect main = TMainFilter::MainWindowRect();
  // Only the vertical position changes. With the main window at top 100 and 800 high, a dialog of
  // 677 gives ceil(61.5) = 62 and lands at 162. An invalid rectangle leaves the dialog where it
  // is.
  if (main.isValid()) move(x(), main.top() + int(std::ceil((main.height() - height()) / 2.0)));
  // With no panel open there is no range to print, so the commands are switched off. This sits
  // here because both expanding and collapsing end in this method.
  const bool any = pnlMoeen->Expanded() || pnlFirstTaf->Expanded() || pnlSecondTaf->Expanded();
  btnOK->setEnabled(any);
  N1->setEnabled(any);
  popDesign->setEnabled(any);
}

void TfrmAccountCardGroup::resizeEvent(QResizeEvent* e) { TfrmBaseDialog::resizeEvent(e); }

// Resets the stored code and the visible text together. Range boxes have no name box beside them,
// so edEditName may be null.
void TfrmAccountCardGroup::ClearInput(TTolvanePNLValue* edEditCode, QLineEdit* edEditName) {
  edEditCode->sCodeValue = kZero;
  edEditCode->edValue->clear();
  if (edEditName) edEditName->clear();
}

// Runs the account search for one level, limited to the given parent codes. The box and ResultName
// are written only when an account was chosen; on cancel both keep their values and the result is
// false.
bool TfrmAccountCardGroup::SeachForm(TAccountKind akKind, TTolvanePNLValue* edEdit, const QString& sKol,
                                     const QString& sMoeen, const QString& sFirstTaf, QString& ResultName) {
  TfrmSearchAccounts frm(this);
  switch (akKind) {
    case akKol:
      frm.FillGrid();
      frm.pnlHeader->setText(QStringLiteral("جستجوی حساب های کل"));
      break;
    case akMoeen:
      frm.FillGrid(sKol);
      frm.pnlHeader->setText(QStringLiteral("جستجوی حساب های معین"));
      break;
    case akFirstTaf:
      frm.FillGrid(sKol, sMoeen);
      frm.pnlHeader->setText(QStringLiteral("جستجوی حساب های تفصیلی اول"));
      break;
    case akSecondTaf:
      frm.FillGrid(sKol, sMoeen, sFirstTaf);
      frm.pnlHeader->setText(QStringLiteral("جستجوی حساب های تفصیلی دوم"));
      break;
  }
  bool chosen;
  if (LookupRunner()) {
    // An installed runner replaces the normal showing, and its return value stands in for bResult.
    // It still has to leave the chosen codes in the search window, because they are read from
    // there below.
    chosen = LookupRunner()(&frm, edEdit->edValue);
  } else {
    TGUI::ShowSearchForm(&frm, edEdit->edValue);
    chosen = frm.bResult;
  }
  if (!chosen) return false;
  QString code;
  // Only the code and name of the requested level are taken; the parent boxes are not touched.
  switch (akKind) {
    case akKol: code = frm.sKolCode, ResultName = frm.sKolName; break;
    case akMoeen: code = frm.sMoeenCode, ResultName = frm.sMoeenName; break;
    case akFirstTaf: code = frm.sFirstTafCode, ResultName = frm.sFirstTafName; break;
    case akSecondTaf: code = frm.sSecondTafCode, ResultName = frm.sSecondTafName; break;
  }
  edEdit->sCodeValue = code;
  edEdit->edValue->setText(code);
  return true;
}

void TfrmAccountCardGroup::searchButton(TTolvanePNLValue* box) {
  // Checks that the parent level is chosen. If not, it warns, puts the cursor in the parent box
  // and returns false, so the search is not opened.
  auto need = [this](TTolvanePNLValue* parent, const QString& message) {
    if (filled(parent)) return true;
    MessageService::alarm(message, ErrorMsg);
    parent->edValue->setFocus();
    return false;
  };
  const QString noKol = QStringLiteral("ابتدا یک حساب کل انتخاب کنید!");
  const QString noMoeen = QStringLiteral("ابتدا یک حساب معین انتخاب کنید!");
  const QString noFirst = QStringLiteral("ابتدا یک حساب تفصیلی اول انتخاب کنید!");
  QString name;
  if (box == edKolCode1 || box == edKolCode2 || box == edKolCode3) {
    // Leaving on cancel comes before any clearing, so an abandoned search does not wipe the lower
    // levels.
    if (!SeachForm(akKol, box, QString(), QString(), QString(), name)) return;
    if (box == edKolCode1) {
      edKolName1->setText(name);
      // The old range belonged to the previous kol account. Kept, it would be sent along with a
      // parent it does not fit.
      ClearInput(edSMoeenCode, nullptr);
      ClearInput(edEMoeenCode, nullptr);
    } else if (box == edKolCode2) {
      edKolName2->setText(name);
      ClearInput(edMoeenCode2, edMoeenName2);
      ClearInput(edSFirstTafCode, nullptr);
      ClearInput(edEFirstTafCode, nullptr);
    } else {
      edKolName3->setText(name);
      ClearInput(edMoeenCode3, edMoeenName3);
      ClearInput(edFirstTafCode3, edFirstTafName3);
      ClearInput(edSSecondTafCode, nullptr);
      ClearInput(edESecondTafCode, nullptr);
    }
  } else if (box == edSMoeenCode || box == edEMoeenCode) {
    // Range boxes are the lowest level of their panel, so there is nothing to clear afterwards,
    // and the returned name is not used.
    if (need(edKolCode1, noKol)) SeachForm(akMoeen, box, edKolCode1->sCodeValue, QString(), QString(), name);
  } else if (box == edMoeenCode2) {
    if (!need(edKolCode2, noKol) || !SeachForm(akMoeen, box, edKolCode2->sCodeValue, QString(), QString(), name))
      return;
    edMoeenName2->setText(name);
    ClearInput(edSFirstTafCode, nullptr);
    ClearInput(edEFirstTafCode, nullptr);
  } else if (box == edMoeenCode3) {
    if (!need(edKolCode3, noKol) || !SeachForm(akMoeen, box, edKolCode3->sCodeValue, QString(), QString(), name))
      return;
    edMoeenName3->setText(name);
    ClearInput(edFirstTafCode3, edFirstTafName3);
    ClearInput(edSSecondTafCode, nullptr);
    ClearInput(edESecondTafCode, nullptr);
  } else if (box == edSFirstTafCode || box == edEFirstTafCode) {
    // Testing the moeen box is enough: the search fills it only once a kol account is chosen, and
    // a new kol account clears it.
    if (need(edMoeenCode2, noMoeen))
      SeachForm(akFirstTaf, box, edKolCode2->sCodeValue, edMoeenCode2->sCodeValue, QString(), name);
  } else if (box == edFirstTafCode3) {
    if (!need(edMoeenCode3, noMoeen) ||
        !SeachForm(akFirstTaf, box, edKolCode3->sCodeValue, edMoeenCode3->sCodeValue, QString(), name))
      return;
    edFirstTafName3->setText(name);
    ClearInput(edSSecondTafCode, nullptr);
    ClearInput(edESecondTafCode, nullptr);
  } else if (box == edSSecondTafCode || box == edESecondTafCode) {
    if (need(edFirstTafCode3, noFirst))
      SeachForm(akSecondTaf, box, edKolCode3->sCodeValue, edMoeenCode3->sCodeValue, edFirstTafCode3->sCodeValue,
                name);
  }
}

// Turns the open panel into the call, its bound values and the kol name for the heading. It
// returns false when no panel is open or a needed box is empty, and the outputs are meant for use
// only after true.
bool TfrmAccountCardGroup::BuildStatement(QString& sql, SqlParams& params, QString& kolName) const {
  // The option goes to the database as 1 or 0, so accounts are left out there and not in the
  // report.
  const qint64 noZero = chkBox_NoZeroMonde->isChecked() ? 1 : 0;
  const qint64 year = sYearCode.trimmed().toLongLong();
  params = SqlParams{{QStringLiteral("Y"), year}, {QStringLiteral("Z"), noZero}};
  if (pnlMoeen->Expanded()) {
    if (!filled(edKolCode1) || !filled(edSMoeenCode) || !filled(edEMoeenCode)) return false;
    // The number after Z names the level: 1 here, 2 and 3 below. The kol code is followed directly
    // by the moeen range.
    sql = QStringLiteral("SELECT * FROM SP_ACC_AccountCardGroup(:Y::bigint, :Z::integer, 1, :K::bigint, "
                         ":S::bigint, :E::bigint)");
    params.add(QStringLiteral("K"), codeOf(edKolCode1)).add(QStringLiteral("S"), codeOf(edSMoeenCode));
    params.add(QStringLiteral("E"), codeOf(edEMoeenCode));
    kolName = edKolName1->text();
    return true;
  }
  if (pnlFirstTaf->Expanded()) {
    if (!filled(edKolCode2) || !filled(edMoeenCode2) || !filled(edSFirstTafCode) || !filled(edEFirstTafCode))
      return false;
    // Each level below kol takes two places, from and to. A fixed moeen fills the first and leaves
    // 0 in the second: kol 1, moeen 2 and a range of 10 to 20 end in 2, 1, 2, 0, 10, 20.
    sql = QStringLiteral("SELECT * FROM SP_ACC_AccountCardGroup(:Y::bigint, :Z::integer, 2, :K::bigint, "
                         ":M::bigint, 0, :S::bigint, :E::bigint)");
    params.add(QStringLiteral("K"), codeOf(edKolCode2)).add(QStringLiteral("M"), codeOf(edMoeenCode2));
    params.add(QStringLiteral("S"), codeOf(edSFirstTafCode)).add(QStringLiteral("E"), codeOf(edEFirstTafCode));
    kolName = edKolName2->text();
    return true;
  }
  if (pnlSecondTaf->Expanded()) {
    if (!filled(edKolCode3) || !filled(edMoeenCode3) || !filled(edFirstTafCode3) || !filled(edSSecondTafCode) ||
        !filled(edESecondTafCode))
      return false;
    // The same pattern one level deeper: moeen and first tafsili are each followed by 0, and the
    // range comes last. Dropping a 0 would shift the later codes into the wrong places.
    sql = QStringLiteral("SELECT * FROM SP_ACC_AccountCardGroup(:Y::bigint, :Z::integer, 3, :K::bigint, "
                         ":M::bigint, 0, :T1::bigint, 0, :S::bigint, :E::bigint)");
    params.add(QStringLiteral("K"), codeOf(edKolCode3)).add(QStringLiteral("M"), codeOf(edMoeenCode3));
    params.add(QStringLiteral("T1"), codeOf(edFirstTafCode3));
    params.add(QStringLiteral("S"), codeOf(edSSecondTafCode)).add(QStringLiteral("E"), codeOf(edESecondTafCode));
    kolName = edKolName3->text();
    return true;
  }
  return false;
}

void TfrmAccountCardGroup::btnOKClick() { Print(true); }

void TfrmAccountCardGroup::Print(bool bPreview) {
  QString sql, kolName;
  SqlParams params;
  // Checked before the print object is created, so incomplete input ends with a message and no
  // report work.
  if (!BuildStatement(sql, params, kolName)) {
    MessageService::alarm(QStringLiteral("لطفا مقادیر را به درستی وارد کنید!"), ErrorMsg);
    return;
  }
  TfrmPrintReports print(this);
  print.sReportFileName = QStringLiteral("AccountCardGroup.fr3");
  print.sSQLReport = sql;
  print.SQLParams = params;
  // Report settings go between PreparePrint and FinishPrint. When preparing fails or is declined,
  // the method ends without touching the report.
  if (!TurnoverUi::PreparePrint(print, bPreview)) return;
  TReport& r = print.frxReportMain;
  r.SetMemoLiteral(QStringLiteral("memoKolName"), kolName);
  // The page break per account is set on the group band. A template without that band still
  // prints, and the option then has no effect.
  if (TReportBand* g = r.FindBand(QStringLiteral("GroupHeader_Hesab"))) g->StartNewPage = chkBox_NewPage->isChecked();
  r.SetMemoLiteral(QStringLiteral("memoDatePrint"), TurnoverUi::Today());
  TurnoverUi::FinishPrint(print, bPreview);
}
