/*
 * Lets the user choose one or two folders for a backup, checks the room there and starts the
 * worker. ShowUserBackup() creates the dialog, fills both lists and runs it; the dialog passes its
 * events back to TUserBackup, which reads and writes the dialog's widgets. CalculateStorage()
 * shows a side's space and keeps a flag for whether the database fits, and TakeBackup() relies on
 * those flags when OK is pressed. The database size must therefore be read before the first
 * calculation. The chosen folders and the date of the last complete backup are kept in the
 * settings file.
 */
#include "backup/TUserBackup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "backup/BackupStorage.h"
#include "backup/TBackup.h"
#include "controls/TPathComboBox.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/DesktopService.h"
#include "main/TfrmMain.h"

namespace {
const char* kSection = "BackupsInfo/";
const char* kLastDatePrefix = "آخرین تاریخ تهیه کپی پشتیبان: ";
// Binary units, 1024^3 and 1024^2 bytes; the database size is divided by the same megabyte, so the
// two can be compared.
constexpr double kGB = 1073741824.0;
constexpr double kMB = 1048576.0;

// The part before the slash becomes the group in the settings file: "LastDate" is stored as
// "BackupsInfo/LastDate".
QString iniKey(const char* key) { return QString::fromLatin1(kSection) + QString::fromLatin1(key); }

QLineEdit* readOnlyBox(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  // The dialog runs right to left; without this, a value such as "465.76 GB" could show its number
  // and unit in the wrong order.
  e->setLayoutDirection(Qt::LeftToRight);
  e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  return e;
}

QProgressBar* gauge(const char* name, QWidget* parent) {
  auto* g = new QProgressBar(parent);
  g->setObjectName(QString::fromLatin1(name));
  // The scale is percent of the drive in use.
  g->setRange(0, 100);
  g->setValue(0);
  return g;
}

// A list of folders reads left to right; an empty one shows its Persian
// placeholder from the right.
void showsPaths(QComboBox* combo) {
  combo->setLayoutDirection(combo->count() > 0 ? Qt::LeftToRight : Qt::RightToLeft);
}

void setGaugeColour(QProgressBar* g, const QColor& c) {
  g->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(c.name()));
}
}  // namespace

// ---------------------------------------------------------------- dialogs

TfrmUserBackup::TfrmUserBackup(TUserBackup* owner, QWidget* parent) : TfrmBaseDialog(parent), m_owner(owner) {
  NotAnEntryDialog();  // the folders of one backup: nothing typed here is stored
  setObjectName(QStringLiteral("frmUserBackup"));
  setWindowTitle(QStringLiteral("تهیه کپی پشتیبان"));
  setLayoutDirection(Qt::RightToLeft);
  QVBoxLayout* body = Body();

  pnlHeader = new QLabel(QStringLiteral("تهیه کپی پشتیبان"), this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setAutoFillBackground(true);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 16, true));
  pnlHeader->setMinimumHeight(pnlHeader->fontMetrics().height() + 12);
  FormStyle::setBackground(pnlHeader, QColor(0x00, 0x80, 0xC0));
  FormStyle::setTextColor(pnlHeader, Qt::white);
  body->addWidget(pnlHeader);

  // Builds one labelled row and stores the new widgets in the members passed by reference. The
  // side is captured by value in the slots, because they run long after this lambda's arguments
  // are gone.
  auto pathRow = [&](const QString& label, QComboBox*& combo, QToolButton*& button, const char* comboName,
                     const char* buttonName, TStorageType side) {
    body->addWidget(new QLabel(label, this));
    auto* row = new QHBoxLayout;
    combo = new TPathComboBox(this);
    combo->setObjectName(QString::fromLatin1(comboName));
    // any folder may be typed in; a typed one is taken as it is, not added to the list
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setLayoutDirection(Qt::LeftToRight);
    combo->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
    combo->setMinimumWidth(320);
    button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    row->addWidget(combo, 1);
    row->addWidget(button);
    body->addLayout(row);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so code that
    // changes the selection has to call CalculateStorage() itself.
    connect(combo, &QComboBox::activated, this, [this, side] { m_owner->CalculateStorage(side); });
    // Both objects are watched, since in an editable list the keys may reach the inner line edit
    // rather than the list.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, side] { m_owner->FindePath(side); });
  };
  pathRow(QStringLiteral("1. مسیر فایل پشتیبان روی حافظه داخلی:"), ComboInternalPath_Backup,
          sbtnFindBackupPath_Internal, "ComboInternalPath_Backup", "sbtnFindBackupPath_Internal", stInternal);
  pathRow(QStringLiteral("2. مسیر فایل پشتیبان روی حافظه خارجی:"), ComboExternalPath_Backup,
          sbtnFindBackupPath_External, "ComboExternalPath_Backup", "sbtnFindBackupPath_External", stExternal);
  // without a removable drive the copy is made on this computer only
  ComboExternalPath_Backup->setPlaceholderText(QStringLiteral("بدون کپی روی حافظه خارجی"));

  auto* detailsRow = new QHBoxLayout;
  detailsRow->addWidget(new QLabel(QStringLiteral("مشاهده جزئیات مسیر های انتخابی"), this));
  btnOpenExtraInfo = new QToolButton(this);
  btnOpenExtraInfo->setObjectName(QStringLiteral("btnOpenExtraInfo"));
  btnOpenExtraInfo->setArrowType(Qt::DownArrow);
  detailsRow->addWidget(btnOpenExtraInfo);
  detailsRow->addStretch(1);
  body->addLayout(detailsRow);
  connect(btnOpenExtraInfo, &QToolButton::clicked, this, [this] { m_owner->OpenStorageInfo(); });

  pnlExtraInfo = new QWidget(this);
  pnlExtraInfo->setObjectName(QStringLiteral("pnlExtraInfo"));
  auto* grid = new QGridLayout(pnlExtraInfo);
  // Each side takes two grid columns, starting at col: 0 and 1 for the internal drive, 2 and 3 for
  // the external one. The size label below spans all four.
  auto side = [&](int col, const QString& band, QLineEdit*& total, QLineEdit*& empty, QProgressBar*& g, QLabel*& lbl,
                  const char* totalName, const char* emptyName, const char* gaugeName, const char* lblName) {
    auto* b = new QLabel(band, pnlExtraInfo);
    b->setAutoFillBackground(true);
    FormStyle::setBackground(b, QColor(0xE0, 0xE0, 0xE0));
    grid->addWidget(b, 0, col, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("فضای کل (گیگابایت):"), pnlExtraInfo), 1, col);
    total = readOnlyBox(totalName, pnlExtraInfo);
    grid->addWidget(total, 1, col + 1);
    grid->addWidget(new QLabel(QStringLiteral("فضای خالی (گیگابایت):"), pnlExtraInfo), 2, col);
    empty = readOnlyBox(emptyName, pnlExtraInfo);
    grid->addWidget(empty, 2, col + 1);
    g = gauge(gaugeName, pnlExtraInfo);
    grid->addWidget(g, 3, col, 1, 2);
    lbl = new QLabel(pnlExtraInfo);
    lbl->setObjectName(QString::fromLatin1(lblName));
    grid->addWidget(lbl, 4, col, 1, 2);
  };
  side(0, QStringLiteral("  1. مشخصات حافظه داخلی"), edTotalSpace_Inter, edEmptySpace_Inter, Progress_Internal,
       lblInternal, "edTotalSpace_Inter", "edEmptySpace_Inter", "Progress_Internal", "lblInternal");
  side(2, QStringLiteral(" 2. مشخصات حافظه خارجی"), edTotalSpace_Exter, edEmptySpace_Exter, Progress_External,
       lblExternal, "edTotalSpace_Exter", "edEmptySpace_Exter", "Progress_External", "lblExternal");
  lblMaxSize = new QLabel(pnlExtraInfo);
  lblMaxSize->setObjectName(QStringLiteral("lblMaxSize"));
  grid->addWidget(lblMaxSize, 5, 0, 1, 4);
  body->addWidget(pnlExtraInfo);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  layout()->addWidget(StatusBar1);

  btnOK->setText(QStringLiteral("تایید (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
}

// Enter is not swallowed: after the recalculation the event still goes to the base class, which
// decides what else it does.
bool TfrmUserBackup::eventFilter(QObject* watched, QEvent* e) {
  // Enter in a list recomputes its drive's space
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (TStorageType side : {stInternal, stExternal})
        if (watched == Combo(side) || watched == Combo(side)->lineEdit()) m_owner->CalculateStorage(side);
    }
  }
  return TfrmBaseDialog::eventFilter(watched, e);
}

void TfrmUserBackup::FormShow() {
  TfrmBaseDialog::FormShow();
  // The details start folded; adjustSize() comes after hiding them, so the dialog shrinks to what
  // is left.
  pnlExtraInfo->hide();
  btnOpenExtraInfo->setArrowType(Qt::DownArrow);
  // No folder has been picked by button in this showing yet, so FindePath() must not take the last
  // row for one.
  bChoosed_In = false;
  adjustSize();
}

void TfrmUserBackup::btnOKClick() {
  // When TakeBackup() refuses, the base handler is skipped and the user can correct the folders.
  if (!m_owner->TakeBackup(ComboInternalPath_Backup->currentText(), ComboExternalPath_Backup->currentText())) return;
  TfrmBaseDialog::btnOKClick();
}

// A notice that no removable drive was found. ConfirmNoFlash returns its bResult, which decides
// whether ShowUserBackup() goes on.
TfrmFalshNotExist::TfrmFalshNotExist(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmFalshNotExist"));
  setLayoutDirection(Qt::RightToLeft);
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(64, 64));
  picture->setAlignment(Qt::AlignCenter);
  Body()->addWidget(picture);
  for (const QString& t : {QStringLiteral("حافظه ی خارجی (فلش)"), QStringLiteral("شناسایی نشد!")}) {
    auto* l = new QLabel(t, this);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 16, true));
    Body()->addWidget(l);
  }
}

// ---------------------------------------------------------------- the request

TUserBackup::TUserBackup(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {
  // The date is fixed when the object is made; the archive folder and the stored last date both
  // use it, so they agree even if midnight passes while the dialog is open.
  sDateShamsiNow = TDateCls::ShamsiOf(DateClock::today());
  // Default actions for picking a folder and for the missing drive. Both are tested for being
  // empty before they are called; an empty ConfirmNoFlash counts as a refusal.
  PickFolder = [](QWidget* parent, const QString& start) {
    return DesktopService::service().PickFolder(parent, QStringLiteral("انتخاب مسیر کپی پشتیبان"), start);
  };
  ConfirmNoFlash = [] {
    TfrmFalshNotExist notice;
    notice.exec();
    return notice.bResult;
  };
}

// frmUserBack is set back to null when ShowUserBackup() ends, so this does not delete the dialog a
// second time.
TUserBackup::~TUserBackup() { delete frmUserBack; }

// The data module given to the constructor wins; the global one is used only when none was given.
TDMMain& TUserBackup::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

QString TUserBackup::LastDate() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  // "-" is shown until a first backup has completed.
  return ini.value(iniKey("LastDate"), QStringLiteral("-")).toString();
}

// Works in both directions: when reading, sPath is the result; when writing, it is the value to
// store. A key never stored reads as an empty path, which the caller's isDir() test then drops.
void TUserBackup::PrePairINI(bool bIsReadingMode, bool bIsInternal, QString& sPath) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QString key = iniKey(bIsInternal ? "LastDir_Internal" : "LastDir_External");
  if (bIsReadingMode) {
    sPath = ini.value(key).toString();
    return;
  }
  ini.setValue(key, sPath);
  ini.sync();
}

void TUserBackup::UpdateStatusBar() {
  if (!frmUserBack) return;
  frmUserBack->StatusBar1->showMessage(QString::fromUtf8(kLastDatePrefix) + LastDate());
}

// The size in megabytes to two decimals, as the server reports it: 52428800 bytes give 50.00.
double TUserBackup::GetMaxSizeOfBackup() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT round(pg_database_size(current_database()) / 1048576.0, 2) AS MaxSize"),
      dm().MainADOConnection);
  return q.FieldByName(QStringLiteral("MaxSize")).AsString().toDouble();
}

void TUserBackup::DeleteDuplicates(QComboBox* combo) {
  // Runs from the end, so a removal does not shift rows still to be visited, and the first of
  // equal entries survives: A, B, A becomes A, B. The inner loop must stop after removing, because
  // row i is then a different entry or none.
  for (int i = combo->count() - 1; i > 0; --i)
    for (int j = 0; j < i; ++j)
      if (combo->itemText(j) == combo->itemText(i)) {
        combo->removeItem(i);
        break;
      }
}

// Appends to whatever the lists already hold. ShowUserBackup() adds the remembered folder first,
// so it is row 0, survives the removal of duplicates and becomes the selection.
void TUserBackup::ListDrives() {
  IBackupStorage& storage = BackupStorage::get();
  frmUserBack->ComboInternalPath_Backup->addItems(storage.UserFolders());
  frmUserBack->ComboInternalPath_Backup->addItems(storage.FixedDrives());
  frmUserBack->ComboExternalPath_Backup->addItems(storage.RemovableDrives());
  for (TStorageType t : {stInternal, stExternal}) {
    DeleteDuplicates(frmUserBack->Combo(t));
    if (frmUserBack->Combo(t)->count() > 0) frmUserBack->Combo(t)->setCurrentIndex(0);
  }
  showsPaths(frmUserBack->ComboExternalPath_Backup);
}

void TUserBackup::ShowUserBackup() {
  frmUserBack = new TfrmUserBackup(this, frmMain);
  // Deletes the dialog on each way out, exceptions included. It holds a reference to the member so
  // that the member becomes null as well, which the guards in the other methods test.
  struct Free {
    TfrmUserBackup*& f;
    ~Free() {
      delete f;
      f = nullptr;
    }
  } free{frmUserBack};

  // Has to precede the CalculateStorage() calls below, which compare the free space with it.
  fMaxSizeDB = GetMaxSizeOfBackup();
  // Shows half the database size, without trailing zeros: 50.00 MB appears as 25.
  frmUserBack->lblMaxSize->setText(QStringLiteral("حداقل فضای مورد نیاز: ") + QString::number(fMaxSizeDB / 2, 'g', 15));
  UpdateStatusBar();
  // a remembered folder that is gone (a flash drive taken out) is not offered
  QString dir;
  PrePairINI(true, true, dir);
  if (QFileInfo(dir).isDir()) frmUserBack->ComboInternalPath_Backup->addItem(dir);
  PrePairINI(true, false, dir);
  if (QFileInfo(dir).isDir()) frmUserBack->ComboExternalPath_Backup->addItem(dir);
  ListDrives();
  // Asks the storage and not the list, since the list may hold a remembered folder although no
  // removable drive is mounted.
  const bool noRemovable = BackupStorage::get().RemovableDrives().isEmpty();
  if (noRemovable && !(ConfirmNoFlash && ConfirmNoFlash())) return;
  // Selecting row 0 in ListDrives() does not trigger a calculation, so both sides are worked out
  // here before the dialog opens.
  CalculateStorage(stInternal);
  CalculateStorage(stExternal);
  frmUserBack->exec();
}

// Refreshes the boxes, gauge and label of one side and decides whether the database fits there.
// Text that is not an existing folder leaves everything as it was, for instance while a path is
// still being typed.
void TUserBackup::CalculateStorage(TStorageType stType) {
  if (!frmUserBack) return;
  const QString text = frmUserBack->Combo(stType)->currentText();
  if (text.isEmpty() || !QFileInfo(text).isDir()) return;
  const bool internal = stType == stInternal;
  QLineEdit* total = internal ? frmUserBack->edTotalSpace_Inter : frmUserBack->edTotalSpace_Exter;
  QLineEdit* empty = internal ? frmUserBack->edEmptySpace_Inter : frmUserBack->edEmptySpace_Exter;
  QProgressBar* g = internal ? frmUserBack->Progress_Internal : frmUserBack->Progress_External;
  QLabel* label = internal ? frmUserBack->lblInternal : frmUserBack->lblExternal;

  const TDriveSpace s = BackupStorage::get().Space(text);
  if (!s.ok) {
    // -1 marks a volume whose space could not be read.
    total->setText(QStringLiteral("-1(GB)"));
    empty->setText(QStringLiteral("-1(GB)"));
    g->setValue(0);
    return;
  }
  label->setText(QStringLiteral("درایو ") + s.drive);
  // For example, 500107862016 bytes are shown as "465.76 GB".
  total->setText(QString::number(s.total / kGB, 'f', 2) + QStringLiteral(" GB"));
  empty->setText(QString::number(s.totalFree / kGB, 'f', 2) + QStringLiteral(" GB"));
  int used = 0;
  if (s.total > 0) {
    // Counts as used whatever this user cannot write to, including blocks reserved for the system,
    // while the box above shows all free space; the two need not add up. With 38 of 100 GB
    // available the gauge gets 62.
    used = int(std::lround((1.0 - double(s.availableToUser) / double(s.total)) * 100.0));
    if (used < 0) used = 0;
  }
  if (s.total <= 0) {
    // An empty or unknown total has no percentage, and the division above was skipped for it.
    g->setValue(0);
  } else if (used < 60) {
    // Green is below 60 percent, yellow from 60 to 84 and red from 85.
    setGaugeColour(g, Qt::green);
    g->setValue(used);
  } else if (used > 84) {
    setGaugeColour(g, Qt::red);
    // A red gauge is drawn full: 90 percent used shows as 100.
    g->setValue(100);
  } else {
    setGaugeColour(g, Qt::yellow);
    g->setValue(used);
  }
  // the full size of the database, not the half shown as the minimum
  const bool room = double(s.totalFree) / kMB > fMaxSizeDB;
  (internal ? bCanBackup_Inter : bCanBackup_Exter) = room;
}

// Keeps at most one picked folder at the end of the list: a second pick first removes the row
// added by the previous one. Cancelling the picker returns an empty path and changes nothing.
void TUserBackup::FindePath(TStorageType stType) {
  if (!frmUserBack || !PickFolder) return;
  QComboBox* combo = frmUserBack->Combo(stType);
  const QString folder = PickFolder(frmUserBack, combo->currentText());
  if (folder.isEmpty()) return;
  bool& chosen = stType == stInternal ? frmUserBack->bChoosed_In : frmUserBack->bChoosed_Ex;
  if (chosen && combo->count() > 0) combo->removeItem(combo->count() - 1);
  combo->addItem(folder);
  combo->setCurrentIndex(combo->count() - 1);
  showsPaths(combo);
  chosen = true;
  // Needed because setCurrentIndex() above does not emit activated.
  CalculateStorage(stType);
}

// Centres the dialog vertically on the main window, or on the screen when there is none; the
// horizontal position stays.
void TUserBackup::PutFormCenter() {
  if (!frmUserBack) return;
  QWidget* main = frmMain;
  const QRect area = main ? main->frameGeometry()
                          : (frmUserBack->screen() ? frmUserBack->screen()->availableGeometry() : QRect(0, 0, 1024, 768));
  const int diff = area.height() - frmUserBack->height();
  // Adding 1 rounds an odd difference up: heights 767 and 500 leave 267, and the dialog goes 134
  // below the top.
  frmUserBack->move(frmUserBack->x(), area.top() + (diff + 1) / 2);
}

void TUserBackup::OpenStorageInfo() {
  if (!frmUserBack) return;
  const bool open = !frmUserBack->pnlExtraInfo->isVisible();
  frmUserBack->pnlExtraInfo->setVisible(open);
  frmUserBack->btnOpenExtraInfo->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
  // The new height must be settled before PutFormCenter(), which computes the position from it.
  frmUserBack->adjustSize();
  PutFormCenter();
  if (open) {
    CalculateStorage(stInternal);
    CalculateStorage(stExternal);
  }
}

// Returns true once the worker has been started, not when the backup is done; the worker itself
// reports the outcome. The checks run in order and the first that fails shows its message.
bool TUserBackup::TakeBackup(const QString& sPath_Inter, const QString& sPath_Exter) {
  // Returns false itself, so each check can show its message and leave in one statement.
  auto refuse = [this](const char* text) {
    dm().MainGUIFun.Alarm(QString::fromUtf8(text), ErrorMsg);
    return false;
  };
  // the copy on a removable drive is made when one is chosen (none may be there)
  const bool external = !sPath_Exter.trimmed().isEmpty();
  if (!bCanBackup_Inter) return refuse("فضای کافی برای مسیر حافظه ی داخلی وجود ندارد!");
  if (external && !bCanBackup_Exter) return refuse("فضای کافی برای مسیر حافظه ی خارجی وجود ندارد!");
  if (external && sPath_Inter == sPath_Exter) return refuse("دو تا مسیر بالا نمیتوانند یکسان باشند!");
  if (!QFileInfo(sPath_Inter).isDir()) return refuse("مسیر مشخص شده برای حافظه داخلی اشتباه است!");
  if (external && !QFileInfo(sPath_Exter).isDir()) return refuse("مسیر مشخص شده برای حافظه خارجی اشتباه است!");

  // A copy of the settings, not the connection: the worker opens its own from them.
  const TADOConnection::Params conn = dm().MainADOConnection.params();
  auto* worker = external ? new TBackup(conn.database, sDateShamsiNow, sPath_Inter, sPath_Exter, conn)
                          : new TBackup(conn.database, sDateShamsiNow, sPath_Inter, conn);
  // Captured by value, because this object may be gone when the worker finishes; TakeUserBackup()
  // keeps it only as a local variable.
  const QString date = sDateShamsiNow;
  // the date is the last complete backup's, so it is written only once every archive exists
  worker->OnComplete = [date] {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(iniKey("LastDate"), date);
    ini.sync();
  };
  // PrePairINI() takes its path by non-const reference, so the constant arguments are copied
  // first.
  QString dir = sPath_Inter;
  PrePairINI(false, true, dir);
  dir = sPath_Exter;
  // An empty external path is stored too, so a backup without a second copy clears the folder
  // remembered for it.
  PrePairINI(false, false, dir);
  // Comes last: OnComplete must be in place before the thread runs, and the worker frees itself,
  // so the pointer is not touched afterwards.
  worker->start();
  return true;
}
