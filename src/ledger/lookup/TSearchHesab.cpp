/*
 * Lets the user pick one account from the chart, narrowed by up to three search texts, and shows
 * the balance and contact data of the current row. ShowShearch builds the scope, runs the modal
 * dialog and copies the picked row into the service's members. Typing goes from the dialog to
 * SearchHesab, which refills the dialog's dataset from the saved scope plus the words. Each refill
 * ends in RowChanged, which updates the contact line and then has ViewMande update the balance.
 * The service reaches the dialog through frmSearchHesab, which is null outside ShowShearch, so its
 * other methods return at once when there is no window.
 */
#include "lookup/TSearchHesab.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/TGUI.h"
#include "lookup/TEditHesab.h"
#include "lookups/LookupArgs.h"
#include "lookups/TMainMethods.h"

TSearchHesab* SearchHesab_OBJ = nullptr;

namespace {

// Kept apart from the SELECT because the conditions of the search words have to go between the
// two.
const QString kOrder = QStringLiteral(" ORDER BY Kol,Moeen,FirstTafsili,SecondTafsili,HesabName");
const QColor kToggleOff = LedgerUi::WinColor(185);
const QColor kToggleOn = LedgerUi::WinColor(0x008000);

void colourButton(QPushButton* b, const QColor& c) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, c);
  p.setColor(QPalette::ButtonText, Qt::white);
  b->setPalette(p);
  b->setAutoFillBackground(true);
}

// Display only. A width of 0 sets no fixed width, so the box can stretch with the layout, as the
// comment box does.
TEditBox* infoBox(QWidget* parent, const char* name, int width) {
  TEditBox* e = LedgerUi::Edit(parent, name, Str);
  LedgerUi::MakeReadOnly(e, QColor(Qt::white));
  if (width > 0) e->setFixedWidth(width);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- dialog

TfrmSearchHesab::TfrmSearchHesab(TSearchHesab* service, QWidget* parent)
    : TfrmBaseTolvane(parent), m_service(service) {
  setObjectName(QStringLiteral("frmSearchHesab"));
  setWindowTitle(QStringLiteral("جستجوی حساب ها"));
  resize(900, 620);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  pnlHeader = new QLabel(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(45);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(0x808040));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  layout->addWidget(pnlHeader);

  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  {
    QPalette p = DBGridList->palette();
    p.setColor(QPalette::Base, LedgerUi::WinColor(0xF4FFFF));
    DBGridList->setPalette(p);
  }
  // The grid shows the dialog's own dataset. The service fills that dataset and must then call
  // RefreshList, or the grid and the info line would not follow.
  DBGridList->SetDataSet(&ADOQList);
  // Two columns are shown, but the dataset also carries the four separate codes, which the
  // selection, the balance and the editor read from the current row.
  DBGridList->SetColumns({{QStringLiteral("HCode"), QStringLiteral("کد حساب"), 164},
                          {QStringLiteral("HesabName"), QStringLiteral("نام حساب"), 655}});
  DBGridList->SetRowColors(LedgerUi::WinColor(0xDEEFEF), LedgerUi::WinColor(0xF0FBFF));
  layout->addWidget(DBGridList, 1);

  // balance and contact line
  auto* infoLine = new QHBoxLayout;
  pnlMande = new QWidget(this);
  pnlMande->setObjectName(QStringLiteral("pnlMande"));
  auto* ml = new QHBoxLayout(pnlMande);
  ml->setContentsMargins(4, 0, 4, 0);
  ml->addWidget(new QLabel(QStringLiteral("مانده حساب:"), pnlMande));
  edMande = infoBox(pnlMande, "edMande", 160);
  edStatus = infoBox(pnlMande, "edStatus", 70);
  ml->addWidget(edMande);
  ml->addWidget(edStatus);
  pnlTelMobile = new QWidget(this);
  pnlTelMobile->setObjectName(QStringLiteral("pnlTelMobile"));
  auto* tl = new QHBoxLayout(pnlTelMobile);
  tl->setContentsMargins(4, 0, 4, 0);
  edMobile = infoBox(pnlTelMobile, "edMobile", 120);
  edTel = infoBox(pnlTelMobile, "edTel", 120);
  edComment = infoBox(pnlTelMobile, "edComment", 0);
  tl->addWidget(new QLabel(QStringLiteral("موبایل:"), pnlTelMobile));
  tl->addWidget(edMobile);
  tl->addWidget(new QLabel(QStringLiteral("تلفن:"), pnlTelMobile));
  tl->addWidget(edTel);
  tl->addWidget(new QLabel(QStringLiteral("توضیحات:"), pnlTelMobile));
  tl->addWidget(edComment, 1);
  infoLine->addWidget(pnlMande);
  infoLine->addWidget(pnlTelMobile, 1);
  layout->addLayout(infoLine);

  auto* addressLine = new QHBoxLayout;
  lb_Address = new QLabel(QStringLiteral("آدرس:"), this);
  lb_Address->setObjectName(QStringLiteral("lb_Address"));
  edAddress = new QPlainTextEdit(this);
  edAddress->setObjectName(QStringLiteral("edAddress"));
  edAddress->setReadOnly(true);
  edAddress->setFocusPolicy(Qt::NoFocus);
  edAddress->setFixedHeight(40);
  addressLine->addWidget(lb_Address);
  addressLine->addWidget(edAddress, 1);
  layout->addLayout(addressLine);

  // search line
  auto* searchLine = new QHBoxLayout;
  searchLine->setContentsMargins(4, 2, 4, 4);
  searchLine->addWidget(new QLabel(QStringLiteral("  جستجو : "), this));
  edSearch1 = LedgerUi::Edit(this, "edSearch1", Str);
  edSearch2 = LedgerUi::Edit(this, "edSearch2", Str);
  edSearch3 = LedgerUi::Edit(this, "edSearch3", Str);
  // The event filter gives Space and Ctrl+C their special meaning in these boxes.
  for (TEditBox* e : {edSearch1, edSearch2, edSearch3}) {
    e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
    searchLine->addWidget(e, 1);
    e->installEventFilter(this);
    KeyboardNav::linkSearchArrows(e, DBGridList);
  }
  tglMande = new QPushButton(QStringLiteral("مانده خاموش"), this);
  tglMande->setObjectName(QStringLiteral("tglMande"));
  tglMande->setCheckable(true);
  // Takes no focus, so a click on it leaves the cursor in the search box; the same goes for the
  // select button.
  tglMande->setFocusPolicy(Qt::NoFocus);
  btnSelect = new QPushButton(QStringLiteral("انتخاب Enter"), this);
  btnSelect->setObjectName(QStringLiteral("btnSelect"));
  btnSelect->setFocusPolicy(Qt::NoFocus);
  colourButton(btnSelect, QColor(0x00, 0x80, 0x00));
  searchLine->addWidget(tglMande);
  searchLine->addWidget(btnSelect);
  layout->addLayout(searchLine);
  colourButton(tglMande, kToggleOff);

  // commands: the window's menu, also the grid's right-click menu
  PopupMenu = new QMenu(this);
  // Makes one action per command, used both as a shortcut of the whole window and as an entry of
  // the grid's menu, so the two cannot drift apart.
  auto cmd = [this](const char* name, const QString& caption, QList<QKeySequence> keys, std::function<void()> f) {
    QAction* a = KeyboardNav::addCommand(this, QLatin1String(name), caption, keys, Qt::WindowShortcut, std::move(f));
    PopupMenu->addAction(a);
    return a;
  };
  // Qt has separate key codes for the main Enter key and the one on the keypad, so both are listed
  // here and for the edit command.
  popSelect = cmd("popSelect", QStringLiteral("انتخاب حساب"), {Qt::Key_Return, Qt::Key_Enter},
                  [this] { popSelectClick(); });
  popEdit = cmd("popEdit", QStringLiteral("اصلاح حساب"),
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                [this] { m_service->EditHesab(); });
  // A line edit would normally claim Ctrl+C for copying; eventFilter keeps the search boxes from
  // doing so, which lets this shortcut run.
  popClear = cmd("popClear", QStringLiteral("خالی کردن جستجو"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                 [this] { popClearClick(); });
  popDefine = cmd("popDefine", QStringLiteral("تعریف حساب ها"), {Qt::Key_F3}, [this] { popDefineClick(); });
  popClose = cmd("popClose", QStringLiteral("بستن پنجره"), {Qt::Key_Escape}, [this] { popCloseClick(); });
  DBGridList->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling view the signal's position is relative to the viewport, so it is mapped from
  // there and not from the grid itself.
  connect(DBGridList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu->popup(DBGridList->viewport()->mapToGlobal(p)); });
  DBGridList->installEventFilter(this);

  connect(btnSelect, &QPushButton::clicked, this, &TfrmSearchHesab::popSelectClick);
  connect(tglMande, &QPushButton::clicked, this, &TfrmSearchHesab::tglMandeClick);
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, &TfrmSearchHesab::popSelectClick);
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this] { RowChanged(); });
  // Each box passes its own number, which decides how many of the boxes take part in the search.
  connect(edSearch1, &QLineEdit::textChanged, this, [this] { searchChanged(1); });
  connect(edSearch2, &QLineEdit::textChanged, this, [this] { searchChanged(2); });
  connect(edSearch3, &QLineEdit::textChanged, this, [this] { searchChanged(3); });
  // The balance starts switched off; FormShow turns it on when the saved setting says so.
  pnlMande->hide();
}

TfrmSearchHesab::~TfrmSearchHesab() = default;

bool TfrmSearchHesab::MandeOn() const { return tglMande->isChecked(); }

// setChecked does not emit clicked, so the handler is called by hand when the state really
// changes. When it does not change, just the colour is set and no balance is worked out.
void TfrmSearchHesab::SetMandeOn(bool on) {
  const bool changed = tglMande->isChecked() != on;
  tglMande->setChecked(on);
  if (changed) tglMandeClick();
  else colourButton(tglMande, on ? kToggleOn : kToggleOff);
}

// By the time clicked arrives the button already has its new state, so isChecked is what the user
// has just chosen.
void TfrmSearchHesab::tglMandeClick() {
  const bool on = tglMande->isChecked();
  tglMande->setText(on ? QStringLiteral("مانده روشن") : QStringLiteral("مانده خاموش"));
  colourButton(tglMande, on ? kToggleOn : kToggleOff);
  m_service->ViewMande();
}

// recNo is the view row to return to; 0, the default, asks for no move. It is capped at the last
// row: with recNo 7 and 5 rows left, the grid goes to row 4. RowChanged is called directly,
// because the row number can stay the same while the account behind it is a different one.
void TfrmSearchHesab::RefreshList(int recNo) {
  DBGridList->RefreshData(false);
  if (recNo > 0) DBGridList->GotoViewRow(qMin(recNo, DBGridList->RowCount() - 1));
  RowChanged();
}

// Brings everything below the grid in line with the current row. It runs on each change of row and
// after each refill, so it must also cope with an empty list.
void TfrmSearchHesab::RowChanged() {
  const bool hasRow = ADOQList.Active() && !ADOQList.IsEmpty();
  auto s = [this](const char* f) { return ADOQList.FieldByName(QLatin1String(f)).AsString(); };
  // a party of the debtors or creditors shows its telephone, mobile, comment and address
  const QString kol = hasRow ? s("Kol") : QString();
  // An unset system account has an empty code and must not match; without the isEmpty tests an
  // empty general code would count as a party.
  const bool party = hasRow && ((!m_service->sBedehkarKol.isEmpty() && kol == m_service->sBedehkarKol) ||
                                (!m_service->sBestankarKol.isEmpty() && kol == m_service->sBestankarKol));
  pnlTelMobile->setVisible(party);
  lb_Address->setVisible(party);
  edAddress->setVisible(party);
  // the contact data of the current party only: the list itself stays narrow
  QString mobile, tel, comment, address;
  const QString t2 = hasRow ? s("SecondTafsili") : QString();
  // 0 means the account has no second detail level, and the contact data is stored on that level,
  // so there is nothing to read.
  if (party && !t2.isEmpty() && t2 != QLatin1String("0")) {
    TADOQuery q;
    LedgerDb::Fill(q, QStringLiteral("SELECT Mobile, Telephone, Comment, Address FROM tbl_Second_Tafsili WHERE Code = :c"),
                   {{"c", LedgerDb::Code(t2)}});
    mobile = q.FieldByName(QStringLiteral("Mobile")).AsString();
    tel = q.FieldByName(QStringLiteral("Telephone")).AsString();
    comment = q.FieldByName(QStringLiteral("Comment")).AsString();
    address = q.FieldByName(QStringLiteral("Address")).AsString();
  }
  // Set even when nothing was read, so the data of the previous row does not stay behind.
  edMobile->SetValue(mobile);
  edTel->SetValue(tel);
  edComment->SetValue(comment);
  edAddress->setPlainText(address);
  // The balance belongs to the row as well; ViewMande itself checks whether it is switched on.
  m_service->ViewMande();
}

// Typing in box n searches with boxes 1 to n. The number is remembered so that popDefineClick can
// repeat the same search.
void TfrmSearchHesab::searchChanged(int index) {
  iSearchIndex = index;
  switch (index) {
    case 1: m_service->SearchHesab(1, edSearch1->text()); break;
    case 2: m_service->SearchHesab(2, edSearch1->text(), edSearch2->text()); break;
    default: m_service->SearchHesab(3, edSearch1->text(), edSearch2->text(), edSearch3->text()); break;
  }
}

// Marks the closing as a pick. Whether there is a row to pick is checked in ShowShearch, so Enter
// on an empty list closes the window and returns False.
void TfrmSearchHesab::popSelectClick() {
  bResult = true;
  accept();
}

void TfrmSearchHesab::popCloseClick() {
  bResult = false;
  reject();
}

// clear emits textChanged for a box that held text, so the list is refilled by those signals and
// needs no call here. With all boxes already empty, no query runs.
void TfrmSearchHesab::popClearClick() {
  for (TEditBox* e : {edSearch1, edSearch2, edSearch3}) e->clear();
  edSearch1->setFocus();
}

void TfrmSearchHesab::popDefineClick() {
  LedgerLauncher::Launcher().Show_HesabKolForm();
  // Repeats the last search, so accounts defined meanwhile appear. An index of 0 means nothing was
  // typed yet; it becomes 1, which with an empty first box lists the whole scope.
  searchChanged(iSearchIndex == 0 ? 1 : iSearchIndex);
}

void TfrmSearchHesab::FormShow() {
  TfrmBaseTolvane::FormShow();
  // The setting is read on the first showing alone; a later one keeps the state the user chose.
  if (!m_settingLoaded) {
    m_settingLoaded = true;
    // a missing or unreadable setting leaves the balance off
    bool ok = false;
    const int shown = LedgerDb::Methods().GET_Setting(TSearchHesab::MandeSettingTitle()).trimmed().toInt(&ok);
    SetMandeOn(ok && shown == 1);
  }
  edSearch1->setFocus();
  // Starts as not picked, so any closing other than popSelectClick counts as a cancel.
  bResult = false;
}

// In QDialog both accept and reject end in done, so the state of the balance switch is saved on
// either way out. It is skipped when the methods object does not exist.
void TfrmSearchHesab::done(int r) {
  if (Main_MethodsOBJ) Main_MethodsOBJ->SET_Setting(TSearchHesab::MandeSettingTitle(), MandeOn() ? "1" : "0");
  TfrmBaseTolvane::done(r);
}

bool TfrmSearchHesab::eventFilter(QObject* watched, QEvent* e) {
  auto* box = qobject_cast<TEditBox*>(watched);
  if (box && (box == edSearch1 || box == edSearch2 || box == edSearch3)) {
    // Qt sends this event before it looks for a shortcut. A line edit that accepted it would get
    // Ctrl+C as an ordinary key press; ignored and stopped here, the key goes on to popClear.
    if (e->type() == QEvent::ShortcutOverride) {
      // Ctrl+C empties the search here, it does not copy
      auto* ke = static_cast<QKeyEvent*>(e);
      if (ke->key() == Qt::Key_C && ke->modifiers() == Qt::ControlModifier) {
        ke->ignore();
        return true;
      }
    } else if (e->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(e);
      // Typing "bank main" puts bank in the first box and main in the second, without the blank.
      // In the third box a space is typed as text.
      if (ke->key() == Qt::Key_Space && box != edSearch3) {
        // Space moves to the next word's box; these two boxes take no blank
        (box == edSearch1 ? edSearch2 : edSearch3)->setFocus();
        return true;
      }
    }
  } else if (watched == DBGridList && e->type() == QEvent::KeyPress) {
    // the grid handles the key, then the focus goes back to the first search box
    QTimer::singleShot(0, this, [this] { edSearch1->setFocus(); });
  }
  // Reached for the grid's keys too, so the grid still handles them itself.
  return TfrmBaseTolvane::eventFilter(watched, e);
}

// ---------------------------------------------------------------- service

TSearchHesab::TSearchHesab(QObject* owner) : QObject(owner), sOrderSQL(kOrder) {
  // The first instance becomes the global one; a later one does not replace it.
  if (!SearchHesab_OBJ) SearchHesab_OBJ = this;
}

TSearchHesab::~TSearchHesab() {
  // Just the instance that was registered clears the pointer; the end of another one leaves it
  // alone.
  if (SearchHesab_OBJ == this) SearchHesab_OBJ = nullptr;
}

// The filter members for the kind must be set beforehand: the general code for kKol, also the next
// one for kMoeen, and all three for kTafsili. True leaves the picked account in sKolCode to
// sTaf2Code and sHesabName; on False these members are not touched.
bool TSearchHesab::ShowShearch(TShowKind Show_Kind) {
  // the scope is checked before anything shows: an empty or non-numeric value
  // (an unset system account) stops here with its message
  // the list reads only the columns it shows and picks: the chart can hold
  // hundreds of thousands of accounts; a party's contact data is read for the
  // current row alone
  QString sql = QStringLiteral("SELECT Kol, Moeen, FirstTafsili, SecondTafsili, HCode, HesabName FROM VW_HCodeTotal "
                               "WHERE true");
  // The scope binds sk, sm and st, and SearchHesab names its words w1 to w3, so the names stay
  // distinct when the two lists are joined.
  SqlParams params;
  QString header;
  switch (Show_Kind) {
    case kTotal:
      header = QStringLiteral("جستجوی حساب ها");
      break;
    case kKol:
      params.add(QStringLiteral("sk"), LookupArgs::code(sKol_Filter, false));
      sql += QStringLiteral(" AND Kol = :sk");
      header = QStringLiteral("جستجوی حساب ها با کل ") + LedgerDb::Methods().GetHesabKol_Name(sKol_Filter);
      break;
    case kMoeen:
      params.add(QStringLiteral("sk"), LookupArgs::code(sKol_Filter, false));
      params.add(QStringLiteral("sm"), LookupArgs::code(sMoeen_Filter, false));
      sql += QStringLiteral(" AND Kol = :sk AND Moeen = :sm");
      header = QStringLiteral("جستجوی حساب ها با معین ") + LedgerDb::Methods().GetHesabMoeen_Name(sKol_Filter, sMoeen_Filter);
      break;
    case kTafsili:
      params.add(QStringLiteral("sk"), LookupArgs::code(sKol_Filter, false));
      params.add(QStringLiteral("sm"), LookupArgs::code(sMoeen_Filter, false));
      params.add(QStringLiteral("st"), LookupArgs::code(sTaf1_Filter, false));
      sql += QStringLiteral(" AND Kol = :sk AND Moeen = :sm AND FirstTafsili = :st");
      header = QStringLiteral("جستجویی حساب ها با تفصیلی  ") +
               LedgerDb::Methods().GetHesabTafsili_Name(sKol_Filter, sMoeen_Filter, sTaf1_Filter);
      break;
  }
  // The text and its parameters belong together and are saved without the ORDER BY, as the base to
  // which SearchHesab adds its words.
  sSQL = sql;
  m_scopeParams = params;
  sOrderSQL = kOrder;

  QString k, m, t1, t2;
  // Both calls write into the same variables, so the general code is copied out before the second
  // one. RowChanged needs the two codes, which is why they are read before the list is first
  // refreshed.
  LedgerDb::Methods().GetSystemHesab(hBedehkar, k, m, t1, t2);
  sBedehkarKol = k;
  LedgerDb::Methods().GetSystemHesab(hBestankar, k, m, t1, t2);
  sBestankarKol = k;

  auto dialog = std::make_unique<TfrmSearchHesab>(this, QApplication::activeWindow());
  // Set before the first refresh, because RefreshList leads through RowChanged to ViewMande, which
  // does nothing without it.
  frmSearchHesab = dialog.get();
  // Clears the pointer on every way out. It is declared after the dialog, so it runs before the
  // dialog is deleted.
  struct Reset {
    TSearchHesab* s;
    ~Reset() { s->frmSearchHesab = nullptr; }
  } reset{this};
  dialog->pnlHeader->setText(header);
  LedgerDb::Fill(dialog->ADOQList, sSQL + sOrderSQL, m_scopeParams);
  dialog->RefreshList();
  dialog->exec();

  // The dialog is closed but not yet deleted, so its dataset still stands on the chosen row.
  const TADOQuery& q = dialog->ADOQList;
  if (!dialog->bResult || !q.Active() || q.IsEmpty() || dialog->DBGridList->CurrentRecord() < 0) return false;
  auto s = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsString(); };
  // A row without a general code does not count as an account and is treated as no pick.
  if (s("Kol").isEmpty()) return false;
  sKolCode = s("Kol");
  sMoeenCode = s("Moeen");
  sTaf1Code = s("FirstTafsili");
  sTaf2Code = s("SecondTafsili");
  sHesabName = s("HesabName");
  return true;
}

// Builds the query anew from the saved scope each time, so earlier words leave no trace. With 2,
// "bank" and "main", the names that contain both words are listed; the third text is not looked
// at.
void TSearchHesab::SearchHesab(int iSearchNumber, const QString& sSearch1, const QString& sSearch2,
                               const QString& sSearch3) {
  TfrmSearchHesab* f = frmSearchHesab;
  if (!f) return;
  // every word typed must be in the name, in any order; an empty box matches all
  QString sql = sSQL;
  SqlParams params = m_scopeParams;
  const QString words[] = {sSearch1, sSearch2, sSearch3};
  // The bound keeps the index inside the three words whatever number is passed.
  for (int i = 0; i < qBound(0, iSearchNumber, 3); ++i) {
    const QString w = words[i].trimmed();
    // The parameter number follows the box, not the count of words used: with an empty first box,
    // the second box's word is still w2.
    if (w.isEmpty()) continue;
    const auto c = TextSearch::contains(QStringLiteral("HesabName"), w, QStringLiteral("w%1").arg(i + 1));
    sql += QStringLiteral(" AND ") + c.sql;
    params.append(c.params);
  }
  LedgerDb::Fill(f->ADOQList, sql + sOrderSQL, params);
  f->RefreshList();
}

// Runs on each change of row and on the switch. With the balance off it hides the panel and
// returns before any balance is fetched.
void TSearchHesab::ViewMande() {
  TfrmSearchHesab* f = frmSearchHesab;
  if (!f) return;
  if (!f->MandeOn()) {
    f->pnlMande->hide();
    return;
  }
  f->pnlMande->show();
  const TADOQuery& q = f->ADOQList;
  // Without a current row both boxes are emptied, so the figure of an earlier account does not
  // remain.
  if (!q.Active() || q.IsEmpty() || f->DBGridList->CurrentRecord() < 0) {
    f->edMande->SetValue(QString());
    f->edStatus->SetValue(QString());
    return;
  }
  auto s = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  const Money mande = LedgerDb::Methods().GET_HesabMande(s("Kol"), s("Moeen"), s("FirstTafsili"), s("SecondTafsili"));
  // The amount is shown without its sign, which the status box tells by text and colour instead:
  // -1500000 appears as 1,500,000.
  f->edMande->SetValue(mande.abs().format(QStringLiteral("#,##0")));
  f->edStatus->SetValue(TMainMethods::Get_MandeType(mande));
  // The colour is set for all three groups, so it stays the same when the window loses the focus.
  QPalette p = f->edStatus->palette();
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Base, TMainMethods::Get_MandeColor(mande));
  f->edStatus->setPalette(p);
}

// Needs a current row. The values passed to the editor are read from the dataset before it is
// queried again.
void TSearchHesab::EditHesab() {
  TfrmSearchHesab* f = frmSearchHesab;
  if (!f || !f->ADOQList.Active() || f->ADOQList.IsEmpty() || f->DBGridList->CurrentRecord() < 0) return;
  // Remembered now, because the new query below can lose the current row.
  const int row = f->DBGridList->CurrentViewRow();
  const TADOQuery& q = f->ADOQList;
  auto s = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  // The list does not read RealName, so it is fetched for this one account. The editor gets it
  // instead of the HesabName shown in the grid.
  const QString realName = LedgerDb::Scalar(
      QStringLiteral("SELECT RealName FROM VW_HCodeTotal WHERE Kol = :k AND Moeen = :m AND FirstTafsili = :t1 "
                     "AND SecondTafsili = :t2 LIMIT 1"),
      {{"k", LedgerDb::Code(s("Kol"))},
       {"m", LedgerDb::Code(s("Moeen"))},
       {"t1", LedgerDb::Code(s("FirstTafsili"))},
       {"t2", LedgerDb::Code(s("SecondTafsili"))}},
      QStringLiteral("RealName"));
  TEditHesab editor(this);
  // False means nothing was saved, so the list and its position are left alone.
  if (!editor.ShowEditHesab(s("Kol"), s("Moeen"), s("FirstTafsili"), s("SecondTafsili"), realName)) return;
  // Runs the list's current query again, search words included. An account whose new name no
  // longer fits them drops out, and the remembered row then shows the one that took its place.
  f->ADOQList.Requery();
  f->RefreshList(row);
}
