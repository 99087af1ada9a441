// What a packet carries, what the books keep of the sale for it and its
// print (Carried) come from one read: another computer's save of the goods
// item, its unit, the buyer or the tax settings, landing anywhere inside the
// send's first transaction, leaves the books keeping what left, so the
// authority ends holding the books.
#include "CatalogueSaves.h"
#include "PacketsFixture.h"
#include "catalog/CatalogEntries.h"
#include "catalog/TUnits.h"
#include "lookup/TEditHesab.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;
using testsupport::WidgetDriver;
using Inside = TMovadianEngine::Inside;

class PacketReadOnceTest : public PacketsTest {
 protected:
  void SetUp() override {
    PacketsTest::SetUp();
    if (HasFatalFailure()) return;
    fake->DecideAtOnce();
    other = secondComputer();
    ASSERT_TRUE(other);
  }
  void TearDown() override {
    other.reset();
    PacketsTest::TearDown();
  }

  // The windows' code runs as the other computer while `work` runs.
  void asOther(const std::function<void()>& work) {
    TDMMain* was = DMMain;
    DMMain = other.get();
    try {
      work();
    } catch (...) {
      DMMain = was;
      throw;
    }
    DMMain = was;
  }

  // The goods windows' save of sale s's item, one box typed anew.
  void saveGoods(const Sale& s, const QString& column, const QVariant& v) {
    asOther([&] { EXPECT_EQ(saveGoodsColumn(s.goods, column, v), QString()); });
  }
  // The units window: unit 1's tax code typed anew and saved.
  void saveUnitTaxCode(const QString& code) {
    asOther([&] {
      bool shown = false;
      WidgetDriver::whenShown<TfrmUnits>([&](TfrmUnits* f) {
        WidgetDriver::gotoRow(f->DBGridList, "Code", "1");
        f->btnEdit->trigger();
        f->edCodeTax->SetValue(code);
        WidgetDriver::key(Qt::Key_F2);
      }, &shown);
      CatalogEntries::Show_UnitsForm();
      EXPECT_TRUE(shown);
    });
  }
  // The chart's floating accounts: the buyer's national code typed anew.
  void savePartyInChart(const QString& code) {
    asOther([&] {
      EXPECT_TRUE(savePartyColumn(seeded::kPartyAli, QStringLiteral("TAXCodeMeli"), code))
          << answers.texts().join('|').toStdString();
    });
  }
  // The account editor of the lookup (Ctrl+Enter on the buyer's account):
  // the national code typed anew and saved.
  void savePartyInAccountEditor(const QString& code) {
    asOther([&] {
      TEditHesab editor;
      WidgetDriver::whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
        e->edCodeMeli->SetValue(code);
        WidgetDriver::key(Qt::Key_F2);
      });
      EXPECT_TRUE(editor.ShowEditHesab("103", "1", "1", QString::number(seeded::kPartyAli),
                                       value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = :p",
                                             {{"p", seeded::kPartyAli}})));
    });
  }
  // The tax settings window's save (SP_MOVADIAN_SaveSetting): the seller's
  // economic code the connection check returned, the rest as they are.
  void saveSellerCode(const QString& code) {
    const QStringList s = rows("SELECT Yekta, VerKind, OlgoDefault, TasviehDefault, COALESCE(CSR, '') FROM "
                               "tbl_MovadianSetting ORDER BY ID LIMIT 1")[0].split('|');
    TServerCall call(other->MainADOConnection, QStringLiteral("SP_MOVADIAN_SaveSetting"));
    call.Arg("Yekta", s[0], "text").Arg("VerKind", s[1].toInt(), "integer").Arg("OlgoDefault", s[2].toInt(), "integer")
        .Arg("TasviehDefault", s[3].toInt(), "integer").ArgNull("NewKey", "text").Arg("CSR", s[4], "text")
        .Arg("CodeECO", code, "text");
    call.Exec();
  }

  // What the books keep of sale s's goods item and buyer, read plainly.
  QString keptGoods(const Sale& s, const char* column) {
    return value(QStringLiteral("SELECT COALESCE(%1::text, '') FROM tbl_MovadianSaleGoods WHERE FactorID = :f "
                                "AND GoodsCode = :g AND Named").arg(QLatin1String(column)),
                 {{"f", s.f.toLongLong()}, {"g", s.goods}});
  }
  QString keptBuyer(const Sale& s) {
    return value("SELECT COALESCE(TAXCodeMeli, '') FROM tbl_MovadianSaleBuyer WHERE FactorID = :f AND PartyCode = :p",
                 {{"f", s.f.toLongLong()}, {"p", seeded::kPartyAli}});
  }
  QString catalogue(const QString& sql, const Sale& s) { return value(sql, {{"g", s.goods}}); }

  // What the authority holds under tax id taxid: its main as it now stands.
  static std::vector<ordered_json> heldUnder(const QString& taxid) {
    std::vector<ordered_json> out;
    for (const taxtest::Holding& h : fake->Holdings())
      if (h.taxid == taxid.toStdString()) out.push_back(h.invoice);
    return out;
  }
  static std::string text(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

  std::unique_ptr<TDMMain> other;
};

// Another computer saves the sale's goods item (its name, tax id or unit),
// its unit's tax code, the buyer's national code (in the chart or in the
// account editor), or the seller's code in the settings, while this computer
// sends the sale's main: once the send holds the record, once its packet's
// content is read, once its identity is taken. Each save goes through, the
// packet that left carries what the books keep of the sale, the books weigh
// the packet with that (its print is the books'), nothing is owed, and once
// everything is answered the authority holds what the books keep.
TEST_F(PacketReadOnceTest, ASaveLandingInsideTheSendLeavesTheBooksKeepingWhatLeft) {
  struct Door {
    const char* what;
    // the value the save writes, given the one there now
    std::function<QString(const QString& now)> next;
    std::function<QString(const Sale&)> now;    // the catalogue's, the party's, the settings'
    std::function<void(const Sale&, const QString&)> save;
    std::function<QString(const Sale&)> kept;  // the books' for the sale; null: what the send read
    std::function<std::string(const ordered_json&)> carried;  // what the packet carries of it
  };
  const auto otherNationalCode = [](const QString& c) {
    return c == QLatin1String("0012345678") ? QStringLiteral("0023456789") : QStringLiteral("0012345678");
  };
  const QList<Door> doors = {
      {"the goods window: the item's name", [](const QString& n) { return n + QStringLiteral(" نو"); },
       [&](const Sale& s) { return catalogue("SELECT CName FROM tbl_Goods WHERE Code = :g", s); },
       [&](const Sale& s, const QString& v) { saveGoods(s, "CName", v); },
       [&](const Sale& s) { return keptGoods(s, "GoodsName"); },
       [](const ordered_json& j) { return text(j.at("body")[0].at("sstt")); }},
      {"the goods window: the item's tax id",
       [](const QString& t) { return t == QLatin1String(kGoodsTaxId) ? QStringLiteral("2710000138631")
                                                                      : QString::fromLatin1(kGoodsTaxId); },
       [&](const Sale& s) { return catalogue("SELECT ShenaseTAX FROM tbl_Goods WHERE Code = :g", s); },
       [&](const Sale& s, const QString& v) { saveGoods(s, "ShenaseTAX", v); },
       [&](const Sale& s) { return keptGoods(s, "ShenaseTAX"); },
       [](const ordered_json& j) { return text(j.at("body")[0].at("sstid")); }},
      {"the goods window: the item's unit", [](const QString& u) { return u == "1" ? QStringLiteral("2") : "1"; },
       [&](const Sale& s) { return catalogue("SELECT UnitCode FROM tbl_Goods WHERE Code = :g", s); },
       [&](const Sale& s, const QString& v) { saveGoods(s, "UnitCode", v.toInt()); },
       [&](const Sale& s) { return keptGoods(s, "UnitTAXCode"); },
       [](const ordered_json& j) { return text(j.at("body")[0].at("mu")); }},
      {"the units window: the unit's tax code", [](const QString& t) { return QString::number(t.toInt() + 1); },
       [&](const Sale&) { return value("SELECT CodeTax FROM tbl_Units WHERE Code = 1"); },
       [&](const Sale&, const QString& v) { saveUnitTaxCode(v); },
       [&](const Sale& s) { return keptGoods(s, "UnitTAXCode"); },
       [](const ordered_json& j) { return text(j.at("body")[0].at("mu")); }},
      {"the chart: the buyer's national code", otherNationalCode,
       [&](const Sale&) { return value("SELECT TAXCodeMeli FROM tbl_Second_Tafsili WHERE Code = 1"); },
       [&](const Sale&, const QString& v) { savePartyInChart(v); },
       [&](const Sale& s) { return keptBuyer(s); },
       [](const ordered_json& j) { return text(j.at("header").at("bid")); }},
      {"the account editor: the buyer's national code", otherNationalCode,
       [&](const Sale&) { return value("SELECT TAXCodeMeli FROM tbl_Second_Tafsili WHERE Code = 1"); },
       [&](const Sale&, const QString& v) { savePartyInAccountEditor(v); },
       [&](const Sale& s) { return keptBuyer(s); },
       [](const ordered_json& j) { return text(j.at("header").at("bid")); }},
      {"the tax settings: the seller's code",
       [](const QString& c) { return c == QLatin1String(kSellerCode) ? QStringLiteral("14003778991")
                                                                      : QString::fromLatin1(kSellerCode); },
       [&](const Sale&) { return value("SELECT CodeECO FROM tbl_MovadianSetting ORDER BY ID LIMIT 1"); },
       [&](const Sale&, const QString& v) { saveSellerCode(v); }, nullptr,
       [](const ordered_json& j) { return text(j.at("header").at("tins")); }},
  };
  const struct {
    Inside at;
    const char* what;
  } landings[] = {{Inside::Held, "once the send holds the record"},
                  {Inside::Read, "once the packet's content is read"},
                  {Inside::Identified, "once the packet's identity is taken"}};
  const auto send = [&](const Door& door, Inside at) {
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    const QString main = record(s.f);
    c.TIK_Factor(main.toLongLong(), true);
    const QString before = door.now(s);
    const QString typed = door.next(before);
    bool saved = false;
    c.Within = [&](Inside step, qint64 id) {
      if (step != at || id != main.toLongLong() || saved) return;
      saved = true;
      door.save(s, typed);
    };
    fake->ClearLog();
    c.SEND_SORATHESAB();
    c.Within = nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(door.now(s), typed) << "the save was lost";
    ASSERT_EQ(field(main, "Status"), "SUCCESS") << field(main, "Error").toStdString();
    const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
    ASSERT_EQ(sent.size(), 1u);
    const std::string left = door.carried(sent[0].invoice);
    const QString kept = door.kept ? door.kept(s) : before;
    EXPECT_EQ(left, kept.toStdString()) << "the packet left carrying other than what the books keep of it";
    EXPECT_EQ(value("SELECT P.Carried IS NOT DISTINCT FROM FUN_MOVADIAN_PrintOf(P.FactorID, P.KindSorat, P.Olgo)"
                    " FROM tbl_MovadianPacket AS P WHERE P.MovadianID = :m",
                    {{"m", main.toLongLong()}}),
              "true")
        << "the books weigh the packet with other than they hold";
    EXPECT_EQ(corrections(s), 0);
    ASSERT_NO_FATAL_FAILURE(settle(c));
    const auto held = heldUnder(field(main, "TAXID"));
    ASSERT_EQ(held.size(), 1u) << fake->HoldingsText();
    EXPECT_EQ(door.carried(held[0]), kept.toStdString())
        << "the authority holds other than the books";
  };
  for (const Door& door : doors) {
    for (const auto& landing : landings) {
      SCOPED_TRACE(std::string(door.what) + ", " + landing.what);
      send(door, landing.at);
    }
  }
}

}  // namespace
