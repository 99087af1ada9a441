#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "tools/CalcExpression.h"
#include "tools/TfrmCalculator.h"

namespace {

struct EvalCase {
  const char* expr;
  const char* expected;  // nullptr: the evaluation fails
};

void showActive(QWidget& w) {
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace

TEST(CalcExpression, ValuesAndFailures) {
  const EvalCase cases[] = {
      {"2+3*4", "14"},
      {"(2+3)*4", "20"},
      {"(2+3", nullptr},
      {"2+3)", nullptr},
      {"10/4", "2.5"},
      {"1/3", "0.3333333333"},
      {"2/3", "0.6666666667"},
      {"-1/3", "-0.3333333333"},
      {"1/7", "0.1428571429"},
      {"1/3*3", "1"},  // exact fractions: no 0.9999999999
      {"0.1+0.2", "0.3"},
      {"0.99999999999", "1"},  // the rounding carries into the whole part
      {"-5+2", "-3"},
      {"2*-3", "-6"},
      {"--2", "2"},
      {"+1200+300", "1500"},
      {"0-0.5", "-0.5"},
      {"-0", "0"},
      {"5.", "5"},
      {".5*2", "1"},
      {"7 - 2", "5"},
      {"2.50*2", "5"},
      // amounts beyond double's exact range stay exact
      {"123456789012345678901234+1", "123456789012345678901235"},
      {"99999999999999999999*99999999999999999", "9999999999999999899900000000000000001"},
      {"1/0", nullptr},
      {"5/(2-2)", nullptr},
      {"99999999999999999999999999999999999999*10", nullptr},  // too large: no wrap-around
      {"2+", nullptr},
      {"*2", nullptr},
      {".", nullptr},
      {"1..2", nullptr},
      {"1.2.3", nullptr},
      {"2(3)", nullptr},
      {"1e3", nullptr},
      {"abc", nullptr},
      {"", nullptr},
      {"\u06F2+\u06F3*\u06F4", "14"},  // Persian digits
      {"\u0662\u066B\u0665*2", "5"},   // Arabic-Indic digits and decimal separator
  };
  for (const EvalCase& c : cases) {
    QString out = QStringLiteral("unchanged");
    const bool ok = CalcExpression::evaluate(QString::fromUtf8(c.expr), &out);
    if (c.expected) {
      EXPECT_TRUE(ok) << c.expr;
      EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.expr;
    } else {
      EXPECT_FALSE(ok) << c.expr << " gave " << out.toStdString();
      EXPECT_EQ(out, "unchanged") << c.expr;
    }
  }
  // a deep nesting fails instead of exhausting the stack
  QString deep = QString(5000, QLatin1Char('(')) + "1" + QString(5000, QLatin1Char(')'));
  EXPECT_FALSE(CalcExpression::evaluate(deep, nullptr));
  EXPECT_FALSE(CalcExpression::evaluate(QString(100000, QLatin1Char('-')) + "1", nullptr));
}

TEST(Calculator, TypingShowsTheResultAndEqualsMovesItIntoTheExpression) {
  TfrmCalculator c(nullptr, QStringLiteral("."));
  showActive(c);
  c.memoExpression->setFocus();
  QTest::keyClicks(c.memoExpression, "2+3*4");
  EXPECT_EQ(c.GetResult(), "14");
  c.btnEqual->click();
  EXPECT_EQ(c.GetExpression(), "14");
  EXPECT_EQ(c.GetResult(), "");

  // an unbalanced expression shows "Error" and "=" (also by Enter) changes nothing
  c.SetExpression("(2+3");
  EXPECT_EQ(c.GetResult(), "Error");
  QTest::keyClick(c.memoExpression, Qt::Key_Return);
  EXPECT_EQ(c.GetExpression(), "(2+3");
  EXPECT_EQ(c.GetResult(), "Error");

  // Enter is "=" and Esc closes
  c.SetExpression("10/4");
  QTest::keyClick(c.memoExpression, Qt::Key_Return);
  EXPECT_EQ(c.GetExpression(), "2.5");
  EXPECT_EQ(c.GetResult(), "");
  QTest::keyClick(c.memoExpression, Qt::Key_Escape);
  EXPECT_FALSE(c.isVisible());
}

TEST(Calculator, UserDecimalSeparatorReadsAsPoint) {
  TfrmCalculator comma(nullptr, QStringLiteral(","));
  EXPECT_EQ(comma.SetExpression("2,5*2"), "2,5*2");
  EXPECT_EQ(comma.GetResult(), "5");
  EXPECT_EQ(comma.SetExpression("1.5+1"), "1.5+1");  // "." still reads as the point
  EXPECT_EQ(comma.GetResult(), "2.5");

  TfrmCalculator persian(nullptr, QStringLiteral("\u066B"));
  persian.SetExpression(QStringLiteral("2\u066B5*2"));
  EXPECT_EQ(persian.GetResult(), "5");

  TfrmCalculator point(nullptr, QStringLiteral("."));
  point.SetExpression("2,5*2");  // a comma is no number where the point is "."
  EXPECT_EQ(point.GetResult(), "Error");

  point.SetExpression("");
  EXPECT_EQ(point.GetResult(), "");
  EXPECT_EQ(point.SetResult("x"), "x");
}

TEST(Calculator, SetCharechterInsertsAtTheCaret) {
  TfrmCalculator c(nullptr, QStringLiteral("."));
  showActive(c);
  c.memoExpression->setFocus();
  QTest::keyClicks(c.memoExpression, "0");
  EXPECT_EQ(c.SetCharechter("+1200"), "0+1200");
  EXPECT_EQ(c.SetCharechter("+300"), "0+1200+300");
  EXPECT_EQ(c.GetResult(), "1500");
  EXPECT_EQ(c.memoExpression->cursorPosition(), 10);

  // the report window's click leaves the caret where the user put it
  c.memoExpression->setCursorPosition(1);
  EXPECT_EQ(c.SetCharechter("-50"), "0-50+1200+300");
  EXPECT_EQ(c.memoExpression->cursorPosition(), 4);
  EXPECT_EQ(c.GetResult(), "1450");

  // with a selection the text goes in at its start and the selection's text stays
  c.SetExpression("12+3");
  c.memoExpression->setSelection(1, 2);
  c.SetCharechter("9");
  EXPECT_EQ(c.GetExpression(), "192+3");
  EXPECT_EQ(c.memoExpression->cursorPosition(), 2);
}

TEST(Calculator, ButtonsDeleteAndClear) {
  TfrmCalculator c(nullptr, QStringLiteral("."));
  showActive(c);
  c.memoExpression->setFocus();
  for (const char* cap : {"(", "1", ".", "5", "+", "2", ")", "*", "4", "-", "6", "/", "3"})
    c.Button(QString::fromLatin1(cap))->click();
  EXPECT_EQ(c.GetExpression(), "(1.5+2)*4-6/3");
  EXPECT_EQ(c.GetResult(), "12");
  EXPECT_TRUE(c.memoExpression->hasFocus());  // buttons leave the caret in the expression

  // delete without a selection: the character before the caret
  c.SetExpression("123");
  c.memoExpression->setCursorPosition(2);
  c.btnDelete->click();
  EXPECT_EQ(c.GetExpression(), "13");
  EXPECT_EQ(c.memoExpression->cursorPosition(), 1);
  // at the start nothing happens
  c.memoExpression->setCursorPosition(0);
  c.btnDelete->click();
  EXPECT_EQ(c.GetExpression(), "13");
  // with a selection: the selected characters, the caret at the selection's start
  c.SetExpression("12345");
  c.memoExpression->setSelection(4, -3);  // selected backwards
  c.btnDelete->click();
  EXPECT_EQ(c.GetExpression(), "15");
  EXPECT_EQ(c.memoExpression->cursorPosition(), 1);
  EXPECT_EQ(c.GetResult(), "15");

  c.btnClear->click();
  EXPECT_EQ(c.GetExpression(), "");
  EXPECT_EQ(c.GetResult(), "");
  c.btnDelete->click();  // empty: nothing happens
  EXPECT_EQ(c.GetExpression(), "");
  // "=" on a fresh calculator leaves the empty expression
  c.btnEqual->click();
  EXPECT_EQ(c.GetExpression(), "");
}

TEST(Calculator, PlacementAndWindow) {
  TfrmCalculator c(nullptr, QStringLiteral("."));
  EXPECT_EQ(c.windowTitle(), QStringLiteral("ماشین حساب"));
  EXPECT_TRUE(c.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(c.size(), QSize(251, 347));
  EXPECT_EQ(c.x(), 20);
  EXPECT_EQ(c.y(), QGuiApplication::primaryScreen()->geometry().height() - 347 - 100);
  EXPECT_EQ(c.edResult->placeholderText(), QStringLiteral("نتیجه محاسبات "));
  EXPECT_TRUE(c.edResult->isReadOnly());
}
