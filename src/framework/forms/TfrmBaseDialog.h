#pragma once
#include <QDialog>
#include <memory>

class QAction;
class QPushButton;
class QVBoxLayout;
class UnsavedChanges;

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

  // Every dialog is an entry dialog unless it says otherwise: Esc, the back
  // button and the title bar's button ask before they drop what was typed
  // since the dialog was shown (what FormShow puts in does not count); with
  // nothing typed it closes at once. A dialog that stores nothing on OK (a
  // filter, a picker, a login, a viewer) or stores each change at once calls
  // NotAnEntryDialog() and closes without asking.
  void NotAnEntryDialog();
  // The guard of the typed input; null once the dialog is not an entry dialog.
  UnsavedChanges* Unsaved() const { return m_unsaved.get(); }
  // The user gave up what was typed and the dialog closed on it: what the
  // typing wrote outside the dialog's boxes (a document's work tables) goes too.
  bool InputDropped() const { return m_inputDropped; }

 public slots:
  // Confirms and closes. Descendants that validate replace it and call the base
  // only when the input is acceptable.
  virtual void btnOKClick();
  virtual void btnCancelClick();

 protected:
  // Clears bResult; descendants that prepare their controls call the base first.
  virtual void FormShow();
  void showEvent(QShowEvent* e) override;

 public:
  ~TfrmBaseDialog() override;
  // Closing without confirming: an entry dialog asks first when something typed would go.
  void reject() override;

 private:
  QVBoxLayout* m_body;
  std::unique_ptr<UnsavedChanges> m_unsaved;
  bool m_inputDropped = false;
};
