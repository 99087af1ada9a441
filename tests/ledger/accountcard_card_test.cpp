// The account card: its server function, the card window's rows, totals and
// ticks, the in-card filter, print and Excel export.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "accountcard/TfrmViewCheckInHesabCard.h"
#include "filter/TfrmMainFilter.h"
#include "temptables/TMakeTempTable.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "ReportFakes.h"
#include "TestFiles.h"

namespace {

using namespace ledgertest;

using testsupport::RecordingPresenter;

using testsupport::FakeExcelUi;

class AccountCardTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.set(TAccountCard::bShowWindows, false);
    card = std::make_unique<TAccountCard>(&owner, dm.get());  // owned: it stays when its cards close
  }
  void TearDown() override {
    card.reset();
    LedgerTest::TearDown();
  }

  TfrmAccountCard* open(const QString& K, const QString& M, const QString& T1, const QString& T2,
                        const QString& from = QStringLiteral("1403/01/01"),
                        const QString& to = QStringLiteral("1403/12/30"), const QString& year = QStringLiteral("1")) {
    const int before = card->Windows().size();
    card->Show_AccountCard_ByParams(accSimple, year, K, M, T1, T2, QStringLiteral("0"), QStringLiteral("حساب"), from,
                                    to);
    if (card->Windows().size() != before + 1) return nullptr;
    return card->frmAccCard;
  }
  static QString field(TfrmAccountCard* w, int row, const char* f) {
    const int c = w->ADOQList.FieldIndex(QString::fromLatin1(f));
    return w->ADOQList.Value(row, c).toString();
  }
  static QString last(TfrmAccountCard* w, const char* f) { return field(w, w->ADOQList.RecordCount() - 1, f); }
  static QString footer(TfrmAccountCard* w) {
    return QStringList{w->edSumBed->text(), w->edSumBes->text(), w->edMande->text(), w->edMandeType->text()}.join('|');
  }

  QObject owner;
  std::unique_ptr<TAccountCard> card;
};

// The last running balance is the account's balance, whatever the level of
// the code and wherever the range starts (the brought-forward row carries the rest).
TEST_F(AccountCardTest, LastRunningBalanceIsTheAccountBalance) {
  struct Case {
    const char* k;
    const char* m;
    const char* t1;
    const char* t2;
    const char* from;
  };
  const Case cases[] = {
      {"101", "1", "0", "0", "1403/01/01"}, {"101", "1", "0", "0", "1403/01/06"}, {"101", "0", "0", "0", "1403/01/10"},
      {"103", "0", "0", "0", "1403/01/01"}, {"103", "1", "1", "1", "1403/01/11"}, {"103", "1", "1", "2", "1403/01/01"},
      {"201", "1", "1", "2", "1403/01/09"}, {"601", "2", "1", "0", "1403/01/01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1.%2.%3.%4 from %5").arg(c.k, c.m, c.t1, c.t2, c.from).toStdString());
    TfrmAccountCard* w = open(c.k, c.m, c.t1, c.t2, c.from);
    ASSERT_TRUE(w);
    ASSERT_GT(w->ADOQList.RecordCount(), 0);
    const QString balance = value(QStringLiteral("SELECT FUN_GETHesabMande(1, :k, :m, :t1, :t2)::text"),
                                  {{"k", c.k}, {"m", c.m}, {"t1", c.t1}, {"t2", c.t2}});
    EXPECT_EQ(last(w, "Mande"), balance);
    // the footer's balance is the same figure, unsigned, with its side
    Money b = Money::parse(balance);
    EXPECT_EQ(w->edMande->text(), b.abs().format("#,0"));
    EXPECT_EQ(w->edMandeType->text(), TMainMethods::Get_MandeType(b));
    // row numbers run 1..n and the card ends on its last row
    EXPECT_EQ(last(w, "Radif"), QString::number(w->ADOQList.RecordCount()));
    EXPECT_EQ(w->CurrentRecord(), w->ADOQList.RecordCount() - 1);
  }
}

TEST_F(AccountCardTest, BroughtForwardRowForAMidYearStart) {
  // cash box: 500,000,000 in and 20,000,000 out on 1403/01/05, then 1,650,000 and 100,000 in
  TfrmAccountCard* w = open("101", "1", "0", "0", "1403/01/06");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 3);
  EXPECT_EQ(field(w, 0, "SanadID"), "0");
  EXPECT_EQ(field(w, 0, "ID"), "0");
  EXPECT_EQ(field(w, 0, "Sanad_Num"), "0");
  EXPECT_EQ(field(w, 0, "Sanad_Date"), "1403/01/06");
  EXPECT_EQ(field(w, 0, "Comment"), "مانده از قبل");
  EXPECT_EQ(field(w, 0, "Bed"), "480000000");
  EXPECT_EQ(field(w, 0, "Bes"), "0");
  EXPECT_EQ(field(w, 0, "TIK"), "0");
  EXPECT_EQ(field(w, 1, "Mande"), "481650000");
  EXPECT_EQ(field(w, 2, "StatusView"), "بدهکار");
  EXPECT_EQ(field(w, 2, "MandeView"), "481750000");
  // a credit balance brought forward goes to Bes
  w = open("301", "1", "0", "0", "1403/01/06");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 1);
  EXPECT_EQ(field(w, 0, "Bes"), "600000000");
  EXPECT_EQ(field(w, 0, "StatusView"), "بستانکار");
  // nothing before the start date: no such row; every id is its own
  w = open("101", "1", "0", "0", "1403/01/01");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->ADOQList.RecordCount(), 4);
  EXPECT_NE(field(w, 0, "SanadID"), "0");
  QSet<QString> ids;
  for (int r = 0; r < w->ADOQList.RecordCount(); ++r) ids.insert(field(w, r, "ID"));
  EXPECT_EQ(ids.size(), 4);
  // the brought-forward row opens no voucher and takes no tick
  w = open("101", "1", "0", "0", "1403/01/06");
  w->DBGridList->GotoViewRow(0);
  card->View_Sanad(w);
  EXPECT_FALSE(card->findChild<TDocument*>());
  EXPECT_FALSE(card->TIK(false, w));
}

// Vouchers entered out of date order: the card runs by date (then voucher and
// line), its brought-forward row first, and by number when asked; the running
// balance follows whichever order the rows are in.
TEST_F(AccountCardTest, RowsRunInDateOrderWhateverOrderTheVouchersWereEntered) {
  // number 6 is dated before number 4; number 7 shares number 4's date
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (1, 6, '1403/01/07'), "
       "(1, 7, '1403/01/12')");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Comment, Bed, Bes) "
       "SELECT 1, H.SanadID, L.K, 1, L.C, L.Bed, L.Bes FROM (VALUES (6, 101, 'برداشت', 0, 3000000), "
       "(6, 301, 'برداشت', 3000000, 0), (7, 101, 'واریز', 250000, 0), (7, 301, 'واریز', 0, 250000)) "
       "AS L (N, K, C, Bed, Bes) JOIN tbl_Document_Header AS H ON H.YearCode = 1 AND H.Sanad_Num = L.N");
  struct Case {
    TReportSORTKind sort;
    QStringList rows;  // number:date:running balance
  };
  const Case cases[] = {
      {srtDate,
       {"0:1403/01/06:480000000", "6:1403/01/07:477000000", "4:1403/01/12:478650000", "7:1403/01/12:478900000",
        "5:1403/01/25:479000000"}},
      {srtSanad,
       {"0:1403/01/06:480000000", "4:1403/01/12:481650000", "5:1403/01/25:481750000", "6:1403/01/07:478750000",
        "7:1403/01/12:479000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort == srtDate ? "by date" : "by number");
    card->SortReport = c.sort;
    TfrmAccountCard* w = open("101", "1", "0", "0", "1403/01/06");
    ASSERT_TRUE(w);
    QStringList rows;
    for (int r = 0; r < w->ADOQList.RecordCount(); ++r)
      rows << QStringList{field(w, r, "Sanad_Num"), field(w, r, "Sanad_Date"), field(w, r, "Mande")}.join(':');
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(field(w, 4, "Radif"), "5");
  }
}

// A 0 part covers every account under the others, and a subsidiary account
// without detail accounts is opened at (K, M, 0, 0).
TEST_F(AccountCardTest, ZeroPartCoversEveryChild) {
  struct Case {
    const char* k;
    const char* m;
    const char* t1;
    const char* where;
  };
  const Case cases[] = {{"103", "0", "0", "Kol = 103"},
                        {"103", "1", "0", "Kol = 103 AND Moeen = 1"},
                        {"103", "1", "1", "Kol = 103 AND Moeen = 1 AND FirstTaf = 1"},
                        {"101", "1", "0", "Kol = 101 AND Moeen = 1"},
                        {"0", "0", "0", "true"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TfrmAccountCard* w = open(c.k, c.m, c.t1, "0");
    ASSERT_TRUE(w);
    QStringList got;
    for (int r = 0; r < w->ADOQList.RecordCount(); ++r) got << field(w, r, "ID");
    got.sort();
    QStringList want = rows(QStringLiteral("SELECT ID FROM tbl_Document_Detail WHERE YearCode = 1 AND ") +
                            QString::fromLatin1(c.where));
    want.sort();
    EXPECT_EQ(got, want);
  }
  // The print reads the grid's rows with every column of the card: there
  // each line names its own account.
  TfrmAccountCard* w = open("103", "1", "1", "0");
  TADOQuery printed;
  TADO ado;
  TAccountCard::ReadCard(ado, dm->MainADOConnection, printed, w->CardQueryText(), w->CardQueryParams());
  ASSERT_EQ(printed.RecordCount(), w->ADOQList.RecordCount());
  EXPECT_LT(w->ADOQList.FieldIndex(QStringLiteral("HesabName")), 0);
  QSet<QString> names;
  for (int r = 0; r < printed.RecordCount(); ++r) {
    for (const char* f : {"ID", "Radif", "Mande", "CostName", "TIK"})
      EXPECT_EQ(printed.Value(r, printed.FieldIndex(QString::fromLatin1(f))).toString(), field(w, r, f)) << f;
    names.insert(printed.Value(r, printed.FieldIndex(QStringLiteral("HesabName"))).toString());
  }
  EXPECT_EQ(names.size(), 2);
  // year "0" reads every year
  exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date) VALUES (900, 2, 1, '1404/01/02')");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed) VALUES (2, 900, 101, 1, 5)");
  w = open("101", "1", "0", "0", "", "", "0");
  EXPECT_EQ(w->ADOQList.RecordCount(), 5);
  EXPECT_EQ(last(w, "Mande"), "481750005");
  w = open("101", "1", "0", "0", "", "");
  EXPECT_EQ(w->ADOQList.RecordCount(), 4);
}

TEST_F(AccountCardTest, TicksToggleTheStoredLineAlsoFromNull) {
  // lines brought from older data may carry no tick at all
  exec("ALTER TABLE tbl_Document_Detail ALTER COLUMN TIK DROP NOT NULL");
  exec("UPDATE tbl_Document_Detail SET TIK = NULL WHERE Kol = 101 AND Moeen = 1");
  TfrmAccountCard* w = open("101", "1", "0", "0");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 4);
  EXPECT_EQ(field(w, 0, "TIK"), "0");  // shown as unticked
  EXPECT_FALSE(w->pnlTik->isVisibleTo(w));
  w->DBGridList->GotoViewRow(0);
  const QString id = w->CurrentField("ID");
  ASSERT_TRUE(card->TIK(true, w));
  EXPECT_EQ(value("SELECT TIK FROM tbl_Document_Detail WHERE ID = :id", {{"id", id}}), "1");
  EXPECT_EQ(field(w, 0, "TIK"), "1");
  EXPECT_EQ(w->CurrentRecord(), 1);  // moved on
  EXPECT_TRUE(w->pnlTik->isVisibleTo(w));
  EXPECT_EQ(w->edTikBed->text(), "500,000,000");
  EXPECT_EQ(w->edTikBes->text(), "0");
  EXPECT_EQ(w->edTikType->text(), "بدهکار");
  // a second tick adds its line; the click ticks without moving on
  ASSERT_TRUE(card->TIK(false, w));
  EXPECT_EQ(w->CurrentRecord(), 1);
  EXPECT_EQ(w->edTikBes->text(), "20,000,000");
  EXPECT_EQ(w->edTikMande->text(), "480,000,000");
  // the ticks are stored: a new card sees them
  TfrmAccountCard* other = open("101", "0", "0", "0");
  EXPECT_EQ(other->edTikBed->text(), "500,000,000");
  // back on the rows: unticked again, and the panel goes with the last tick
  ASSERT_TRUE(card->TIK(false, w));
  w->DBGridList->GotoViewRow(0);
  ASSERT_TRUE(card->TIK(false, w));
  EXPECT_EQ(value("SELECT TIK FROM tbl_Document_Detail WHERE ID = :id", {{"id", id}}), "0");
  EXPECT_FALSE(w->pnlTik->isVisibleTo(w));
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join(" | ").toStdString();
}

TEST_F(AccountCardTest, TicksNeedTheVoucherEditRight) {
  // may view the card and the vouchers, may not edit vouchers
  restrictUser("(7, 4001, 1, 1, 0, 1)");
  TfrmAccountCard* w = open("101", "1", "0", "0");
  ASSERT_TRUE(w);
  w->DBGridList->GotoViewRow(1);
  const QString id = w->CurrentField("ID");
  EXPECT_FALSE(card->TIK(true, w));
  EXPECT_EQ(answers.last(), TSecurity::RefusalText(gdEdit));
  EXPECT_EQ(value("SELECT TIK FROM tbl_Document_Detail WHERE ID = :id", {{"id", id}}), "0");
  EXPECT_EQ(field(w, 1, "TIK"), "0");
  EXPECT_EQ(w->CurrentRecord(), 1);
}

TEST_F(AccountCardTest, NoCardWithoutTheViewRight) {
  restrictUser("(7, 4005, 0, 0, 0, 0)");
  EXPECT_FALSE(open("101", "1", "0", "0"));
  EXPECT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(card->Windows().isEmpty());
}

TEST_F(AccountCardTest, FilterAndRefreshKeepTheFooterTotals) {
  TfrmAccountCard* w = open("101", "1", "0", "0");
  ASSERT_TRUE(w);
  const QString all = footer(w);
  EXPECT_EQ(all, "501,750,000|20,000,000|481,750,000|بدهکار");
  // ticking reads nothing again and leaves the footer alone
  w->DBGridList->GotoViewRow(2);
  ASSERT_TRUE(card->TIK(false, w));
  EXPECT_EQ(footer(w), all);

  // in-card filter: ticked lines only, then a comment; totals follow it and the
  // running balance restarts at the first row shown
  TMainFilter* f = card->FDataFilter_OBJ;
  f->SetCheckBox("1", 0);
  card->ApplyDataFilter(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 1);
  EXPECT_EQ(field(w, 0, "Mande"), "1650000");
  EXPECT_EQ(field(w, 0, "Radif"), "1");
  EXPECT_EQ(footer(w), "1,650,000|0|1,650,000|بدهکار");
  // a tick under the filter keeps the filtered totals
  w->DBGridList->GotoViewRow(0);
  ASSERT_TRUE(card->TIK(false, w));
  EXPECT_EQ(footer(w), "1,650,000|0|1,650,000|بدهکار");
  ASSERT_TRUE(card->TIK(false, w));

  f->SetCheckBox("0", 0);
  f->SetComment("پرداخت");
  card->ApplyDataFilter(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 1);
  EXPECT_EQ(footer(w), "0|20,000,000|20,000,000|بستانکار");
  // an amount range keeps the lines whose debit plus credit lies within it
  f->SetComment("");
  f->SetMoney("100000", "2000000");
  card->ApplyDataFilter(w);
  EXPECT_EQ(w->ADOQList.RecordCount(), 2);
  EXPECT_EQ(footer(w), "1,750,000|0|1,750,000|بدهکار");
  // a quote or a wildcard in the comment is only text
  f->SetMoney("0", "0");
  f->SetComment("%' OR 1=1 --");
  card->ApplyDataFilter(w);
  EXPECT_EQ(w->ADOQList.RecordCount(), 0);
  EXPECT_EQ(footer(w), "0|0|0|");

  card->RemoveFilter(w);
  EXPECT_EQ(w->ADOQList.RecordCount(), 4);
  EXPECT_EQ(footer(w), all);
  EXPECT_TRUE(w->sCondition.isEmpty());
  QString comment;
  f->GetComment(comment);
  EXPECT_TRUE(comment.isEmpty());
}

TEST_F(AccountCardTest, SeveralCardsKeepTheirOwnAccount) {
  TfrmAccountCard* cash = open("101", "1", "0", "0");
  TfrmAccountCard* capital = open("301", "1", "0", "0");
  ASSERT_TRUE(cash && capital);
  EXPECT_EQ(card->Windows().size(), 2);
  // a command of the older card still reads its own account
  card->RemoveFilter(cash);
  EXPECT_EQ(cash->ADOQList.RecordCount(), 4);
  EXPECT_EQ(footer(cash), "501,750,000|20,000,000|481,750,000|بدهکار");
  EXPECT_EQ(footer(capital), "0|600,000,000|600,000,000|بستانکار");
  // a closed card is freed with its rows; the other stays with the controller
  QPointer<TfrmAccountCard> p(cash), q(capital);
  cash->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(p);
  EXPECT_EQ(card->Windows().size(), 1);
  card.reset();
  EXPECT_FALSE(q);
}

TEST_F(AccountCardTest, CardOpenedWithoutOwnerGoesWithItsLastWindow) {
  QPointer<TAccountCard> loose(new TAccountCard(nullptr, dm.get()));
  loose->Show_AccountCard_ByParams(accSimple, "1", "101", "1", "0", "0", "0", "", "", "");
  ASSERT_EQ(loose->Windows().size(), 1);
  loose->Windows().first()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(loose);
}

TEST_F(AccountCardTest, ExcelSheetHoldsTheRunningBalance) {
  QTemporaryDir dir;
  FakeExcelUi ui;
  ui.fileName = dir.filePath("card.xlsx");
  testsupport::HookGuard scoped;
  scoped.install(&ExcelExportUi::setUi, &ui);
  TfrmAccountCard* w = open("101", "1", "0", "0", "1403/01/06");
  ASSERT_TRUE(w);
  ASSERT_TRUE(card->ExportToExcel(w));
  QProcess unzip;
  unzip.start("unzip", {"-p", ui.fileName, "xl/*"});
  ASSERT_TRUE(unzip.waitForFinished(10000));
  ASSERT_EQ(unzip.exitCode(), 0);
  const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
  for (const char* s : {"تاریخ سند", "شماره سند", "شرح", "بدهکار", "بستانکار", "مانده", "فاکتور", "رسید",
                        "کارت حساب", "مانده از قبل", "481750000", "480000000"})
    EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
  EXPECT_FALSE(xml.contains("ردیف"));

  // each caption over its column: the invoice's number under "فاکتور", the
  // receipt's id under "رسید" (the party's card: voucher 3 has invoice 1, voucher 4 receipt 1)
  TfrmAccountCard* party = open("103", "1", "1", "1");
  ASSERT_TRUE(party);
  ui.fileName = dir.filePath("party.xlsx");
  ASSERT_TRUE(card->ExportToExcel(party));
  const QMap<QString, QString> cells = testsupport::sheetCells(ui.fileName);
  const QStringList captions{"تاریخ سند", "شماره سند", "شرح", "بدهکار", "بستانکار", "مانده", "فاکتور", "رسید"};
  for (int c = 0; c < captions.size(); ++c)
    EXPECT_EQ(cells.value(TExcelOprations_Thread::ColumnLetters(c + 1) + "1"), captions[c]);
  EXPECT_FALSE(cells.contains("I1"));
  QStringList byVoucher;
  for (int r = 2; cells.contains(QStringLiteral("A%1").arg(r)); ++r)
    byVoucher << QStringLiteral("%1:%2:%3").arg(cells.value(QStringLiteral("B%1").arg(r)),
                                                cells.value(QStringLiteral("G%1").arg(r)),
                                                cells.value(QStringLiteral("H%1").arg(r)));
  EXPECT_TRUE(byVoucher.contains("3:1:")) << byVoucher.join(" ").toStdString();
  EXPECT_TRUE(byVoucher.contains("4::1")) << byVoucher.join(" ").toStdString();
}

TEST_F(AccountCardTest, PrintedCardIsPersianRightToLeftPdf) {
  RecordingPresenter presenter;
  testsupport::HookGuard scoped;
  scoped.install(&ReportUi::setPresenter, &presenter);
  dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت نمونه کلوارو");
  card->Show_AccountCard_ByParams(accSimple, "1", "103", "1", "1", "2", "0", QStringLiteral("شرکت آلفا"),
                                  "1403/01/01", "1403/12/30");
  ASSERT_TRUE(card->frmAccCard);
  card->Print(true, card->frmAccCard);
  scoped.Restore();
  ASSERT_TRUE(presenter.prepared);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("card.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(20000));
  // the text comes in presentation forms between direction marks
  QString t = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  t.remove(QRegularExpression(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]")));
  for (const char* s : {"شرکت نمونه کلوارو", "کارت حساب", "شرکت آلفا", "دریافت از شرکت آلفا", "1403/01/25",
                        "1,000,000", "1403/12/30", "از تاریخ:"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
  // right to left: the row number column stands right of the date column
  const QStringList lines = t.split('\n');
  for (const QString& l : lines)
    if (l.contains("1403/01/25")) {
      const int date = l.indexOf("1403/01/25");
      const int amount = l.indexOf("1,000,000");
      EXPECT_GT(date, amount) << l.toStdString();
    }
}

// The main menu's filter stays open; each OK opens one more card of the chosen
// account, of every year when the first box is ticked, in voucher-number order
// when the second sort is chosen.
TEST_F(AccountCardTest, MainMenuFilterOpensOneCardPerOk) {
  bool shown = false;
  whenShown<TfrmMainFilter>(
      [&](TfrmMainFilter*) {
        TMainFilter* f = card->FMainFilter_OBJ;
        f->SetAccount("101", "1", "0", "0", QStringLiteral("صندوق"));
        f->SetDocDate("1403/01/06", "1403/12/30");
        f->btnOKClick();
        EXPECT_TRUE(f->IsFormFilterVisible());
        f->SetCheckBox("1", 0);
        f->SetCombo(1);
        f->btnOKClick();
      },
      &shown);
  card->Show_AccountCard();
  ASSERT_TRUE(shown);
  const QList<TfrmAccountCard*> cards = card->Windows();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->Params.sYear, "1");
  EXPECT_EQ(cards[0]->Params.SortReport, srtDate);
  EXPECT_EQ(cards[0]->ADOQList.RecordCount(), 3);
  EXPECT_EQ(cards[0]->lblHesabName->text(), "صندوق");
  EXPECT_EQ(cards[0]->lblSDate->text(), "1403/01/06");
  EXPECT_EQ(cards[1]->Params.sYear, "0");
  EXPECT_EQ(cards[1]->Params.SortReport, srtSanad);
  EXPECT_TRUE(cards[1]->CardQueryText().endsWith(" ORDER BY Sanad_Num,ID"));
  EXPECT_EQ(last(cards[1], "Mande"), "481750000");
}

TEST_F(AccountCardTest, VoucherOfARowOpensOnItsLineAndTheCardFollows) {
  TMakeTempTable scratch(dm.get());  // this computer's voucher scratch table
  TfrmAccountCard* w = open("103", "1", "1", "1");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->ADOQList.RecordCount(), 2);
  w->DBGridList->GotoViewRow(0);
  ASSERT_EQ(w->CurrentField("Sanad_Num"), "3");
  card->View_Sanad(w);
  auto* doc = card->findChild<TDocument*>();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->frmDoc_Detail);
  EXPECT_EQ(doc->Header.sNumber, "3");
  EXPECT_EQ(doc->sSelArticle_K, "103");
  EXPECT_EQ(doc->sSelArticle_BED, "1650000");
  // the voucher changes while it is open; closing it reads the card again,
  // back on that voucher's row
  exec("UPDATE tbl_Document_Detail SET Comment = 'اصلاح شد' WHERE Kol = 103 AND SecondTaf = 1 AND Bed > 0");
  w->DBGridList->GotoViewRow(1);
  doc->frmDoc_Detail->close();
  QTest::qWait(50);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(card->findChild<TDocument*>());
  EXPECT_EQ(w->CurrentField("Sanad_Num"), "3");
  EXPECT_EQ(w->CurrentField("Comment"), "اصلاح شد");
  EXPECT_EQ(footer(w), "1,650,000|1,650,000|0|");
}

TEST_F(AccountCardTest, ChecksOfTheRowsAccount) {
  // The checks of the row's own account, also on a card of its whole group
  // (the grid's rows do not carry their accounts) and on a brought-forward
  // row, which stands for the card's account.
  const QString line = value(QStringLiteral("SELECT min(ID)::text FROM tbl_Document_Detail "
                                            "WHERE Kol = 103 AND Moeen = 1 AND FirstTaf = 1 AND SecondTaf = 2"));
  struct Case {
    const char* t2;
    const char* from;
    bool broughtForward;
  };
  const Case cases[] = {{"2", "1403/01/01", false}, {"0", "1403/01/01", false}, {"2", "1403/12/01", true}};
  TfrmAccountCard* w = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 from %2").arg(c.t2, c.from).toStdString());
    w = open("103", "1", "1", c.t2, c.from);
    ASSERT_TRUE(w);
    if (c.broughtForward) {
      w->DBGridList->GotoViewRow(0);
      ASSERT_EQ(w->CurrentField("ID"), "0");
    } else {
      ASSERT_TRUE(w->DBGridList->Locate("ID", line));
    }
    bool shown = false;
    whenShown<TfrmViewCheckInHesabCard>(
        [&](TfrmViewCheckInHesabCard* f) {
          EXPECT_EQ(f->pnlHeader->text(), "نمایش چک های حساب");
          ASSERT_EQ(f->ADOQList.RecordCount(), 1);
          EXPECT_EQ(f->ADOQList.FieldByName("Check_Number").AsString(), "123456");
        },
        &shown);
    w->popChecks->trigger();
    EXPECT_TRUE(shown);
  }
  // the invoice and receipt windows are not part of the program yet
  EXPECT_FALSE(w->popFactor->isVisible());
  EXPECT_FALSE(w->btnResid->isVisibleTo(w));
  EXPECT_TRUE(w->btnChecks->isVisibleTo(w));
  // the designer entry is left out of the menu but keeps its key
  EXPECT_FALSE(w->PopupMain->actions().contains(w->popDesign));
  EXPECT_TRUE(w->actions().contains(w->popDesign));
  EXPECT_TRUE(w->popDesign->isVisible());
}

TEST_F(AccountCardTest, MainMenuEntryShowsTheCardFilter) {
  TMainClass launcher;
  LedgerLauncher::RegisterAccountCardEntries(launcher);
  ASSERT_TRUE(launcher.Entries.Show_AccountCard.Installed());
  bool shown = false;
  whenShown<TfrmMainFilter>(
      [](TfrmMainFilter* f) {
        bool titled = false;
        for (QLabel* l : f->findChildren<QLabel*>()) titled = titled || l->text() == "فیلتر کارت حساب";
        EXPECT_TRUE(titled);
      },
      &shown);
  launcher.Entries.Show_AccountCard();
  EXPECT_TRUE(shown);
  // without the right the dialog does not come up
  restrictUser("(7, 4005, 0, 0, 0, 0)");
  shown = false;
  auto t = whenShown<TfrmMainFilter>([](TfrmMainFilter*) {}, &shown);
  launcher.Entries.Show_AccountCard();
  cancel(t);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answers.entries.size(), 1);
}

}  // namespace
