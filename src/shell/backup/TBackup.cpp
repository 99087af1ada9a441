/*
 * Carries out one backup on a worker thread. run() opens the progress form, calls backupInto() for
 * each folder and closes the form again; backupInto() records the request, dumps, zips and renames
 * the result into place. A failing step throws, and run() catches the exception and passes its
 * text to fail(). The progress form and the message object are touched only inside onUi(), which
 * waits for the interface thread, so they need no lock. The caller sets OnComplete before start().
 */
#include "backup/TBackup.h"

#include <zip.h>

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "db/TADO.h"
#include "dialogs/TfrmProgressBar.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"

namespace {
// One hook shared by all workers; the static inside a function is built on first use, whatever the
// order in which files are initialized.
std::function<void(bool)>& finishedHook() {
  static std::function<void(bool)> hook;
  return hook;
}

std::function<void(const QString&)>& archiveWrittenHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

// One field of a password file: "\" and ":" escaped.
QString pgpassField(const QString& s) {
  // Backslashes go first, or the ones added for the colons would be doubled too: a:b\c becomes
  // a:b\\c and then a\:b\\c.
  QString out = s;
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char(':'), QStringLiteral("\\:"));
  return out;
}

// Packs the files directly inside the folder, not its subfolders. libzip reads the sources only in
// zip_close(), so the folder must exist until then, and a full disk shows up there rather than at
// zip_file_add().
void addToZip(const QString& archive, const QString& folder) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    const QString text = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw Exception(QStringLiteral("ZIP: ") + text);
  }
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& f : files) {
    zip_source_t* src = zip_source_file(z, QFile::encodeName(f.absoluteFilePath()).constData(), 0, -1);
    if (!src) {
      const QString text = QString::fromUtf8(zip_strerror(z));
      zip_discard(z);
      throw Exception(QStringLiteral("ZIP: ") + text);
    }
    const zip_int64_t idx = zip_file_add(z, f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful zip_file_add() takes over the source; after a failed one it is still ours and
    // must be freed here.
    if (idx < 0) {
      zip_source_free(src);
      const QString text = QString::fromUtf8(zip_strerror(z));
      zip_discard(z);
      throw Exception(QStringLiteral("ZIP: ") + text);
    }
    zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0);
  }
  // A failed zip_close() leaves the handle open, so it still has to be discarded.
  if (zip_close(z) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    QFile::remove(archive);
    throw Exception(QStringLiteral("ZIP: ") + text);
  }
}
}  // namespace

TBackup::TBackup(const QString& ADBName, const QString& ADateShamsiNow, const QString& ADirectory1,
                 const QString& ADirectory2, const TADOConnection::Params& AConnection)
    : TBackup(ADBName, ADateShamsiNow, ADirectory1, AConnection) {
  FPath2 = ADirectory2;
  bHasTwoPath = true;
  // The gauge starts at 1 and each folder calls step() twice: 1 + 2 x 2 = 5, against 1 + 2 = 3 for
  // one folder.
  m_maximum = 5;
}

TBackup::TBackup(const QString& ADBName, const QString& ADateShamsiNow, const QString& ADirectory1,
                 const TADOConnection::Params& AConnection)
    : FPath1(ADirectory1),
      FCompleteMessage(QStringLiteral("کپی پشتیبان با موفقیت ایجاد شد.")),
      FErrorMessage(QStringLiteral("تهیه کپی پشتیبان با خطا مواجه شد!")),
      m_dbName(ADBName),
      m_conn(AConnection),
      m_maximum(3) {
  FDateShamsiNow = ADateShamsiNow;
  // The date becomes a folder name and part of a file name, where "/" would split the path:
  // "1403/05/12" becomes "1403-05-12".
  FDateShamsiNow.replace(QLatin1Char('/'), QLatin1Char('-'));
  // The worker must be created with new, and its pointer must not be used once it may have
  // finished.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TBackup::~TBackup() = default;

void TBackup::SetFinishedHook(std::function<void(bool)> hook) { finishedHook() = std::move(hook); }

void TBackup::SetArchiveWrittenHook(std::function<void(const QString&)> hook) {
  archiveWrittenHook() = std::move(hook);
}

QString TBackup::ArchiveName(const QString& dbName, const QString& dashedDate, int hour) {
  // The hour is padded to two digits, so "acc", "1403-05-12" and 9 give
  // "acc(Date=1403-05-12_Hour=09).zip". The three texts are put in by one arg() call, so a "%2"
  // inside a database name is not replaced in turn.
  return QStringLiteral("%1(Date=%2_Hour=%3).zip").arg(dbName, dashedDate, QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
}

QString TBackup::PgDumpProgram() {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  const QString configured = ini.value(QStringLiteral("Backup/PG_DUMP")).toString().trimmed();
  if (!configured.isEmpty()) return configured;
  const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
  // The bare name is a last resort: starting it fails later in dump(), which reports the error to
  // the user.
  return found.isEmpty() ? QStringLiteral("pg_dump") : found;
}

// Blocks the worker until fn has run, so lambdas may use the worker's members and locals. Calling
// it from the interface thread itself would deadlock.
void TBackup::onUi(const std::function<void()>& fn) {
  QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

void TBackup::step() {
  onUi([this] {
    if (FProgress_Form) FProgress_Form->StepIt();
  });
}

// Widgets may live only on the interface thread, so they are created, used and deleted through
// onUi(). If the second folder fails, the first folder's archive stays, but the whole run counts
// as failed and OnComplete is not called.
void TBackup::run() {
  bool ok = false;
  onUi([this] {
    MainGUIFun = new TGUI;
    FProgress_Form = new TfrmProgressBar;
    FProgress_Form->ProgBarMain->setMaximum(m_maximum);
    FProgress_Form->SetTitle(QStringLiteral("در حال تهیه کپی پشتیبان"));
    FProgress_Form->ShowAndPaint();
    FProgress_Form->SetProgress(1);
  });
  try {
    backupInto(FPath1);
    if (bHasTwoPath) backupInto(FPath2);
    onUi([this] {
      FProgress_Form->hide();
      if (OnComplete) OnComplete();
      MainGUIFun->Alarm(FCompleteMessage, InfoMsg);
    });
    ok = true;
  } catch (const Exception& e) {
    fail(e.message());
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
  // Reached after success and after failure alike. The hook comes last, when the form and the
  // message object are already gone.
  onUi([this, ok] {
    delete FProgress_Form;
    FProgress_Form = nullptr;
    delete MainGUIFun;
    MainGUIFun = nullptr;
    if (finishedHook()) finishedHook()(ok);
  });
}

void TBackup::fail(const QString& message) {
  // The reason is appended to the general error text, so the user sees both in one message.
  FErrorMessage += QStringLiteral("\n\r") + QStringLiteral("متن خطا:") + message;
  onUi([this] {
    if (FProgress_Form) FProgress_Form->hide();
    MessageService::plain(FErrorMessage);
  });
}

void TBackup::backupInto(const QString& folder) {
  const QString archiveDir = QDir(folder).filePath(CUserBackupFolderName_Const() + QLatin1Char('/') + FDateShamsiNow);
  // A fresh name for each run keeps the zip down to this run's dump, even if another backup uses
  // the same date folder.
  const QString workDir = QDir(archiveDir).filePath(QUuid::createUuid().toString(QUuid::WithBraces));
  if (!QDir().mkpath(workDir)) throw Exception(QStringLiteral("پوشه ساخته نشد: ") + workDir);
  struct RemoveWork {
    QString dir;
    // A destructor removes the folder, so the uncompressed dump also goes away when a later step
    // throws.
    ~RemoveWork() { QDir(dir).removeRecursively(); }
  } removeWork{workDir};

  // Comes before the dump, so a server that cannot be reached or refuses the call ends the backup
  // before pg_dump is started.
  recordRequest(workDir);
  dump(QDir(workDir).filePath(m_dbName + QStringLiteral(".backup")));
  step();

  // The archive is written under a name of its own beside the target and put in
  // place by one rename only when it is complete: a write that fails (a full
  // disk) leaves the earlier archive of the hour as it was.
  const QString archive = QDir(archiveDir).filePath(ArchiveName(m_dbName, FDateShamsiNow, DateClock::now().time().hour()));
  const QString partial = archive + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
  struct RemovePartial {
    QString file;
    // After a successful rename nothing has this name any more and the removal does nothing; after
    // a failure it clears the unfinished file.
    ~RemovePartial() { QFile::remove(file); }
  } removePartial{partial};
  addToZip(partial, workDir);
  if (archiveWrittenHook()) archiveWrittenHook()(partial);
  // std::rename replaces an existing target in one step, whereas QFile::rename refuses one. Both
  // names are in the same folder, hence on the same file system, which the rename needs.
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archive).constData()) != 0)
    throw Exception(QStringLiteral("فایل پشتیبان در جای خود قرار نگرفت: ") + archive);
  step();
}

// Opens a connection for this one call, since the interface thread's connection must not be used
// from the worker.
void TBackup::recordRequest(const QString& folder) {
  TADOConnection conn;
  TDbError err;
  if (!conn.open(m_conn, &err)) throw Exception(err.text().replace(m_conn.password, QStringLiteral("****")));
  TADO().ExecuteSQLCmd(QStringLiteral("SELECT SP_TakeBackup(Date => :d, \"time\" => :t, BackupPath => :p)"), conn,
                       {{QStringLiteral("d"), FDateShamsiNow},
                        {QStringLiteral("t"), DateClock::now().time().toString(QStringLiteral("HH:mm"))},
                        {QStringLiteral("p"), QDir::toNativeSeparators(folder)}});
}

void TBackup::dump(const QString& file) {
  // The password goes into a file only this user can read, named to pg_dump in
  // its environment; it is never an argument and never logged.
  QTemporaryFile pass(QDir::tempPath() + QStringLiteral("/kelvaro-pgpass-XXXXXX"));
  // The temporary file is deleted when this object goes out of scope, so it has to live until
  // pg_dump has ended; that is why the wait is in this same method.
  if (!pass.open()) throw Exception(QStringLiteral("پرونده موقت ساخته نشد"));
  pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The four stars match any host, port, database and user, so only the password needs escaping.
  pass.write(QStringLiteral("*:*:*:*:%1\n").arg(pgpassField(m_conn.password)).toUtf8());
  // Pushes the line out of Qt's buffer before another process opens the file.
  pass.flush();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // libpq prefers PGPASSWORD to the password file, so an inherited value would override ours.
  env.remove(QStringLiteral("PGPASSWORD"));
  env.insert(QStringLiteral("PGPASSFILE"), pass.fileName());
  // libpq takes zero as "wait without limit", so at least 1 is passed.
  env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(qMax(1, m_conn.connectTimeoutSeconds)));

  // With --no-password a rejected login ends in an error instead of a prompt that nobody could
  // answer.
  QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                   QStringLiteral("--file=") + file, QStringLiteral("--port=") + QString::number(m_conn.port),
                   QStringLiteral("--username=") + m_conn.user};
  // Without --host, libpq uses its own default, normally the local socket.
  if (!m_conn.host.isEmpty()) args << QStringLiteral("--host=") + m_conn.host;
  args << QStringLiteral("--dbname=") + m_conn.database;

  QProcess p;
  p.setProcessEnvironment(env);
  p.setProgram(PgDumpProgram());
  p.setArguments(args);
  p.start();
  if (!p.waitForStarted(30000)) throw Exception(QStringLiteral("pg_dump: ") + p.errorString());
  // Only the start has a time limit, 30 seconds; the dump may take as long as the database needs.
  p.waitForFinished(-1);
  // A crash and a non-zero exit code both count as failure. pg_dump's own error output is
  // preferred for the message, with the process error as the fallback when it printed nothing.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    QString text = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (!m_conn.password.isEmpty()) text.replace(m_conn.password, QStringLiteral("****"));
    throw Exception(QStringLiteral("pg_dump: ") + (text.isEmpty() ? p.errorString() : text));
  }
}
