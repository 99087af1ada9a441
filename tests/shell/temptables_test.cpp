// This computer's scratch tables and the computer name they are named after.
#include <QRegularExpression>
#include <QSettings>

#include "ShellTestSupport.h"
#include "core/Exceptions.h"
#include "db/ServerCall.h"
#include "db/TADOQuery.h"
#include "core/ComputerName.h"
#include "temptables/TMakeTempTable.h"

using testsupport::DbTest;

namespace {
// The columns each table must have, in the notation of the table definitions:
// "Name type [identity] [not null]" separated by "; ".
struct TableSpec {
  // Follows the computer name in the table name, so "ACC-PC" and "Dealer" give ACC-PCDealer. The
  // catalog queries compare names exactly, so upper and lower case matter here.
  const char* suffix;
  const char* columns;
};
// The order of the tables here is free, because the test looks each one up by name. The order of
// the columns inside an entry is not: it is compared with ordinal_position in the catalog.
const TableSpec kTables[] = {
    {"DocDetail",
     "ID bigint identity not null; Kol int; Moeen int; FirstTaf bigint; SecondTaf bigint; CostCode int; "
     "HesabName nvarchar(255); Comment nvarchar(255); Bed decimal(25,0); Bes decimal(25,0); TIK bit; "
     "CheckGUID bigint"},
    {"Payment_CASH",
     "ID bigint identity not null; PayKind smallint; Kol int; Moeen int; Taf1 bigint; Taf2 bigint; "
     "CashMoney decimal(25,0); CashKind smallint; TarakoneshNum nvarchar(50); FishNum nvarchar(50); "
     "KarMozd decimal(25,0); Comment nvarchar(255)"},
    {"Payment_Check",
     "ID bigint identity not null; CheckGUID bigint; PayKind smallint; Check_ROW bigint; "
     "Check_Number nvarchar(100); Sayad_Number nvarchar(100); Check_Kind int; Check_Status int; "
     "Check_Money decimal(25,0); SarResid_Date nchar(10); Sodor_Date nchar(10); AccountNumber nvarchar(50); "
     "BankName nvarchar(255); Bank_K int; Bank_M int; Bank_Taf1 bigint; Bank_Taf2 bigint; Account_K int; "
     "Account_M int; Account_Taf1 bigint; Account_Taf2 bigint; TarafHesab_K int; TarafHesab_M int; "
     "TarafHesab_Taf1 bigint; TarafHesab_Taf2 bigint; ACT_K int; ACT_M int; ACT_T1 bigint; ACT_T2 bigint; "
     "ActionDate nchar(10); Comment nvarchar(255); TIK bit; IsSabt bit; Active bit; CALCStatus nvarchar(255); "
     "CheckHistory nvarchar(255)"},
    {"Factor",
     "ID bigint identity not null; StoreCode int; CostCode int; GoodsCode nvarchar(255); GoodsName nvarchar(255); "
     "GoodsUnit nvarchar(100); TedadFari decimal(18,3); Tedad decimal(18,3); Price decimal(25,2); "
     "PercentDiscont decimal(5,2); GoodsDiscont decimal(25,0); TAXGoods decimal(25,0); OtherTAX decimal(25,0); "
     "GoodsComment nvarchar(255); Width decimal(10,2); Length decimal(10,2); Thickness decimal(10,2); "
     "Area decimal(10,2); SADERAT_Vazn decimal(18,3); SADERAT_Arz decimal(25,2); SADERAT_ArzKind nvarchar(50); "
     "SADERAT_ArzRate decimal(25,0); SADERAT_ArzeshRiali decimal(25,0); SADERAT_ArzeshArzi decimal(25,2); "
     "GOLD_Ojrat decimal(25,0); GOLD_Sod decimal(25,0); GOLD_Amalkary decimal(25,0); GOLD_Sum decimal(25,0); "
     "GOLD_TAXOjrat decimal(25,0)"},
    {"Payment_Vagozry",
     "ID bigint identity not null; CheckGUID bigint; Check_Num nvarchar(100); SarResid_Date nchar(10); "
     "BankName nvarchar(255); Check_Money decimal(25,0); HesabName nvarchar(255); Check_Status int; "
     "CALCStatus nvarchar(255)"},
    {"Dealer",
     "ID bigint identity not null; KolCode int not null; MoeenCode int not null; Taf1Code bigint not null; "
     "Taf2Code bigint not null; HesabName nvarchar(255); PRCT decimal(18,2); PRC decimal(25,0)"},
    {"WContractItem",
     "ID int identity not null; ElemntID int; ElementName nvarchar(50); Kind int; Value decimal(25,2)"},
};

// One column as information_schema.columns describes it, as one line of text.
QString expectedColumn(const QString& def) {
  // Splitting at blanks makes the second word the whole type, so a type is written without blanks:
  // "decimal(25,0)", not "decimal(25, 0)". The name is lower-cased because the catalog reports
  // these columns in lower case.
  const QStringList w = def.simplified().split(' ');
  const QString name = w[0].toLower();
  const QString type = w[1];
  const bool identity = def.contains("identity");
  const bool notNull = def.contains("not null");
  QString dataType, length = "-", precision = "-", scale = "-";
  // Captures the type's name, its first number and an optional second one: "decimal(25,0)" gives
  // decimal, 25 and 0, while "nvarchar(255)" leaves the third capture empty. Plain types such as
  // int do not match and are handled by name.
  const QRegularExpression sized("^(\\w+)\\((\\d+)(?:,(\\d+))?\\)$");
  const auto m = sized.match(type);
  // The catalog gives integer precision in binary digits, hence 32, 64 and 16 with scale 0. A bit
  // column is expected as a smallint, and fields that a branch does not set keep their "-".
  if (type == "int") dataType = "integer", precision = "32", scale = "0";
  else if (type == "bigint") dataType = "bigint", precision = "64", scale = "0";
  else if (type == "smallint" || type == "bit") dataType = "smallint", precision = "16", scale = "0";
  else if (m.hasMatch() && m.captured(1) == "nvarchar") dataType = "character varying", length = m.captured(2);
  else if (m.hasMatch() && m.captured(1) == "nchar") dataType = "character", length = m.captured(2);
  else if (m.hasMatch() && m.captured(1) == "decimal") dataType = "numeric", precision = m.captured(2), scale = m.captured(3);
  else ADD_FAILURE() << "unknown type " << type.toStdString();
  // The notation states "not null" but the catalog states is_nullable, so the flag is turned
  // round. "ID bigint identity not null" becomes "id | bigint | - | 64 | 0 | NO | YES 1 1", the
  // last part being identity, start and increment.
  return QStringList{name, dataType, length, precision, scale, notNull ? "NO" : "YES",
                     identity ? "YES 1 1" : "NO"}
      .join(" | ");
}

// The catalog leaves length, precision or scale NULL where a type has none. Writing "-" for that
// matches the starting values in expectedColumn, so both sides compare as plain text.
QString dash(const TFieldValue& v) { return v.IsNull() ? QStringLiteral("-") : v.AsString(); }
}  // namespace

// Lets a test play any computer by assigning host before it builds a TMakeTempTable, and reads the
// result back from the database catalog instead of trusting what the class reports.
class TempTablesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The lambda reads host when it is called, not now, so a later assignment to host takes effect
    // without setting the source again.
    ComputerName::SetSource([this] { return host; });
  }
  void TearDown() override {
    // The source holds a pointer to this fixture, so it has to be dropped before the fixture goes
    // away; a later name lookup would otherwise read a destroyed object.
    ComputerName::SetSource({});
    DbTest::TearDown();
  }
  // Describes each column in the same text form as expectedColumn, in table order, so that a
  // failed comparison shows the differing column in readable form. A table that does not exist
  // gives an empty list.
  QStringList actualColumns(const QString& table) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(
        q,
        "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, is_nullable, "
        "is_identity, identity_start, identity_increment FROM information_schema.columns "
        "WHERE table_schema = 'TEMPTolvaneDB' AND table_name = :t ORDER BY ordinal_position",
        dm->TEMPADOConnection, {{"t", table}});
    QStringList cols;
    for (q.First(); !q.Eof(); q.Next()) {
      QString identity = q.FieldByName("is_identity").AsString();
      // Start and increment are added for identity columns alone; other columns stay at a bare
      // "NO", as expectedColumn writes them.
      if (identity == "YES")
        identity += " " + q.FieldByName("identity_start").AsString() + " " + q.FieldByName("identity_increment").AsString();
      cols << QStringList{q.FieldByName("column_name").AsString(), q.FieldByName("data_type").AsString(),
                          dash(q.FieldByName("character_maximum_length")), dash(q.FieldByName("numeric_precision")),
                          dash(q.FieldByName("numeric_scale")), q.FieldByName("is_nullable").AsString(), identity}
                  .join(" | ");
    }
    return cols;
  }
  // The join needs the schema as well as the constraint name, since the same constraint name can
  // occur in several schemas. A table without a primary key gives an empty list.
  QStringList primaryKey(const QString& table) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(
        q,
        "SELECT k.column_name FROM information_schema.table_constraints c JOIN information_schema.key_column_usage k "
        "ON k.constraint_name = c.constraint_name AND k.table_schema = c.table_schema "
        "WHERE c.table_schema = 'TEMPTolvaneDB' AND c.table_name = :t AND c.constraint_type = 'PRIMARY KEY'",
        fixtureBeside(dm->TEMPADOConnection), {{"t", table}});
    QStringList cols;
    for (q.First(); !q.Eof(); q.Next()) cols << q.FieldByName("column_name").AsString();
    return cols;
  }
  // starts_with compares case exactly, so "ACC-PC" does not pick up the tables of "acc-pc2". A
  // computer whose name merely continues the given one in the same case would be counted too.
  QStringList tablesOf(const QString& computer) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q,
                                "SELECT table_name FROM information_schema.tables WHERE table_schema = 'TEMPTolvaneDB' "
                                "AND starts_with(table_name, :c) ORDER BY table_name",
                                dm->TEMPADOConnection, {{"c", computer}});
    QStringList t;
    for (q.First(); !q.Eof(); q.Next()) t << q.FieldByName("table_name").AsString();
    return t;
  }
  QString host = "ACC-PC";
};

// Checks the names the object hands out, the order of creation, and each table's columns and key
// against kTables.
TEST_F(TempTablesTest, SevenTablesMatchTheirDefinitionsColumnByColumn) {
  TMakeTempTable made(dm.get());
  // The members hold the name in square brackets, while CreatedTables and the catalog use it bare.
  EXPECT_EQ(made.sTEMPDocumentTABLeName, "[ACC-PCDocDetail]");
  EXPECT_EQ(made.sTEMPPayment_CASH, "[ACC-PCPayment_CASH]");
  EXPECT_EQ(made.sTEMPPayment_Check, "[ACC-PCPayment_Check]");
  EXPECT_EQ(made.sTEMPFactorTableName, "[ACC-PCFactor]");
  EXPECT_EQ(made.sTEMPPayment_Vagozary, "[ACC-PCPayment_Vagozry]");
  EXPECT_EQ(made.sTEMPDealer, "[ACC-PCDealer]");
  EXPECT_EQ(made.sTEMPWContractItem, "[ACC-PCWContractItem]");
  // The list comparison also fixes the order of creation, in which Payment_Vagozry comes before
  // Factor, unlike in kTables.
  EXPECT_EQ(made.CreatedTables(), (QStringList{"ACC-PCDocDetail", "ACC-PCPayment_CASH", "ACC-PCPayment_Check",
                                               "ACC-PCPayment_Vagozry", "ACC-PCFactor", "ACC-PCDealer",
                                               "ACC-PCWContractItem"}));
  for (const TableSpec& t : kTables) {
    const QString table = "ACC-PC" + QString::fromLatin1(t.suffix);
    SCOPED_TRACE(table.toStdString());
    QStringList expected;
    // The separator includes the blank after the semicolon.
    for (const QString& def : QString::fromLatin1(t.columns).split("; ")) expected << expectedColumn(def);
    EXPECT_EQ(actualColumns(table), expected);
    EXPECT_EQ(primaryKey(table), QStringList{"id"});
  }
  // a second start creates nothing
  TMakeTempTable again(dm.get());
  // All seven names are found this time, so nothing is reported as created, and the count below
  // shows that no further table appeared either.
  EXPECT_TRUE(again.CreatedTables().isEmpty());
  EXPECT_EQ(tablesOf("ACC-PC").size(), 7);
}

TEST_F(TempTablesTest, NamesWorkInTheProgramsSqlAndThroughTheServersNameCheck) {
  TMakeTempTable made(dm.get());
  // The quotes are needed because the name holds a hyphen and capitals: unquoted, the hyphen would
  // be read as a minus sign and the capitals folded to lower case.
  const QString doc = TMakeTempTable::SqlName(made.sTEMPDocumentTABLeName);
  EXPECT_EQ(doc, "\"TEMPTolvaneDB\".\"ACC-PCDocDetail\"");
  // The amount has 23 digits, more than a double or a 64-bit integer can hold. It is passed and
  // read back as text, so a numeric conversion on the way would show up as changed digits.
  dm->MainADOFun.ExecuteSQLCmd("INSERT INTO " + doc + " (Kol, Bed) VALUES (:k, :b)", dm->TEMPADOConnection,
                               {{"k", 11}, {"b", "12345678901234567890123"}});
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT ID, Bed FROM " + doc, dm->TEMPADOConnection);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);  // identity from 1
  EXPECT_EQ(q.FieldByName("Bed").AsString(), "12345678901234567890123");
  // server functions take the bracketed name
  TServerCall call(dm->MainADOConnection, "FUN_QuoteTempTable");
  // The server function gets the bracketed form just as the member holds it and has to arrive at
  // the same quoted form that SqlName builds in the program.
  call.Arg("TableName", made.sTEMPFactorTableName);
  call.Exec();
  EXPECT_EQ(call.Scalar().toString(), "\"TEMPTolvaneDB\".\"ACC-PCFactor\"");
  // Brackets inside the name go as well, not just the outer pair.
  EXPECT_EQ(TMakeTempTable::RemoveBraket("[a[b]c]"), "abc");
}

TEST_F(TempTablesTest, ExistingTablesAreKeptAndComputersGetDisjointSets) {
  // this computer's voucher buffer already exists with other columns: it stays as it is
  dm->MainADOFun.ExecuteSQLCmd("CREATE TABLE \"TEMPTolvaneDB\".\"ACC-PCDocDetail\" (x integer)", dm->TEMPADOConnection);
  TMakeTempTable mine(dm.get());
  // Six and not seven, because the voucher buffer was already there and does not count as created.
  EXPECT_EQ(mine.CreatedTables().size(), 6);
  // The single integer column proves that the existing table was neither replaced nor given the
  // missing columns.
  EXPECT_EQ(actualColumns("ACC-PCDocDetail"), QStringList{"x | integer | - | 32 | 0 | YES | NO"});

  // The new name differs from the first in case as well as in its last character, which keeps the
  // two prefix counts below apart.
  host = "acc-pc2";
  TMakeTempTable theirs(dm.get());
  EXPECT_EQ(theirs.CreatedTables().size(), 7);
  EXPECT_EQ(theirs.sTEMPDealer, "[acc-pc2Dealer]");
  // Six created tables plus the one made by hand; the second computer's start added none to this
  // set.
  EXPECT_EQ(tablesOf("ACC-PC").size(), 7);
  EXPECT_EQ(tablesOf("acc-pc2").size(), 7);
}

// A voucher buffer an older version made, holding lines an abnormal end left:
// the start keeps the buffer and its lines. Where the version before wrote
// on each line the voucher it came from (SourceSanadID...), the table takes
// that over as its origin: an edit stays an edit, a viewed voucher's lines stay
// its own, a new voucher's stay new; a second start changes nothing.
TEST_F(TempTablesTest, AnOlderVoucherBufferKeepsItsLinesAndWhereTheyCameFrom) {
  const QString doc = "\"TEMPTolvaneDB\".\"ACC-PCDocDetail\"";
  struct Case {
    const char* name;
    QString perLine;  // the origin columns the version before added, empty: none
    QString values;   // the origin of both lines
    QString origin;   // the table's origin after the start: "SourceID|SourceNum|changed"
  } cases[] = {
      {"no origin on the lines", "", "", ""},
      {"an edit of voucher 3", "with", "3, 3, 'abc', 1", "3|3|true"},
      {"voucher 3 viewed", "with", "3, 3, 'abc', 0", "3|3|false"},
      {"a new voucher", "with", "0, NULL, NULL, 0", "0||false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins without the buffer and without a recorded origin. A row left by the case
    // before could otherwise pass for the result of this one.
    exec("DROP TABLE IF EXISTS " + doc);
    exec("DELETE FROM \"TEMPTolvaneDB\".tbl_WorkOrigin");
    // The table has the current columns but is made by plain SQL, so the start meets it as
    // existing and must not create it.
    exec("CREATE TABLE " + doc +
         " (id bigint GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 1) NOT NULL, kol integer NULL,"
         " moeen integer NULL, firsttaf bigint NULL, secondtaf bigint NULL, costcode integer NULL,"
         " hesabname varchar(255) NULL, comment varchar(255) NULL, bed numeric(25,0) NULL, bes numeric(25,0) NULL,"
         " tik smallint NULL, checkguid bigint NULL, PRIMARY KEY (id))");
    // perLine works as a switch: its text is not used in the SQL, just whether it is empty.
    if (c.perLine.isEmpty()) {
      exec("INSERT INTO " + doc + " (kol, moeen, bed) VALUES (103, 1, 1650000), (401, 1, 0)");
    } else {
      exec("ALTER TABLE " + doc + " ADD COLUMN sourcesanadid bigint, ADD COLUMN sourcesanadnum bigint, "
           "ADD COLUMN sourcestamp varchar(32), ADD COLUMN sourceedited smallint");
      // Both lines get the same four values. "3, 3, 'abc', 1" means source id 3, number 3, stamp
      // abc and edited 1.
      exec("INSERT INTO " + doc + " (kol, moeen, bed, sourcesanadid, sourcesanadnum, sourcestamp, sourceedited) "
           "VALUES (103, 1, 1650000, " + c.values + "), (401, 1, 0, " + c.values + ")");
    }
    // The first start does the takeover and the second must leave the outcome alone, so both are
    // held to the same expectations.
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start);
      TMakeTempTable made(dm.get());
      EXPECT_FALSE(made.CreatedTables().contains("ACC-PCDocDetail"));
      EXPECT_EQ(value("SELECT count(*) FROM " + doc), "2");
      // The third part is true when the recorded stamp differs from the one computed from the
      // lines now, which is how an edit shows. IS DISTINCT FROM still gives true or false when a
      // stamp is NULL. COALESCE is needed because joining a NULL would make the whole text NULL; a
      // new voucher thus reads "0||false".
      EXPECT_EQ(value("SELECT SourceID || '|' || COALESCE(SourceNum::text, '') || '|' || "
                      "(LinesStamp IS DISTINCT FROM FUN_WorkLinesStamp('[ACC-PCDocDetail]')) "
                      "FROM \"TEMPTolvaneDB\".tbl_WorkOrigin WHERE WorkTable = 'ACC-PCDocDetail'"),
                c.origin);
    }
  }
}

// Runs host names through ForTables alone, then checks that the setting wins over the host name,
// in the table names too.
TEST_F(TempTablesTest, ComputerNameIsReducedCutAndCanBeOverridden) {
  struct Case {
    QString host;
    QString expected;
  } cases[] = {
      {"ACC-PC", "ACC-PC"},
      {"acc_pc.office.example", "acc_pc"},               // the host part of a full name
      {"my pc\"; DROP TABLE x;--", "mypcDROPTABLEx--"},  // only letters, digits, "_" and "-"
      {"حسابداری-۱", "حسابداری-۱"},
      {"...", "PC"},
      {QString(70, 'a'), QString(ComputerName::kMaxNameBytes, 'a')},
      // two-byte letters are never cut in half: 48 bytes hold 24 of them
      {QString(30, QChar(0x062D)), QString(24, QChar(0x062D))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    host = c.host;
    const QString name = ComputerName::ForTables();
    EXPECT_EQ(name, c.expected);
    // 63 bytes is PostgreSQL's limit for a name, and a longer one would be cut. Payment_Vagozry is
    // the longest suffix with 15 bytes, which leaves 48 for the computer name. The size is taken
    // in UTF-8 because the limit counts bytes, not letters.
    EXPECT_LE(name.toUtf8().size() + QByteArray("Payment_Vagozry").size(), 63);
  }
  // two computers sharing a host name tell themselves apart by the setting
  host = "ACC-PC";
  QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
  ini.setValue("Connection/COMPUTERNAME", "Desk 2");
  // Writes the value to the file at once, so it is there for the lookup that follows.
  ini.sync();
  // The setting is cleaned like a host name: the blank in "Desk 2" is dropped.
  EXPECT_EQ(ComputerName::ForTables(), "Desk2");
  TMakeTempTable made(dm.get());
  EXPECT_EQ(made.sTEMPDocumentTABLeName, "[Desk2DocDetail]");
}

TEST_F(TempTablesTest, LongestNameMakesEveryTable) {
  // 80 letters are cut to 48, so the longest table name comes to 48 + 15 = 63, exactly the limit.
  // One byte more and the server would store a name other than the one the program asks for.
  host = QString(80, 'W');
  TMakeTempTable made(dm.get());
  EXPECT_EQ(made.CreatedTables().size(), 7);
  EXPECT_EQ(TMakeTempTable::RemoveBraket(made.sTEMPPayment_Vagozary).size(), 63);
  // The search uses the cut name; a prefix of all 80 letters would match nothing.
  EXPECT_EQ(tablesOf(QString(48, 'W')).size(), 7);
}
