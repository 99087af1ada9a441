// What an invoice adds up to is one figure wherever it is read: the tax rows
// window's totals, the packet built for the tax authority (whose bill is its
// amount after discount plus its taxes) and the invoice list, for every
// pattern, the gold one with its wage figures included.
#include <QJsonArray>
#include <QLabel>

#include "PictureCheck.h"
#include "TMakeFactorJSON.h"
#include "TaxSubmitFixture.h"
#include "TfrmMovadian_Factor.h"
#include "WidgetDriver.h"
#include "core/Money.h"
#include "db/ServerCall.h"

namespace {

using namespace taxsubmittest;
using testsupport::PictureCheck;
using testsupport::WidgetDriver;

class InvoiceRowsTotalsTest : public TaxSubmitTest {};

// The four amounts of an invoice, as whole Rials.
struct Totals {
  QString afterDis, tax, otherTax, net;
};

// An amount as shown (with separators) or stored, in one plain form.
std::string amount(const QString& s) {
  Money m;
  return Money::tryParse(QString(s).remove(','), &m) ? m.toString().toStdString() : "(" + s.toStdString() + ")";
}
std::string amount(const QJsonValue& v) { return QString::number(v.toDouble(), 'f', 0).toStdString(); }

// The gold editor's figures of one row, stored as the editor stores them.
void goldFigures(TADOConnection& conn, qint64 record, qint64 row) {
  TServerCall call(conn, QStringLiteral("SP_MOVADIAN_EditGold"));
  call.Arg("iID", record, "bigint").Arg("iRowID", row, "bigint").Arg("Ojrat", "80000", "numeric")
      .Arg("Sod", "15000", "numeric").Arg("Amalkary", "5000", "numeric").Arg("GoldSum", "100000", "numeric")
      .Arg("TaxOjrat", "10000", "numeric").Arg("VAT", "10", "numeric");
  call.Exec();
}

// The export editor's figures of one row.
void exportFigures(TADOConnection& conn, qint64 record, qint64 row) {
  TServerCall call(conn, QStringLiteral("SP_MOVADIAN_EditSaderat"));
  call.Arg("iID", record, "bigint").Arg("iRowID", row, "bigint").Arg("Vazn", "12.5", "numeric")
      .Arg("Arz", "100", "numeric").Arg("ArzKind", "EUR", "text").Arg("ArzRate", "50000", "numeric")
      .Arg("ArzeshRiali", "5000000", "numeric").Arg("ArzeshArzi", "100", "numeric");
  call.Exec();
}

TEST_F(InvoiceRowsTotalsTest, TheWindowThePacketAndTheListSayTheSameAmounts) {
  struct Case {
    const char* name;
    int olgo;
    QList<salestest::Row> rows;
    QString totalDiscount;
    void (*figures)(TADOConnection&, qint64 record, qint64 row);  // per row, nullptr: none
    Totals expected;
  };
  const QList<Case> cases = {
      // the wage's tax (10,000 on a wage, profit and commission of 100,000) is
      // the gold editor's figure; the invoice's VAT stays what the books hold
      {"a gold invoice", 3, {{"1002", "1", "4000000", "0", "400000"}}, "0", goldFigures,
       {"4000000", "400000", "0", "4400000"}},
      {"a gold invoice with a levy on a row and a discount", 3,
       {{"1002", "1", "4000000", "0", "400000"}, {"1001", "1", "1000000", "0", "100000", "20000"}}, "100000",
       goldFigures, {"4900000", "500000", "20000", "5420000"}},
      {"a plain invoice", 1,
       {{"1001", "3", "550000", "50000", "160000", "60000"}, {"1002", "2", "210000", "0", "42000"}}, "100000", nullptr,
       {"1920000", "202000", "60000", "2182000"}},
      {"an export invoice", 7, {{"1001", "1", "5000000", "0", "500000", "20000"}}, "0", exportFigures,
       {"5000000", "500000", "20000", "5520000"}},
  };
  // a levy of 20,000 a unit on milk
  exec("UPDATE tbl_Goods SET OtherTAXMoney = 20000 WHERE Code = '1001'");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TMovadian_ListFactors c(nullptr, dm.get());
    put(k.rows);
    salestest::Header h;
    h.totalDiscont = k.totalDiscount;
    const QString f = factorID(save(h), 1);
    collect(c);
    const QString id = record(f);
    ASSERT_FALSE(id.isEmpty());
    exec("UPDATE tbl_Movadian SET Olgo = :o WHERE ID = :id", {{"o", k.olgo}, {"id", id.toLongLong()}});
    if (k.figures)
      for (const QString& row : rows("SELECT ID::text FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY ID",
                                     {{"f", f.toLongLong()}}))
        k.figures(dm->MainADOConnection, id.toLongLong(), row.toLongLong());

    // the invoice list, read as the submission list reads it
    const QStringList list =
        rows("SELECT sum_AfterDis::text AS a, (Sum_Tax - Sum_OtherTax)::text AS t, Sum_OtherTax::text AS o, "
             "(sum_AfterDis + Sum_Tax)::text AS n FROM VW_FactorList WHERE FactorID = :f",
             {{"f", f.toLongLong()}});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().toStdString(),
              QStringList({k.expected.afterDis, k.expected.tax, k.expected.otherTax, k.expected.net}).join('|').toStdString());

    // the packet
    TMakeFactorJSON b(dm->MainADOConnection);
    b.s_CodeEghtesadi_Foroshande = kSellerCode;
    ASSERT_TRUE(b.MakeJason_Factor(id, "1")) << b.ErrorList.join('|').toStdString();
    QString json = b.sJSON_FACTOR;
    json.replace(QStringLiteral("fdate_"), QStringLiteral("1718000000000"));
    const QJsonObject packet = QJsonDocument::fromJson(json.toUtf8()).object();
    const QJsonObject header = packet.value("header").toObject();
    auto member = [&header](const char* m) { return amount(header.value(QLatin1String(m))); };
    EXPECT_EQ(member("tadis"), amount(k.expected.afterDis));
    EXPECT_EQ(member("tvam"), amount(k.expected.tax));
    EXPECT_EQ(member("todam"), amount(k.expected.otherTax));
    EXPECT_EQ(member("tbill"), amount(k.expected.net));
    EXPECT_EQ(member("cap"), amount(k.expected.net));
    // its rows add up to its header
    qint64 vam = 0, tsstam = 0;
    for (const QJsonValue& r : packet.value("body").toArray()) {
      vam += qint64(r.toObject().value("vam").toDouble());
      tsstam += qint64(r.toObject().value("tsstam").toDouble());
    }
    EXPECT_EQ(std::to_string(vam), member("tvam"));
    EXPECT_EQ(std::to_string(tsstam), member("tbill"));

    // the tax rows window
    bool shown = false;
    WidgetDriver::whenShown<TfrmMovadian_Factor>(
        [&](TfrmMovadian_Factor* w) {
          EXPECT_EQ(w->btnGold->isVisible(), k.olgo == 3);
          EXPECT_EQ(amount(w->edSumAfterDis->text()), amount(k.expected.afterDis));
          EXPECT_EQ(amount(w->edSumTax->text()), amount(k.expected.tax));
          EXPECT_EQ(amount(w->edSumOtherTax->text()), amount(k.expected.otherTax));
          EXPECT_EQ(amount(w->edSumKhales->text()), amount(k.expected.net));
          if (k.olgo == 3 && k.totalDiscount == "0") {
            w->resize(1600, 1000);
            PictureCheck pic(w, QSize(1600, 1000));
            pic.save("tax_invoice_rows_gold_totals");
            EXPECT_TRUE(pic.NothingClipped());
            EXPECT_TRUE(pic.ColumnsVisible(w->DBGridFactor, {QStringLiteral("مالیات"), QStringLiteral("جمع اجرت، سود و ..."),
                                                            QStringLiteral("مبلغ کل خالص")}));
            for (QLabel* box : {w->edSumAfterDis, w->edSumTax, w->edSumOtherTax, w->edSumKhales})
              EXPECT_TRUE(pic.Readable(box)) << box->objectName().toStdString();
          }
        },
        &shown);
    c.Show_FactorDetail(id.toLongLong());
    EXPECT_TRUE(shown);
  }
}

}  // namespace
