#pragma once
// Answering the program's own message box as a user does: a key, a button or
// the box's close button, pressed on the box the program shows.
#include <QList>

#include "TestEnv.h"

namespace testsupport {

// What the user does at a message box.
enum class BoxKey {
  Enter,  // the button the box opens on
  Yes,    // «بلی»
  No,     // «خیر»
  Esc,
  Close,  // the box's close button
};

const char* BoxKeyName(BoxKey k);

// Shows every message in the program's message box (TfrmAlarm) and answers
// it with the next key of `keys` (Enter once they run out), recording what
// was said as RecordingAnswerer does.
class BoxKeyAnswerer : public RecordingAnswerer {
 public:
  QList<BoxKey> keys;
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  TReply ask(const QString& text, TAlarmKind kind, bool cancelFocus) override;
};

}  // namespace testsupport
