/*
 * Runs the dialog in which a user narrows a check list, and converts between its controls and a
 * TCheckFilterState. SetState spreads a state over the controls, State collects them again, and
 * Execute joins the two around a modal run. SetDefaults keeps the year's range in m_defaults,
 * which the two restore buttons and Reset read later, so until it is called they have only empty
 * values to work with. Accounts pass through setAccount and account, whether they come from a
 * state, the picker or a clear button. The radio groups work by button id, so the order of their
 * captions must agree with the conversions in SetState and State.
 */
#include "checkfilter/TfrmFilterCheckList.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TextLengthGuard.h"
#include "date/TEditDate2.h"
#include "filter/Pickers.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"

namespace {
// Blank text becomes "0", the state's mark for "no restriction", and other text is trimmed: "  "
// gives "0", " 12 " gives "12".
QString orZero(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }

// Button ids are the positions in items, counted from 0, and callers convert ids to enum values,
// so reordering the captions changes what a choice means. items must not be empty, because button
// 0 is checked without a null test. The group is a child of the box and goes away with it.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const QStringList& items, QButtonGroup*& group) {
  auto* box = new QGroupBox(title, parent);
  auto* lay = new QHBoxLayout(box);
  group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], box);
    group->addButton(r, i);
    lay->addWidget(r);
  }
  group->button(0)->setChecked(true);
  return box;
}

// Read-only and outside the tab order: the name is filled by setAccount together with the codes,
// not typed.
QLineEdit* nameBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Without auto-default, Enter in an entry does not press one of these buttons, and without focus
// Tab passes them by.
QPushButton* smallButton(QWidget* parent, const QString& caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

TfrmFilterCheckList::TfrmFilterCheckList(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a filter: nothing typed here is stored
  setWindowTitle(QStringLiteral("فیلتر کردن چک"));
  pnlHeader = new QLabel(QStringLiteral("فیلتر کردن چک"), pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(41);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  Body()->addWidget(pnlHeader);

  // Columns 0 to 3 hold two pairs of label and entry, column 4 the row's button. The stretch on
  // columns 1 and 3 below therefore gives spare width to the entries.
  auto* g = new QGridLayout;
  edSDate = new TEditDate2(pnlMain);
  edSDate->setObjectName(QStringLiteral("edSDate"));
  edEDate = new TEditDate2(pnlMain);
  edEDate->setObjectName(QStringLiteral("edEDate"));
  for (TEditDate2* e : {edSDate, edEDate}) e->setMinimumHeight(30);
  btnDefaultDate = smallButton(pnlMain, QStringLiteral("پیش فرض"), "btnDefaultDate");
  FormControls::Row(g, 0, QStringLiteral(" از تاریخ سر رسید:"), edSDate);
  FormControls::Row(g, 0, QStringLiteral(" تا تاریخ:"), edEDate, 2);
  g->addWidget(btnDefaultDate, 0, 4);

  edSRow = new QLineEdit(pnlMain);
  edSRow->setObjectName(QStringLiteral("edSRow"));
  FormControls::DigitsOnly(edSRow);
  edERow = new QLineEdit(pnlMain);
  edERow->setObjectName(QStringLiteral("edERow"));
  FormControls::DigitsOnly(edERow);
  btnDefaultRow = smallButton(pnlMain, QStringLiteral("پیش فرض"), "btnDefaultRow");
  FormControls::Row(g, 1, QStringLiteral(" از ردیف:"), edSRow);
  FormControls::Row(g, 1, QStringLiteral(" تا ردیف:"), edERow, 2);
  g->addWidget(btnDefaultRow, 1, 4);

  edOwner = new TTolvaneCoding(pnlMain);
  edOwner->setObjectName(QStringLiteral("edOwner"));
  edOwnerName = nameBox(pnlMain, "edOwnerName");
  btnClearOwner = smallButton(pnlMain, QStringLiteral("پاک کردن"), "btnClearOwner");
  FormControls::Row(g, 2, QStringLiteral(" صاحب چک:"), edOwner);
  FormControls::Row(g, 2, QStringLiteral(" نام صاحب چک:"), edOwnerName, 2);
  g->addWidget(btnClearOwner, 2, 4);

  edTaraf = new TTolvaneCoding(pnlMain);
  edTaraf->setObjectName(QStringLiteral("edTaraf"));
  edTarafName = nameBox(pnlMain, "edTarafName");
  btnClearTaraf = smallButton(pnlMain, QStringLiteral("پاک کردن"), "btnClearTaraf");
  FormControls::Row(g, 3, QStringLiteral(" طرف دوم:"), edTaraf);
  FormControls::Row(g, 3, QStringLiteral(" نام طرف دوم:"), edTarafName, 2);
  g->addWidget(btnClearTaraf, 3, 4);

  edMoney = FormControls::Edit(pnlMain, "edMoney", IntKamaReial);
  FormControls::Row(g, 4, QStringLiteral("مبلغ:"), edMoney);
  edComment = new QLineEdit(pnlMain);
  edComment->setObjectName(QStringLiteral("edComment"));
  TextLengthGuard::Install(edComment, 250, QStringLiteral("شرح چک"));
  g->addWidget(new QLabel(QStringLiteral(" شرح چک:"), pnlMain), 5, 0);
  g->addWidget(edComment, 5, 1, 1, 4);
  // The dialog gives "-" no treatment of its own: State hands it on in Comment like other text.
  auto* note = new QLabel(QStringLiteral("با درج حرف  -  چکهای بدون شرح یافت می شوند."), pnlMain);
  note->setObjectName(QStringLiteral("lbCommentNote"));
  g->addWidget(note, 6, 1, 1, 4);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  for (int r = 0; r <= 6; ++r) g->setRowMinimumHeight(r, 32);
  Body()->addLayout(g);

  // The captions follow TSayadiStatus, whose values 0 to 2 are used directly as button ids.
  rgSayad = radioGroup(pnlMain, QStringLiteral(" « چک های صیادی »"),
                       {QStringLiteral("ثبت شده"), QStringLiteral("ثبت نشده"), QStringLiteral("همه چک ها")}, grpSayad);
  rgSayad->setObjectName(QStringLiteral("rgSayad"));
  // Disabled for the user only. SetState can still move the choice and State still reads it.
  rgSayad->setEnabled(false);
  // Same arrangement as above, with the captions in the order of TOdatCheckType.
  rgOdat = radioGroup(pnlMain, QStringLiteral(" « چک های عودت شده »"),
                      {QStringLiteral("عودت لاشه چک"), QStringLiteral("لاشه چک در صندوق"), QStringLiteral("همه چک ها")},
                      grpOdat);
  rgOdat->setObjectName(QStringLiteral("rgOdat"));
  rgOdat->setEnabled(false);
  // Here the ids differ from TTikStatus: "all" is button 0 but tsUnknown is 2, so SetState and
  // State translate instead of casting.
  rgTik = radioGroup(pnlMain, QStringLiteral("« وضعیت تیک »"),
                     {QStringLiteral("همه حساب ها"), QStringLiteral("حساب های تیک خورده"),
                      QStringLiteral("حساب های تیک نخورده")},
                     grpTik);
  rgTik->setObjectName(QStringLiteral("rgTik"));
  // nothing chosen there reads as every check
  grpSayad->button(2)->setChecked(true);
  grpOdat->button(2)->setChecked(true);
  Body()->addWidget(rgSayad);
  Body()->addWidget(rgOdat);
  Body()->addWidget(rgTik);
  Body()->addStretch(1);

  // m_defaults is read at the click, not now, so a later SetDefaults takes effect without
  // connecting again.
  connect(btnDefaultDate, &QPushButton::clicked, this, [this] {
    if (m_defaults.SDate.trimmed().isEmpty()) edSDate->ClearAll(); else edSDate->SetDateValue(m_defaults.SDate);
    if (m_defaults.EDate.trimmed().isEmpty()) edEDate->ClearAll(); else edEDate->SetDateValue(m_defaults.EDate);
  });
  // An empty default leaves the box blank here, and State then reads it as "0".
  connect(btnDefaultRow, &QPushButton::clicked, this, [this] {
    edSRow->setText(m_defaults.SRow);
    edERow->setText(m_defaults.ERow);
  });
  connect(edOwner, &TTolvaneCoding::OnClickSearchBtn, this, [this] { pickAccount(edOwner, edOwnerName); });
  connect(edTaraf, &TTolvaneCoding::OnClickSearchBtn, this, [this] { pickAccount(edTaraf, edTarafName); });
  connect(btnClearOwner, &QPushButton::clicked, this, [this] { setAccount(edOwner, edOwnerName, {}); });
  connect(btnClearTaraf, &QPushButton::clicked, this, [this] { setAccount(edTaraf, edTarafName, {}); });
  // An empty initializer gives the struct's own defaults, a blank name and four "0" parts, so both
  // accounts start out unset.
  setAccount(edOwner, edOwnerName, {});
  setAccount(edTaraf, edTarafName, {});
  resize(900, 640);
}

// Starts from State so that the account, amount, description and radio choices already in the
// controls survive, and only dates and rows are replaced. m_defaults keeps the values as given;
// the "0" for an empty row goes into the shown state alone.
void TfrmFilterCheckList::SetDefaults(const TCheckFilterDefaults& d) {
  m_defaults = d;
  TCheckFilterState s = State();
  s.SDate = d.SDate;
  s.EDate = d.EDate;
  s.SRow = orZero(d.SRow);
  s.ERow = orZero(d.ERow);
  SetState(s);
}

// Writes name and codes together so that the name box does not keep the name of a previous
// account.
void TfrmFilterCheckList::setAccount(TTolvaneCoding* c, QLineEdit* name, const TCheckFilterAccount& a) {
  c->SetKolCode(a.K);
  c->SetMoeenCode(a.M);
  c->SetTaf1Code(a.T1);
  c->SetTaf2Code(a.T2);
  name->setText(a.Name);
}

// The inverse of setAccount. A part the user emptied comes back as "0", so the code parts of a
// state read here are not blank.
TCheckFilterAccount TfrmFilterCheckList::account(const TTolvaneCoding* c, const QLineEdit* name) {
  TCheckFilterAccount a;
  a.Name = name->text();
  a.K = orZero(c->KolCode());
  a.M = orZero(c->MoeenCode());
  a.T1 = orZero(c->Taf1Code());
  a.T2 = orZero(c->Taf2Code());
  return a;
}

// Without a registered picker, or when the pick is declined, the account on show stays untouched.
// A pick replaces all four parts and the name at once, so nothing of the previous account is mixed
// in.
void TfrmFilterCheckList::pickAccount(TTolvaneCoding* c, QLineEdit* name) {
  IAccountPicker* picker = Pickers::accountPicker();
  if (!picker) return;
  TAccountPick pick;
  if (!picker->PickAccount(c, QString(), QString(), QString(), pick)) return;
  TCheckFilterAccount a;
  a.K = pick.KolCode;
  a.M = pick.MoeenCode;
  a.T1 = pick.Taf1Code;
  a.T2 = pick.Taf2Code;
  a.Name = pick.HesabName;
  setAccount(c, name, a);
}

// Overwrites the whole dialog, so a caller who wants to change one value must start from State, as
// SetDefaults does. Blank dates go to ClearAll instead of being set as a date.
void TfrmFilterCheckList::SetState(const TCheckFilterState& s) {
  if (s.SDate.trimmed().isEmpty()) edSDate->ClearAll(); else edSDate->SetDateValue(s.SDate);
  if (s.EDate.trimmed().isEmpty()) edEDate->ClearAll(); else edEDate->SetDateValue(s.EDate);
  edSRow->setText(s.SRow);
  edERow->setText(s.ERow);
  edMoney->SetValue(s.Money);
  edComment->setText(s.Comment);
  setAccount(edOwner, edOwnerName, s.Owner);
  setAccount(edTaraf, edTarafName, s.Taraf);
  // tsChecked (0) selects button 1, tsUnChecked (1) button 2 and tsUnknown (2) button 0.
  grpTik->button(s.Tik == tsChecked ? 1 : s.Tik == tsUnChecked ? 2 : 0)->setChecked(true);
  // The enum value is the button id. It must lie in 0 to 2, since a group returns null for an id
  // it does not have.
  grpSayad->button(int(s.Sayad))->setChecked(true);
  grpOdat->button(int(s.Odat))->setChecked(true);
}

TCheckFilterState TfrmFilterCheckList::State() const {
  TCheckFilterState s;
  s.SDate = edSDate->GetDateValue().trimmed();
  s.EDate = edEDate->GetDateValue().trimmed();
  s.SRow = orZero(edSRow->text());
  s.ERow = orZero(edERow->text());
  s.Money = orZero(edMoney->Value());
  // Taken as typed, without the trimming that the dates, rows and amount get.
  s.Comment = edComment->text();
  s.Owner = account(edOwner, edOwnerName);
  s.Taraf = account(edTaraf, edTarafName);
  // Undoes the translation in SetState. An id other than 1 or 2, including the -1 of a group with
  // no choice, reads as tsUnknown.
  const int tik = grpTik->checkedId();
  s.Tik = tik == 1 ? tsChecked : tik == 2 ? tsUnChecked : tsUnknown;
  // The clamp keeps the cast inside the three enum values even for an id of -1.
  s.Sayad = TSayadiStatus(qBound(0, grpSayad->checkedId(), 2));
  s.Odat = TOdatCheckType(qBound(0, grpOdat->checkedId(), 2));
  return s;
}

// Built from a fresh state, so accounts, amount and description fall back to their unrestricted
// initial values, while dates and rows come from m_defaults.
TCheckFilterState TfrmFilterCheckList::Reset(const TCheckFilterState& current) {
  TCheckFilterState s;
  s.SDate = m_defaults.SDate;
  s.EDate = m_defaults.EDate;
  s.SRow = orZero(m_defaults.SRow);
  s.ERow = orZero(m_defaults.ERow);
  s.Tik = current.Tik;
  SetState(s);
  grpTik->button(0)->setChecked(true);
  return s;
}

// Hiding does not change the choice: State still reports the tick button that was last set.
void TfrmFilterCheckList::HideTickGroup() { rgTik->setVisible(false); }

void TfrmFilterCheckList::btnOKClick() {
  // an emptied amount reads as no amount, and the box says so
  if (edMoney->Value().trimmed().isEmpty()) edMoney->SetValue(QStringLiteral("0"));
  TfrmBaseDialog::btnOKClick();
}

// bResult, not the value returned by exec, tells whether the user confirmed. On cancel the
// controls are refilled because the dialog object outlives the run, and abandoned entries would
// otherwise show up in a later State or SetDefaults. On OK the state comes back normalised, for
// example an emptied row as "0".
bool TfrmFilterCheckList::Execute(TCheckFilterState& state) {
  SetState(state);
  exec();
  if (!bResult) {
    SetState(state);
    return false;
  }
  state = State();
  return true;
}
