/*
 * Lets the user correct one submission record's invoice kind, pattern and settlement, all three
 * chosen by list position. The position is the shared key: the pattern's position decides which
 * extra panel is visible and whether the confirm button accepts it. A pattern picked by the user
 * empties the extra fields, while one set through SetOlgo keeps them, so stored values survive the
 * preset. Confirming checks the pattern, then the settlement, and reaches the base dialog's
 * handler only when both pass.
 */
#include "TfrmMovadian_Edit.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QStandardItemModel>

#include "controls/TextLengthGuard.h"
#include "forms/FormControls.h"
#include "gui/MessageService.h"

namespace {

QLineEdit* textBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMinimumWidth(220);
  TextLengthGuard::Install(e, 50);  // named by its caption
  return e;
}

// Hands the new grid back through the reference, so the caller can add rows to it; the grid
// belongs to the returned widget. Zero margins keep the panel from being indented against the rows
// above.
QWidget* panel(QWidget* parent, const char* name, QGridLayout*& grid) {
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  return w;
}

}  // namespace

// The order is part of the data: inserting or removing an entry would shift the codes as well as
// the fixed positions in OlgoRefused and ShowPanels.
const QStringList& TfrmMovadian_Edit::OlgoItems() {
  static const QStringList items = {
      QStringLiteral("فروش"),          QStringLiteral("فروش ارز"),           QStringLiteral("صورت حساب طلا،جواهر"),
      QStringLiteral("قرارداد پیمانکاری"), QStringLiteral("قبوض خدماتی"),    QStringLiteral("بلیط هواپیما"),
      QStringLiteral("صادرات"),         QStringLiteral("بارنامه"),            QStringLiteral("-"),
      QStringLiteral("-"),              QStringLiteral("بورس و اوراق بهادار"), QStringLiteral("-"),
      QStringLiteral("فروش خدمات بیمه ای")};
  return items;
}

// Needs the combo to hold a QStandardItemModel, Qt's default for a combo filled with strings,
// because single entries are disabled through it. The "-" entries at positions 8, 9 and 11 become
// disabled; other refused patterns stay selectable and are stopped at confirmation.
QComboBox* TfrmMovadian_Edit::OlgoCombo(QWidget* parent, const char* name) {
  QComboBox* c = FormControls::Combo(parent, name, OlgoItems());
  // the places stay, so that position + 1 stays the code; the keys, the wheel,
  // typing and the open list pass them by
  auto* model = qobject_cast<QStandardItemModel*>(c->model());
  for (int i = 0; i < OlgoItems().size(); ++i)
    if (OlgoItems()[i] == QLatin1String("-")) model->item(i)->setEnabled(false);
  return c;
}

// Position 2 is listed, so a record holding it can be displayed, but TasviehRefused stops it from
// being confirmed.
const QStringList& TfrmMovadian_Edit::TasviehItems() {
  static const QStringList items = {QStringLiteral("نقدی"), QStringLiteral("نسیه"), QStringLiteral("نقدی/نسیه")};
  return items;
}

const QStringList& TfrmMovadian_Edit::KindSoratItems() {
  static const QStringList items = {QStringLiteral("نوع اول ( با اطلاعات خریدار )"),
                                    QStringLiteral("نوع دوم ( بدون اطلاعات خریدار )")};
  return items;
}

// Leaves 0, 2, 3, 5, 6 and 12 as accepted positions. Position 10 has a real name in the list and
// is still refused, so the test cannot be replaced by looking for "-".
bool TfrmMovadian_Edit::OlgoRefused(int position) {
  // no choice at all (a stored code outside the list) is refused too
  return position < 0 || position == 1 || position == 4 || (position >= 7 && position <= 11);
}

bool TfrmMovadian_Edit::TasviehRefused(int position) { return position < 0 || position == 2; }

TfrmMovadian_Edit::TfrmMovadian_Edit(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadian_Edit"));
  setWindowTitle(QStringLiteral("اصلـاح صورت حساب"));
  auto* grid = new QGridLayout;
  cmbKindSorat = FormControls::Combo(pnlMain, "cmbKindSorat", KindSoratItems());
  cmbOlgo = OlgoCombo(pnlMain, "cmbOlgo");
  cmbTasvieh = FormControls::Combo(pnlMain, "cmbTasvieh", TasviehItems());
  for (QComboBox* c : {cmbKindSorat, cmbOlgo, cmbTasvieh}) c->setMinimumWidth(260);
  FormControls::Row(grid, 0, QStringLiteral("نوع صورت حساب :"), cmbKindSorat);
  FormControls::Row(grid, 1, QStringLiteral("الگوی صورت حساب :"), cmbOlgo);
  FormControls::Row(grid, 2, QStringLiteral("روش تسویه :"), cmbTasvieh);
  Body()->addLayout(grid);

  // Each call of panel() points g at a new grid, so a panel's rows must be added before the next
  // panel is made.
  QGridLayout* g = nullptr;
  pnlPeyman = panel(pnlMain, "pnlPeyman", g);
  edPeyman_Num = textBox(pnlPeyman, "edPeyman_Num");
  FormControls::Row(g, 0, QStringLiteral("شماره قرارداد :"), edPeyman_Num);
  pnlBelit = panel(pnlMain, "pnlBelit", g);
  cmbFlightKind = FormControls::Combo(pnlBelit, "cmbFlightKind", {QStringLiteral("داخلی"), QStringLiteral("خارجی")});
  FormControls::Row(g, 0, QStringLiteral("نوع پرواز :"), cmbFlightKind);
  pnlSaderat = panel(pnlMain, "pnlSaderat", g);
  edSaderat_Parvaneh = textBox(pnlSaderat, "edSaderat_Parvaneh");
  edSaderat_Gomrok = textBox(pnlSaderat, "edSaderat_Gomrok");
  edSaderat_KotajNum = textBox(pnlSaderat, "edSaderat_KotajNum");
  edSaderat_KotajDate = textBox(pnlSaderat, "edSaderat_KotajDate");
  FormControls::Row(g, 0, QStringLiteral("شماره پروانه :"), edSaderat_Parvaneh);
  FormControls::Row(g, 1, QStringLiteral("کد گمرک :"), edSaderat_Gomrok);
  FormControls::Row(g, 2, QStringLiteral("شماره کوتاژ :"), edSaderat_KotajNum);
  FormControls::Row(g, 3, QStringLiteral("تاریخ کوتاژ :"), edSaderat_KotajDate);
  pnlBime = panel(pnlMain, "pnlBime", g);
  edBime_Num = textBox(pnlBime, "edBime_Num");
  edBime_Elhagh = textBox(pnlBime, "edBime_Elhagh");
  FormControls::Row(g, 0, QStringLiteral("شماره بیمه :"), edBime_Num);
  FormControls::Row(g, 1, QStringLiteral("شماره بیمه الحاقیه :"), edBime_Elhagh);
  for (QWidget* w : {pnlPeyman, pnlBelit, pnlSaderat, pnlBime}) Body()->addWidget(w);
  Body()->addStretch(1);

  // Fires for changes by code as well as by the user, so the panels are switched before the
  // m_loading test and only the clearing is skipped during a preset.
  connect(cmbOlgo, &QComboBox::currentIndexChanged, this, [this] {
    ShowPanels();
    if (m_loading) return;
    // another pattern's data must not go with the new one
    for (QLineEdit* e : {edPeyman_Num, edSaderat_Parvaneh, edSaderat_Gomrok, edSaderat_KotajNum, edSaderat_KotajDate,
                         edBime_Num, edBime_Elhagh})
      e->clear();
    cmbFlightKind->setCurrentIndex(-1);
  });
  // The pattern list was filled before the handler was connected, so no signal has set the panels'
  // first state yet.
  ShowPanels();
  // the keys go to the first box, not to the confirm button
  cmbKindSorat->setFocus();
}

// The flag is up only around the index change, which runs the handler at once. ShowPanels is
// called again because Qt sends no signal when the position is already the current one.
void TfrmMovadian_Edit::SetOlgo(int position) {
  m_loading = true;
  cmbOlgo->setCurrentIndex(position);
  m_loading = false;
  ShowPanels();
}

// At most one panel is visible: position 6 shows pnlSaderat alone, while 0, 2 or -1 (no selection)
// hide all four.
void TfrmMovadian_Edit::ShowPanels() {
  const int p = cmbOlgo->currentIndex();
  pnlPeyman->setVisible(p == 3);
  pnlBelit->setVisible(p == 5);
  pnlSaderat->setVisible(p == 6);
  pnlBime->setVisible(p == 12);
}

// Stops at the first refused choice, puts the focus on its list and returns, so one message
// appears per attempt.
void TfrmMovadian_Edit::btnOKClick() {
  if (OlgoRefused(cmbOlgo->currentIndex())) {
    MessageService::alarm(QStringLiteral("این الگو فعال نیست"), ErrorMsg);
    cmbOlgo->setFocus();
    return;
  }
  if (TasviehRefused(cmbTasvieh->currentIndex())) {
    MessageService::alarm(QStringLiteral("این روش تسویه را انتخاب نکنید"), ErrorMsg);
    cmbTasvieh->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
