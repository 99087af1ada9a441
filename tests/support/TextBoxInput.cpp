/*
 * Drives a line edit with key and clipboard events, then compares its text and the recorded
 * messages. The steps of the length check build on each other: the refused paste must leave the
 * start text, so that the next paste fills the box exactly and one more letter is too many.
 */
#include "TextBoxInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "DateInput.h"
#include "TestEnv.h"

namespace testsupport {

BoxInput typedInto(const QString& text) {
  // The text is captured by value, so the function can be kept and run after the caller's string
  // is gone.
  return [text](QLineEdit* box) { QTest::keyClicks(box, text); };
}

BoxInput pastedInto(const QString& text) {
  return [text](QLineEdit* box) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
}

namespace {

void paste(QLineEdit* box, const QString& text) {
  pastedInto(text)(box);
  settleEvents();
}

// What was said since the step began, and that each was said as an error.
std::string said(RecordingAnswerer& answers) {
  // A message of another kind fails the test but still counts in the returned text, so a refusal
  // said twice does not equal one said once.
  for (const auto& e : answers.entries) EXPECT_EQ(e.kind, int(ErrorMsg)) << e.text.toStdString();
  return answers.texts().join(QLatin1Char('\n')).toStdString();
}
// The box's text as a failure shows it: its length and its ends.
std::string shown(const QString& t) {
  return QStringLiteral("%1 letters, %2...%3").arg(t.size()).arg(t.left(4), t.right(4)).toStdString();
}
void expectText(QLineEdit* box, const QString& expected, const char* what) {
  // Compared as a bool so that a failure prints the short form and not thousands of letters.
  EXPECT_TRUE(box->text() == expected) << what << ": the box holds " << shown(box->text()) << " for "
                                       << shown(expected);
}

}  // namespace

void ExpectHoldsToItsLength(const TextLengthCase& c, RecordingAnswerer& answers) {
  SCOPED_TRACE(c.refusal.toStdString());
  QLineEdit* box = c.box;
  ASSERT_NE(box, nullptr);
  const QString start = c.start;
  // With a length of 50 and a start of 2 letters this is 48: a paste of 49 is refused, one of 48
  // fits.
  const auto rest = c.length - start.size();
  box->setFocus();
  settleEvents();
  box->setText(start);
  // The caret goes to the end with nothing selected, so the pastes add to the start text and do
  // not replace it.
  box->end(false);
  settleEvents();

  answers.entries.clear();
  paste(box, QString(rest + 1, c.fill));
  expectText(box, start, "a paste one letter too long");
  EXPECT_EQ(said(answers), c.refusal.toStdString());

  answers.entries.clear();
  paste(box, QString(rest, c.fill));
  expectText(box, start + QString(rest, c.fill), "a paste to the length");
  EXPECT_EQ(said(answers), "");

  answers.entries.clear();
  const QString full = box->text();
  QTest::keyClick(box, Qt::Key_A);
  settleEvents();
  expectText(box, full, "a letter typed past the length");
  EXPECT_EQ(said(answers), c.refusal.toStdString());
  answers.entries.clear();
}

}  // namespace testsupport
