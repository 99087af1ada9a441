// The base-list search: every base list, the shared text search, the choice.
#include "PayrollFixture.h"
#include "controls/TEditBox.h"
#include "lists/TfrmSearchDataPayroll.h"

using namespace payrolltest;

namespace {
// Opens the base-list search dialog on known rows and reads its grid back. One test types texts
// into a single open dialog and compares the titles found. The other opens a new dialog for each
// case, presses Return on a row and checks the result fields once exec() has ended.
class PayrollSearchTest : public PayrollTest {};
}  // namespace

TEST_F(PayrollSearchTest, SearchesTheTitlesAsTyped) {
  // Some titles come in pairs to show that % and _ are plain characters: as wildcards, 50% would
  // also find the title without the sign, and a_b would also find axb.
  exec("INSERT INTO tbl_WJob (ID, CName) VALUES (1, 'xabcx'), (2, 'ABC'), (3, 'ab c'), (4, 'O''Neil'), "
       "(5, '50% کارمزد'), (6, '50 کارمزد'), (7, 'a_b'), (8, 'axb'), (9, 'علي'), (10, 'کامل')");
  struct Case {
    QString typed;
    QStringList found;
  } cases[] = {
      {"", {"xabcx", "ABC", "ab c", "O'Neil", QStringLiteral("50% کارمزد"), QStringLiteral("50 کارمزد"), "a_b", "axb",
            QStringLiteral("علي"), QStringLiteral("کامل")}},
      {"abc", {"xabcx", "ABC"}},
      {"O'Neil", {"O'Neil"}},
      {"50%", {QStringLiteral("50% کارمزد")}},
      {"a_b", {"a_b"}},
      {QStringLiteral("علی"), {QStringLiteral("علي")}},   // Persian yeh finds the Arabic one
      {QStringLiteral("علي"), {QStringLiteral("علي")}},   // and as typed
      {QStringLiteral("كامل"), {QStringLiteral("کامل")}},  // Arabic kaf
  };
  bool shown = false;
  whenShown<TfrmSearchDataPayroll>([&](TfrmSearchDataPayroll* d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed.toStdString());
      // The grid is read straight after this, so the search has to follow the text without a
      // button or key.
      d->edSearch->setText(c.typed);
      EXPECT_EQ(gridColumn(d->DBGridSearch, "CName"), c.found);
    }
  }, &shown);
  TfrmSearchDataPayroll dialog;
  dialog.kindData = kJob;
  dialog.exec();
  EXPECT_TRUE(shown);
}

TEST_F(PayrollSearchTest, ChoosingARowGivesItsIdAndTitle) {
  // 40000 is above 32767, the largest signed 16-bit number.
  exec("INSERT INTO tbl_WKhedmatLocation (ID, CName) VALUES (3, 'دفتر'), (40000, 'انبار دور')");
  struct Case {
    Tkind kind;
    QString row;     // title of the row chosen
    QStringList all;  // the list before searching
    bool chosen;
    QString gid;
  } cases[] = {
      {kGharardad, QStringLiteral("موقت"),
       {QStringLiteral("دائم"), QStringLiteral("موقت"), QStringLiteral("پاره وقت"), QStringLiteral("ساعتی"),
        QStringLiteral("پیمانی")},
       true, "2"},
      {kLocation, QStringLiteral("دفتر"), {QStringLiteral("دفتر"), QStringLiteral("انبار دور")}, true, "3"},
      // an id beyond 16 bits cannot be chosen
      {kLocation, QStringLiteral("انبار دور"), {QStringLiteral("دفتر"), QStringLiteral("انبار دور")}, false, "0"},
      {kJob, QString(), {}, false, "0"},  // an empty list chooses nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.toStdString());
    answers.entries.clear();
    TfrmSearchDataPayroll dialog;
    dialog.kindData = c.kind;
    whenShown<TfrmSearchDataPayroll>([&](TfrmSearchDataPayroll* d) {
      EXPECT_EQ(gridColumn(d->DBGridSearch, "CName"), c.all);
      EXPECT_TRUE(d->DBGridSearch->isColumnHidden(0));
      // The empty list has no row to go to; Return is pressed there all the same.
      if (!c.row.isEmpty()) gotoRow(d->DBGridSearch, "CName", c.row);
      d->DBGridSearch->setFocus();
      key(Qt::Key_Return);
      // A choice closes the dialog, while a refused one leaves it open.
      EXPECT_EQ(d->isVisible(), !c.chosen);
    });
    dialog.exec();
    EXPECT_EQ(dialog.bResult, c.chosen);
    EXPECT_EQ(QString::number(dialog.GID), c.gid);
    EXPECT_EQ(dialog.GName, c.chosen ? c.row : QString());
    // Only the refused row 40000 brings a message; a good choice and the empty list bring none.
    EXPECT_EQ(answers.entries.size(), c.gid == "0" && !c.row.isEmpty() ? 1 : 0);
  }
}
