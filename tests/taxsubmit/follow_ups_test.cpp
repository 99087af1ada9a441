// What a sale's corrections and cancellations owe the authority: a follow-up
// removed by hand before it was sent is written again; a correction is written
// only when the invoice changed in what its packet carries, at most one
// waits, and one never sent goes once the authority holds the books again;
// the catalogue and the parties edited after a sale change none of its
// packets.
#include <QJsonArray>

#include "PacketsFixture.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

class FollowUpsTest : public PacketsTest {
 protected:
  // The sale saved again with its rows as they are, to buyer `party`, with
  // description `comment`.
  void saveAsItIs(const Sale& s, int party, const QString& comment = QString()) {
    exec("DELETE FROM " + factorSql);
    exec("INSERT INTO " + factorSql + " (GoodsCode, Tedad, Price, GoodsDiscont, TAXGoods) "
         "SELECT GoodsCode, Tedad, Price, GoodsDiscont, TAXGoods FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY ID",
         {{"f", s.f.toLongLong()}});
    salestest::Header h;
    h.number = s.n;
    h.ht2 = party;
    h.comment = comment;
    save(h, 1);
  }
  void saveDescription(const Sale& s, const QString& comment) { saveAsItIs(s, seeded::kPartyAli, comment); }
  // The record edit dialog: record id of type `kind` and pattern `pattern`.
  void setKindAndPattern(const QString& id, int kind, int pattern) {
    TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_EditRecord"));
    call.Arg("iID", id.toLongLong(), "bigint").Arg("KindSorat", kind, "integer").Arg("Olgo", pattern, "integer")
        .Arg("Tasvieh", 1, "integer").Arg("Belit_FlightKind", QVariant(), "integer").Arg("Peyman_Num", "", "text")
        .Arg("Saderat_Parvaneh", "", "text").Arg("Saderat_Gomrok", "", "text").Arg("Saderat_KotajNum", "", "text")
        .Arg("Saderat_KotajDate", "", "text").Arg("Bime_Num", "", "text").Arg("Bime_Elhagh", "", "text");
    call.Exec();
  }
  // The gold editor on record id's only row: a wage of `wage`.
  void goldWage(const QString& id, const Sale& s, int wage) {
    TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_EditGold"));
    call.Arg("iID", id.toLongLong(), "bigint").Arg("iRowID", rowOf(s), "bigint").Arg("Ojrat", wage, "numeric")
        .Arg("Sod", 500, "numeric").Arg("Amalkary", 0, "numeric").Arg("GoldSum", wage + 500, "numeric")
        .Arg("TaxOjrat", wage / 10, "numeric").Arg("VAT", 10, "numeric");
    call.Exec();
  }
  // The export editor on record id's only row: `dollars` for its 420,000 rials.
  void exportFigures(const QString& id, const Sale& s, int dollars) {
    TServerCall call(*fixture, QStringLiteral("SP_MOVADIAN_EditSaderat"));
    call.Arg("iID", id.toLongLong(), "bigint").Arg("iRowID", rowOf(s), "bigint").Arg("Vazn", "1.5", "numeric")
        .Arg("Arz", dollars, "numeric").Arg("ArzKind", "USD", "text").Arg("ArzRate", 500000, "numeric")
        .Arg("ArzeshRiali", 420000, "numeric").Arg("ArzeshArzi", dollars, "numeric");
    call.Exec();
  }
  qint64 rowOf(const Sale& s) {
    return value("SELECT ID FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", s.f.toLongLong()}}).toLongLong();
  }
};

// A correction or a cancellation removed by hand before it was ever sent is
// owed all the same: it is written again, and said so.
TEST_F(FollowUpsTest, AFollowUpNeverSentRemovedByHandIsWrittenAgain) {
  for (const bool deleteIt : {false, true}) {
    SCOPED_TRACE(deleteIt ? "the cancellation of a deleted invoice" : "the correction of an edited invoice");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    const QString main = sentAndAccepted(c, s);
    const QString taxid = field(main, "TAXID");
    if (deleteIt) deleteInvoice(s.n);
    else edit(s, "3");
    const int mozo = deleteIt ? 3 : 2;
    const QString follow = record(s.f, mozo);
    ASSERT_FALSE(follow.isEmpty());
    const QString said = removeNeverSent(follow);
    const QString again = value("SELECT ID FROM tbl_Movadian WHERE Mozo = :m AND Marja_TAXID = :t",
                                {{"m", mozo}, {"t", taxid}});
    EXPECT_FALSE(again.isEmpty()) << "not written again";
    EXPECT_TRUE(said.contains(deleteIt ? QStringLiteral("صورت حساب ابطالی") : QStringLiteral("صورت حساب اصلاحی")))
        << said.toStdString();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    if (deleteIt) EXPECT_TRUE(held(s).empty()) << fake->HoldingsText();
    else expectHeldAsBooks(s);
  }
}

// A correction is written only when the invoice changed in what its packet
// carries, never a second while one waits, and one never sent goes once the
// books are back to what the authority holds.
TEST_F(FollowUpsTest, ACorrectionIsWrittenOnlyWhenWhatThePacketCarriesChanged) {
  struct Case {
    const char* what;
    QStringList edits;  // quantities saved in turn; "" saves only another description
    int waiting;        // corrections waiting afterwards
  };
  const QList<Case> cases = {
      {"the description only", {""}, 0},
      {"two edits before sending", {"3", "4"}, 1},
      {"an edit and one back to what the authority holds", {"3", "2"}, 0},
      {"an edit and the description", {"5", ""}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    sentAndAccepted(c, s);
    for (const QString& q : k.edits) {
      if (q.isEmpty()) saveDescription(s, QStringLiteral("توضیح تازه"));
      else edit(s, q);
    }
    EXPECT_EQ(corrections(s), k.waiting);
    fake->ClearLog();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // the authority got no correction that said what it held
    EXPECT_EQ(correctionsSent(), k.waiting);
    expectHeldAsBooks(s);
  }
}

// The catalogue and the buyer edited after a sale change none of its packets:
// one accepted later owes no correction for it, and a correction owed for
// the invoice's own edit carries the names, codes and VAT rate the invoice
// was saved with, a rate its VAT agrees with.
TEST_F(FollowUpsTest, CatalogueAndPartyEditsAfterTheSaleChangeNoPacketOfIt) {
  struct Case {
    const char* what;
    const char* sql;   // the edit, :g the sale's goods item
    const char* undo;  // the catalogue or the party as it was
  };
  const QList<Case> cases = {
      {"the goods item renamed", "UPDATE tbl_Goods SET CName = CName || ' نو' WHERE Code = :g",
       "UPDATE tbl_Goods SET CName = left(CName, -3) WHERE Code = :g"},
      {"its VAT rate from 9 to 10", "UPDATE tbl_Goods SET Tax = 10 WHERE Code = :g",
       "UPDATE tbl_Goods SET Tax = 9 WHERE Code = :g"},
      {"its tax id", "UPDATE tbl_Goods SET ShenaseTAX = '2710000138631' WHERE Code = :g",
       "UPDATE tbl_Goods SET ShenaseTAX = '2710000138624' WHERE Code = :g"},
      {"the buyer's postal code",
       "UPDATE tbl_Second_Tafsili SET TAXCodePosti = reverse(TAXCodePosti) WHERE Code = 1 AND :g::text IS NOT NULL",
       "UPDATE tbl_Second_Tafsili SET TAXCodePosti = reverse(TAXCodePosti) WHERE Code = 1 AND :g::text IS NOT NULL"},
  };
  exec("UPDATE tbl_Second_Tafsili SET TAXCodePosti = '1234567891' WHERE Code = 1");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    exec("UPDATE tbl_Goods SET Tax = 9 WHERE Code = :g", {{"g", s.goods}});
    // saved with the rate 9: VAT 37,800 on 420,000
    edit(s, "2");
    TMovadian_ListFactors c(nullptr, dm.get());
    // sent into the authority's queue, edited there meanwhile, then accepted
    fake->QueueInvoices("PENDING");
    const QString main = sendMain(c, s);
    exec(k.sql, {{"g", s.goods}});
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    c.ESTELAM_SORATHESAB(main.toLongLong());
    ASSERT_EQ(field(main, "Status"), "SUCCESS");
    EXPECT_EQ(corrections(s), 0) << "a correction of an invoice nobody touched";
    // saved again with only another description, the catalogue still edited:
    // the invoice keeps its VAT and owes nothing
    const QString vat = "SELECT sum(TAXGoods)::text FROM tbl_Factor_Detail WHERE FactorID = :f";
    const QString vatBefore = value(vat, {{"f", s.f.toLongLong()}});
    saveDescription(s, QStringLiteral("توضیح تازه"));
    EXPECT_EQ(value(vat, {{"f", s.f.toLongLong()}}), vatBefore);
    EXPECT_EQ(corrections(s), 0) << "a save that changed nothing its packet carries";
    // the invoice's own edit, then the catalogue again: the correction carries the sale as saved
    exec(k.undo, {{"g", s.goods}});
    edit(s, "3");
    ASSERT_EQ(corrections(s), 1);
    exec(k.sql, {{"g", s.goods}});
    fake->ClearLog();
    collect(c, 1);
    const QString corr = record(s.f, 2);
    c.TIK_Factor(corr.toLongLong(), true);
    c.SEND_SORATHESAB();
    const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
    ASSERT_EQ(sent.size(), 1u);
    const ordered_json& row = sent[0].invoice.at("body")[0];
    EXPECT_EQ(row.at("vra").get<double>(), 9.0);
    EXPECT_EQ(row.at("vam").get<double>(), 56700.0);
    EXPECT_EQ(row.at("sstt").get<std::string>(), s.name.toStdString());
    EXPECT_EQ(row.at("sstid").get<std::string>(), kGoodsTaxId);
    const ordered_json& header = sent[0].invoice.at("header");
    if (header.contains("bpc")) {
      EXPECT_EQ(header.at("bpc").get<std::string>(), "1234567891");
    }
    exec(k.undo, {{"g", s.goods}});
    ASSERT_NO_FATAL_FAILURE(settle(c));
    expectHeldAsBooks(s);
  }
}

// A packet carries the gold figures in the gold pattern only, the export
// figures in export only and the buyer's codes in type 1 only. A sale's main
// sent, let go by hand while queued (so that the editors take it), changed,
// then accepted after all: a change of what the packet does not carry owes
// the authority no correction, a change of what it carries does. A packet
// an older version kept, with a print of every figure, is weighed so too.
TEST_F(FollowUpsTest, OnlyAChangeOfWhatThePacketCarriesOwesACorrection) {
  // Buyer: another party of no branch code; Branch: one of a branch code,
  // which every packet carries
  // Kind: the record's type changed to 2 in the record edit, which changes
  // nothing the authority holds
  enum class Change { Description, Quantity, GoldWage, ExportFigures, Buyer, Branch, Kind };
  static constexpr int kSale = 1, kGold = 3, kExport = 7;
  struct Case {
    const char* what;
    int kind, pattern;
    Change change;
    bool keptBefore;  // the packet's print as an older version kept it
    int owed;         // corrections written
  };
  const QList<Case> cases = {
      {"a gold wage on a plain sale", 1, kSale, Change::GoldWage, false, 0},
      {"export figures on a plain sale", 1, kSale, Change::ExportFigures, false, 0},
      {"another buyer on a type 2 sale", 2, kSale, Change::Buyer, false, 0},
      {"the description", 1, kSale, Change::Description, false, 0},
      {"the record's type", 1, kSale, Change::Kind, false, 0},
      {"a gold wage on a gold sale", 1, kGold, Change::GoldWage, false, 1},
      {"export figures on an export sale", 1, kExport, Change::ExportFigures, false, 1},
      {"another buyer on a type 1 sale", 1, kSale, Change::Buyer, false, 1},
      {"another buyer of a branch code on a type 2 sale", 2, kSale, Change::Branch, false, 1},
      {"the quantity", 1, kSale, Change::Quantity, false, 1},
      {"kept before: the description", 1, kSale, Change::Description, true, 0},
      {"kept before: the quantity", 1, kSale, Change::Quantity, true, 1},
      {"kept before: a gold wage on a gold sale", 1, kGold, Change::GoldWage, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString main = record(s.f);
    setKindAndPattern(main, k.kind, k.pattern);
    if (k.pattern == kGold) goldWage(main, s, 1000);
    if (k.pattern == kExport) exportFigures(main, s, 10);
    fake->QueueInvoices("PENDING");
    c.TIK_Factor(main.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(main, "Status"), "PENDING") << field(main, "Error").toStdString();
    if (k.keptBefore)
      exec("UPDATE tbl_MovadianPacket SET PrintForm = 1, Carried = FUN_MOVADIAN_EveryFigurePrint(FactorID) "
           "WHERE FactorID = :f",
           {{"f", s.f.toLongLong()}});
    letGo(c, main, false);
    switch (k.change) {
      case Change::Description: saveDescription(s, QStringLiteral("توضیح تازه")); break;
      case Change::Quantity: edit(s, "3"); break;
      case Change::GoldWage: goldWage(main, s, 2000); break;
      case Change::ExportFigures: exportFigures(main, s, 20); break;
      case Change::Kind: setKindAndPattern(main, 2, k.pattern); break;
      case Change::Buyer:
      case Change::Branch:
        exec("UPDATE tbl_Second_Tafsili SET TAXCodeShobe = :b WHERE Code = :p",
             {{"b", k.change == Change::Branch ? QVariant("0001") : QVariant()}, {"p", seeded::kPartyAlpha}});
        saveAsItIs(s, seeded::kPartyAlpha);
        break;
    }
    // the books learn the acceptance and weigh the invoice against it
    fake->DecideAll("SUCCESS");
    fake->DecideAtOnce();
    fake->ClearLog();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(corrections(s), k.owed);
    EXPECT_EQ(correctionsSent(), k.owed);
    EXPECT_EQ(held(s).size(), 1u) << fake->HoldingsText();
  }
}

}  // namespace
