/*
 * Checks how TEditBox turns text into what it shows and what Value reports, and how a box held to
 * a length refuses what goes past it. The EditBoxFormat tests call its static functions directly
 * and need no window. The EditBoxWidget tests send real keys to two boxes in an active window, so
 * they depend on where the focus is. The last two tests record the refusal messages and compare
 * them, with the box's text, after each change.
 */
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <functional>

#include "controls/TEditBox.h"
#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "gui/MessageService.h"

#include "TestEnv.h"

namespace {

// The IntKamaReial kind adds this word to the shown text only: 2500 shows as 2,500 followed by it,
// while the value stays 2500.
const QString kReial = QStringLiteral("ريال");

// One input with the result expected for it. The input is the whole text as it stands after a key,
// and caret and selStart count characters from the start, separators included, so the end of
// "25,000" is 6.
struct FormatCase {
  const char* name;
  KindVar kind;
  QString input;
  QString shown;
  QString value;
  int caret = -1;     // -1: not checked
  int selStart = -1;  // -1: no selection expected
};

}  // namespace

TEST(EditBoxFormat, KindsFormatTheirTextAndValue) {
  // The float kinds show the separator as a slash but report a dot. In "1234.5.6" the first
  // separator stays, the second goes and its digits join up, giving 1,234/56 with the caret at 8
  // and the value 1234.56. A blank stands for three zeros even before a separator, so "3 .5"
  // becomes 3000/5.
  const FormatCase cases[] = {
      {"blank appends three zeros", IntKama, "25 ", "25,000", "25000", 6},
      {"thousands regrouped", IntKama, "1,2345", "12,345", "12345", 6},
      {"letters among digits drop", IntKama, "1x2y3", "123", "123", 3},
      {"lone letter empties the box", IntKama, "a", "", "0"},
      {"empty numeric box reads 0", IntKama, "", "", "0"},
      {"Int keeps leading zeros in Value", Int, "007", "7", "007", 1},
      {"Int without separators", Int, "1234567", "1234567", "1234567", 7},
      {"suffix, caret before it", IntKamaReial, "2500", "2,500" + kReial, "2500", 5},
      {"suffix text reformats to itself", IntKamaReial, "2,500" + kReial, "2,500" + kReial, "2500", 5},
      {"separator typed: 0 shown and selected", FloatKama, "12.", "12/0", "12", -1, 3},
      {"decimal digit replaces it", FloatKama, "12/5", "12/5", "12.5", 4},
      {"later separators dropped", FloatKama, "1234.5.6", "1,234/56", "1234.56", 8},
      {"explicit zero decimal kept out of Value", FloatKama, "7/0", "7/0", "7", 3},
      {"Float without grouping", Float, "1234/50", "1234/50", "1234.50", 7},
      {"blank before separator", Float, "3 .5", "3000/5", "3000.5", 6},
      {"Persian digits read as digits", IntKama, QStringLiteral("۲۵۰۰"), "2,500", "2500", 5},
      {"Str is left alone, Value trimmed", Str, "  ab  ", "  ab  ", "ab"},
      {"Tel is left alone", Tel, "021-1234", "021-1234", "021-1234"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TEditBoxFormat r = TEditBox::FormatText(c.input, c.kind);
    EXPECT_FALSE(r.overflow);
    EXPECT_EQ(r.text, c.shown);
    // The flag must be true exactly when the text changed, so the row whose suffix text reformats
    // to itself expects false.
    EXPECT_EQ(r.replaced, c.shown != c.input);
    EXPECT_EQ(r.value, c.value);
    if (c.caret >= 0) { EXPECT_EQ(r.caret, c.caret); }
    // Compared for every row, so a selection that appears where none is expected fails too.
    EXPECT_EQ(r.selStart, c.selStart);
    if (c.selStart >= 0) { EXPECT_EQ(r.selLength, 1); }
  }
}

// SetZero shortens the zeros it is handed so that digits and zeros together stay within fifteen:
// 13 digits leave room for two, 18 for none, and 12 for all three.
TEST(EditBoxFormat, BlankZerosStopAtFifteenDigitsAndRangeOverflows) {
  QString z = QStringLiteral("000");
  TEditBox::SetZero(QStringLiteral("1234567890123"), z);
  EXPECT_EQ(z, "00");
  // Refilled before each call, because SetZero changes the string in place.
  z = QStringLiteral("000");
  TEditBox::SetZero(QStringLiteral("123456789012345678"), z);
  EXPECT_EQ(z, "");
  z = QStringLiteral("000");
  TEditBox::SetZero(QStringLiteral("12"), z);
  EXPECT_EQ(z, "000");

  EXPECT_EQ(TEditBox::FormatText("1234567890123 ", IntKama).value, "123456789012300");
  // the range is the money type's: every numeric(25,0) amount and far beyond
  const QString top = QStringLiteral("17014118346046923173168730371588410");
  // The fifteen-digit stop concerns only the zeros a blank adds; these 21 digits were given
  // outright and are kept.
  EXPECT_EQ(TEditBox::FormatText("500000000000000000000", IntKama).text, "500,000,000,000,000,000,000");
  EXPECT_EQ(TEditBox::FormatText(top, Int).value, top);
  // One above the largest accepted amount, with the same number of digits, so a check on length
  // alone would not catch it.
  EXPECT_TRUE(TEditBox::FormatText("17014118346046923173168730371588411", Int).overflow);
  EXPECT_TRUE(TEditBox::FormatText("999999999999999999999999999999999999", IntKama).overflow);
  // leading zeros do not count against the range
  EXPECT_FALSE(TEditBox::FormatText("000" + top, Int).overflow);
}

TEST(EditBoxFormat, LinkLookOfAddresses) {
  struct Case {
    KindVar kind;
    const char* text;
    bool link;
  } cases[] = {
      {Email, "a@b.com", true},     {Email, "ab@c.d", true},   {Email, "@b.com", false},
      {Email, "a@bc.", false},      {Email, "ab@.com", false}, {Email, "a.b@c.com", false},
      {Email, "abc", false},        {Web, "www.x.com", true},  {Web, "WwW.x", true},
      {Web, "www.", false},         {Web, "HTTP://x", true},   {Web, "example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TEditBoxFormat r = TEditBox::FormatText(QString::fromLatin1(c.text), c.kind);
    EXPECT_EQ(r.look, c.link ? TEditBoxFormat::LinkLook : TEditBoxFormat::PlainBlackLook);
    EXPECT_EQ(r.text, QString::fromLatin1(c.text));
  }
}

// The second argument is the limit asked for. Int and Float follow it when it is above zero, and
// Int falls back to 10. The grouped kinds keep 17 even when 3 is asked for, and Str gives -1
// whatever is asked.
TEST(EditBoxFormat, TypingLimitByKind) {
  EXPECT_EQ(TEditBox::KindMaxLength(IntKama, 0), 17);
  EXPECT_EQ(TEditBox::KindMaxLength(IntKamaReial, 3), 17);
  EXPECT_EQ(TEditBox::KindMaxLength(FloatKama, 0), 17);
  EXPECT_EQ(TEditBox::KindMaxLength(Int, 0), 10);
  EXPECT_EQ(TEditBox::KindMaxLength(Int, 5), 5);
  EXPECT_EQ(TEditBox::KindMaxLength(Float, 4), 4);
  EXPECT_EQ(TEditBox::KindMaxLength(Str, 4), -1);
}

// Two boxes in one window, so that the focus has somewhere to go when a test needs a box to be
// left.
class EditBoxWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* l = new QVBoxLayout(window.get());
    box = new TEditBox(window.get());
    other = new TEditBox(window.get());
    l->addWidget(box);
    l->addWidget(other);
    window->show();
    window->activateWindow();
    // Focus and typed keys need an active window; a failure here ends the test before its body
    // runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus();
  }
  // Owns both boxes through Qt's parent link, so the raw pointers below are valid only as long as
  // this window lives.
  std::unique_ptr<QWidget> window;
  TEditBox* box = nullptr;
  TEditBox* other = nullptr;
};

TEST_F(EditBoxWidget, TypingAmountsReformatsOnEveryKey) {
  box->SetVar(IntKama);
  QSignalSpy changes(box, &TEditBox::OnRealChange);
  QTest::keyClicks(box, "25 ");
  EXPECT_EQ(box->text(), "25,000");
  EXPECT_EQ(box->Value(), "25000");
  // The blank also rewrites the text to 25,000, and that rewrite must not add a second signal to
  // the key's own.
  EXPECT_EQ(changes.count(), 3);  // one per key
  QTest::keyClicks(box, "x");
  EXPECT_EQ(box->text(), "25,000");
  box->clear();
  EXPECT_EQ(box->Value(), "0");
  QTest::keyClicks(box, "q");
  EXPECT_EQ(box->text(), "");
  EXPECT_EQ(box->Value(), "0");
}

TEST_F(EditBoxWidget, FloatSeparatorShowsASelectedZero) {
  box->SetVar(FloatKama);
  QTest::keyClicks(box, "12.");
  EXPECT_EQ(box->text(), "12/0");
  EXPECT_EQ(box->selectedText(), "0");
  EXPECT_EQ(box->Value(), "12");
  // The digit replaces the selected zero. Were the zero not selected and the caret behind it, the
  // text would become 12/05.
  QTest::keyClicks(box, "5");
  EXPECT_EQ(box->text(), "12/5");
  EXPECT_EQ(box->Value(), "12.5");
}

TEST_F(EditBoxWidget, SuffixKeepsTheCaretBeforeIt) {
  box->SetVar(IntKamaReial);
  QTest::keyClicks(box, "25");
  EXPECT_EQ(box->text(), "25" + kReial);
  // The caret stands after the digits and before the word, so the next two zeros extend the number
  // to 2500 instead of landing behind the suffix.
  EXPECT_EQ(box->cursorPosition(), 2);
  QTest::keyClicks(box, "00");
  EXPECT_EQ(box->text(), "2,500" + kReial);
  EXPECT_EQ(box->Value(), "2500");
}

TEST_F(EditBoxWidget, LengthLimitAppliesToTypingOnly) {
  box->SetVar(Int);
  // For an Int box the tag is the length limit, so the keys 6 and 7 below are refused.
  box->SetTag(5);
  QTest::keyClicks(box, "1234567");
  EXPECT_EQ(box->text(), "12345");
  // text set from code is never cut, and deleting from it is allowed
  box->SetValue(QStringLiteral("1234567"));
  EXPECT_EQ(box->text(), "1234567");
  EXPECT_EQ(box->Value(), "1234567");
  // Puts the caret at the end without selecting, so Backspace removes just the final 7.
  box->end(false);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->Value(), "123456");
  // Six digits are still over the limit of five, so a further digit is refused even after the
  // deletion.
  QTest::keyClicks(box, "9");
  EXPECT_EQ(box->Value(), "123456");

  // amounts: 13 digits with their separators fill the 17 characters
  other->SetVar(IntKama);
  other->setFocus();
  // Fourteen nines are typed. Thirteen digits and four separators already make 17 characters, so
  // the last key is refused.
  QTest::keyClicks(other, "99999999999999");
  EXPECT_EQ(other->text(), "9,999,999,999,999");
  EXPECT_EQ(other->Value(), "9999999999999");
}

TEST_F(EditBoxWidget, SetValueFormatsAndFiresOnlyOnChange) {
  box->SetVar(Int);
  QSignalSpy changes(box, &TEditBox::OnRealChange);
  box->SetValue(QStringLiteral("007"));
  EXPECT_EQ(box->text(), "7");
  EXPECT_EQ(box->Value(), "007");
  EXPECT_EQ(changes.count(), 1);
  // The box already shows 7, so no signal follows, although Value last read 007.
  box->SetValue(box->text());
  EXPECT_EQ(changes.count(), 1);

  box->SetVar(IntKama);
  box->SetValue(QStringLiteral("1234567"));
  EXPECT_EQ(box->text(), "1,234,567");
  box->SetValue(QStringLiteral("500000000000000000000"));
  EXPECT_EQ(box->text(), "500,000,000,000,000,000,000");
  // Past the range FormatText only sets its overflow flag, while SetValue throws.
  EXPECT_THROW(box->SetValue(QStringLiteral("99999999999999999999999999999999999")), EConvertError);
}

TEST_F(EditBoxWidget, FocusColourEventsAndWebScheme) {
  QSignalSpy enters(other, &TEditBox::OnRealEnter), exits(other, &TEditBox::OnRealExit);
  // Read before the box first takes the focus, to compare with the colour it must return to.
  const QColor normal = other->palette().color(QPalette::Base);
  other->SetVar(Web);
  other->SetValue(QStringLiteral("example.com"));
  other->setFocus();
  EXPECT_EQ(enters.count(), 1);
  EXPECT_EQ(other->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xDD));
  box->setFocus();
  EXPECT_EQ(exits.count(), 1);
  EXPECT_EQ(other->palette().color(QPalette::Base), normal);
  EXPECT_EQ(other->text(), "http://example.com");

  // an address with a scheme is left alone
  other->SetValue(QStringLiteral("ftp://x.org"));
  other->setFocus();
  box->setFocus();
  EXPECT_EQ(other->text(), "ftp://x.org");

  // no colouring when switched off
  other->SetFocuseColor(false);
  other->setFocus();
  EXPECT_EQ(other->palette().color(QPalette::Base), normal);
}

// A box held to its column: what the user types or pastes past it is refused
// whole and said; what the program sets is taken whole and nothing is said
// (the payment line puts its proposed description in as the box takes the
// focus), and the user may shorten it but not lengthen it.
TEST(TextLengthGuardBox, TheUsersChangesAreSaidTheProgramsAreNot) {
  testsupport::RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  // Messages go to the recorder instead of opening a message box that would wait for an answer.
  hooks.install(&MessageService::setAnswerer, &answers);
  QWidget window;
  auto* box = new QLineEdit(&window);
  TextLengthGuard::Install(box, 5, QStringLiteral("توضیحات"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  const QString said = QStringLiteral("توضیحات بیش از 5 حرف است");
  // each step from where the one before left the box
  const struct {
    const char* what;
    std::function<void()> act;
    QString text;  // what the box holds after it
    QStringList said;
  } steps[] = {
      {"typed past the length", [&] { QTest::keyClicks(box, "123456"); }, "12345", {said}},
      {"pasted past the length",
       [&] {
         // Emptied first, so the expected empty text proves the paste was refused whole and not
         // cut to "abcde".
         box->clear();
         QApplication::clipboard()->setText("abcdefgh");
         box->paste();
       },
       "", {said}},
      {"set longer by the program", [&] { box->setText("1234567890"); }, "1234567890", {}},
      {"shortened",
       [&] {
         box->end(false);
         QTest::keyClick(box, Qt::Key_Backspace);
       },
       "123456789", {}},
      {"lengthened", [&] { QTest::keyClicks(box, "x"); }, "123456789", {said}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Drops the messages of the step before, so each step answers only for its own.
    answers.entries.clear();
    step.act();
    // Lets anything the step left posted run before the text and messages are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(box->text(), step.text);
    EXPECT_EQ(answers.texts(), step.said);
  }
}

// A box given no name is named by its caption, up to the colon (a unit after
// it is no part of the name), whatever kind of box it is; a box with no
// caption says how much it takes. Each says it once per refusal.
TEST(TextLengthGuardBox, ABoxIsNamedByItsCaption) {
  testsupport::RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  QWidget window;
  auto* form = new QFormLayout(&window);
  auto* rate = new TEditBox;
  // There is no Install call for this box: setting its maximum length must be enough to bring the
  // message.
  rate->SetMaxLength(4);
  form->addRow(QStringLiteral("نرخ مالیات: %"), rate);
  auto* count = new TEditBox;
  count->SetVar(Int);
  // The tag sets the limit, and the Int kind makes the message count digits where the others count
  // letters.
  count->SetTag(3);
  // The blanks around the caption and before the colon must not reach the name in the message.
  form->addRow(QStringLiteral(" سابقه به ماه :"), count);
  auto* title = new QLineEdit;
  // Installed before the row is added, when the box has no caption yet, so the name has to be
  // looked up later than this call.
  TextLengthGuard::Install(title, 3);
  form->addRow(QStringLiteral("عنوان"), title);
  auto* bare = new QLineEdit;
  TextLengthGuard::Install(bare, 3);
  form->addRow(bare);
  auto* code = new QLineEdit;
  TextLengthGuard::Install(code, 3, QString(), TextLengthGuard::Digits);
  form->addRow(code);
  window.show();
  const struct {
    QLineEdit* box;
    QString said;
  } cases[] = {
      {rate, QStringLiteral("نرخ مالیات بیش از 4 حرف است")},
      {count, QStringLiteral("سابقه به ماه بیش از 3 رقم است")},
      {title, QStringLiteral("عنوان بیش از 3 حرف است")},
      {bare, QStringLiteral("این خانه بیش از 3 حرف نمی پذیرد")},
      {code, QStringLiteral("این خانه بیش از 3 رقم نمی پذیرد")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said.toStdString());
    answers.entries.clear();
    // Two characters fit every limit here. The paste would make six, past both 3 and 4, and must
    // leave "12" rather than a part of the pasted text.
    c.box->setText(QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3456"));
    c.box->paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.box->text(), "12");
    // Comparing the whole list also catches a refusal that is said twice.
    EXPECT_EQ(answers.texts(), QStringList{c.said});
  }
}
