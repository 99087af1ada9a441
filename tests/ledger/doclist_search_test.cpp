// The article search: the lines of the filter with their totals, the
// description search, opening a voucher, Excel and print.
#include <QLineEdit>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "accountcard/TAccountCard.h"
#include "controls/TEditBox.h"
#include "doclist/TDocumentSearch.h"
#include "forms/TPagedListModel.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "ReportFakes.h"

using ledgertest::LedgerTest;

namespace {

using testsupport::FakeExcelUi;

using testsupport::RecordingPresenter;

// The filter values of one search; amounts and codes "0" when open.
struct Values {
  QString k = "0", m = "0", t1 = "0", t2 = "0";
  // The dates and the comment have no default text, since an empty string leaves them open; a
  // default Values therefore lets every line of the year through.
  QString sNum = "0", eNum = "0", sDate, eDate;
  QString sMoney = "0", eMoney = "0";
  QString comment;
};

// Drives a real TDocumentSearch against the seeded database. read() puts values into FData and
// loads the form, got() renders the loaded rows, and expected() builds the same text straight from
// the tables, so a test compares two independent answers.
class DocSearchTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the code
    // below would go on to use dm after a failed set-up.
    if (HasFatalFailure()) return;
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت آزمایشی");
    ledgertest::makeScratchTables(*dm);  // the voucher window works on this computer's voucher scratch table
    // Both hooks receive the address of a fixture member: PrintList then leaves its result in
    // presenter.prepared, and the Excel export takes its file name from excelUi instead of asking
    // for one.
    hooks.install(&ReportUi::setPresenter, &presenter);
    hooks.install(&ExcelExportUi::setUi, &excelUi);
    search = std::make_unique<TDocumentSearch>(nullptr, dm.get());
  }
  void TearDown() override {
    // The search was built on the raw pointer from dm, so it must go before the base class takes
    // its own set-up down. A test that has already reset it does no harm, as resetting an empty
    // unique_ptr does nothing.
    search.reset();
    LedgerTest::TearDown();
  }
  // Reads the lines for the values, as the window does after the filter's OK.
  void read(const Values& v, bool unbalancedOnly = false) {
    // This is a reference, so the values land in the search itself and stay there after the call.
    // Each read() overwrites every key it uses, which keeps one case's filter from leaking into
    // the next.
    TData& d = search->FData;
    d[dkYearCode] = "1";
    d[dkAccKCode] = v.k, d[dkAccMCode] = v.m, d[dkAccT1Code] = v.t1, d[dkAccT2Code] = v.t2;
    d[dkSDocNum] = v.sNum, d[dkEDocNum] = v.eNum, d[dkSDocDate] = v.sDate, d[dkEDocDate] = v.eDate;
    d[dkSMoney] = v.sMoney, d[dkEMoney] = v.eMoney;
    d[dkComment] = v.comment;
    // The list holds a single caption, so index 0 in the next call means this box.
    search->FFilter_OBJ->FillCheckBox({QStringLiteral("جستجو فقط بر روی اسناد غیر موازنه صورت گیرد.")});
    search->FFilter_OBJ->SetCheckBox(unbalancedOnly ? "1" : "0", 0);
    // The form has to exist before any check, because lines() reaches the model through
    // Form_DocumentSearch.
    search->CreateForm();
    search->ReadArticles(false);
  }
  TPagedListModel* lines() { return search->Form_DocumentSearch->Model; }
  QString field(int row, const char* name) { return lines()->Field(row, name).toString(); }
  // "num:kol-moeen-t1-t2:bed:bes" of every line read.
  QStringList got() {
    // The line of voucher 2 on account 201-1-1-2, for example, starts with "2:201-1-1-2:" and ends
    // with its two amounts. The format must stay the same as the SQL text in expected().
    QStringList out;
    for (int r = 0; r < lines()->rowCount(); ++r)
      out << QStringLiteral("%1:%2-%3-%4-%5:%6:%7")
                 .arg(field(r, "Sanad_Num"), field(r, "Kol"), field(r, "Moeen"), field(r, "FirstTaf"),
                      field(r, "SecondTaf"), field(r, "Bed"), field(r, "Bes"));
    return out;
  }
  // Searches from the top and compares as text, so with several matches the result depends on the
  // current sort. Returns -1 when no row matches.
  int rowOf(const char* name, const QString& v) {
    for (int r = 0; r < lines()->rowCount(); ++r)
      if (field(r, name) == v) return r;
    return -1;
  }
  // The same lines straight from the tables for a condition on D and H.
  QStringList expected(const QString& where) {
    // The brackets around the condition matter: AND binds tighter than OR, so without them "Bed >=
    // x OR Bes >= x" would also let in lines of other years. The order by voucher number and line
    // ID is part of the check, since the lists are compared position by position.
    return rows("SELECT H.Sanad_Num || ':' || D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf || "
                "':' || D.Bed || ':' || D.Bes FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = "
                "D.SanadID WHERE D.YearCode = 1 AND (" + where + ") ORDER BY H.Sanad_Num, D.ID");
  }

  std::unique_ptr<TDocumentSearch> search;
  RecordingPresenter presenter;
  FakeExcelUi excelUi;
};

TEST_F(DocSearchTest, EveryLineOfTheYearWithItsVoucherAndAccount) {
  read({});
  EXPECT_EQ(got(), expected("true"));
  // An ASSERT, because the checks below address row 7 directly.
  ASSERT_EQ(lines()->rowCount(), 14);
  // the line of Ali's sale: full names, voucher state, registering user and time
  const int r = 7;
  EXPECT_EQ(field(r, "Sanad_Num"), "3");
  EXPECT_EQ(field(r, "Comment"), "فروش به علی رضایی");
  EXPECT_TRUE(field(r, "HesabName").contains("علی رضایی")) << field(r, "HesabName").toStdString();
  EXPECT_EQ(field(r, "SanadTaraz_Farsi"), "تراز");
  EXPECT_EQ(field(r, "TIK"), "0");
  EXPECT_EQ(field(r, "FactorNum"), "1");
  // The field holds the user and then the time, separated by a space. Only the first word is
  // compared, so the check does not depend on when the data was made.
  EXPECT_EQ(field(r, "UserTime").section(' ', 0, 0), "admin");
  // the grid shows amounts with separators
  EXPECT_EQ(lines()->index(0, lines()->ColumnOfField("Bed")).data().toString(), "500,000,000");
  // the check line of voucher 5 carries the check's number, the cost-centre line its name
  EXPECT_EQ(value("SELECT Check_Number FROM FUN_ACC_ArticleOfDocuments(1) WHERE Sanad_Num = 5 AND Kol = 103 AND Moeen = 2"),
            "123456");
  EXPECT_FALSE(value("SELECT CostName FROM FUN_ACC_ArticleOfDocuments(1) WHERE Kol = 601").isEmpty());
  // the footer holds the totals of every row, whichever row is current
  const QString sum = value("SELECT SUM(Bed) FROM tbl_Document_Detail WHERE YearCode = 1");
  // The separators are removed to compare with the plain SQL sum. The credit footer is held
  // against the same debit sum, because the seeded year balances.
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text().remove(','), sum);
  EXPECT_EQ(search->Form_DocumentSearch->edSumBes->text().remove(','), sum);
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text(), "631,300,000");
  // the empty year has nothing and totals of 0
  search->FData[dkYearCode] = "2";
  // Calls ReadArticles directly, because read() would set the year back to "1".
  search->ReadArticles(false);
  EXPECT_TRUE(lines()->IsEmpty());
  // SUM over no rows gives NULL in SQL, yet the footer has to show "0" rather than an empty text.
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text(), "0");
}

TEST_F(DocSearchTest, FilterValuesChooseTheLines) {
  struct Case {
    const char* name;
    Values v;
    const char* where;
  };
  auto acc = [](const char* k, const char* m, const char* t1, const char* t2) {
    Values v;
    v.k = k, v.m = m, v.t1 = t1, v.t2 = t2;
    return v;
  };
  auto money = [](const char* s, const char* e) {
    Values v;
    v.sMoney = s, v.eMoney = e;
    return v;
  };
  auto comment = [](const QString& text, const char* k = "0") {
    Values v;
    v.comment = text, v.k = k;
    return v;
  };
  Values nums;
  nums.sNum = "2", nums.eNum = "4";
  Values dates;
  dates.sDate = "1403/01/10", dates.eDate = "1403/01/12";
  // Each entry pairs filter values with the SQL condition they must amount to. The two amount
  // limits combine differently because a line may carry 0 on one side: for 1,650,000 debit and 0
  // credit, a lower limit must accept either side, while an upper limit of 1,000,000 that accepted
  // either side would be met by the 0.
  const Case cases[] = {
      {"Kol 0 ignores the other parts", acc("0", "1", "1", "1"), "true"},
      {"one whole general account", acc("103", "0", "0", "0"), "D.Kol = 103"},
      {"one subsidiary account", acc("103", "1", "0", "0"), "D.Kol = 103 AND D.Moeen = 1"},
      {"one party", acc("103", "1", "1", "2"), "D.Kol = 103 AND D.Moeen = 1 AND D.FirstTaf = 1 AND D.SecondTaf = 2"},
      {"number range", nums, "H.Sanad_Num BETWEEN 2 AND 4"},
      {"date range", dates, "H.Sanad_Date BETWEEN '1403/01/10' AND '1403/01/12'"},
      {"lower amount on either side", money("1650000", "0"), "D.Bed >= 1650000 OR D.Bes >= 1650000"},
      {"upper amount on both sides", money("0", "1650000"), "D.Bed <= 1650000 AND D.Bes <= 1650000"},
      {"both amounts", money("900000", "1000000"),
       "(D.Bed >= 900000 OR D.Bes >= 900000) AND D.Bed <= 1000000 AND D.Bes <= 1000000"},
      // the comment section: descriptions that contain the text, Arabic letters folded
      {"comment", comment(QStringLiteral("دریافت")), "D.Comment LIKE '%دریافت%'"},
      {"comment typed with the Arabic yeh", comment(QString::fromUtf8("علي")), "D.Comment LIKE '%علی%'"},
      {"comment and account", comment(QStringLiteral("علی"), "103"), "D.Comment LIKE '%علی%' AND D.Kol = 103"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read(c.v);
    const QStringList want = expected(c.where);
    // Without this, a condition that matches nothing would pass by comparing two empty lists.
    EXPECT_FALSE(want.isEmpty());
    EXPECT_EQ(got(), want);
    // the footer's totals follow the filter
    const QString sum = value("SELECT COALESCE(SUM(D.Bed), 0) FROM tbl_Document_Detail D JOIN tbl_Document_Header H "
                              "ON H.SanadID = D.SanadID WHERE D.YearCode = 1 AND (" + QString::fromUtf8(c.where) + ")");
    EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text().remove(','), sum);
  }
  // a comment is bound, never SQL: quotes, percent and underscore are text
  for (const QString& text : {QStringLiteral("x' OR '1'='1"), QStringLiteral("%"), QStringLiteral("_")}) {
    SCOPED_TRACE(text.toStdString());
    // As LIKE patterns, the percent would match every comment and the underscore any that is not
    // empty, while the quoted text would turn the condition true. Finding nothing shows that none
    // of them is interpreted.
    read(comment(text));
    EXPECT_TRUE(got().isEmpty());
  }
  // removing the filter brings back every line of the year, the comment too
  Values both = acc("101", "0", "0", "0");
  both.comment = QStringLiteral("نقدی");
  read(both);
  EXPECT_FALSE(got().isEmpty());
  // The list names the values RemoveFilter is to reset; codes return to "0" and the comment to an
  // empty string. The year is not in it, and the lines expected afterwards are still those of year
  // 1.
  search->FData.FRelatedDataTypes = {dkEDocDate, dkEDocNum, dkEMoney, dkSDocDate, dkSDocNum, dkSMoney,
                                     dkAccountName, dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code, dkComment};
  search->RemoveFilter();
  EXPECT_EQ(got(), expected("true"));
  EXPECT_EQ(search->FData[dkAccKCode], "0");
  EXPECT_EQ(search->FData[dkComment], "");
  // only the unbalanced vouchers
  exec("UPDATE tbl_Document_Header SET SanadTaraz = 0 WHERE YearCode = 1 AND Sanad_Num = 2");
  read({}, true);
  EXPECT_EQ(got(), expected("H.Sanad_Num = 2"));
  EXPECT_EQ(field(0, "SanadTaraz_Farsi"), "یادداشت");
}

TEST_F(DocSearchTest, DescriptionSearchAtEveryChangeTakesTextLiterally) {
  read({});
  TfrmDocumentSearch* f = search->Form_DocumentSearch;
  f->show();
  f->edSearch->setFocus();
  // Typed as keys into the focused box, with no call to SearchTextChanged, so this also covers the
  // link from the edit box to the search. The later steps set the text and call the method
  // themselves.
  type(f->edSearch, "دریافت");
  EXPECT_EQ(got(), expected("D.Comment LIKE '%دریافت%'"));
  // Arabic yeh typed finds the Persian one
  f->edSearch->setText(QString::fromUtf8("علي"));
  search->SearchTextChanged();
  EXPECT_EQ(got(), expected("D.Comment LIKE '%علی%'"));
  for (const QString& text : {QStringLiteral("'"), QStringLiteral("x' OR '1'='1"), QStringLiteral("%"),
                              QStringLiteral("_")}) {
    SCOPED_TRACE(text.toStdString());
    f->edSearch->setText(text);
    search->SearchTextChanged();
    EXPECT_TRUE(lines()->IsEmpty());
  }
  // Must come after the loop above, which relies on no comment containing a quote or a percent
  // sign. The doubled quote is SQL for a single one, so exactly one line now reads O'Neil 50%.
  exec("UPDATE tbl_Document_Detail SET Comment = 'O''Neil 50%' WHERE ID = (SELECT MIN(ID) FROM tbl_Document_Detail)");
  f->edSearch->setText("O'Neil 50%");
  search->SearchTextChanged();
  EXPECT_EQ(lines()->rowCount(), 1);
  // An empty text lifts the condition, so all 14 lines return.
  f->edSearch->setText(QString());
  search->SearchTextChanged();
  EXPECT_EQ(lines()->rowCount(), 14);
  f->close();
}

TEST_F(DocSearchTest, OpensTheLinesVoucherAndItsAccountCard) {
  read({});
  TfrmDocumentSearch* f = search->Form_DocumentSearch;
  f->GotoRow(rowOf("Comment", "خرید از شرکت آلفا"));
  // rowOf gives -1 when the comment is missing; stopping here keeps the voucher and card checks
  // from running on another line.
  ASSERT_EQ(search->CurrentField("Comment"), "خرید از شرکت آلفا");
  search->ShowDocument();
  ASSERT_NE(search->Document(), nullptr);
  // As a child of the search the voucher is destroyed with it, unlike the account card further
  // down, which has no parent.
  EXPECT_EQ(search->Document()->parent(), search.get());
  EXPECT_EQ(search->Document()->Header.sNumber, "2");
  search->Document()->frmDoc_Detail->close();
  // the account card of the line's account over the filter's dates, owned by no one
  search->FData[dkSDocDate] = "1403/01/01";
  search->FData[dkEDocDate] = "1403/06/31";
  search->ShowAccountCard();
  TAccountCard* card = search->LastAccountCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->parent(), nullptr);
  EXPECT_EQ(card->AccountCardKind, accSimple);
  EXPECT_EQ((QStringList{card->sYear, card->sK, card->sM, card->sT1, card->sT2, card->sCost}),
            (QStringList{"1", "201", "1", "1", "2", "0"}));
  EXPECT_TRUE(card->sHesabName.contains("آلفا"));
  EXPECT_EQ(card->sStartDate, "1403/01/01");
  EXPECT_EQ(card->sEndDate, "1403/06/31");
  search.reset();  // the card outlives the search
  EXPECT_NE(card->sK, QString());
  // With no parent to destroy it, the card has to be deleted by the test.
  delete card;
}

TEST_F(DocSearchTest, TitleClickSortsAscendingThenDescending) {
  read({});
  TfrmDocumentSearch* f = search->Form_DocumentSearch;
  const int bed = lines()->ColumnOfField("Bed");
  search->TitleClick(bed);
  EXPECT_EQ(lines()->MarkedColumn(), bed);
  // The order has to be numeric: sorted as text, an amount such as 900000 would come after
  // 500000000.
  EXPECT_EQ(field(0, "Bed"), "0");
  EXPECT_EQ(field(13, "Bed"), "500000000");
  // A second click on the column already marked reverses the direction.
  search->TitleClick(bed);
  EXPECT_EQ(field(0, "Bed"), "500000000");
  EXPECT_EQ(lines()->index(0, bed).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
  // other cells by voucher number: odd and even
  const int kol = lines()->ColumnOfField("Kol");
  // Sorting by number moves the mark off Bed and brings the lowest voucher number, an odd one, to
  // row 0. The Kol cells are checked because the marked column has a colour of its own.
  search->TitleClick(lines()->ColumnOfField("Sanad_Num"));
  EXPECT_EQ(lines()->index(0, kol).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEF, 0xDE));
  const int two = rowOf("Sanad_Num", "2");
  EXPECT_EQ(lines()->index(two, kol).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFB, 0xF0));
  Q_UNUSED(f);
}

TEST_F(DocSearchTest, SortingByTheAccountNameKeepsEveryLineInNameOrder) {
  read({});
  const int all = lines()->rowCount();
  search->TitleClick(lines()->ColumnOfField("HesabName"));
  // The name is not a column of the lines' own table, so this guards against the sort dropping or
  // doubling lines.
  ASSERT_EQ(lines()->rowCount(), all);
  QStringList names;
  for (int r = 0; r < all; ++r) names << field(r, "HesabName");
  // Lines without a name count as empty text on both sides. Only names are compared, so the order
  // among lines that share one is not checked here.
  EXPECT_EQ(names, rows("SELECT COALESCE(HesabName, '') FROM FUN_ACC_ArticleOfDocuments(1) "
                        "ORDER BY HesabName, Sanad_Num, ID"));
  // back to an own column: the same lines again
  search->TitleClick(lines()->ColumnOfField("Sanad_Num"));
  EXPECT_EQ(got(), expected("true"));
}

TEST_F(DocSearchTest, ExcelAndPrintTakeTheSameLines) {
  Values v;
  v.k = "101";
  read(v);
  QTemporaryDir dir;
  excelUi.fileName = dir.filePath("lines.xlsx");
  ASSERT_TRUE(search->ExportToExcel());
  EXPECT_TRUE(QFileInfo::exists(excelUi.fileName));

  // Set after the lines were read, so these limits do not narrow them; the end date is looked for
  // in the printed text below.
  search->FData[dkSDocNum] = "1";
  search->FData[dkEDocNum] = "5";
  search->FData[dkSDocDate] = "1403/01/01";
  search->FData[dkEDocDate] = "1403/12/30";
  ASSERT_TRUE(search->PrintList(true));
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  QString all;
  // The pages are joined so that the checks do not depend on where a page breaks.
  for (int i = 0; i < presenter.prepared->pageCount(); ++i) all += presenter.prepared->pageText(i) + "\n";
  EXPECT_TRUE(all.contains("شرکت آزمایشی"));
  EXPECT_TRUE(all.contains("1403/12/30"));
  EXPECT_TRUE(all.contains("آورده نقدی"));
  EXPECT_FALSE(all.contains("خرید کالا"));  // not an account under 101
}

TEST_F(DocSearchTest, OpensThroughTheFilterAndNeedsItsRight) {
  bool shown = false;
  // The handlers are registered before Show_DocumentSearch, since they are what operates the
  // windows while that call runs. The flag proves the second one ran; otherwise its expectations
  // would be skipped unnoticed.
  auto t1 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnOK->click(); });
  auto t2 = whenShown<TfrmDocumentSearch>([&](TfrmDocumentSearch* w) {
    shown = true;
    EXPECT_EQ(w->Model->rowCount(), 14);
    w->close();
  });
  search->Show_DocumentSearch();
  EXPECT_TRUE(shown);

  // the dialog's comment section is shown and applied to the lines
  shown = false;
  auto t4 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) {
    EXPECT_TRUE(d->edComment->isVisible());
    d->edComment->setText(QStringLiteral("دریافت"));
    d->btnOK->click();
  });
  auto t5 = whenShown<TfrmDocumentSearch>([&](TfrmDocumentSearch* w) {
    shown = true;
    // Needed because the loop below would pass without checking anything if there were no rows.
    EXPECT_GT(w->Model->rowCount(), 0);
    for (int r = 0; r < w->Model->rowCount(); ++r)
      EXPECT_TRUE(w->Model->Field(r, "Comment").toString().contains(QStringLiteral("دریافت")));
    EXPECT_EQ(w->Model->rowCount(), expected("D.Comment LIKE '%دریافت%'").size());
    w->close();
  });
  search->Show_DocumentSearch();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());  // freed when it closed

  auto t3 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnCancel->click(); });
  search->Show_DocumentSearch();
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());

  restrictUser("(7, 4004, 0, NULL, NULL, NULL)");
  search->Show_DocumentSearch();
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());
  // Cancelling the filter also leaves no form, so the recorded message is what tells a refusal
  // from a cancel.
  EXPECT_FALSE(answers.entries.isEmpty());
}

}  // namespace
