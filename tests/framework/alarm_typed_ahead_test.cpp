// Keys typed on while the program's message box stands, given as a display
// gives them: each kind of message and answer, each thing the window does
// once it is answered, the box shown before the keys or among them. A key
// answers the box only once the user has read it; the keys typed before go to
// the box they were typed for, in the same document, or nowhere, and what
// went nowhere is said.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "DisplayTypist.h"
#include "HookGuard.h"
#include "gui/MessageService.h"
#include "gui/TfrmAlarm.h"

using testsupport::DisplayTypist;
using testsupport::FocusTo;
using testsupport::TypeAtScreen;

namespace {

// What the window does once its message is answered.
enum class After { MovesOn, NextDocument, Closes };

// A window of one document with two boxes; F9 raises its message while the
// focus is in the first, then the window goes on as told.
class DocumentWindow : public QWidget {
 public:
  DocumentWindow(TAlarmKind kind, bool startsOnNo, After after, int busyMs)
      : m_kind(kind), m_startsOnNo(startsOnNo), m_after(after), m_busyMs(busyMs) {
    auto* l = new QVBoxLayout(this);
    first = new QLineEdit(this);
    next = new QLineEdit(this);
    l->addWidget(first);
    l->addWidget(next);
  }
  QLineEdit* first;
  QLineEdit* next;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_F9) return QWidget::keyPressEvent(e);
    // busy before the message shows (a server slow to answer): what is typed
    // meanwhile waits in the display's queue
    QThread::msleep(m_busyMs);
    // a question goes on when answered yes; the others go on in any case
    const bool yes = MessageService::answerer().alarm(QStringLiteral("پیام"), m_kind, m_startsOnNo);
    if (!yes && (m_kind == QuestionMsg || m_kind == ErrorMsg)) return;
    switch (m_after) {
      case After::MovesOn: next->setFocus(); break;
      case After::NextDocument:
        TfrmAlarm::DocumentStarts(this);
        first->clear();
        next->clear();
        next->setFocus();
        break;
      case After::Closes: hide(); break;
    }
  }

 private:
  TAlarmKind m_kind;
  bool m_startsOnNo;
  After m_after;
  int m_busyMs;
};

const QString kNotEntered = QStringLiteral("آنچه پیش از خواندن پیام تایپ شد وارد نشد:\n");

TEST(AlarmTypedAhead, KeysTypedOnGoToTheBoxTypedForInTheSameDocumentOrNowhere) {
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));  // the program's box
  // the keys typed on at 60 ms a key after F9, an Enter among them
  const QString typed = QStringLiteral("ab\r1");
  const QString words = kNotEntered + QStringLiteral("ab اینتر 1");
  struct Case {
    const char* name;
    TAlarmKind kind;
    bool startsOnNo;
    int answer;  // the key the user answers with, having read the box
    After after;
    bool there;      // the keys reach the next box of the window
    bool saidLost;   // the window says they went nowhere
  };
  const Case cases[] = {
      {"an information read", InfoMsg, false, Qt::Key_Return, After::MovesOn, true, false},
      {"a warning read", WarrningMsg, false, Qt::Key_Return, After::MovesOn, true, false},
      {"a warning closed by Esc", WarrningMsg, false, Qt::Key_Escape, After::MovesOn, true, false},
      {"an error: what was typed was refused", ErrorMsg, false, Qt::Key_Return, After::MovesOn, false, true},
      {"a question answered yes", QuestionMsg, false, Qt::Key_Return, After::MovesOn, true, false},
      {"a question answered no by Esc", QuestionMsg, false, Qt::Key_Escape, After::MovesOn, false, true},
      {"a question opening on no, Enter", QuestionMsg, true, Qt::Key_Return, After::MovesOn, false, true},
      {"an information, then the next document", InfoMsg, false, Qt::Key_Return, After::NextDocument, false, true},
      {"a question answered yes, then the next document", QuestionMsg, false, Qt::Key_Return, After::NextDocument,
       false, true},
      {"an information, then the window closes", InfoMsg, false, Qt::Key_Return, After::Closes, false, false},
      {"a question answered yes, then the window closes", QuestionMsg, false, Qt::Key_Return, After::Closes, false,
       false},
  };
  struct Where {
    const char* name;
    int busyMs;
  };
  // the box shows at once and the keys are typed at it, or it shows once they are all typed
  const Where wheres[] = {{"the box shown before the keys", 0}, {"the box shown after the keys", 400}};
  for (const Case& c : cases)
    for (const Where& at : wheres) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << at.name);
      // the window the user comes back to once the other one closed
      QWidget below;
      auto* belowBox = new QLineEdit(&below);
      below.show();
      DocumentWindow window(c.kind, c.startsOnNo, c.after, at.busyMs);
      window.show();
      ASSERT_TRUE(FocusTo(&window));
      window.first->setFocus();
      const QStringList said = TypeAtScreen(
          [&](DisplayTypist& keys) {
            keys.press(Qt::Key_F9, Qt::NoModifier);
            keys.type(typed, 60, 60);
          },
          300, {c.answer});
      QStringList expected{QStringLiteral("پیام")};
      if (c.saidLost) expected << words;
      EXPECT_EQ(said, expected);
      EXPECT_EQ(window.next->text(), c.there ? QStringLiteral("ab1") : QString());
      EXPECT_EQ(window.first->text(), QString());
      EXPECT_EQ(belowBox->text(), QString());
    }
}

// A run of typing that goes on after the box showed, past the time a box
// takes to be read: its Enter is the box it was typed for's, never the box's
// answer; the user's answer is the key typed once the keyboard was still.
TEST(AlarmTypedAhead, AnEnterInARunOfTypingNeverAnswersTheBoxItCameOver) {
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));
  struct Case {
    const char* name;
    bool startsOnNo;
    int answer;
    QString next;  // the next box once answered
  };
  const Case cases[] = {
      // had the typed Enter answered "no", the keys after it would be there
      {"a question opening on no, answered no", true, Qt::Key_Return, QString()},
      // had it answered "yes", the keys before it would be gone
      {"a question answered yes", false, Qt::Key_Return, QStringLiteral("abcdefghijklm1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentWindow window(QuestionMsg, c.startsOnNo, After::MovesOn, 0);
    window.show();
    ASSERT_TRUE(FocusTo(&window));
    window.first->setFocus();
    // thirteen letters, an Enter 840 ms after the box showed, a digit
    const QStringList said = TypeAtScreen(
        [](DisplayTypist& keys) {
          keys.press(Qt::Key_F9, Qt::NoModifier);
          keys.type(QStringLiteral("abcdefghijklm\r1"), 60, 60);
        },
        300, {c.answer});
    EXPECT_EQ(said.value(0), QStringLiteral("پیام"));
    EXPECT_EQ(window.next->text(), c.next);
    EXPECT_EQ(window.first->text(), QString());
  }
}

}  // namespace
