#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class TDMMain;
class TMainClass;
class TfrmChecksForward;

enum TCheckType { ctDaryaft, ctPardakht };

// The due-check reminder: received and issued open checks due up to a number
// of days ahead (overdue ones included), side by side with count and total,
// each issued check warned when its bank will not cover it. After login it
// shows only when the company's switch asks for it and some check is due.
class TCheckForward : public QObject {
  Q_OBJECT
 public:
  explicit TCheckForward(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TCheckForward() override;

  // Settings: a missing row reads as its default and is written on save.
  static constexpr int kDefaultDays = 7;
  QPointer<TfrmChecksForward> frmChecksForward;
  bool bIsBeginingOfApp = false;
  int iDaryaftDays = kDefaultDays, iPardakhtDays = kDefaultDays;
  bool bStartupAlarm = true;
  QString sDaryaftDate, sPardakhtDate;
  // Set by the filling: on the run after login with both lists empty, the
  // window is not to be shown.
  bool bShowWindow = true;

  void ShowCheckForwardList(bool AIsBeginingOfApp);
  // The window prepared (settings read, lists filled), not shown; false when
  // nothing is to be shown.
  bool OpenCheckForwardList(bool AIsBeginingOfApp);
  bool ReadSettingFromDB(bool bCheckStartup);
  void FillADOQuery();
  // The settings dialog; true when confirmed (the lists are refilled).
  bool ShowSetting();
  // Writes the three settings in one transaction.
  void SaveSetting(int iDaryaft, int iPardakht, bool bStartup);
  void ShowCheckDetail(TCheckType ChType);

  // Today's Solar date moved by days.
  static QString MoveDays(int days);
  TDMMain& dm() const;

 private:
  TDMMain* m_dm;
};

namespace CheckForwardEntries {
void Install(TMainClass* main);
}
