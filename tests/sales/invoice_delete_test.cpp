// What goes with a deleted invoice: its tax submission records that never
// reached the authority.
#include "SalesFixture.h"
#include "db/Transaction.h"

using namespace salestest;

namespace {

class InvoiceDeleteTest : public SalesTest {
 protected:
  // A submission record of the invoice: subject (1 main, 2 correction, 3
  // cancellation), status and reference number as a send leaves them.
  void record(const QString& factorID, int mozo, const QVariant& status, const QString& refid = {},
              const QString& taxid = {}) {
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Serial, Mozo, KindSorat, Olgo, Tasvieh, Status, "
         "REFID, TAXID, TIK) VALUES (1, :f, '1403/02/01', (SELECT COALESCE(MAX(Serial), 0) + 1 FROM tbl_Movadian), "
         ":m, 1, 1, 1, :s, NULLIF(:r, ''), NULLIF(:t, ''), 0)",
         {{"f", factorID}, {"m", mozo}, {"s", status}, {"r", refid}, {"t", taxid}});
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

TEST_F(InvoiceDeleteTest, RecordsThatNeverReachedTheAuthorityGoWithTheInvoice) {
  struct Case {
    const char* name;
    QVariant status;
    QString refid, taxid;
    QStringList left;  // what stays of the main record
  } cases[] = {
      {"never sent", QVariant(), {}, {}, {}},
      {"never sent, blank status", QStringLiteral(" "), {}, {}, {}},
      {"committed as being sent, no answer yet", QStringLiteral("SENDING"), {}, {}, {"1|SENDING"}},
      {"sent and refused", QStringLiteral("FAILED"), {}, "A111", {"1|FAILED"}},
      {"sent and waiting", QStringLiteral("PENDING"), "R-1", "A112", {"1|PENDING"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [n, id] = newSale();
    record(id, 1, c.status, c.refid, c.taxid);
    remove(n, 1);
    EXPECT_EQ(records(id), c.left);
  }

  // A sent invoice: the program adds its cancellation in the delete's own
  // transaction; the main record and the cancellation stay, a correction that
  // was never sent goes.
  const auto [n, id] = newSale();
  record(id, 1, QStringLiteral("SUCCESS"), "R-2", "A113");
  record(id, 2, QVariant());
  {
    TTransaction tr(dm->MainADOConnection);
    record(id, 3, QVariant());
    remove(n, 1);
    tr.Commit();
  }
  EXPECT_EQ(records(id), (QStringList{"1|SUCCESS", "3|-"}));

  // a delete that is refused takes nothing
  const QString kept = newSale().second;
  record(kept, 1, QVariant());
  EXPECT_THROW(remove(999, 1), EDatabaseError);
  EXPECT_EQ(records(kept), QStringList{"1|-"});
}

}  // namespace
