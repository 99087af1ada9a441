#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The outcome of one request: an HTTP answer (any status), or a failure that
// left no answer (no connection, time-out, an untrusted certificate).
struct THttpReply {
  enum TFailure { hfNone, hfConnection, hfTimeout, hfTls, hfOther };

  bool Answered = false;  // an HTTP status came back
  int Status = 0;
  QString ReasonPhrase;
  QByteArray Body;        // decoded when the server compressed it
  THttpHeaders Headers;   // as received, names as sent
  TFailure Failure = hfNone;
  QString ErrorText;      // what failed when nothing was answered
  QString Url;            // the address the request went to

  // A status in 200..299.
  bool Ok() const { return Answered && Status >= 200 && Status <= 299; }
  // The body read as UTF-8.
  QString Text() const { return QString::fromUtf8(Body); }
  // The value of a received header (case-insensitive), empty when missing.
  QByteArray Header(const QByteArray& name) const;
  // The Content-Type's type without parameters, lower case ("application/json").
  QString MimeType() const;
};

// An HTTP client over Qt Network with settings of its own: time-outs, accepted
// type and encoding, custom headers. It keeps no cookies and speaks HTTP/1.1.
// HTTPS certificates are verified against the system's authorities and the
// CA file of the settings (NetworkSettings::ExtraCaFile), TLS 1.2 or later.
//
// Two ways to send:
// - Execute: "synchronous"; returns the outcome. The caller's thread waits in
//   a local event loop that keeps painting but holds back user input.
// - Start: asynchronous; returns at once, the outcome arrives through the
//   signals, on the thread the channel lives in (the interface thread).
//
// Time-outs: the connection and the sending of the request must be done within
// ConnectTimeoutMs + SendTimeoutMs; after that the answer must keep coming,
// with no pause longer than ResponseTimeoutMs. Either failure is hfTimeout.
class THttpChannel : public QObject {
  Q_OBJECT
 public:
  enum TEncoding {
    heCompressed,  // "gzip, deflate", decoded here
    heIdentity,    // "identity"
  };

  explicit THttpChannel(QObject* parent = nullptr);
  ~THttpChannel() override;

  int ConnectTimeoutMs = 20000;
  int SendTimeoutMs = 3000;
  int ResponseTimeoutMs = 10000;
  QByteArray Accept = "*/*";
  TEncoding AcceptEncoding = heCompressed;
  QByteArray AcceptCharset;  // empty: not sent
  bool FollowRedirects = false;
  QByteArray UserAgent;      // empty: DefaultUserAgent()
  // A PEM file of CA certificates this channel trusts beside the system's and
  // the settings' (a service with an authority of its own); empty: none.
  QString ExtraCaFile;

  // Headers sent with every later request (a name set again replaces its value).
  void SetHeader(const QByteArray& name, const QByteArray& value);
  void RemoveHeader(const QByteArray& name);
  void ClearHeaders();
  QByteArray Header(const QByteArray& name) const;
  const THttpHeaders& Headers() const { return m_headers; }

  // Per request: headers that replace the channel's of the same name; a null
  // value (QByteArray()) leaves that header out of this request.
  THttpReply Execute(const QByteArray& method, const QString& url, const QByteArray& body = QByteArray(),
                     const THttpHeaders& headers = {});
  THttpReply Get(const QString& url, const THttpHeaders& headers = {}) { return Execute("GET", url, {}, headers); }
  THttpReply Post(const QString& url, const QByteArray& body, const THttpHeaders& headers = {}) {
    return Execute("POST", url, body, headers);
  }

  void Start(const QByteArray& method, const QString& url, const QByteArray& body = QByteArray(),
             const THttpHeaders& headers = {});
  void StartGet(const QString& url) { Start("GET", url); }
  // Ends the running asynchronous requests; their signals do not come.
  void AbortAll();
  bool Busy() const;

  static QByteArray DefaultUserAgent();

 signals:
  // An asynchronous request got an HTTP answer (any status).
  void RequestCompleted(const THttpReply& reply);
  // An asynchronous request got no answer (reply.Failure, reply.ErrorText).
  void RequestError(const THttpReply& reply);
  // Some of an asynchronous answer's body arrived.
  void ReceiveData(qint64 received, qint64 total);

 private:
  class TRequest;
  TRequest* send(const QByteArray& method, const QString& url, const QByteArray& body, const THttpHeaders& headers);

  QNetworkAccessManager* m_nam;
  QString m_tlsKey;  // the trusted authorities of the last HTTPS request
  THttpHeaders m_headers;
  QList<TRequest*> m_running;
};

Q_DECLARE_METATYPE(THttpReply)
