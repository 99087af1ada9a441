// The printed invoice as its reader sees it: a long goods code whole in its
// cell, the row's comment on a line of its own that wraps, every label beside
// its value, every column's widest value (a thirteen-digit code, amounts of a
// thousand billion Rials) whole. Checked on the prepared page and on a picture
// of the PDF.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "InvoiceFixture.h"
#include "PdfText.h"
#include "PictureCheck.h"
#include "PrintLayout.h"
#include "print/TPrintFactor.h"
#include "report/ReportFonts.h"
#include "report/TReport.h"

using namespace salestest;
using testsupport::PictureCheck;

namespace {

const QString kLongCode = QStringLiteral("100100001");
const QString kComment =
    QStringLiteral("تحویل در انبار مشتری، بسته بندی کارتنی دوازده عددی با برچسب تاریخ تولید و تاریخ انقضا");

class InvoicePrintLayoutTest : public InvoiceTest {
 protected:
  // A sale of a goods item with a nine-digit code and a long row comment; its FactorID.
  QString saleWithLongCodeAndComment() {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) VALUES "
         "(:c, 'روغن آفتابگردان سرخ کردنی دو لیتری', 1, 1, 1, 10, 0)",
         {{"c", kLongCode}});
    put({{kLongCode, "12", "1250000", "0", "1500000"}, {seeded::kGoodsMilk, "1", "600000", "0", "60000"}});
    exec("UPDATE " + factorSql + " SET GoodsComment = :t WHERE GoodsCode = :c", {{"t", kComment}, {"c", kLongCode}});
    Header h;
    return factorID(save(h), 1);
  }
  // A sale whose columns carry their widest values: thirteen-digit codes, a
  // row taxed 39,000,000 after a discount of 10,000,000, and rows whose price,
  // amount, discount and tax reach a thousand billion Rials; its FactorID.
  QString saleOfTheWidestValues() {
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, Price_1) VALUES "
         "('1001000123456', 'کالای مالیات دار', 1, 1, 1, 10, 0), ('1001000123457', 'کالای بی مالیات', 1, 1, 1, 0, 0), "
         "('1001000123458', 'کالای مالیات تمام', 1, 1, 1, 100, 0)");
    put({{"1001000123456", "4", "100000000", "10000000"},
         {"1001000123457", "1", "1000000000000", "1000000000000"},
         {"1001000123458", "1", "1000000000000", "0"}});
    Header h;
    return factorID(save(h), 1);
  }
  // Prints the invoice to a PDF and reads it back: its lines as read, and its
  // first page as a picture at the report's own 96 dots per inch.
  void printToPdf(TPrintFactor& p, const QString& name, QStringList& lines, QImage& page) {
    const QString pdf = PictureCheck::PictureDir() + "/" + name + ".pdf";
    QFile::remove(pdf);
    hooks.set(TPrintFactor::PdfFileChooser, [pdf](QWidget*, const QString&) { return pdf; });
    ASSERT_TRUE(p.PrintFactor(acPDF));
    lines = testsupport::PdfLinesRightToLeft(pdf);
    const QString png = PictureCheck::PictureDir() + "/" + name;
    QProcess ppm;
    ppm.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
              {"-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    ASSERT_TRUE(ppm.waitForFinished(30000));
    page = QImage(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
  }
  // The sale's print of the standard layout, laid out as the program does it:
  // the templates' font names stand for the installed fonts first.
  static void layOut(TPrintFactor& p, TReport& report, const QString& factorID,
                     std::shared_ptr<TPreparedReport>& prepared) {
    ReportFonts::ensureSubstitutions();
    p.sFactorID = factorID;
    p.sFactorTitleCode = "1";
    p.sPrintID = "1";
    QString error;
    ASSERT_TRUE(p.LoadReport(report, &error)) << error.toStdString();
    prepared = report.PrepareReport();
    ASSERT_GE(prepared->pageCount(), 1);
  }
  // The memo of a name on the first page whose text holds `part`.
  static const TPreparedItem* item(const TPreparedReport& r, const QString& name, const QString& part = QString()) {
    for (const auto& i : r.pages[0].items)
      if (i.object->Name == name && i.text.contains(part)) return &i;
    return nullptr;
  }
};

TEST_F(InvoicePrintLayoutTest, ALongCodeAndARowCommentPrintWholeInTheirPlaces) {
  TPrintFactor p(nullptr, dm.get());
  TReport report;
  std::shared_ptr<TPreparedReport> prepared;
  ASSERT_NO_FATAL_FAILURE(layOut(p, report, saleWithLongCodeAndComment(), prepared));
  EXPECT_TRUE(prepared->warnings.isEmpty()) << prepared->warnings.join("\n").toStdString();

  EXPECT_TRUE(testsupport::EveryTextFitsItsBox(*prepared));

  // the comment on a line of its own under the goods' name
  const TPreparedItem* goods = item(*prepared, "memoGoodsName", kComment);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->text, QStringLiteral("روغن آفتابگردان سرخ کردنی دو لیتری\n") + kComment);
  // the rest of its row as tall as it, so the row's frame stays whole
  const TPreparedItem* code = item(*prepared, "memoGoodsCode", kLongCode);
  ASSERT_NE(code, nullptr);
  EXPECT_DOUBLE_EQ(code->rect.height(), goods->rect.height());
  EXPECT_GT(goods->rect.height(), 22);

  // "کد :" beside the party's code, the phone's label beside the phone
  for (const auto& [label, value] : {std::pair{"lblPartyCode", "memoPartyCode"}, std::pair{"lblTel", "memoTel"}}) {
    const TPreparedItem* l = item(*prepared, label);
    const TPreparedItem* v = item(*prepared, value);
    ASSERT_TRUE(l && v) << label;
    const auto* lm = static_cast<const TReportMemo*>(l->object);
    const auto* vm = static_cast<const TReportMemo*>(v->object);
    const double labelInk = l->rect.left() + lm->Padding;  // its text starts at its left edge
    const double valueInk = v->rect.right() - vm->Padding;  // the value's ends at its right edge
    EXPECT_LE(labelInk - valueInk, 8) << label;
  }

  // the PDF: the code read whole, the comment's words after the name's
  QStringList lines;
  QImage page;
  ASSERT_NO_FATAL_FAILURE(printToPdf(p, QStringLiteral("invoice_print"), lines, page));
  const QString all = lines.join('\n');
  EXPECT_TRUE(all.contains(kLongCode)) << all.toStdString();
  int nameLine = -1, commentLine = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (nameLine < 0 && lines[i].contains(QStringLiteral("آفتابگردان"))) nameLine = i;
    if (commentLine < 0 && lines[i].contains(QStringLiteral("انبار مشتری"))) commentLine = i;
  }
  EXPECT_GE(nameLine, 0) << all.toStdString();
  EXPECT_GT(commentLine, nameLine) << all.toStdString();

  // the picture: the code's ink inside its cell, clear of both borders; ink under the name
  EXPECT_TRUE(testsupport::InkInside(page, code->rect)) << "the code";
  const QRect name = goods->rect.toAlignedRect();
  const QRect lower(name.left() + 3, name.top() + 24, name.width() - 6, name.height() - 27);
  EXPECT_FALSE(PictureCheck::InkBounds(page, lower).isEmpty()) << "no comment under the goods' name";
}

TEST_F(InvoicePrintLayoutTest, EveryColumnPrintsItsWidestValueWhole) {
  TPrintFactor p(nullptr, dm.get());
  TReport report;
  std::shared_ptr<TPreparedReport> prepared;
  ASSERT_NO_FATAL_FAILURE(layOut(p, report, saleOfTheWidestValues(), prepared));
  ASSERT_EQ(prepared->pageCount(), 1);
  EXPECT_TRUE(testsupport::EveryTextFitsItsBox(*prepared));

  struct Cell {
    const char* memo;
    const char* code;  // the row's goods code
    QString text;
  };
  const QList<Cell> cells = {
      {"memoGoodsCode", "1001000123456", "1001000123456"},
      {"memoBeforDiscont", "1001000123456", "400,000,000"},
      {"memoGoodsDiscont", "1001000123456", "10,000,000"},
      {"memoTAX", "1001000123456", "39,000,000"},
      {"memoTotalPrice", "1001000123456", "429,000,000"},
      {"memoPrice", "1001000123457", "1,000,000,000,000"},
      {"memoBeforDiscont", "1001000123457", "1,000,000,000,000"},
      {"memoGoodsDiscont", "1001000123457", "1,000,000,000,000"},
      {"memoTAX", "1001000123458", "1,000,000,000,000"},
      {"memoTotalPrice", "1001000123458", "2,000,000,000,000"},
  };
  // the cells of each row: the code's row band starts where its code memo does
  auto cellOf = [&](const Cell& c) -> const TPreparedItem* {
    const TPreparedItem* code = item(*prepared, "memoGoodsCode", QString::fromLatin1(c.code));
    if (!code) return nullptr;
    for (const auto& i : prepared->pages[0].items)
      if (i.object->Name == QLatin1String(c.memo) && qAbs(i.rect.top() - code->rect.top()) < 0.5) return &i;
    return nullptr;
  };
  for (const Cell& c : cells) {
    const TPreparedItem* i = cellOf(c);
    ASSERT_NE(i, nullptr) << c.memo << " of " << c.code;
    EXPECT_EQ(i->text, c.text) << c.memo << " of " << c.code;
  }

  QStringList lines;
  QImage page;
  ASSERT_NO_FATAL_FAILURE(printToPdf(p, QStringLiteral("invoice_widest"), lines, page));
  const QString all = lines.join('\n');
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::string(c.memo) + " of " + c.code);
    EXPECT_TRUE(all.contains(c.text)) << all.toStdString();
    EXPECT_TRUE(testsupport::InkInside(page, cellOf(c)->rect));
  }
}

}  // namespace
