/*
 * Answers the program's real message box in tests with scripted user actions. Each question takes
 * the next key, arms a callback for the box and only then opens it, so the answer is given while
 * ask() is still waiting.
 */
#include "BoxKeys.h"

#include <QPushButton>
#include <QTest>

#include "WidgetDriver.h"
#include "gui/TfrmAlarm.h"

namespace testsupport {

const char* BoxKeyName(BoxKey k) {
  switch (k) {
    case BoxKey::Enter: return "Enter";
    case BoxKey::Yes: return "Yes";
    case BoxKey::No: return "No";
    case BoxKey::Esc: return "Esc";
    case BoxKey::Close: return "Close";
  }
  return "";
}

bool BoxKeyAnswerer::alarm(const QString& text, TAlarmKind kind, bool cancelFocus) {
  return ask(text, kind, cancelFocus) == TReply::Yes;
}

TReply BoxKeyAnswerer::ask(const QString& text, TAlarmKind kind, bool cancelFocus) {
  entries.append({text, int(kind), cancelFocus});
  const BoxKey key = keys.isEmpty() ? BoxKey::Enter : keys.takeFirst();
  // Armed before the box opens, because the call below returns only once the box is answered.
  WidgetDriver::whenShown<TfrmAlarm>([key](TfrmAlarm* box) {
    // Without a focused child the key goes to the box itself.
    QWidget* at = box->focusWidget() ? box->focusWidget() : box;
    switch (key) {
      case BoxKey::Enter: QTest::keyClick(at, Qt::Key_Return); break;
      case BoxKey::Yes: box->btnYes->click(); break;
      case BoxKey::No: box->btnCancel->click(); break;
      case BoxKey::Esc: QTest::keyClick(at, Qt::Key_Escape); break;
      case BoxKey::Close: box->close(); break;
    }
  });
  return TAlarmAnswerer::instance().ask(text, kind, cancelFocus);
}

}  // namespace testsupport
