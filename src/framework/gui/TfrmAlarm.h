#pragma once
#include <QDialog>

#include "gui/MessageService.h"

class QLabel;
class QPushButton;

// The program's message box window: one instance per message.
class TfrmAlarm : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAlarm(QWidget* parent = nullptr);

  bool bCancelFocuse = false;  // a question opens with the focus on "No"
  bool bConfrim = false;       // True only after Yes or OK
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
  void SetMessage(const QString& text, TAlarmKind kind, bool cancelFocus);

  static QString CaptionOf(TAlarmKind kind);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void btnYesClick();
  void btnOkClick();
  void btnCancelClick();
  void centreOnMainWindow();
};

// The answerer that shows TfrmAlarm; the default answerer of the program.
class TAlarmAnswerer : public IMessageAnswerer {
 public:
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override;
  void plainMessage(const QString& text) override;
  static TAlarmAnswerer& instance();
};
