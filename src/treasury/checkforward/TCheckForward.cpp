/*
 * Drives the reminder of checks falling due: it reads the settings, turns the day counts into
 * Solar dates, queries both lists and puts the results into the window. OpenCheckForwardList fixes
 * the order: create and connect the window, ReadSettingFromDB for the dates, then FillADOQuery,
 * which uses them. The query results live in the window, where FillCards and ShowCheckDetail read
 * them by row number. ShowSetting saves new values and repeats the reading and filling. On the run
 * after login, either the switch or two empty lists can keep the window from being shown.
 */
#include "checkforward/TCheckForward.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "SolarCalendar.h"
#include "checkforward/TfrmChecksForward.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Money.h"
#include "date/DateClock.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/RefusalMessage.h"
#include "gui/TGUI.h"
#include "launcher/TMainClass.h"
#include "payment/TfrmPayCheckDaryaft.h"

namespace {

// Keys of the rows in tbl_Setting. Reading and saving share these constants, so a changed title
// would leave the stored row unread and its default in force.
const QString kDaryaft = QStringLiteral("iDaryaftCheckAlarm");
const QString kPardakht = QStringLiteral("iPardakhtCheckAlarm");
const QString kStartup = QStringLiteral("bStartupAlarmCheck");

// Text that is not a whole int, such as "", "abc" or a number too large, gives the fallback; " 12
// " gives 12. A negative number passes unchanged.
int toInt(const QString& v, int fallback) {
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

}  // namespace

TCheckForward::TCheckForward(QObject* AOwner, TDMMain* dm) : QObject(AOwner), m_dm(dm) {}

// The window is created without a parent, so this object has to delete it. The QPointer turns null
// if the window has already gone, and deleting null does nothing.
TCheckForward::~TCheckForward() { delete frmChecksForward.data(); }

// Without a module of its own the object uses the global DMMain, which must then exist, because it
// is dereferenced untested.
TDMMain& TCheckForward::dm() const { return m_dm ? *m_dm : *DMMain; }

// Both calendar calls rewrite y, m and d in place, so the conversion has to come before the
// addition. If either fails the result is an empty string. For example, day 30 of the first Solar
// month, which has 31 days, moved by 7 becomes day 6 of the second.
QString TCheckForward::MoveDays(int days) {
  const QDate t = DateClock::today();
  int y = t.year(), m = t.month(), d = t.day();
  if (!solar::GregorianToSolar(y, m, d) || !solar::AddDays(y, m, d, days)) return QString();
  return QString::fromStdString(solar::FormatDate(y, m, d));
}

void TCheckForward::ShowCheckForwardList(bool AIsBeginingOfApp) {
  if (!OpenCheckForwardList(AIsBeginingOfApp)) return;
  frmChecksForward->exec();
}

// The start flag is stored first because both ReadSettingFromDB and FillADOQuery decide by it. A
// window from an earlier call is deleted before the new one is made. After a false return the new
// window still exists, unshown, until the next call or the destructor removes it.
bool TCheckForward::OpenCheckForwardList(bool AIsBeginingOfApp) {
  bIsBeginingOfApp = AIsBeginingOfApp;
  delete frmChecksForward.data();
  frmChecksForward = new TfrmChecksForward;
  TfrmChecksForward* f = frmChecksForward;
  connect(f->btnSetting, &QPushButton::clicked, this, [this] { ShowSetting(); });
  connect(f->btnRefresh, &QPushButton::clicked, this, [this] { FillADOQuery(); });
  connect(f->lstDaryaft, &QListWidget::itemDoubleClicked, this, [this] { ShowCheckDetail(ctDaryaft); });
  connect(f->lstPardakht, &QListWidget::itemDoubleClicked, this, [this] { ShowCheckDetail(ctPardakht); });
  if (!ReadSettingFromDB(true)) return false;
  FillADOQuery();
  return bShowWindow;
}

// Returns false when the caller asks for the startup check, the switch is off and this is the run
// after login. The two dates are not recalculated in that case, so a caller must not fill the
// lists after a false.
bool TCheckForward::ReadSettingFromDB(bool bCheckStartup) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT Title, Value FROM tbl_Setting WHERE Title = ANY(:t)"),
                               dm().MainADOConnection, {{"t", QVariantList{kDaryaft, kPardakht, kStartup}}});
  // Set before the loop, so a title without a row keeps its default and does not carry over the
  // value of an earlier reading.
  iDaryaftDays = iPardakhtDays = kDefaultDays;
  bStartupAlarm = true;
  for (int r = 0; r < q.RecordCount(); ++r) {
    q.SetRecNo(r);
    const QString title = q.FieldByName(QStringLiteral("Title")).AsString().trimmed();
    const QString value = q.FieldByName(QStringLiteral("Value")).AsString();
    if (title == kDaryaft) iDaryaftDays = toInt(value, kDefaultDays);
    else if (title == kPardakht) iPardakhtDays = toInt(value, kDefaultDays);
    else if (title == kStartup) bStartupAlarm = toInt(value, 1) != 0;
  }
  if (bCheckStartup && !bStartupAlarm && bIsBeginingOfApp) return false;
  sDaryaftDate = MoveDays(iDaryaftDays);
  sPardakhtDate = MoveDays(iPardakhtDays);
  return true;
}

// Needs sDaryaftDate and sPardakhtDate from ReadSettingFromDB. The issued checks are also limited
// by the financial year's code, passed as a number.
void TCheckForward::FillADOQuery() {
  TfrmChecksForward* f = frmChecksForward;
  if (!f) return;
  dm().MainADOFun.FillADOQuery(f->qDaryaft,
                               QStringLiteral("SELECT * FROM FUN_PM_Daryaft_NextDayChecks(:d::text) "
                                              "ORDER BY SarResid_Date, CheckID"),
                               dm().MainADOConnection, {{"d", sDaryaftDate}});
  dm().MainADOFun.FillADOQuery(f->qPardakht,
                               QStringLiteral("SELECT * FROM FUN_PM_Pardakht_NextDayChecks(:d::text, :y::bigint) "
                                              "ORDER BY SarResid_Date, CheckID"),
                               dm().MainADOConnection,
                               {{"d", sPardakhtDate}, {"y", dm().sFinancialYear_Code.trimmed().toLongLong()}});
  // False only at startup with nothing due: 0 received and 0 issued hides the window, 0 and 1
  // shows it. Opened by hand, it is shown even with two empty lists.
  bShowWindow = !(bIsBeginingOfApp && f->qDaryaft.IsEmpty() && f->qPardakht.IsEmpty());
  if (!bShowWindow) return;
  f->pnlDaryaft->setText(pnlDaryaft_Caption + QLatin1Char(' ') + sDaryaftDate);
  f->pnlPardakht->setText(pnlPardakht_Caption + QLatin1Char(' ') + sPardakhtDate);
  // The sum is not added up here: the query supplies it in the SumTotal column and the first row
  // is read. An empty list has no row to read, hence the fixed "0".
  auto total = [](TADOQuery& q) {
    if (q.IsEmpty()) return QStringLiteral("0");
    q.SetRecNo(0);
    return Money::fromVariant(q.FieldByName(QStringLiteral("SumTotal")).AsString()).format(QStringLiteral("#,0"));
  };
  f->lblSumDaryaft->setText(total(f->qDaryaft));
  f->lblSumPardakht->setText(total(f->qPardakht));
  f->lblCountDaryaft->setText(QString::number(f->qDaryaft.RecordCount()));
  f->lblCountPardakht->setText(QString::number(f->qPardakht.RecordCount()));
  f->FillCards();
}

// The day counts come from the fields, but the switch is read again from the table. Cancelling or
// a refused write returns false before the fields and lists are touched.
bool TCheckForward::ShowSetting() {
  TfrmForwardCheckDate d(frmChecksForward);
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT Value FROM tbl_Setting WHERE Title = :t"),
                               dm().MainADOConnection, {{"t", kStartup}});
  d.edDaryaft->setText(QString::number(iDaryaftDays));
  d.edPardakht->setText(QString::number(iPardakhtDays));
  // ticked exactly when the stored value is "1" (a missing row reads as its default)
  d.chkStartup->setChecked(q.IsEmpty() ? true
                                       : q.FieldByName(QStringLiteral("Value")).AsString().trimmed() == QLatin1String("1"));
  d.edDaryaft->setFocus();
  d.exec();
  if (!d.bResult) return false;
  // the dialog is closed: a refusal says nothing was recorded
  if (!RefusalMessage::Written(DbWork::Record, [&] {
        // A day box left empty or unreadable is saved as kDefaultDays, 7.
        SaveSetting(toInt(d.edDaryaft->text(), kDefaultDays), toInt(d.edPardakht->text(), kDefaultDays),
                    d.chkStartup->isChecked());
      }))
    return false;
  // Passing false skips the startup check. With true, a user who has just unticked the switch
  // during the run after login would get an early return, and the dates would keep the old day
  // counts.
  ReadSettingFromDB(false);
  FillADOQuery();
  return true;
}

// One statement serves new and existing rows. ON CONFLICT (Title) requires a unique index or
// constraint on Title, otherwise the database rejects it. Commit stands after the third write so
// the settings change together.
void TCheckForward::SaveSetting(int iDaryaft, int iPardakht, bool bStartup) {
  TTransaction tr(dm().MainADOConnection);
  const QString upsert = QStringLiteral(
      "INSERT INTO tbl_Setting (Title, Value) VALUES (:t, :v) ON CONFLICT (Title) DO UPDATE SET Value = EXCLUDED.Value");
  dm().MainADOFun.ExecuteSQLCmd(upsert, dm().MainADOConnection, {{"t", kDaryaft}, {"v", QString::number(iDaryaft)}});
  dm().MainADOFun.ExecuteSQLCmd(upsert, dm().MainADOConnection, {{"t", kPardakht}, {"v", QString::number(iPardakht)}});
  dm().MainADOFun.ExecuteSQLCmd(upsert, dm().MainADOConnection,
                                {{"t", kStartup}, {"v", bStartup ? QStringLiteral("1") : QStringLiteral("0")}});
  tr.Commit();
}

void TCheckForward::ShowCheckDetail(TCheckType ChType) {
  TfrmChecksForward* f = frmChecksForward;
  if (!f) return;
  QListWidget* list = ChType == ctDaryaft ? f->lstDaryaft : f->lstPardakht;
  TADOQuery& q = ChType == ctDaryaft ? f->qDaryaft : f->qPardakht;
  if (!list->currentItem()) return;
  // The card carries its query row number, put there by FillCards. The record must be selected
  // before v is used, since v reads whichever record is current.
  q.SetRecNo(list->currentItem()->data(Qt::UserRole).toInt());
  auto v = [&q](const char* n) { return q.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
  TfrmPayCheckDaryaft d(ChType == ctDaryaft ? pkDaryaft : pkPardakht, f);
  d.btnOK->hide();
  d.btnCancel->hide();
  // A received check shows its bank as plain text; an issued one shows the bank's four code parts
  // and name, so the opposite controls are hidden.
  if (ChType == ctDaryaft) {
    d.edBankCode->hide();
    d.edBankCodeName->hide();
    d.edBankName->show();
    d.edBankName->setText(v("BankName"));
  } else {
    d.edBankCode->show();
    d.edBankCode->SetKolCode(v("Bank_K"));
    d.edBankCode->SetMoeenCode(v("Bank_M"));
    d.edBankCode->SetTaf1Code(v("Bank_Taf1"));
    d.edBankCode->SetTaf2Code(v("Bank_Taf2"));
    d.edBankCodeName->setText(v("BankName"));
    d.edBankName->hide();
  }
  TGUI::ReadOnlyAllControl(&d, true);
  d.lbAccount->setText(QStringLiteral("در وجه :"));
  d.edDate->SetDateValue(v("SarResid_Date"));
  d.edCheckNum->setText(v("Check_Number"));
  d.edSayad->setText(v("Sayad_Number"));
  d.edMonay->setText(v("Check_Money"));
  d.edHesbName->setText(v("HesabName"));
  d.edComment->setText(v("Comment"));
  d.edHesab_Number->setText(v("AccountNumber"));
  d.edTarafName->setText(v("TarafName"));
  d.edTarafCode->SetKolCode(v("TarafHesab_K"));
  d.edTarafCode->SetMoeenCode(v("TarafHesab_M"));
  d.edTarafCode->SetTaf1Code(v("TarafHesab_Taf1"));
  d.edTarafCode->SetTaf2Code(v("TarafHesab_Taf2"));
  d.edHesabCode->SetKolCode(v("Account_K"));
  d.edHesabCode->SetMoeenCode(v("Account_M"));
  d.edHesabCode->SetTaf1Code(v("Account_Taf1"));
  d.edHesabCode->SetTaf2Code(v("Account_Taf2"));
  d.edCodeMeli->setText(v("TAXCodeMeli"));
  d.exec();
}

namespace CheckForwardEntries {

// Each call of the entry builds its own TCheckForward on the stack, using the global data module.
// ShowCheckForwardList returns after the modal window closes, and the destructor then deletes that
// window.
void Install(TMainClass* main) {
  if (!main) return;
  main->Entries.Show_CheckList_Forward.Install([](bool startup) {
    TCheckForward c;
    c.ShowCheckForwardList(startup);
  });
}

}  // namespace CheckForwardEntries
