#pragma once
#include <QDialog>

class QAction;
class QPushButton;
class QVBoxLayout;

// A dialog with OK and back buttons: F2 confirms, Esc cancels, even from inside
// an edit box; bResult tells the caller which.
class TfrmBaseDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBaseDialog(QWidget* parent = nullptr);

  bool bResult = false;

  // The dialog's own controls go here, through Body().
  QWidget* pnlMain;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  // The window's commands: N1 (F2) clicks OK, N2 (Esc) clicks back, dd (Ctrl+Del)
  // takes the key so that a grid on the dialog deletes nothing.
  QAction* N1;
  QAction* N2;
  QAction* dd;

  QVBoxLayout* Body() const { return m_body; }

 public slots:
  // Confirms and closes. Descendants that validate replace it and call the base
  // only when the input is acceptable.
  virtual void btnOKClick();
  virtual void btnCancelClick();

 protected:
  // Clears bResult; descendants that prepare their controls call the base first.
  virtual void FormShow();
  void showEvent(QShowEvent* e) override;

 private:
  QVBoxLayout* m_body;
};
