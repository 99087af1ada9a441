// The due-check reminder's limits, refused by the server for another's work at
// the same moment or a full lock table: the user reads that nothing was
// recorded, the stored limits and the list shown stay as they were.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "CheckFixture.h"
#include "ServerRefusal.h"
#include "checkforward/TCheckForward.h"
#include "checkforward/TfrmChecksForward.h"
#include "controls/TEditBox.h"

namespace {
class RefusedTreasuryWritesTest : public checktest::CheckTest {};
}  // namespace

TEST_F(RefusedTreasuryWritesTest, TheRemindersLimitsSayNothingWasRecorded) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites("tbl_Setting", "INSERT OR UPDATE");
  const QString stored = "SELECT Title || '=' || Value FROM tbl_Setting WHERE Title IN ('iDaryaftCheckAlarm', "
                         "'iPardakhtCheckAlarm', 'bStartupAlarmCheck') ORDER BY Title";
  TCheckForward c(nullptr, dm.get());
  ASSERT_TRUE(c.OpenCheckForwardList(false));
  TfrmChecksForward* f = c.frmChecksForward;
  const QString shown = f->pnlDaryaft->text() + "|" + f->pnlPardakht->text();
  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"the reminder's limits", testsupport::refusedRecord,
           [&] {
             whenShown<TfrmForwardCheckDate>([](TfrmForwardCheckDate* d) {
               d->edDaryaft->setText("10");
               d->edPardakht->setText("5");
               d->chkStartup->setChecked(false);
               d->btnOK->click();
             });
             const bool saved = c.ShowSetting();
             return QStringLiteral("%1|").arg(saved) + f->pnlDaryaft->text() + "|" + f->pnlPardakht->text();
           },
           "0|" + shown, [&] { return rows(stored); }},
      });
  // recorded at last, and the list follows the limits
  EXPECT_EQ(rows(stored), (QStringList{"bStartupAlarmCheck=0", "iDaryaftCheckAlarm=10", "iPardakhtCheckAlarm=5"}));
  EXPECT_NE(f->pnlDaryaft->text() + "|" + f->pnlPardakht->text(), shown);
}
