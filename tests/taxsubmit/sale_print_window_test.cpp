// The invoice window on a sale the tax authority accepted, after the
// catalogue changed: its rows are reckoned and named with what its packets
// carry, the window says what changed in the catalogue and that the invoice
// keeps what was sent, and what it shows is what the save stores and the
// correction carries.
#include <QLabel>
#include <QLineEdit>

#include "PacketsFixture.h"
#include "PictureCheck.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

class SalePrintWindowTest : public PacketsTest {};

TEST_F(SalePrintWindowTest, AnAcceptedSaleIsShownAndSavedAsItsPacketsCarryIt) {
  struct Case {
    const char* what;
    const char* sql;   // the catalogue's edit after the sale, :g the goods item
    QString said;      // what the window says of it
  };
  const QList<Case> edits = {
      {"its VAT rate from 9 to 10", "UPDATE tbl_Goods SET Tax = 10 WHERE Code = :g",
       QStringLiteral("نرخ مالیات ارزش افزوده آن اکنون 10 است (در این فاکتور 9)")},
      {"renamed", "UPDATE tbl_Goods SET CName = 'نام تازه' WHERE Code = :g",
       QStringLiteral("در فهرست کالاها اکنون «نام تازه» نام دارد")},
      {"its tax id changed", "UPDATE tbl_Goods SET ShenaseTAX = '2710000138631' WHERE Code = :g",
       QStringLiteral("شناسه مالیاتی آن اکنون 2710000138631 است (در این فاکتور 2710000138624)")},
  };
  for (const bool removed : {false, true}) {
    for (const Case& k : edits) {
      SCOPED_TRACE(std::string(k.what) + (removed ? ", its row removed in one save and added back in the next"
                                                  : ", its row's quantity edited"));
      // a sale of the item at 9 % (two at 100,000: VAT 18,000) beside another, accepted
      const QString a = QStringLiteral("W") + QUuid::createUuid().toString(QUuid::Id128).left(12);
      const QString aName = QStringLiteral("کالای پنجره ") + a;
      exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1, ShenaseTAX) "
           "VALUES (:c, :n, 1, 1, 1, 9, 0, :t)",
           {{"c", a}, {"n", aName}, {"t", kGoodsTaxId}});
      const Sale s = sale();
      put({{s.goods, "2", "210000", "0", "42000"}, {a, "2", "100000", "0", "18000"}});
      salestest::Header h;
      h.number = s.n;
      h.ht2 = seeded::kPartyAli;
      save(h, 1);
      TMovadian_ListFactors c(nullptr, dm.get());
      const QString main = sendMain(c, s);
      ASSERT_EQ(field(main, "Status"), "SUCCESS");
      exec(k.sql, {{"g", a}});

      open(1, QString::number(s.n), fEditMode);
      factor->MakeFactor_Editable(true);
      ASSERT_EQ(model()->rowCount(), 2);
      EXPECT_EQ(model()->Text(1, ffGoodsName).toStdString(), aName.toStdString());
      EXPECT_TRUE(form()->lblTaxPrint->isVisibleTo(form()));
      EXPECT_TRUE(form()->lblTaxPrint->text().contains(k.said)) << form()->lblTaxPrint->text().toStdString();
      if (!removed && &k == &edits.front()) {
        // the notice stands whole under the rows of a window of the screen's size
        testsupport::PictureCheck pic(form(), QSize(1600, 1000));
        pic.save("invoice_sale_print_notice");
        EXPECT_TRUE(pic.Visible(form()->lblTaxPrint));
        form()->hide();
      }
      if (removed) {
        model()->DeleteRow(1);
        ASSERT_TRUE(factor->Save_Factor(form()->HeaderValues())) << answers.texts().join('\n').toStdString();
        ASSERT_EQ(model()->rowCount(), 1);
        model()->AppendRow({{ffGoodsCode, a}, {ffTedad, QStringLiteral("3")}, {ffPrice, QStringLiteral("100000")}});
      } else {
        model()->SetField(1, ffTedad, QStringLiteral("3"));
      }
      // three at 100,000 at the rate its packets carry: VAT 27,000
      EXPECT_EQ(model()->Text(1, ffGoodsName).toStdString(), aName.toStdString());
      EXPECT_EQ(model()->Amount(1, ffTAXGoods).toString().toStdString(), "27000");
      const QString shownTax = form()->edTAX->text(), shownNet = form()->edKhales->text();
      EXPECT_EQ(shownTax.toStdString(), "69,000");
      answers.entries.clear();
      ASSERT_TRUE(factor->Save_Factor(form()->HeaderValues())) << answers.texts().join('\n').toStdString();
      // what was on screen is what was saved, and stays on screen
      EXPECT_EQ(value("SELECT TAXGoods::text FROM tbl_Factor_Detail WHERE FactorID = :f AND GoodsCode = :g",
                      {{"f", s.f.toLongLong()}, {"g", a}}),
                "27000");
      EXPECT_EQ(form()->edTAX->text().toStdString(), shownTax.toStdString());
      EXPECT_EQ(form()->edKhales->text().toStdString(), shownNet.toStdString());
      EXPECT_EQ(model()->Text(1, ffGoodsName).toStdString(), aName.toStdString());
      // and what the correction carries
      const QString corr = record(s.f, 2);
      ASSERT_FALSE(corr.isEmpty());
      fake->ClearLog();
      collect(c, 1);
      c.TIK_Factor(corr.toLongLong(), true);
      c.SEND_SORATHESAB();
      const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
      ASSERT_EQ(sent.size(), 1u);
      const ordered_json& row = sent[0].invoice.at("body")[1];
      EXPECT_EQ(row.at("sstt").get<std::string>(), model()->Text(1, ffGoodsName).toStdString());
      EXPECT_EQ(row.at("sstid").get<std::string>(), kGoodsTaxId);
      EXPECT_EQ(row.at("vra").get<double>(), 9.0);
      EXPECT_EQ(row.at("vam").get<double>(), 27000.0);
      factor.reset();
    }
  }
}

}  // namespace
