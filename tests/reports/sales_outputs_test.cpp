// What the sales kinds print: every template as PDF with its rows on the
// paper and the daily sales' four money sums.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SalesFixture.h"
#include "TestFiles.h"

using namespace reportstest;

namespace {

// Prints sales report kinds through their templates, exports each result to PDF and searches the
// text read back from it. A case names the kind, the template file it must choose, the filter
// values and some texts expected on the paper. Print leaves its document in presenter.prepared,
// which the test then exports to a temporary folder, so that pointer is cleared before each run
// and checked after it.
class SalesOutputsTest : public SalesReportsTest {};

TEST_F(SalesOutputsTest, EveryTemplatePrintsAsPdf) {
  // The checks read the PDF through pdftotext, so without that tool the whole test is skipped
  // before any report runs.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
  struct Case {
    TReportKind kind;
    QString file;
    std::function<void(TData&)> values;
    QStringList texts;  // on the paper
  };
  // No sort choice is set here, so each kind prints with its default. The amounts agree with the
  // grid tests: 137,000 is the net sale of kind 17 and 107 the remaining total of kind 21.
  const QList<Case> cases = {
      {rk_SAL_Forosh_Kharid_etc_Goods, "Forosh_Kharid_etc_Goods.fr3", [](TData& d) { sales(d), group4(d); },
       {"مجموع مبالغ خالص", "56,000", "146,000"}},
      // the four sums of the daily sales' own step
      {rk_SAL_Forosh_Rozaneh, "Forosh_Rozaneh.fr3", group4,
       {"S1", "53,000", "20,000", "15,000", "3,000", "4,000"}},
      {rk_SAL_Goods_GroupForPeople, "Goods_GroupForPeople.fr3", [](TData& d) { sales(d), group4(d), levels(d); },
       {"103-1-1-6", "142,000"}},
      {rk_SAL_ListAmaniGoods, "ListAmaniGoods.fr3", [](TData& d) { account(d, 103); }, {"پرداختی", "S2"}},
      {rk_SAL_ListGoodsDocumensOfPeople, "ListGoodsDocumensOfPeople.fr3", [](TData& d) { account(d, 103); },
       {"146,000", "48,000"}},
      {rk_SAL_NetSaleFactorPeople, "NetSaleFactorPeople.fr3", levels, {"137,000"}},
      {rk_SAL_NetSalesPurchase, "NetSalesPurchase.fr3", group4, {"139,000", "200,000"}},
      {rk_SAL_PersonNoFactor, "PersonNoFactor.fr3", [](TData& d) { sales(d), may(d); }, {"201-1-1-6"}},
      {rk_SAL_PriceOf_Goods_InFactor, "PriceOf_Goods_InFactor.fr3", [](TData& d) { sales(d), group4(d); },
       {"9,000", "146,000"}},
      {rk_SAL_PurchasedGoods_ByPerson, "PurchasedGoods_ByPerson.fr3", [](TData& d) { account(d, 201); }, {"107"}},
      {rk_SAL_ReportPersonGoods, "ReportPersonGoods.fr3", [](TData& d) { sales(d), group4(d), account(d, 103); },
       {"142,000"}},
      {rk_SAL_RizForosh_Rozaneh, "RizForosh_Rozaneh.fr3", [](TData& d) { sales(d), may(d); },
       {"1403/05/02", "10,000", "فاکتور فروش"}},
      {rk_SAL_SoratVasiatPeopleInFactor, "SoratVasiatPeopleInFactor.fr3", [](TData& d) { sales(d), levels(d); },
       {"144,000", "شیراز"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TData d = data();
    c.values(d);
    // Drops the previous case's document; otherwise a kind that prints nothing would be judged by
    // the paper of the one before.
    presenter.prepared.reset();
    run(c.kind, d, [&](TFactoreReport& r, TfrmReportView* w) {
      EXPECT_EQ(r.FReportFileName, c.file);
      // The print kind has to be chosen before Print is called.
      w->Setting->SetPrintKind(pkFastReport);
      r.Print(true);
    });
    // The pointer is used right below, so a missing document ends the whole test, including the
    // cases still to come.
    ASSERT_TRUE(presenter.prepared) << "nothing was printed";
    EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
    const QString pdf = dir.filePath(c.file + ".pdf");
    QString err;
    ASSERT_TRUE(presenter.prepared->exportPdf(pdf, &err)) << err.toStdString();
    const QString text = testsupport::pdfText(pdf);
    // The company name is expected on every template, whatever the kind.
    EXPECT_TRUE(text.contains("شرکت نمونه کلوارو")) << text.toStdString();
    for (const QString& t : c.texts) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    // The temporary folder is deleted with dir, so PDFs to be kept are copied out. QFile::copy
    // does not replace a file that already exists in the target folder.
    if (qEnvironmentVariableIsSet("KELVARO_KEEP_PDF"))
      QFile::copy(pdf, qEnvironmentVariable("KELVARO_KEEP_PDF") + "/" + c.file + ".pdf");
  }
}

}  // namespace
