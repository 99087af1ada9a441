// The group account card: one account a page when asked (checked on the PDF),
// the without-zero option, the statement per panel and the dialog's rules.
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "LedgerFixture.h"
#include "LedgerLauncher.h"
#include "filter/TfrmMainFilter.h"
#include "launcher/TMainClass.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "filter/TfrmSearchAccounts.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "turnover/TfrmAccountCardGroup.h"

namespace {

using ledgertest::LedgerTest;

// Keeps a PDF of what would be previewed.
struct PdfPresenter : IReportPresenter {
  QString pdf;
  int previews = 0;
  void preview(TReport& r, QWidget*) override {
    ++previews;
    EXPECT_TRUE(r.ExportToPdf(pdf));
  }
  void design(TReport&, QWidget*) override {}
};

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  const QString info = run(QStandardPaths::findExecutable("pdfinfo"), {pdf});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

class GroupCardTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    presenter.pdf = dir.filePath("group.pdf");
    hooks.install(&ReportUi::setPresenter, &presenter);
  }
  static void pick(TTolvanePNLValue* box, const QString& code, QLineEdit* name = nullptr, const QString& n = {}) {
    box->sCodeValue = code;
    box->edValue->setText(code);
    if (name) name->setText(n);
  }
  // The second-detail panel over the parties 1 to 2 of 103.1.1.
  void partiesRange(TfrmAccountCardGroup& d) {
    if (!d.pnlSecondTaf->Expanded()) d.pnlSecondTaf->btnCaption->click();
    pick(d.edKolCode3, "103", d.edKolName3, "حساب های دریافتنی");
    pick(d.edMoeenCode3, "1", d.edMoeenName3, "بدهکاران تجاری");
    pick(d.edFirstTafCode3, "1", d.edFirstTafName3, "اشخاص");
    pick(d.edSSecondTafCode, "1");
    pick(d.edESecondTafCode, "2");
  }
  QTemporaryDir dir;
  PdfPresenter presenter;
};

TEST_F(GroupCardTest, OneAccountAPageWhenAsked) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "poppler-utils missing";
  TfrmAccountCardGroup d;
  d.show();
  partiesRange(d);
  d.chkBox_NoZeroMonde->setChecked(false);  // Ali's balance is 0: keep him
  struct Case {
    bool newPage;
    int pages;
  };
  for (const Case c : {Case{true, 2}, Case{false, 1}}) {
    SCOPED_TRACE(c.newPage);
    d.chkBox_NewPage->setChecked(c.newPage);
    QFile::remove(presenter.pdf);
    d.btnOK->click();
    ASSERT_TRUE(QFile::exists(presenter.pdf));
    EXPECT_EQ(pdfPages(presenter.pdf), c.pages);
    const QString page1 = run(QStandardPaths::findExecutable("pdftotext"), {"-f", "1", "-l", "1", presenter.pdf, "-"});
    EXPECT_TRUE(page1.contains("103-1-1-1"));
    EXPECT_EQ(page1.contains("103-1-1-2"), !c.newPage);
  }
  EXPECT_EQ(presenter.previews, 2);
  EXPECT_TRUE(d.isVisible());  // the dialog stays open
}

TEST_F(GroupCardTest, WithoutZeroLeavesOutSettledAccounts) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
  TfrmAccountCardGroup d;
  d.show();
  partiesRange(d);
  ASSERT_TRUE(d.chkBox_NoZeroMonde->isChecked());  // ticked by default
  d.btnOK->click();
  const QString all = run(QStandardPaths::findExecutable("pdftotext"), {presenter.pdf, "-"});
  EXPECT_FALSE(all.contains("103-1-1-1"));
  EXPECT_TRUE(all.contains("103-1-1-2"));
  // the statement passes the flag as the second argument
  QString sql, kol;
  SqlParams p;
  d.chkBox_NoZeroMonde->setChecked(false);
  ASSERT_TRUE(d.BuildStatement(sql, p, kol));
  EXPECT_EQ(p.values().at(1).second.toLongLong(), 0);
  EXPECT_EQ(kol, "حساب های دریافتنی");
}

// The three panels call the procedure with 6, 8 and 10 arguments; a range given
// backwards is passed as it is (and finds nothing).
TEST_F(GroupCardTest, EachPanelCallsTheProcedure) {
  TfrmAccountCardGroup d;
  d.show();
  d.chkBox_NoZeroMonde->setChecked(false);
  pick(d.edKolCode1, "101");
  pick(d.edSMoeenCode, "1");
  pick(d.edEMoeenCode, "2");
  QString sql, kol;
  SqlParams p;
  ASSERT_TRUE(d.BuildStatement(sql, p, kol));
  EXPECT_EQ(rows("SELECT DISTINCT HesabKey FROM (" + sql + ") AS X ORDER BY 1", p), (QStringList{"101-1", "101-2"}));
  d.pnlFirstTaf->btnCaption->click();
  EXPECT_FALSE(d.pnlMoeen->Expanded());
  pick(d.edKolCode2, "601");
  pick(d.edMoeenCode2, "2");
  pick(d.edSFirstTafCode, "1");
  pick(d.edEFirstTafCode, "2");
  ASSERT_TRUE(d.BuildStatement(sql, p, kol));
  EXPECT_EQ(rows("SELECT HesabKey, Bed, Mondeh FROM (" + sql + ") AS X", p), QStringList{"601-2-1|20000000|20000000"});
  pick(d.edSFirstTafCode, "2");
  pick(d.edEFirstTafCode, "1");
  ASSERT_TRUE(d.BuildStatement(sql, p, kol));
  EXPECT_TRUE(rows("SELECT * FROM (" + sql + ") AS X", p).isEmpty());
  partiesRange(d);
  ASSERT_TRUE(d.BuildStatement(sql, p, kol));
  EXPECT_EQ(rows("SELECT DISTINCT HesabKey FROM (" + sql + ") AS X ORDER BY 1", p),
            (QStringList{"103-1-1-1", "103-1-1-2"}));
}

// The rows of each level, with and without the settled accounts: numbered
// 1..n over the whole result, in account then date and voucher order, each
// account's rows numbered from 1 with its running balance and its totals.
// Leaving out a settled account changes only the numbering of the rows after it.
TEST_F(GroupCardTest, RowsAreNumberedAndBalancedPerAccount) {
  // a second voucher on the date of voucher 3 for party 2, and one for the cash
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (1, 6, '1403/01/10')");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
       "SELECT 1, SanadID, 103, 1, 1, 2, 300000, 0 FROM tbl_Document_Header WHERE Sanad_Num = 6 UNION ALL "
       "SELECT 1, SanadID, 101, 1, 0, 0, 0, 300000 FROM tbl_Document_Header WHERE Sanad_Num = 6");
  struct Case {
    const char* args;  // level, Kol and the range
    QStringList keysKept;  // the accounts left with the settled ones left out
  };
  const Case cases[] = {{"1, 101, 1, 2", {"101-1", "101-2"}},
                        {"2, 103, 1, 0, 1, 1", {"103-1-1"}},
                        {"3, 103, 1, 0, 1, 0, 1, 2", {"103-1-1-2"}}};
  auto read = [&](const char* args, int noZero) {
    return rows(QStringLiteral("SELECT ID, HesabKey, Kol, Moeen, FirstTaf, SecondTaf, Radif, Sanad_Date, Sanad_Num, "
                               "Bed, Bes, Mondeh, SumBed, SumBes, HesabMondeh FROM SP_ACC_AccountCardGroup(1, %1, %2)")
                    .arg(noZero)
                    .arg(QLatin1String(args)));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const QStringList all = read(c.args, 0), kept = read(c.args, 1);
    ASSERT_FALSE(all.isEmpty());
    QStringList keptExpected, keys;
    for (const bool withSettled : {true, false}) {
      const QStringList& got = withSettled ? all : kept;
      QString key, lastOrder;
      qint64 radif = 0, running = 0, bed = 0, bes = 0;
      QStringList account;  // this account's rows, checked against its totals when it ends
      auto endAccount = [&] {
        for (const QString& r : account) {
          const QStringList f = r.split('|');
          EXPECT_EQ(f[12].toLongLong(), bed);
          EXPECT_EQ(f[13].toLongLong(), bes);
          EXPECT_EQ(f[14].toLongLong(), bed - bes);
        }
        if (withSettled && bed != bes)
          for (const QString& r : account) keptExpected << r.section('|', 1);
        account.clear();
      };
      for (int i = 0; i < got.size(); ++i) {
        const QStringList f = got[i].split('|');
        EXPECT_EQ(f[0].toLongLong(), i + 1);
        const QString accountOrder = QStringLiteral("%1.%2.%3.%4")
                                         .arg(f[2].toLongLong(), 9, 10, QLatin1Char('0'))
                                         .arg(f[3].toLongLong(), 9, 10, QLatin1Char('0'))
                                         .arg(f[4].toLongLong(), 9, 10, QLatin1Char('0'))
                                         .arg(f[5].toLongLong(), 9, 10, QLatin1Char('0'));
        if (f[1] != key) {
          endAccount();
          EXPECT_LT(key.isEmpty() ? QString() : lastOrder.left(39), accountOrder);
          key = f[1];
          radif = running = bed = bes = 0;
          if (!withSettled) keys << key;
        }
        const QString order = accountOrder + f[7] + QStringLiteral("%1").arg(f[8].toLongLong(), 9, 10, QLatin1Char('0'));
        EXPECT_LE(lastOrder, order);
        lastOrder = order;
        EXPECT_EQ(f[6].toLongLong(), ++radif);
        running += f[9].toLongLong() - f[10].toLongLong();
        bed += f[9].toLongLong();
        bes += f[10].toLongLong();
        EXPECT_EQ(f[11].toLongLong(), running);
        account << got[i];
      }
      endAccount();
    }
    EXPECT_EQ(keys, c.keysKept);
    QStringList keptRest;
    for (const QString& r : kept) keptRest << r.section('|', 1);
    EXPECT_EQ(keptRest, keptExpected);
  }
}

// Each row is named after its own account at every level (the chart's full
// name), and an account the chart does not know goes by its code.
TEST_F(GroupCardTest, EachRowCarriesItsOwnAccountsName) {
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date) VALUES (1, 6, '1403/01/10')");
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes) "
       "SELECT 1, SanadID, 101, 9, 0, 0, 5000, 0 FROM tbl_Document_Header WHERE Sanad_Num = 6");
  const char* cases[] = {"1, 101, 1, 9", "2, 103, 1, 0, 1, 1", "3, 103, 1, 0, 1, 0, 1, 2"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const QStringList got =
        rows(QStringLiteral("SELECT G.HesabKey, CASE WHEN G.HesabName = COALESCE(N.HesabName, G.HesabKey) "
                            "THEN 'same' ELSE G.HesabName END "
                            "FROM SP_ACC_AccountCardGroup(1, 0, %1) AS G LEFT JOIN VW_HCodeTotal AS N "
                            "ON N.Kol = G.Kol AND N.Moeen = G.Moeen AND N.FirstTafsili = G.FirstTaf "
                            "AND N.SecondTafsili = G.SecondTaf GROUP BY 1, 2 ORDER BY 1, 2")
                 .arg(QLatin1String(args)));
    ASSERT_FALSE(got.isEmpty());
    for (const QString& r : got) EXPECT_TRUE(r.endsWith(QLatin1String("|same"))) << r.toStdString();
  }
  // the unknown subsidiary account 101-9 is named by its key
  EXPECT_EQ(value(QStringLiteral("SELECT DISTINCT HesabName FROM SP_ACC_AccountCardGroup(1, 0, 1, 101, 9, 9)")),
            QStringLiteral("101-9"));
  EXPECT_NE(value(QStringLiteral("SELECT DISTINCT HesabName FROM SP_ACC_AccountCardGroup(1, 0, 1, 101, 1, 1)")),
            QStringLiteral("101-1"));
}

TEST_F(GroupCardTest, IncompleteRangeIsRefusedAndCollapsedPanelsDisableOk) {
  TfrmAccountCardGroup d;
  d.show();
  EXPECT_TRUE(d.pnlMoeen->Expanded());
  pick(d.edKolCode1, "101");
  pick(d.edSMoeenCode, "1");
  d.btnOK->click();
  EXPECT_EQ(answers.last(), "لطفا مقادیر را به درستی وارد کنید!");
  EXPECT_EQ(presenter.previews, 0);
  d.pnlMoeen->btnCaption->click();  // collapses the only open panel
  EXPECT_FALSE(d.btnOK->isEnabled());
  EXPECT_FALSE(d.popDesign->isEnabled());
  d.pnlSecondTaf->btnCaption->click();
  EXPECT_TRUE(d.btnOK->isEnabled());
}

TEST_F(GroupCardTest, LookupsNeedTheirParentsAndAKolEmptiesItsPanel) {
  TfrmAccountCardGroup d;
  d.show();
  d.pnlSecondTaf->btnCaption->click();
  QStringList asked;
  testsupport::HookGuard scoped;
  scoped.set(TfrmAccountCardGroup::LookupRunner(), [&](QDialog* dlg, QWidget*) {
    auto* s = static_cast<TfrmSearchAccounts*>(dlg);
    asked << s->pnlHeader->text();
    s->sKolCode = "201", s->sKolName = "حساب های پرداختنی";
    return true;
  });
  emit d.edMoeenCode3->OnClickSearchBtn();
  EXPECT_EQ(answers.last(), "ابتدا یک حساب کل انتخاب کنید!");
  emit d.edSSecondTafCode->OnClickSearchBtn();
  EXPECT_EQ(answers.last(), "ابتدا یک حساب تفصیلی اول انتخاب کنید!");
  EXPECT_TRUE(asked.isEmpty());
  partiesRange(d);
  pick(d.edKolCode1, "101", d.edKolName1, "موجودی نقد و بانک");
  emit d.edKolCode3->OnClickSearchBtn();
  EXPECT_EQ(asked, QStringList{"جستجوی حساب های کل"});
  EXPECT_EQ(d.edKolCode3->sCodeValue, "201");
  EXPECT_EQ(d.edKolName3->text(), "حساب های پرداختنی");
  for (TTolvanePNLValue* b : {d.edMoeenCode3, d.edFirstTafCode3, d.edSSecondTafCode, d.edESecondTafCode})
    EXPECT_EQ(b->sCodeValue, "0");
  EXPECT_TRUE(d.edMoeenName3->text().isEmpty());
  EXPECT_EQ(d.edKolCode1->sCodeValue, "101");  // another panel keeps its values
}

// The three menu entries: the group card's dialog, and the turnover and the
// activity behind their filter dialogs (cancelled here: nothing more opens).
TEST_F(GroupCardTest, LauncherEntriesOpenTheirWindows) {
  TMainClass launcher;
  EXPECT_FALSE(launcher.Entries.Show_AccountCardGroup.Installed());
  LedgerLauncher::RegisterTurnoverEntries(launcher);
  bool shown = false;
  whenShown<TfrmAccountCardGroup>([](TfrmAccountCardGroup* d) { EXPECT_TRUE(d->pnlMoeen->Expanded()); }, &shown);
  launcher.Show_AccountCardGroup();
  EXPECT_TRUE(shown);
  for (auto show : {&TMainClass::Show_RizGardeshHesab, &TMainClass::Show_KarkardHesab}) {
    shown = false;
    whenShown<TfrmMainFilter>([](TfrmMainFilter* f) { f->btnCancel->click(); }, &shown);
    (launcher.*show)();
    EXPECT_TRUE(shown);
  }
}

}  // namespace
