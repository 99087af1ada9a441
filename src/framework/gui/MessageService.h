#pragma once
#include <QString>

// Kinds of the program's message box, in their fixed order.
enum TAlarmKind { QuestionMsg = 0, InfoMsg = 1, ErrorMsg = 2, WarrningMsg = 3, Question_Cancel = 4 };

// Every message the program shows passes through one answerer. The real one shows
// dialogs; tests install one that records texts and returns scripted answers.
class IMessageAnswerer {
 public:
  virtual ~IMessageAnswerer() = default;
  // The program's message box: True only for Yes/OK.
  virtual bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) = 0;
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
// A message, or a question that opens on "بلی" (one whose "no" would lose
// nothing, or would lose the user's work: "save the changes?").
inline bool alarm(const QString& text, TAlarmKind kind) { return answerer().alarm(text, kind, false); }
// A question whose "yes" deletes, drops or replaces something: it opens on
// "خیر", so one Enter loses nothing. Every such question is asked here.
inline bool askDestructive(const QString& question) { return answerer().alarm(question, QuestionMsg, true); }
}  // namespace MessageService
