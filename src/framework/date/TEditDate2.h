#pragma once
#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class DatePartKeys;
class StoredDateRefusal;
class TDateCls;
class TGUI;

// What the part checks do: check a part the user left (completing a part left
// short), report by message when a value is set or checked, or nothing special
// while a whole date is set.
enum TEventMode { tOnExit, tOnSetValue, tOnSetTotalDate };

// The Solar date box of the forms: year / month / day in three small edits, value
// "YYYY/MM/DD" or empty. Every way into the parts (keys, paste, drop, undo, the
// setters below) answers to one rule (DatePartKeys), so GetDateValue never gives
// a date that cannot exist; what is refused is said at once; a part under a
// refusal is not completed on leaving. Parts are checked as the user leaves them
// (with CheckDateInExit), a part left short completed, a wrong one kept as typed,
// shown wrong and said; without CheckDateInExit a part left short is said as the
// box is left. The window's commands ask the box first through its
// CommandGate, whichever way they start. IsCorrectValue checks without messages,
// ConfirmDate with them, and the tooltip names the weekday. Messages are error
// alarms of the box's own TGUI.
class TEditDate2 : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Day READ GetDayValue WRITE SetDayValue)
  Q_PROPERTY(QString Month READ GetMonthValue WRITE SetMonthValue)
  Q_PROPERTY(QString Year READ GetYearValue WRITE SetYearValue)
  Q_PROPERTY(QString Date READ GetDateValue WRITE SetDateValue)
  Q_PROPERTY(bool Enabled_ORG READ Enabled_ORG WRITE SetEnabled_ORG)
  Q_PROPERTY(bool CheckDateInExit READ CheckDateInExit WRITE SetCheckDateInExit)

 public:
  explicit TEditDate2(QWidget* owner = nullptr);

  bool ClearDayProcess = false;
  TGUI* GUIMain = nullptr;  // owned: the box's messages
  TDateCls* DateShamsi = nullptr;
  TEventMode FEventMode = tOnSetTotalDate;
  bool FEnabled_ORG = true;
  bool FCheckDateInExit = false;
  bool FOnlyCheck = false;
  QLineEdit* edDay = nullptr;
  QLineEdit* edMonth = nullptr;
  QLineEdit* edYear = nullptr;
  QLabel* lblSpil1 = nullptr;  // between month and day
  QLabel* lblSpil2 = nullptr;  // between year and month

  QString GetDateValue() const;
  // A date the window puts in (a stored one, today's). One that cannot exist, or
  // of another shape, is refused: the box left empty (the shape's: as it was),
  // and why said naming it once the window is up (StoredDateRefusal).
  void SetDateValue(const QString& Value);
  void SetDayValue(const QString& Value);
  void SetMonthValue(const QString& Value);
  void SetYearValue(const QString& Value);
  QString GetDayValue() const;
  QString GetMonthValue() const;
  QString GetYearValue() const;
  void ClearAll();
  void ClearDay();
  void ClearMonth();
  void ClearYear();
  bool IsDateEmpty() const;
  // Checks the parts without messages (except for the empty box when asked): a
  // date is empty, or whole and one that exists.
  bool IsCorrectValue(bool AIfWasEmptyShowError);
  // The same check as a window confirms a date, and no part still under the
  // refusal of what was typed into it: why it is refused is said in the box's
  // words and the user is put on the part to mend, its text selected; nothing
  // typed changes.
  bool ConfirmDate(bool AIfWasEmptyShowError);
  void SetEnabled_ORG(bool Value);
  bool Enabled_ORG() const { return FEnabled_ORG; }
  void SetReadonly(bool bReadonly);
  bool IsReadonly() const;
  bool IsFocused() const;
  // Focuses the year with its text selected, ready for a whole new date; the
  // windows call it to bring the user back after refusing a date.
  void SetFocus();
  QString GetToDay();
  void SetToDay();
  // Persian weekday name of a Solar date text, or the reason it has none.
  static QString GetPersianDayOfWeek(const QString& PersianDate);
  void SetCheckDateInExit(bool Value);
  // The years its dates may be in, when its window keeps fewer than the box
  // takes (a document's date: the years of its financial year). A year part
  // typed, pasted or completed into another year is refused as it comes in,
  // said, and the part keeps what it held.
  void SetYears(int first, int last);
  // For windows with an Enter rule of their own around the box: whether an
  // Enter pressed in one of the parts is the box's own (moving between its
  // parts, or back out of it with Shift). The window leaves such a key to the
  // box and may take only the Enter that leaves the box past its last part.
  bool TakesEnter(QObject* watched, QEvent* event) const;
  // For windows that read their commands from keys pressed in the parts: whether
  // the command waits, the box having something to say first (a part that gave
  // way to what was typed, a part under its refusal, a part left short), which
  // it then says. The window leaves such a key alone.
  bool TakesCommand(QObject* watched, QEvent* event);
  bool CheckDateInExit() const { return FCheckDateInExit; }

  // The part checks (True = acceptable); they behave by FEventMode.
  bool CheckDayValue(const QString& inDay, const QString& inMonth);
  bool CheckMonthValue(const QString& inDay, const QString& inMonth);
  bool CheckYearValue(const QString& inYear);

  void OnExitDay();
  void OnExitMonth();
  void OnExitYear();

 signals:
  // The day's text changed.
  void OnRealChange(QObject* Sender);

 public:
  // As wide as its parts lie (a layout never gives it less).
  QSize sizeHint() const override { return m_partsSize; }
  QSize minimumSizeHint() const override { return m_partsSize; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // the parts centred in the width a layout gives the box
  void resizeEvent(QResizeEvent* e) override;

 private:
  void error(const QString& text);
  // Says a part's refusal unless only checking; false.
  bool refuse(const QString& text);
  // The first part that keeps the date from being whole and existing, said by
  // the part checks unless only checking; none when the date is right.
  QLineEdit* wrongPart();
  // A part set by the window, through the parts' rule.
  void setPart(QLineEdit* edit, const QString& Value);
  void setPartLook(QLineEdit* edit, bool ok);
  void setEnteredColour(bool entered);
  DatePartKeys* m_keys = nullptr;  // typing, Tab, Enter and arrows between the parts
  QSize m_partsSize;
  StoredDateRefusal* m_refusedSet = nullptr;  // what SetDateValue refused, said once the window is up
};
