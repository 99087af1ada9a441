#include "db/DbErrors.h"

#include <libpq-fe.h>

#include "core/Exceptions.h"

namespace DbErrors {

namespace {
QString field(const PGresult* res, int code) {
  const char* v = res ? PQresultErrorField(res, code) : nullptr;
  return v ? QString::fromUtf8(v).trimmed() : QString();
}

// libpq's own texts carry a severity prefix and trailing lines; the first
// line without the prefix is the message.
QString firstLine(const char* text) {
  QString m = QString::fromUtf8(text ? text : "").trimmed();
  m = m.section(QLatin1Char('\n'), 0, 0).trimmed();
  for (const char* prefix : {"ERROR:", "FATAL:", "PANIC:"}) {
    if (m.startsWith(QLatin1String(prefix))) {
      m = m.mid(int(qstrlen(prefix))).trimmed();
      break;
    }
  }
  return m;
}
}  // namespace

bool isConnectionLostState(const QString& s) {
  return s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") || s == QLatin1String("57P02") ||
         s == QLatin1String("57P03");
}

namespace {
// What the user reads for a refusal that says nothing of what was sent: the
// server stopped the work for another session's at the same moment (40P01,
// 40001) or its lock table was full (53200). Empty for every other state.
QString refusalText(const QString& s) {
  if (s == QLatin1String("40P01") || s == QLatin1String("40001"))
    return QStringLiteral("این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ "
                          "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید.");
  if (s == QLatin1String("53200"))
    return QStringLiteral("حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ "
                          "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. کمی بعد دوباره ذخیره کنید.");
  return QString();
}
}  // namespace

TDbError fromResult(PGconn* conn, const PGresult* res) {
  TDbError e;
  e.sqlState = field(res, PG_DIAG_SQLSTATE);
  e.message = field(res, PG_DIAG_MESSAGE_PRIMARY);
  e.detail = field(res, PG_DIAG_MESSAGE_DETAIL);
  e.hint = field(res, PG_DIAG_MESSAGE_HINT);
  if (e.message.isEmpty()) e.message = firstLine(res ? PQresultErrorMessage(res) : nullptr);
  if (e.message.isEmpty() && conn) e.message = firstLine(PQerrorMessage(conn));
  if (e.sqlState.size() != 5) e.sqlState.clear();
  e.connectionLost = isConnectionLostState(e.sqlState) || !conn || PQstatus(conn) == CONNECTION_BAD;
  const QString refusal = refusalText(e.sqlState);
  if (!refusal.isEmpty() && !e.connectionLost) {
    // the server's own words stay for the log
    e.detail = e.detail.isEmpty() ? e.message : e.message + QLatin1Char('\n') + e.detail;
    e.message = refusal;
  }
  return e;
}

TDbError fromConnection(PGconn* conn) {
  TDbError e;
  // An open that failed keeps libpq's whole text (it names the server and the reason).
  e.message = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
  if (e.message.isEmpty()) e.message = QStringLiteral("Unable to connect");
  e.connectionLost = true;
  return e;
}

void raise(const TDbError& e) {
  if (e.connectionLost) {
    EConnectionLost x(e.message, e.sqlState);
    x.setDetail(e.detail);
    throw x;
  }
  EDatabaseError x(e.message, e.sqlState);
  x.setDetail(e.detail);
  throw x;
}

}  // namespace DbErrors
