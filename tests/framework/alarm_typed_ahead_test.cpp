// Keys typed on while the program's message box stands, given as a display
// gives them: each kind of message, each thing the window does once it is
// answered, and the keys reaching the box or, before it has the focus, the
// window below. They go to the box they were typed for, in the same
// document, or nowhere.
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
  DocumentWindow(TAlarmKind kind, After after, int busyMs) : m_kind(kind), m_after(after), m_busyMs(busyMs) {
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
    MessageService::alarm(QStringLiteral("پیام"), m_kind);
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
  After m_after;
  int m_busyMs;
};

TEST(AlarmTypedAhead, KeysTypedOnGoToTheBoxTypedForInTheSameDocumentOrNowhere) {
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));  // the program's box
  struct Kind {
    TAlarmKind kind;
    bool typesOn;  // the user may type on at it
  };
  const Kind kinds[] = {{InfoMsg, true}, {WarrningMsg, true}, {ErrorMsg, false}, {QuestionMsg, false}};
  struct Way {
    const char* name;
    After after;
  };
  const Way ways[] = {{"the window moves on in the document", After::MovesOn},
                      {"the window starts the next document", After::NextDocument},
                      {"the window closes", After::Closes}};
  struct Where {
    const char* name;
    int busyMs;
  };
  const Where wheres[] = {{"typed at the box", 0}, {"typed before the box had the focus", 250}};
  for (const Kind& k : kinds)
    for (const Way& w : ways)
      for (const Where& at : wheres) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(k.kind) << ", " << w.name << ", " << at.name);
        // the window the user comes back to once the other one closed
        QWidget below;
        auto* belowBox = new QLineEdit(&below);
        below.show();
        DocumentWindow window(k.kind, w.after, at.busyMs);
        window.show();
        ASSERT_TRUE(FocusTo(&window));
        window.first->setFocus();
        const QStringList said = TypeAtScreen([](DisplayTypist& keys) {
          keys.press(Qt::Key_F9, Qt::NoModifier);
          keys.type(QStringLiteral("ab1"), 60, 60);
        });
        EXPECT_EQ(said, QStringList{QStringLiteral("پیام")});
        const bool there = k.typesOn && w.after == After::MovesOn;
        EXPECT_EQ(window.next->text(), there ? QStringLiteral("ab1") : QString());
        EXPECT_EQ(window.first->text(), QString());
        EXPECT_EQ(belowBox->text(), QString());
      }
}

}  // namespace
