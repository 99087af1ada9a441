#pragma once
#include <QString>
#include <QThread>
#include <functional>

#include "db/TADOConnection.h"

class TGUI;
class TfrmProgressBar;

// The backup worker: for each folder it records the request on the server
// (SP_TakeBackup), dumps the company database with pg_dump into a work folder,
// zips the dump into "<folder>/Tolvane_UserBakups/<date>/" and removes the
// work folder. It opens connections of its own (never the interface thread's),
// talks to the interface only through blocking calls to that thread, and frees
// itself when it ends.
//
// The archive is "<database>(Date=<date>_Hour=<HH>).zip", named after the
// database actually backed up, so two companies backed up in the same hour
// keep their own archives; the same company in the same hour replaces its
// earlier archive, once the new one is complete. The database password reaches pg_dump only through a
// private password file named in its environment.
class TBackup : public QThread {
  Q_OBJECT
 public:
  static QString CUserBackupFolderName_Const() { return QStringLiteral("Tolvane_UserBakups"); }

  // Two folders (gauge maximum 5). ADateShamsiNow: "YYYY/MM/DD".
  TBackup(const QString& ADBName, const QString& ADateShamsiNow, const QString& ADirectory1,
          const QString& ADirectory2, const TADOConnection::Params& AConnection);
  // One folder (gauge maximum 3).
  TBackup(const QString& ADBName, const QString& ADateShamsiNow, const QString& ADirectory1,
          const TADOConnection::Params& AConnection);
  ~TBackup() override;

  QString FPath1, FPath2;
  QString FDateShamsiNow;  // the date with "-" in place of "/"
  QString FCompleteMessage;
  QString FErrorMessage;
  bool bHasTwoPath = false;

  // Runs on the interface thread once every archive is complete.
  std::function<void()> OnComplete;

  // The archive's file name for a database, a date with "-" and an hour.
  static QString ArchiveName(const QString& dbName, const QString& dashedDate, int hour);
  // The pg_dump program: the setting "Backup/PG_DUMP" of the settings file, or
  // pg_dump found on the search path.
  static QString PgDumpProgram();

  // Called on the interface thread when the worker has ended (tests wait on it).
  static void SetFinishedHook(std::function<void(bool ok)> hook);
  // Called on the worker's thread with the archive's temporary file once it is
  // written, before it replaces the earlier archive; a hook that throws stands
  // for a failed write (tests).
  static void SetArchiveWrittenHook(std::function<void(const QString& partialFile)> hook);

 protected:
  void run() override;

 private:
  void backupInto(const QString& folder);
  void dump(const QString& file);
  void recordRequest(const QString& folder);
  void onUi(const std::function<void()>& fn);
  void step();
  void fail(const QString& message);

  QString m_dbName;
  TADOConnection::Params m_conn;
  int m_maximum;
  TfrmProgressBar* FProgress_Form = nullptr;
  TGUI* MainGUIFun = nullptr;
};
