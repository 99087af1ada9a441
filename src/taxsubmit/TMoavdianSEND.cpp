/*
 * Wraps the C functions of the tax library in methods that take and fill QStrings. Each wrapper
 * clears its outputs, lets the library fill Out holders inside runAside, and copies the texts out
 * before the holders free them. On the interface thread the call moves to a worker while a local
 * event loop keeps the window painted. A return code of -1 means success, except in EstelamEmza,
 * which goes by a status text.
 */
#include "TMoavdianSEND.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <array>
#include <exception>
#include <mutex>
#include <thread>

#include "tax.h"

namespace {

// A library out-string, freed when it goes.
struct Out {
  TaxString p = nullptr;
  Out() = default;
  // Copying is ruled out because two holders of one pointer would free it twice.
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() { tax_free_string(p); }
  QString str() const { return p ? QString::fromUtf16(p) : QString(); }
};

// The pointer refers to the QString's own buffer and holds only while that string lives and is
// unchanged. A temporary passed inside a call lasts until that call returns.
const char16_t* in(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

bool onInterfaceThread() {
  // Without an application object this is false, so library calls run directly and waits simply
  // sleep.
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs a blocking library call; on the interface thread it runs on a thread of
// its own while this one paints (input waits), elsewhere it runs here.
template <class F>
void runAside(F&& call) {
  if (!onInterfaceThread()) {
    call();
    return;
  }
  std::exception_ptr failure;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      call();
    } catch (...) {
      // An exception leaving a std::thread would end the program, so it is carried over and raised
      // again in the caller after the join.
      failure = std::current_exception();
    }
    // Queued, so a call that ends before exec starts still stops the loop: the quit waits in the
    // event queue, whereas a direct one would be lost.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The worker uses the caller's locals by reference, so it must have ended before this returns,
  // even when the loop stopped early.
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

// The packet uid and issue time options and the send that uses them go together.
std::mutex g_sendMutex;

}  // namespace

bool TMoavdianSEND::SEND_SORATHESAB(const QString& crt, const QString& s_PivateKEY, const QString& s_Jason,
                                    const QString& s_FactorSerial, const QString& s_FactorDate,
                                    const QString& s_Yekta, QString& s_TAXID, QString& s_Status,
                                    QString& StringList_Errors, QString& s_REFID, QString& s_UID, QString& s_ERROR,
                                    const QString& s_UIDToUse, qint64 issueTimeMs) {
  s_TAXID.clear();
  s_Status.clear();
  StringList_Errors.clear();
  s_REFID.clear();
  s_UID.clear();
  s_ERROR.clear();
  std::array<Out, 6> o;
  int32_t rc = 0;
  runAside([&] {
    // The lock is taken inside the call, so a send waiting for another one blocks the worker and
    // not the interface thread. It covers both options and the send, which keeps one send's uid
    // from reaching another packet.
    std::lock_guard<std::mutex> lock(g_sendMutex);
    // a uid or time the library refuses is not sent with another one in its place
    if (!s_UIDToUse.isEmpty() && tax_set_option(in(QStringLiteral("packet_uid")), in(s_UIDToUse)) != -1) return;
    // A negative time leaves the option unset.
    if (issueTimeMs >= 0 &&
        tax_set_option(in(QStringLiteral("packet_issue_time_ms")), in(QString::number(issueTimeMs))) != -1) {
      // The uid may already be set, so it is cleared to keep a later send from picking it up.
      tax_set_option(in(QStringLiteral("packet_uid")), nullptr);
      return;
    }
    rc = tax_send(in(crt), in(s_PivateKEY), in(s_Jason), in(s_FactorSerial), in(s_FactorDate), in(s_Yekta), &o[0].p,
                  &o[1].p, &o[2].p, &o[3].p, &o[4].p, &o[5].p);
  });
  s_TAXID = o[0].str();
  s_Status = o[1].str();
  StringList_Errors = o[2].str();
  s_REFID = o[3].str();
  s_UID = o[4].str();
  s_ERROR = o[5].str();
  return rc == -1;
}

bool TMoavdianSEND::EstelamSoratHesab_BYREFID(const QString& s_REFID, const QString& s_PivateKEY,
                                              const QString& s_Yekta, QString& s_Status,
                                              QString& StringList_Errors, QString& s_ERROR) {
  s_Status.clear();
  StringList_Errors.clear();
  s_ERROR.clear();
  std::array<Out, 3> o;
  int32_t rc = 0;
  runAside([&] {
    // The queries set no packet options and therefore do not take g_sendMutex.
    rc = get_result_by_referenceNumber(in(s_REFID), in(s_PivateKEY), in(s_Yekta), &o[0].p, &o[1].p, &o[2].p);
  });
  s_Status = o[0].str();
  StringList_Errors = o[1].str();
  s_ERROR = o[2].str();
  return rc == -1;
}

bool TMoavdianSEND::EstelamSoratHesab_BYUID(const QString& s_UID, const QString& s_PivateKEY, const QString& s_Yekta,
                                            QString& s_Status, QString& StringList_Errors, QString& s_ERROR) {
  s_Status.clear();
  StringList_Errors.clear();
  s_ERROR.clear();
  std::array<Out, 3> o;
  int32_t rc = 0;
  runAside([&] { rc = get_result_by_uid(in(s_UID), in(s_PivateKEY), in(s_Yekta), &o[0].p, &o[1].p, &o[2].p); });
  s_Status = o[0].str();
  StringList_Errors = o[1].str();
  s_ERROR = o[2].str();
  return rc == -1;
}

bool TMoavdianSEND::EstelamEmza(const QString& s_Yekta, const QString& s_PivateKEY, QString& s_tins,
                                QString& s_ERROR) {
  s_tins.clear();
  s_ERROR.clear();
  std::array<Out, 3> o;
  runAside([&] { GET_FISCAL_INFORMATION(in(s_Yekta), in(s_PivateKEY), &o[0].p, &o[1].p, &o[2].p); });
  s_tins = o[1].str();
  s_ERROR = o[2].str();
  // Success is the exact, case-sensitive text "ok" in the first out-string; the function's return
  // value is not used.
  return o[0].str() == QLatin1String("ok");
}

bool TMoavdianSEND::SetOption(const QString& name, const QString& value) {
  return tax_set_option(in(name), in(value)) == -1;
}

void TMoavdianSEND::WaitPainting(int ms) {
  if (ms <= 0) return;
  if (!onInterfaceThread()) {
    QThread::msleep(ulong(ms));
    return;
  }
  QEventLoop loop;
  // The timer fires only once the loop runs, so starting it before exec loses nothing. Painting
  // and other timers go on during the wait, so their handlers can run before this returns.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}
