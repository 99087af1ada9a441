/*
 * Sends HTTP requests through one QNetworkAccessManager, either blocking in Execute or reporting
 * by signals after Start. Both use send, which merges the headers, sets up TLS and wraps the reply
 * in a TRequest. That object runs the timeouts and turns the finished reply into a THttpReply,
 * where an HTTP error status still counts as an answer and a broken transfer or timeout is a
 * failure. Requests from Start stay in m_running until they finish or AbortAll deletes them.
 */
#include "net/THttpChannel.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "net/NetworkSettings.h"

namespace {

// Remembers nothing: the channels keep no cookies.
class TNoCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The system's authorities plus the settings' CA file and the channel's own,
// TLS 1.2 or later. Made once per set of CA files (and their change times):
// reading the system's store is slow. key tells which one it is.
QSslConfiguration tlsConfiguration(const QString& channelCaFile, QString* key) {
  static QMutex mutex;
  static QHash<QString, QSslConfiguration> cache;
  QStringList files;
  if (const QString f = NetworkSettings::ExtraCaFile(); !f.isEmpty()) files << f;
  if (!channelCaFile.isEmpty()) files << channelCaFile;
  // Path and change time together form the key, so replacing a CA file under the same name gives a
  // new key and a fresh configuration. Without extra files the key is empty and stands for the
  // system's authorities alone.
  key->clear();
  for (const QString& f : files)
    *key += f + QLatin1Char('|') + QFileInfo(f).lastModified().toString(Qt::ISODateWithMs) + QLatin1Char('|');
  // The lock is held while a missing configuration is built, so a second caller waits and then
  // finds it in the cache.
  QMutexLocker lock(&mutex);
  if (auto it = cache.constFind(*key); it != cache.constEnd()) return *it;
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setProtocol(QSsl::TlsV1_2OrLater);
  c.setPeerVerifyMode(QSslSocket::VerifyPeer);
  QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
  // A file that yields no certificate adds nothing and raises no error; the other authorities
  // still apply.
  for (const QString& f : files) cas += QSslCertificate::fromPath(f, QSsl::Pem);
  c.setCaCertificates(cas);
  cache.insert(*key, c);
  return c;
}

// A reply aborted by a timer reports a cancelled operation, which would end in the default branch
// here; result() therefore checks timedOut before using this mapping.
THttpReply::TFailure failureOf(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return THttpReply::hfConnection;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
      return THttpReply::hfTimeout;
    case QNetworkReply::SslHandshakeFailedError:
      return THttpReply::hfTls;
    default:
      return THttpReply::hfOther;
  }
}

// Errors that only report the HTTP status of an answer that did come (Qt
// files 400 under protocol errors and 407 under proxy errors); those below
// 100 mean the transfer itself broke.
bool isStatusError(QNetworkReply::NetworkError e) { return e == QNetworkReply::NoError || e >= 100; }

// Replaces an entry whatever the case of its name, so the last setter wins: setting "Accept" over
// "accept" leaves one entry, at the end. A null value only removes.
void setHeader(THttpHeaders& list, const QByteArray& name, const QByteArray& value) {
  // Runs backwards because removeAt shifts the entries behind i.
  for (int i = int(list.size()) - 1; i >= 0; --i)
    if (list.at(i).first.compare(name, Qt::CaseInsensitive) == 0) list.removeAt(i);
  if (!value.isNull()) list.append(qMakePair(name, value));
}

}  // namespace

// ---------------------------------------------------------------- the reply

QByteArray THttpReply::Header(const QByteArray& name) const {
  for (const auto& h : Headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

QString THttpReply::MimeType() const {
  // "Text/HTML; charset=utf-8" comes out as "text/html"; without the header the result is empty.
  QString t = QString::fromLatin1(Header("Content-Type"));
  const int semi = int(t.indexOf(QLatin1Char(';')));
  if (semi >= 0) t.truncate(semi);
  return t.trimmed().toLower();
}

// ---------------------------------------------------------------- one request

class THttpChannel::TRequest : public QObject {
 public:
  // Two timers take turns: connectTimer covers connecting and sending, responseTimer the wait for
  // the answer. The change happens at requestSent or at the first sign of an answer, whichever
  // comes first.
  TRequest(QNetworkReply* r, int connectSendMs, int sendMs, int responseMs) : reply(r) {
    connectTimer.setSingleShot(true);
    responseTimer.setSingleShot(true);
    responseTimer.setInterval(responseMs);
    connect(&connectTimer, &QTimer::timeout, this, [this] { timeOut(); });
    connect(&responseTimer, &QTimer::timeout, this, [this] { timeOut(); });
    // while the body goes out, each piece sent gives the sending its time again
    connect(reply, &QNetworkReply::uploadProgress, this, [this, sendMs](qint64 sent, qint64) {
      // Once the request is out, a late progress signal must not restart this timer, or it could
      // end a request that is only waiting for its answer.
      if (!requestSent && sent > 0) connectTimer.start(sendMs);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
      requestSent = true;
      connectTimer.stop();
      responseTimer.start();
    });
    // an answer coming in means the request went out
    auto moving = [this] {
      if (reply->isFinished()) return;
      requestSent = true;
      connectTimer.stop();
      // Starting again gives the full interval anew, so this limits the silence between pieces and
      // not the whole download: with 30 seconds, a piece every 20 seconds never times out.
      responseTimer.start();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, moving);
    connect(reply, &QNetworkReply::downloadProgress, this, moving);
    connect(reply, &QNetworkReply::finished, this, [this] {
      connectTimer.stop();
      responseTimer.stop();
    });
    connectTimer.start(connectSendMs);
  }
  ~TRequest() override {
    // an ended request's delete may come after its channel (and the replies'
    // owner) is gone
    if (!alive) return;
    // Disconnecting comes first because abort() emits finished, which must not reach an object
    // being destroyed.
    reply->disconnect(this);
    if (!reply->isFinished()) reply->abort();
    reply->deleteLater();
  }

  // Call it once, after the reply has finished: readAll() takes the body out, so a second call
  // would find it empty.
  THttpReply result() const {
    THttpReply r;
    r.Url = reply->request().url().toString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is not enough. A 404 carries error 203 and is an answer with its body, but a
    // connection closed halfway through a 200 carries error 2 and is a failure.
    if (!timedOut && status.isValid() && isStatusError(reply->error())) {
      r.Answered = true;
      r.Status = status.toInt();
      r.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      r.Body = reply->readAll();
      for (const auto& h : reply->rawHeaderPairs()) r.Headers.append(h);
      return r;
    }
    r.Failure = timedOut ? THttpReply::hfTimeout : failureOf(reply->error());
    if (r.Failure == THttpReply::hfNone) r.Failure = THttpReply::hfOther;
    r.ErrorText = timedOut ? QStringLiteral("The request timed out") : reply->errorString();
    return r;
  }

  QNetworkReply* reply;
  // Initialised from reply, so it must stay declared after it. It turns null when the reply is
  // destroyed first.
  QPointer<QNetworkReply> alive{reply};
  QTimer connectTimer;
  QTimer responseTimer;
  bool requestSent = false;
  bool timedOut = false;

 private:
  void timeOut() {
    if (reply->isFinished()) return;
    // Set before abort(), which emits finished at once; the handlers run from there read this flag
    // through result().
    timedOut = true;
    reply->abort();
  }
};

// ---------------------------------------------------------------- the channel

THttpChannel::THttpChannel(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this)) {
  // Lets a THttpReply travel through queued signal connections.
  qRegisterMetaType<THttpReply>();
  m_nam->setCookieJar(new TNoCookieJar(m_nam));
  // Each TRequest deletes its own reply, after the result has been read.
  m_nam->setAutoDeleteReplies(false);
}

// Ends the requests while the manager still exists; as a child of this object it is destroyed only
// afterwards.
THttpChannel::~THttpChannel() { AbortAll(); }

QByteArray THttpChannel::DefaultUserAgent() { return QByteArrayLiteral("Kelvaro/" KELVARO_VERSION); }

void THttpChannel::SetHeader(const QByteArray& name, const QByteArray& value) {
  // setHeader takes null as removal, so a null value is stored as an empty one and the entry
  // stays.
  setHeader(m_headers, name, value.isNull() ? QByteArray("") : value);
}

void THttpChannel::RemoveHeader(const QByteArray& name) { setHeader(m_headers, name, QByteArray()); }

void THttpChannel::ClearHeaders() { m_headers.clear(); }

QByteArray THttpChannel::Header(const QByteArray& name) const {
  for (const auto& h : m_headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

bool THttpChannel::Busy() const { return !m_running.isEmpty(); }

THttpChannel::TRequest* THttpChannel::send(const QByteArray& method, const QString& url, const QByteArray& body,
                                          const THttpHeaders& headers) {
  QNetworkRequest request{QUrl(url)};
  if (request.url().scheme() == QLatin1String("https")) {
    QString tlsKey;
    request.setSslConfiguration(tlsConfiguration(ExtraCaFile, &tlsKey));
    // a kept connection would go on with the authorities it was made with
    if (tlsKey != m_tlsKey) m_nam->clearConnectionCache();
    m_tlsKey = tlsKey;
  }
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // The following policy still refuses a redirect from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       FollowRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);

  THttpHeaders all;
  all.append(qMakePair(QByteArray("User-Agent"), UserAgent.isEmpty() ? DefaultUserAgent() : UserAgent));
  if (!Accept.isEmpty()) all.append(qMakePair(QByteArray("Accept"), Accept));
  // Qt offers "gzip, deflate" and decodes the answer itself only while the
  // header is its own; "identity" is asked for explicitly.
  if (AcceptEncoding == heIdentity) all.append(qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity")));
  if (!AcceptCharset.isEmpty()) all.append(qMakePair(QByteArray("Accept-Charset"), AcceptCharset));
  // Later sources override earlier ones: the channel's properties, then its stored headers, then
  // those of this call. A User-Agent given with the call thus replaces the default, and a null
  // value there drops the entry.
  for (const auto& h : m_headers) setHeader(all, h.first, h.second);
  for (const auto& h : headers) setHeader(all, h.first, h.second);
  for (const auto& h : all) request.setRawHeader(h.first, h.second);

  QNetworkReply* reply;
  if (method == "GET" && body.isEmpty()) reply = m_nam->get(request);
  else if (method == "DELETE" && body.isEmpty()) reply = m_nam->deleteResource(request);
  else reply = m_nam->sendCustomRequest(request, method, body);
  // Connecting and the first piece share one period: with 10 seconds to connect and 20 to send,
  // the first byte has 30 seconds to leave and each further piece 20.
  return new TRequest(reply, ConnectTimeoutMs + SendTimeoutMs, SendTimeoutMs, ResponseTimeoutMs);
}

THttpReply THttpChannel::Execute(const QByteArray& method, const QString& url, const QByteArray& body,
                                 const THttpHeaders& headers) {
  // This request never enters m_running, so Busy does not count it and AbortAll does not end it.
  std::unique_ptr<TRequest> req(send(method, url, body, headers));
  // A reply that has already finished would not signal again, and the loop would wait forever.
  if (!req->reply->isFinished()) {
    QEventLoop loop;
    connect(req->reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop keeps the timers running, so the timeouts work here too. User input is held back
    // until it ends, but other events can still run code meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return req->result();
}

void THttpChannel::Start(const QByteArray& method, const QString& url, const QByteArray& body,
                         const THttpHeaders& headers) {
  TRequest* req = send(method, url, body, headers);
  m_running.append(req);
  QNetworkReply* reply = req->reply;
  connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    // Progress without any bytes is not passed on; total is -1 while the size is unknown.
    if (received > 0) emit ReceiveData(received, total);
  });
  connect(reply, &QNetworkReply::finished, this, [this, req] {
    // Taken off the list before the signals go out, so a receiver that calls Busy or Start sees
    // the current state.
    m_running.removeOne(req);
    const THttpReply r = req->result();
    // Deletion is deferred because this runs inside the reply's finished signal, possibly from
    // within the request's own timeOut().
    req->deleteLater();
    if (r.Answered) emit RequestCompleted(r);
    else emit RequestError(r);
  });
}

void THttpChannel::AbortAll() {
  const QList<TRequest*> running = m_running;
  m_running.clear();
  for (TRequest* req : running) {
    // With the channel disconnected, the abort in the destructor cannot reach the finished
    // handler: a request ended here emits neither RequestCompleted nor RequestError, and is not
    // deleted twice.
    req->reply->disconnect(this);
    delete req;
  }
}
