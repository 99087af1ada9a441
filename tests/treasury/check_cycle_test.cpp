// The check flow report (daily and monthly) and the due-check reminder, on the
// fixture's open checks and the banks' 100,000,000.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "CheckFixture.h"
#include "PictureCheck.h"
#include "TestFiles.h"
#include "checkcycle/TCheckCycle_DaryaftPardakht.h"
#include "checkforward/TCheckForward.h"
#include "checkforward/TfrmChecksForward.h"
#include "controls/TEditBox.h"
#include "TreasuryLauncher.h"
#include "forms/TfrmBaseDialog.h"
#include "launcher/TMainClass.h"

namespace {

using checktest::CheckTest;

// Tests here compare query results as lists of joined text, so a wrong figure, a missing or extra
// row and a changed order all fail in the same comparison. Dates in the expectations count from
// 1403/02/01, the day the reminder's limits are measured from.
class CheckCycleTest : public CheckTest {
 protected:
  // Joins the named fields of each record with '|', in the order given. It moves the query's own
  // cursor and leaves it on the last record, so code that depends on the current record must
  // position it again. An empty result gives an empty list.
  static QStringList rowsOf(TADOQuery& q, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < q.RecordCount(); ++r) {
      q.SetRecNo(r);
      QStringList v;
      for (const QString& f : fields) v << q.FieldByName(f).AsString().trimmed();
      out << v.join('|');
    }
    return out;
  }
};

// ---------------------------------------------------------------- flow

TEST_F(CheckCycleTest, DailyFlowRunsFromTheBanksBalanceOverTheOpenChecksDue) {
  TCheckCycle_DaryaftPardakht c(nullptr, dm.get());
  // Construction alone sets the bank account: 101.2, with 0 at both lower levels. FillRows has not
  // run yet.
  EXPECT_EQ(QStringList({c.sBankK, c.sBankM, c.sBankT1, c.sBankT2}).join('.'), "101.2.0.0");
  struct Case {
    QString from, to;
    QStringList rows;  // id|in|out|balance
  };
  // Each balance is the previous one plus Daryaft minus Pardakht: 100,000,000 + 100,000 =
  // 100,100,000, then - 1,000,000 = 99,100,000. The second range starts again from 100,000,000, so
  // checks due before its first day are not carried in: 100,000,000 + 300,000 = 100,300,000. An
  // empty date leaves that end of the range open. The last case begins a day after check 15 is due
  // and gives no rows.
  const QList<Case> cases = {
      {"1403/02/01", "1403/02/31",
       {"11|100000|0|100100000", "21|0|1000000|99100000", "13|300000|0|99400000", "14|400000|0|99800000"}},
      {"1403/02/13", "1403/03/31", {"13|300000|0|100300000", "14|400000|0|100700000", "15|500000|0|101200000"}},
      {"", "1403/02/12", {"11|100000|0|100100000", "21|0|1000000|99100000"}},
      {"1403/03/02", "", {}},
  };
  for (const Case& k : cases) {
    // One report object serves all the ranges, so FillRows has to replace the rows of the previous
    // call rather than add to them.
    c.FillRows(clCycleDaryaftPardakht, k.from, k.to);
    EXPECT_EQ(rowsOf(c.ADOQList, {"ChkID", "Daryaft", "Pardakht", "Mondeh"}), k.rows)
        << k.from.toStdString() << " - " << k.to.toStdString();
  }
}

TEST_F(CheckCycleTest, MonthlyFlowSumsEachSolarMonth) {
  TCheckCycle_DaryaftPardakht c(nullptr, dm.get());
  c.FillRows(clCycleDaryaftPardakht_Month, "1403/02/01", "1403/03/31");
  // Month 02 has four checks: 100,000 + 300,000 + 400,000 = 800,000 in and 1,000,000 out, leaving
  // 99,800,000. Month 03 continues from that balance: 99,800,000 + 500,000 = 100,300,000.
  EXPECT_EQ(rowsOf(c.ADOQList, {"Mah", "Tedad", "Daryaft", "Pardakht", "Mondeh"}),
            (QStringList{"1403/02|4|800000|1000000|99800000", "1403/03|1|500000|0|100300000"}));
}

TEST_F(CheckCycleTest, BothFormsPrintTheirTemplatesAndDesignStaysChosen) {
  dm->sCompamy_Name_ReportTitle = "شرکت آزمایشی";
  struct Case {
    TCheckList kind;
    QStringList texts;
  };
  // The printed amounts carry thousands separators, unlike the plain numbers in the query. The
  // texts include a running balance, so the calculation is checked on paper too.
  const QList<Case> cases = {
      {clCycleDaryaftPardakht,
       {"گردش چک های دریافتنی و پرداختنی", "1403/02/01", "1403/02/31", "99,100,000", "99,800,000", "1201"}},
      {clCycleDaryaftPardakht_Month,
       {"گردش ماهانه چک های دریافتنی و پرداختنی", "1403/02", "800,000", "99,800,000", "100,300,000"}},
  };
  for (const Case& k : cases) {
    // A new object for each kind, because the choice made by Design stays with the object and
    // would send the next kind's first report to the designer.
    TCheckCycle_DaryaftPardakht c(nullptr, dm.get());
    c.Kind = k.kind;
    presenter.calls.clear();
    // The monthly form needs the range up to 1403/03/31, or its second month and the 100,300,000
    // would not be printed.
    ASSERT_TRUE(c.Report("1403/02/01", k.kind == clCycleDaryaftPardakht ? "1403/02/31" : "1403/03/31"));
    ASSERT_TRUE(presenter.prepared);
    EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
    // The kind is part of the name, so the second export does not overwrite the first.
    const QString pdf = files.filePath(QString("flow%1.pdf").arg(int(k.kind)));
    ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
    const QString text = testsupport::pdfText(pdf);
    for (const QString& t : k.texts) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    // The first Report went to the preview. Design opens the designer, and the Report after it
    // goes there as well, which gives preview, design, design.
    c.Design();
    c.Report("1403/02/01", "1403/02/31");
    EXPECT_EQ(presenter.calls, (QStringList{"preview", "design", "design"}));
  }
}

// ---------------------------------------------------------------- reminder

TEST_F(CheckCycleTest, ReminderListsOpenChecksDueUpToTheLimitWithCountsAndTotals) {
  // an overdue received check still in hand, and an issued one beyond the bank's balance
  addCheck({31, 1, 1, 1, "50000", "1403/01/25", 31, "3100", 1, ""});
  // 150,000,000 against the bank's 100,000,000 leaves a shortage of 50,000,000, the figure the
  // warning must show.
  addCheck({25, 2, 1, 1, "150000000", "1403/02/03", 105, "9005", 2, ""});
  TCheckForward c(nullptr, dm.get());
  ASSERT_TRUE(c.OpenCheckForwardList(false));
  TfrmChecksForward* f = c.frmChecksForward;
  // The limit is seven days after 1403/02/01.
  EXPECT_EQ(f->pnlDaryaft->text(), "لیست چک های دریافتنی تا 1403/02/08");
  EXPECT_EQ(f->pnlPardakht->text(), "لیست چک های پرداختنی تا 1403/02/08");
  // There is no lower date limit: check 31, due 1403/01/25, is overdue and comes first. The total
  // is 50,000 + 100,000 = 150,000.
  EXPECT_EQ(rowsOf(f->qDaryaft, {"CheckID"}), (QStringList{"31", "11"}));
  EXPECT_EQ(f->lblCountDaryaft->text(), "2");
  EXPECT_EQ(f->lblSumDaryaft->text(), "150,000");
  // Warrning holds what is left in the bank once the check is paid: 100,000,000 - 150,000,000 =
  // -50,000,000. Check 21 is absent because it falls due after 1403/02/08.
  EXPECT_EQ(rowsOf(f->qPardakht, {"CheckID", "Warrning"}), QStringList{"25|-50000000"});
  EXPECT_EQ(f->lblCountPardakht->text(), "1");
  EXPECT_EQ(f->lblSumPardakht->text(), "150,000,000");
  ASSERT_EQ(f->lstPardakht->count(), 1);
  EXPECT_TRUE(f->lstPardakht->item(0)->text().contains(" هشدار: کسری موجودی به مبلغ 50,000,000"))
      << f->lstPardakht->item(0)->text().toStdString();
  EXPECT_TRUE(f->lstDaryaft->item(1)->text().contains("1201"));

  struct Case {
    const char* warrning;
    QString text;
  };
  // A remainder of 0 already counts as a shortage, while 1 gives no text. The message drops the
  // minus sign, groups the thousands and keeps a fraction.
  for (const Case& k : QList<Case>{{"-2500000", "کسری موجودی به مبلغ 2,500,000"},
                                   {"0", "کسری موجودی به مبلغ 0"},
                                   {"1", ""},
                                   {"-1250.5", "کسری موجودی به مبلغ 1,250.5"}})
    EXPECT_EQ(TfrmChecksForward::WarningText(k.warrning), k.text) << k.warrning;

  // the issued checks on one bank run down its balance in due order
  exec("UPDATE tbl_Check SET SarResid_Date = '1403/02/07' WHERE CheckID = 21");
  // Refills the queries of the form that is already open. Check 21 now falls due after check 25,
  // so its 1,000,000 comes off the remainder of that one: -50,000,000 - 1,000,000 = -51,000,000.
  c.FillADOQuery();
  EXPECT_EQ(rowsOf(f->qPardakht, {"CheckID", "Warrning"}), (QStringList{"25|-50000000", "21|-51000000"}));
}

TEST_F(CheckCycleTest, StartupSwitchAndEmptyListsDecideWhetherTheReminderShows) {
  struct Case {
    const char* startup;
    bool afterLogin;
    bool anyDue;
    bool shown;
  };
  // After login the window needs both the switch and a due check. Opened by hand it appears
  // regardless of the switch, even with empty lists. A stored value of 5 counts as on, like 1.
  const QList<Case> cases = {
      {"0", true, true, false},  {"0", false, true, true},  {"1", true, true, true},
      {"1", true, false, false}, {"1", false, false, true}, {"5", true, true, true},
  };
  for (const Case& k : cases) {
    exec("UPDATE tbl_Setting SET Value = :v WHERE Title = 'bStartupAlarmCheck'", {{"v", QString(k.startup)}});
    // Every check moves to one side of the limit: 1403/02/05 is inside the seven days, 1403/09/09
    // far outside.
    exec("UPDATE tbl_Check SET SarResid_Date = CASE WHEN :any::boolean THEN '1403/02/05' ELSE '1403/09/09' END",
         {{"any", k.anyDue}});
    TCheckForward c(nullptr, dm.get());
    EXPECT_EQ(c.OpenCheckForwardList(k.afterLogin), k.shown)
        << k.startup << " " << k.afterLogin << " " << k.anyDue;
  }
}

TEST_F(CheckCycleTest, SettingsMoveTheLimitsAndAMissingRowIsWritten) {
  TCheckForward c(nullptr, dm.get());
  ASSERT_TRUE(c.OpenCheckForwardList(false));
  // The script is registered before ShowSetting because the dialog is filled in and confirmed
  // while that call is running.
  auto t = whenShown<TfrmForwardCheckDate>([](TfrmForwardCheckDate* d) {
    EXPECT_EQ(d->edDaryaft->text(), "7");
    EXPECT_TRUE(d->chkStartup->isChecked());
    d->edDaryaft->setText("10");
    d->edPardakht->setText("5");
    d->chkStartup->setChecked(false);
    d->btnOK->click();
  });
  ASSERT_TRUE(c.ShowSetting());
  TfrmChecksForward* f = c.frmChecksForward;
  // The open window follows the new limits without being reopened: 1403/02/01 plus 10 days is
  // 02/11, plus 5 days is 02/06.
  EXPECT_EQ(f->pnlDaryaft->text(), "لیست چک های دریافتنی تا 1403/02/11");
  EXPECT_EQ(f->pnlPardakht->text(), "لیست چک های پرداختنی تا 1403/02/06");
  EXPECT_EQ(rows("SELECT Title || '=' || Value FROM tbl_Setting WHERE Title IN ('iDaryaftCheckAlarm', "
                 "'iPardakhtCheckAlarm', 'bStartupAlarmCheck') ORDER BY Title"),
            (QStringList{"bStartupAlarmCheck=0", "iDaryaftCheckAlarm=10", "iPardakhtCheckAlarm=5"}));
  // the limits move with the calendar across a month's end (31-day Ordibehesht)
  DateClock::setToday(QDate(2024, 5, 19));  // 1403/02/30
  // One day reaches 1403/02/31 and the other nine end on 1403/03/09. Counting the month as 30 days
  // would give 03/10.
  EXPECT_EQ(TCheckForward::MoveDays(10), "1403/03/09");
  EXPECT_EQ(TCheckForward::MoveDays(0), "1403/02/30");

  // rows that are missing read as their defaults and are written on save
  exec("DELETE FROM tbl_Setting WHERE Title IN ('iDaryaftCheckAlarm', 'iPardakhtCheckAlarm', 'bStartupAlarmCheck')");
  // A second object, so the 10 and 5 saved through the first cannot stand in for the defaults.
  TCheckForward d(nullptr, dm.get());
  ASSERT_TRUE(d.ReadSettingFromDB(true));
  EXPECT_EQ(d.iDaryaftDays, 7);
  EXPECT_TRUE(d.bStartupAlarm);
  // The rows were deleted above, so an update alone would change nothing. Saving has to insert
  // them.
  d.SaveSetting(3, 4, true);
  EXPECT_EQ(rows("SELECT Title || '=' || Value FROM tbl_Setting WHERE Title IN ('iDaryaftCheckAlarm', "
                 "'iPardakhtCheckAlarm', 'bStartupAlarmCheck') ORDER BY Title"),
            (QStringList{"bStartupAlarmCheck=1", "iDaryaftCheckAlarm=3", "iPardakhtCheckAlarm=4"}));
}

TEST_F(CheckCycleTest, LauncherEntriesAreInstalledAndTheReminderAfterLoginFollowsTheSwitch) {
  TMainClass launcher(nullptr, dm.get());
  TreasuryLauncher::RegisterCheckEntries(launcher);
  EXPECT_TRUE(launcher.Entries.ShowCheckList.Installed());
  EXPECT_TRUE(launcher.Entries.Show_CheckList_CycleDaryaftPardakht.Installed());
  EXPECT_TRUE(launcher.Entries.Show_CheckList_CycleDaryaftPardakht_Month.Installed());
  EXPECT_TRUE(launcher.Entries.Show_CheckSearch.Installed());
  EXPECT_TRUE(launcher.Entries.Show_CheckList_Forward.Installed());
  exec("UPDATE tbl_Setting SET Value = '0' WHERE Title = 'bStartupAlarmCheck'");
  int shown = 0;
  auto t = whenShown<TfrmChecksForward>([&](TfrmChecksForward* w) {
    ++shown;
    w->close();
  });
  launcher.Show_CheckList_Forward(true);
  EXPECT_EQ(shown, 0);
  // No window appeared, so the first script is still waiting. Left in place, it could also act on
  // the window opened next and upset the count.
  WidgetDriver::cancel(t);
  auto u = whenShown<TfrmChecksForward>([&](TfrmChecksForward* w) {
    ++shown;
    w->close();
  });
  // Opened by hand, the reminder ignores the switch that is still 0.
  launcher.Show_CheckList_Forward(false);
  EXPECT_EQ(shown, 1);
}

TEST_F(CheckCycleTest, ReminderWindowPicture) {
  // The oversized check puts a shortage warning and a nine-digit total into the picture.
  addCheck({25, 2, 1, 1, "150000000", "1403/02/03", 105, "9005", 2, ""});
  TCheckForward c(nullptr, dm.get());
  ASSERT_TRUE(c.OpenCheckForwardList(false));
  testsupport::PictureCheck pic(c.frmChecksForward, QSize(1600, 1000));
  pic.save("treasury_check_forward");
  EXPECT_TRUE(pic.Readable(c.frmChecksForward->pnlDaryaft));
  EXPECT_TRUE(pic.Readable(c.frmChecksForward->lblSumPardakht));
  EXPECT_TRUE(pic.Visible(c.frmChecksForward->lstPardakht));
}

}  // namespace
