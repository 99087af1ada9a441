/*
 * Checks the GUI helper layer from pure text functions up to real windows. Text and date helpers
 * are called directly against tables of expected values, while control helpers run on small forms
 * built in the test. Message tests take one of two routes through the process-wide MessageService:
 * a recording answerer that shows nothing, or a null answerer that opens the real modal window. On
 * the modal route the call blocks, so a zero-delay timer must be queued beforehand to press the
 * key that ends it. Hooks point at local objects, so each guard has to go out of scope before the
 * object it points to.
 */
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "BoxKeys.h"
#include "TestEnv.h"
#include "app/ErrorRouting.h"
#include "core/Exceptions.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "gui/TGUI.h"
#include "gui/TfrmAlarm.h"
#include "gui/TfrmError.h"
#include "PictureCheck.h"
#include "app/Translations.h"
#include "sound/ToneService.h"

using testsupport::RecordingAnswerer;

namespace {

// Takes the place of the sound service, so a test can compare the requested tones without playing
// any.
struct ToneRecorder : IToneService {
  // Frequency and duration of each request, in call order; it grows until a test clears it.
  QList<QPair<int, int>> tones;
  void play(int hz, int ms) override { tones.append({hz, ms}); }
};

// Installs a recorder for the test's life.
struct ScopedAnswerer {
  // The service gets a bare pointer, so declare the answerer before this guard; locals are
  // destroyed in reverse order and the guard then goes first.
  explicit ScopedAnswerer(IMessageAnswerer* a) { hooks.install(&MessageService::setAnswerer, a); }
  testsupport::HookGuard hooks;
};

// Joins the pieces with nothing in between, so the blanks must be in the pieces themselves: " و "
// followed by " ده" yields two blanks in a row.
QString words(std::initializer_list<const char16_t*> parts) {
  QString s;
  for (const char16_t* p : parts) s += QString::fromUtf16(p);
  return s;
}

}  // namespace

// The number is read in groups of three digits from the right, each followed by its scale word,
// and groups of zeros are left out: "2030000" gives two million and thirty thousand with no units.
// Blanks are part of the contract: each result but zero starts with one, and the million word ends
// with one in the 15-digit case but not in the 7-digit ones. The words use Arabic ي and ك, so an
// editor that turns them into Persian ی and ک breaks the comparison.
TEST(TGUIText, ConvertAdadToHoroofWritesPersianWordsByteForByte) {
  const QString zero = QStringLiteral("صفر");
  struct Case {
    QString digits;
    // Empty for 16 digits, even when all of them are zeros: the limit is on the length of the
    // text, not on its value. Fifteen digits still convert, and an empty input reads as zero.
    QString expected;
  } cases[] = {
      {"0", zero},
      {"000", zero},
      {"", zero},
      {"000000", zero},
      {"7", words({u" هفت"})},
      {"12", words({u" دوازده"})},
      {"20", words({u" بيست"})},
      {"110", words({u" يكصد", u" و ", u" ده"})},
      {"105", words({u" يكصد", u" و ", u" پنج"})},
      {"999", words({u" نهصد", u" و ", u" نود", u" و ", u" نه"})},
      {"1000", words({u" يك", u" هزار "})},
      {"5678", words({u" پنج", u" هزار ", u" و ", u" ششصد", u" و ", u" هفتاد", u" و ", u" هشت"})},
      {"012000", words({u" دوازده", u" هزار "})},
      {"1000000", words({u" يك", u" ميليون"})},
      {"1000001", words({u" يك", u" ميليون", u" و ", u" يك"})},
      {"2030000", words({u" دو", u" ميليون", u" و ", u" سي", u" هزار "})},
      {"0000005", words({u" پنج"})},
      {"3000000000", words({u" سه", u" ميليارد "})},
      {"1000002000", words({u" يك", u" ميليارد ", u" و ", u" دو", u" هزار "})},
      {"1000000000000", words({u" يك", u" ترليون "})},
      {"1001000000000", words({u" يك", u" ترليون ", u" و ", u" يك", u" ميليارد "})},
      {"000005000000000", words({u" پنج", u" ميليارد "})},
      {"999999999999999",
       words({u" نهصد", u" و ", u" نود", u" و ", u" نه", u" ترليون ", u" و ", u" نهصد", u" و ", u" نود", u" و ",
              u" نه", u" ميليارد ", u" و ", u" نهصد", u" و ", u" نود", u" و ", u" نه", u" ميليون ", u" و ",
              u" نهصد", u" و ", u" نود", u" و ", u" نه", u" هزار ", u" و ", u" نهصد", u" و ", u" نود", u" و ",
              u" نه"})},
      {"1234567890123456", QString()},
      {"0000000000000000", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits.toStdString());
    EXPECT_EQ(TGUI::ConvertAdadToHoroof(c.digits).toUtf8(), c.expected.toUtf8());
  }
  // the double blanks of the joins are kept
  EXPECT_TRUE(TGUI::ConvertAdadToHoroof("5678").contains(QStringLiteral("هزار  و  ششصد")));
}

TEST(TGUIText, ConvertAdadToHoroofRefusesNonDigitsAndLeavesTheInput) {
  // Persian digits are refused just like letters, separators and signs, so callers must convert
  // them to ASCII digits first.
  for (const QString& in : {QStringLiteral("12a"), QStringLiteral("1,000"), QStringLiteral("-5"),
                           QStringLiteral("۱۲")}) {
    const QString copy = in;
    EXPECT_THROW(TGUI::ConvertAdadToHoroof(in), EConvertError) << in.toStdString();
    EXPECT_EQ(in, copy);
  }
}

// Commas are placed by counting characters, whatever they are. "-123" has four characters and
// becomes "-" and "123"; "12.50" has five and becomes "12" and ".50".
TEST(TGUIText, ConvertTextToCommaGroupsCharactersFromTheRight) {
  const QPair<QString, QString> cases[] = {
      {"", ""},           {"5", "5"},         {"123", "123"},
      {"1234", "1,234"},  {"45678", "45,678"}, {"123456", "123,456"},
      {"1234567", "1,234,567"}, {"-123", "-,123"}, {"12.50", "12,.50"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TGUI::ConvertTextToComma(in), out) << in.toStdString();
}

// Blanks, tabs and line ends around the number are ignored, but a blank inside it is not. At least
// one digit is required, the point may stand first or last, and signs, commas and Persian digits
// are refused.
TEST(TGUIText, IsNumericAcceptsDigitsAndOnePoint) {
  const QPair<QString, bool> cases[] = {
      {" 12.5 ", true}, {"5.", true},   {".5", true},   {"0", true},      {"\t7\n", true},
      {"", false},      {"   ", false}, {".", false},   {"1.2.3", false}, {"-1", false},
      {"1,000", false}, {"1 2", false}, {"۱۲", false},  {"+5", false},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TGUI::IsNumeric(in), out) << in.toStdString();
}

// Each letter is replaced by exactly one other, so the length stays the same. Both ي and the
// dotless ى become ی, while digits of either script and letters that are already Persian pass
// through.
TEST(TGUIText, NormalizeArabicToPersianReplacesKafAndYehOnly) {
  const QString in = QString::fromUtf16(u"كتاب علي موسى ۱۲3 ک ی");
  const QString out = TGUI::NormalizeArabicToPersian(in);
  EXPECT_EQ(out, QString::fromUtf16(u"کتاب علی موسی ۱۲3 ک ی"));
  EXPECT_EQ(out.size(), in.size());
}

TEST(TGUIText, CalendarWords) {
  EXPECT_EQ(TGUI::GetPersianMounthName(1), QStringLiteral("فروردين"));
  EXPECT_EQ(TGUI::GetPersianMounthName(10), QStringLiteral("دي"));
  EXPECT_EQ(TGUI::GetPersianMounthName(13), QString());
  EXPECT_EQ(TGUI::GetEnglishMounthName(12), "Dec");
  EXPECT_EQ(TGUI::GetEnglishMounthName(0), "");
  // Indexed by month: months 1 to 3 give season 1, 4 to 6 give 2, and so on; 0 and 13 lie outside
  // the year and give 0.
  const int fasl[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0};
  for (int m = 0; m <= 13; ++m) EXPECT_EQ(TGUI::GET_Fasl(m), fasl[m]) << m;
  QString a = "x", b = "y";
  // Season 2 covers months 4 to 6, in line with the table above, and month 6 of the Persian
  // calendar has 31 days.
  TGUI::GET_Fasl_Date(2, a, b);
  EXPECT_EQ(a + "-" + b, "04/01-06/31");
  // A season outside the year writes to neither output, so the values of the previous call must
  // still be there.
  TGUI::GET_Fasl_Date(5, a, b);
  EXPECT_EQ(a + "-" + b, "04/01-06/31");  // unchanged
}

// The popup's right edge meets the edit box's: 500 + 120 = 620, less the width 350 gives x = 270.
// Below the box it would end at 100 + 24 + 335 = 459, which fits in 1080. From y = 900 it would
// end at 1259, so it moves up to 900 - 335 = 565.
TEST(TGUIText, SearchPopupOpensBelowOrAboveTheEditBox) {
  const QSize edit(120, 24), form(350, 335);
  // room below: right edges aligned, under the box
  EXPECT_EQ(TGUI::SearchFormPosition({500, 100}, edit, form, 1080), QPoint(500 - 350 + 120, 124));
  // near the bottom: above the box
  EXPECT_EQ(TGUI::SearchFormPosition({500, 900}, edit, form, 1080), QPoint(270, 900 - 335));
}

// --- the message box --------------------------------------------------------

class AlarmWindow : public ::testing::Test {
 protected:
  // Installed before each test body, so that windows opened there reach the recorder instead of
  // the real tone service.
  void SetUp() override { hooks.install(&ToneService::setService, &tones); }
  ToneRecorder tones;
  // Declared after the recorder so that it is destroyed first, while the object its hook points to
  // still exists.
  testsupport::HookGuard hooks;
};

TEST_F(AlarmWindow, EachKindHasItsCaptionButtonsToneAndEnterAnswer) {
  struct Case {
    TAlarmKind kind;
    // Matters for QuestionMsg only: the warning row sets it and Enter still answers true, while
    // Question_Cancel starts on the "no" button without it.
    bool cancelFocus;
    QString caption;
    bool question;  // Yes/No shown, else OK
    // {0, 0} means that no tone may be requested at all.
    QPair<int, int> tone;
    bool enterAnswer;
  } cases[] = {
      {QuestionMsg, false, QStringLiteral("ســوال"), true, {0, 0}, true},
      {QuestionMsg, true, QStringLiteral("ســوال"), true, {0, 0}, false},
      {InfoMsg, false, QStringLiteral("اطلاع"), false, {700, 300}, true},
      {ErrorMsg, false, QStringLiteral("خطــــا"), false, {500, 900}, true},
      {WarrningMsg, true, QStringLiteral("اخطـــار"), false, {500, 700}, true},
      {Question_Cancel, false, QStringLiteral("ســوال"), true, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("kind %1 cancelFocus %2").arg(int(c.kind)).arg(c.cancelFocus).toStdString());
    // The recorder outlives the loop pass, so tones of the previous kind would otherwise count for
    // this one.
    tones.tones.clear();
    TfrmAlarm frm;
    frm.SetMessage(QStringLiteral("متن پیام"), c.kind, c.cancelFocus);
    // A child widget reports itself visible only when its window is shown, so the isVisible checks
    // below need this. show() does not block, which lets the test go on driving the window.
    frm.show();
    EXPECT_EQ(frm.windowTitle(), c.caption);
    EXPECT_EQ(frm.LbMessage->text(), QStringLiteral("متن پیام"));
    EXPECT_EQ(frm.btnYes->isVisible(), c.question);
    EXPECT_EQ(frm.btnCancel->isVisible(), c.question);
    EXPECT_EQ(frm.btnOk->isVisible(), !c.question);
    EXPECT_EQ(frm.imgQuestion->isVisible(), c.question);
    EXPECT_EQ(frm.imgInfo->isVisible(), c.kind == InfoMsg);
    EXPECT_EQ(frm.imgError->isVisible(), c.kind == ErrorMsg);
    EXPECT_EQ(frm.imgWarning->isVisible(), c.kind == WarrningMsg);
    EXPECT_EQ(frm.btnYes->text(), QStringLiteral("بلی"));
    EXPECT_EQ(frm.btnCancel->text(), QStringLiteral("خير"));
    EXPECT_EQ(frm.btnOk->text(), QStringLiteral("تایید"));
    if (c.tone.first) EXPECT_EQ(tones.tones, (QList<QPair<int, int>>{c.tone}));
    else EXPECT_TRUE(tones.tones.isEmpty());
    ASSERT_NE(frm.focusWidget(), nullptr);
    // The key goes to whichever widget the window chose for its initial focus, so the answer
    // proves which button it opens on.
    QTest::keyClick(frm.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.bConfrim, c.enterAnswer);
  }
}

// Even a box with nothing but an OK button answers false when it is dismissed by Esc or closed;
// only the button gives true.
TEST_F(AlarmWindow, EscAndTheCloseBoxAnswerFalse) {
  for (TAlarmKind kind : {QuestionMsg, InfoMsg, ErrorMsg}) {
    TfrmAlarm frm;
    frm.SetMessage("x", kind, false);
    frm.show();
    QTest::keyClick(frm.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_FALSE(frm.bConfrim);
  }
  TfrmAlarm frm;
  frm.SetMessage("x", InfoMsg, false);
  frm.show();
  frm.close();
  EXPECT_FALSE(frm.bConfrim);
}

TEST_F(AlarmWindow, TheDefaultAnswererShowsTheWindowModally) {
  // With no answerer set, the service falls back to the real TfrmAlarm window, which the cast
  // below relies on.
  MessageService::setAnswerer(nullptr);
  TGUI gui;
  struct Case {
    TAlarmKind kind;
    bool cancelFocus;
    int key;
    bool expected;
  } cases[] = {
      {QuestionMsg, false, Qt::Key_Return, true},
      {QuestionMsg, true, Qt::Key_Return, false},
      {QuestionMsg, false, Qt::Key_Escape, false},
      {ErrorMsg, false, Qt::Key_Enter, true},
  };
  for (const Case& c : cases) {
    gui.bSetCancelFocuse_Alarm = c.cancelFocus;
    QString seenCaption;
    // Queued before the blocking call and run by the modal window's own event loop, when the
    // window is already active. Capturing by reference works because Alarm returns only after the
    // window has been answered. Without the key press the test would hang.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<TfrmAlarm*>(QApplication::activeModalWidget());
      // Leaves only the lambda, not the test, when it fails.
      ASSERT_NE(box, nullptr);
      seenCaption = box->windowTitle();
      QTest::keyClick(box->focusWidget(), Qt::Key(c.key));
    });
    // seenCaption is filled by the time this returns, since the timer's callback is what closes
    // the window.
    EXPECT_EQ(gui.Alarm(QStringLiteral("آیا مطمئن هستید؟"), c.kind), c.expected);
    EXPECT_EQ(seenCaption, TfrmAlarm::CaptionOf(c.kind));
    // the flag stays as the caller set it
    EXPECT_EQ(gui.bSetCancelFocuse_Alarm, c.cancelFocus);
  }
}

// A question tells "بلی" and "خیر" from a question put off: Esc and the close
// button answer neither (alarm still reads them as not "بلی"), whichever
// button the box opens on.
TEST_F(AlarmWindow, EscAndTheCloseButtonPutAQuestionOffWhereverItOpens) {
  using testsupport::BoxKey;
  const struct Case {
    TAlarmKind kind;
    // Opens the box on the "no" button. In the table this changes the reply to Enter only; the
    // explicit buttons, Esc and the close button answer the same either way.
    bool noFirst;
    BoxKey key;
    TReply reply;
  } cases[] = {
      {QuestionMsg, false, BoxKey::Enter, TReply::Yes},   {QuestionMsg, true, BoxKey::Enter, TReply::No},
      {QuestionMsg, false, BoxKey::Yes, TReply::Yes},     {QuestionMsg, true, BoxKey::Yes, TReply::Yes},
      {QuestionMsg, false, BoxKey::No, TReply::No},       {QuestionMsg, true, BoxKey::No, TReply::No},
      {QuestionMsg, false, BoxKey::Esc, TReply::NotNow},  {QuestionMsg, true, BoxKey::Esc, TReply::NotNow},
      {QuestionMsg, false, BoxKey::Close, TReply::NotNow}, {QuestionMsg, true, BoxKey::Close, TReply::NotNow},
      {Question_Cancel, false, BoxKey::Enter, TReply::No}, {Question_Cancel, false, BoxKey::Esc, TReply::NotNow},
      {InfoMsg, false, BoxKey::Enter, TReply::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testsupport::BoxKeyName(c.key)) + (c.noFirst ? " on خیر" : "") + " kind " +
                 std::to_string(int(c.kind)));
    testsupport::BoxKeyAnswerer box;
    box.keys = {c.key};
    EXPECT_EQ(box.ask(QStringLiteral("ادامه می دهید ؟"), c.kind, c.noFirst), c.reply);
    // Set again so that alarm gets the same key as ask did, whatever is left in the list.
    box.keys = {c.key};
    // alarm folds three replies into a bool: No and NotNow both become false, so a caller that
    // must tell them apart has to use ask.
    EXPECT_EQ(box.alarm(QStringLiteral("ادامه می دهید ؟"), c.kind, c.noFirst), c.reply == TReply::Yes);
  }
}

// Characters typed on while an information or a warning is up are no answer of
// the box: once it is answered they reach the box the window has the focus in.
// An error's or a question's keys stay theirs (what was typed was refused, or an
// answer is awaited).
TEST_F(AlarmWindow, WhatIsTypedOnWhileANoticeStandsReachesTheWindowBelow) {
  MessageService::setAnswerer(nullptr);
  const struct Case {
    TAlarmKind kind;
    // The box starts with "12" and "70000" is typed into the message: a notice passes it on,
    // giving "1270000", while an error or a question leaves "12".
    const char* after;  // the box below once the message is answered
  } cases[] = {{InfoMsg, "1270000"}, {WarrningMsg, "1270000"}, {ErrorMsg, "12"}, {QuestionMsg, "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    // The typed characters go to the box that has the focus in this window, so the window must be
    // active and the box focused before the message opens.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClicks(box, "12");
    // Types into the message first and answers it afterwards, the order in which a user who types
    // without looking up would do it.
    QTimer::singleShot(0, [] {
      auto* alarm = qobject_cast<TfrmAlarm*>(QApplication::activeModalWidget());
      ASSERT_NE(alarm, nullptr);
      QTest::keyClicks(alarm->focusWidget(), "70000");
      QTest::keyClick(alarm->focusWidget(), Qt::Key_Return);
    });
    MessageService::alarm(QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد"), c.kind);
    // Delivers key events still waiting in the queue when the message returns, before the text of
    // the box is read.
    QApplication::processEvents();
    EXPECT_EQ(box->text(), c.after);
  }
}

// The answerer opens no window, so this checks only what TGUI hands over and hands back.
TEST(TGUIAlarm, PassesTextKindAndCancelFocusToTheAnswerer) {
  struct Answerer : IMessageAnswerer {
    QList<std::tuple<QString, TAlarmKind, bool>> calls;
    bool alarm(const QString& t, TAlarmKind k, bool f) override {
      calls.append({t, k, f});
      // Differs by kind, so that the two results below show the answer is passed through and not
      // fixed by TGUI.
      return k == QuestionMsg;
    }
    void plainMessage(const QString&) override {}
  } a;
  ScopedAnswerer scope(&a);
  TGUI gui;
  EXPECT_TRUE(gui.Alarm("q", QuestionMsg));
  // The flag is read at the time of each call: the first call went out with false, this one with
  // true, and it is passed along for a warning too.
  gui.bSetCancelFocuse_Alarm = true;
  EXPECT_FALSE(gui.Alarm("w", WarrningMsg));
  ASSERT_EQ(a.calls.size(), 2);
  EXPECT_EQ(a.calls[0], std::make_tuple(QString("q"), QuestionMsg, false));
  EXPECT_EQ(a.calls[1], std::make_tuple(QString("w"), WarrningMsg, true));
}

// --- controls ---------------------------------------------------------------

TEST(TGUIControls, ClearReadOnlyAndEnableWorkOnTheRightControls) {
  QWidget form;
  auto* edName = new QLineEdit("نام", &form);
  auto* memo = new QPlainTextEdit("یادداشت", &form);
  auto* combo = new QComboBox(&form);
  combo->addItems({"a", "b", "c"});
  // Moved off the first entry so that the reset to index 0 can be seen.
  combo->setCurrentIndex(2);
  auto* list = new QListWidget(&form);
  list->addItems({"x", "y"});
  auto* label = new QLabel("برچسب", &form);
  auto* panel = new QFrame(&form);
  // Tells apart the helpers that stop at direct children from those that go deeper: clearing
  // leaves its text, while read-only reaches it.
  auto* inner = new QLineEdit("داخل", panel);  // not a direct child
  auto* tree = new QTreeWidget(&form);
  auto* date = new TEditDate(&form);
  date->SetValue("1403/02/15");

  // A combo box keeps its entries and goes back to the first, a list loses its items, and a date
  // field has its three parts emptied. Labels keep their text, as it belongs to the form and not
  // to the user's input.
  TGUI::ClearAllControls(&form);
  EXPECT_TRUE(date->EditDay->text().isEmpty());
  EXPECT_TRUE(date->EditMah->text().isEmpty());
  EXPECT_TRUE(date->EditSal->text().isEmpty());
  EXPECT_TRUE(edName->text().isEmpty());
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(label->text(), "برچسب");
  EXPECT_EQ(inner->text(), "داخل");

  // Edits become read-only and trees lose their edit triggers; the combo box and the panel are
  // disabled instead. Labels stay as they are.
  TGUI::ReadOnlyAllControl(&form, true);
  EXPECT_TRUE(edName->isReadOnly());
  EXPECT_TRUE(inner->isReadOnly());  // every component of the form
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(panel->isEnabled());
  EXPECT_TRUE(label->isEnabled());
  TGUI::ReadOnlyAllControl(&form, false);
  EXPECT_FALSE(edName->isReadOnly());
  // Checks only that some way of editing is back, not which triggers are set.
  EXPECT_NE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(combo->isEnabled());

  TGUI::EnableAllControl(&form, false);
  EXPECT_FALSE(edName->isEnabled());
  EXPECT_FALSE(label->isEnabled());
  EXPECT_FALSE(inner->isEnabled());  // through its panel
  // Qt sets this attribute only on a widget that was disabled by its own call. As it is not set
  // here, enabling the panel is enough to bring the inner edit back.
  EXPECT_FALSE(inner->testAttribute(Qt::WA_ForceDisabled));  // not disabled itself
  TGUI::EnableAllControl(&form, true);
  EXPECT_TRUE(inner->isEnabled());
}

TEST(TGUIControls, GridColumnIndexByFieldName) {
  QStandardItemModel model(0, 3);
  const char* fields[] = {"Code", "", "CName"};
  // The lookup goes by the field name kept under its own header role, so the caption shown to the
  // user can differ from it.
  for (int c = 0; c < 3; ++c) model.setHeaderData(c, Qt::Horizontal, QString(fields[c]), kFieldNameRole);
  QTableView grid;
  grid.setModel(&model);
  EXPECT_EQ(TGUI::GETDBGrid_INDEX(&grid, "cname"), 2);
  EXPECT_EQ(TGUI::GETDBGrid_INDEX(&grid, "CODE"), 0);
  // A field that no column carries gives 0, which is also the answer for the first column. Case is
  // ignored in the match.
  EXPECT_EQ(TGUI::GETDBGrid_INDEX(&grid, "Missing"), 0);
}

TEST(TGUIControls, OneCheckedListAndMenus) {
  QListWidget l;
  for (int i = 0; i < 3; ++i) {
    auto* it = new QListWidgetItem(QString::number(i), &l);
    it->setCheckState(Qt::Checked);
  }
  l.setCurrentRow(0);
  TGUI::OneChecked_ListBox(&l);
  EXPECT_EQ(l.item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(l.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(l.item(2)->checkState(), Qt::Checked);

  QMenuBar bar;
  QMenu* m = bar.addMenu("فایل");
  QAction* a = m->addAction("a");
  QAction* b = m->addAction("b");
  // A Tag of -1 marks an entry that ManagMenue must disable; the entry without a Tag stays
  // enabled.
  b->setProperty("Tag", -1);
  TGUI::ManagMenue(&bar);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  // The two further arguments may be null. The entries inside the menu are disabled, but the
  // menu's own title in the bar is not, so it can still be opened.
  TGUI::EnableMenue(&bar, nullptr, nullptr, false);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(m->menuAction()->isEnabled());  // only the second level
}

TEST(TGUIControls, TreeTextAndFolders) {
  QTreeWidget tree;
  auto* root = new QTreeWidgetItem(&tree, QStringList{"ریشه"});
  new QTreeWidgetItem(root, QStringList{"فرزند"});
  // The title is indented by 25 blanks, a top item by 3 and its child by 8. Each item is followed
  // by a line that holds nothing but the same indent, and these trailing blanks are part of the
  // result.
  const QString text = TGUI::TreeviewText("عنوان", &tree);
  EXPECT_EQ(text, QString(25, ' ') + "عنوان\n" + "   ریشه\n" + "   \n" + QString(8, ' ') + "فرزند\n" +
                      QString(8, ' ') + "\n");
  // A separator is added only where the folder does not already end in one, so both spellings give
  // the same path.
  EXPECT_EQ(TGUI::SlashSep("/a", "b"), "/a/b");
  EXPECT_EQ(TGUI::SlashSep("/a/", "b"), "/a/b");
  QChar k('x');
  // The key is changed in place: a character that is no digit becomes the null character, and a
  // digit stays.
  TGUI::AcceptONLYNumber(k);
  EXPECT_EQ(k, QChar(0));
  k = '7';
  TGUI::AcceptONLYNumber(k);
  EXPECT_EQ(k, QChar('7'));
}

// --- the service's own exception event ---------------------------------------

TEST(TGUIExceptions, KnownTextsBecomeWarningsAndOthersOpenTheErrorWindow) {
  RecordingAnswerer rec;
  ScopedAnswerer scope(&rec);
  TGUI gui;
  // This text is dropped without a message, unlike the two below, which are turned into warnings.
  gui.OnApplicationException(nullptr, Exception("Control has no parent window"));
  EXPECT_TRUE(rec.entries.isEmpty());
  gui.OnApplicationException(nullptr, Exception("The User does not have permission to run"));
  gui.OnApplicationException(nullptr, Exception("Row cannot be located for updating. x"));
  ASSERT_EQ(rec.entries.size(), 2);
  EXPECT_EQ(rec.entries[0].text, QStringLiteral("اجازه دسترسی به این قسمت را ندارید"));
  EXPECT_EQ(rec.entries[0].kind, int(WarrningMsg));
  EXPECT_EQ(rec.entries[1].kind, int(WarrningMsg));

  QString shown;
  // The error window is modal too, so its text is read and Esc is sent from inside its event loop.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<TfrmError*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    shown = w->memError->toPlainText();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  gui.OnApplicationException(nullptr, EConvertError("'x' is not a valid integer value"));
  // The window names the exception's actual class before the message, so the handler must not
  // reduce it to the base Exception.
  EXPECT_EQ(shown, "EConvertError : 'x' is not a valid integer value");
}

// Qt's own boxes and buttons speak Persian, and a short message stands beside
// the box's icon at the right, not at the far left.
TEST(TGUIText, StandardButtonsInPersianAndShortMessagesBesideTheIcon) {
  // Must come before the message box is built, because Qt looks up the button captions when the
  // buttons are created.
  Translations::InstallPersian();
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("تایید"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("انصراف"));

  TfrmAlarm frm;
  frm.SetMessage(QStringLiteral("ذخیره شد"), InfoMsg, false);
  frm.ConfigureByKind();
  testsupport::PictureCheck pic(&frm, frm.size());
  // The picture is of the whole window, so the label's area has to be converted to window
  // coordinates before it is searched.
  const QRect label(frm.LbMessage->mapTo(&frm, QPoint(0, 0)), frm.LbMessage->size());
  const QRect ink = testsupport::PictureCheck::InkBounds(pic.Image(), label);
  // An empty rectangle has no meaningful right edge, so the distance below would say nothing if no
  // text had been drawn.
  ASSERT_FALSE(ink.isEmpty());
  // Measures the gap between the label's right edge and the last drawn pixel: a right edge of 300
  // with ink up to 285 gives 15 and passes, while text aligned to the left would leave a far wider
  // gap.
  EXPECT_LT(label.right() - ink.right(), 30) << "the text ends " << label.right() - ink.right() << " px left of the icon";
  frm.close();
}

// Shortcut hints name the keys as a Persian user calls them (Qt's file says
// "بازگشت" for Enter and "دگرساز" for Alt).
TEST(TGUIText, ShortcutHintsNameTheKeysInPersian) {
  // No translation is installed here, so the Persian key names must already be in place when this
  // test runs. Return and the keypad's Enter share one name, and letter keys such as K stay Latin.
  EXPECT_EQ(QKeySequence(Qt::ALT | Qt::Key_Return).toString(QKeySequence::NativeText), QStringLiteral("آلت+اینتر"));
  EXPECT_EQ(QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText), QStringLiteral("اینتر"));
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), QStringLiteral("کنترل+K"));
}
