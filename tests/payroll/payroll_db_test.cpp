// What the database guarantees to the payroll lists: ids from two computers at
// once, unique personnel codes, and deletes refused while rows refer.

#include "PayrollFixture.h"
#include "common/PayrollStore.h"
#include "core/Exceptions.h"
#include "db/Transaction.h"
#include "elements/ElementRows.h"
#include "lists/PersonelRows.h"

using namespace payrolltest;

namespace {

// Runs the payroll's row code and the SP_PAR delete functions against the test database, then
// reads the tables back to see what was kept. The fixture adds workshops 1 and 2, which the
// persons in the tests belong to. race() runs one insert on two connections, with the first
// transaction still open when the second starts. The refusal tests look at three things together:
// the result or exception, the messages collected in answers, and the rows left behind.
class PayrollDbTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this one has to stop
    // by itself before it uses the database.
    if (HasFatalFailure()) return;
    exec("INSERT INTO tbl_WKargah (Code, KargahName) VALUES (1, 'k1'), (2, 'k2')");
  }

  // Connection A adds a row and keeps its transaction open; B, on a connection
  // of its own, must wait and then take the next id.
  void race(const std::function<qint64(TADOConnection&, int which)>& add, QString& idA, QString& idB) {
    // Opened before the first add, so that A's row and id are still uncommitted when B begins.
    TTransaction tr(dm->MainADOConnection);
    idA = QString::number(add(dm->MainADOConnection, 0));
    // B's add runs in the first callback, on the connection handed to it. The second callback
    // commits A, which is the release B has to wait for.
    const OtherComputer other = anotherComputer([&](TADOConnection& conn) { idB = QString::number(add(conn, 1)); },
                                                [&] { tr.Commit(); });
    // Checked apart from the ids: two different ids alone would not show that B waited.
    EXPECT_FALSE(other.finishedBeforeRelease) << "the second connection did not wait for the first";
    EXPECT_EQ(other.error, QString());
  }
};

}  // namespace

TEST_F(PayrollDbTest, TwoConnectionsAddingAtOnceGetDifferentIds) {
  QString a, b;
  race(
      [](TADOConnection& conn, int which) {
        // which is 0 for A and 1 for B, so the codes are 101 and 102 and the rule on unique codes
        // cannot interfere with the race.
        return PersonelRows::Insert(conn, 1, {{"WorkerCode", 101 + which}, {"FName", which ? "B" : "A"}});
      },
      a, b);
  EXPECT_EQ(QStringList({a, b}), QStringList({"1", "2"}));
  EXPECT_EQ(rows("SELECT ID, WorkerCode, FName FROM tbl_WPersonel ORDER BY ID"), QStringList({"1|101|A", "2|102|B"}));

  race(
      [](TADOConnection& conn, int which) {
        return ElementRows::Insert(conn, {{"ElementName", which ? "B" : "A"}, {"Kind", 3}, {"KarkerdType", 1}});
      },
      a, b);
  // Unlike the persons, the elements are not an empty table at the start, so the first id given
  // here is 9 and not 1.
  EXPECT_EQ(QStringList({a, b}), QStringList({"9", "10"}));
}

TEST_F(PayrollDbTest, ADuplicatePersonnelCodeIsRefusedAndWritesNothing) {
  PersonelRows::Insert(dm->MainADOConnection, 1, {{"WorkerCode", 101}, {"FName", "A"}});
  PersonelRows::Insert(dm->MainADOConnection, 2, {{"WorkerCode", 102}, {"FName", "B"}});
  // Taken while both persons are correct. Comparing the whole rows at the end also shows a
  // half-done edit, such as the name 'changed' stored beside the old code.
  const QStringList before = rows("SELECT ID, KargahCode, WorkerCode, FName FROM tbl_WPersonel ORDER BY ID");
  // in another workshop too, and by an edit
  // the user is told, and the save ends quietly (the panel keeps its values)
  try {
    PersonelRows::Insert(dm->MainADOConnection, 2, {{"WorkerCode", 101}, {"FName", "C"}});
    // Reached only if the insert returns normally. An exception of another type than EAbort is not
    // caught here and fails the test as well.
    ADD_FAILURE() << "a second person got code 101";
  } catch (const EAbort&) {
  }
  try {
    PersonelRows::Update(dm->MainADOConnection, 2, {{"WorkerCode", 101}, {"FName", "changed"}});
    ADD_FAILURE() << "an edit took code 101";
  } catch (const EAbort&) {
  }
  // One message for each refusal, so a message shown twice for one attempt would fail too.
  EXPECT_EQ(answers.texts(), QStringList({PersonelRows::kMsgCodeTaken, PersonelRows::kMsgCodeTaken}));
  EXPECT_EQ(rows("SELECT ID, KargahCode, WorkerCode, FName FROM tbl_WPersonel ORDER BY ID"), before);
  // The last argument is the id of the person being edited, whose own row does not count: 101
  // belongs to person 1, so it is taken for person 2 but free for person 1.
  EXPECT_TRUE(PersonelRows::WorkerCodeTaken(dm->MainADOConnection, 101, 2));
  EXPECT_FALSE(PersonelRows::WorkerCodeTaken(dm->MainADOConnection, 101, 1));  // its own code
}

// Each referring row keeps what it refers to, with its own message; a free row
// goes.
TEST_F(PayrollDbTest, DeletesAreRefusedWhileRowsRefer) {
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) VALUES "
       "(20, 'e20', 1, 1, 2, 0), (21, 'e21', 1, 1, 2, 0), (22, 'e22', 1, 1, 2, 0), (23, 'e23', 1, 1, 2, 0)");
  // Each person stands for one case: 1 gets a contract, 2 monthly data, 3 a calculation, and 4
  // nothing. The elements 20, 21 and 22 are used by the same three rows in that order.
  exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode) VALUES (1, 1, 101), (2, 1, 102), (3, 1, 103), (4, 2, 104)");
  exec("INSERT INTO tbl_WContract (ID, PersonelID) VALUES (1, 1)");
  exec("INSERT INTO tbl_WContractItem (ContractID, ElemntID, Value) VALUES (1, 20, 1)");
  exec("INSERT INTO tbl_WMonthlyData (iYear, iMonth, KargahCode, PersonelID, ElemntID, EValue) VALUES "
       "(1403, 1, 1, 2, 21, 30)");
  exec("INSERT INTO tbl_WCalculation (PersonelID, Year, Month, ElemntID, ContractID, Value, KargahCode) VALUES "
       "(3, 1403, 1, 22, 1, 1000, 1)");
  // Element 23 stands once on each side of a relation. Relations do not block its delete, but both
  // rows have to go with it.
  exec("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID) VALUES (23, 20), (7, 23)");
  struct Case {
    const char* function;
    const char* arg;
    int id;
    QString refusal;  // empty: deleted
    const char* left;  // counts the row
  } cases[] = {
      {"SP_PAR_DeleteKargah", "KargahCode", 1, QStringLiteral("برای این کارگاه پرسنل تعریف شده است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WKargah WHERE Code = 1"},
      {"SP_PAR_DeletePersonel", "PersonelID", 1, QStringLiteral("برای این شخص حکم حقوقی ثبت شده است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WPersonel WHERE ID = 1"},
      {"SP_PAR_DeletePersonel", "PersonelID", 2,
       QStringLiteral("برای این شخص کارکرد ماهانه ثبت شده است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WPersonel WHERE ID = 2"},
      {"SP_PAR_DeletePersonel", "PersonelID", 3, QStringLiteral("برای این شخص حقوق محاسبه شده است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WPersonel WHERE ID = 3"},
      {"SP_PAR_DeletePersonel", "PersonelID", 4, "", "SELECT count(*) FROM tbl_WPersonel WHERE ID = 4"},
      {"SP_PAR_DeleteKargah", "KargahCode", 2, "", "SELECT count(*) FROM tbl_WKargah WHERE Code = 2"},
      {"SP_PAR_DeleteElement", "ElementID", 20,
       QStringLiteral("این آیتم در احکام حقوقی به کار رفته است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WElement WHERE ID = 20"},
      {"SP_PAR_DeleteElement", "ElementID", 21,
       QStringLiteral("این آیتم در کارکرد ماهانه به کار رفته است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WElement WHERE ID = 21"},
      {"SP_PAR_DeleteElement", "ElementID", 22,
       QStringLiteral("این آیتم در محاسبه حقوق به کار رفته است، امکان حذف وجود ندارد"),
       "SELECT count(*) FROM tbl_WElement WHERE ID = 22"},
      {"SP_PAR_DeleteElement", "ElementID", 3, QStringLiteral("امکان حذف آیتم پیش فرض نمی باشد"),
       "SELECT count(*) FROM tbl_WElement WHERE ID = 3"},
      {"SP_PAR_DeleteElement", "ElementID", 23, "", "SELECT count(*) FROM tbl_WElement WHERE ID = 23"},
  };
  // The cases share one database and their order matters: person 4 is deleted before workshop 2,
  // whose only person that is, so the workshop is free by its turn.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.id));
    // Without this, the messages of earlier cases would be compared with this one's.
    answers.entries.clear();
    EXPECT_EQ(PayrollStore::DeleteRow(dm->MainADOConnection, c.function, c.arg, c.id), c.refusal.isEmpty());
    EXPECT_EQ(answers.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    // The query counts a single row by its key: 1 means it was kept, 0 that it is gone.
    EXPECT_EQ(value(c.left), c.refusal.isEmpty() ? "0" : "1");
  }
  // the deleted element's relations went both ways
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WElemntRelation WHERE 23 IN (ElementID, RelatedElementID)"), "0");
}
