#pragma once
// The database server's clock, moved for a test. Every time that decides
// asking the authority (when a packet went, when it was last asked, whether
// it is due, when it was retired) is the server's (FUN_MOVADIAN_Now), which a
// session moves by its setting kelvaro.clock_shift: a test sets it on every
// connection it uses. A computer's own clock (DateClock) only stamps what the
// user reads.
#include <QDateTime>
#include <initializer_list>

#include "db/TADOQuery.h"

namespace taxsubmittest {

class ServerClock {
 public:
  // The server's clock on the connections given reads t from now on.
  void SetTo(const QDateTime& t, std::initializer_list<TADOConnection*> conns) {
    m_shift = QDateTime::currentDateTime().secsTo(t);
    for (TADOConnection* c : conns) Apply(*c);
  }
  // ... reads seconds later than it did.
  void Move(qint64 seconds, std::initializer_list<TADOConnection*> conns) {
    m_shift += seconds;
    for (TADOConnection* c : conns) Apply(*c);
  }
  // What the server's clock reads now.
  QDateTime Now() const { return QDateTime::currentDateTime().addSecs(m_shift); }
  // A connection opened since takes the same clock.
  void Apply(TADOConnection& conn) const {
    TADOQuery q;
    q.Open(conn, QStringLiteral("SELECT set_config('kelvaro.clock_shift', :s, false) AS S"),
           {{"s", QStringLiteral("%1 seconds").arg(m_shift)}});
  }

 private:
  qint64 m_shift = 0;
};

}  // namespace taxsubmittest
