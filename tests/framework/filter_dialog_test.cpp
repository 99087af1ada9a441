// The report filter: its dialog's checks, values, folding, cascading sections,
// goods list and lookups, driven offscreen with scripted answers.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "SeededCompany.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "DateInput.h"
#include "date/DateClock.h"
#include "date/TEditDate2.h"
#include "db/TDMMain.h"
#include "filter/Pickers.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter.h"
#include "filter/TRadioGroup.h"
#include "filter/TfrmSearchAccounts.h"
#include "filter/TfrmSearchFactKinds.h"
#include "filter/TfrmSearchFloatAcc.h"
#include "filter/TfrmSearchGroupGoods.h"
#include "filter/TfrmSearchUser.h"
#include "dialogs/TfrmProgressBar.h"
#include "dialogs/TfrmWaiting.h"
#include "forms/FormStyle.h"

namespace {

// The same day that SetUp pins the clock to, written as the filter shows it. Both have to move
// together, because the default-date tests compare the filter's output with this text.
const QString kToday = QStringLiteral("1403/01/01");  // 2024-03-20

// Expected values in these tests, such as vouchers 1 to 5, account 103 or store 2, come from the
// seeded company, so a change of the seed data changes what has to be expected here. A script
// given to onNextModal must be registered before the click that opens the lookup.
class FilterTest : public testsupport::SeededDbTest {
 protected:
  // The base set-up runs first. Then three things that could differ from one machine or day to
  // another are replaced with fixed ones: the current date, the zoom factor and the main window's
  // rectangle.
  void SetUp() override {
    SeededDbTest::SetUp();
    // This is 1403/01/01, the first day of the Jalali year that the seeded vouchers, invoices and
    // checks fall in, so "today" and the year's own range of dates stay distinguishable in the
    // tests.
    hooks.install(&DateClock::setToday, QDate(2024, 3, 20));
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1400, 1000); });
  }

  // Gives the caller a filter that is organized but not yet shown; getters, setters and
  // CheckEmptyInput already work on it in this state. Anything that must be in place before
  // OrganizeFilterInputs, such as the amount hint, cannot be set through this helper.
  std::unique_ptr<TMainFilter> make(TSetInputElemnt in, TSetInputElemnt required = {},
                                    TSetFilterSetting settings = {}, TSetUserSetting user = {}) {
    auto f = std::make_unique<TMainFilter>();
    f->OrganizeFilterInputs(QStringLiteral("فیلتر"), in, required, settings, user, TMainFilter::DefaultColor());
    return f;
  }
  // Runs on the shared connection of the data module. Tests that change settings or add goods call
  // it before make(), so that the filter is built on the changed data.
  void exec(const QString& sql) { dm->MainADOFun.ExecuteSQLCmd(sql, dm->MainADOConnection); }
  // Texts of the message boxes shown so far, oldest first. They pile up until clearMessages, so a
  // test that compares the whole list has to clear it between steps.
  QStringList messages() const { return answers.texts(); }
  void clearMessages() { answers.entries.clear(); }

  // Shows the filter and runs the script inside its loop; closes it with back
  // when the script left it open.
  static bool run(TMainFilter& f, std::function<void(TfrmMainFilter*)> script, const QString& title = {},
                  const QColor& color = {}) {
    // Proves that the script was really executed. Without it a ShowFilter that returned early
    // would let a test pass with none of its inner expectations checked.
    bool ran = false;
    // Queued before ShowFilter because that call blocks in its own event loop; the zero timer
    // fires once the loop turns. Capturing locals by reference relies on the timer firing before
    // ShowFilter returns, which the check of ran confirms.
    QTimer::singleShot(0, [&] {
      ran = true;
      // Keyboard focus exists only in an active window. If this wait were dropped,
      // QApplication::focusWidget() could be null or belong elsewhere, and the scripts send their
      // keys to it.
      f.FForm_MainFilter->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f.FForm_MainFilter));
      script(f.FForm_MainFilter);
      // Ends the loop that ShowFilter is waiting in; a script that left the dialog open would
      // otherwise hang the test. Leaving by back makes the result false, so a true from run means
      // that the script itself confirmed the filter.
      if (f.FForm_MainFilter->isVisible()) f.FForm_MainFilter->btnCancel->click();
    });
    const bool r = f.ShowFilter(title, color);
    EXPECT_TRUE(ran);
    return r;
  }
  // Acts on the next modal window (a lookup) once it is shown.
  static void onNextModal(std::function<void(QWidget*)> script) {
    // The script is captured by copy because this helper returns before the timer fires. The timer
    // is served by the lookup's own event loop, so the call has to come directly before the action
    // that opens the lookup.
    QTimer::singleShot(0, [script] {
      QWidget* m = QApplication::activeModalWidget();
      EXPECT_NE(m, nullptr);
      if (!m) return;
      script(m);
      // Also covers a script that left early through a failed ASSERT: the lookup is closed all the
      // same, its loop ends and the test goes on to report the failure.
      if (m->isVisible()) m->close();
    });
  }
  // Reads the cells as displayed, in view order. Hidden rows are left out because the account
  // lookup narrows its list by hiding rows, so RowCount alone would still count the ones that do
  // not match.
  static QStringList column(TDBGrid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->RowCount(); ++r)
      if (!g->isRowHidden(r)) out << g->model()->index(r, col).data().toString();
    return out;
  }
};

// ---------------------------------------------------------------- checks on OK

TEST_F(FilterTest, VoucherNumberRequiredAndItsRange) {
  auto f = make({ieDocumentNum, ieDocumentDate}, {ieDocumentNum});
  TfrmMainFilter* d = f->FForm_MainFilter;
  // the year's first and last voucher
  QString a, b;
  // Nothing has been set yet, so these are the defaults that the filter took from the seeded
  // vouchers: numbers 1 to 5, dated from 1403/01/05 to 1403/01/25.
  f->GetDocNumber(a, b);
  EXPECT_EQ(QStringList({a, b}), QStringList({"1", "5"}));
  f->GetDocDate(a, b);
  EXPECT_EQ(QStringList({a, b}), QStringList({"1403/01/05", "1403/01/25"}));

  // An end of "0" counts as not filled in. Although 0 is also less than 3, the message is the one
  // for a missing number and not the one for a reversed range, so the emptiness check comes first.
  f->SetDocNumber(QStringLiteral("3"), QStringLiteral("0"));
  EXPECT_FALSE(f->CheckEmptyInput());
  EXPECT_EQ(messages(), QStringList({QStringLiteral("شماره سند را به درستی وارد کنید!")}));
  EXPECT_EQ(d->focusWidget(), d->edSDocNum);

  clearMessages();
  // Both numbers are filled in now, so the range is judged: 2 is less than 3. The focus goes to
  // the end box here, while a missing number sent it to the start box.
  f->SetDocNumber(QStringLiteral("3"), QStringLiteral("2"));
  EXPECT_FALSE(f->CheckEmptyInput());
  EXPECT_EQ(messages(), QStringList({QStringLiteral("شماره سند پایانی نمیتواند کوچکتر از شماره سند ابتدایی باشد!")}));
  EXPECT_EQ(d->focusWidget(), d->edEDocNum);

  clearMessages();
  f->SetDocNumber(QStringLiteral("2"), QStringLiteral("3"));
  EXPECT_TRUE(f->CheckEmptyInput());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FilterTest, RequiredSectionsAreCheckedInElementOrder) {
  // goods (4) comes before store (5): only its message shows
  auto f = make({ieStore, ieGoods}, {ieStore, ieGoods});
  // Run inside the shown dialog because the focus is checked through QApplication, which knows
  // only the active window. The sections are unfolded first so that their value boxes are visible
  // and able to take the focus.
  run(*f, [&](TfrmMainFilter* d) {
    f->Pop_FoldAll(true);
    EXPECT_FALSE(f->CheckEmptyInput());
    EXPECT_EQ(messages(), QStringList({QStringLiteral("کالـا را انتخاب کنید!")}));
    EXPECT_EQ(QApplication::focusWidget(), d->pnlGoods->edValue);
    clearMessages();
    // With goods filled in, the check moves on and stops at the store. Each call reports a single
    // section, the first that fails, and the order in which make() was given the elements plays no
    // part.
    f->SetGoods(QStringLiteral("1001"), QStringLiteral("شیر پاستوریزه"), {}, {});
    EXPECT_FALSE(f->CheckEmptyInput());
    EXPECT_EQ(messages(), QStringList({QStringLiteral("انبارخود را مشخص کنید!")}));
    EXPECT_EQ(QApplication::focusWidget(), d->pnlStore->edValue);
    clearMessages();
    f->SetStore(QStringLiteral("2"), QStringLiteral("انبار فروشگاه"));
    EXPECT_TRUE(f->CheckEmptyInput());
  });
}

// One empty start date gives two messages, the box's own and then the filter's about the format.
// Comparing the whole list pins their order and also that nothing further is said.
TEST_F(FilterTest, EmptyRequiredDateShowsTheBoxMessageFirst) {
  auto f = make({ieDate}, {ieDate});
  f->SetDate(QString(), kToday);
  EXPECT_FALSE(f->CheckEmptyInput());
  EXPECT_EQ(messages(), QStringList({QStringLiteral("تاریخ وارد شده خالی است!"),
                                     QStringLiteral("لطفا ساختار تاریخ را بدرستی وارد کنید!")}));
}

TEST_F(FilterTest, RequiredKindsOfEverySection) {
  // One row for each required element and the exact message expected while it is empty. Every row
  // gets its own filter with just that element in use, so no other section can fail first and hide
  // the message under test.
  struct Case {
    TInputElemnt e;
    const char* message;
  } cases[] = {
      {ieFactorKind, "نوع فاکتور را انتخاب کنید!"},   {ieUser, "کاربر خود را مشخص کنید!"},
      {ieCostCenter, "مرکز هزینه را مشخص کنید!"},     {ieMarketer, "یک بازاریاب انتخاب کنید!"},
      {ieAccount, "یک حساب مشخص کنید!"},              {ieTruck, "یک حساب کامیون تعیین کنید!"},
      {ieSeller, "یک حساب فروشنده مشخص کنید!"},       {ieHesabFloatAcc, "حساب شناور خود را مشخص کنید!"},
      {ieComment, "توضیحات تعیین کنید!"},
  };
  for (const Case& c : cases) {
    // Messages from the previous row are still recorded and would make the list longer than the
    // single text compared below.
    clearMessages();
    auto f = make({c.e}, {c.e});
    EXPECT_FALSE(f->CheckEmptyInput()) << c.message;
    EXPECT_EQ(messages(), QStringList({QString::fromUtf8(c.message)}));
  }
  // an invoice kind needs both its kind and its title
  clearMessages();
  auto f = make({ieFactorKind}, {ieFactorKind});
  // Kind "1" with title "0" and no name is still refused, because "0" stands for nothing chosen.
  // The next call gives a real title code and name and passes.
  f->SetFactKind(QStringLiteral("1"), QStringLiteral("0"), QString());
  EXPECT_FALSE(f->CheckEmptyInput());
  f->SetFactKind(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("فروش"));
  EXPECT_TRUE(f->CheckEmptyInput());
  // a required section the report does not show cannot be filled, so it is not asked for
  auto g = make({ieDate}, {ieStore});
  EXPECT_TRUE(g->CheckEmptyInput());
}

TEST_F(FilterTest, APartOfADateLeftShortIsSaidAsTheBoxIsLeft) {
  // a year of one digit (or two), a month or a day of one, left in a date box:
  // said at once in the box's words as the box is left or the filter is
  // confirmed from it, the user put back on the part, nothing typed changed;
  // never first at F2 in the filter's words
  const QString year = QStringLiteral("فرمت سال ورودی اشتباه است.");
  const QString month = QStringLiteral("فرمت ماه ورودی اشتباه است.");
  const QString day = QStringLiteral("فرمت روز ورودی اشتباه است.");
  using P = QLineEdit* TEditDate2::*;
  // One way to leave a part incomplete. The part is a pointer to member, so the same steps can
  // drive the year, month or day box. The text in shown is 1403/01/05 with that one part replaced:
  // "14" typed in the year gives 14/01/05.
  const struct Short {
    P part;
    const char* digits;
    const char* shown;
    QString said;
  } parts[] = {{&TEditDate2::edYear, "1", "1/01/05", year},
               {&TEditDate2::edYear, "14", "14/01/05", year},
               {&TEditDate2::edMonth, "1", "1403/1/05", month},
               {&TEditDate2::edDay, "2", "1403/01/2", day}};
  // Turns each character into its key code, for instance '4' into Key_0 + 4. The focused widget is
  // looked up again for every digit, since typing may move the focus from one part to another.
  const auto typeDigits = [](const char* digits) {
    for (const char* c = digits; *c; ++c)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + (*c - '0')));
  };
  // out of the box by keys pressed one after another, as fast as a user's
  const auto outBy = [](TEditDate2* box, Qt::Key k) {
    // Three presses are enough to pass year, month and day; a start on a later part needs fewer,
    // so the loop stops as soon as the box has lost the focus. No events are settled between the
    // presses, which imitates fast typing.
    for (int i = 0; i < 3 && box->IsFocused(); ++i) QTest::keyClick(QApplication::focusWidget(), k);
  };
  // The four ways out of the start box: two keys that walk through its parts, a click into the end
  // box, and F2, which confirms from inside it. All of them have to lead to the same message and
  // the same focus.
  const struct Way {
    const char* name;
    std::function<void(TfrmMainFilter*)> leave;
  } ways[] = {
      {"Enter", [&](TfrmMainFilter* d) { outBy(d->edSDate, Qt::Key_Return); }},
      {"Tab", [&](TfrmMainFilter* d) { outBy(d->edSDate, Qt::Key_Tab); }},
      {"a click on the next box", [](TfrmMainFilter* d) { QTest::mouseClick(d->edEDate->edYear, Qt::LeftButton); }},
      {"F2", [](TfrmMainFilter*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }},
  };
  // A single filter serves all sixteen combinations of four ways and four parts, so the dates are
  // set anew in each round. This also shows that a refused part leaves nothing behind that
  // disturbs the next showing.
  auto f = make({ieDate});
  for (const Way& w : ways)
    for (const Short& p : parts) {
      // Names the way and the digits in any failure; otherwise the sixteen rounds would be
      // impossible to tell apart.
      SCOPED_TRACE(std::string(w.name) + ", " + p.digits);
      f->SetDate(QStringLiteral("1403/01/05"), QStringLiteral("1403/01/20"));
      // False is expected for F2 as well: the incomplete part stops the confirmation, the dialog
      // stays open and run closes it with back.
      EXPECT_FALSE(run(*f, [&](TfrmMainFilter* d) {
        f->ShowDate(true, true);
        QTest::mouseClick(d->edSDate->*p.part, Qt::LeftButton);
        // Lets the focus change caused by the click finish before the first digit, so that the
        // digits replace the content of the clicked part.
        testsupport::settleEvents();
        typeDigits(p.digits);
        // Cleared after the typing, so the single message expected below can come only from
        // leaving the box or confirming.
        clearMessages();
        w.leave(d);
        testsupport::settleEvents();
        // The list must hold exactly one text. A second one would mean that the message was
        // repeated on the way back, or that the filter added its own words.
        EXPECT_EQ(messages(), QStringList{p.said});
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE((d->edSDate->*p.part)->hasFocus());
        EXPECT_EQ(d->edSDate->GetDateValue(), p.shown);
        EXPECT_EQ(d->edEDate->GetDateValue(), "1403/01/20");
      }));
    }
  // typed whole, the filter takes it
  f->SetDate(QStringLiteral("1403/01/05"), QStringLiteral("1403/01/20"));
  // The refused "1" is corrected in the same showing. This time F2 closes the dialog, so run
  // returns true without having used back.
  EXPECT_TRUE(run(*f, [&](TfrmMainFilter* d) {
    QTest::mouseClick(d->edSDate->edYear, Qt::LeftButton);
    testsupport::settleEvents();
    typeDigits("1");
    outBy(d->edSDate, Qt::Key_Return);
    testsupport::settleEvents();
    // The year box still holds the "1" when the user is put back on it. The new digits must
    // replace it and not follow it, which the final 1402/01/05 confirms.
    typeDigits("1402");
    clearMessages();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_FALSE(d->isVisible());
  }));
  QString from, to;
  f->GetDate(from, to);
  EXPECT_EQ(from, QStringLiteral("1402/01/05"));
}

TEST_F(FilterTest, RangesOfSectionsInUseAreCheckedEvenWhenNotRequired) {
  // Each row fills a range in its own filter with no element required. An empty message means that
  // the check has to pass, and a null focus means that the focus is not looked at. The pair 1000.4
  // and 1000.2 passes although the start is larger, since both round to 1000.
  struct Case {
    const char* what;
    TSetInputElemnt in;
    std::function<void(TMainFilter&)> set;
    const char* message;  // empty: the check passes
    std::function<QWidget*(TfrmMainFilter*)> focus;
  } cases[] = {
      {"invoice dates", {ieFactorNum, ieFactorDate},
       [](TMainFilter& f) { f.SetFactDate("1403/01/10", "1403/01/05"); },
       "تاریخ فاکتور پایانی نمیتواند کوچکتر از تاریخ فاکتور ابتدایی باشد!",
       [](TfrmMainFilter* d) { return d->edEFactDate->edYear; }},
      {"invoice numbers", {ieFactorNum},
       [](TMainFilter& f) { f.SetFactNumber("4", "3"); },
       "شماره فاکتور پایانی نمیتواند کوچکتر از شماره فاکتور ابتدایی باشد!",
       [](TfrmMainFilter* d) { return d->edEFactNum; }},
      {"check due dates", {ieCheckSaresid, ieCheckRow},
       [](TMainFilter& f) { f.SetCheckSaresid("1403/03/01", "1403/02/15"); },
       "تاریخ سررسید چک پایانی نمیتواند کوچکتر از تاریخ سررسید چک ابتدایی باشد!",
       [](TfrmMainFilter* d) { return d->edECheckSaresid->edYear; }},
      {"general dates focus the start", {ieDate},
       [](TMainFilter& f) { f.SetDate("1403/02/01", "1403/01/31"); },
       "تاریخ پایانی نمیتواند کوچکتر از تاریخ ابتدایی باشد!",
       [](TfrmMainFilter* d) { return d->edSDate->edYear; }},
      {"an empty date skips the comparison", {ieDate},
       [](TMainFilter& f) { f.SetDate("1403/02/01", ""); }, "", nullptr},
      {"quantities", {ieNumber}, [](TMainFilter& f) { f.SetNumber("5", "2"); },
       "تعداد نخست از تعداد پایانی نباید بزرگتر باشد!", [](TfrmMainFilter* d) { return d->edENumber; }},
      {"amounts that round alike", {ieMoney}, [](TMainFilter& f) { f.SetMoney("1000.4", "1000.2"); }, "", nullptr},
      {"amounts", {ieMoney}, [](TMainFilter& f) { f.SetMoney("1001", "1000"); },
       "مبلغ انتهایی نباید از مبلغ ابتدایی کوچکتر باشد!!", [](TfrmMainFilter* d) { return d->edEMoney; }},
      {"a start date without its day", {ieDate},
       [](TMainFilter& f) {
         // Both dates are set complete first and the day is taken out afterwards. Only the start
         // is then incomplete, which brings the message about the start date's format in place of
         // a range message.
         f.SetDate("1403/01/01", "1403/01/31");
         f.FForm_MainFilter->edSDate->ClearDay();
       },
       "فرمت تاریخ شروع صحیح نمی باشد!", nullptr},
  };
  for (const Case& c : cases) {
    clearMessages();
    auto f = make(c.in);
    c.set(*f);
    run(*f, [&](TfrmMainFilter* d) {
      f->Pop_FoldAll(true);
      // Opened by a call of its own because folding all sections leaves the date section alone, as
      // the folding test shows. The check section needs no call, since it starts open.
      f->ShowDate(true, true);
      // The empty message doubles as the marker for a passing row, so the result and the list of
      // messages are both derived from it.
      const bool expectPass = QString::fromUtf8(c.message).isEmpty();
      EXPECT_EQ(f->CheckEmptyInput(), expectPass) << c.what;
      EXPECT_EQ(messages(), expectPass ? QStringList() : QStringList({QString::fromUtf8(c.message)})) << c.what;
      if (c.focus) { EXPECT_EQ(QApplication::focusWidget(), c.focus(d)) << c.what; }
    });
  }
}

// ---------------------------------------------------------------- values

TEST_F(FilterTest, ClearDataKeepsTheNecessaryKindsAndTheYear) {
  auto f = make({ieDocumentNum, ieDocumentDate, ieFactorNum, ieFactorDate, ieCheckRow, ieCheckSaresid, ieGoods,
                 ieStore});
  TData d;
  // Goods kinds are both related and necessary, store kinds are related only. With both flags
  // false the goods values must therefore survive, while the store falls back to code "0" and an
  // empty name.
  d.FRelatedDataTypes = {dkGoodsCode, dkGoodsName, dkStoreCode, dkStoreName};
  d.FNecessaryDataTypes = {dkGoodsCode, dkGoodsName};
  d[dkGoodsCode] = "1001";
  d[dkGoodsName] = QStringLiteral("شیر پاستوریزه");
  d[dkStoreCode] = "2";
  d[dkStoreName] = QStringLiteral("انبار فروشگاه");
  d[dkYearCode] = "1";
  // Deliberately stale values: 99 lies outside the seeded vouchers and 1402 is another year. They
  // have to give way to the year's first and last voucher and to today, so a ClearData that left
  // them alone would be noticed.
  d[dkSDocNum] = d[dkEDocNum] = "99";
  d[dkSDate] = "1402/01/01";
  f->ClearData(d, false, false);
  EXPECT_EQ(d[dkGoodsCode], "1001");
  EXPECT_EQ(d[dkGoodsName], QStringLiteral("شیر پاستوریزه"));
  EXPECT_EQ(d[dkStoreCode], "0");
  EXPECT_EQ(d[dkStoreName], "");
  EXPECT_EQ(d[dkYearCode], "1");
  EXPECT_EQ(QStringList({d[dkSDocNum], d[dkEDocNum], d[dkSDocDate], d[dkEDocDate]}),
            QStringList({"1", "5", "1403/01/05", "1403/01/25"}));
  // Invoices have limits of their own, numbers 1 to 3, and the check rows run from 1 to 2. Each
  // range is refilled from its own records and not from the vouchers.
  EXPECT_EQ(QStringList({d[dkSFactNum], d[dkEFactNum], d[dkSFactDate], d[dkEFactDate]}),
            QStringList({"1", "3", "1403/01/08", "1403/01/20"}));
  EXPECT_EQ(QStringList({d[dkSCheckRow], d[dkECheckRow], d[dkSCheckSaresid], d[dkECheckSaresid]}),
            QStringList({"1", "2", "1403/02/15", "1403/03/01"}));
  EXPECT_EQ(d[dkSDate], kToday);
  EXPECT_EQ(d[dkEDate], kToday);

  // With both flags true the necessary goods and the year code are emptied as well; codes become
  // "0" and names become empty, just like the kinds that were not protected.
  f->ClearData(d, true, true);
  EXPECT_EQ(d[dkGoodsCode], "0");
  EXPECT_EQ(d[dkGoodsName], "");
  EXPECT_EQ(d[dkYearCode], "0");
}

TEST_F(FilterTest, ExportImportAndCloneCarryTheValues) {
  auto f = make({ieGoods, ieStore, ieAccount, ieGoodsGroup1, ieMoney, ieComment, ieFactorKind});
  TData d;
  // Exporting an untouched filter shows what an unused kind looks like to a report: "0" for a
  // code, an empty text for a name, and today for the general dates.
  f->ExportData(d);
  // nothing chosen: codes "0", names empty
  EXPECT_EQ(d[dkGoodsCode], "0");
  EXPECT_EQ(d[dkGoodsName], "");
  EXPECT_EQ(d[dkAccT2Code], "0");
  EXPECT_EQ(d[dkSDate], kToday);
  EXPECT_TRUE(d[dkYearCode].isEmpty());  // left to the report

  f->SetGoods("1002", QStringLiteral("ماست"), QStringLiteral("عدد"), QString());
  f->SetStore("2", QStringLiteral("انبار فروشگاه"));
  f->SetAccount("103", "1", "1", "2", QStringLiteral("شرکت آلفا"));
  f->SetMoney("1000", "250000");
  f->SetComment(QStringLiteral("یادداشت"));
  f->SetFactKind("1", "1", QStringLiteral("فروش"));
  f->SetGoodsGroup1("1", QStringLiteral("مواد غذایی"));
  TData full;
  // Set by the caller before the export and expected to be the same afterwards: ExportData leaves
  // the year code as it finds it, whether that is "1" here or empty as above.
  full[dkYearCode] = "1";
  f->ExportData(full);
  EXPECT_EQ(QStringList({full[dkAccKCode], full[dkAccMCode], full[dkAccT1Code], full[dkAccT2Code],
                         full[dkAccountName]}),
            QStringList({"103", "1", "1", "2", QStringLiteral("شرکت آلفا")}));
  EXPECT_EQ(full[dkEMoney], "250000");
  EXPECT_EQ(full[dkTitleName], QStringLiteral("فروش"));
  EXPECT_EQ(full[dkYearCode], "1");

  // into another report's filter without showing it
  TData* copy = nullptr;
  // CloneData creates a new TData and hands it back through the pointer, and the caller has to
  // delete it. The unique_ptr below takes it over as soon as it is known not to be null.
  f->CloneData(full, copy);
  ASSERT_NE(copy, nullptr);
  std::unique_ptr<TData> owned(copy);
  EXPECT_EQ(copy->FData[dkGoodsCode], "1002");
  EXPECT_TRUE((*copy)[dkYearCode].isEmpty());  // not copied
  EXPECT_TRUE(copy->FRelatedDataTypes.isEmpty());
  auto other = make({ieGoods, ieStore, ieAccount, ieGoodsGroup1, ieMoney, ieComment, ieFactorKind});
  // With false every kind is taken over, not just the necessary ones. Exporting again from the
  // second filter then proves that the values passed through its controls.
  other->ImportData(*copy, false);
  TData again;
  other->ExportData(again);
  // Every kind is compared except the year code. That one has to be skipped because full carries
  // "1", while the clone and the second export never received it.
  for (int k = 0; k < kDataKindCount; ++k)
    if (TDataKind(k) != dkYearCode) { EXPECT_EQ(again.FData[k], full.FData[k]) << TData::KindName(TDataKind(k)).toStdString(); }
  QString code, name, unit, fari;
  other->GetGoods(code, name, unit, fari);
  EXPECT_EQ(unit, "");  // import brings no unit names

  // only the necessary kinds: the group box is set, nothing else
  auto third = make({ieGoods, ieGoodsGroup1});
  TData nec = full;
  // The data still holds goods 1002, store 2 and the rest, but only the first goods group is
  // marked necessary. With true passed to ImportData the goods code therefore stays "0".
  nec.FNecessaryDataTypes = {dkG1Code, dkG1Name};
  third->ImportData(nec, true);
  third->GetGoodsGroup1(code, name);
  EXPECT_EQ(QStringList({code, name}), QStringList({"1", QStringLiteral("مواد غذایی")}));
  third->GetGoods(code, name);
  EXPECT_EQ(code, "0");

  // the remove-filter command: defaults, then the necessary kinds again
  f->ClearFilter(&nec);
  f->GetStore(code, name);
  EXPECT_EQ(QStringList({code, name}), QStringList({"0", ""}));
  f->GetGoodsGroup1(code, name);
  EXPECT_EQ(code, "1");
  f->GetMoney(code, name);
  EXPECT_EQ(QStringList({code, name}), QStringList({"0", "0"}));
}

TEST_F(FilterTest, OptionsAndOptionGroups) {
  auto f = make({ieOptions, ieCheckBox, ieCombo, ieRadioFirst, ieRadioSecond});
  f->FillCheckBox({QStringLiteral("الف"), QStringLiteral("ب")});
  f->FillComboBox({"x", "y"}, QStringLiteral("نوع گزارش"));
  // The three items have the indices 0 to 2. The 2 after the title is the item chosen at the
  // start, which is why GetRadioFirst returns 2 before anything has been set.
  f->FillRadioGroup_First({"a", "b", "c"}, 1, 3, QStringLiteral("مرتب سازی"), 2, 14);
  TfrmMainFilter* d = f->FForm_MainFilter;
  EXPECT_EQ(d->lblCombo->text(), QStringLiteral("نوع گزارش:"));
  EXPECT_EQ(d->Section(secRadioFirst).title->text(), QStringLiteral("نمایش مرتب سازی"));
  QString v;
  f->SetCheckBox("1", 1);
  f->GetCheckBox(v, 1);
  EXPECT_EQ(v, "1");
  f->SetCheckBox("true", 1);  // only "1" ticks
  f->GetCheckBox(v, 1);
  EXPECT_EQ(v, "0");
  // Starts with a value that no getter here returns, so an output parameter left untouched would
  // be noticed.
  int i = -5;
  f->GetRadioFirst(i);
  EXPECT_EQ(i, 2);
  f->SetRadioFirst(3);  // out of range: ignored
  f->GetRadioFirst(i);
  EXPECT_EQ(i, 2);
  // This group is in use but was never given any items, so there is no choice to report and the
  // index is -1.
  f->GetRadioSecond(i);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(f->GetRadioFirst_Item(1), "b");
  f->GetCombo(i);
  EXPECT_EQ(i, 0);
  f->SetCheckBox("1", 0);
  f->SetCombo(1);
  // Clearing without necessary data. The first radio group goes to index 0 and not back to the 2
  // it was filled with, so the initial choice is not remembered as its default.
  f->ClearFilter(nullptr);
  f->GetCheckBox(v, 0);
  f->GetCombo(i);
  EXPECT_EQ(v, "0");
  EXPECT_EQ(i, 0);
  f->GetRadioFirst(i);
  EXPECT_EQ(i, 0);
  // a click anywhere on an item toggles it once
  QListWidgetItem* it = d->chkOptions->item(0);
  // Item 0 was unticked by the clearing, so one toggle gives "1", while a second toggle from
  // another handler would bring it back to "0". The signal is emitted directly, without a mouse
  // event.
  emit d->chkOptions->itemClicked(it);
  f->GetCheckBox(v, 0);
  EXPECT_EQ(v, "1");
}

TEST_F(FilterTest, GoodsListCodesJoinedWithAndWithoutQuotes) {
  auto f = make({ieGoods});
  f->FlstGoodsCode = {"12", "15"};
  EXPECT_EQ(f->GetGoodsList_Spilited(true), "'12','15'");
  EXPECT_EQ(f->GetGoodsList_Spilited(false), "12,15");
  // The quote inside the code is doubled, giving 'O''1', because a single one would end the SQL
  // text early. An empty list, tried next, gives an empty text and not a pair of quotes.
  f->FlstGoodsCode = {"O'1"};
  EXPECT_EQ(f->GetGoodsList_Spilited(true), "'O''1'");
  f->FlstGoodsCode.clear();
  EXPECT_EQ(f->GetGoodsList_Spilited(true), "");
}

// ---------------------------------------------------------------- showing

TEST_F(FilterTest, FirstRequiredSectionTakesTheFocusEveryShowing) {
  auto f = make({ieDocumentNum, ieDocumentDate, ieStore}, {ieStore, ieDocumentNum});
  // Shown twice because the focus must be placed anew at every showing, not just the first. Of the
  // two required elements the voucher number wins, although the store is named first in the call.
  for (int showing = 0; showing < 2; ++showing) {
    run(*f, [](TfrmMainFilter* d) { EXPECT_EQ(QApplication::focusWidget(), d->edSDocNum); });
    EXPECT_TRUE(f->bCustomFocus);
    EXPECT_EQ(f->ieCustomFocus, ieDocumentNum);
  }
  // Both showings were closed by run with back, so the number shown and the number cancelled are
  // equal.
  EXPECT_EQ(f->FDisplay_CountAll, 2);
  EXPECT_EQ(f->FDisplay_CountCancel, 2);

  // without a required section the OK button takes the focus
  auto g = make({ieStore});
  run(*g, [](TfrmMainFilter* d) { EXPECT_EQ(QApplication::focusWidget(), d->btnOK); });
}

TEST_F(FilterTest, HeaderLightensFromTheSecondShowingUnlessAColourIsGiven) {
  auto f = make({ieStore});
  const auto header = [](TfrmMainFilter* d) { return d->pnlHeader->palette().color(QPalette::Window); };
  QColor first, second, given;
  run(*f, [&](TfrmMainFilter* d) { first = header(d); });
  run(*f, [&](TfrmMainFilter* d) { second = header(d); }, QStringLiteral("فیلتر کارکرد حساب"));
  EXPECT_EQ(first, QColor(0x2D, 0x59, 0x7D));
  // The first colour is 45, 89, 125. Times 1.3 this gives 58.5, 115.7 and 162.5, which round to
  // 58, 116 and 162; ordinary rounding up of halves would give 59 and 163 and fail here.
  EXPECT_EQ(second, QColor(58, 116, 162));  // 45, 89, 125 x 1.3, halves to even
  // The title passed to the second showing applies to that showing alone; the caption kept by the
  // filter is still the one given in make().
  EXPECT_EQ(f->GetTitleCaption(), QStringLiteral("فیلتر"));
  for (int i = 0; i < 2; ++i) {
    run(*f, [&](TfrmMainFilter* d) { given = header(d); }, {}, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(given, QColor(0x10, 0x20, 0x30));
  }
  // 200 and 250 times 1.3 would be 260 and 325 and are held at 255, the largest value of a colour
  // channel, while 10 becomes 13.
  EXPECT_EQ(TMainFilter::MakeColorLighter(QColor(200, 250, 10), 30), QColor(255, 255, 13));
}

TEST_F(FilterTest, OkClosesOrStaysOpenAsTheReportWants) {
  auto f = make({ieDocumentNum}, {ieDocumentNum});
  // F2 anywhere confirms
  EXPECT_TRUE(run(*f, [](TfrmMainFilter* d) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_FALSE(d->isVisible());
  }));
  EXPECT_EQ(f->FDisplay_CountOK, 1);

  // stays open without a handler; back then gives False
  f->bCloseFilterAfterOk = false;
  EXPECT_FALSE(run(*f, [](TfrmMainFilter* d) {
    d->btnOK->click();
    EXPECT_TRUE(d->isVisible());
    // OK has recorded its result although the window stays open. The back click that follows in
    // run decides what ShowFilter returns, so the two values differ on purpose.
    EXPECT_TRUE(d->bResult);
  }));

  // a handler runs on valid input only, the dialog stays open
  int runs = 0;
  QObject* sender = nullptr;
  // Registering a handler also switches off closing after OK, as the check below shows. Passing
  // nullptr later on takes back both the handler and that switch.
  f->Change_OkButton_Program([&](QObject* s) {
    ++runs;
    sender = s;
  });
  EXPECT_FALSE(f->bCloseFilterAfterOk);
  run(*f, [&](TfrmMainFilter* d) {
    d->btnOK->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sender, d->btnOK);
    EXPECT_TRUE(d->isVisible());
    // An end of "0" makes the required voucher number incomplete. The check fails before the
    // handler is reached, so the counter stays at 1 and the message appears instead.
    f->SetDocNumber("1", "0");
    d->btnOK->click();
    EXPECT_EQ(runs, 1);
  });
  EXPECT_EQ(messages(), QStringList({QStringLiteral("شماره سند را به درستی وارد کنید!")}));
  f->Change_OkButton_Program(nullptr);
  EXPECT_TRUE(f->bCloseFilterAfterOk);
  EXPECT_FALSE(f->bIsOkProgramChanged);
}

TEST_F(FilterTest, ReportCommandsInTheMenuAndTheThirdButton) {
  auto f = make({ieStore});
  int design = 0, excel = 0, help = 0;
  // The two commands differ in their last flag. With false the design command stays out of the
  // menu, with true the Excel command is listed; the shortcut has to work for both.
  f->Set_HelpPopup_Program(QStringLiteral("طراحی گزارش"), QStringLiteral("popDesign"),
                           QKeySequence(Qt::CTRL | Qt::Key_D), [&](QObject*) { ++design; }, true, false);
  f->Set_HelpPopup_Program(QStringLiteral("انتقال به اکسل"), QStringLiteral("popExcel"),
                           QKeySequence(Qt::CTRL | Qt::Key_E), [&](QObject*) { ++excel; }, true, true);
  f->Change_HelpButton_Program(QStringLiteral("انتقال به اکسل"), [&](QObject*) { ++help; }, true, true);
  run(*f, [&](TfrmMainFilter* d) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);  // hidden, yet its key works
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    d->btnHelp1->click();
    // the three buttons side by side: back, OK, third
    EXPECT_LT(d->btnCancel->x(), d->btnOK->x());
    EXPECT_LT(d->btnOK->x(), d->btnHelp1->x());
  });
  EXPECT_EQ(QList<int>({design, excel, help}), QList<int>({1, 1, 1}));
  QStringList inMenu;
  // A command counts as listed unless its menuVisible property exists and is false, so commands
  // that never received the property are included too.
  for (QAction* a : f->FForm_MainFilter->MenuCommands())
    if (!a->property("menuVisible").isValid() || a->property("menuVisible").toBool()) inMenu << a->objectName();
  EXPECT_FALSE(inMenu.contains("popDesign"));
  EXPECT_TRUE(inMenu.contains("popExcel"));
  // a command found by its exact name
  f->Change_HelpPopup_Program(QStringLiteral("popDesign"), [&](QObject*) { design += 10; }, true, true);
  // The name differs from popDesign only in its capital letter and finds no command, so this
  // handler is never attached. The total of 11 is the first press plus 10 from the replaced
  // handler; a match would have added 100.
  f->Change_HelpPopup_Program(QStringLiteral("popdesign"), [&](QObject*) { design += 100; }, true, true);
  run(*f, [&](TfrmMainFilter*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier); });
  EXPECT_EQ(design, 11);
}

TEST_F(FilterTest, SettingsDialogSwitchesCloseOnOk) {
  auto f = make({ieStore}, {}, {}, {usChangeCloseAction_ByUser});
  ASSERT_NE(f->FForm_Setting, nullptr);
  EXPECT_FALSE(f->FForm_MainFilter->sbtnSetting->isHidden());
  EXPECT_FALSE(f->FForm_Setting->pnlCloseAction->isHidden());
  // Registered before ShowSetting, which blocks until the settings window closes. The switch
  // starts checked because a filter closes after OK by default, and the new state reaches the
  // filter when the settings are confirmed.
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmMainFilter_Setting*>(m);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->tglCloseFilterAfterOk->isChecked());
    s->tglCloseFilterAfterOk->click();
    EXPECT_EQ(s->tglCloseFilterAfterOk->text(), QStringLiteral("باز ماندن پنجره فیلتر بعد از تایید"));
    s->btnOK->click();
  });
  f->ShowSetting();
  EXPECT_FALSE(f->bCloseFilterAfterOk);
  // Without any user setting no settings window is created at all, so FForm_Setting is null and
  // code that uses it has to check for that.
  auto g = make({ieStore});
  EXPECT_EQ(g->FForm_Setting, nullptr);
  EXPECT_TRUE(g->FForm_MainFilter->sbtnSetting->isHidden());
}

// ---------------------------------------------------------------- sections

TEST_F(FilterTest, FoldingOpensClosesAndLeavesFixedSectionsAlone) {
  auto f = make({ieStore, ieCostCenter, ieDate, ieCheckRow, ieAccount, ieMoney, ieDocumentNum});
  TfrmMainFilter* d = f->FForm_MainFilter;
  // first looks: account open by default, check rows open, others closed
  EXPECT_TRUE(f->IsSectionOpen(secAccount));
  EXPECT_TRUE(f->IsSectionOpen(secCheck));
  EXPECT_FALSE(f->IsSectionOpen(secStore));
  EXPECT_EQ(d->Section(secStore).title->text(), QStringLiteral("انتخاب انبار"));

  // The second argument tells whether the section is fixed; false keeps it foldable. The title
  // changes with the state: it offers to hide an open section and to show one that has been
  // folded.
  f->ShowStore(true, false);
  EXPECT_EQ(d->Section(secStore).title->text(), QStringLiteral("مخفی کردن انبار"));
  EXPECT_EQ(d->Section(secStore).fold->property("imageIndex").toInt(), 0);
  f->ShowDate(true, false);
  // a click on the title folds it again
  QTest::mouseClick(d->Section(secStore).title, Qt::LeftButton);
  EXPECT_FALSE(f->IsSectionOpen(secStore));
  EXPECT_EQ(d->Section(secStore).title->text(), QStringLiteral("نمایش انبار"));
  EXPECT_EQ(d->Section(secStore).fold->property("imageIndex").toInt(), 1);

  // fixed open: folding does nothing
  f->ChangeVisibility(ieCostCenter, true, true);
  EXPECT_TRUE(d->Section(secCost).fold->isHidden());
  f->ShowCost(false, true);
  EXPECT_TRUE(f->IsSectionOpen(secCost));

  // close all: every foldable section of the list, not the date or check section
  f->ShowStore(true, false);
  d->popCloseAll->trigger();
  EXPECT_FALSE(f->IsSectionOpen(secStore));
  EXPECT_FALSE(f->IsSectionOpen(secAccount));
  EXPECT_TRUE(f->IsSectionOpen(secCost));
  EXPECT_TRUE(f->IsSectionOpen(secDate));
  EXPECT_TRUE(f->IsSectionOpen(secCheck));
  f->Pop_FoldAll(true);
  EXPECT_TRUE(f->IsSectionOpen(secMoney));
  // the voucher section cannot be folded
  f->FoldSection(secDocument, false, false);
  EXPECT_TRUE(f->IsSectionOpen(secDocument));
}

TEST_F(FilterTest, AmountHintCompletesTheTitle) {
  // Built by hand because the hint has to be known when OrganizeFilterInputs writes the first
  // title, and make() organizes the filter at once.
  auto f = std::make_unique<TMainFilter>();
  f->sHintTitle_Money = QStringLiteral("ریال");
  f->OrganizeFilterInputs(QStringLiteral("t"), {ieMoney}, {}, {}, {}, TMainFilter::DefaultColor());
  TfrmMainFilter* d = f->FForm_MainFilter;
  EXPECT_EQ(d->Section(secMoney).title->text(), QStringLiteral("تعیین مبلغ (ریال)"));
  f->ShowMoney(true, false);
  EXPECT_EQ(d->Section(secMoney).title->text(), QStringLiteral("مخفی کردن مبلغ(ریال)"));
}

TEST_F(FilterTest, SectionsShowOnlyWhenInUseAndPaintTheRequiredOnes) {
  // Only some of the elements belonging to a shared section are in use here. The voucher section
  // shows for its dates alone with the number row disabled, and the options section hides its
  // combo row.
  auto f = make({ieStore, ieDocumentDate, ieCheckBox, ieOptions}, {ieStore, ieCheckBox});
  TfrmMainFilter* d = f->FForm_MainFilter;
  EXPECT_FALSE(d->Section(secStore).panel->isHidden());
  EXPECT_TRUE(d->Section(secCost).panel->isHidden());
  EXPECT_TRUE(d->Section(secReceipt).panel->isHidden());
  EXPECT_FALSE(d->Section(secDocument).panel->isHidden());
  // the date row only: the number row is disabled
  EXPECT_TRUE(d->rowDocDate->isEnabled());
  EXPECT_FALSE(d->rowDocNum->isEnabled());
  const auto bg = [](QWidget* w) { return w->palette().color(QPalette::Window); };
  EXPECT_EQ(bg(d->Section(secStore).info), TfrmMainFilter::RequiredColor());
  EXPECT_EQ(bg(d->chkOptions), TfrmMainFilter::RequiredColor());
  EXPECT_NE(bg(d->Section(secDocument).info), TfrmMainFilter::RequiredColor());
  EXPECT_TRUE(d->rowCombo->isHidden());
  // the general dates start at today
  auto g = make({ieDate});
  QString s, e;
  g->GetDate(s, e);
  EXPECT_EQ(QStringList({s, e}), QStringList({kToday, kToday}));
}

TEST_F(FilterTest, OrderingMovesSectionsAndTheirTabOrder) {
  auto f = make({ieStore, ieComment, ieCostCenter});
  TfrmMainFilter* d = f->FForm_MainFilter;
  // The comment is moved first to the front and then, by its second mention, to index 3. Cost and
  // store slide up to 0 and 1, and another section's panel ends up at index 2, since the layout
  // also holds sections that are not in use.
  f->ChangeOrdering({ieComment, ieCostCenter, ieStore, ieComment});
  const QList<QWidget*> order = d->FlowLayout->widgets();
  // comment named twice ends at its last place
  EXPECT_EQ(order.indexOf(d->Section(secCost).panel), 0);
  EXPECT_EQ(order.indexOf(d->Section(secStore).panel), 1);
  EXPECT_EQ(order.indexOf(d->Section(secComment).panel), 3);
  // tab order follows, and the chain comes round
  QList<QWidget*> seen;
  QWidget* w = d->pnlCost->edValue;
  // Follows Qt's ring of focus widgets until one comes up again. Stopping at the starting box
  // proves that the reordering left the ring whole; the limit of 500 is only a guard against a
  // runaway walk.
  for (int i = 0; i < 500 && !seen.contains(w); ++i) {
    seen << w;
    w = w->nextInFocusChain();
  }
  EXPECT_EQ(w, d->pnlCost->edValue);
  EXPECT_LT(seen.indexOf(d->pnlStore->edValue), seen.indexOf(d->edComment));
  f->EnableInput(ieStore, false);
  EXPECT_FALSE(d->Section(secStore).info->isEnabled());
  f->EnableInput(ieGoods, false);  // not in use: nothing
  EXPECT_TRUE(d->Section(secGoods).info->isEnabled());
}

TEST_F(FilterTest, MarketerAndTruckSearchButtonsDoNothing) {
  auto f = make({ieMarketer, ieTruck});
  f->SetMarketer("7", QStringLiteral("بازاریاب"));
  // No script waits for a lookup here, so a button that opened one would block the test. The
  // marketer keeps its "7" and the truck its "0".
  f->FForm_MainFilter->pnlMarketer->btnSearch->click();
  f->FForm_MainFilter->pnlTruck->btnSearch->click();
  QString c, n;
  f->GetMarketer(c, n);
  EXPECT_EQ(c, "7");
  f->GetTruck(c, n);
  EXPECT_EQ(c, "0");
}

// ---------------------------------------------------------------- account levels

TEST_F(FilterTest, AccountLevelsCascadeOneBelowTheOther) {
  auto f = make({ieHesabKol, ieHesabMoeen, ieHesabTaf1});
  TfrmMainFilter* d = f->FForm_MainFilter;
  QPushButton* next = d->Section(secHesabLevels).next;
  f->ShowHCode(true, false);
  EXPECT_FALSE(d->rowKol->isHidden());
  EXPECT_TRUE(d->rowMoeen->isHidden());
  EXPECT_FALSE(next->isHidden());
  EXPECT_EQ(next->text(), QStringLiteral("انتخاب حساب معین"));

  // The next level is refused while the one above it is still "0": a message appears and the row
  // stays hidden. The same rule is tried again below for the second level.
  next->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("لطفا ابتدا حساب کل را انتخاب کنید!")}));
  EXPECT_TRUE(d->rowMoeen->isHidden());

  // choose Kol 103 in the lookup
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchAccounts*>(m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pnlHeader->text(), QStringLiteral("جستجوی حساب های کل"));
    // Locate moves the list to the wanted record and popSelectClick takes the current record, so
    // the order of these two steps matters.
    EXPECT_TRUE(s->DBGridSearch->Locate("Code", "103"));
    s->popSelectClick();
  });
  d->pnlKol->btnSearch->click();
  QString c, n;
  f->GetKol(c, n);
  EXPECT_EQ(QStringList({c, n}), QStringList({"103", QStringLiteral("حساب های دریافتنی")}));

  next->click();
  EXPECT_FALSE(d->rowMoeen->isHidden());
  EXPECT_EQ(next->text(), QStringLiteral("انتخاب حساب تفصیلی اول"));
  // Moeen "0" with its row shown
  clearMessages();
  next->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("لطفا ابتدا حساب معین را انتخاب کنید!")}));

  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchAccounts*>(m);
    EXPECT_EQ(s->skSearchKind, skMoeen);
    // These three codes belong to Kol 103, chosen just before; the lookup of each level is limited
    // to the levels already chosen above it.
    EXPECT_EQ(column(s->DBGridSearch, 1), QStringList({"1", "2", "3"}));
    s->DBGridSearch->Locate("Code", "1");
    s->popSelectClick();
  });
  d->pnlMoeen->btnSearch->click();
  next->click();
  EXPECT_FALSE(d->rowTaf1->isHidden());
  // no floating level in use: the button goes
  EXPECT_TRUE(next->isHidden());

  // a new Kol clears the levels below it
  f->SetTaf1("1", QStringLiteral("اشخاص"));
  f->SetFloatAcc("2", QStringLiteral("شرکت آلفا"));
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchAccounts*>(m);
    s->DBGridSearch->Locate("Code", "201");
    s->popSelectClick();
  });
  d->pnlKol->btnSearch->click();
  // The three getters share one signature, so a loop over member pointers can expect the same "0"
  // and empty name from each level below Kol.
  for (auto get : {&TMainFilter::GetMoeen, &TMainFilter::GetTaf1, &TMainFilter::GetFloatAcc}) {
    (f.get()->*get)(c, n);
    EXPECT_EQ(QStringList({c, n}), QStringList({"0", ""}));
  }
  // a cancelled lookup changes nothing
  onNextModal([](QWidget* m) { static_cast<TfrmSearchAccounts*>(m)->popCloseClick(); });
  d->pnlKol->btnSearch->click();
  f->GetKol(c, n);
  EXPECT_EQ(c, "201");
}

TEST_F(FilterTest, FloatingLevelListsTheAccountsUnderTheFirstDetail) {
  auto f = make({ieHesabKol, ieHesabMoeen, ieHesabTaf1, ieHesabTaf2});
  TfrmMainFilter* d = f->FForm_MainFilter;
  f->SetKol("103", QString());
  f->SetMoeen("1", QString());
  f->SetTaf1("1", QString());
  // Opens the rows for the given codes at once, without going through the next button. With three
  // levels filled, the floating row shows and no further level is left to offer.
  f->AddHCode("103", "1", "1");
  EXPECT_FALSE(d->rowFloatAcc->isHidden());
  EXPECT_TRUE(d->Section(secHesabLevels).next->isHidden());
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchFloatAcc*>(m);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Scoped());
    EXPECT_EQ(column(s->DBGridSearch, 1), QStringList({"1", "2"}));
    s->DBGridSearch->Locate("SecondTafsili", "2");
    s->popSelectClick();
  });
  d->pnlFloatAcc->btnSearch->click();
  QString c, n;
  f->GetFloatAcc(c, n);
  EXPECT_EQ(c, "2");
  // The name joins those of all four levels from top to bottom. The three upper names were set
  // empty above, so they come from the lookup's own record and not from the filter.
  EXPECT_EQ(n, QStringLiteral("حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا"));
}

// ---------------------------------------------------------------- goods groups

TEST_F(FilterTest, GoodsGroupsFollowTheCodingLevels) {
  // Changed before make() because the filter takes its number of goods levels while it is built.
  // With 2 levels there is no second group to offer, even though it was requested; with 4 levels
  // the groups go down to the third.
  exec("UPDATE tbl_Setting SET Value = '2' WHERE Title = 'iGoodsLevel'");
  auto two = make({ieGoodsGroup1, ieGoodsGroup2});
  EXPECT_EQ(two->FGoodsLvl, 2);
  // Asking for single group levels also switches on the element that stands for the goods group
  // section as a whole.
  EXPECT_TRUE(two->Status[ieGoodsGroup_All]);
  two->ShowGGroup(true, false);
  two->SetGoodsGroup1("1", QStringLiteral("مواد غذایی"));
  EXPECT_TRUE(two->FForm_MainFilter->Section(secGoodsGroup).next->isHidden());

  exec("UPDATE tbl_Setting SET Value = '4' WHERE Title = 'iGoodsLevel'");
  auto f = make({ieGoodsGroup1, ieGoodsGroup2, ieGoodsGroup3});
  TfrmMainFilter* d = f->FForm_MainFilter;
  QPushButton* next = d->Section(secGoodsGroup).next;
  f->ShowGGroup(true, false);
  EXPECT_EQ(next->text(), QStringLiteral("انتخاب گروه دوم"));
  next->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("لطفا ابتدا گروه اول کالا را انتخاب کنید!")}));

  // group 2 without a group 1
  clearMessages();
  // The search button of a lower group makes its own check and has its own message, different from
  // that of the next button. Neither opens a lookup without the parent group.
  d->pnlGGroup2->btnSearch->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("سطح پایین تری برای این گروه اول تعریف نشده!")}));

  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchGroupGoods*>(m);
    ASSERT_NE(s, nullptr);
    // goods groups only, never the service group 2
    EXPECT_EQ(column(s->DBGridSearch, 1), QStringList({"1"}));
    s->popSelectClick();
  });
  d->pnlGGroup1->btnSearch->click();
  next->click();
  EXPECT_FALSE(d->rowGGroup2->isHidden());
  EXPECT_EQ(next->text(), QStringLiteral("انتخاب گروه سوم"));
  clearMessages();
  next->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("لطفا ابتدا گروه دوم کالا را انتخاب کنید!")}));
  clearMessages();
  d->pnlGGroup3->btnSearch->click();
  EXPECT_EQ(messages(), QStringList({QStringLiteral("سطح پایین تری برای این گروه دوم تعریف نشده!")}));

  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchGroupGoods*>(m);
    // The header carries the name of the group chosen above, which shows that the lookup was
    // opened under that parent.
    EXPECT_EQ(s->pnlHeader->text(), QStringLiteral("جستجوری گروه کالا سطح دوم ( گروه مواد غذایی)"));
    s->popSelectClick();
  });
  d->pnlGGroup2->btnSearch->click();
  QString c, n;
  f->GetGoodsGroup2(c, n);
  EXPECT_EQ(QStringList({c, n}), QStringList({"1", QStringLiteral("لبنیات")}));
  next->click();
  EXPECT_FALSE(d->rowGGroup3->isHidden());
  EXPECT_TRUE(next->isHidden());
}

// ---------------------------------------------------------------- goods list

class GoodsListTest : public FilterTest {
 protected:
  // Three goods join the three seeded ones. Two belong to group 1 and one to group 3, and the code
  // A-7 contains the character that also separates code and name in the list box.
  void SetUp() override {
    FilterTest::SetUp();
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code) VALUES ('12', 'پنیر', 1), ('15', 'کره', 1), "
         "('A-7', 'خامه', 3)");
  }
};

TEST_F(GoodsListTest, ChosenGoodsAreMarkedListedAndErased) {
  auto f = make({ieGoodsList, ieStore, ieCostCenter});
  TfrmMainFilter* d = f->FForm_MainFilter;
  EXPECT_TRUE(d->TabsInUse());
  // every other section is fixed open
  EXPECT_TRUE(d->Section(secStore).fold->isHidden());
  EXPECT_TRUE(f->IsSectionOpen(secCost));
  TDBGrid* g = d->DBGridGoods;
  EXPECT_EQ(g->RowCount(), 6);

  ASSERT_TRUE(g->Locate("Code", "12"));
  f->AddSingleGoods();
  // Located again so that the second add surely meets the same goods, wherever the grid's cursor
  // stood after the first one.
  ASSERT_TRUE(g->Locate("Code", "12"));
  d->btnAddGoods->click();  // twice: still one entry
  EXPECT_EQ(f->FlstGoodsCode, QStringList({"12"}));
  EXPECT_EQ(d->lstGoods->count(), 1);
  EXPECT_EQ(d->lstGoods->item(0)->text(), QStringLiteral("12 - پنیر"));
  // Ticks are kept by the row of the dataset, not by the row on screen. The current view row
  // counts from 1, so 1 is taken off before the model translates it.
  const int row12 = d->ADOQGoods.FieldIndex("Code") >= 0 ? g->Model()->datasetRow(g->CurrentViewRow() - 1) : -1;
  EXPECT_TRUE(f->IsGoodsRowTicked(row12));

  ASSERT_TRUE(g->Locate("Code", "A-7"));
  f->AddSingleGoods();
  ASSERT_TRUE(g->Locate("Code", "15"));
  f->AddSingleGoods();
  // The codes stand in the order in which they were added, not in the order of the grid.
  EXPECT_EQ(f->GetGoodsList_Spilited(true), "'12','A-7','15'");

  // erase 12 and the code with "-" in it
  d->lstGoods->clearSelection();
  d->lstGoods->item(0)->setSelected(true);
  // The second entry begins with A-7. Cutting its text at the first "-" would look for a code "A"
  // and leave A-7 in the list, so the remaining "15" shows that the whole code was used.
  d->lstGoods->item(1)->setSelected(true);
  d->btnEraseGoods->click();
  EXPECT_EQ(f->FlstGoodsCode, QStringList({"15"}));
  EXPECT_FALSE(f->IsGoodsRowTicked(row12));
  EXPECT_EQ(f->GetGoodsList_Spilited(false), "15");

  // a search, then add all: the found goods only
  d->edGoodsSearch->setText(QStringLiteral("ر"));
  EXPECT_EQ(column(g, 0), QStringList({"1001", "12", "15"}));  // شیر، پنیر، کره
  // Goods 15 is still in the list from before and matches the search too, yet it appears once. The
  // result 1001, 12, 15 has the order of the found rows.
  d->btnAddAllGoods->click();
  EXPECT_EQ(f->FlstGoodsCode, QStringList({"1001", "12", "15"}));
  EXPECT_EQ(d->lstGoods->selectedItems().size(), 1);
  d->lstGoods->selectAll();
  f->EraseGoods();
  EXPECT_TRUE(f->FlstGoodsCode.isEmpty());
  EXPECT_EQ(d->lstGoods->count(), 0);

  // a quote searches as text
  d->edGoodsSearch->setText(QStringLiteral("'"));
  EXPECT_TRUE(g->IsEmpty());
}

TEST_F(GoodsListTest, GroupFilterNarrowsTheGridAndCancelKeepsIt) {
  auto f = make({ieGoodsList});
  TfrmMainFilter* d = f->FForm_MainFilter;
  // Cancelling must leave the working query equal to the main one, which means that no group
  // condition has been added and all six goods remain.
  onNextModal([](QWidget* m) { static_cast<TfrmSearchGroupGoods*>(m)->popCloseClick(); });
  d->pnlGoodsG1Filter->btnSearch->click();
  EXPECT_EQ(d->DBGridGoods->RowCount(), 6);
  EXPECT_EQ(f->sGoodsQueryFilter, f->sGoodsQueryMain);

  onNextModal([](QWidget* m) { static_cast<TfrmSearchGroupGoods*>(m)->popSelectClick(); });
  d->pnlGoodsG1Filter->btnSearch->click();
  QStringList codes = column(d->DBGridGoods, 0);
  // Sorted as text, so the comparison does not depend on the grid's order; as text, 1001 and 1002
  // come before 12.
  codes.sort();
  EXPECT_EQ(codes, QStringList({"1001", "1002", "12", "15"}));
  // a later search keeps the group
  d->edGoodsSearch->setText(QStringLiteral("ما"));
  EXPECT_EQ(column(d->DBGridGoods, 0), QStringList({"1002"}));
  // the list box keys: Enter in the search box adds
  d->edGoodsSearch->setFocus();
  QTest::keyClick(d->edGoodsSearch, Qt::Key_Return);
  EXPECT_EQ(f->FlstGoodsCode, QStringList({"1002"}));
}

// ---------------------------------------------------------------- lookups and pickers

namespace {
// Stands in for the account window and answers at once, without any dialog. On a cancelled choice
// pick is left untouched, so the caller must rely on the returned value and not on the content of
// pick.
struct FakeAccountPicker : IAccountPicker {
  TAccountPick answer;
  bool choose = true;
  int calls = 0;
  bool PickAccount(QWidget*, const QString& k, const QString& m, const QString& t, TAccountPick& pick) override {
    ++calls;
    EXPECT_TRUE(k.isEmpty() && m.isEmpty() && t.isEmpty());  // all accounts
    if (choose) pick = answer;
    return choose;
  }
};
// The four texts are code, name and the two units, in the same order in which GetGoods returns
// them.
struct FakeGoodsPicker : IGoodsPicker {
  bool PickGoods(QWidget*, TGoodsPick& pick) override {
    pick = {QStringLiteral("1001"), QStringLiteral("شیر پاستوریزه"), QStringLiteral("کارتن"), QStringLiteral("عدد")};
    return true;
  }
};
}  // namespace

TEST_F(FilterTest, AccountAndGoodsComeFromTheRegisteredPickers) {
  auto f = make({ieAccount, ieGoods, ieHesabFloatAcc, ieSeller});
  TfrmMainFilter* d = f->FForm_MainFilter;
  // nothing registered: nothing happens
  d->codeAccount->btnSearch->click();
  QString k, m, t1, t2, n;
  f->GetAccount(k, m, t1, t2, n);
  EXPECT_EQ(QStringList({k, m, t1, t2, n}), QStringList({"0", "0", "0", "0", ""}));

  FakeAccountPicker acc;
  acc.answer = {"103", "1", "1", "1", QStringLiteral("علی رضایی")};
  FakeGoodsPicker goods;
  // Declared after the two fakes and therefore destroyed before them. The registered pointers
  // refer to these local objects and must not outlive them.
  testsupport::HookGuard scoped;
  scoped.install(&Pickers::setAccountPicker, &acc);
  scoped.install(&Pickers::setGoodsPicker, &goods);
  // Set beforehand so that choosing an account has something to displace: the separate section
  // becomes disabled and its code returns to "0".
  f->SetHesabFloatAcc("5", QStringLiteral("حساب متفرقه"));
  d->codeAccount->btnSearch->click();
  f->GetAccount(k, m, t1, t2, n);
  EXPECT_EQ(QStringList({k, m, t1, t2, n}), QStringList({"103", "1", "1", "1", QStringLiteral("علی رضایی")}));
  // the separate floating account gives way
  EXPECT_FALSE(d->Section(secFloatAcc).info->isEnabled());
  f->GetHesabFloatAcc(k, n);
  EXPECT_EQ(k, "0");

  // The seller goes through the same registered account picker, but the answer lands in its own
  // section.
  d->codeSeller->btnSearch->click();
  f->GetSeller(k, m, t1, t2, n);
  EXPECT_EQ(t2, "1");
  acc.choose = false;
  f->SetSeller("201", "1", "1", "2", QStringLiteral("x"));
  d->codeSeller->btnSearch->click();  // cancelled: unchanged
  f->GetSeller(k, m, t1, t2, n);
  EXPECT_EQ(k, "201");

  d->pnlGoods->btnSearch->click();
  QString gu, gf;
  f->GetGoods(k, n, gu, gf);
  EXPECT_EQ(QStringList({k, n, gu, gf}),
            QStringList({"1001", QStringLiteral("شیر پاستوریزه"), QStringLiteral("کارتن"), QStringLiteral("عدد")}));
}

TEST_F(FilterTest, SeparateFloatingAccountTakesOverTheAccountSection) {
  auto f = make({ieAccount, ieHesabFloatAcc});
  TfrmMainFilter* d = f->FForm_MainFilter;
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchFloatAcc*>(m);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Scoped());
    // every second detail account, by code
    EXPECT_EQ(column(s->DBGridSearch, 1), QStringList({"1", "2", "3", "4", "5"}));
    // The chosen code goes to the fourth level of the account, with the three levels above it at
    // "0". The account section is folded and disabled but keeps its fold control, so it is not
    // fixed.
    s->DBGridSearch->Locate("SecondTafsili", "4");
    s->popSelectClick();
  });
  d->pnlHesabFloatAcc->btnSearch->click();
  QString k, m, t1, t2, n;
  f->GetAccount(k, m, t1, t2, n);
  EXPECT_EQ(QStringList({k, m, t1, t2, n}), QStringList({"0", "0", "0", "4", QStringLiteral("بانک ملی")}));
  EXPECT_FALSE(f->IsSectionOpen(secAccount));
  EXPECT_FALSE(d->Section(secAccount).info->isEnabled());
  EXPECT_FALSE(d->Section(secAccount).fold->isHidden());
}

TEST_F(FilterTest, StoreCostUserAndInvoiceKindLookups) {
  auto f = make({ieStore, ieCostCenter, ieUser, ieFactorKind});
  TfrmMainFilter* d = f->FForm_MainFilter;
  QString c, n, kind;
  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmBaseSearch*>(m);
    s->DBGridSearch->Locate("Code", "2");
    s->popSelectClick();
  });
  d->pnlStore->btnSearch->click();
  f->GetStore(c, n);
  EXPECT_EQ(QStringList({c, n}), QStringList({"2", QStringLiteral("انبار فروشگاه")}));

  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchUser*>(m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pnlHeader->text(), QStringLiteral("جستجوی کاربر"));
    s->popSelectClick();
  });
  d->pnlUser->btnSearch->click();
  f->GetUser(c, n);
  EXPECT_EQ(QStringList({c, n}), QStringList({"1", "admin"}));

  onNextModal([](QWidget* m) {
    auto* s = qobject_cast<TfrmSearchFactKinds*>(m);
    ASSERT_NE(s, nullptr);
    // a quote narrows the list without an error
    QTest::keyClicks(s->edSearch, "'");
    EXPECT_TRUE(s->DBGridSearch->IsEmpty());
    // The search must be emptied before the list is used again, because the quote has left it
    // without rows and code 9 could not be located.
    s->edSearch->clear();
    s->DBGridSearch->Locate("Code", "9");
    s->popSelectClick();
  });
  d->pnlFactKind->btnSearch->click();
  f->GetFactKind(kind, c, n);
  // The lookup fills two codes from one record: the kind 88 that the title belongs to, and the
  // title's own code 9.
  EXPECT_EQ(QStringList({kind, c}), QStringList({"88", "9"}));
  EXPECT_FALSE(n.isEmpty());
}

// ---------------------------------------------------------------- the lookup dialogs themselves

TEST_F(FilterTest, AccountDialogNarrowsWithoutAQueryAndKeepsTheOtherLevelsZero) {
  TfrmSearchAccounts s;
  // The number of codes given decides the level listed: one code lists the accounts below that
  // Kol, three codes list the second detail level, as the next test shows.
  s.FillGrid("103");
  onNextModal([&](QWidget*) {
    EXPECT_EQ(column(s.DBGridSearch, 2).size(), 3);
    // Kept to compare with the statement after searching and clearing; an unchanged text means
    // that the narrowing worked on the rows already loaded.
    const QString sqlBefore = s.ADOQList.SQL();
    s.edSearch->setText(QStringLiteral("اسناد"));
    EXPECT_TRUE(s.Filtered());
    EXPECT_EQ(column(s.DBGridSearch, 2),
              QStringList({QStringLiteral("اسناد دریافتنی"), QStringLiteral("اسناد در جریان وصول")}));
    // Down from the search box skips the hidden row
    QTest::keyClick(s.edSearch, Qt::Key_Down);
    EXPECT_EQ(s.ADOQList.FieldByName("Code").AsString(), "3");
    s.edSearch->setFocus();
    s.edSearch->clear();
    EXPECT_FALSE(s.Filtered());
    EXPECT_EQ(s.VisibleRowCount(), 3);
    EXPECT_EQ(s.ADOQList.SQL(), sqlBefore);  // no query was run
    s.DBGridSearch->Locate("Code", "2");
    s.popSelectClick();
  });
  s.exec();
  EXPECT_TRUE(s.bResult);
  EXPECT_EQ(s.sMoeenCode, "2");
  EXPECT_EQ(s.sMoeenName, QStringLiteral("اسناد دریافتنی"));
  // The list was opened under Kol 103, yet the dialog reports just the level it was choosing. A
  // caller has to keep the upper codes itself.
  EXPECT_EQ(s.sKolCode, "0");
}

TEST_F(FilterTest, AccountDialogLevelFourReadsTheGroupLinks) {
  TfrmSearchAccounts s;
  s.FillGrid("101", "2", "1");
  EXPECT_EQ(s.skSearchKind, skSecondTafsili);
  EXPECT_EQ(column(s.DBGridSearch, 1), QStringList({"3", "4"}));  // the banks' group
  // This account has no linked group, so the list is empty. The same dialog was filled a moment
  // ago, which also shows that a new FillGrid replaces the earlier rows.
  s.FillGrid("601", "2", "1");
  EXPECT_TRUE(s.DBGridSearch->IsEmpty());
}

TEST_F(FilterTest, GoodsGroupDialogListsOneLevelUnderItsParent) {
  // Below group 5 the second level must list just 1 and 2. The other rows are there to be left
  // out: the parent itself, a third-level group, a service group, and a group under parent 6.
  exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES "
       "(5, 0, 0, 'پنج', 0), (5, 1, 0, 'پنج یک', 0), (5, 2, 0, 'پنج دو', 0), (5, 1, 1, 'پنج یک یک', 0), "
       "(5, 3, 0, 'خدمت پنج', 1), (6, 1, 0, 'شش یک', 0)");
  TfrmSearchGroupGoods s;
  // The parent's code has to be set before IntitlizeSearch, which builds the list from it. The
  // same holds for sGroup2Code before the third level is opened.
  s.sGroup1Code = "5";
  s.IntitlizeSearch(sgkGroup2, QStringLiteral("پنج"));
  EXPECT_EQ(column(s.DBGridSearch, 2), QStringList({"1", "2"}));
  EXPECT_TRUE(s.DBGridSearch->isColumnHidden(1));
  EXPECT_TRUE(s.DBGridSearch->isColumnHidden(3));
  s.edSearch->SetValue(QStringLiteral("دو"));
  EXPECT_EQ(column(s.DBGridSearch, 2), QStringList({"2"}));
  s.edSearch->SetValue(QStringLiteral("'"));
  EXPECT_TRUE(s.DBGridSearch->IsEmpty());
  s.sGroup2Code = "1";
  // The quote typed before had emptied the list. Opening the next level shows its row again, so
  // the old search text does not carry over.
  s.IntitlizeSearch(sgkGroup3, QStringLiteral("پنج یک"));
  EXPECT_EQ(column(s.DBGridSearch, 3), QStringList({"1"}));
  s.popSelectClick();
  EXPECT_EQ(s.sGroup3Code, "1");
  EXPECT_EQ(s.sGroupName, QStringLiteral("پنج یک یک"));
}

TEST_F(FilterTest, WaitingAndProgressWindowsOnTheReportsBehalf) {
  auto f = make({ieStore});
  // Returns at once and leaves the window showing, so the report can go on with its work.
  // CloseWaiting also resets the pointer, which makes it usable as a test for an open window.
  f->ShowWaiting(nullptr, false, QStringLiteral("لطفا صبر کنید"));
  ASSERT_TRUE(f->FForm_Waiting);
  EXPECT_TRUE(f->FForm_Waiting->isVisible());
  f->CloseWaiting();
  EXPECT_FALSE(f->FForm_Waiting);

  f->ShowProgress(0, 40, QStringLiteral("در حال انجام"));
  ASSERT_NE(f->FForm_ProgBar, nullptr);
  f->UpdateProgress(5);
  EXPECT_EQ(f->FForm_ProgBar->Progress(), 5);
  // 40 / 10 x 100 steps at most, but a full gauge stops the growth
  f->AutoGrowProgress(20, 10);
  EXPECT_EQ(f->FForm_ProgBar->Progress(), 40);
  f->CloseProgress();
  EXPECT_EQ(f->FForm_ProgBar, nullptr);
}

}  // namespace
