// What a sale's packets say of the catalogue and the buyer (rates, names,
// codes): the rate a row is kept with is the rate its VAT was reckoned with,
// whatever another computer does to the catalogue meanwhile; and once the
// authority accepted the sale, what was kept of a goods item stays with the
// sale, also for a row that leaves it for one save and comes back.
#include <random>

#include "PacketsFixture.h"
#include "catalog/GoodsSave.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

class SalePrintTest : public PacketsTest {
 protected:
  // An edit of the catalogue or the buyer a packet carries.
  struct CatalogueEdit {
    const char* what;
    const char* sql;  // :g the sale's goods item
  };
  static QList<CatalogueEdit> catalogueEdits() {
    return {
        {"the goods item renamed", "UPDATE tbl_Goods SET CName = CName || ' نو' WHERE Code = :g"},
        {"its tax id changed", "UPDATE tbl_Goods SET ShenaseTAX = '2710000138631' WHERE Code = :g"},
        {"the buyer's postal code changed",
         "UPDATE tbl_Second_Tafsili SET TAXCodePosti = reverse(TAXCodePosti) WHERE Code = 1 AND :g::text IS NOT NULL"},
    };
  }
  // A goods item of its own with the VAT rate given: its code and name.
  std::pair<QString, QString> goodsItem(const QString& rate) {
    const QString code = QStringLiteral("V") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString name = QStringLiteral("کالای نرخ دار ") + code;
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1, ShenaseTAX) "
         "VALUES (:c, :n, 1, 1, 1, :r::numeric, 0, :t)",
         {{"c", code}, {"n", name}, {"r", rate}, {"t", kGoodsTaxId}});
    return {code, name};
  }
  // The goods window's save of an item's VAT rate (its other boxes as they are).
  void saveRate(const QString& code, const QString& rate) {
    const QStringList g = rows("SELECT ID, G1Code, G2Code, G3Code, UnitCode FROM tbl_Goods WHERE Code = :c", {{"c", code}});
    ASSERT_EQ(g.size(), 1);
    const QStringList f = g[0].split('|');
    TGoodsSave save;
    save.id = f[0].toLongLong();
    save.oldCode = code;
    save.columns = {{"Code", code}, {"Tax", rate}};
    save.groupKey = {{"g1", f[1].toInt()}, {"g2", f[2].toInt()}, {"g3", f[3].toInt()}};
    save.unitCode = f[4].toInt();
    const TGoodsSave::Result r = save.Save();
    ASSERT_TRUE(r.saved) << r.message.toStdString();
  }
  // How many rows of invoice f have a VAT their kept rate (what their packets
  // carry) does not give, and the first of them; "" when none.
  QString vatAgainstRate(const QString& f) {
    return value("SELECT count(*) || ' rows, the first at rate ' || min(R.Tax) || ' with VAT ' || min(D.TAXGoods) "
                 "FROM tbl_Factor_Detail AS D JOIN FUN_SAL_MovadianFactor(:f) AS R ON R.ID = D.ID "
                 "WHERE round(R.Tax * (trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0)) / 100) <> D.TAXGoods "
                 "HAVING count(*) > 0",
                 {{"f", f.toLongLong()}});
  }
};

// A goods item's VAT rate changed by the goods window's save while another
// computer saves a 300-row sale holding it, the change landing before the
// save, while it waits for a lock before or after it read the rates, or
// after it: every row's kept rate gives its VAT, the old rate or the new one
// whole. Where the change lands is drawn from a fixed seed, round by round.
TEST_F(SalePrintTest, ARateChangedWhileASaleIsSavedIsTheRateItsVatWasReckonedWith) {
  enum Landing { Before, AtTitle, AtNumbers, AtStores, After, kLandings };
  const char* const landingNames[] = {"before the save", "while it waits for its title",
                                      "while it waits for the title's numbers", "while it waits for its store",
                                      "after the save"};
  const auto [goods, name] = goodsItem("9");
  const QString table = QStringLiteral("\"TEMPTolvaneDB\".\"PC7Factor\"");
  exec("CREATE TABLE " + table + " (LIKE " + factorSql + " INCLUDING ALL)");
  exec("CREATE TABLE \"TEMPTolvaneDB\".\"PC7Dealer\" (LIKE " + dealerSql + " INCLUDING ALL)");
  exec("INSERT INTO " + table + " (GoodsCode, Tedad, Price, GoodsDiscont, TAXGoods) "
       "SELECT :g, 1 + N % 7, 100000 + N * 1000, N * 10, 0 FROM generate_series(1, 300) AS N",
       {{"g", goods}});
  salestest::Header h;
  h.ht2 = seeded::kPartyAli;
  // the sale the rounds edit
  h.number = saveOn(*fixture, h, 0, "[PC7Factor]", "[PC7Dealer]");
  const qint64 edited = h.number;
  std::mt19937 draw(20240610);
  QString rate = QStringLiteral("9");
  for (int round = 0; round < 16; ++round) {
    const Landing landing = Landing(draw() % kLandings);
    const bool edit = draw() % 2 == 0;
    SCOPED_TRACE(QStringLiteral("round %1: %2, %3").arg(round).arg(edit ? "an edit" : "a new sale")
                     .arg(landingNames[landing]).toStdString());
    rate = rate == QLatin1String("9") ? QStringLiteral("10") : QStringLiteral("9");
    salestest::Header s = h;
    s.number = edit ? edited : 0;
    qint64 saved = 0;
    const auto saveSale = [&, s, edit](TADOConnection& conn) {
      saved = saveOn(conn, s, edit ? 1 : 0, "[PC7Factor]", "[PC7Dealer]");
    };
    if (landing == Before) {
      ASSERT_NO_FATAL_FAILURE(saveRate(goods, rate));
    }
    if (landing == Before || landing == After) {
      const OtherComputer other = anotherComputer(saveSale, [] {});
      ASSERT_EQ(other.error, QString());
    } else {
      // this computer holds what the save waits for, changes the rate meanwhile, then lets go
      TTransaction hold(*fixture);
      if (landing == AtTitle) exec("SELECT 1 FROM tbl_FactorKind WHERE Code = 1 FOR UPDATE");
      if (landing == AtNumbers) exec("SELECT FUN_SAL_LockFactorNumber(1, 1)");
      if (landing == AtStores) exec("SELECT 1 FROM tbl_StoreHouse WHERE Code = 1 FOR UPDATE");
      const OtherComputer other = anotherComputer(saveSale, [&] {
        saveRate(goods, rate);
        hold.Commit();
      });
      ASSERT_EQ(other.error, QString());
      EXPECT_FALSE(other.finishedBeforeRelease) << "the save did not wait";
    }
    if (landing == After) {
      ASSERT_NO_FATAL_FAILURE(saveRate(goods, rate));
    }
    const QString f = factorID(saved, 1);
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(vatAgainstRate(f).toStdString(), "");
    EXPECT_EQ(value("SELECT count(DISTINCT Tax) FROM FUN_SAL_MovadianFactor(:f)", {{"f", f.toLongLong()}}), "1");
  }
}

// A sale of two goods items accepted, the catalogue edited afterwards (a
// name, a tax id, a VAT rate), then the sale edited: with the item's row
// kept, or removed in one save and added back in the next. The packets carry
// what was kept for the item, its VAT reckoned at its kept rate, and the
// authority ends holding the books with nothing it would object to.
TEST_F(SalePrintTest, WhatWasKeptOfAGoodsItemStaysWithAnAcceptedSaleAcrossItsSaves) {
  struct Case {
    const char* what;
    const char* sql;  // the catalogue's edit, :g the item
  };
  const QList<Case> edits = {
      {"renamed", "UPDATE tbl_Goods SET CName = CName || ' نو' WHERE Code = :g"},
      {"its tax id changed", "UPDATE tbl_Goods SET ShenaseTAX = '2710000138631' WHERE Code = :g"},
      {"its VAT rate from 9 to 10", "UPDATE tbl_Goods SET Tax = 10 WHERE Code = :g"},
  };
  for (const bool removed : {false, true}) {
    for (const Case& k : edits) {
      SCOPED_TRACE(std::string(k.what) + (removed ? ", its row removed and added back" : ", its row kept"));
      const size_t before = fake->Objections().size();
      const auto [a, aName] = goodsItem("9");
      const Sale s = sale();
      const salestest::Row rowA{a, "2", "100000", "0", "18000"};
      const salestest::Row rowB{s.goods, "2", "210000", "0", "42000"};
      const auto saveRows = [&](const QList<salestest::Row>& list) {
        put(list);
        salestest::Header h;
        h.number = s.n;
        h.ht2 = seeded::kPartyAli;
        save(h, 1);
      };
      saveRows({rowB, rowA});
      TMovadian_ListFactors c(nullptr, dm.get());
      const QString main = sendMain(c, s);
      ASSERT_EQ(field(main, "Status"), "SUCCESS");
      exec(k.sql, {{"g", a}});
      if (removed) saveRows({rowB});
      saveRows({{s.goods, "3", "210000", "0", "0"}, rowA});
      EXPECT_EQ(value("SELECT TAXGoods::text FROM tbl_Factor_Detail WHERE FactorID = :f AND GoodsCode = :g",
                      {{"f", s.f.toLongLong()}, {"g", a}}),
                "18000");
      ASSERT_NO_FATAL_FAILURE(settle(c));
      EXPECT_EQ(fake->Objections().size(), before) << fake->Objections().back();
      const auto held = this->held(s);
      ASSERT_EQ(held.size(), 1u) << fake->HoldingsText();
      bool found = false;
      for (const ordered_json& row : held[0].at("body")) {
        if (row.value("sstt", "") != aName.toStdString()) continue;
        found = true;
        EXPECT_EQ(row.at("sstid").get<std::string>(), kGoodsTaxId);
        EXPECT_EQ(row.at("vra").get<double>(), 9.0);
        EXPECT_EQ(row.at("vam").get<double>(), 18000.0);
      }
      EXPECT_TRUE(found) << "the authority holds no row of the item under its name as sent: " << fake->HoldingsText();
    }
  }
}

// A main sent and left without an answer, let go by hand (set refused, or
// removed and collected again), the catalogue or the buyer edited, the sale
// sent again (under the same tax id), and then the first packet accepted: a
// resend keeps nothing again, so the books are what the authority took and
// no correction is written.
TEST_F(SalePrintTest, AResendUnderTheSameTaxIdKeepsNothingAgain) {
  QList<CatalogueEdit> edits = catalogueEdits();
  edits.insert(2, {"its VAT rate from 10 to 9", "UPDATE tbl_Goods SET Tax = 9 WHERE Code = :g"});
  for (const bool removed : {false, true}) {
    for (const CatalogueEdit& k : edits) {
      SCOPED_TRACE(std::string(k.what) + (removed ? ", removed and collected again" : ", let go by F10"));
      exec("UPDATE tbl_Second_Tafsili SET TAXCodePosti = '1234567891' WHERE Code = 1");
      const size_t before = fake->Objections().size();
      const Sale s = sale();
      TMovadian_ListFactors c(nullptr, dm.get());
      fake->QueueInvoices("NOT_FOUND");
      collect(c);
      QString main = record(s.f);
      c.TIK_Factor(main.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(main, "Status"), "NOT_FOUND");
      const QString taxid = field(main, "TAXID");
      letGo(c, main, removed);
      exec(k.sql, {{"g", s.goods}});
      collect(c);
      main = record(s.f);
      c.TIK_Factor(main.toLongLong(), true);
      c.SEND_SORATHESAB();
      ASSERT_EQ(field(main, "TAXID"), taxid) << "sent again under another tax id";
      // the first packet accepted, the second refused as its duplicate
      fake->DecideAll("SUCCESS");
      fake->DecideAtOnce();
      fake->ClearLog();
      ASSERT_NO_FATAL_FAILURE(settle(c));
      EXPECT_EQ(field(main, "Status"), "SUCCESS");
      EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2", {{"f", s.f.toLongLong()}}),
                "0")
          << "a correction nobody asked for";
      const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
      EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                              [](const taxtest::LoggedRequest& q) { return q.invoice.at("header").at("ins") == 2; }),
                0);
      EXPECT_EQ(fake->Objections().size(), before) << fake->Objections().back();
      expectHeldAsBooks(s);
    }
  }
}

// A main record an older version sent, set waiting by hand (the books keep a
// packet of its uid and no tax id for it), set ready again and sent, its packet
// accepted, and then the catalogue or the buyer edited: what the sent packet
// carried is kept at its mark all the same, so the sale's next save owes no
// correction.
TEST_F(SalePrintTest, WhatTheFirstPacketThatWentCarriedIsKeptWhateverWaitedBeforeIt) {
  for (const CatalogueEdit& k : catalogueEdits()) {
    SCOPED_TRACE(k.what);
    exec("UPDATE tbl_Second_Tafsili SET TAXCodePosti = '1234567891' WHERE Code = 1");
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString main = record(s.f);
    // a record an older version sent before the books kept packets, refused
    exec("UPDATE tbl_Movadian SET Status = 'FAILED', UID = 'b7e5a1c0-0000-4000-8000-000000000001' WHERE ID = :id",
         {{"id", main.toLongLong()}});
    setStatusByHand(*fixture, main.toLongLong(), field(main, "Status"), "PENDING");
    ASSERT_EQ(field(main, "Status"), "PENDING");
    setStatusByHand(*fixture, main.toLongLong(), "PENDING", "");
    c.TIK_Factor(main.toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
    exec(k.sql, {{"g", s.goods}});
    edit(s, "2");
    EXPECT_EQ(corrections(s), 0) << "a correction nobody asked for";
    fake->ClearLog();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(correctionsSent(), 0);
    expectHeldAsBooks(s);
  }
}

}  // namespace
