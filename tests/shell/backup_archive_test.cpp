// The user backup: the dialog's checks, the worker's archive, and a restore of
// that archive that gives back every row.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "FramedScreen.h"
#include "PictureCheck.h"
#include "SeededCompany.h"
#include "ShellTestSupport.h"
#include "backup/BackupStorage.h"
#include "backup/TBackup.h"
#include "app/ProgramLook.h"
#include "backup/TUserBackup.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "db/TADOQuery.h"
#include "launcher/ProgramEnd.h"
#include "main/TfrmMain.h"

using testsupport::TestServer;

namespace {
// Two drives of our own: an internal and a removable one, each a temporary
// folder, with the free space the test sets.
class FakeStorage : public IBackupStorage {
 public:
  // The tests rewrite these members between dialog openings. The program sees the change because
  // the overrides read them afresh at the moment of the call.
  QStringList fixed, removable;
  QString own;         // the user's folder
  QStringList owns;    // or several of them
  // The cast comes before the shift because 50 << 30 is 53,687,091,200, which does not fit a
  // 32-bit int.
  qint64 freeInternal = qint64(50) << 30;
  qint64 freeExternal = qint64(50) << 30;
  QStringList FixedDrives() override { return fixed; }
  QStringList RemovableDrives() override { return removable; }
  // owns wins when it has entries. A lone own is wrapped into a one-element list, and with both
  // unset the answer is an empty list.
  QStringList UserFolders() override { return owns.isEmpty() && !own.isEmpty() ? QStringList{own} : owns; }
  TDriveSpace Space(const QString& folder) override {
    TDriveSpace s;
    s.ok = true;
    // A folder counts as external when its path begins with the first removable drive's path.
    // Everything else, a folder typed by the user included, gets the "disk" name and the internal
    // free space.
    const bool ext = !removable.isEmpty() && folder.startsWith(removable.first());
    s.drive = ext ? QStringLiteral("flash") : QStringLiteral("disk");
    s.total = qint64(100) << 30;
    s.totalFree = ext ? freeExternal : freeInternal;
    // Quota and free space are kept equal, so a test steers the space check with a single number.
    s.availableToUser = s.totalFree;
    return s;
  }
};

// Every base table of a database with its row count, "schema.table=n".
QStringList rowCounts(const QString& database) {
  TADOConnection c;
  // A failed connection yields a marker entry instead of an empty list, so it cannot pass for a
  // database without tables.
  if (!c.open(TestServer::get().params(database))) return {"<no connection>"};
  QStringList tables;
  // queryRows joins the columns of a row with '|'. The first section is the schema and the
  // remainder is the table name, and both are quoted so that mixed-case names survive in the count
  // query.
  for (const QString& row : testsupport::queryRows(c,
           "SELECT table_schema, table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE' "
           "AND table_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY 1, 2"))
    tables << TADO::quoteIdentifier(row.section('|', 0, 0)) + "." + TADO::quoteIdentifier(row.section('|', 1));
  QStringList out;
  // value(0) gives an empty string when the count returns no row, which leaves "table=" without a
  // number and makes a comparison fail visibly.
  for (const QString& t : tables) out << t + "=" + testsupport::queryRows(c, "SELECT count(*) FROM " + t).value(0);
  return out;
}
}  // namespace

// Fixture for the backup tests: a seeded company database, two fake drives in temporary folders, a
// fixed clock and a list of worker outcomes. Tests start a worker through the dialog or directly,
// then call waitForWorker before looking at results, the messages in answers or the files, because
// the worker finishes after the starting call has returned.
class BackupTest : public testsupport::SeededDbTest {
 protected:
  void SetUp() override {
    SeededDbTest::SetUp();
    internal = std::make_unique<QTemporaryDir>();
    external = std::make_unique<QTemporaryDir>();
    storage.fixed = {internal->path()};
    storage.removable = {external->path()};
    // The fixture's storage object is handed over by address, so later edits to its members take
    // effect without installing it again.
    hooks.install(&BackupStorage::set, &storage);
    hooks.install(&TBackup::SetFinishedHook, [this](bool ok) { results << ok; });
    // The fixed time determines the names the tests look for: the hour 14 goes into the archive
    // name and 14:25 into the log row.
    hooks.install(&DateClock::setNow, [] { return QDateTime(QDate(2024, 8, 2), QTime(14, 25)); });  // 1403/05/12
    // Starts the test without an archive hook. Some tests replace it directly later on.
    hooks.install(&TBackup::SetArchiveWrittenHook, std::function<void(const QString&)>{});
  }
  // Opens the dialog; script runs inside it; answers whether a worker started.
  void showDialog(const std::function<void(TUserBackup&, TfrmUserBackup*)>& script) {
    TUserBackup backup(nullptr, dm.get());
    // The callback is queued before the dialog opens because ShowUserBackup runs the dialog
    // modally. The polling timer then fires inside that nested event loop.
    shelltest::WhenModal<TfrmUserBackup>([&](TfrmUserBackup* f) {
      script(backup, f);
      // An accepted OK has already hidden the dialog. Otherwise it is cancelled here, so that
      // ShowUserBackup returns even when the script left early through a failed ASSERT.
      if (f->isVisible()) f->btnCancel->click();
    });
    backup.ShowUserBackup();
  }
  // count is the total of workers finished since the test began, not the number still to come,
  // because results is not cleared. A test that runs three workers waits for 1, 2 and 3 in turn.
  // qWaitFor keeps the event loop turning meanwhile.
  bool waitForWorker(int count = 1) {
    return QTest::qWaitFor([&] { return results.size() >= count; }, 120000);
  }
  // The date is written with hyphens here, since the slashes of 1403/05/12 would split it into
  // nested folders. The folder name is matched exactly as the program spells it.
  QString archiveDir(const QString& root) const { return root + "/Tolvane_UserBakups/1403-05-12"; }
  // The name carries the hour but no minutes, so two backups of one database at 14:05 and 14:25
  // share the same file name.
  QString archive(const QString& root, const QString& db) const {
    return archiveDir(root) + "/" + db + "(Date=1403-05-12_Hour=14).zip";
  }

  FakeStorage storage;
  // Held by pointer so that a test can swap in a new folder. Assigning a new one deletes the
  // previous folder from the disk.
  std::unique_ptr<QTemporaryDir> internal, external;
  // One entry per finished worker, in the order of finishing, true for success.
  QList<bool> results;
};

TEST_F(BackupTest, ArchivesRestoreToTheSameRowsAndTheDateIsKeptAfterwards) {
  const QString db = dm->MainADOConnection.databaseName();
  // "-" stands for no backup made yet. The failure tests rely on it staying that way.
  EXPECT_EQ(TUserBackup::LastDate(), "-");
  showDialog([&](TUserBackup&, TfrmUserBackup* f) {
    EXPECT_EQ(f->ComboInternalPath_Backup->currentText(), internal->path());
    EXPECT_EQ(f->ComboExternalPath_Backup->currentText(), external->path());
    EXPECT_TRUE(f->StatusBar1->currentMessage().endsWith("-"));
    f->btnOK->click();
    // The dialog closes as soon as the choices are accepted, while the archive is still to be
    // made. That is why the wait follows outside the script.
    EXPECT_FALSE(f->isVisible());
  });
  ASSERT_TRUE(waitForWorker()) << answers.texts().join(" | ").toStdString();
  // Both folders are served by one worker, so two archives still produce a single result.
  EXPECT_EQ(results, QList<bool>{true}) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(answers.last(), "کپی پشتیبان با موفقیت ایجاد شد.");
  EXPECT_EQ(TUserBackup::LastDate(), "1403/05/12");
  // Opened after the worker has finished, so that it reads what the program stored.
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("BackupsInfo/LastDir_Internal").toString(), internal->path());
  EXPECT_EQ(ini.value("BackupsInfo/LastDir_External").toString(), external->path());
  // the server keeps a record of each folder's request
  EXPECT_EQ(value("SELECT string_agg(Status::text, ',') FROM tbl_BackupLog WHERE BackupDate = '1403-05-12' "
                  "AND BackupTime = '14:25' AND FinishedAt IS NOT NULL"),
            "1,1");

  // in each folder one archive and no work folder
  for (const QString& root : {internal->path(), external->path()}) {
    EXPECT_TRUE(QFile::exists(archive(root, db))) << root.toStdString();
    // The entry list covers folders as well as files, so a work folder left beside the archive
    // would raise the count to 2.
    EXPECT_EQ(QDir(archiveDir(root)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
  }

  // the archive of the last folder, unzipped and restored into a new database
  QTemporaryDir unpacked;
  QProcess unzip;
  unzip.start("unzip", {"-q", archive(external->path(), db), "-d", unpacked.path()});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  // waitForFinished also returns true for a program that ended with an error, so the exit code
  // needs its own check.
  ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
  const QStringList dumps = QDir(unpacked.path()).entryList(QDir::Files);
  ASSERT_EQ(dumps, QStringList{db + ".backup"});

  // template0 gives an empty database. Objects already present would clash with those in the dump,
  // and --exit-on-error would stop at the first clash.
  testsupport::TestDatabase restored(QStringLiteral("template0"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // pg_restore takes the password from the environment. Without it the process could wait for a
  // prompt that nobody answers.
  env.insert("PGPASSWORD", TestServer::get().password);
  QProcess restore;
  restore.setProcessEnvironment(env);
  restore.start(QStandardPaths::findExecutable("pg_restore"),
                {"--no-owner", "--exit-on-error", "--host=" + TestServer::get().host,
                 "--port=" + QString::number(TestServer::get().port), "--username=" + TestServer::get().user,
                 "--dbname=" + restored.name(), unpacked.path() + "/" + dumps.first()});
  ASSERT_TRUE(restore.waitForFinished(120000));
  ASSERT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
  const QStringList source = rowCounts(db);
  // Guards the comparison that follows: two failed connections would give equal one-entry lists,
  // and two empty databases equal empty ones.
  EXPECT_GT(source.size(), 40);
  EXPECT_EQ(rowCounts(restored.name()), source);
  // The unquoted name in the query is folded to lower case by PostgreSQL, so the quoted entry in
  // the list has to be written in lower case.
  EXPECT_TRUE(source.contains("\"public\".\"tbl_document_detail\"=" + value("SELECT count(*) FROM tbl_Document_Detail")));
}

// The cases share one loop. Each arranges a single obstacle inside the open dialog, after which OK
// must leave the dialog open, show exactly one message and start no worker.
TEST_F(BackupTest, RefusedFoldersKeepTheDialogOpenWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<void(TUserBackup&, TfrmUserBackup*)> arrange;
    const char* message;
  } cases[] = {
      {"internal drive full",
       [&](TUserBackup& b, TfrmUserBackup* f) {
         // exactly as many free megabytes as the database is big: refused
         // (Enter in the list computes the drive's space again)
         b.fMaxSizeDB = 100;
         // 100 << 20 is 104,857,600 bytes, which is 100 MB against a database size of 100.
         // Equality is refused, so the free space must be larger than the database.
         storage.freeInternal = qint64(100) << 20;
         QTest::keyClick(f->ComboInternalPath_Backup, Qt::Key_Return);
       },
       "فضای کافی برای مسیر حافظه ی داخلی وجود ندارد!"},
      {"external drive full",
       [&](TUserBackup& b, TfrmUserBackup*) {
         b.fMaxSizeDB = 100;
         // One byte below 100 MB, 104,857,599, checks the near side of the same limit for the
         // external drive.
         storage.freeExternal = (qint64(100) << 20) - 1;
         // The dialog read the space when it opened, so the changed figure counts only once it is
         // computed again.
         b.CalculateStorage(stExternal);
       },
       "فضای کافی برای مسیر حافظه ی خارجی وجود ندارد!"},
      {"the same folder twice",
       [&](TUserBackup& b, TfrmUserBackup*) {
         // Stands in for the folder chooser and answers with the folder already selected as
         // internal.
         b.PickFolder = [&](QWidget*, const QString&) { return internal->path(); };
         b.FindePath(stExternal);
       },
       "دو تا مسیر بالا نمیتوانند یکسان باشند!"},
      {"internal folder gone",
       [&](TUserBackup&, TfrmUserBackup*) { QDir(internal->path()).removeRecursively(); },
       "مسیر مشخص شده برای حافظه داخلی اشتباه است!"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage.freeInternal = storage.freeExternal = qint64(50) << 30;
    // A fresh folder per case keeps them independent, as the last one deletes its folder from the
    // disk. The lambdas capture the fixture, not the path, so they see the new folder.
    internal = std::make_unique<QTemporaryDir>();
    storage.fixed = {internal->path()};
    answers.entries.clear();
    bool stillOpen = false;
    showDialog([&](TUserBackup& b, TfrmUserBackup* f) {
      c.arrange(b, f);
      f->btnOK->click();
      // Taken inside the script because showDialog cancels a dialog that is still open, after
      // which visibility would tell nothing.
      stillOpen = f->isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
  }
  // Lets the event loop run briefly, so that a report already queued by a worker would reach
  // results before it is checked to be empty.
  QTest::qWait(50);
  EXPECT_TRUE(results.isEmpty());
  EXPECT_EQ(TUserBackup::LastDate(), "-");
}

TEST_F(BackupTest, PickingTwiceKeepsTheSecondAndNoFlashDriveAsksFirst) {
  QTemporaryDir a, b;
  showDialog([&](TUserBackup& backup, TfrmUserBackup* f) {
    // The picks are consumed in order: the first call of FindePath gets a, the second gets b.
    QStringList picks{a.path(), b.path()};
    backup.PickFolder = [&](QWidget*, const QString&) { return picks.takeFirst(); };
    backup.FindePath(stInternal);
    backup.FindePath(stInternal);
    QStringList items;
    for (int i = 0; i < f->ComboInternalPath_Backup->count(); ++i) items << f->ComboInternalPath_Backup->itemText(i);
    // a is gone from the list: a second pick takes the place of the first picked entry, while the
    // drive's own entry stays.
    EXPECT_EQ(items, QStringList({internal->path(), b.path()}));
    EXPECT_EQ(f->ComboInternalPath_Backup->currentText(), b.path());
  });

  // no removable drive: the notice first; declined, nothing more opens
  storage.removable.clear();
  // showDialog is not used here because no dialog is expected, and its WhenModal would report the
  // missing window as a failure.
  TUserBackup backup(nullptr, dm.get());
  int notices = 0;
  backup.ConfirmNoFlash = [&] {
    ++notices;
    return false;
  };
  backup.ShowUserBackup();
  EXPECT_EQ(notices, 1);
  // Declining the notice leaves no dialog object behind, not merely a hidden one.
  EXPECT_EQ(backup.frmUserBack, nullptr);
}

// The folder lists offer the user's own folders (documents, desktop, home)
// before the drives, and take a folder typed into them: Enter reads its
// drive's space and the copy goes there.
TEST_F(BackupTest, TheFolderListsOfferTheUsersFoldersAndTakeATypedOne) {
  QTemporaryDir documents, desktop, typed;
  storage.owns = {documents.path(), desktop.path()};
  const QString db = dm->MainADOConnection.databaseName();
  showDialog([&](TUserBackup&, TfrmUserBackup* f) {
    QComboBox* list = f->ComboInternalPath_Backup;
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{documents.path(), desktop.path(), internal->path()}));
    // A failed ASSERT here leaves the script but not the test. showDialog then closes the dialog
    // and the test goes on to the worker wait.
    ASSERT_TRUE(list->isEditable());
    ASSERT_TRUE(f->ComboExternalPath_Backup->isEditable());
    f->activateWindow();
    // Keyboard focus can be given only inside an active window, so activation is awaited before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    list->setFocus();
    // Selecting the present text makes the typed path replace it instead of being inserted into
    // it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), typed.path());
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list->currentText(), typed.path());
    EXPECT_EQ(list->count(), 3);  // a typed folder is taken, not added to the list
    // The typed folder lies outside the fake removable drive, so Space reports it as "disk". The
    // label shows that Enter made the dialog read the space again.
    EXPECT_EQ(f->lblInternal->text(), "درایو disk");
    f->btnOK->click();
    EXPECT_FALSE(f->isVisible()) << answers.texts().join(" | ").toStdString();
  });
  ASSERT_TRUE(waitForWorker()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(results, QList<bool>{true}) << answers.texts().join(" | ").toStdString();
  EXPECT_TRUE(QFile::exists(archive(typed.path(), db)));
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("BackupsInfo/LastDir_Internal").toString(), typed.path());
}

// A new company on a computer without a flash drive: after the notice the
// user's own folder is offered first (not a drive's root) and the first F2
// copies into it alone; a remembered flash folder that is gone is not offered.
TEST_F(BackupTest, WithoutAFlashDriveTheFirstConfirmCopiesIntoTheUsersOwnFolder) {
  QTemporaryDir own;
  storage.own = own.path();
  // The root comes first among the drives, so a dialog that preferred drives to the user's folder
  // would preselect "/" and fail the check below.
  storage.fixed = {"/", internal->path()};
  storage.removable.clear();
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  // The subfolder is never created, which imitates a remembered path on a drive that has been
  // taken out.
  ini.setValue("BackupsInfo/LastDir_External", external->path() + "/taken-out");
  // Writes the value to the settings file now, before the dialog looks for it.
  ini.sync();
  const QString db = dm->MainADOConnection.databaseName();
  TUserBackup backup(nullptr, dm.get());
  int notices = 0;
  backup.ConfirmNoFlash = [&] {
    ++notices;
    return true;
  };
  bool closed = false;
  shelltest::WhenModal<TfrmUserBackup>([&](TfrmUserBackup* f) {
    EXPECT_EQ(f->ComboInternalPath_Backup->currentText(), own.path());
    EXPECT_EQ(f->ComboExternalPath_Backup->count(), 0);
    EXPECT_EQ(f->ComboExternalPath_Backup->currentText(), "");
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_F2);
    // Recorded before the fallback Cancel, which would hide the dialog as well and make a refused
    // F2 look accepted.
    closed = !f->isVisible();
    if (!closed) f->btnCancel->click();
  });
  backup.ShowUserBackup();
  EXPECT_EQ(notices, 1);
  ASSERT_TRUE(closed) << answers.texts().join(" | ").toStdString();
  ASSERT_TRUE(waitForWorker()) << answers.texts().join(" | ").toStdString();
  EXPECT_EQ(results, QList<bool>{true}) << answers.texts().join(" | ").toStdString();
  // Exactly one message: the missing external folder brings no complaint of its own.
  EXPECT_EQ(answers.texts(), QStringList{"کپی پشتیبان با موفقیت ایجاد شد."});
  EXPECT_TRUE(QFile::exists(archive(own.path(), db)));
  EXPECT_EQ(QDir(internal->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
  // sync also reloads the file, so this older object sees the values the program has stored since.
  ini.sync();
  EXPECT_EQ(ini.value("BackupsInfo/LastDir_Internal").toString(), own.path());
  EXPECT_EQ(TUserBackup::LastDate(), "1403/05/12");
}

TEST_F(BackupTest, ArchivesAreNamedAfterTheirDatabaseAndTheSameHourReplacesTheEarlierOne) {
  // The hour is padded to two digits: 9 becomes "09".
  EXPECT_EQ(TBackup::ArchiveName("TolvaneSoftDB02", "1403-05-12", 9), "TolvaneSoftDB02(Date=1403-05-12_Hour=09).zip");
  const TADOConnection::Params conn = dm->MainADOConnection.params();
  testsupport::TestDatabase second;
  TADOConnection::Params conn2 = conn;
  conn2.database = second.name();
  int started = 0;
  // The first two runs share database and hour and so end in one file, while the third has another
  // database name. Three successes therefore leave two archives.
  for (const auto& c : {conn, conn, conn2}) {
    auto* w = new TBackup(c.database, "1403/05/12", internal->path(), c);
    w->start();
    // Waiting inside the loop makes the workers run one after another, so the second run finds the
    // first archive already complete.
    ASSERT_TRUE(waitForWorker(++started));
  }
  EXPECT_EQ(results, QList<bool>({true, true, true}));
  QStringList names = QDir(archiveDir(internal->path())).entryList(QDir::Files, QDir::Name);
  QStringList expected{TBackup::ArchiveName(conn.database, "1403-05-12", 14),
                       TBackup::ArchiveName(conn2.database, "1403-05-12", 14)};
  // The generated database names have no known order, so the expected list is sorted to match the
  // sorted directory listing.
  expected.sort();
  EXPECT_EQ(names, expected);
  // no work folder left behind
  EXPECT_EQ(QDir(archiveDir(internal->path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(BackupTest, AFailedArchiveWriteLeavesTheEarlierArchiveOfTheHour) {
  const TADOConnection::Params conn = dm->MainADOConnection.params();
  (new TBackup(conn.database, "1403/05/12", internal->path(), conn))->start();
  ASSERT_TRUE(waitForWorker(1));
  const QString earlier = archive(internal->path(), conn.database);
  QFile f(earlier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // Ensures that the earlier archive has real content, clearly longer than the 10 bytes the hook
  // below leaves of the new one.
  ASSERT_GT(bytes.size(), 100);

  // the disk fills up while the second archive of the hour is written
  TBackup::SetArchiveWrittenHook([](const QString& partial) {
    // The hook is given the file being written. Cutting it short and then throwing leaves a
    // damaged file together with an error, so the worker may put a new archive in the old one's
    // place only after the hook has returned normally.
    QFile::resize(partial, 10);
    throw Exception(QStringLiteral("No space left on device"));
  });
  (new TBackup(conn.database, "1403/05/12", internal->path(), conn))->start();
  ASSERT_TRUE(waitForWorker(2));
  EXPECT_EQ(results, QList<bool>({true, false}));
  EXPECT_TRUE(answers.last().contains("No space left on device")) << answers.last().toStdString();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Comparing the full content rather than just the existence shows that the earlier archive was
  // not opened for writing or replaced.
  EXPECT_EQ(f.readAll(), bytes);
  f.close();
  // nothing half-written is left beside it
  EXPECT_EQ(QDir(archiveDir(internal->path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{TBackup::ArchiveName(conn.database, "1403-05-12", 14)});

  // a complete one replaces it
  TBackup::SetArchiveWrittenHook({});
  (new TBackup(conn.database, "1403/05/12", internal->path(), conn))->start();
  // The third worker succeeds because the throwing hook has been removed before its start.
  ASSERT_TRUE(waitForWorker(3));
  EXPECT_EQ(results.last(), true);
  EXPECT_EQ(QDir(archiveDir(internal->path())).entryList(QDir::Files),
            QStringList{TBackup::ArchiveName(conn.database, "1403-05-12", 14)});
}

// Closing the main window while a backup is being made: the program stays up,
// saying what it waits for; once the backup is done it ends.
TEST_F(BackupTest, TheProgramWaitsForARunningBackupAndSaysSo) {
  int ends = 0;
  ProgramEnd::Reset();
  // Counts end requests instead of leaving the event loop, so the test can go on after the window
  // has closed.
  hooks.install(&ProgramEnd::SetAction, [&] { ++ends; });
  TfrmMain main;
  main.show();
  // Two semaphores hold the backup at a known point: the worker releases writing once its archive
  // is written, then blocks on goOn until the test lets it continue.
  QSemaphore writing, goOn;
  TBackup::SetArchiveWrittenHook([&](const QString&) {
    writing.release();
    goOn.acquire();
  });
  const TADOConnection::Params conn = dm->MainADOConnection.params();
  (new TBackup(conn.database, "1403/05/12", internal->path(), conn))->start();
  // available() looks without taking, and waiting through the event loop keeps the main thread
  // able to serve the worker in the meantime.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writing.available() > 0; }, 120000));
  answers.entries.clear();
  EXPECT_FALSE(main.close());
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(answers.texts(), QStringList{"برنامه بسته نشد: پنجره «در حال تهیه کپی پشتیبان» باز است"});
  // Has to come before the wait for the result, since the worker is still blocked inside the hook.
  goOn.release();
  ASSERT_TRUE(waitForWorker());
  // The hook refers to local semaphores, so it is removed before they go out of scope, and only
  // after the worker has finished with it.
  TBackup::SetArchiveWrittenHook({});
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_TRUE(QFile::exists(archive(internal->path(), conn.database)));
  EXPECT_TRUE(main.close());
  EXPECT_EQ(ends, 1);
  ProgramEnd::Reset();
}

TEST_F(BackupTest, AFailedDumpShowsItsErrorAndKeepsTheLastDate) {
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  // /bin/false prints nothing and exits with 1, so the dump fails whatever the state of the
  // database.
  ini.setValue("Backup/PG_DUMP", "/bin/false");
  ini.sync();
  showDialog([&](TUserBackup&, TfrmUserBackup* f) { f->btnOK->click(); });
  ASSERT_TRUE(waitForWorker());
  EXPECT_EQ(results, QList<bool>{false});
  ASSERT_FALSE(answers.entries.isEmpty());
  EXPECT_EQ(answers.entries.last().kind, -1);
  EXPECT_TRUE(answers.last().startsWith("تهیه کپی پشتیبان با خطا مواجه شد!\n\rمتن خطا:")) << answers.last().toStdString();
  // The connection password must not show up in the error text put before the user.
  EXPECT_FALSE(answers.last().contains(TestServer::get().password));
  EXPECT_EQ(TUserBackup::LastDate(), "-");
  // the request is logged as failed, with pg_dump's complaint, and no folder is left
  EXPECT_EQ(value("SELECT Status || '|' || (ErrorText LIKE 'pg_dump%') FROM tbl_BackupLog"), "2|true");
  // The root itself must be empty: a failed backup also removes the dated folders it made, not
  // just its work folder.
  EXPECT_EQ(QDir(internal->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(BackupTest, TheShippedSettingsDumpWhereTheProgramConnects) {
  // an empty server address: the program goes over TCP to this computer, and so must pg_dump
  writeInstanceSettings(QString());
  // Connects again so that the connection takes the settings just written. The next line confirms
  // that the host really is empty, without which the test would prove nothing.
  ASSERT_TRUE(dm->ConnectCompany(database->name())) << answers.last().toStdString();
  ASSERT_TRUE(dm->MainADOConnection.params().host.isEmpty());
  const QString db = dm->MainADOConnection.databaseName();
  showDialog([&](TUserBackup&, TfrmUserBackup* f) { f->btnOK->click(); });
  ASSERT_TRUE(waitForWorker());
  ASSERT_EQ(results, QList<bool>{true}) << answers.texts().join(" | ").toStdString();

  QTemporaryDir unpacked;
  QProcess unzip;
  unzip.start("unzip", {"-q", archive(internal->path(), db), "-d", unpacked.path()});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
  QProcess list;
  // --list reads the table of contents from the dump file and needs no server, so it checks both
  // the format and that company tables were dumped.
  list.start(QStandardPaths::findExecutable("pg_restore"), {"--list", unpacked.path() + "/" + db + ".backup"});
  ASSERT_TRUE(list.waitForFinished(60000));
  EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
  EXPECT_TRUE(list.readAllStandardOutput().contains("TABLE public tbl_document_header"));
}

TEST_F(BackupTest, AServerThatDoesNotAnswerFailsWithNoFolderLeft) {
  TADOConnection::Params conn = dm->MainADOConnection.params();
  QTcpServer probe;  // a port where nothing listens: the server is stopped
  // Listening without a port number lets the system choose a free one. Closing the probe leaves a
  // port that refuses connections.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  conn.port = probe.serverPort();
  probe.close();
  // Keeps the attempt short should the connection hang instead of being refused at once.
  conn.connectTimeoutSeconds = 2;
  (new TBackup(conn.database, "1403/05/12", internal->path(), external->path(), conn))->start();
  ASSERT_TRUE(waitForWorker());
  EXPECT_EQ(results, QList<bool>{false});
  ASSERT_FALSE(answers.entries.isEmpty());
  EXPECT_TRUE(answers.last().startsWith("تهیه کپی پشتیبان با خطا مواجه شد!\n\rمتن خطا:")) << answers.last().toStdString();
  for (const QString& root : {internal->path(), external->path()})
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{}) << root.toStdString();
}

// The notice that no flash drive was found, as a user's desktop frames it: its
// title bar shows the whole title, as wide as the same title on a wide window.
namespace {

// The extent of the title's letters in a window's title bar: ink against each
// row's own colour, between the window's icon and its three buttons.
QRect TitleInk(const QImage& screen, const QWidget* w) {
  const QRect frame = testsupport::FramedScreen::Frame(w), client = w->geometry();
  // The 28 pixels on the left skip the icon and the 64 on the right the buttons. Three pixels are
  // left out above and below to keep the frame's border lines from counting as ink.
  const QRect bar(QPoint(frame.left() + 28, frame.top() + 3), QPoint(frame.right() - 64, client.top() - 3));
  // The extremes are swapped at the start, so the first ink pixel sets both ends, and left stays
  // greater than right when there is none.
  int left = INT_MAX, right = INT_MIN;
  for (int y = bar.top(); y <= bar.bottom(); ++y) {
    // The background is taken row by row, so a title bar shaded from top to bottom is not mistaken
    // for letters.
    const QColor bg = testsupport::PictureCheck::Background(screen, QRect(bar.left(), y, bar.width(), 1));
    for (int x = bar.left(); x <= bar.right(); ++x)
      if (testsupport::PictureCheck::Contrast(QColor(screen.pixel(x, y)), bg) > 1.6) {
        left = qMin(left, x);
        right = qMax(right, x);
      }
  }
  // No ink gives a null rectangle. Otherwise only the width is measured, as the height is simply
  // that of the bar. Both ends are included: ink from x = 330 to x = 529 gives a width of 200.
  return left > right ? QRect() : QRect(QPoint(left, bar.top()), QPoint(right, bar.bottom()));
}

}  // namespace

// Starts a framed screen and runs the measuring test below in a child process on it. The skip
// inside the child keeps it from starting a further child.
TEST(FlashNoticeFramed, ShowsItsWholeTitle) {
  if (testsupport::FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  testsupport::FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("FlashNoticeFramedChild.*")));
}

TEST(FlashNoticeFramedChild, ShowsItsWholeTitle) {
  using testsupport::FramedScreen;
  // The measurement needs the frames of that screen, so an ordinary run of the test program skips
  // it.
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of FlashNoticeFramed";
  ProgramLook::InstallFonts();
  TfrmFalshNotExist notice;
  notice.show();
  ASSERT_TRUE(FramedScreen::WaitFramed(&notice));
  const QString title = notice.windowTitle();
  ASSERT_FALSE(title.isEmpty());
  QWidget wide;
  wide.setWindowTitle(title);
  wide.resize(1000, 120);
  // Placed low on the screen to stay clear of the notice. The overlap check below confirms it,
  // since a covered title bar would spoil the measurement.
  wide.move(300, 700);
  wide.show();
  ASSERT_TRUE(FramedScreen::WaitFramed(&wide));
  // Gives both windows time to be painted before the single screenshot from which both titles are
  // measured.
  QTest::qWait(200);
  const QImage shot = FramedScreen::GrabScreen();
  FramedScreen::Save(shot, QStringLiteral("flash_notice_framed"));
  ASSERT_FALSE(FramedScreen::Frame(&notice).intersects(FramedScreen::Frame(&wide))) << "the windows overlap";
  const QRect whole = TitleInk(shot, &wide), shown = TitleInk(shot, &notice);
  // Without this check, two unreadable title bars would both have width 0 and count as equal.
  ASSERT_FALSE(whole.isEmpty());
  // Widths are compared because the two titles start at different positions. A shortened title
  // would lose far more than the 3 pixels allowed for drawing differences.
  EXPECT_NEAR(shown.width(), whole.width(), 3) << "the title is cut: " << shown.width() << " of " << whole.width() << " px";
  // the dialog's own texts whole too
  testsupport::PictureCheck pic(&notice, notice.size());
  EXPECT_TRUE(pic.NothingClipped());
}
