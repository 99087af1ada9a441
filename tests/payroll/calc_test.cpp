// Monthly calculation: month coverage of contracts, the element arithmetic on
// the server, the calculation window (replacing, failing, empty lists, the
// listed month) and the income-tax rates list.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "PayrollFixture.h"
#include "PictureCheck.h"
#include "ServerRefusal.h"
#include "SolarCalendar.h"
#include "calc/TCalculatePayRoll.h"
#include "calc/TWTaxRate.h"
#include "calc/TfrmCalculation.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "dialogs/TfrmWaiting.h"
#include "elements/ElementFormula.h"
#include "elements/TfrmPayrollElemt.h"
#include "lists/TfrmKargahSelect.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"

using namespace payrolltest;

namespace {

// Evaluates a formula as the element window writes it: numbers, names (their
// values from `names`), + - * / and brackets, and the year's progressive tax
// of a bracket ("مالیات پلکانی(...)") through `progressive`. A name it does
// not know fails the test.
class FormulaReader {
 public:
  // The text is only stored here; parsing happens in Value(). `names` is keyed by the exact
  // trimmed name as it stands in the formula, and `progressive` turns a taxable base into its tax.
  FormulaReader(const QString& text, const QHash<QString, long double>& names,
                std::function<long double(long double)> progressive)
      : m_t(text), m_names(names), m_progressive(std::move(progressive)) {}

  // Recursive descent: sum() calls product(), which calls factor(), which goes back to sum() for a
  // bracket. All share the cursor m_i, so what is left after the outermost sum is a piece the
  // grammar could not take, such as a stray closing bracket. The cursor is not rewound, so a
  // reader gives its value once.
  long double Value() {
    const long double v = sum();
    skipBlanks();
    EXPECT_EQ(m_i, m_t.size()) << "left over: " << m_t.mid(m_i).toStdString();
    return v;
  }

 private:
  // Brackets count as well, since a name has to end at them. A blank does not, so names of several
  // words stay whole.
  static bool isOperator(QChar c) { return QStringLiteral("+-*/()").contains(c); }
  void skipBlanks() {
    while (m_i < m_t.size() && m_t[m_i].isSpace()) ++m_i;
  }
  // Terms are taken from left to right, so 10 - 4 - 3 is (10 - 4) - 3 = 3. A closing bracket ends
  // the loop unread and is left for the caller.
  long double sum() {
    long double v = product();
    for (skipBlanks(); m_i < m_t.size() && (m_t[m_i] == u'+' || m_t[m_i] == u'-'); skipBlanks()) {
      const bool plus = m_t[m_i++] == u'+';
      const long double r = product();
      v = plus ? v + r : v - r;
    }
    return v;
  }
  // Binds tighter than sum() and also works from left to right: 12 / 3 * 2 is 8, not 2.
  long double product() {
    long double v = factor();
    for (skipBlanks(); m_i < m_t.size() && (m_t[m_i] == u'*' || m_t[m_i] == u'/'); skipBlanks()) {
      const bool times = m_t[m_i++] == u'*';
      const long double r = factor();
      v = times ? v * r : v / r;
    }
    return v;
  }
  // The smallest unit: a bracket, a call of the progressive tax, a number or a name. There is no
  // sign before a value: a leading minus gives an empty word, which fails as an unknown name.
  long double factor() {
    skipBlanks();
    if (m_i < m_t.size() && m_t[m_i] == u'(') {
      ++m_i;
      const long double v = sum();
      skipBlanks();
      // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
      // has a value. Reading goes on past a missing bracket, and the bounds checks before each
      // access keep the cursor from being used beyond the text.
      EXPECT_TRUE(m_i < m_t.size() && m_t[m_i] == u')') << m_t.toStdString();
      ++m_i;
      return v;
    }
    const int start = m_i;
    while (m_i < m_t.size() && !isOperator(m_t[m_i])) ++m_i;
    // The word runs up to the next operator, so it may carry blanks at its end; without trimming,
    // the lookup in m_names would miss.
    const QString word = m_t.mid(start, m_i - start).trimmed();
    // The cursor stands on the opening bracket, so factor() reads the whole bracket as one value,
    // and that becomes the base handed to m_progressive.
    if (m_i < m_t.size() && m_t[m_i] == u'(' && word == ElementFormula::kProgressiveTax) return m_progressive(factor());
    // Numbers are tried before names, so an element whose name is a plain number could not be
    // looked up.
    bool number = false;
    const long double n = word.toDouble(&number);
    if (number) return n;
    EXPECT_TRUE(m_names.contains(word)) << "an unknown name: " << word.toStdString();
    // Gives 0 for a name that is missing; the test has already failed on the line above.
    return m_names.value(word);
  }

  QString m_t;
  // Index of the next unread character; it only moves forward.
  int m_i = 0;
  QHash<QString, long double> m_names;
  std::function<long double(long double)> m_progressive;
};

// Fixture of the calculation tests: a pinned day, builders for persons, contracts and monthly
// values, and one month with results worked out by hand. Several tests compare against that month,
// so a change to handWorkedMonth() has to be carried into expectedResults() and into the net pay
// texts written in the tests.
class CalcTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    if (HasFatalFailure()) return;
    // The calculation window opens on the current solar month, so the day is pinned inside
    // 1403/07, the month of the test data. Tests that press the list button without choosing a
    // month rely on this.
    DateClock::setToday(TDateCls::MiladyOf("1403/07/10"));
  }
  void TearDown() override {
    // The clock is shared by the whole process; a null date takes the place of the pinned day so
    // that it does not reach the tests that follow.
    DateClock::setToday(QDate());
    PayrollTest::TearDown();
  }

  // A contract of a person with its items (element, amount).
  int contract(int person, const QString& from, const QString& to, const QList<QPair<int, qint64>>& items = {},
               int ins7 = 7, int kasr = 0) {
    // Numbers start at 101 and go up by one. `ins7` is the insured person's per cent; `kasr` says
    // how much of the insurance comes off the taxable pay: 0 nothing, 1 two sevenths, 2 all of it.
    // RETURNING hands back the ID that the items and the expectations refer to.
    const int id = value("INSERT INTO tbl_WContract (Number, PersonelID, StartDate, EndDate, Ins7, Ins20, Ins3, "
                         "KasrBimeAzTax) VALUES ((SELECT COALESCE(MAX(Number), 100) + 1 FROM tbl_WContract), :p, "
                         ":f, :t, :i, 20, 3, :k) RETURNING ID",
                         {{"p", person}, {"f", from}, {"t", to}, {"i", ins7}, {"k", kasr}})
                       .toInt();
    for (const auto& it : items)
      exec("INSERT INTO tbl_WContractItem (ContractID, ElemntID, Value) VALUES (:c, :e, :v)",
           {{"c", id}, {"e", it.first}, {"v", it.second}});
    return id;
  }
  void persons(int count, int kargah = 1) {
    // Only workshop 1 is created, and the conflict clause lets it exist already. A caller passing
    // another `kargah` has to insert that workshop itself.
    exec("INSERT INTO tbl_WKargah (Code, KargahName) VALUES (1, 'مرکزی') ON CONFLICT DO NOTHING");
    // IDs run from 1 to `count`, so tests can name persons by number. The national codes are built
    // from 1001 upwards: 000001001 has the weighted sum 1 x 5 + 1 x 2 = 7, check digit 11 - 7 = 4,
    // hence 0000010014.
    for (int i = 1; i <= count; ++i)
      exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, CodeMeli, Active) "
           "VALUES (:id, :k, :c, 'نفر', :l, :m, 0)",
           {{"id", i}, {"k", kargah}, {"c", 100 + i}, {"l", QString::number(i)}, {"m", nationalCode(1000 + i)}});
  }
  // A monthly value of a person (kind: 1 days, 2 hours and minutes, 3 amount).
  void monthValue(int person, int item, int kind, const QString& v, int year = 1403, int month = 7) {
    // An empty `v` is stored as NULL, a value not filled in, which is not the same as "0". Hours
    // are written as hours.minutes, so "10.30" means ten and a half hours.
    exec("INSERT INTO tbl_WMonthlyData (iYear, iMonth, KargahCode, PersonelID, ElemntID, KarkerdType, EValue) "
         "VALUES (:y, :m, 1, :p, :e, :k, CAST(:v AS numeric))",
         {{"y", year}, {"m", month}, {"p", person}, {"e", item}, {"k", kind}, {"v", v.isEmpty() ? QVariant() : v}});
  }

  // Opens the calculation window of workshop 1 and runs the script in it.
  void withWindow(const std::function<void(TfrmCalculation*)>& script) {
    // Both handlers have to be registered before Show_CalcList(), because the windows are modal
    // and the script runs while that call is still going on. If the calculation window never came
    // up, the checks in the script would be skipped silently; `shown` turns that into a failure.
    bool shown = false;
    whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) { gotoRow(p->DBGridList, "Code", "1"); });
    whenShown<TfrmCalculation>([&](TfrmCalculation* f) { script(f); }, &shown);
    launcher->Show_CalcList();
    EXPECT_TRUE(shown);
  }

  // Workshop 1 of 1403/07, worked out by hand below:
  // 1 "نفر 1": 30 of 30 days, base 66,000,000, housing 9,000,000, food
  //   11,000,000, 10.30 hours of overtime, a flat-taxed bonus of 5,000,000 and
  //   a loan instalment of 2,000,000; 2/7 of insurance off the taxable pay.
  // 2 "نفر 2": the same contract amounts for 15 days, nothing else.
  // 3 "نفر 3": 30 days and no covering contract.
  void handWorkedMonth() {
    persons(3);
    // Three elements beside those already in the database: overtime as a coefficient of 1.4 over
    // the fixed number 220, a bonus with tax type 2 (flat, outside the progressive part) and a
    // deduction that touches neither tax nor insurance.
    exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, Taxable, IncuranceCov, TaxType, UnrelatedToWorkTime, "
         "Zarib, FixMoney, MakhrajType, Makhraj) VALUES "
         "(9, 'اضافه کار', 1, 2, 1, 1, 1, 0, 1.4, 0, 1, 220), "
         "(10, 'پاداش', 1, 3, 1, 0, 2, 0, 0, 0, NULL, 0), "
         "(11, 'قسط وام', 2, 3, 0, 0, 1, 0, 0, 0, NULL, 0)");
    // Overtime multiplies the base pay (3) by the hours (2): 1.4 x 10.5 x 66,000,000 / 220 =
    // 4,410,000.
    exec("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID, Zarib) VALUES (9, 3, NULL), (9, 2, 1)");
    const QList<QPair<int, qint64>> items = {{3, 66000000}, {4, 9000000}, {5, 11000000}};
    contract(1, "1403/01/01", "1403/12/30", items, 7, 1);
    // Exactly the first to the last day of the month, the shortest contract that still covers it.
    contract(2, "1403/07/01", "1403/07/30", items, 7, 0);
    contract(3, "1403/07/02", "1403/12/30", items);  // starts inside the month
    // The 1402 row of 50 per cent is there to be ignored; if the year were not filtered, it would
    // change the tax of both paid persons.
    exec("INSERT INTO tbl_WTaxRate (iYear, FromAmount, TaxPercent) VALUES "
         "(1403, 0, 0), (1403, 40000000, 10), (1403, 80000000, 15), (1402, 0, 50)");
    monthValue(1, 1, 1, "30");
    monthValue(1, 2, 2, "10.30");
    monthValue(1, 10, 3, "5000000");
    monthValue(1, 11, 3, "2000000");
    monthValue(2, 1, 1, "15");
    // Zero hours and an empty bonus are two different inputs, and both must end as a stored 0.
    monthValue(2, 2, 2, "0");
    monthValue(2, 10, 3, "");
    // Person 3 has days worked, so the missing contract is the only reason for getting no results.
    monthValue(3, 1, 1, "30");
  }

  // The hand-worked month calculated and stored, then a contract amount
  // changed, so a second run would replace the results.
  void calculatedThenContractChanged() {
    // Leaves the old results in the table next to changed input. A run that wrongly stores
    // anything shows up as 70,000,000 where 66,000,000 is expected.
    handWorkedMonth();
    withWindow([&](TfrmCalculation* f) {
      f->btnShowList->click();
      f->btnCalc->click();
    });
    // A fatal assertion leaves only this helper, not the test, so callers check HasFatalFailure()
    // before going on.
    ASSERT_EQ(results(), expectedResults());
    exec("UPDATE tbl_WContractItem SET Value = 70000000 WHERE ElemntID = 3");
  }

  // The net pay as the grid draws it.
  static QStringList shownNetPay(TfrmCalculation* f) {
    // Asks the column's delegate for its text, because the thousands separators are added there
    // and not in the model. Without a styled delegate the plain model value is taken.
    TDBGrid* g = f->DBGridList;
    const int c = g->Model()->columnOfField(QStringLiteral("KhlesPardakht"));
    QAbstractItemDelegate* d = g->itemDelegateForColumn(c);
    auto* styled = qobject_cast<QStyledItemDelegate*>(d);
    QStringList l;
    for (int r = 0; r < g->RowCount(); ++r) {
      const QVariant v = g->model()->index(r, c).data();
      l << (styled ? styled->displayText(v, QLocale()) : v.toString());
    }
    return l;
  }

  QStringList results(int month = 7) {
    // The cast fixes four decimals and the ORDER BY fixes the sequence, so the rows can be
    // compared as text with expectedResults().
    return rows("SELECT PersonelID, ElemntID, Value::numeric(25,4) FROM tbl_WCalculation "
                "WHERE Year = 1403 AND Month = :m AND KargahCode = 1 ORDER BY PersonelID, ElemntID",
                {{"m", month}});
  }

  static QStringList expectedResults() {
    // Nine rows each for persons 1 and 2, 18 in all. Person 3 must not appear, since without a
    // contract nothing is stored.
    return {
        // base, housing, food, children (no amount), insurance, tax, overtime, bonus, loan
        "1|3|66000000.0000", "1|4|9000000.0000", "1|5|11000000.0000", "1|6|0.0000",
        // 7 % of 66,000,000 + 9,000,000 + 11,000,000 + 4,410,000 = 90,410,000
        "1|7|6328700.0000",
        // 10 % of the bonus 5,000,000 = 500,000, plus the progressive part on
        // 90,410,000 - 2/7 of 6,328,700 = 88,601,800: 10 % of 40,000,000 and
        // 15 % of 8,601,800 = 4,000,000 + 1,290,270
        "1|8|5790270.0000",
        // 1.4 x 10.5 hours x 66,000,000 / 220
        "1|9|4410000.0000", "1|10|5000000.0000", "1|11|2000000.0000",
        // half of each contract amount for 15 of 30 days
        "2|3|33000000.0000", "2|4|4500000.0000", "2|5|5500000.0000", "2|6|0.0000",
        // 7 % of 43,000,000; tax 10 % of 43,000,000 - 40,000,000 (no insurance off)
        "2|7|3010000.0000", "2|8|300000.0000",
        // an overtime relation with 0 hours gives 0; no bonus, no loan
        "2|9|0.0000", "2|10|0.0000", "2|11|0.0000"};
  }
};

// The month length exists twice, on the server and in the calendar core. Comparing 201 years x 12
// months covers the leap years, where the last month has 30 days instead of 29.
TEST_F(CalcTest, MonthLengthAgreesWithTheCalendarCoreFrom1300To1500) {
  const QStringList server =
      rows("SELECT y, m, FUN_SolarMonthDays(y, m) FROM generate_series(1300, 1500) AS y, "
           "generate_series(1, 12) AS m ORDER BY y, m");
  // Built in the order of the query's ORDER BY; the lists are compared position by position.
  QStringList core;
  for (int y = 1300; y <= 1500; ++y)
    for (int m = 1; m <= 12; ++m) core << QStringLiteral("%1|%2|%3").arg(y).arg(m).arg(solar::DaysOfMonth(solar::dkSolar, y, m));
  EXPECT_EQ(server, core);
}

// A month belongs to a contract only if its first and last day both lie inside it; GET_ContractID
// gives 0 otherwise.
TEST_F(CalcTest, ContractCoversOnlyWholeMonths) {
  persons(5);
  const int whole1403 = contract(1, "1403/01/01", "1403/12/30");
  // 1402 is a common year, so its last month ends on day 29 and this contract still covers it
  // whole.
  const int whole1402 = contract(2, "1402/01/01", "1402/12/29");
  const int across = contract(3, "1403/07/15", "1404/07/14");
  // Month 6 has 31 days, so ending on day 30 leaves one day uncovered and month 5 is the last one
  // covered.
  const int toSix = contract(4, "1403/01/01", "1403/06/30");
  // overlapping contracts: the earlier start wins
  contract(5, "1403/03/01", "1403/12/30");
  // Inserted after its rival, so picking the first row by ID would give the wrong contract.
  const int earlier = contract(5, "1403/01/01", "1403/12/30");

  struct Case {
    int person, year, month, contract;
  };
  QList<Case> cases;
  for (int m = 1; m <= 12; ++m) cases.append({1, 1403, m, whole1403});
  cases.append({2, 1402, 12, whole1402});
  // Starts on day 15, so month 7 is lost at the beginning, and in 1404 month 7 is lost again at
  // the end. The twelve months from 1403/08 to 1404/06 lie between them.
  cases.append({3, 1403, 7, 0});
  for (int m = 8; m <= 12; ++m) cases.append({3, 1403, m, across});
  for (int m = 1; m <= 6; ++m) cases.append({3, 1404, m, across});
  cases.append({3, 1404, 7, 0});
  cases.append({4, 1403, 5, toSix});
  cases.append({4, 1403, 6, 0});
  cases.append({5, 1403, 4, earlier});
  cases.append({1, 1404, 1, 0});

  TCalculatePayRoll calc(nullptr, dm.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("person %1, %2/%3").arg(c.person).arg(c.year).arg(c.month).toStdString());
    EXPECT_EQ(calc.GET_ContractID(c.person, c.year, c.month), c.contract);
  }
}

// A tie goes to the even fourth digit: 1.00005 becomes 1.0000 but 1.00015 becomes 1.0002. The
// values are numeric literals because a binary double could not hold these ties exactly.
TEST_F(CalcTest, RoundsAtTheFourthDecimalHalvesToEven) {
  const QStringList got = rows(
      "SELECT x, FUN_PAR_RoundHalfEven(x, 4) FROM unnest(ARRAY[1.00005, 1.00015, 2.00025, -1.00005, -1.00015, "
      "0.12345678, 7.99995]::numeric[]) WITH ORDINALITY AS t(x, n) ORDER BY n");
  EXPECT_EQ(got, QStringList({"1.00005|1.0000", "1.00015|1.0002", "2.00025|2.0002", "-1.00005|-1.0000",
                              "-1.00015|-1.0002", "0.12345678|0.1235", "7.99995|8.0000"}));
}

TEST_F(CalcTest, FormulaShapes) {
  persons(1);
  // 11: full amount with any work time; 12: fixed amount plus a part over a
  // fixed number; 13: days of the month without relations (W = 1)
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, Taxable, IncuranceCov, TaxType, UnrelatedToWorkTime, "
       "Zarib, FixMoney, MakhrajType, Makhraj) VALUES "
       "(11, 'ثابت کامل', 1, 1, 0, 0, 1, 1, 1, 0, 2, 0), "
       "(12, 'ثابت و ضریب', 1, 2, 0, 0, 1, 0, 2, 1000, 1, 30), "
       "(13, 'بی کارکرد', 1, 1, 0, 0, 1, 0, 1, 0, 2, 0)");
  // Element 11 depends on the days worked (1). Element 12 multiplies the amount of 11 by the days.
  // Element 13 gets no relation on purpose.
  exec("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID, Zarib) VALUES "
       "(11, 1, 1), (12, 11, NULL), (12, 1, 1)");
  const int c = contract(1, "1403/01/01", "1403/12/30", {{11, 3000000}, {13, 3100000}});
  // The same contract is asked for two months that differ only in the days worked, 3 and 0.
  monthValue(1, 1, 1, "3", 1403, 7);
  monthValue(1, 1, 1, "0", 1403, 8);

  // A function name cannot be bound as a parameter, so it is put into the text; the remaining
  // values are bound.
  auto ask = [&](const char* fn, int element, int contractId, int month) {
    return value(QStringLiteral("SELECT %1(1, :e, :c, 1403, :m)::numeric(25,4)").arg(QLatin1String(fn)),
                 {{"e", element}, {"c", contractId}, {"m", month}});
  };
  struct Case {
    const char* fn;
    int element, month;
    const char* value;
  };
  const Case cases[] = {
      {"FUN_PAR_CalcElement", 11, 7, "3000000.0000"},          // 3 days > 0: the whole amount
      {"FUN_PAR_CalcElement", 11, 8, "0.0000"},                // no work time: nothing
      {"FUN_PAR_CalcElementMohasebati", 12, 7, "601000.0000"},  // 1000 + 2 x 3 x 3,000,000 / 30
      {"FUN_PAR_CalcElement", 13, 7, "103333.3333"},           // no work-time relation: W = 1, / 30 days
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.element);
    EXPECT_EQ(ask(k.fn, k.element, c, k.month), k.value);
  }
  // contract id 0 gives 0
  EXPECT_EQ(ask("FUN_PAR_CalcElement", 11, 0, 7), "0.0000");
}

// The whole path once: list, calculate, store and show again. The other tests take the figures
// checked here as their starting point.
TEST_F(CalcTest, HandWorkedMonthOfThreeEmployees) {
  handWorkedMonth();
  withWindow([&](TfrmCalculation* f) {
    EXPECT_EQ(f->pnlKargah->text(), QStringLiteral("محاسبه حقوق کارگاه مرکزی"));
    // Nothing has been chosen yet; year and month come from the day pinned in SetUp().
    EXPECT_EQ(f->Year(), "1403");
    EXPECT_EQ(f->Month(), "7");
    f->btnShowList->click();
    EXPECT_EQ(gridColumn(f->DBGridList, "FullName"), QStringList({"نفر 1", "نفر 2", "نفر 3"}));
    f->btnCalc->click();
    // The bar is back at 0 once the run is over, while its maximum keeps the number of listed
    // persons, the one without a contract included.
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    EXPECT_EQ(f->ProgressBar1->maximum(), 3);
    // the list shows the new net pay
    EXPECT_EQ(shownNetPay(f), QStringList({"81,291,030", "39,690,000", "0"}));
  });
  EXPECT_EQ(results(), expectedResults());
  // 95,410,000 of benefits less 6,328,700 + 5,790,270 + 2,000,000
  EXPECT_EQ(rows("SELECT PersonelID, C, KhlesPardakht, COALESCE(Sanad_Num::text, '-') FROM "
                 "FUN_PAR_ViewCalculationList(1403, 7, 1)"),
            QStringList({"1|9|81291030.00|-", "2|9|39690000.00|-", "3|0|0.00|-"}));
  // Person 3 adds no contract: the rows come from the contracts of persons 1 and 2 alone.
  EXPECT_EQ(value("SELECT count(DISTINCT ContractID) FROM tbl_WCalculation"), "2");
  // The complete list of messages: a first run has nothing to replace and so asks nothing.
  EXPECT_EQ(answers.texts(), QStringList({TCalculatePayRoll::kMsgNoContract.arg(QStringLiteral("نفر 3"))}));
  EXPECT_TRUE(!frmWaiting || !frmWaiting->isVisible());
}

// The insurance and the tax elements show the rule the calculation applies:
// the formula the window shows, read with a person's values of the month and
// contract, is the amount the calculation stored.
TEST_F(CalcTest, TheElementWindowShowsTheRuleTheCalculationUses) {
  // Three steps: calculate and store the month, copy the formula texts of elements 7 and 8 from
  // the element window, then work the texts out with FormulaReader and compare with the stored
  // amounts.
  handWorkedMonth();
  withWindow([&](TfrmCalculation* f) {
    f->btnShowList->click();
    f->btnCalc->click();
  });
  // the year's rates as the tax table of the month reads them
  const QStringList rates = rows("SELECT FromAmount, TaxPercent FROM tbl_WTaxRate WHERE iYear = 1403 ORDER BY 1");
  // Each rate applies to the slice from its own amount up to the next one. For a base of
  // 88,601,800: 0 per cent of the first 40,000,000, 10 per cent of the next 40,000,000 = 4,000,000
  // and 15 per cent of 8,601,800 = 1,290,270, together 5,290,270.
  auto progressive = [&rates](long double base) {
    long double tax = 0;
    for (int i = 0; i < rates.size(); ++i) {
      const long double from = rates[i].section('|', 0, 0).toDouble(), pct = rates[i].section('|', 1, 1).toDouble();
      // The last rate has no upper end, so the base itself closes it.
      const long double upTo = i + 1 < rates.size() ? rates[i + 1].section('|', 0, 0).toDouble() : base;
      // A slice that begins above the base would come out negative; max() makes it 0.
      tax += pct / 100 * std::max<long double>(std::min(base, upTo) - from, 0);
    }
    return tax;
  };
  QHash<QString, QStringList> shown;  // element -> fixed amount, coefficient, numerator, line, denominator
  bool ran = false;
  whenShown<TfrmPayrollElemt>([&](TfrmPayrollElemt* f) {
    for (const char* id : {"7", "8"}) {
      gotoRow(f->DBGridList, "ID", id);
      // The key press goes to the focused control, so the grid needs the focus before Ctrl+Enter
      // opens the row for editing.
      f->DBGridList->setFocus();
      key(Qt::Key_Return, Qt::ControlModifier);
      ASSERT_TRUE(f->InEntryState());
      // Read while the row is in the entry state. The fraction line has no text of its own, so its
      // visibility is recorded as a dash.
      shown[id] = {f->lblFormulaFixMoney->text(), f->lblFormulaZarib->text(), f->lblFormulaSurat->text(),
                   f->lineFormula->isVisible() ? "—" : "", f->lblFormulaMakhraj->text()};
      // a rule takes no relations and no coefficient, fixed amount or denominator
      EXPECT_FALSE(f->btnAmel->isEnabled()) << id;
      EXPECT_FALSE(f->btnKarkerd->isEnabled()) << id;
      EXPECT_FALSE(f->edZarib->isVisible()) << id;
      EXPECT_FALSE(f->edMakhraj->isVisible()) << id;
      // Leaves the entry state so that the next row can be selected and opened.
      key(Qt::Key_Escape);
    }
  }, &ran);
  launcher->Show_Elemnt();
  // Fatal, because the parts of `shown` are indexed below and would not exist if the window had
  // not opened.
  ASSERT_TRUE(ran);
  // Only elements liable to insurance are in the sum, so the child allowance and the bonus are
  // absent here, though both occur in the tax formula below.
  EXPECT_EQ(shown["7"], QStringList({"", QStringLiteral("(درصد سهم بیمه شده حکم) * "),
                                     QStringLiteral("(حقوق پایه + حق مسکن + بن خواربار + اضافه کار)"),
                                     QStringLiteral("—"), "100"}))
      << shown["7"].join(" | ").toStdString();
  EXPECT_EQ(shown["8"], QStringList({"", "",
                                     QStringLiteral("مالیات پلکانی(حقوق پایه + حق مسکن + بن خواربار + حق اولاد + "
                                                    "اضافه کار - (کسر بیمه از مالیات حکم) * بیمه سهم کارگر) + "
                                                    "10 * (پاداش) / 100"),
                                     "", ""}))
      << shown["8"].join(" | ").toStdString();

  // Person 1 has two sevenths of the insurance taken off the taxable pay, person 2 none, so the
  // formula is tried with both. Person 3 has no stored results.
  for (int person : {1, 2}) {
    SCOPED_TRACE(person);
    // The stored amounts serve as the values of the names. The tax formula names the insurance
    // element too, so it is read with the amount stored for that element.
    QHash<QString, long double> names;
    for (const QString& r : rows("SELECT E.ElementName, W.Value FROM tbl_WCalculation AS W "
                                 "JOIN tbl_WElement AS E ON E.ID = W.ElemntID WHERE W.PersonelID = :p",
                                 {{"p", person}}))
      names.insert(r.section('|', 0, 0), r.section('|', 1, 1).toDouble());
    const QStringList c = rows("SELECT C.Ins7, C.KasrBimeAzTax FROM tbl_WCalculation AS W "
                               "JOIN tbl_WContract AS C ON C.ID = W.ContractID WHERE W.PersonelID = :p LIMIT 1",
                               {{"p", person}});
    ASSERT_EQ(c.size(), 1);
    names.insert(ElementFormula::kContractInsuredPercent, c[0].section('|', 0, 0).toDouble());
    const int kasr = c[0].section('|', 1, 1).toInt();
    // Turns the contract's code into the share the formula multiplies by. For person 1 the base is
    // 90,410,000 - 2/7 x 6,328,700 = 88,601,800.
    names.insert(ElementFormula::kContractInsuranceOffTax, kasr == 1 ? 2.0L / 7 : kasr == 2 ? 1.0L : 0.0L);
    for (const char* id : {"7", "8"}) {
      const QStringList& t = shown[id];
      // Puts the labels together again as one expression. The coefficient label ends with its own
      // multiplication sign, and the brackets keep the numerator whole. For person 1 the insurance
      // reads 7 * (90,410,000) / (100) = 6,328,700.
      QString expression = t[0] + t[1] + QLatin1Char('(') + t[2] + QLatin1Char(')');
      if (!t[4].isEmpty()) expression += QStringLiteral(" / (") + t[4] + QLatin1Char(')');
      const long double read = FormulaReader(expression, names, progressive).Value();
      const double stored =
          value("SELECT Value FROM tbl_WCalculation WHERE PersonelID = :p AND ElemntID = :e", {{"p", person}, {"e", id}})
              .toDouble();
      // The stored amount is rounded to four decimals, while the formula is read without rounding.
      EXPECT_NEAR(double(read), stored, 0.0001) << id << ": " << expression.toStdString();
    }
  }
  // the amounts worked out by hand above
  EXPECT_EQ(value("SELECT Value::numeric(25,4) FROM tbl_WCalculation WHERE PersonelID = 1 AND ElemntID = 8"),
            "5790270.0000");
}

TEST_F(CalcTest, WithoutRatesTheProgressivePartIsZeroAndSaidSo) {
  handWorkedMonth();
  // The rate of 1402 stays in the table, so this also shows that another year's rates are not used
  // instead.
  exec("DELETE FROM tbl_WTaxRate WHERE iYear = 1403");
  withWindow([&](TfrmCalculation* f) {
    f->btnShowList->click();
    f->btnCalc->click();
  });
  // What remains is the flat 10 per cent of the bonus of 5,000,000, which does not depend on the
  // rates table.
  EXPECT_EQ(value("SELECT Value::numeric(25,4) FROM tbl_WCalculation WHERE PersonelID = 1 AND ElemntID = 8"),
            "500000.0000");
  EXPECT_EQ(value("SELECT Value::numeric(25,4) FROM tbl_WCalculation WHERE PersonelID = 2 AND ElemntID = 8"),
            "0.0000");
  EXPECT_TRUE(answers.texts().contains(TCalculatePayRoll::kMsgNoTaxRates.arg(1403)));
}

TEST_F(CalcTest, CalculatingAgainAsksFirst) {
  handWorkedMonth();
  withWindow([&](TfrmCalculation* f) {
    f->btnShowList->click();
    f->btnCalc->click();
    ASSERT_EQ(results(), expectedResults());
    // a changed contract amount shows only once the results are replaced
    exec("UPDATE tbl_WContractItem SET Value = 70000000 WHERE ElemntID = 3");
    // Drops the messages of the first run, so that the first text below belongs to the second one.
    answers.entries.clear();
    // Declined: the old rows must stay although the contract amount has changed.
    answers.answers = {false};
    f->btnCalc->click();
    EXPECT_EQ(answers.texts().value(0), TCalculatePayRoll::kMsgReplace);
    EXPECT_EQ(results(), expectedResults());
    answers.answers = {true};
    f->btnCalc->click();
    EXPECT_EQ(value("SELECT Value::numeric(25,4) FROM tbl_WCalculation WHERE PersonelID = 1 AND ElemntID = 3"),
              "70000000.0000");
    // Still 18 rows: the earlier results were replaced, not added to.
    EXPECT_EQ(value("SELECT count(*) FROM tbl_WCalculation"), "18");
  });
}

TEST_F(CalcTest, AFailureOnTheSecondPersonKeepsTheEarlierResults) {
  calculatedThenContractChanged();
  // A fatal failure inside the helper does not stop this test by itself, and without the stored
  // results the checks below would mean nothing.
  if (HasFatalFailure()) return;
  // Person 1 is calculated normally and the error comes at person 2, when part of the work has
  // already been done. Results of person 1 at 70,000,000 would show that the run was stored in
  // pieces.
  exec("CREATE OR REPLACE FUNCTION FUN_PAR_CalcElementMohasebati(PersonelID integer, ElemntID integer, "
       "ContractID integer, iYear integer, iMonth integer) RETURNS numeric LANGUAGE plpgsql AS $$ BEGIN "
       "IF PersonelID = 2 THEN RAISE EXCEPTION 'خطای آزمایشی'; END IF; "
       "RETURN FUN_PAR_ElementValue(PersonelID, ElemntID, ContractID, iYear, iMonth); END $$");
  answers.entries.clear();
  withWindow([&](TfrmCalculation* f) {
    f->btnShowList->click();
    f->btnCalc->click();  // yes: replace
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    EXPECT_EQ(shownNetPay(f), QStringList({"81,291,030", "39,690,000", "0"}));
  });
  EXPECT_EQ(results(), expectedResults());
  // No message about the missing contract of person 3: the run stopped before reaching that
  // person.
  EXPECT_EQ(answers.texts(), QStringList({TCalculatePayRoll::kMsgReplace, QStringLiteral("خطای آزمایشی")}));
  EXPECT_TRUE(!frmWaiting || !frmWaiting->isVisible());
}

// The server refuses the run for another's work at the same moment or a full
// lock table: the earlier results stand and the window says the calculation
// was not stored and to calculate again.
TEST_F(CalcTest, ARefusedRunSaysSoAndKeepsTheEarlierResults) {
  calculatedThenContractChanged();
  if (HasFatalFailure()) return;
  testsupport::ServerRefusal server(*fixture);
  // Aimed at the insert of new results, the step after which the old ones must still be there.
  server.onWrites(QStringLiteral("tbl_WCalculation"), QStringLiteral("INSERT"));
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    // Each pass starts with an empty log, since the texts are compared as a complete list. The old
    // results survive a pass, so the question about replacing comes again in the next one.
    answers.entries.clear();
    withWindow([&](TfrmCalculation* f) {
      f->btnShowList->click();
      f->btnCalc->click();  // yes: replace
      EXPECT_EQ(shownNetPay(f), QStringList({"81,291,030", "39,690,000", "0"}));
    });
    EXPECT_EQ(results(), expectedResults());
    EXPECT_EQ(answers.texts(), QStringList({TCalculatePayRoll::kMsgReplace, DbErrors::refusalText(
                                                                                QString::fromLatin1(state),
                                                                                DbWork::PayrollRun)}));
  }
}

TEST_F(CalcTest, EmptyListRefusesAndTheListedMonthIsCalculated) {
  handWorkedMonth();
  withWindow([&](TfrmCalculation* f) {
    // The index counts from 0, so this is month 1, for which there are no monthly values.
    f->cmboMonth->setCurrentIndex(0);
    f->btnCalc->click();  // nothing listed yet: nothing happens
    EXPECT_TRUE(answers.texts().isEmpty());
    f->btnShowList->click();
    EXPECT_EQ(answers.texts(), QStringList({TCalculatePayRoll::kMsgNoData}));
    f->btnCalc->click();  // an empty list: nothing happens
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_WCalculation"), "0");

    f->cmboMonth->setCurrentIndex(6);
    f->btnShowList->click();
    // Now month 9 is selected while the grid still holds month 7. The run must follow the list the
    // user sees, not the box.
    f->cmboMonth->setCurrentIndex(8);  // changed after loading
    f->btnCalc->click();
  });
  EXPECT_EQ(results(), expectedResults());
  // Guards against results stored under the newly selected month.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WCalculation WHERE Month <> 7"), "0");
}

TEST_F(CalcTest, WindowShowsTheListAndItsNetPay) {
  handWorkedMonth();
  withWindow([&](TfrmCalculation* f) {
    f->btnShowList->click();
    f->btnCalc->click();
    // Taken after a calculation so that the net pay column has amounts to draw.
    testsupport::PictureCheck pic(f, QSize(1600, 1000));
    pic.save(QStringLiteral("payroll_calculation"));
    EXPECT_TRUE(pic.Titled());
    EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {QStringLiteral("نام و نام خانوادگی"), QStringLiteral("کد ملی"),
                                                   QStringLiteral("خالص پرداختی"), QStringLiteral("سند حسابداری"),
                                                   QStringLiteral("تاریخ سند")}));
    EXPECT_TRUE(pic.RightAligned(f->DBGridList, QStringLiteral("نام و نام خانوادگی")));
    EXPECT_TRUE(pic.Visible(f->ProgressBar1));
    EXPECT_TRUE(pic.NothingClipped());
    // the commands without an action are shown disabled; the working ones are not
    EXPECT_FALSE(f->btnSanad->isEnabled());
    EXPECT_FALSE(f->btnPreview->isEnabled());
    EXPECT_FALSE(f->btnImport->isEnabled());
    EXPECT_FALSE(f->popDataEntry->isEnabled());
    EXPECT_TRUE(f->btnShowList->isEnabled());
    EXPECT_TRUE(f->btnCalc->isEnabled());
  });
}

// The calculation and the tax rates are reached from the payroll menu.
TEST_F(CalcTest, MenuRowsCallTheLaunchers) {
  QStringList calls;
  // Puts a recorder in place of the real launcher, so that triggering the menu row opens no modal
  // window.
  launcher->Entries.Show_CalcList.Install([&] { calls << "Show_CalcList"; });
  launcher->Entries.Show_TaxRate.Install([&] { calls << "Show_TaxRate"; });
  TfrmMain window;
  TMainMenu menu(&window, launcher.get());
  const QString top = QStringLiteral("حقوق و دستمزد");
  for (const QStringList& p : {QStringList{top, QStringLiteral("محاسبه حقوق")},
                               QStringList{top, QStringLiteral("تنظیمات"), QStringLiteral("نرخ های مالیات حقوق")}}) {
    // Menu rows are found by their full path, joined with the menu's own separator.
    QAction* entry = menu.Entry(p.join(TMainMenu::PathSeparator()));
    // Fatal, since a row that is not found would be a null pointer in trigger().
    ASSERT_TRUE(entry) << p.join('/').toStdString();
    entry->trigger();
  }
  EXPECT_EQ(calls, QStringList({"Show_CalcList", "Show_TaxRate"}));
}

TEST_F(CalcTest, TaxRateListAddsAndRefusesRepeats) {
  bool shown = false;
  whenShown<TfrmWTaxRate>(
      [&](TfrmWTaxRate* f) {
        // Goes through the keyboard as a user would: Insert begins a new row and F2 saves it.
        // Whether it was accepted is checked at the end from the table and the messages.
        auto add = [&](const QString& year, const QString& from, const QString& percent) {
          f->DBGridList->setFocus();
          key(Qt::Key_Insert);
          f->edYear->SetValue(year);
          f->edFromAmount->SetValue(from);
          f->edTaxPercent->SetValue(percent);
          key(Qt::Key_F2);
        };
        add("1403", "0", "0");
        add("1403", "40000000", "10");
        // Differs from the row before only in its per cent, so year and amount together make the
        // repeat.
        add("1403", "40000000", "15");  // repeated amount of the year
        add("1403", "80000000", "150");  // not a per cent
        testsupport::PictureCheck pic(f, QSize(1600, 1000));
        pic.save(QStringLiteral("payroll_tax_rates"));
        EXPECT_TRUE(pic.Titled());
        EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {QStringLiteral("سال"), QStringLiteral("از مبلغ ماهانه"),
                                                       QStringLiteral("درصد مالیات")}));
      },
      &shown);
  launcher->Show_TaxRate();
  EXPECT_TRUE(shown);
  // The two refused rows left nothing behind, and the first rate of 40,000,000 kept its 10 per
  // cent.
  EXPECT_EQ(rows("SELECT iYear, FromAmount, TaxPercent FROM tbl_WTaxRate ORDER BY FromAmount"),
            QStringList({"1403|0|0.00", "1403|40000000|10.00"}));
  EXPECT_TRUE(answers.texts().contains(TWTaxRate::kMsgRepeated));
  EXPECT_TRUE(answers.texts().contains(TWTaxRate::kMsgBadPercent));
}

}  // namespace
