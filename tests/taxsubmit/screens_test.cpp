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
#include "invoice/TfrmFactor_Detail.h"
#include "gui/MessageService.h"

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

// The list window opened from the menu, its collection dialog shown once for
// each choice given ({subject, status, order}, as many as given; none: as it
// opens), confirmed: where each opened.
QList<QList<int>> collectInNewWindow(TMainClass& launcher, const QList<QList<int>>& choices) {
  QList<QList<int>> opened;
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadian>([&](TfrmMovadian* w) {
    for (const QList<int>& choose : choices) {
      WidgetDriver::whenShown<TfrmMoavdian_FilterFactor>([&](TfrmMoavdian_FilterFactor* d) {
        QList<QComboBox*> boxes{d->cmbMozo, d->cmbStatus, d->cmbOrder};
        opened << QList<int>{boxes[0]->currentIndex(), boxes[1]->currentIndex(), boxes[2]->currentIndex()};
        for (int i = 0; i < choose.size(); ++i) boxes[i]->setCurrentIndex(choose[i]);
        WidgetDriver::key(Qt::Key_F2);
      });
      w->btnJamAvary->click();
    }
    shown = true;
    w->reject();
  });
  launcher.ShowMoavdian();
  EXPECT_TRUE(shown);
  return opened;
}

TEST_F(PacketsTest, TheCollectionDialogOpensAtTheSubjectChosenLast) {
  TMainClass launcher(nullptr, dm.get());
  TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
  pointLibraryAtFake();
  const QList<QList<int>> opened = collectInNewWindow(launcher, {{2}, {}});
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ((QList<int>{opened[0][0], opened[1][0]}), (QList<int>{0, 2}));
}

// Every day and time a record shows («تاریخ ارسال», «زمان ارسال») is when its
// packet went: a record whose program stopped with its packet at the
// authority shows it after the restart learnt the answer, not when the
// restarted program asked; a refused correction keeps them; so does one
// refused later.
TEST_F(PacketsTest, EveryTimeShownIsTheTimeItsPacketWent) {
  enum class Road { StoppedThenAsked, CorrectionRefusedAtItsSend, RefusedLater };
  struct Case {
    const char* what;
    Road road;
  };
  const QList<Case> cases = {
      {"the program stopped once its packet had gone; asked after the restart", Road::StoppedThenAsked},
      {"a correction refused at its send", Road::CorrectionRefusedAtItsSend},
      {"a main refused when a group inquiry asked it", Road::RefusedLater},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    serverOnTheComputersDay(QTime(13, 3, 10));
    const Sale s = sale();
    TMovadian_ListFactors c(nullptr, dm.get());
    QString id;
    switch (k.road) {
      case Road::StoppedThenAsked:
        collect(c);
        id = record(s.f);
        c.TIK_Factor(id.toLongLong(), true);
        sendStoppingAt(c, TMovadianEngine::Step::Answered);
        ASSERT_EQ(field(id, "Status"), "SENDING");
        serverClock.Move(108, {&dm->MainADOConnection, fixture.get()});
        c.ESTELAM_List();
        ASSERT_EQ(field(id, "Status"), "SUCCESS");
        break;
      case Road::CorrectionRefusedAtItsSend:
        sentAndAccepted(c, s);
        edit(s, "3");
        id = record(s.f, 2);
        fake->SetInquiryAnswer("FAILED", taxtest::ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}}));
        collect(c, 1);
        c.TIK_Factor(id.toLongLong(), true);
        c.SEND_SORATHESAB();
        fake->SetInquiryAnswer("SUCCESS", taxtest::ordered_json::array());
        ASSERT_EQ(field(id, "Status"), "FAILED");
        break;
      case Road::RefusedLater:
        fake->QueueInvoices("PENDING");
        id = sendMain(c, s);
        ASSERT_EQ(field(id, "Status"), "PENDING");
        serverClock.Move(108, {&dm->MainADOConnection, fixture.get()});
        fake->DecideAll("FAILED", taxtest::ordered_json::array({{{"code", "E31"}, {"message", "mismatch"}}}));
        c.ESTELAM_List();
        ASSERT_EQ(field(id, "Status"), "FAILED");
        fake->DecideAtOnce();
        break;
    }
    const QString went = value("SELECT Ersal_Date || ' ' || Ersal_Time FROM tbl_MovadianPacket WHERE MovadianID = :m "
                               "ORDER BY ID DESC LIMIT 1",
                               {{"m", id.toLongLong()}});
    ASSERT_FALSE(went.trimmed().isEmpty());
    EXPECT_EQ(field(id, "Ersal_Date") + ' ' + field(id, "Ersal_Time"), went);
  }
}

// The collection dialog opens at the subject, status and order the user
// chose last, also once the list window was closed and opened again.
TEST_F(PacketsTest, TheCollectionDialogOpensAtTheChoiceMadeInTheWindowOpenedBefore) {
  TMainClass launcher(nullptr, dm.get());
  TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
  pointLibraryAtFake();
  EXPECT_EQ(collectInNewWindow(launcher, {{1, 3, 1}}), (QList<QList<int>>{{0, 0, 0}}));
  EXPECT_EQ(collectInNewWindow(launcher, {{}}), (QList<QList<int>>{{1, 3, 1}}));
}

// A sent sale deleted in the invoice window: while the window says so, it
// shows a new invoice, not the deleted one's header, tax badge and notice
// over emptied rows.
TEST_F(PacketsTest, ADeletedSentInvoiceLeavesNothingOfItOnScreen) {
  const Sale s = sale();
  TMovadian_ListFactors c(nullptr, dm.get());
  sentAndAccepted(c, s);
  // the catalogue changed since: the window's notice says so
  exec("UPDATE tbl_Goods SET CName = CName || ' نو' WHERE Code = :g", {{"g", s.goods}});
  testsupport::WhileSaidAnswerer said(QStringLiteral("فاکتور با موفقیت حذف شد"));
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&said));
  QStringList seen;
  said.whileSaid = [&] {
    const TfrmFactor_Detail* f = form();
    seen << (factor->FactorDataMode == fInsertMode ? "a new invoice" : "the deleted invoice")
         << f->edMoavdian->text() << (f->lblTaxPrint->isVisible() ? "notice" : "");
  };
  open(1, QString::number(s.n), fEditMode);
  form()->show();
  ASSERT_TRUE(form()->lblTaxPrint->isVisible());
  factor->MakeFactor_Editable(true);
  ASSERT_TRUE(factor->Delete_Factor_Manulay(QString::number(s.n))) << said.texts().join('|').toStdString();
  ASSERT_EQ(seen.size(), 3) << said.texts().join('|').toStdString();
  EXPECT_EQ(seen[0], QStringLiteral("a new invoice"));
  EXPECT_EQ(seen[1], QStringLiteral("آماده ارسال"));
  EXPECT_EQ(seen[2], QString());
}

}  // namespace
