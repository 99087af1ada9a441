// What goes with a deleted invoice: its tax submission records that the
// authority never accepted. An invoice whose send awaits its answer is not
// deleted.
#include "InvoiceFixture.h"
#include "ServerRefusal.h"
#include "db/DbErrors.h"
#include "db/Transaction.h"

using namespace salestest;

namespace {

class InvoiceDeleteTest : public SalesTest {
 protected:
  // A submission record of the invoice: subject (1 main, 2 correction, 3
  // cancellation), status, reference number, tax id, packet uid and send date
  // as a send leaves them; ticked for the next send where it may go again.
  void record(const QString& factorID, int mozo, const QVariant& status, const QString& refid = {},
              const QString& taxid = {}, const QString& uid = {}, const QString& sent = {}) {
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Serial, Mozo, KindSorat, Olgo, Tasvieh, Status, "
         "REFID, TAXID, UID, Ersal_Date, TIK) VALUES (1, :f, '1403/02/01', "
         "(SELECT COALESCE(MAX(Serial), 0) + 1 FROM tbl_Movadian), :m, 1, 1, 1, :s, NULLIF(:r, ''), NULLIF(:t, ''), "
         "NULLIF(:u, ''), NULLIF(:d, ''), CASE WHEN COALESCE(btrim(:s), '') IN ('', 'FAILED') THEN 1 ELSE 0 END)",
         {{"f", factorID}, {"m", mozo}, {"s", status}, {"r", refid}, {"t", taxid}, {"u", uid}, {"d", sent}});
  }
  QStringList records(const QString& factorID) {
    return rows("SELECT Mozo, COALESCE(Status, '-') FROM tbl_Movadian WHERE FactorID = :f ORDER BY ID",
                {{"f", factorID}});
  }
  // A saved sale: its number and id.
  std::pair<qint64, QString> newSale() {
    put({{"1002", "1", "220000"}});
    const qint64 n = save(Header{});
    return {n, factorID(n, 1)};
  }
};

TEST_F(InvoiceDeleteTest, RecordsTheAuthorityNeverAcceptedGoWithTheInvoice) {
  struct Case {
    const char* name;
    QVariant status;
    QString refid, taxid, uid, sent;
    QStringList left;  // what stays of the main record; the invoice stays too while it awaits its answer
  } cases[] = {
      {"never sent", QVariant(), {}, {}, {}, {}, {}},
      {"never sent, blank status", QStringLiteral(" "), {}, {}, {}, {}, {}},
      {"refused before the request (the program's own messages)", QStringLiteral("FAILED"), {}, {}, {}, {}, {}},
      {"a request that never reached the queue", QStringLiteral("FAILED"), {}, "A110", "u-1", {}, {}},
      {"sent and refused", QStringLiteral("FAILED"), "R-0", "A111", "u-2", {}, {}},
      {"refused at an inquiry after it was queued", QStringLiteral("FAILED"), "R-3", "A114", "u-3", "1403/02/02",
       {}},
      {"committed as being sent, no answer yet", QStringLiteral("SENDING"), {}, {}, "u-4", {}, {"1|SENDING"}},
      {"sent, no answer came", QStringLiteral("NO_ANSWER"), {}, "A117", "u-9", {}, {"1|NO_ANSWER"}},
      {"sent and waiting", QStringLiteral("PENDING"), "R-1", "A112", "u-5", "1403/02/02", {"1|PENDING"}},
      {"sent and not found yet", QStringLiteral("NOT_FOUND"), "R-4", "A115", "u-6", "1403/02/02",
       {"1|NOT_FOUND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [n, id] = newSale();
    record(id, 1, c.status, c.refid, c.taxid, c.uid, c.sent);
    const bool awaits = !c.left.isEmpty();
    try {
      remove(n, 1);
      EXPECT_FALSE(awaits) << "deleted while its send awaits its answer";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(awaits) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("نمی توان حذف کرد"))) << e.message().toStdString();
    }
    EXPECT_EQ(factorID(n, 1) == id, awaits);
    EXPECT_EQ(records(id), c.left);
  }
  // nothing of a deleted invoice is left ticked for the next send
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian AS M WHERE M.TIK = 1 AND NOT EXISTS "
                  "(SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = M.FactorID)"),
            "0");

  // A sent invoice: the delete adds its cancellation in its own transaction;
  // the main record and the cancellation stay, corrections the authority
  // never accepted go. A cancellation made already is the only one.
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled already" : "accepted");
    const auto [n, id] = newSale();
    record(id, 1, QStringLiteral("SUCCESS"), "R-2", "A113", "u-7", "1403/02/02");
    record(id, 2, QVariant());
    record(id, 2, QStringLiteral("FAILED"), "R-5", "A116", "u-8");
    if (cancelled) record(id, 3, QVariant());
    remove(n, 1);
    EXPECT_EQ(records(id), (QStringList{"1|SUCCESS", "3|-"}));
    if (!cancelled) {
      EXPECT_EQ(value("SELECT Marja_TAXID FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 3", {{"f", id}}), "A113");
    }
  }

  // a delete that is refused takes nothing
  const QString kept = newSale().second;
  record(kept, 1, QVariant());
  EXPECT_THROW(remove(999, 1), EDatabaseError);
  EXPECT_EQ(records(kept), QStringList{"1|-"});
}

// The server refuses the delete for another's work at the same moment or a
// full lock table: the window says nothing was deleted and to delete again,
// and the invoice stays, in sight and on the server.
class InvoiceDeleteWindowTest : public InvoiceTest {};

TEST_F(InvoiceDeleteWindowTest, ARefusedDeleteSaysSoAndKeepsTheInvoice) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites(QStringLiteral("tbl_Factor_Detail"), QStringLiteral("DELETE"));
  put({{seeded::kGoodsMilk, "3", "1000000"}});
  const qint64 number = save(Header{});
  const QString id = factorID(number, 1);
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    open(1, QString::number(number), fEditMode);
    factor->MakeFactor_Editable(true);
    const QString before = footprint();
    answers.entries.clear();
    form()->actDelete->trigger();
    ASSERT_EQ(answers.entries.size(), 2) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(answers.texts().last().toStdString(),
              DbErrors::refusalText(QString::fromLatin1(state), DbWork::Delete).toStdString());
    EXPECT_EQ(answers.entries.last().kind, int(ErrorMsg));
    EXPECT_EQ(factor->FactorDataMode, fEditMode);
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(factorID(number, 1), id);
    factor.reset();
  }
  server.refuse(QString());
  open(1, QString::number(number), fEditMode);
  factor->MakeFactor_Editable(true);
  answers.entries.clear();
  form()->actDelete->trigger();
  EXPECT_TRUE(answers.texts().contains("فاکتور با موفقیت حذف شد")) << answers.texts().join('\n').toStdString();
  EXPECT_EQ(factorID(number, 1), QString());
}

}  // namespace
