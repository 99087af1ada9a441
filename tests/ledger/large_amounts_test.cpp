// Amounts beyond 64 bits: a voucher of 5 x 10^20 Rials on each side goes from
// the voucher's lines to the server and back, into the trial balance and the
// account card, onto paper and into a workbook with every digit.
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "ReportFakes.h"
#include "TestFiles.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "controls/TEditBox.h"
#include "core/Money.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "taraz/TTarazAzmayeshi.h"
#include "taraz/TfrmTarazAzmayeshi.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

using ledgertest::LedgerTest;
using testsupport::FakeExcelUi;
using testsupport::RecordingPresenter;

const QString kHalf = QStringLiteral("500000000000000000000");         // 5 x 10^20
const QString kHalfShown = QStringLiteral("500,000,000,000,000,000,000");
const QString kPart1 = QStringLiteral("300000000000000000001");
const QString kPart2 = QStringLiteral("199999999999999999999");

class LargeAmountsTest : public LedgerTest {
 protected:
  static inline const QString kTemp = QStringLiteral("[TESTPCDocDetail]");

  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    // the empty year 1404: only this voucher is in it
    dm->sFinancialYear_Code = QStringLiteral("2");
    dm->sFinancialYear_Name = QStringLiteral("1404");
    dm->sFinancailYear_StartDATE = QStringLiteral("1404/01/01");
    dm->sFinancailYear_EndDATE = QStringLiteral("1404/12/29");
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت نمونه کلوارو");
    ledgertest::makeScratchTables(*dm, QStringLiteral("TESTPC"));
    hooks.set(TDocument::NowHHNN, [] { return QStringLiteral("10:30"); });
    hooks.set(TAccountCard::bShowWindows, false);
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excel);
  }

  // The voucher: two debit lines on the cash account and one credit line on
  // the capital account, typed into the voucher's lines and saved as number 1.
  void saveVoucher() {
    TDocument doc(nullptr, dm.get(), kTemp);
    TDocLinesModel* lines = doc.Lines();
    lines->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", kPart1}, {"Bes", "0"},
                       {"Comment", QStringLiteral("واریز اول")}});
    lines->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", kPart2}, {"Bes", "0"},
                       {"Comment", QStringLiteral("واریز دوم")}});
    lines->AppendLine({{"Kol", 301}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "0"}, {"Bes", kHalf},
                       {"Comment", QStringLiteral("سرمایه")}});
    EXPECT_TRUE(doc.CALC_SUM_BedBes().isZero());
    EXPECT_EQ(doc.Header.sSumBed, kHalf);
    ASSERT_TRUE(doc.Save_Document("1", "1404/02/01", QStringLiteral("سند کلان")))
        << answers.texts().join(" | ").toStdString();
  }

  RecordingPresenter presenter;
  FakeExcelUi excel;
};

TEST_F(LargeAmountsTest, AVoucherOfFiveTimesTenToTheTwentyKeepsEveryDigitEverywhere) {
  saveVoucher();
  if (HasFatalFailure()) return;
  EXPECT_EQ(rows("SELECT D.Kol, D.Bed, D.Bes FROM tbl_Document_Detail D JOIN tbl_Document_Header H "
                 "ON H.SanadID = D.SanadID WHERE H.YearCode = 2 AND H.Sanad_Num = 1 ORDER BY D.ID"),
            QStringList({"101|" + kPart1 + "|0", "101|" + kPart2 + "|0", "301|0|" + kHalf}));
  EXPECT_EQ(value("SELECT SanadTaraz FROM tbl_Document_Header WHERE YearCode = 2 AND Sanad_Num = 1"), "1");

  // reloaded into the voucher window: the lines, the totals and the balance
  {
    TDocument doc(nullptr, dm.get(), kTemp);
    doc.Show_Document_Detail("1", dEditMode, false);
    ASSERT_TRUE(doc.frmDoc_Detail);
    ASSERT_EQ(doc.Lines()->rowCount(), 3);
    EXPECT_EQ(doc.Lines()->Line(0).Bed.toString(), kPart1);
    EXPECT_EQ(doc.Lines()->Line(2).Bes.toString(), kHalf);
    EXPECT_TRUE(doc.CALC_SUM_BedBes().isZero());
    EXPECT_TRUE(doc.bSanad_Taraz);
    EXPECT_EQ(doc.Header.sSumBes, kHalf);
    EXPECT_EQ(doc.frmDoc_Detail->edSumBed->text(), kHalfShown);
    EXPECT_EQ(doc.frmDoc_Detail->edSumBes->text(), kHalfShown);
    EXPECT_EQ(doc.frmDoc_Detail->edDiff->text(), "0");
    delete doc.frmDoc_Detail.data();
  }

  // the trial balance: the turnover and balance totals and the rows
  auto taraz = std::make_unique<TTarazAzmayeshi>(nullptr, dm.get());
  taraz->sSSanad = "0";
  taraz->sESanad = "0";
  taraz->sSDate = "1404/01/01";
  taraz->sEDate = "1404/12/29";
  QTemporaryDir dir;
  excel.fileName = dir.filePath("taraz.xlsx");
  bool shown = false;
  whenShown<TfrmTarazAzmayeshi_Kol>(
      [&](TfrmTarazAzmayeshi_Kol* w) {
        EXPECT_EQ(w->edSumBed->text(), kHalfShown);
        EXPECT_EQ(w->edSumBes->text(), kHalfShown);
        EXPECT_EQ(w->edSumMondehBed->text(), kHalfShown);
        EXPECT_EQ(w->edSumMondehBes->text(), kHalfShown);
        EXPECT_EQ(gridColumn(w->DBGridTaraz, "KolCode"), QStringList({"101", "301"}));
        EXPECT_EQ(gridColumn(w->DBGridTaraz, "Bed").first(), kHalfShown);
        w->DBGridTaraz->setFocus();
        key(Qt::Key_E, Qt::ControlModifier);  // the window's rows to a workbook
      },
      &shown);
  taraz->Show_TarazAzmayeshi_Kol();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(QFile::exists(excel.fileName));
  const QString tarazBook = QString::fromUtf8(testsupport::zipMember(excel.fileName, "xl/sharedStrings.xml")) +
                            QString::fromUtf8(testsupport::zipMember(excel.fileName, "xl/worksheets/sheet1.xml"));
  EXPECT_EQ(tarazBook.count(kHalf), 4) << tarazBook.toStdString();  // turnover and balance of both rows

  // printed: the rows and the totals come out whole
  taraz->ViewRpt(alKol, true, {101, 301}, false);
  ASSERT_TRUE(presenter.prepared);
  const QString tarazPdf = dir.filePath("taraz.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(tarazPdf));
  const QString tarazText = testsupport::pdfText(tarazPdf);
  EXPECT_GE(tarazText.count(kHalfShown), 3) << tarazText.toStdString();

  // the account card of the cash account: rows, running balance and footer
  TAccountCard card(nullptr, dm.get());
  card.Show_AccountCard_ByParams(accSimple, "2", "101", "1", "0", "0", "0", QStringLiteral("صندوق"), "1404/01/01",
                                 "1404/12/29");
  TfrmAccountCard* w = card.frmAccCard;
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 2);
  EXPECT_EQ(w->ADOQList.Value(1, w->ADOQList.FieldIndex("Mande")).toString(), kHalf);
  EXPECT_EQ(w->edSumBed->text(), kHalfShown);
  EXPECT_EQ(w->edSumBes->text(), "0");
  EXPECT_EQ(w->edMande->text(), kHalfShown);
  EXPECT_EQ(w->edMandeType->text(), QStringLiteral("بدهکار"));
  // the grid shows them grouped
  const auto grid = [w](int row, const char* field) {
    const int c = w->DBGridList->Model()->columnOfField(QString::fromLatin1(field));
    auto* d = qobject_cast<QStyledItemDelegate*>(w->DBGridList->itemDelegateForColumn(c));
    const QVariant v = w->DBGridList->model()->index(row, c).data();
    return d ? d->displayText(v, QLocale()) : v.toString();
  };
  EXPECT_EQ(grid(0, "Bed"), "300,000,000,000,000,000,001");
  EXPECT_EQ(grid(1, "MandeView"), kHalfShown);

  // the card on paper: both lines, the running balance and the total
  presenter.prepared.reset();
  card.Print(true, w);
  ASSERT_TRUE(presenter.prepared);
  const QString cardPdf = dir.filePath("card.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(cardPdf));
  const QString cardText = testsupport::pdfText(cardPdf);
  EXPECT_TRUE(cardText.contains("300,000,000,000,000,000,001")) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains("199,999,999,999,999,999,999"));
  EXPECT_GE(cardText.count(kHalfShown), 2);  // the last running balance and the debit total

  // the card's workbook: the amounts as their exact digits (text cells)
  excel.fileName = dir.filePath("card.xlsx");
  ASSERT_TRUE(card.ExportToExcel(w));
  const QString cardBook = QString::fromUtf8(testsupport::zipMember(excel.fileName, "xl/sharedStrings.xml")) +
                           QString::fromUtf8(testsupport::zipMember(excel.fileName, "xl/worksheets/sheet1.xml"));
  for (const QString& digits : {kPart1, kPart2, kHalf}) EXPECT_TRUE(cardBook.contains(digits)) << digits.toStdString();
}

// The edit box shows such an amount grouped, and reads it back exactly.
TEST_F(LargeAmountsTest, EditBoxesShowAndReadTheWholeAmount) {
  TEditBox box;
  box.SetVar(IntKama);
  box.SetValue(kHalf);
  EXPECT_EQ(box.text(), kHalfShown);
  EXPECT_EQ(box.Value(), kHalf);
  EXPECT_EQ(Money::parse(box.Value()).format("#,##0"), kHalfShown);
}

}  // namespace
