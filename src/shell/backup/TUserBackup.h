#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;
class TDMMain;
class TUserBackup;

enum TStorageType { stInternal = 0, stExternal = 1 };

// The backup dialog: an internal and a removable-drive folder, their drives'
// space, and the last backup's date.
class TfrmUserBackup : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmUserBackup(TUserBackup* owner, QWidget* parent = nullptr);

  bool bChoosed_In = false;
  bool bChoosed_Ex = false;

  QLabel* pnlHeader;
  QComboBox* ComboInternalPath_Backup;
  QToolButton* sbtnFindBackupPath_Internal;
  QComboBox* ComboExternalPath_Backup;
  QToolButton* sbtnFindBackupPath_External;
  QToolButton* btnOpenExtraInfo;
  QWidget* pnlExtraInfo;
  QLineEdit* edTotalSpace_Inter;
  QLineEdit* edEmptySpace_Inter;
  QLineEdit* edTotalSpace_Exter;
  QLineEdit* edEmptySpace_Exter;
  QProgressBar* Progress_Internal;
  QProgressBar* Progress_External;
  QLabel* lblInternal;
  QLabel* lblExternal;
  QLabel* lblMaxSize;
  QStatusBar* StatusBar1;

  QComboBox* Combo(TStorageType t) const { return t == stInternal ? ComboInternalPath_Backup : ComboExternalPath_Backup; }

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TUserBackup* m_owner;
};

// "حافظه ی خارجی (فلش) شناسایی نشد!": no removable drive.
class TfrmFalshNotExist : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFalshNotExist(QWidget* parent = nullptr);
};

// One backup request: the dialog, its checks, and the worker it starts.
class TUserBackup : public QObject {
  Q_OBJECT
 public:
  // dm: null means the program-wide DMMain.
  explicit TUserBackup(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TUserBackup() override;

  TfrmUserBackup* frmUserBack = nullptr;
  QString sDateShamsiNow;
  double fMaxSizeDB = 0;
  bool bCanBackup_Inter = false;
  bool bCanBackup_Exter = false;

  // Shows the dialog modally and frees it.
  void ShowUserBackup();
  // Checks the two folders and starts the worker; True when started.
  bool TakeBackup(const QString& sPath_Inter, const QString& sPath_Exter);

  void CalculateStorage(TStorageType stType);
  void FindePath(TStorageType stType);
  void OpenStorageInfo();
  // Reading: answers the remembered folder (and the date in sPath for the
  // date). Writing: stores sPath as the side's folder.
  void PrePairINI(bool bIsReadingMode, bool bIsInternal, QString& sPath);
  double GetMaxSizeOfBackup();
  void ListDrives();
  static void DeleteDuplicates(QComboBox* combo);
  void PutFormCenter();
  void UpdateStatusBar();

  // The settings file's last backup date ("-" when none).
  static QString LastDate();

  // The folder picker (tests replace it): the chosen folder or empty.
  std::function<QString(QWidget* parent, const QString& start)> PickFolder;
  // Whether the no-flash notice was confirmed (tests replace it).
  std::function<bool()> ConfirmNoFlash;

 private:
  TDMMain& dm() const;
  TDMMain* m_dm;
};
