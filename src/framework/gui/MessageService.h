#pragma once
#include <QString>

// Kinds of the program's message box, in their fixed order.
enum TAlarmKind { QuestionMsg = 0, InfoMsg = 1, ErrorMsg = 2, WarrningMsg = 3, Question_Cancel = 4 };

// How a question was answered. Esc and the box's close button are neither
// "بلی" nor "خیر": the user put the question off.
enum class TReply { Yes, No, NotNow };

// Every message the program shows passes through one answerer. The real one shows
// dialogs; tests install one that records texts and returns scripted answers.
class IMessageAnswerer {
 public:
  virtual ~IMessageAnswerer() = default;
  // The program's message box: True only for Yes/OK.
  virtual bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) = 0;
  // The same box, read for its whole answer. An answerer that tells only yes
  // from no answers No for the rest, as alarm does.
  virtual TReply ask(const QString& text, TAlarmKind kind, bool cancelFocus) {
    return alarm(text, kind, cancelFocus) ? TReply::Yes : TReply::No;
  }
  // The plain system message box (connection and registry errors, fatal texts).
  virtual void plainMessage(const QString& text) = 0;
};

namespace MessageService {
IMessageAnswerer& answerer();
// Installs an answerer (not owned); nullptr restores the default one.
void setAnswerer(IMessageAnswerer* a);
// The default answerer used when none is installed; without one, the program's
// message window (TfrmAlarm) answers.
void setDefaultAnswerer(IMessageAnswerer* a);
void plain(const QString& text);
// A message, or a question that opens on "بلی" and whose "خیر" loses nothing.
inline bool alarm(const QString& text, TAlarmKind kind) { return answerer().alarm(text, kind, false); }
// A question whose "yes" deletes, drops or replaces something: it opens on
// "خیر", so one Enter loses nothing. Every such question is asked here.
inline bool askDestructive(const QString& question) { return answerer().alarm(question, QuestionMsg, true); }
// A question whose "خیر" drops what the user typed and did not save (a new
// document's lines, an unsaved edit, changed text): Esc and closing the box
// put it off, and the caller then drops nothing and goes nowhere. noFirst: it
// opens on "خیر" (its "بلی" is the one that replaces something).
inline TReply askGuarding(const QString& question, bool noFirst = false) {
  return answerer().ask(question, QuestionMsg, noFirst);
}
}  // namespace MessageService
