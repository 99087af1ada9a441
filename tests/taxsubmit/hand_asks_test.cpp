// What the user asks by hand and what a round asks by itself are told apart:
// a group inquiry (Ctrl+F3) asks every record its list shows, due or not, as
// the user chose; by itself a round (a send, or the group inquiry beyond its
// list) asks a packet no record waits on, or a record the list does not show,
// only when due; F3 on a record, and a packet asked in its window, are the
// user's own.
#include "PacketsFixture.h"
#include "ServerClock.h"

namespace {

using namespace taxsubmittest;

class HandAsksTest : public PacketsTest {
 protected:
  void moveServerClock(qint64 hours) { clock.Move(hours * 3600, {&dm->MainADOConnection, fixture.get()}); }
  // Sale s sent and lost by the authority: its main record, waiting ("پیدا نشد").
  QString sentAndLost(TMovadian_ListFactors& c, const Sale& s) {
    fake->LoseNextPacket();
    const QString id = sendMain(c, s);
    EXPECT_EQ(field(id, "Status"), "NOT_FOUND");
    return id;
  }
  static QString said(const QList<TMovadianAsk>& asks) {
    QStringList out;
    for (const TMovadianAsk& a : asks)
      out << QStringLiteral("%1 %2 %3")
                 .arg(a.Packet ? "packet" : "record")
                 .arg(a.ID)
                 .arg(a.Why == TAskWhy::ByHand ? "by hand"
                      : a.Why == TAskWhy::Due  ? "due"
                      : a.Why == TAskWhy::Refusal ? "after a refusal"
                                                  : "before a send");
    return out.join(QStringLiteral(", "));
  }
  ServerClock clock;
};

TEST_F(HandAsksTest, AHandAskAndARoundsOwnAreToldApart) {
  TMovadian_ListFactors c(nullptr, dm.get());
  QList<TMovadianAsk> heard;
  c.Asking = [&](const TMovadianAsk& a) { heard << a; };
  const Sale listed = sale(QStringLiteral("1403/02/01")), other = sale(QStringLiteral("1403/02/05")),
             loose = sale(QStringLiteral("1403/02/06"));
  const QString a = sentAndLost(c, listed), b = sentAndLost(c, other), l = sentAndLost(c, loose);
  setStatusByHand(*fixture, l.toLongLong(), "NOT_FOUND", "FAILED");
  const QString p = value("SELECT ID FROM tbl_MovadianPacket WHERE MovadianID = :id", {{"id", l.toLongLong()}});
  // a day on everything is due, then asked by a round; an hour later nothing is
  moveServerClock(25);
  collect(c);
  c.SEND_SORATHESAB();
  moveServerClock(1);
  // the list shows the first sale's record only
  c.Filter.MozoIndex = 0;
  c.Filter.StatusIndex = 1;
  c.Filter.FromDate = c.Filter.ToDate = QStringLiteral("1403/02/01");
  c.OpenList(c.Filter);
  struct Case {
    const char* what;
    qint64 hours;  // the server's clock moved on before it
    std::function<void()> ask;
    QString asked;
  };
  const QList<Case> cases = {
      {"Ctrl+F3 asks the record it lists, due or not; by itself nothing that is not due", 0, [&] { c.ESTELAM_List(); },
       "record " + a + " by hand"},
      {"F3 on a record the list does not show", 0, [&] { c.ESTELAM_SORATHESAB(b.toLongLong()); },
       "record " + b + " by hand"},
      {"a packet asked in its window", 0, [&] { c.AskPacket(p.toLongLong()); }, "packet " + p + " by hand"},
      {"a send with nothing ticked asks nothing that is not due", 0, [&] { c.SEND_SORATHESAB(); }, ""},
      {"a day on, Ctrl+F3 asks its list by hand and by itself what is due", 24, [&] { c.ESTELAM_List(); },
       "packet " + p + " due, record " + a + " by hand, record " + b + " due"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    moveServerClock(k.hours);
    heard.clear();
    k.ask();
    EXPECT_EQ(said(c.LastAsks).toStdString(), k.asked.toStdString());
    EXPECT_EQ(said(heard).toStdString(), k.asked.toStdString());
  }
}

}  // namespace
