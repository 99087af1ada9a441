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

bool isRefusal(const QString& s) {
  return s == QLatin1String("40P01") || s == QLatin1String("40001") || s == QLatin1String("53200");
}

bool isRefusal(const Exception& e) {
  const auto* db = dynamic_cast<const EDatabaseError*>(&e);
  return db && !dynamic_cast<const EConnectionLost*>(&e) && isRefusal(db->sqlState());
}

namespace {
// What was not done (empty: nothing is claimed) and what to do about it.
struct WorkWords {
  const char* notDone;
  const char* again;
};

WorkWords wordsOf(DbWork work) {
  switch (work) {
    case DbWork::Save: return {"چیزی ثبت نشد و آنچه وارد کرده اید باقی است.", "دوباره ذخیره کنید."};
    case DbWork::Record: return {"چیزی ثبت نشد.", "دوباره ثبت کنید."};
    case DbWork::Delete: return {"چیزی حذف نشد.", "دوباره حذف کنید."};
    case DbWork::Report: return {"گزارش ساخته نشد.", "گزارش را دوباره باز کنید."};
    case DbWork::Import:
      return {"چیزی منتقل نشد و اطلاعات شرکت همان است که بود.", "انتقال را دوباره اجرا کنید."};
    // a record is marked before its request goes and asked about afterwards,
    // so a stop between two records never sends one twice
    case DbWork::TaxSend:
      return {"ارسال نیمه کاره ماند و هیچ صورت حسابی دو بار فرستاده نمی شود.", "دوباره ارسال کنید."};
    case DbWork::TaxInquiry: return {"استعلام نیمه کاره ماند.", "دوباره استعلام کنید."};
    case DbWork::PayrollRun: return {"محاسبه حقوق ثبت نشد و نتیجه های قبلی باقی است.", "دوباره محاسبه کنید."};
    case DbWork::Unsaid: break;
  }
  return {"", "دوباره امتحان کنید."};
}
}  // namespace

QString refusalText(const QString& s, DbWork work) {
  if (!isRefusal(s)) return QString();
  const bool lockTable = s == QLatin1String("53200");
  const WorkWords w = wordsOf(work);
  QString text =
      lockTable ? QStringLiteral("حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ ")
                : QStringLiteral("این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ ");
  if (*w.notDone) text += QString::fromUtf8(w.notDone) + QLatin1Char(' ');
  // the lock table empties as other sessions end their work
  if (lockTable) text += QStringLiteral("کمی بعد ");
  return text + QString::fromUtf8(w.again);
}

QString said(const Exception& e, DbWork work) {
  if (!isRefusal(e)) return e.message();
  return refusalText(static_cast<const EDatabaseError&>(e).sqlState(), work);
}

void rethrowFor(DbWork work) {
  try {
    throw;
  } catch (const Exception& e) {
    if (!isRefusal(e)) throw;
    const auto& db = static_cast<const EDatabaseError&>(e);
    EDatabaseError x(said(e, work), db.sqlState(), db.className());
    x.setDetail(db.detail());
    throw x;
  }
}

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
  const QString refusal = refusalText(e.sqlState, DbWork::Unsaid);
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
