#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPointer>

class DatePartKeys;
class QLabel;
class StoredDateRefusal;
class QLineEdit;
class TDateShamsi;
class TfrmDate;

// The older Solar date box: year, month and day edits with a calendar pop-up on the
// numeric-pad plus key; the keyboard takes the parts in reading order (DatePartKeys). Takes its value through SetValue, gives it through GetValue.
class TEditDate : public QFrame {
  Q_OBJECT
 public:
  explicit TEditDate(QWidget* owner = nullptr);

  QLabel* LbSep1 = nullptr;
  QLabel* LbSep2 = nullptr;
  QLineEdit* EditDay = nullptr;
  QLineEdit* EditMah = nullptr;
  QLineEdit* EditSal = nullptr;
  TDateShamsi* DateShamsi = nullptr;  // not shown: leap rule and today's Solar date

  // Takes a trimmed ten-character "YYYY/MM/DD" apart without checking it; ignores
  // anything else. A date that cannot exist is held as given and why is said
  // once the window is up (StoredDateRefusal).
  void SetValue(const QString& Value);
  // "YYYY/MM/DD", or empty when the box is empty. A malformed date, or one that does
  // not exist, shows a warning, puts the focus on the year, selected for a whole
  // new date (on a part a refusal left unfinished, its refusal said again), and
  // raises EAbort so the caller's operation ends silently.
  QString GetValue();
  void Clear();
  void SetReadonly(bool Value);

  // Opens the calendar pop-up under the box.
  void ShowCalendar();
  TfrmDate* Calendar() const { return m_calendar; }

 public:
  // As wide as its parts lie (a layout never gives it less).
  QSize sizeHint() const override { return m_partsSize; }
  QSize minimumSizeHint() const override { return m_partsSize; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // the parts centred in the width a layout gives the box
  void resizeEvent(QResizeEvent* e) override;

 private:
  void exitDay();
  void exitMonth();
  void exitYear();
  bool keepRefused(QLineEdit* edit);
  void sayIfRefused(QLineEdit* edit);
  void keepFocus(QLineEdit* edit);
  void setEnteredColour(bool entered);
  void warn(const QString& text);

  DatePartKeys* m_keys = nullptr;  // typing, Tab, Enter and arrows between the parts
  QSize m_partsSize;
  StoredDateRefusal* m_refusedSet = nullptr;  // what SetValue held that cannot exist
  bool m_setting = false;                     // SetValue is writing the parts
  QPointer<TfrmDate> m_calendar;
  bool m_inExit = false;
  QPointer<QLineEdit> m_keepFocus;
};
