#pragma once
#include <QDialog>
#include <QPointer>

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

  // A key that is no answer of the box, kept, in the order typed, for the box
  // it was typed for: typed before the box could be read (before it showed,
  // or on in the same run of typing after it showed), a character typed at it,
  // or typed after it was answered before the caller has moved on.
  struct TypedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool afterAnswer = false;
    QPointer<QWidget> window;  // the window it was typed for
    quint64 document = 0;      // the document that window held then
  };
  QList<TypedKey> TypedAhead;
  // Keys typed before the box could be read that go nowhere (what raised the
  // box did not go on): said once the box is answered.
  QList<TypedKey> Dropped;

  // How long the keyboard has been still, with the box standing, before a key
  // is taken as the answer to the box: a key typed sooner was typed without
  // having read it.
  static constexpr int kReadMs = 500;

  // Whether what raised the box went on as typed: an information or a warning
  // read, a question answered yes. An error refused what was typed; a question
  // answered no, Esc or closed stopped it.
  bool LetsGoOn() const;

  // A window that shows one document after another says when it starts
  // another one (a new one, or one loaded): keys typed in one document never
  // reach the next.
  static void DocumentStarts(QWidget* window);
  static quint64 DocumentOf(const QWidget* window);
  // The kept keys as the user reads them in a message: characters as typed,
  // other keys by their names.
  static QString KeysText(const QList<TypedKey>& keys);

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
  // Once answered: the kept keys that may go on wait for the caller to move
  // on, the others are said (see PassOn in the source).
  void PassOn();
  // Sizes the box to its text: a margin under the title bar, the whole text
  // beside the icon, a margin above the buttons. A long text widens the box,
  // a text taller than the screen scrolls.
  void Arrange();

  QScrollArea* m_scroll;
  QPointer<QWidget> m_under;  // the window the box stands over
  quint64 m_document = 0;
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
