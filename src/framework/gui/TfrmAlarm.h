#pragma once
#include <QDialog>

#include "gui/MessageService.h"

class QLabel;
class QPushButton;
class QScrollArea;

// The program's message box window: one instance per message.
class TfrmAlarm : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAlarm(QWidget* parent = nullptr);

  bool bCancelFocuse = false;  // a question opens with the focus on "No"
  bool bConfrim = false;       // True only after Yes or OK
  // Yes or OK, No, or neither (Esc, the close box): a question put off.
  TReply Reply() const;
  TAlarmKind MsgKind = InfoMsg;

  QLabel* LbMessage;
  QLabel* imgInfo;
  QLabel* imgQuestion;
  QLabel* imgError;
  QLabel* imgWarning;
  QPushButton* btnYes;
  QPushButton* btnCancel;
  QPushButton* btnOk;

  // Caption, icon, buttons and focus of the kind; the tone is played by FormShow.
  void ConfigureByKind();
  // Fills the window for one message; done by the answerer before showing.
  // The box takes the size its whole text needs (see Arrange).
  void SetMessage(const QString& text, TAlarmKind kind, bool cancelFocus);

  static QString CaptionOf(TAlarmKind kind);

  // A key typed while the box stands that is no answer of it: a letter or a
  // digit typed at an information or a warning (the user typing on), any
  // typing that reached the window below before the box had the focus, and
  // what is typed after the answer before the caller has moved on. Kept, in
  // the order typed, instead of dropped.
  struct TypedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool afterAnswer = false;
  };
  QList<TypedKey> TypedAhead;
  // Hands the kept keys on once the caller, back from the box, has moved on
  // (the next cell of a row, say): to the box that has the focus in `window`,
  // the window the box stood over, while it holds the same document. What was
  // typed before or at an error or a question goes nowhere: it was refused, or
  // the answer was awaited.
  static void HandOn(const QList<TypedKey>& keys, TAlarmKind kind, QWidget* window, quint64 document);

  // A window that shows one document after another says when it starts
  // another one (a new one, or one loaded): keys typed in one document never
  // reach the next.
  static void DocumentStarts(QWidget* window);
  static quint64 DocumentOf(const QWidget* window);

  // Shown modally; the windows below are kept from acting while the box
  // stands (see exec in the source) and their keys kept.
  int exec() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  void btnYesClick();
  void btnOkClick();
  void btnCancelClick();
  void centreOnMainWindow();
  // Sizes the box to its text: a margin under the title bar, the whole text
  // beside the icon, a margin above the buttons. A long text widens the box,
  // a text taller than the screen scrolls.
  void Arrange();

  QScrollArea* m_scroll;
  bool m_declined = false;  // "خیر" was pressed
};

// The answerer that shows TfrmAlarm; the default answerer of the program.
class TAlarmAnswerer : public IMessageAnswerer {
 public:
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  TReply ask(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  void plainMessage(const QString& text) override;
  static TAlarmAnswerer& instance();
};
