// The fixed databases, the company list, new companies and the own company's properties.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtConcurrent>

#include "PictureCheck.h"
#include "ShellTestSupport.h"
#include "TestFiles.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "databases/AdvisoryLock.h"
#include "databases/TMakeMainDatabase.h"
#include "databases/TMultiCompany.h"
#include "databases/TfrmCompany.h"
#include "databases/TfrmNEWCompamyDB.h"
#include "databases/TfrmSelectCompany.h"
#include "databases/WaitingNotice.h"
#include "db/TADOQuery.h"
#include "launcher/TMainClass.h"
#include "server/TfrmSET_SERVERNAME.h"

using testsupport::DbTest;
using testsupport::TestServer;

namespace {
const QString kMaking = QStringLiteral("درحال ساخت پایگاه داده");
}

// A program folder with the database scripts installed; the databases this
// test makes carry a prefix of its own (except where a test uses the real names).
class DatabasesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    shelltest::InstallScripts();
    hooks.install(&WaitingNotice::SetObserver, [this](const QString& text, bool shown) {
      if (shown) waiting << text;
    });
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
  }
  void TearDown() override {
    launcher.reset();
    dm->Companies_ADOConnection.close();
    DbTest::TearDown();
  }

  // The fixed databases of this test's names, and the list connected.
  void makeFixed() {
    TMakeMainDatabase maker(nullptr, dm.get());
    ASSERT_TRUE(maker.MakeDatabase());
    ASSERT_TRUE(launcher->Companies_ConnectToDataBase()) << answers.last().toStdString();
  }
  QStringList listRows() {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT ID, CompanyName, DBName FROM tbl_Companies ORDER BY ID",
                                dm->Companies_ADOConnection);
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
      rows << q.FieldByName("ID").AsString() + "|" + q.FieldByName("CompanyName").AsString() + "|" +
                  q.FieldByName("DBName").AsString();
    return rows;
  }
  void addRow(int id, const QString& name, const QString& db) {
    dm->MainADOFun.ExecuteSQLCmd("INSERT INTO tbl_Companies (ID, CompanyName, DBName) VALUES (:i, :n, :d)",
                                 dm->Companies_ADOConnection, {{"i", id}, {"n", name}, {"d", db}});
  }

  shelltest::ProgramEndRecorder ends;
  std::unique_ptr<TMainClass> launcher;
  QStringList waiting;
};

// The one test that uses the installation's real names: a fresh server gets
// them at the first start, a second start makes nothing, a new company is
// "TolvaneSoftDB02", and a dropped company leaves the list before it shows.
TEST_F(DatabasesTest, FreshServerGetsTheFixedDatabasesAndTheSecondCompanyUnderTheRealNames) {
  const QStringList real = {"TolvaneSoftCompanies", "TolvaneSoftDB", "TolvaneSoftDB02"};
  shelltest::DropDatabases(real);
  struct Cleanup {
    QStringList names;
    ~Cleanup() { shelltest::DropDatabases(names); }
  } cleanup{real};

  makeFixed();
  EXPECT_EQ(shelltest::ServerDatabases("TolvaneSoft"), (QStringList{"TolvaneSoftCompanies", "TolvaneSoftDB"}));
  EXPECT_EQ(waiting, QStringList{kMaking});  // only the first company shows the waiting window
  // the first company is a full company database with its scratch schema
  ASSERT_TRUE(launcher->Main_ConnectToDataBase("TolvaneSoftDB"));
  dm->GConnectedDataBase = "TolvaneSoftDB";
  ASSERT_TRUE(launcher->Temp_ConnectToDataBase());
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT count(*) AS n FROM tbl_Company", fixtureBeside(dm->MainADOConnection));
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);

  // a second start makes nothing
  waiting.clear();
  {
    TMakeMainDatabase again(nullptr, dm.get());
    ASSERT_TRUE(again.MakeDatabase());
  }
  EXPECT_TRUE(waiting.isEmpty());

  // the empty list answers the first company without a dialog
  QString db, name;
  EXPECT_TRUE(launcher->Show_CompaniuesList(false, db, name));
  EXPECT_EQ(db, "TolvaneSoftDB");
  EXPECT_EQ(name, "");

  dm->sCompamy_Name_ReportTitle = "شرکت اول";
  TMultiCompany multi(nullptr, dm.get());
  EXPECT_EQ(multi.CreateCompany("فروشگاه دوم", "شعبه"), "TolvaneSoftDB02");
  EXPECT_EQ(listRows(), (QStringList{"1|شرکت اول|TolvaneSoftDB", "2|فروشگاه دوم|TolvaneSoftDB02"}));
  EXPECT_TRUE(shelltest::ServerDatabases("TolvaneSoftDB02").contains("TolvaneSoftDB02"));

  // dropping the company's database prunes its row before the list shows
  dm->MainADOConnection.close();
  dm->TEMPADOConnection.close();
  shelltest::DropDatabases({"TolvaneSoftDB02"});
  QStringList shownRows;
  shelltest::WhenModal<TfrmSelectCompany>([&](TfrmSelectCompany* f) {
    shownRows << QString::number(f->DBGridCompanies->RowCount());
    f->btnEnterDB->click();
  });
  EXPECT_TRUE(launcher->Show_CompaniuesList(false, db, name));
  EXPECT_EQ(shownRows, QStringList{"1"});
  EXPECT_EQ(listRows(), QStringList{"1|شرکت اول|TolvaneSoftDB"});
  EXPECT_EQ(db, "TolvaneSoftDB");
  EXPECT_EQ(name, "شرکت اول");
}

TEST_F(DatabasesTest, UnreachableServerOpensTheServerDialogWithItsWarningAndEndsTheProgram) {
  shelltest::PrefixedNames names;
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue("Connection/PORT", shelltest::ClosedPort());
  ini.sync();
  bool warned = false;
  shelltest::WhenModal<TfrmSET_SERVERNAME>([&](TfrmSET_SERVERNAME* f) {
    warned = f->lbAlarm->isVisible();
    f->btnCancel->click();
  });
  TMakeMainDatabase maker(nullptr, dm.get());
  EXPECT_FALSE(maker.MakeDatabase());
  EXPECT_TRUE(warned);
  EXPECT_EQ(ends.requests, 1);
  EXPECT_EQ(answers.texts(), QStringList{"اسکیوال سرور نصب نیست یا سرویس آن  خاموش است"});
  EXPECT_TRUE(shelltest::ServerDatabases(names.prefix()).isEmpty());
}

TEST_F(DatabasesTest, NewCompanyNumbersFollowTheLargestId) {
  shelltest::PrefixedNames names;
  makeFixed();
  const QString p = names.prefix();
  TMultiCompany multi(nullptr, dm.get());
  struct Case {
    QList<int> ids;
    const char* next;
  } cases[] = {{{}, "01"}, {{1}, "02"}, {{1, 2}, "03"}, {{1, 9}, "10"}, {{10}, "11"}, {{5, 99}, "100"}};
  for (const Case& c : cases) {
    dm->MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Companies", dm->Companies_ADOConnection);
    for (int id : c.ids) addRow(id, "x", p + QString("db%1").arg(id));
    EXPECT_EQ(multi.GET_MAXID().toStdString(), c.next);
  }

  // rows 1 and 2 exist with their databases: the next company is number 3
  dm->MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Companies", dm->Companies_ADOConnection);
  addRow(1, "اول", p + "TolvaneSoftDB");
  EXPECT_EQ(multi.CreateCompany("دوم", ""), p + "TolvaneSoftDB02");
  EXPECT_EQ(multi.CreateCompany("سوم", "توضیح"), p + "TolvaneSoftDB03");
  EXPECT_EQ(listRows(), (QStringList{"1|اول|" + p + "TolvaneSoftDB", "2|دوم|" + p + "TolvaneSoftDB02",
                                     "3|سوم|" + p + "TolvaneSoftDB03"}));
  EXPECT_EQ(shelltest::ServerDatabases(p + "TolvaneSoftDB0"), (QStringList{p + "TolvaneSoftDB02", p + "TolvaneSoftDB03"}));
}

// A database under the next company's name that the list does not know belongs
// to no company of it: the user is told, the next free name is used, and the
// stray database is left exactly as it was.
TEST_F(DatabasesTest, AStrayDatabaseUnderTheNextNameIsNeverTakenOver) {
  shelltest::PrefixedNames names;
  makeFixed();
  const QString p = names.prefix();
  addRow(1, "اول", p + "TolvaneSoftDB");
  const QString stray = p + "TolvaneSoftDB02";
  shelltest::ServerExec("CREATE DATABASE " + TADO::quoteIdentifier(stray));
  TADOConnection strayConn;
  ASSERT_TRUE(strayConn.open(TestServer::get().params(stray)));
  dm->MainADOFun.ExecuteSQLCmd("CREATE TABLE old_data (x integer)", strayConn);
  dm->MainADOFun.ExecuteSQLCmd("INSERT INTO old_data VALUES (42)", strayConn);
  const auto strayState = [&] {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q,
                                "SELECT string_agg(table_schema || '.' || table_name, ',' ORDER BY 1) AS t, "
                                "(SELECT string_agg(x::text, ',') FROM old_data) AS d "
                                "FROM information_schema.tables WHERE table_schema NOT IN ('pg_catalog', 'information_schema')",
                                strayConn);
    return q.FieldByName("t").AsString() + "|" + q.FieldByName("d").AsString();
  };
  const QString before = strayState();
  EXPECT_EQ(before, "public.old_data|42");
  strayConn.close();

  answers.entries.clear();
  TMultiCompany multi(nullptr, dm.get());
  EXPECT_EQ(multi.CreateCompany("دوم", ""), p + "TolvaneSoftDB03");
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, WarrningMsg);
  EXPECT_TRUE(answers.entries[0].text.contains(stray)) << answers.entries[0].text.toStdString();
  EXPECT_TRUE(answers.entries[0].text.contains(p + "TolvaneSoftDB03"));
  EXPECT_EQ(listRows(), (QStringList{"1|اول|" + p + "TolvaneSoftDB", "3|دوم|" + p + "TolvaneSoftDB03"}));
  // the new company has its own full database; the stray one is as it was
  EXPECT_EQ(shelltest::ServerDatabases(p + "TolvaneSoftDB0"), (QStringList{stray, p + "TolvaneSoftDB03"}));
  ASSERT_TRUE(strayConn.open(TestServer::get().params(stray)));
  EXPECT_EQ(strayState(), before);
  strayConn.close();
  // pruning the list never touches it either, and the next company follows on
  multi.DeleteCompany_IfDBNotExist();
  answers.entries.clear();
  EXPECT_EQ(multi.CreateCompany("چهارم", ""), p + "TolvaneSoftDB04");
  EXPECT_TRUE(answers.entries.isEmpty());
  EXPECT_EQ(listRows().size(), 3);

  // strays in a row are all passed over, and all named
  shelltest::ServerExec("CREATE DATABASE " + TADO::quoteIdentifier(p + "TolvaneSoftDB05"));
  shelltest::ServerExec("CREATE DATABASE " + TADO::quoteIdentifier(p + "TolvaneSoftDB06"));
  EXPECT_EQ(multi.CreateCompany("هفتم", ""), p + "TolvaneSoftDB07");
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(answers.entries[0].text.contains(p + "TolvaneSoftDB05"));
  EXPECT_TRUE(answers.entries[0].text.contains(p + "TolvaneSoftDB06"));
}

TEST_F(DatabasesTest, TwoComputersCreatingAtOnceGetDifferentNumbersAndDatabases) {
  shelltest::PrefixedNames names;
  makeFixed();
  addRow(1, "اول", names.prefix() + "TolvaneSoftDB");
  // a second computer: its own data module and connections, in its own thread
  auto otherComputer = [prefix = names.prefix()] {
    TDMMain other;
    other.MainADOFun.SQLSYSTEMADMIN = TestServer::get().password;
    if (!other.MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(other.Companies_ADOConnection,
                                                              DatabaseNames::Companies()))
      return QString("no connection");
    TMultiCompany multi(nullptr, &other);
    return multi.CreateCompany("دیگری", "");
  };
  QFuture<QString> other = QtConcurrent::run(otherComputer);
  TMultiCompany multi(nullptr, dm.get());
  const QString mine = multi.CreateCompany("این", "");
  const QString theirs = other.result();
  EXPECT_NE(mine, theirs);
  const QStringList made = shelltest::ServerDatabases(names.prefix() + "TolvaneSoftDB0");
  EXPECT_TRUE(made.contains(mine)) << mine.toStdString();
  EXPECT_TRUE(made.contains(theirs)) << theirs.toStdString();
  EXPECT_EQ(listRows().size(), 3);
}

TEST_F(DatabasesTest, ListDialogAnswersAndButtons) {
  shelltest::PrefixedNames names;
  makeFixed();
  const QString p = names.prefix();
  TMultiCompany multi(nullptr, dm.get());

  // the enter button with an empty list answers False
  QString db = "old", name = "old";
  shelltest::WhenModal<TfrmSelectCompany>([](TfrmSelectCompany* f) {
    EXPECT_TRUE(f->btnEnterDB->isVisibleTo(f));
    f->btnEnterDB->click();
  });
  EXPECT_FALSE(multi.Show_CompanyList(false, db, name));
  EXPECT_EQ(db, "");
  EXPECT_EQ(name, "");

  // new from the list: the first company joins the list, then the new one
  dm->sCompamy_Name_ReportTitle = "شرکت من";
  shelltest::WhenModal<TfrmSelectCompany>([](TfrmSelectCompany* f) {
    EXPECT_FALSE(f->btnEnterDB->isVisibleTo(f));  // managing only
    shelltest::WhenModal<TfrmNEWCompamyDB>([](TfrmNEWCompamyDB* n) {
      EXPECT_TRUE(n->edDBName->isReadOnly());
      n->edCompany->setText("  فروشگاه  ");
      n->edComment->setText("شعبه دو");
      n->btnOK->click();
    });
    f->btnNEW->click();
    EXPECT_EQ(f->DBGridCompanies->RowCount(), 2);
    // edit the highlighted (new) row: name and comment change, the database does not
    shelltest::WhenModal<TfrmNEWCompamyDB>([](TfrmNEWCompamyDB* n) {
      EXPECT_EQ(n->edComment->text(), "شعبه دو");
      n->edCompany->setText("فروشگاه مرکزی");
      n->N1->trigger();  // F2
    });
    f->btnEDIT->click();
    f->N2->trigger();  // Esc
  });
  EXPECT_FALSE(multi.Show_CompanyList(true, db, name));
  EXPECT_EQ(listRows(), (QStringList{"1|شرکت من|" + p + "TolvaneSoftDB", "2|فروشگاه مرکزی|" + p + "TolvaneSoftDB02"}));

  // F2 enters the highlighted company; the out-values are trimmed
  dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_Companies SET CompanyName = '  فروشگاه مرکزی ' WHERE ID = 2",
                               fixtureBeside(dm->Companies_ADOConnection));
  shelltest::WhenModal<TfrmSelectCompany>([](TfrmSelectCompany* f) {
    f->DBGridCompanies->GotoViewRow(1);
    f->N1->trigger();
  });
  EXPECT_TRUE(launcher->Show_CompaniuesList(false, db, name));
  EXPECT_EQ(db, p + "TolvaneSoftDB02");
  EXPECT_EQ(name, "فروشگاه مرکزی");

  // Esc answers False
  shelltest::WhenModal<TfrmSelectCompany>([](TfrmSelectCompany* f) { f->N2->trigger(); });
  EXPECT_FALSE(launcher->Show_CompaniuesList(false, db, name));
}

// Start-up opens the first company without a row while the list is empty; the
// list managed from the menu then still shows it, under its own name, and
// editing it makes its row. Start-up still asks nothing.
TEST_F(DatabasesTest, TheFirstCompanyShowsInTheListWhileItHasNoRow) {
  shelltest::PrefixedNames names;
  makeFixed();
  const QString first = names.prefix() + "TolvaneSoftDB";
  exec("UPDATE tbl_Company SET CompanyName = 'فروشگاه نخست'");
  TMultiCompany multi(nullptr, dm.get());
  const auto shownRows = [](TfrmSelectCompany* f) {
    QStringList rows;
    const QAbstractItemModel* m = f->DBGridCompanies->model();
    for (int r = 0; r < m->rowCount(); ++r) rows << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
    return rows;
  };
  QString db, name;
  shelltest::WhenModal<TfrmSelectCompany>([&](TfrmSelectCompany* f) {
    EXPECT_EQ(shownRows(f), QStringList{"فروشگاه نخست|" + first});
    auto pic = testsupport::PictureCheck::AsOpened(f);
    pic->save(QStringLiteral("company_list"));
    EXPECT_TRUE(pic->RightAligned(f->DBGridCompanies, "نام شرکت یا فروشگاه"));
    f->N2->trigger();
  });
  multi.Show_CompanyList(true, db, name);
  EXPECT_TRUE(listRows().isEmpty());
  EXPECT_TRUE(launcher->Show_CompaniuesList(false, db, name));
  EXPECT_EQ(db, first);

  shelltest::WhenModal<TfrmSelectCompany>([&](TfrmSelectCompany* f) {
    shelltest::WhenModal<TfrmNEWCompamyDB>([&](TfrmNEWCompamyDB* n) {
      EXPECT_EQ(n->edCompany->text(), "فروشگاه نخست");
      EXPECT_EQ(n->edDBName->text(), first);
      n->edCompany->setText("فروشگاه مرکزی");
      n->edComment->setText("شعبه یک");
      n->N1->trigger();
    });
    f->btnEDIT->click();
    EXPECT_EQ(shownRows(f), QStringList{"فروشگاه مرکزی|" + first});
    f->N2->trigger();
  });
  multi.Show_CompanyList(true, db, name);
  EXPECT_EQ(listRows(), QStringList{"1|فروشگاه مرکزی|" + first});
}

// A space typed first once made a company without a name: the dialog starts in
// its name box and neither it nor the list takes an empty name.
TEST_F(DatabasesTest, TheNewCompanyDialogStartsInItsNameAndRefusesAnEmptyOne) {
  shelltest::PrefixedNames names;
  makeFixed();
  TMultiCompany multi(nullptr, dm.get());
  bool asked = false;
  shelltest::WhenModal<TfrmSelectCompany>([&](TfrmSelectCompany* f) {
    shelltest::WhenModal<TfrmNEWCompamyDB>([&](TfrmNEWCompamyDB* n) {
      asked = true;
      n->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(n));
      ASSERT_EQ(QApplication::focusWidget(), n->edCompany);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      EXPECT_TRUE(n->isVisible());
      EXPECT_EQ(n->edCompany->text(), " ");
      n->N1->trigger();  // F2 with a blank name
      EXPECT_TRUE(n->isVisible());
      EXPECT_EQ(answers.texts(), QStringList{TfrmNEWCompamyDB::MsgNameMissing()});
      EXPECT_EQ(QApplication::focusWidget(), n->edCompany);
      n->N2->trigger();
    });
    f->btnNEW->click();
    f->N2->trigger();
  });
  QString db, name;
  multi.Show_CompanyList(true, db, name);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(listRows().isEmpty());
  // nor through the list's own call
  answers.entries.clear();
  EXPECT_EQ(multi.CreateCompany("   ", "x"), "");
  EXPECT_EQ(answers.texts(), QStringList{TfrmNEWCompamyDB::MsgNameMissing()});
  EXPECT_TRUE(listRows().isEmpty());
  EXPECT_FALSE(shelltest::ServerDatabases(names.prefix()).contains(names.prefix() + "TolvaneSoftDB02"));
}

// A company the program makes can trade at once: a shop's chart with the
// detail groups of parties and banks, and every system account set to an
// account of it. A failed starter leaves no database; the test template,
// made through the upgrade path, has none of it.
TEST_F(DatabasesTest, ANewCompanyStartsWithAShopChartAndEverySystemAccountSet) {
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Kol"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_AccSetting WHERE KolCode <> 0"), "0");

  shelltest::PrefixedNames names;
  makeFixed();
  dm->sCompamy_Name_ReportTitle = "شرکت اول";
  TMultiCompany multi(nullptr, dm.get());
  const QString db = multi.CreateCompany("فروشگاه دوم", "");
  ASSERT_EQ(db, names.prefix() + "TolvaneSoftDB02") << answers.texts().join(" | ").toStdString();
  for (const QString& company : {DatabaseNames::FirstCompany(), db}) {
    SCOPED_TRACE(company.toStdString());
    TADOConnection c;
    ASSERT_TRUE(c.open(testsupport::TestServer::get().params(company)));
    const auto rowsOf = [&](const QString& sql) { return testsupport::queryRows(c, sql); };
    // every role names an account that is there, at the role's level
    EXPECT_EQ(rowsOf("SELECT KindCode FROM tbl_AccSetting WHERE NOT CASE "
                     "WHEN IsKol = 1 THEN MoeenCode = 0 AND EXISTS (SELECT 1 FROM tbl_Kol K WHERE K.Code = KolCode) "
                     "WHEN IsMoeen = 1 THEN FirstTafasiliCode = 0 AND EXISTS (SELECT 1 FROM tbl_Moeen M "
                     "  WHERE M.KolCode = tbl_AccSetting.KolCode AND M.Code = MoeenCode) "
                     "ELSE FUN_ACC_HesabExists(KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode) END"),
              QStringList{});
    EXPECT_EQ(rowsOf("SELECT count(*) FROM tbl_AccSetting"), QStringList{"18"});
    // parties under receivables and payables, banks under the banks' account
    EXPECT_EQ(rowsOf("SELECT R.KolCode || '-' || R.MoeenCode || '-' || R.Taf1Code || ' ' || G.iType "
                     "FROM tbl_HesabRelation R JOIN tbl_Second_Tafsili_Group G ON G.Code = R.TafGroupCode "
                     "ORDER BY 1"),
              (QStringList{"101-2-1 2", "102-1-1 1", "201-1-1 1"}));
    // the receivables' and payables' parties are the debtors' and creditors' roles
    EXPECT_EQ(rowsOf("SELECT KindCode || ' ' || KolCode || '-' || MoeenCode FROM tbl_AccSetting "
                     "WHERE KindCode IN ('Bedehkar', 'Bestankar', 'Bank') ORDER BY KindCode"),
              (QStringList{"Bank 101-2", "Bedehkar 102-1", "Bestankar 201-1"}));
    // two parties and a bank account to cash checks into
    EXPECT_EQ(rowsOf("SELECT CName || ' ' || GroupCode FROM tbl_Second_Tafsili ORDER BY Code"),
              (QStringList{"مشتری متفرقه 1", "فروشنده متفرقه 1", "حساب جاری بانک 2"}));
  }

  // a starter script that fails: the company's database is not left half made
  answers.entries.clear();
  const QString root = programDir->path() + "/NULLSQL";
  QFile::remove(root);
  testsupport::copyFolder(KELVARO_SOURCE_DIR "/database", root);
  QFile bad(root + "/company/starter/900_bad.sql");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("INSERT INTO tbl_Kol (Code, CName) VALUES (101, 'موجودی نقد و بانک');");
  bad.close();
  EXPECT_EQ(multi.CreateCompany("فروشگاه سوم", ""), names.prefix() + "TolvaneSoftDB03");
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(answers.entries[0].text.contains("900_bad.sql")) << answers.entries[0].text.toStdString();
  EXPECT_FALSE(shelltest::ServerDatabases(names.prefix()).contains(names.prefix() + "TolvaneSoftDB03"));
}

TEST_F(DatabasesTest, PruningLeavesRowsAloneWhileAnotherComputerAddsACompany) {
  shelltest::PrefixedNames names;
  makeFixed();
  addRow(1, "اول", names.prefix() + "TolvaneSoftDB");
  addRow(2, "در حال ساخت", names.prefix() + "TolvaneSoftDB02");  // its database is not there yet
  TADOConnection otherComputer;
  ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(otherComputer, DatabaseNames::Companies()));
  {
    AdvisoryLock busy(otherComputer, AdvisoryLock::kCompanyList);
    TMultiCompany multi(nullptr, dm.get());
    multi.DeleteCompany_IfDBNotExist();
    EXPECT_EQ(listRows().size(), 2);
  }
  TMultiCompany multi(nullptr, dm.get());
  multi.DeleteCompany_IfDBNotExist();
  EXPECT_EQ(listRows(), QStringList{"1|اول|" + names.prefix() + "TolvaneSoftDB"});
}

TEST_F(DatabasesTest, OwnCompanyPropertiesLoadAndSave) {
  // the seed row has no name and the first person type
  TfrmCompany f(nullptr, dm.get());
  f.LoadCompany();
  EXPECT_EQ(f.edCompany->text(), "");
  EXPECT_EQ(f.cmboType->currentText(), "حقیقی");
  EXPECT_EQ(TfrmCompany::PersonTypes(), (QStringList{"حقیقی", "حقوقی", "مشارکت مدنی", "اتباع خارجی"}));

  f.edCompany->setText("بازرگانی نمونه");
  f.cmboType->setCurrentIndex(2);
  f.edAddress->setText("تهران، خیابان یک");
  f.edTel->setText("021-1234");
  f.edMobile->setText("0912");
  f.edOstan->setText("تهران");
  f.edSahhr->setText("تهران");
  f.edCodePosti->setText("1234567890");
  f.edCodemeli->setText("0012345678");
  f.edShanseMeli->setText("10101010");
  f.btnOK->click();
  EXPECT_TRUE(f.bResult);
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT * FROM tbl_Company", fixtureBeside(dm->MainADOConnection));
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CompanyName").AsString(), "بازرگانی نمونه");
  EXPECT_EQ(q.FieldByName("PersonType").AsString(), "مشارکت مدنی");
  EXPECT_EQ(q.FieldByName("Adderss").AsString(), "تهران، خیابان یک");
  EXPECT_EQ(q.FieldByName("ShenaseMeli").AsString(), "10101010");

  // a stored type that is none of the four selects nothing
  dm->MainADOFun.ExecuteSQLCmd("UPDATE tbl_Company SET PersonType = 'دیگر'", fixtureBeside(dm->MainADOConnection));
  TfrmCompany g(nullptr, dm.get());
  g.LoadCompany();
  EXPECT_EQ(g.edCompany->text(), "بازرگانی نمونه");
  EXPECT_EQ(g.cmboType->currentIndex(), -1);

  // an empty table gets its row
  dm->MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Company", fixtureBeside(dm->MainADOConnection));
  TfrmCompany h(nullptr, dm.get());
  h.LoadCompany();
  h.edCompany->setText("تازه");
  h.SaveCompany();
  dm->MainADOFun.FillADOQuery(q, "SELECT CompanyName, PersonType FROM tbl_Company", fixtureBeside(dm->MainADOConnection));
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CompanyName").AsString(), "تازه");
  EXPECT_EQ(q.FieldByName("PersonType").AsString(), "حقیقی");
}

// Scripts that fail: the first company's failure shows the server's text, the
// company list's stays silent, and a new company whose database failed keeps
// its row until the list prunes it.
TEST_F(DatabasesTest, FailedRestoresShowTheServersTextAndLeaveNothingHalfMade) {
  shelltest::PrefixedNames names;
  const QString root = programDir->path() + "/NULLSQL";
  QFile::remove(root);
  QDir().mkpath(root + "/company/schema");
  QDir().mkpath(root + "/companies/schema");
  QFile bad(root + "/company/schema/100_bad.sql");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("CREATE TABLE broken (x no_such_type);");
  bad.close();
  QFile::copy(KELVARO_SOURCE_DIR "/database/companies/schema/100_tables.sql",
              root + "/companies/schema/100_tables.sql");

  TMakeMainDatabase maker(nullptr, dm.get());
  EXPECT_TRUE(maker.MakeDatabase());
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, -1);
  EXPECT_TRUE(answers.entries[0].text.contains("no_such_type")) << answers.entries[0].text.toStdString();
  EXPECT_EQ(waiting, QStringList{kMaking});
  EXPECT_EQ(shelltest::ServerDatabases(names.prefix()), QStringList{names.prefix() + "TolvaneSoftCompanies"});

  ASSERT_TRUE(launcher->Companies_ConnectToDataBase());
  answers.entries.clear();
  TMultiCompany multi(nullptr, dm.get());
  EXPECT_EQ(multi.CreateCompany("ناتمام", ""), names.prefix() + "TolvaneSoftDB02");
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(answers.entries[0].text.contains("no_such_type"));
  EXPECT_EQ(listRows().size(), 2);
  multi.DeleteCompany_IfDBNotExist();
  EXPECT_TRUE(listRows().isEmpty());  // neither database exists
}
