#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "QtPrint.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/DatabaseScripts.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"

using testsupport::DbTest;
using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

const QString kScriptsRoot = QStringLiteral(KELVARO_SOURCE_DIR "/database");

// Every table of a company database, with its primary-key columns in key order.
struct TableKey {
  const char* table;
  QStringList key;
};
const TableKey kCompanyTables[] = {
    // framework
    {"tbl_Setting", {"Title"}},
    {"tbl_ReportNote", {"YearCode", "ReportName"}},
    // shell
    {"tbl_Users", {"UserID"}},
    {"tbl_Roles", {"TagID"}},
    {"tbl_UserRoles", {"UserID", "RoleID"}},
    {"tbl_FinancialYears", {"Code"}},
    {"tbl_Company", {"ID"}},
    // ledger
    {"tbl_Kol", {"Code"}},
    {"tbl_Moeen", {"KolCode", "Code"}},
    {"tbl_First_Tafsili", {"KolCode", "MoeenCode", "Code"}},
    {"tbl_Second_Tafsili_Group", {"Code"}},
    {"tbl_Second_Tafsili", {"Code"}},
    {"tbl_HesabRelation", {"KolCode", "MoeenCode", "Taf1Code", "TafGroupCode"}},
    {"tbl_AccSetting", {"ID"}},
    {"tbl_CostCenter", {"Code"}},
    {"tbl_Comment", {"ID"}},
    {"tbl_AvalDore", {"ID"}},
    {"tbl_DafaterTejary", {"ID"}},
    {"tbl_DocKind", {"iKind"}},
    {"tbl_Document_Header", {"SanadID"}},
    {"tbl_Document_Detail", {"ID"}},
    {"tbl_AccOption", {"KCode", "MCode", "T1Code", "T2Code"}},
    // sales and inventory
    {"tbl_Units", {"Code"}},
    {"tbl_StoreHouse", {"Code"}},
    {"tbl_GoodsGroup", {"G1Code", "G2Code", "G3Code"}},
    {"tbl_Goods", {"ID"}},
    {"tbl_FactorKind", {"Code"}},
    {"tbl_Factor_Header", {"FactorID"}},
    {"tbl_Factor_Detail", {"ID"}},
    {"tbl_Dealer", {"ID"}},
    {"tbl_FactorPrint", {"ID"}},
    {"tbl_FormolTolid", {"ID"}},
    {"tbl_Labels", {"CType"}},
    {"tbl_Telephone", {"ID"}},
    {"tbl_Manategh", {"ID"}},
    {"tbl_Zone", {"Ostan", "Shahr"}},
    // treasury
    {"tbl_Payment_Header", {"PayID"}},
    {"tbl_Payment_Detail", {"ID"}},
    {"tbl_Check", {"CheckID"}},
    {"tbl_CheckRasHeader", {"CheckRasID"}},
    {"tbl_CheckRasDetail", {"ID"}},
    // reports
    {"tbl_ReportCreatorFields", {"ID"}},
    // tax submission
    {"tbl_Movadian", {"ID"}},
    {"tbl_MovadianSetting", {"ID"}},
    // web service
    {"tbl_MobileSetting", {"ID"}},
    {"tbl_MobileSendHistoy", {"ID"}},
    // payroll
    {"tbl_WKargah", {"Code"}},
    {"tbl_WPersonel", {"ID"}},
    {"tbl_WJob", {"ID"}},
    {"tbl_WKhedmatLocation", {"ID"}},
    {"tbl_WGharardadKind", {"ID"}},
    {"tbl_WElement", {"ID"}},
    {"tbl_WElemntRelation", {"ElementID", "RelatedElementID"}},
    {"tbl_WContract", {"ID"}},
    {"tbl_WContractItem", {"ID"}},
    {"tbl_WMonthlyData", {"ID"}},
    {"tbl_WCalculation", {"ID"}},
};

QStringList lower(const QStringList& l) {
  QStringList r;
  for (const QString& s : l) r << s.toLower();
  return r;
}

// Primary-key columns of a table in key order; empty when the table is missing.
QStringList primaryKey(TADOConnection& c, const QString& table) {
  TADOQuery q;
  q.Open(c,
         "SELECT a.attname FROM pg_index i "
         "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
         "WHERE i.indisprimary AND i.indrelid = to_regclass(:t) "
         "ORDER BY array_position(i.indkey::int2[], a.attnum)",
         {{":t", QStringLiteral("public.") + table.toLower()}});
  QStringList cols;
  for (q.First(); !q.Eof(); q.Next()) cols << q.FieldByName("attname").AsString();
  return cols;
}

// Everything that makes up a schema, as one comparable text: columns with type,
// nullability, default and identity; constraints; indexes; sequences; and the
// seed rows of every table.
QString schemaSignature(const QString& database) {
  TADOConnection c;
  EXPECT_TRUE(c.open(TestServer::get().params(database)));
  const char* parts[] = {
      "SELECT string_agg(format('%s.%s.%s %s %s %s %s', c.table_schema, c.table_name, c.column_name, "
      "format_type(a.atttypid, a.atttypmod), c.is_nullable, coalesce(c.column_default, '-'), a.attidentity), "
      "E'\\n' ORDER BY c.table_schema, c.table_name, c.ordinal_position) AS s "
      "FROM information_schema.columns c "
      "JOIN pg_attribute a ON a.attrelid = format('%I.%I', c.table_schema, c.table_name)::regclass "
      " AND a.attname = c.column_name "
      "WHERE c.table_schema NOT IN ('pg_catalog', 'information_schema')",
      "SELECT string_agg(format('%s %s %s', conrelid::regclass, conname, pg_get_constraintdef(oid)), "
      "E'\\n' ORDER BY conrelid::regclass::text, conname) AS s FROM pg_constraint "
      "WHERE connamespace = 'public'::regnamespace",
      "SELECT string_agg(indexdef, E'\\n' ORDER BY tablename, indexname) AS s FROM pg_indexes "
      "WHERE schemaname NOT IN ('pg_catalog', 'information_schema')",
      "SELECT string_agg(format('%s %s %s %s', sequencename, data_type, start_value, increment_by), "
      "E'\\n' ORDER BY sequencename) AS s FROM pg_sequences",
      "SELECT string_agg(nspname, ',' ORDER BY nspname) AS s FROM pg_namespace "
      "WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'",
  };
  QString sig;
  for (const char* sql : parts) {
    TADOQuery q;
    q.Open(c, QString::fromLatin1(sql));
    sig += q.FieldByName("s").AsString() + QStringLiteral("\n--\n");
  }
  TADOQuery tables;
  tables.Open(c, "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                 "AND table_type = 'BASE TABLE' ORDER BY table_name");
  for (tables.First(); !tables.Eof(); tables.Next()) {
    const QString t = TADO::quoteIdentifier(tables.FieldByName("table_name").AsString());
    TADOQuery rows;
    rows.Open(c, "SELECT count(*) AS n, md5(coalesce(string_agg(r::text, '|' ORDER BY r::text), '')) AS h FROM " + t +
                     " AS r");
    sig += t + ' ' + rows.FieldByName("n").AsString() + ' ' + rows.FieldByName("h").AsString() + '\n';
  }
  return sig;
}

// A psql run of the scripts of one kind on a fresh database: its exit code and
// every warning or error the server sent.
struct PsqlRun {
  int exitCode = -1;
  QString messages;
};
PsqlRun runScriptsThroughPsql(const QString& database, DatabaseScripts::Kind kind) {
  PsqlRun run;
  QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
  if (psql.isEmpty()) psql = QStandardPaths::findExecutable(QStringLiteral("psql"), {"/usr/lib/postgresql/15/bin"});
  if (psql.isEmpty()) {
    run.messages = QStringLiteral("psql not found");
    return run;
  }
  QByteArray input = "SET client_min_messages = warning;\nBEGIN;\n";
  for (const QString& path : DatabaseScripts::scriptFiles(kScriptsRoot, kind)) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      run.messages = QStringLiteral("cannot read ") + path;
      return run;
    }
    input += f.readAll() + "\n";
  }
  input += "COMMIT;\n";
  const TestServer& s = TestServer::get();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PGPASSWORD"), s.password);
  p.setProcessEnvironment(env);
  p.start(psql, {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", s.host, "-p", QString::number(s.port), "-U", s.user,
                 "-d", database});
  if (!p.waitForStarted()) {
    run.messages = QStringLiteral("psql did not start");
    return run;
  }
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  run.exitCode = p.exitCode();
  run.messages = QString::fromUtf8(p.readAllStandardError()).trimmed();
  return run;
}

// An empty database of our own on the test server, dropped afterwards.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(const QString& tag) {
    EXPECT_TRUE(m_maint.open(TestServer::get().params(QStringLiteral("postgres"))));
    m_name = QStringLiteral("t_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
    testsupport::tryExec(m_maint, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
  }
  ~ScratchDatabase() { testsupport::tryExec(m_maint, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"); }
  void createEmpty() {
    const QString failure =
        testsupport::tryExec(m_maint, "CREATE DATABASE " + m_name + " ENCODING 'UTF8' TEMPLATE template0");
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  TADOConnection& maintenance() { return m_maint; }
  const QString& name() const { return m_name; }

 private:
  TADOConnection m_maint;
  QString m_name;
};

}  // namespace

class SchemaTest : public DbTest {};

TEST_F(SchemaTest, EveryTableHasItsKeyColumns) {
  for (const TableKey& t : kCompanyTables) {
    SCOPED_TRACE(t.table);
    EXPECT_EQ(primaryKey(dm->MainADOConnection, t.table), lower(t.key));
  }
}

TEST_F(SchemaTest, SequencesCountFromOne) {
  for (const char* seq : {"seq_DocumentID", "seq_FactorID", "seq_CheckGUID", "SQN_CheckRowNumber"}) {
    SCOPED_TRACE(seq);
    TADOQuery q;
    q.Open(dm->MainADOConnection, QStringLiteral("SELECT nextval(:s) AS a, nextval(:s) AS b"),
           {{":s", QString::fromLatin1(seq).toLower()}});
    EXPECT_EQ(q.FieldByName("a").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("b").AsInteger(), 2);
  }
  // New voucher and invoice headers draw their ids from their sequences.
  TADO ado;
  ado.ExecuteSQLCmd("INSERT INTO tbl_FinancialYears (Code, YearName) VALUES (1, 1403)", fixtureBeside(dm->MainADOConnection));
  ado.ExecuteSQLCmd("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num) VALUES (1, 1)", fixtureBeside(dm->MainADOConnection));
  ado.ExecuteSQLCmd("INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (1, 1, 1)",
                    dm->MainADOConnection);
  TADOQuery q;
  q.Open(fixtureBeside(dm->MainADOConnection), "SELECT (SELECT SanadID FROM tbl_Document_Header) AS s, "
                                "(SELECT FactorID FROM tbl_Factor_Header) AS f");
  EXPECT_EQ(q.FieldByName("s").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("f").AsInteger(), 3);
}

// The upload of the web service reads these columns of its twenty-one tables;
// every one must exist, with detail codes of 64 bits.
TEST_F(SchemaTest, ColumnsOfEveryUploadedTableExist) {
  const char* selects[] = {
      "SELECT KindCode, KindName, IsKol, IsMoeen, KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode "
      "FROM tbl_AccSetting",
      "SELECT Code, CName FROM tbl_CostCenter",
      "SELECT Code, CName, iType, GroupCode FROM tbl_Kol",
      "SELECT KolCode, Code, CName FROM tbl_Moeen",
      "SELECT Code, CName, KolCode, MoeenCode, iLinkShenavar FROM tbl_First_Tafsili",
      "SELECT Code, CName, iType FROM tbl_Second_Tafsili_Group",
      "SELECT KolCode, MoeenCode, Taf1Code, TafGroupCode FROM tbl_HesabRelation",
      "SELECT Code, GroupCode, CName, Etebar, EtebarCheck, PorsantPercent, PriceNumber, Mobile, Telephone, "
      "Address, Comment, TAXPersonType, TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, "
      "Bank_AccountNumber, Bank_Address, Bank_Terminal, Bank_SortPos, ShabaNum, CardNumber, Email, MantagheID, "
      "F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 FROM tbl_Second_Tafsili",
      "SELECT ID, CName, Mobile, Telephone, Address, Email, Comment, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 "
      "FROM tbl_Telephone",
      "SELECT Code, CName, CodeTax FROM tbl_Units",
      "SELECT Code, CName, Comment FROM tbl_StoreHouse",
      "SELECT G1Code, G2Code, G3Code, CName, IsService FROM tbl_GoodsGroup",
      "SELECT ID, Code, ShenaseTAX, CName, G1Code, G2Code, G3Code, UnitCode, CLatin, Tax, Avarez, "
      "OtherTAXMoney, PhysicalAddress, FaniNum, OrderPoint_Min, OrderPoint_Max, IsService, Unit2Code, "
      "IsUnitFormulVar, UnitFormul, Price_1, Price_2, Price_3, Price_4, Price_5, Darsad_1, Darsad_2, Darsad_3, "
      "Darsad_4, Darsad_5, Takhfif_Forosh, Takhfif_Kharid, Naghd_Darsad, Porsant_Darsad, Vazn, Barcode, "
      "Other_1, Other_2, Other_3, Other_4, Other_5, Kol, Moeen, Taf1, Taf2, isACTIVE FROM tbl_Goods",
      "SELECT Code, FactorKind, FactorName, IO, ShowHesab, ShowTaraf, SabtSanad, SabtDealer, SabtSanadDealer, "
      "SabtVahedFari, SabtNumber, SabtBarCode, SabtAnbar, SabtAnbarRadifi, SabtHazine, SabtHazineRadifi, "
      "AlarmMojody, IsCalcTAX, bShowOtherTAx, Active, IsSystem, IsONLYView FROM tbl_FactorKind",
      "SELECT FactorID, YearCode, Factor_Num, Factor_Date, TitleCode, Number, Hesab_K, Hesab_M, Hesab_T1, "
      "Hesab_T2, Taraf_K, Taraf_M, Taraf_T1, Taraf_T2, TotalDiscont, FactorComment, MasrafFactorID, CalcTAX, "
      "StoreMaghsad, DiscontPercent, UserID_REG, UserID_Edit, Date_REG, Date_Edit FROM tbl_Factor_Header",
      "SELECT ID, FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, TedadFari, Tedad, Price, "
      "PercentDiscont, GoodsDiscont, TAXGoods, OtherTAX, GoodsComment, Width, Length, Thickness, Area, "
      "SADERAT_Vazn, SADERAT_Arz, SADERAT_ArzKind, SADERAT_ArzRate, SADERAT_ArzeshRiali, SADERAT_ArzeshArzi, "
      "GOLD_Ojrat, GOLD_Sod, GOLD_Amalkary, GOLD_Sum, GOLD_TAXOjrat FROM tbl_Factor_Detail",
      "SELECT PayID, YearCode, PayKind, FactorID, CostCode, SanadComment, PayDate, Discont, Kol, Moeen, Taf1, "
      "Taf2, UserID_REG, DateTime_REG, DateTime_Edit, UserID_Edit, Time_REG, Time_EDIT FROM tbl_Payment_Header",
      "SELECT ID, PayID, YearCode, Cash_Kol, Cash_Moeen, Cash_Taf1, Cash_Taf2, Cash_Money, CashKind, "
      "TarakoneshNum, FishNum, KarMozd, Comment FROM tbl_Payment_Detail",
      "SELECT CheckID, CheckGUID, YearCode, PayID, PayID_Vagozary, Check_ROW, Check_Number, Sayad_Number, "
      "Check_Kind, Check_Status, Check_Money, SarResid_Date, Sodor_Date, AccountNumber, BankName, Bank_K, "
      "Bank_M, Bank_Taf1, Bank_Taf2, Account_K, Account_M, Account_Taf1, Account_Taf2, TarafHesab_K, "
      "TarafHesab_M, TarafHesab_Taf1, TarafHesab_Taf2, ACT_K, ACT_M, ACT_T1, ACT_T2, ActionDate, Comment, "
      "IsSabt, TIK, Active FROM tbl_Check",
      "SELECT SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable, "
      "UserID_REG, DateTime_REG, UserID_Edit, DateTime_Edit, PayID, FactorID, Time_REG, Time_EDIT "
      "FROM tbl_Document_Header",
      "SELECT ID, YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes, TIK, "
      "RizGardesh, CheckGUID FROM tbl_Document_Detail",
  };
  for (const char* sql : selects) {
    SCOPED_TRACE(sql);
    TADOQuery q;
    EXPECT_NO_THROW(q.Open(dm->MainADOConnection, QString::fromLatin1(sql) + " LIMIT 0"));
  }
  // Detail account codes are 64-bit wherever they are stored.
  TADOQuery q;
  q.Open(fixtureBeside(dm->MainADOConnection),
         "SELECT string_agg(table_name || '.' || column_name, ',' ORDER BY table_name, column_name) AS s "
         "FROM information_schema.columns WHERE table_schema = 'public' AND data_type <> 'bigint' AND ("
         "column_name IN ('firsttaf', 'secondtaf', 'taf1', 'taf2', 'taf1code', 'taf2code', 'hesab_t1', "
         "'hesab_t2', 'taraf_t1', 'taraf_t2', 'cash_taf1', 'cash_taf2', 'account_taf1', 'account_taf2', "
         "'bank_taf1', 'bank_taf2', 'tarafhesab_taf1', 'tarafhesab_taf2', 'act_t1', 'act_t2', "
         "'firsttafasilicode', 'secondtafsilicode', 't1code', 't2code', 'bed_t1', 'bed_t2', 'bes_t1', 'bes_t2') "
         "OR (table_name IN ('tbl_first_tafsili', 'tbl_second_tafsili') AND column_name = 'code'))");
  EXPECT_EQ(q.FieldByName("s").AsString(), QString());
}

TEST_F(SchemaTest, TheSameDatabaseBuildsTwiceToTheSameSchema) {
  // Two clones of the run's template, and one database built by the program's
  // own script runner: all three alike, seed rows included.
  TestDatabase second;
  ScratchDatabase built(QStringLiteral("runner"));
  DatabaseScripts::createDatabase(built.maintenance(), built.name(), kScriptsRoot, DatabaseScripts::Kind::Company);
  const std::string first = schemaSignature(database->name()).toStdString();
  EXPECT_NE(first.find("tbl_facto"), std::string::npos);
  EXPECT_EQ(schemaSignature(second.name()).toStdString(), first);
  EXPECT_EQ(schemaSignature(built.name()).toStdString(), first);

  TestDatabase listA(QStringLiteral("tpl_companies"));
  ScratchDatabase listB(QStringLiteral("runner_list"));
  DatabaseScripts::createDatabase(listB.maintenance(), listB.name(), kScriptsRoot,
                                  DatabaseScripts::Kind::Companies);
  EXPECT_EQ(schemaSignature(listB.name()).toStdString(), schemaSignature(listA.name()).toStdString());
}

TEST_F(SchemaTest, ScriptsRunWithoutWarnings) {
  const struct {
    const char* tag;
    DatabaseScripts::Kind kind;
  } kinds[] = {{"quiet_company", DatabaseScripts::Kind::Company},
               {"quiet_list", DatabaseScripts::Kind::Companies}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.tag);
    ScratchDatabase db(QString::fromLatin1(k.tag));
    db.createEmpty();
    const PsqlRun run = runScriptsThroughPsql(db.name(), k.kind);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, QString());
  }
}

TEST_F(SchemaTest, CompanyListKeepsOneRowPerDatabase) {
  TestDatabase list(QStringLiteral("tpl_companies"));
  TADOConnection c;
  ASSERT_TRUE(c.open(TestServer::get().params(list.name())));
  EXPECT_EQ(primaryKey(c, "tbl_Companies"), QStringList{"id"});
  TADO ado;
  ado.ExecuteSQLCmd("INSERT INTO tbl_Companies (ID, CompanyName, DBName, Comment) "
                    "VALUES (1, 'الف', 'TolvaneSoftDB', NULL), (2, 'ب', 'TolvaneSoftDB02', 'دوم')",
                    c);
  TADOQuery q;
  q.Open(c, "SELECT count(*) AS n FROM tbl_Companies");
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 2);
  EXPECT_THROW(ado.ExecuteSQLCmd("INSERT INTO tbl_Companies (ID, DBName) VALUES (3, 'TolvaneSoftDB02')", c),
               EDatabaseError);
}
