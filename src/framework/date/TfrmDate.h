#pragma once
#include <QWidget>

class QGroupBox;
class TDateShamsi;
class TEditDate;

// The calendar pop-up of TEditDate: opens on today's month; a double click on a day
// or any key other than Esc (and the keys that move in the grid) picks the selected
// day and writes it back into the owner box; Esc or losing the activation closes it
// without a pick. Closing only hides it.
class TfrmDate : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmDate(TEditDate* owner);

  bool bSelected = false;
  QGroupBox* GroupBox1 = nullptr;
  TDateShamsi* DateShamsi1 = nullptr;

  // Places the pop-up under the box (or ending at its right edge when it would leave
  // the desktop) and shows it without blocking.
  void popUpUnder(QWidget* box);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pick();
  TEditDate* m_owner;
  bool m_wasActive = false;
};
