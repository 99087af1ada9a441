// The trial balance's windows on the seeded company: the filter, the stacked
// level windows with their drill-down, column forms, totals, Excel export, the
// Kol chooser and the printed trial balances as PDF.
#include <QCheckBox>
#include "TestFiles.h"
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "controls/TEditBox.h"
#include "core/Money.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "taraz/TTarazAzmayeshi.h"
#include "taraz/TfrmFltChooseKol.h"
#include "taraz/TfrmTarazAzmayeshi.h"
#include "ReportFakes.h"

namespace {

using ledgertest::LedgerTest;

using testsupport::RecordingPresenter;

using testsupport::FakeExcelUi;

// Drives the trial balance's windows as a user would, with keys, clicks and grid rows, and checks
// what they show, export and print. A callback for a window is registered with whenShown before
// the call that opens the window, and callbacks for deeper windows are registered inside the one
// above, so the nesting of the lambdas follows the stack of windows. Previews, file names for
// Excel and the account card go to recorders held by the fixture, which the tests read during or
// after the run. Exported files are read back with external programs, and the tests that need one
// are skipped when it is not installed.
QString tool(const QString& name) { return QStandardPaths::findExecutable(name); }

// Waits up to 30 seconds and returns standard output only. A program that cannot be started gives
// an empty string, the same as one that prints nothing.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Collects the texts of the memo objects page by page in the order of the prepared items.
// Searching the list with contains compares whole memos, so a heading that is only part of a memo
// is not found.
QStringList memoTexts(const TPreparedReport& p) {
  QStringList out;
  for (int i = 0; i < p.pageCount(); ++i)
    for (const auto& item : p.pages[i].items)
      if (item.object->kind() == TReportObjectKind::Memo) out << item.text;
  return out;
}

class TarazWindowsTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so the check is needed
    // before dm is used.
    if (HasFatalFailure()) return;
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت نمونه کلوارو");
    // A fixed width keeps the column widths expected below independent of the screen the tests run
    // on.
    hooks.install(&TfrmTarazAzmayeshi_Level::SetScreenWidthSource, [] { return 1400; });
    // Records the account card instead of opening it: the four account codes, cost centre, account
    // name and the two dates, joined with a bar. The codes are read from the report object at the
    // moment of the call, so the record shows what the drill-down left there.
    hooks.install(&TTarazAzmayeshi::SetAccountCardOpener, [this](TTarazAzmayeshi& t, const QString& name) {
      cards << QStringList{t.sKolCode, t.sMoeenCode, t.sFirstTafCode, t.sSecondTafCode, t.sCostCode, name,
                           t.sSDate, t.sEDate}
                   .join("|");
    });
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excel);
  }
  // A new report object set to the whole seeded year, vouchers 1 to 5. Each caller gets its own,
  // so options changed by one run do not reach the next.
  std::unique_ptr<TTarazAzmayeshi> make() {
    auto t = std::make_unique<TTarazAzmayeshi>(nullptr, dm.get());
    t->sSSanad = "1";
    t->sESanad = "5";
    t->sSDate = "1403/01/01";
    t->sEDate = "1403/12/30";
    return t;
  }
  // The text of a PDF as pdftotext reads it, in compatibility form without direction marks.
  static QString pdfText(const QString& pdf) { return testsupport::pdfText(pdf); }
  // The -p option makes unzip write the member to standard output, so nothing is unpacked to disk.
  static QString unzip(const QString& file, const QString& member) { return run(tool("unzip"), {"-p", file, member}); }

  RecordingPresenter presenter;
  FakeExcelUi excel;
  QStringList cards;
};

TEST_F(TarazWindowsTest, DrillDownFromKolToTheAccountCard) {
  auto t = make();
  bool kol = false, moeen = false, first = false, second = false;
  // Only registers the callback; the window appears with the Show call at the end. The flag passed
  // last proves that the callback ran, as otherwise none of the checks inside it would count.
  whenShown<TfrmTarazAzmayeshi_Kol>(
      [&](TfrmTarazAzmayeshi_Kol* w) {
        EXPECT_EQ(w->lblTitle->text(), QStringLiteral(" تراز کل "));
        EXPECT_EQ(w->DBGridTaraz->RowCount(), 7);
        EXPECT_EQ(w->edSumBed->text(), "631,300,000");
        EXPECT_EQ(w->edSumBes->text(), "631,300,000");
        EXPECT_EQ(w->edSumMondehBed->text(), "608,750,000");
        EXPECT_EQ(w->edSumMondehBes->text(), "608,750,000");
        EXPECT_TRUE(w->lblCostCenter->isHidden());
        EXPECT_TRUE(w->edCostCenter->isHidden());
        EXPECT_EQ(w->edSSanad->text() + " " + w->edESanad->text(), "1 5");
        // amounts grouped in the grid
        EXPECT_EQ(gridColumn(w->DBGridTaraz, "Bed").first(), "601,750,000");
        // Column 3 is the debit turnover. Its delegate is asked directly, because the grouping
        // belongs to the display and the value itself stays plain digits.
        auto* amounts = qobject_cast<QStyledItemDelegate*>(w->DBGridTaraz->itemDelegateForColumn(3));
        ASSERT_NE(amounts, nullptr);
        EXPECT_EQ(amounts->displayText(QVariant("601750000"), QLocale()), "601,750,000");
        gotoRow(w->DBGridTaraz, "KolCode", "101");
        // Has to be registered before the click on btnNext further down, which opens the Moeen
        // window for the selected row 101.
        whenShown<TfrmTarazAzmayeshi_Moeen>(
            [&](TfrmTarazAzmayeshi_Moeen* m) {
              EXPECT_EQ(m->edHesabCode->text(), "101");
              EXPECT_EQ(m->edHesabName->text(), QStringLiteral("موجودی نقد و بانک"));
              EXPECT_EQ(gridColumn(m->DBGridTaraz, "MoeenCode"), QStringList({"1", "2"}));
              EXPECT_TRUE(m->lblCostCenter->isHidden());
              gotoRow(m->DBGridTaraz, "MoeenCode", "1");
              // The caption follows the selected row: 101.1 has no detail accounts, so the next
              // step is its account card, while 101.2 has one and leads to the first detail level.
              EXPECT_EQ(m->btnNext->text(), QStringLiteral("کارت حساب"));
              m->NextAction();  // no detail accounts: the card of 101.1
              gotoRow(m->DBGridTaraz, "MoeenCode", "2");
              EXPECT_EQ(m->btnNext->text(), QStringLiteral("تراز تفصیلی اول"));
              whenShown<TfrmTarazAzmayeshi_FirstTaf>(
                  [&](TfrmTarazAzmayeshi_FirstTaf* f) {
                    // The codes are shown from the lowest level up, so account 101.2 reads "2 -
                    // 101" and its first detail account 1 reads "1 - 2 - 101" one window further.
                    EXPECT_EQ(f->edHesabCode->text(), "2 - 101");
                    EXPECT_EQ(f->edHesabName->text(), QStringLiteral("بانک ها"));
                    EXPECT_EQ(f->btnNext->text(), QStringLiteral("تراز تفصیلی دوم"));
                    whenShown<TfrmTarazAzmayeshi_SecondTaf>(
                        [&](TfrmTarazAzmayeshi_SecondTaf* s) {
                          EXPECT_EQ(s->edHesabCode->text(), "1 - 2 - 101");
                          EXPECT_EQ(gridColumn(s->DBGridTaraz, "SecondTafName"),
                                    QStringList({QStringLiteral("بانک ملت")}));
                          // There is no level below this one, so Enter opens the account card; it
                          // is the second entry in cards.
                          key(Qt::Key_Return);
                        },
                        &second);
                    key(Qt::Key_Return);
                    EXPECT_TRUE(second);
                    // the window below is as it was
                    EXPECT_EQ(f->DBGridTaraz->RowCount(), 1);
                  },
                  &first);
              key(Qt::Key_Return);  // Enter in the grid: the next level
              EXPECT_TRUE(first);
            },
            &moeen);
        // The Moeen window's callback has run by the time the click returns, so its flag can be
        // checked on the next line.
        w->btnNext->click();
        EXPECT_TRUE(moeen);
      },
      &kol);
  t->Show_TarazAzmayeshi_Kol();
  EXPECT_TRUE(kol);
  // The first card comes from the Moeen window and has 0 for both detail codes. The second carries
  // the full path 101, 2, 1, 3 gathered over the four windows, and both carry the filter's dates.
  EXPECT_EQ(cards, QStringList({QStringLiteral("101|1|0|0|0|صندوق|1403/01/01|1403/12/30"),
                                QStringLiteral("101|2|1|3|0|بانک ملت|1403/01/01|1403/12/30")}));
}

TEST_F(TarazWindowsTest, ColumnFormsCostCentreAndRefresh) {
  struct Case {
    bool four;
    int nameWidth;
    const char* sumBed;
  };
  // The two-column form hides the turnover columns and the name column grows by 260, from 760 to
  // 1020. The turnover total is then hidden too and stays at 0, while the balance totals are the
  // same in both forms.
  for (const Case& c : {Case{true, 760, "20,000,000"}, Case{false, 1020, "0"}}) {
    SCOPED_TRACE(c.four);
    auto t = make();
    t->bFourColumn_Report = c.four;
    t->sCostCode = "1";
    t->sCostName = QStringLiteral("دفتر مرکزی");
    bool ran = false;
    whenShown<TfrmTarazAzmayeshi_Kol>(
        [&](TfrmTarazAzmayeshi_Kol* w) {
          EXPECT_EQ(w->DBGridTaraz->columnWidth(2), c.nameWidth);
          EXPECT_EQ(w->DBGridTaraz->isColumnHidden(3), !c.four);
          EXPECT_EQ(w->DBGridTaraz->isColumnHidden(4), !c.four);
          EXPECT_EQ(w->edSumBed->isHidden(), !c.four);
          EXPECT_EQ(w->edSumBed->text(), c.sumBed);
          EXPECT_EQ(w->edSumMondehBed->text(), "20,000,000");
          EXPECT_FALSE(w->lblCostCenter->isHidden());
          EXPECT_EQ(w->edCostCenter->text(), QStringLiteral("دفتر مرکزی"));
          // more lines of the cost centre: the rows follow, the totals stay
          exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, CostCode, Bed, Bes) "
               "SELECT 1, SanadID, 601, 1, 1, 5000000, 0 FROM tbl_Document_Header WHERE Sanad_Num = 1");
          // F5 reads the rows again: 20,000,000 plus the new 5,000,000 gives 25,000,000 in the row
          // of 601. The total below keeps its old 20,000,000.
          key(Qt::Key_F5);
          gotoRow(w->DBGridTaraz, "KolCode", "601");
          EXPECT_EQ(gridColumn(w->DBGridTaraz, "MondehBed").last(), "25,000,000");
          EXPECT_EQ(w->edSumMondehBed->text(), "20,000,000");
        },
        &ran);
    t->Show_TarazAzmayeshi_Kol();
    EXPECT_TRUE(ran);
    // Takes the added line out so that the second form starts from the same figures. The seeded
    // 20,000,000 is not on 601.1, so this leaves it in place.
    exec("DELETE FROM tbl_Document_Detail WHERE Kol = 601 AND Moeen = 1");
  }
}

TEST_F(TarazWindowsTest, FilterRunsTheReportAndStaysOpen) {
  auto t = make();
  bool filter = false, kol = false;
  whenShown<TfrmMainFilter>(
      [&](TfrmMainFilter* d) {
        // The filter object is reached through the report while the filter window is open; after
        // the window has closed the pointer is null again, as checked below.
        TMainFilter* f = t->MainFilter_OBJ;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetTitleCaption(), QStringLiteral("محاسبه تراز آزمایشی کل"));
        f->SetDocNumber("2", "3");
        f->SetCheckBox("1", 0);
        f->SetRadioFirst(0);  // two columns
        whenShown<TfrmTarazAzmayeshi_Kol>(
            [&](TfrmTarazAzmayeshi_Kol* w) {
              // Only these general accounts have turnover in vouchers 2 and 3, which shows that
              // the number range reached the query.
              EXPECT_EQ(gridColumn(w->DBGridTaraz, "KolCode"), QStringList({"103", "201", "401", "501"}));
              EXPECT_TRUE(w->edSumBed->isHidden());
            },
            &kol);
        // The click runs the report at once, so the Kol window has been shown and closed again
        // before the next line. The choices are then found on the report object itself.
        d->btnOK->click();
        EXPECT_TRUE(kol);
        EXPECT_TRUE(d->isVisible());  // open for the next run
        EXPECT_EQ(t->sWithoutZeroOpr, "1");
        EXPECT_FALSE(t->bFourColumn_Report);
      },
      &filter);
  t->Show_FilterTaraz(false);
  EXPECT_TRUE(filter);
  EXPECT_EQ(t->MainFilter_OBJ, nullptr);

  // printing only: the last level chooses the chooser's level
  auto p = make();
  bool chooser = false;
  whenShown<TfrmMainFilter>([&](TfrmMainFilter* d) {
    // In the print filter this choice means the second detail level, and the chooser has to take
    // it over in both its header and its alAccountKind.
    p->MainFilter_OBJ->SetRadioSecond(1);
    whenShown<TfrmFltChooseKol>(
        [&](TfrmFltChooseKol* c) {
          EXPECT_EQ(c->pnlHeader->text(), QStringLiteral("چاپ تراز آزمایشی (تفصیلی دوم) - جامع"));
          EXPECT_EQ(c->alAccountKind, alSecondTaf);
          EXPECT_EQ(c->lKolList.size(), 8);  // every Kol
        },
        &chooser);
    d->btnOK->click();
  });
  p->Show_FilterTaraz(true);
  EXPECT_TRUE(chooser);
}

TEST_F(TarazWindowsTest, ExcelExportOfAWindowAndOfAWholeLevel) {
  if (tool("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  QTemporaryDir dir;
  // The fake Excel dialog hands out this name, so it must be set before the export starts.
  excel.fileName = dir.filePath("moeen.xlsx");
  auto t = make();
  whenShown<TfrmTarazAzmayeshi_Kol>([&](TfrmTarazAzmayeshi_Kol* w) {
    gotoRow(w->DBGridTaraz, "KolCode", "103");
    // Ctrl+E exports the window that is open, here the Moeen rows of 103. The callback has no
    // flag; the existence of the file is the proof that it ran.
    whenShown<TfrmTarazAzmayeshi_Moeen>([&](TfrmTarazAzmayeshi_Moeen*) { key(Qt::Key_E, Qt::ControlModifier); });
    w->NextAction();
  });
  t->Show_TarazAzmayeshi_Kol();
  ASSERT_TRUE(QFile::exists(excel.fileName));
  const QString sheet = unzip(excel.fileName, "xl/worksheets/sheet1.xml");
  // A workbook may keep cell texts in the shared table or in the sheet itself, so both are
  // searched together.
  const QString strings = unzip(excel.fileName, "xl/sharedStrings.xml") + sheet;
  EXPECT_TRUE(unzip(excel.fileName, "xl/workbook.xml").contains(QStringLiteral("تراز آزمایشی معین")));
  // seven columns although the query has eight (CountChildren stays out)
  EXPECT_TRUE(sheet.contains("r=\"G1\""));
  EXPECT_FALSE(sheet.contains("r=\"H1\""));
  EXPECT_FALSE(sheet.contains("r=\"H2\""));
  EXPECT_TRUE(sheet.contains("r=\"A3\""));  // header and the two Moeen rows of 103
  EXPECT_FALSE(sheet.contains("r=\"A4\""));
  for (const char* c : {"کد معین", "کد کل", "نام حساب معین", "مانده بستانکار", "بدهکاران تجاری"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(c))) << c;

  // the whole first detail level from its own filter
  excel.fileName = dir.filePath("first.xlsx");
  auto e = make();
  whenShown<TfrmMainFilter>([&](TfrmMainFilter* d) {
    // In the Excel filter the first radio group chooses the level, and 2 is the first detail
    // level; in the report filter the same call chose the number of columns.
    e->MainFilter_OBJ->SetRadioFirst(2);
    d->btnOK->click();
  });
  e->Show_FilterExcel();
  ASSERT_TRUE(QFile::exists(excel.fileName));
  EXPECT_TRUE(e->sSQLQuery_FirstTaf.contains("FUN_ACC_TarazAz_FirstTaf("));
  const QString s2 = unzip(excel.fileName, "xl/worksheets/sheet1.xml");
  // Eight columns, A to H, one more than at the Moeen level. Ten rows follow from one header and
  // nine accounts, so A10 exists and A11 does not.
  EXPECT_TRUE(s2.contains("r=\"H1\""));
  EXPECT_FALSE(s2.contains("r=\"I1\""));
  EXPECT_TRUE(s2.contains("r=\"A10\""));  // the nine first-detail rows of the year
  EXPECT_FALSE(s2.contains("r=\"A11\""));
  EXPECT_TRUE((unzip(excel.fileName, "xl/sharedStrings.xml") + s2).contains(QStringLiteral("نام حساب تفصیلی اول")));
}

TEST_F(TarazWindowsTest, KolChooserAddsRemovesAndPrints) {
  auto t = make();
  bool ran = false;
  whenShown<TfrmFltChooseKol>(
      [&](TfrmFltChooseKol* c) {
        // a lower level starts with the Kol of the row it came from
        EXPECT_EQ(c->lKolList, QList<int>({103}));
        EXPECT_EQ(c->lstKol->item(0)->text(), QStringLiteral("103 - حساب های دریافتنی"));
        EXPECT_TRUE(c->chkWithoutZero->isChecked());

        // Fills a range end the way a choice would, with the code and the visible text together.
        // Clearing must undo both: the text becomes empty and the code "0".
        auto setEnd = [](TTolvanePNLValue* p, const QString& code) {
          p->sCodeValue = code;
          p->edValue->SetValue(code);
        };
        // a range whose start lies above its end adds nothing, and still clears the fields
        setEnd(c->pnlSKol, "601");
        setEnd(c->pnlEKol, "201");
        c->edSKolName->setText("x");
        c->AddRange();
        EXPECT_EQ(c->lKolList, QList<int>({103}));
        EXPECT_TRUE(c->pnlSKol->edValue->text().isEmpty());
        EXPECT_EQ(c->pnlEKol->sCodeValue, "0");
        EXPECT_TRUE(c->edSKolName->text().isEmpty());
        // a range: in code order, the listed 103 not twice
        setEnd(c->pnlSKol, "103");
        // The range 103 to 301 covers 103, 201 and 301. As 103 is already listed, the list grows
        // from one entry to three.
        setEnd(c->pnlEKol, "301");
        c->AddRange();
        EXPECT_EQ(c->lKolList, QList<int>({103, 201, 301}));
        EXPECT_EQ(c->lstKol->count(), 3);
        // an empty end
        setEnd(c->pnlSKol, "401");
        // The end field is still empty from the clearing after the previous range, so only the
        // start is given and the chooser asks for the end.
        c->AddRange();
        EXPECT_EQ(answers.last(), QStringLiteral("لطفا انتهای بازه را مشخص کنید!"));
        EXPECT_EQ(c->lKolList.size(), 3);
        // a single Kol already listed changes nothing
        gotoRow(c->DBGridKol, "Code", "201");
        c->AddSingle();
        EXPECT_EQ(c->lKolList, QList<int>({103, 201, 301}));
        // removing a line removes exactly its code
        c->lstKol->clearSelection();
        // Item 1 is 201. List box and lKolList share their positions, so the code to go is found
        // by the index of the selected line and both must shrink together.
        c->lstKol->item(1)->setSelected(true);
        c->EraseSelected();
        EXPECT_EQ(c->lKolList, QList<int>({103, 301}));
        EXPECT_EQ(c->lstKol->count(), 2);
        // after a search, adding all takes the found Kols only
        c->edSearch->setText(QStringLiteral("فروش"));
        EXPECT_EQ(c->DBGridKol->RowCount(), 1);
        // Replaces the list instead of adding to it: 103 and 301 go, and only 401, the one row the
        // search left in the grid, remains.
        c->AddAll();
        EXPECT_EQ(c->lKolList, QList<int>({401}));
        // OK prints the chosen Kols at the chooser's level and stays open
        c->btnOK->click();
        EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(presenter.calls, QStringList({"preview"}));
        // an empty list prints nothing
        c->lstKol->selectAll();
        // Empties the list to reach the refusal. The count of presenter calls must stay at 1, the
        // preview from the click before.
        c->EraseSelected();
        c->btnOK->click();
        EXPECT_EQ(answers.last(), QStringLiteral("لطفا ابتدا، حساب هایی که میخواهید در گزارش باشند را انتخاب کنید."));
        EXPECT_EQ(presenter.calls.size(), 1);
      },
      &ran);
  t->sFillterHeader = QStringLiteral("چاپ تراز آزمایشی (معین) - جامع");
  t->ShowFltChooseKol(alMoeen, 103);
  EXPECT_TRUE(ran);
  // The recorder still holds the preview made for 401 alone, so an account name of another general
  // account must be missing from its texts.
  ASSERT_TRUE(presenter.prepared);
  const QStringList texts = memoTexts(*presenter.prepared);
  EXPECT_TRUE(texts.contains(QStringLiteral("فروش کالا")));
  EXPECT_FALSE(texts.contains(QStringLiteral("صندوق")));
  EXPECT_EQ(t->sReportFileName, "TarazAz_MoeenPrint.fr3");
}

TEST_F(TarazWindowsTest, ChooserOptionDecidesTheWithoutZeroFlagOfThePrint) {
  // Ali's account is settled (balance 0, with turnover); 103.3 has only a line of
  // 0, so no turnover
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, Bed, Bes) "
       "SELECT 1, SanadID, 103, 3, 0, 0 FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 5");
  auto t = make();
  // Set against the tick box on purpose: in the second pass the box is off while this stays "1",
  // and the box has to win.
  t->sWithoutZeroOpr = "1";  // ticked in the filter
  bool ran = false;
  QList<bool> withAli, withoutTurnover;
  whenShown<TfrmFltChooseKol>(
      [&](TfrmFltChooseKol* c) {
        EXPECT_EQ(c->lKolList, QList<int>({103}));
        for (bool ticked : {true, false}) {
          c->chkWithoutZero->setChecked(ticked);
          // Drops the previous report, so a key press that prints nothing fails the ASSERT instead
          // of being judged by the old texts.
          presenter.prepared.reset();
          key(Qt::Key_F2);
          ASSERT_TRUE(presenter.prepared);
          const QStringList texts = memoTexts(*presenter.prepared);
          // The findings are collected and compared after the window has closed. If an ASSERT
          // leaves the lambda early the lists are too short and the comparison fails as well.
          withAli << texts.contains(QStringLiteral("علی رضایی"));
          withoutTurnover << texts.contains(QStringLiteral("اسناد در جریان وصول"));
        }
      },
      &ran);
  t->ShowFltChooseKol(alSecondTaf, 103);
  EXPECT_TRUE(ran);
  EXPECT_EQ(withAli, QList<bool>({true, true}));
  // With the box ticked the account that has only a line of 0 is left out, and without the tick it
  // is printed. The settled party appears both times, as it has turnover.
  EXPECT_EQ(withoutTurnover, QList<bool>({false, true}));
  EXPECT_EQ(t->sReportFileName, "TarazAz_SecondTafPrint.fr3");
}

TEST_F(TarazWindowsTest, PrintedTrialBalancesAsPdfInBothForms) {
  if (tool("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
  QTemporaryDir dir;
  const QList<int> all{101, 103, 201, 301, 401, 501, 601, 901};
  struct Case {
    TAccountLvl level;
    const char* title;
    const char* account;  // a name printed at this level
  };
  const Case cases[] = {{alKol, "تراز آزمایشی کل", "موجودی نقد و بانک"},
                        {alMoeen, "تراز آزمایشی معین", "بدهکاران تجاری"},
                        {alFirstTaf, "تراز آزمایشی تفصیلی اول", "حساب های جاری"},
                        {alSecondTaf, "تراز آزمایشی تفصیلی دوم", "شرکت آلفا"}};
  for (const Case& c : cases) {
    for (bool four : {true, false}) {
      SCOPED_TRACE(QString("%1 %2").arg(int(c.level)).arg(four).toStdString());
      auto t = make();
      t->bFourColumn_Report = four;
      presenter.prepared.reset();
      // The arguments are the level, preview instead of designer, the general accounts and the
      // without-zero flag.
      t->ViewRpt(c.level, true, all, false);
      ASSERT_TRUE(presenter.prepared);
      EXPECT_EQ(t->sReportFileName, TTarazAzmayeshi::PrintTemplate(c.level, four));
      EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
      const QString pdf = dir.filePath(t->sReportFileName + ".pdf");
      QString err;
      ASSERT_TRUE(presenter.prepared->exportPdf(pdf, &err)) << err.toStdString();
      const QString text = pdfText(pdf);
      // right-to-left Persian comes out in reading order
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.left(600).toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.account))) << text.left(600).toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("شرکت نمونه کلوارو")));
      EXPECT_TRUE(text.contains(QStringLiteral("جمع کل")));
      // the balances' total of this level's rows
      const TTarazStatement st = t->PrintStatement(c.level, all, false);
      TADOQuery rows;
      dm->MainADOFun.FillADOQuery(rows, st.sql, dm->MainADOConnection, st.params);
      Money balances;
      for (rows.First(); !rows.Eof(); rows.Next()) balances += Money::fromVariant(rows.FieldByName("MondehBed").Value());
      EXPECT_TRUE(text.contains(balances.format("#,##0"))) << balances.toString().toStdString();
      // the turnover total only in the four-column form
      EXPECT_EQ(text.contains("631,300,000"), four);
      EXPECT_EQ(text.contains(QStringLiteral("مرکز هزینه")), false);
    }
  }
  // a cost centre is printed in the title
  auto t = make();
  t->sCostCode = "1";
  t->sCostName = QStringLiteral("دفتر مرکزی");
  t->ViewRpt(alKol, true, all, false);
  const QStringList texts = memoTexts(*presenter.prepared);
  // The comparison covers the whole memo, so the space after the name is part of the expected
  // text.
  EXPECT_TRUE(texts.contains(QStringLiteral("دفتر مرکزی ")));
  EXPECT_TRUE(texts.contains(QStringLiteral("مرکز هزینه:")));
  EXPECT_TRUE(texts.contains("20,000,000"));

  // the designer instead of the preview
  presenter.calls.clear();
  {
    // The access check is replaced only inside this block; the guard's scope ends with it.
    testsupport::HookGuard scoped;
    scoped.install(&ReportUi::setDesignAccessCheck, [] { return true; });
    t->ViewRpt_TarazKol(false, all, false);
  }
  EXPECT_EQ(presenter.calls, QStringList({"design"}));

  // a missing template raises
  dm->sReportFielPath = dir.path() + "/";
  EXPECT_THROW(t->ViewRpt_TarazMoeen(true, all, false), Exception);
}

}  // namespace
