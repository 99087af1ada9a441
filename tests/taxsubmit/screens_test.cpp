// What the screens show is true: «بسته های بی پاسخ» lists every packet the
// authority has not found, also one a record still waits on, with that
// record; a record being sent shows the day it went; the advanced edit of a
// record in a state the hand may not set opens with that state in its box;
// the collection dialog opens at the subject chosen last.
#include <QApplication>
#include <QComboBox>

#include "PacketsFixture.h"
#include "PictureCheck.h"
#include "TfrmMoavdian_FilterFactor.h"
#include "TfrmMovadian.h"
#include "TfrmMovadianPackets.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
#include "launcher/TMainClass.h"

namespace {

using namespace taxsubmittest;
using testsupport::PictureCheck;
using testsupport::WidgetDriver;

TEST_F(PacketsTest, TheUnansweredPacketsListAPacketARecordStillWaitsOnWithThatRecord) {
  TMovadian_ListFactors c(nullptr, dm.get());
  const Sale lost = sale(), known = sale();
  fake->LoseNextPacket();
  const QString id = sendMain(c, lost);
  ASSERT_EQ(field(id, "Status"), "NOT_FOUND");
  // one the authority knows, waiting for its decision, is not listed
  fake->QueueInvoices("PENDING");
  collect(c);
  c.TIK_Factor(record(known.f).toLongLong(), true);
  c.SEND_SORATHESAB();
  ASSERT_EQ(field(record(known.f), "Status"), "PENDING");
  fake->DecideAtOnce();

  const QList<TUnansweredPacket> seen = c.UnansweredPackets();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].State, QStringLiteral("صورت حساب سریال %1 منتظر آن است (پیدا نشد)").arg(field(id, "Serial")));
  {
    TfrmMovadianPackets w;
    w.Read = [&] { return c.UnansweredPackets(); };
    w.Reload();
    PictureCheck pic(&w, QSize(1600, 1000));
    pic.save("tax_unanswered_packets_waited_on");
  }
  // not retired: its record's way out is the advanced edit
  answers.entries.clear();
  answers.answers = {true};
  c.RetirePacket(seen[0].ID);
  EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("«ویرایش پیشرفته صورت حساب» (F10)")))
      << answers.texts().join('|').toStdString();
  EXPECT_EQ(value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :p", {{"p", seen[0].ID}}), "0");
  // asked by hand, its record is asked and takes the answer
  fake->ClearLog();
  c.AskPacket(seen[0].ID);
  ASSERT_EQ(c.LastAsks.size(), 1);
  EXPECT_FALSE(c.LastAsks[0].Packet);
  EXPECT_EQ(c.LastAsks[0].ID, id.toLongLong());
  EXPECT_EQ(field(id, "Status"), "NOT_FOUND");
}

TEST_F(PacketsTest, ARecordBeingSentShowsTheDayItWent) {
  serverOnTheComputersDay();
  TMovadian_ListFactors c(nullptr, dm.get());
  const Sale s = sale();
  collect(c);
  const QString id = record(s.f);
  c.TIK_Factor(id.toLongLong(), true);
  TMovadianListModel m;
  QString status, day, time;
  c.Between = [&](TMovadianEngine::Step step, qint64 at) {
    if (step != TMovadianEngine::Step::Marked || at != id.toLongLong()) return;
    m.setDataSet(&c.ADOQMovadian);
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RecordID(r) == at) {
        status = m.Text(r, TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status")));
        day = m.Text(r, TMovadianListModel::ColumnOf(QStringLiteral("Ersal_Date")));
        time = m.Text(r, TMovadianListModel::ColumnOf(QStringLiteral("Ersal_Time")));
      }
  };
  c.SEND_SORATHESAB();
  EXPECT_EQ(status, QStringLiteral("در حال ارسال"));
  EXPECT_EQ(day, QStringLiteral("1403/03/21"));
  EXPECT_FALSE(time.isEmpty());
}

TEST_F(PacketsTest, TheAdvancedEditOpensWithTheRecordsTrueState) {
  TMovadian_ListFactors c(nullptr, dm.get());
  for (const char* status : {"SENDING", "NOT_FOUND", "IN_PROGRESS"}) {
    SCOPED_TRACE(status);
    const Sale s = sale();
    collect(c);
    const QString id = record(s.f);
    exec("UPDATE tbl_Movadian SET Status = :s, UID = :u WHERE ID = :id",
         {{"s", QString::fromLatin1(status)}, {"u", QStringLiteral("u-") + id}, {"id", id.toLongLong()}});
    QString shown;
    WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
      shown = d->cmbStatus->currentText();
      WidgetDriver::key(Qt::Key_Escape);
    });
    c.Movadian_AdvanceEdit(id.toLongLong());
    EXPECT_EQ(shown, QString::fromLatin1(status));
    EXPECT_EQ(field(id, "Status"), QString::fromLatin1(status));
  }
}

TEST_F(PacketsTest, TheCollectionDialogOpensAtTheSubjectChosenLast) {
  TMainClass launcher(nullptr, dm.get());
  TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
  pointLibraryAtFake();
  QList<int> opened;
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadian>([&](TfrmMovadian* w) {
    for (int subject : {2, -1}) {
      WidgetDriver::whenShown<TfrmMoavdian_FilterFactor>([&](TfrmMoavdian_FilterFactor* d) {
        opened << d->cmbMozo->currentIndex();
        if (subject >= 0) d->cmbMozo->setCurrentIndex(subject);
        WidgetDriver::key(Qt::Key_F2);
      });
      w->btnJamAvary->click();
    }
    shown = true;
    w->reject();
  });
  launcher.ShowMoavdian();
  ASSERT_TRUE(shown);
  EXPECT_EQ(opened, (QList<int>{0, 2}));
}

}  // namespace
