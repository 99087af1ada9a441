// The printed receipt as its reader sees it, in a chart whose names are as
// long as a company's own: the party by its own name, each line's account and
// each check's bank and branch whole in their cells. Checked on the prepared
// page, on the PDF read back and on its picture.
#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include "PaymentFixture.h"
#include "PdfText.h"
#include "PictureCheck.h"
#include "PrintLayout.h"
#include "ReportFakes.h"
#include "report/ReportFonts.h"
#include "report/ReportUi.h"

namespace {

using testsupport::PictureCheck;

const QString kReceivables = QStringLiteral("حساب ها و اسناد دریافتنی تجاری");
const QString kChecksReceived = QStringLiteral("اسناد دریافتنی تجاری");
const QString kBankLong = QStringLiteral("ملت شعبه مرکزی میدان ونک تهران");
const QString kBankShort = QStringLiteral("ملت شعبه");

class ReceiptPrintTest : public paytest::PaymentTest {
 protected:
  // A receipt from Ali with a cash line and two checks, one of a bank and
  // branch longer than its column; its PayID.
  QString receiptOfLongNames() {
    exec("UPDATE tbl_Kol SET CName = :n WHERE Code = 103", {{"n", kReceivables}});
    exec("UPDATE tbl_Moeen SET CName = :n WHERE KolCode = 103 AND Code = 2", {{"n", kChecksReceived}});
    cash(1, 1, 101, 1, 0, 0, "5000000");
    check(1, "00123", "", "3000000");
    check(1, "00124", "", "4000000", "1403/04/10");
    exec("UPDATE " + checkSql + " SET BankName = CASE Check_Number WHEN '00123' THEN :a ELSE :b END, "
         "AccountNumber = '0101-2233-4455'",
         {{"a", kBankLong}, {"b", kBankShort}});
    return save(0, 0, 1).section('|', 0, 0);
  }
  // The receipt's print as the program lays it out (the templates' font names
  // standing for the installed fonts).
  std::shared_ptr<TPreparedReport> print(const QString& payID) {
    ReportFonts::ensureSubstitutions();
    hooks.install(&ReportUi::setPresenter, &presenter);
    TPayment p(nullptr, dm.get(), cashTable, checkTable, spentTable);
    p.PrintPreview_Resid(payID, true);
    return presenter.prepared;
  }
  // The memos of a name on the first page, top to bottom.
  static QList<const TPreparedItem*> items(const TPreparedReport& r, const QString& name) {
    QList<const TPreparedItem*> out;
    for (const auto& i : r.pages[0].items)
      if (i.object->Name == name) out << &i;
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
    return out;
  }
  testsupport::RecordingPresenter presenter;
};

TEST_F(ReceiptPrintTest, ThePartyByItsNameAndEveryAccountAndBankWhole) {
  const std::shared_ptr<TPreparedReport> r = print(receiptOfLongNames());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->pageCount(), 1);
  EXPECT_TRUE(r->warnings.isEmpty()) << r->warnings.join("\n").toStdString();
  EXPECT_TRUE(testsupport::EveryTextFitsItsBox(*r));

  // the party by its own name, not the path of the chart down to it
  const QList<const TPreparedItem*> party = items(*r, "memoParty");
  ASSERT_EQ(party.size(), 1);
  EXPECT_EQ(party[0]->text.toStdString(), "طرف حساب: علی رضایی (103-1-1-1)");

  // the rows: cash, then the two checks, each account and bank whole
  const QList<const TPreparedItem*> accounts = items(*r, "memoHesabName");
  const QList<const TPreparedItem*> banks = items(*r, "memoBankName");
  ASSERT_EQ(accounts.size(), 3);
  ASSERT_EQ(banks.size(), 3);
  EXPECT_EQ(accounts[1]->text.toStdString(), (kReceivables + " - " + kChecksReceived).toStdString());
  EXPECT_EQ(accounts[2]->text.toStdString(), accounts[1]->text.toStdString());
  EXPECT_EQ(banks[1]->text.toStdString(), kBankLong.toStdString());
  EXPECT_EQ(banks[2]->text.toStdString(), kBankShort.toStdString());
  // a row as tall as its longest cell, every cell of it as tall as the row
  for (int row = 1; row < 3; ++row) {
    SCOPED_TRACE(row);
    const double top = accounts[row]->rect.top(), height = accounts[row]->rect.height();
    EXPECT_GT(height, 22);
    for (const auto& i : r->pages[0].items)
      if (qAbs(i.rect.top() - top) < 0.5 && i.object->kind() == TReportObjectKind::Memo) {
        EXPECT_DOUBLE_EQ(i.rect.height(), height) << i.object->Name.toStdString();
      }
  }

  // the PDF: the party's name and each word of the long bank read back
  const QString pdf = PictureCheck::PictureDir() + "/receipt_print.pdf";
  QFile::remove(pdf);
  ASSERT_TRUE(r->exportPdf(pdf));
  const QString all = testsupport::PdfLinesRightToLeft(pdf).join('\n');
  EXPECT_TRUE(all.contains(QStringLiteral("علی رضایی"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("اشخاص"))) << "the party's chart path is printed";
  for (const QString& word : kBankLong.split(' ')) EXPECT_TRUE(all.contains(word)) << word.toStdString();
  // the party's code reads in its own order, as the invoice prints it
  EXPECT_TRUE(all.contains(QStringLiteral("103-1-1-1"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("1-1-1-103"))) << all.toStdString();
  // every column title whole on its one line
  const QStringList lines = testsupport::PdfLinesRightToLeft(pdf);
  QStringList titles;
  for (const auto& i : r->pages[0].items)
    if (i.object->Name.startsWith(QStringLiteral("lbl")) && i.rect.height() < 30) titles << i.text;
  ASSERT_TRUE(titles.contains(QStringLiteral("شماره چک / فیش")));
  for (const QString& t : titles) {
    bool whole = false;
    for (const QString& line : lines) whole = whole || line.contains(t);
    EXPECT_TRUE(whole) << t.toStdString() << " is not whole on one line:\n" << all.toStdString();
  }

  // the picture: the accounts' and banks' ink inside their cells; a text
  // wider than its cell printed on more than one line, each of them seen
  const QImage page = testsupport::PdfFirstPage(pdf, PictureCheck::PictureDir() + "/receipt_print");
  ASSERT_FALSE(page.isNull());
  for (const auto& i : r->pages[0].items) {
    if (i.object->Name != QStringLiteral("lblCheckNumber")) continue;
    // one line of ink inside the title's cell
    EXPECT_TRUE(testsupport::InkInside(page, i.rect));
    const auto* memo = static_cast<const TReportMemo*>(i.object);
    const QRect ink = PictureCheck::InkBounds(page, i.rect.toAlignedRect().adjusted(2, 2, -2, -2));
    EXPECT_LT(ink.height(), QFontMetricsF(memo->Font.toQFont(96)).height() * 1.4) << "more than one line";
  }
  for (const QList<const TPreparedItem*>& column : {accounts, banks})
    for (int row = 1; row < 3; ++row) {
      const TPreparedItem* cell = column[row];
      SCOPED_TRACE(cell->object->Name.toStdString() + " " + std::to_string(row));
      EXPECT_TRUE(testsupport::InkInside(page, cell->rect));
      const auto* memo = static_cast<const TReportMemo*>(cell->object);
      const QFontMetricsF fm(memo->Font.toQFont(96));
      if (fm.horizontalAdvance(cell->text) <= cell->rect.width() - 2 * memo->Padding) continue;
      const QRect ink = PictureCheck::InkBounds(page, cell->rect.toAlignedRect().adjusted(2, 2, -2, -2));
      EXPECT_GT(ink.height(), fm.height() * 1.5) << "one line of a longer text";
    }
}

// A payment to Alpha: an issued check drawn on a bank account of a long name
// and a received check spent on it, whose drawer's account is a party's whole
// path; every cell whole, the payee by its own name.
TEST_F(ReceiptPrintTest, APaymentsIssuedAndSpentChecksPrintWhole) {
  exec("UPDATE tbl_Kol SET CName = :n WHERE Code = 103", {{"n", kReceivables}});
  spend(1);  // the seeded received check 123456, drawn by Alpha
  check(2, "990001", "", "2000000", "1403/05/01", 201, 2);
  exec("UPDATE " + checkSql + " SET BankName = :b", {{"b", QStringLiteral("حساب جاری بانک ملت شعبه مرکزی میدان ونک")}});
  const QString id = save(0, 0, 2, {201, 1, 1, seeded::kPartyAlpha}).section('|', 0, 0);
  const std::shared_ptr<TPreparedReport> r = print(id);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->warnings.isEmpty()) << r->warnings.join("\n").toStdString();
  EXPECT_TRUE(testsupport::EveryTextFitsItsBox(*r));
  ASSERT_EQ(items(*r, "memoParty").size(), 1);
  EXPECT_EQ(items(*r, "memoParty")[0]->text.toStdString(), "طرف حساب: شرکت آلفا (201-1-1-2)");
  QStringList kinds;
  for (const TPreparedItem* i : items(*r, "memoLineKind")) kinds << i->text;
  EXPECT_EQ(kinds.join('|').toStdString(), "چک|چک خرج شده");
  const QList<const TPreparedItem*> accounts = items(*r, "memoHesabName");
  ASSERT_EQ(accounts.size(), 2);
  EXPECT_TRUE(accounts[1]->text.startsWith(kReceivables)) << accounts[1]->text.toStdString();
  EXPECT_TRUE(accounts[1]->text.endsWith(QStringLiteral("شرکت آلفا"))) << accounts[1]->text.toStdString();
}

}  // namespace
