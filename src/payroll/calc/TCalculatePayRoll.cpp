/*
 * Runs the payroll calculation of one workshop and month from a modal window. ShowListCalculation
 * fixes the workshop in GKargahCode and publishes the window in frmCalculation; FillQuery and
 * CalcPAYROLL return at once while that pointer is null. One button fills the window's list
 * through FillQuery, the other starts CalcPAYROLL, which takes year, month and persons from that
 * list, writes the results in one transaction and fills the list again.
 */
#include "calc/TCalculatePayRoll.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "SolarCalendar.h"
#include "calc/TfrmCalculation.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "dialogs/TfrmWaiting.h"
#include "gui/MessageService.h"
#include "lists/TPersonel.h"
#include "lists/TfrmKargahSelect.h"

TCalculatePayRoll::TCalculatePayRoll(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TCalculatePayRoll::~TCalculatePayRoll() = default;

// The data module given to the constructor wins over the global DMMain, which is looked up at each
// call, so this object may be made before DMMain is set. With neither, an exception is raised
// instead of following a null pointer.
TDMMain& TCalculatePayRoll::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

TADOConnection& TCalculatePayRoll::conn() const { return dm().MainADOConnection; }

// ---------------------------------------------------------------- the window

void TCalculatePayRoll::ShowListCalculation() {
  if (!TfrmKargahSelect::PickKargah(GKargahCode, GKargahName)) {
    MessageService::alarm(TPersonel::kMsgNoKargah, ErrorMsg);
    return;
  }
  TfrmCalculation form;
  frmCalculation = &form;
  // Clears frmCalculation however the method is left, also by an exception. Declared after form,
  // it runs before form is destroyed, so the pointer never outlives the window.
  struct Reset {
    TfrmCalculation*& f;
    ~Reset() { f = nullptr; }
  } reset{frmCalculation};

  TDateCls today;
  today.GetTodayShamsiDate();
  form.edYear->SetValue(today.fiYear);
  // Months count from 1 and the box from 0, so month 7 selects index 6. Text that is no number
  // gives 0 - 1 = -1, which qBound raises to 0.
  form.cmboMonth->setCurrentIndex(qBound(0, today.fiMonth.toInt() - 1, 11));
  form.pnlKargah->setText(QStringLiteral("محاسبه حقوق کارگاه ") + GKargahName);

  TfrmCalculation* f = &form;
  // An empty list is reported only here; the refills made by CalcPAYROLL stay silent about it.
  connect(f->btnShowList, &QPushButton::clicked, this, [this, f] {
    FillQuery(f->Year(), f->Month());
    if (f->ADOQList.IsEmpty()) MessageService::alarm(kMsgNoData, ErrorMsg);
  });
  connect(f->btnCalc, &QPushButton::clicked, this, [this, f] {
    if (f->ADOQList.Active() && !f->ADOQList.IsEmpty()) CalcPAYROLL();
  });
  form.exec();
}

void TCalculatePayRoll::FillQuery(const QString& AYear, const QString& AMonth) {
  if (!frmCalculation) return;
  // Text that is no number is sent as 0 rather than refused here.
  bool okYear = false, okMonth = false;
  const int year = AYear.trimmed().toInt(&okYear);
  const int month = AMonth.trimmed().toInt(&okMonth);
  TServerCall call(conn(), QStringLiteral("FUN_PAR_ViewCalculationList"));
  // positional in use: the result has columns of the same names
  call.Arg(QStringLiteral("AYear"), okYear ? year : 0, QStringLiteral("integer"))
      .Arg(QStringLiteral("AMonth"), okMonth ? month : 0, QStringLiteral("integer"))
      .Arg(QStringLiteral("AKargahCode"), GKargahCode.toLongLong(), QStringLiteral("integer"));
  call.Open(frmCalculation->ADOQList);
  frmCalculation->FormatColumns();
  frmCalculation->DBGridList->RefreshData();
}

// ---------------------------------------------------------------- coverage

int TCalculatePayRoll::GET_ContractID(int APersonelID, int AYear, int AMonth) {
  // A month without days in the Solar calendar has no contract, hence the early 0.
  const int days = solar::DaysOfMonth(solar::dkSolar, AYear, AMonth);
  if (days == 0) return 0;
  // Zero padding keeps the dates in calendar order as text: year 1403 and month 7 give 1403/07/01
  // to 1403/07/30. The last day needs no padding, since a Solar month has at least 29 days.
  const QString prefix =
      QStringLiteral("%1/%2/").arg(AYear, 4, 10, QLatin1Char('0')).arg(AMonth, 2, 10, QLatin1Char('0'));
  const QString firstDay = prefix + QStringLiteral("01");
  const QString lastDay = prefix + QString::number(days);
  TADOQuery q;
  // One contract must span both bounds: two that divide the month between them still give 0. The
  // ID settles equal start dates, so a repeated run picks the same contract.
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT ID FROM tbl_WContract WHERE PersonelID = :p "
                                              "AND StartDate <= :first AND EndDate >= :last "
                                              "ORDER BY StartDate, ID LIMIT 1"),
                               conn(),
                               {{QStringLiteral("p"), APersonelID},
                                {QStringLiteral("first"), firstDay},
                                {QStringLiteral("last"), lastDay}});
  return q.IsEmpty() ? 0 : q.Value(0, 0).toInt();
}

// ---------------------------------------------------------------- the calculation

bool TCalculatePayRoll::needsTaxRates(int year) {
  // True when some element of class 1, 2 or 3 has CalcRule 2 and the year has no rate row. A
  // single row for the year is enough to make it false.
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT EXISTS (SELECT 1 FROM tbl_WElement WHERE CalcRule = 2 AND Class IN (1, 2, 3)) "
                     "AND NOT EXISTS (SELECT 1 FROM tbl_WTaxRate WHERE iYear = :y)"),
      conn(), {{QStringLiteral("y"), year}});
  return !q.IsEmpty() && q.Value(0, 0).toBool();
}

void TCalculatePayRoll::CalcPAYROLL() {
  if (!frmCalculation) return;
  TfrmCalculation* f = frmCalculation;
  TADOQuery& list = f->ADOQList;
  if (!list.Active() || list.IsEmpty()) return;
  // Emptied before the question below, so a declined run leaves no names from the run before.
  NoContract.clear();

  // the listed month, whatever the boxes say now
  const int year = list.Value(0, list.FieldIndex(QStringLiteral("iYear"))).toInt();
  const int month = list.Value(0, list.FieldIndex(QStringLiteral("iMonth"))).toInt();
  const qint64 kargah = GKargahCode.toLongLong();
  const SqlParams monthParams = {
      {QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("k"), kargah}};

  // The question comes before the transaction opens, so no lock is held while the user decides. It
  // is skipped when the month has no earlier rows.
  TADOQuery earlier;
  dm().MainADOFun.FillADOQuery(earlier,
                               QStringLiteral("SELECT 1 FROM tbl_WCalculation WHERE Year = :y AND Month = :m "
                                              "AND KargahCode = :k LIMIT 1"),
                               conn(), monthParams);
  if (!earlier.IsEmpty() && !MessageService::askDestructive(kMsgReplace)) return;

  struct Person {
    int id;
    QString name;
  };
  // The persons are copied out first, so the loop does not depend on the window's query.
  QList<Person> persons;
  const int idField = list.FieldIndex(QStringLiteral("PersonelID"));
  const int nameField = list.FieldIndex(QStringLiteral("FullName"));
  for (int r = 0; r < list.RecordCount(); ++r)
    persons.append({list.Value(r, idField).toInt(), list.Value(r, nameField).toString()});

  TfrmWaiting* waiting = WaitingWindow();
  waiting->sMSG = kMsgWaiting;
  waiting->ShowAndPaint();
  f->ProgressBar1->setRange(0, int(persons.size()));
  f->ProgressBar1->setValue(0);
  // Resets the bar and hides the waiting window on every way out, a lost connection included. The
  // explicit hide calls further down are still needed, because the messages appear before this
  // destructor runs.
  struct Done {
    TfrmWaiting* w;
    QProgressBar* bar;
    ~Done() {
      bar->setValue(0);
      w->hide();
    }
  } done{waiting, f->ProgressBar1};

  try {
    // The delete and all persons' rows stand or fall together with Commit. On an exception tr is
    // destroyed before a handler runs, so the refill there reads the earlier results.
    TTransaction tr(conn());
    // The lock must come before the delete, or two runs for the same workshop and month could mix
    // their deletes and inserts.
    TServerCall lock(conn(), QStringLiteral("FUN_PAR_LockCalculation"));
    lock.Arg(QStringLiteral("KargahCode"), kargah, QStringLiteral("integer"))
        .Arg(QStringLiteral("iYear"), year, QStringLiteral("integer"))
        .Arg(QStringLiteral("iMonth"), month, QStringLiteral("integer"));
    lock.Exec();
    // Clears the month for the whole workshop, so a person who is no longer listed loses the old
    // rows too.
    dm().MainADOFun.ExecuteSQLCmd(
        QStringLiteral("DELETE FROM tbl_WCalculation WHERE Year = :y AND Month = :m AND KargahCode = :k"), conn(),
        monthParams);
    for (const Person& p : persons) {
      // 0 means no covering contract: the person is named in NoContract and the run goes on. The
      // old rows are already deleted, so that person ends the run without results.
      const int contract = GET_ContractID(p.id, year, month);
      if (contract > 0) {
        TServerCall call(conn(), QStringLiteral("SP_PAR_CalcPerson"));
        call.Arg(QStringLiteral("KargahCode"), kargah, QStringLiteral("integer"))
            .Arg(QStringLiteral("iYear"), year, QStringLiteral("integer"))
            .Arg(QStringLiteral("iMonth"), month, QStringLiteral("integer"))
            .Arg(QStringLiteral("PersonelID"), p.id, QStringLiteral("integer"))
            .Arg(QStringLiteral("ContractID"), contract, QStringLiteral("integer"));
        call.Exec();
      } else {
        NoContract.append(p.name);
      }
      // The loop does not return to the event loop, so the bar and the waiting window are painted
      // by hand.
      f->ProgressBar1->setValue(f->ProgressBar1->value() + 1);
      f->ProgressBar1->repaint();
      waiting->Repaint();
    }
    tr.Commit();
  } catch (const EConnectionLost&) {
    // Passed on to the caller, since the handler below refills the list over this same connection.
    throw;
  } catch (const EDatabaseError& e) {
    // nothing of this run was kept; the earlier results stand
    waiting->hide();
    FillQuery(QString::number(year), QString::number(month));
    MessageService::alarm(DbErrors::said(e, DbWork::PayrollRun), ErrorMsg);
    return;
  }
  waiting->hide();
  FillQuery(QString::number(year), QString::number(month));
  if (!NoContract.isEmpty())
    MessageService::alarm(kMsgNoContract.arg(NoContract.join(QLatin1Char('\n'))), WarrningMsg);
  // Both warnings come after the commit and undo nothing; one run can show both.
  if (needsTaxRates(year)) MessageService::alarm(kMsgNoTaxRates.arg(year), WarrningMsg);
}
