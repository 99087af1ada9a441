/*
 * Fetches update data over https, either into memory or into a file. Both public calls check the
 * address before they open a file or a connection, then run the same blocking GET, which hands
 * body chunks to a callback and raises on transport failures. An HTTP status other than 200 comes
 * back to the caller, who decides what it means. The file call also passes byte counts to the
 * progress bar's binder.
 */
#include "update/UpdateHttp.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <functional>

#include "core/Exceptions.h"
#include "update/UpdateOptions.h"

namespace {

QSslConfiguration tlsConfiguration() {
  QSslConfiguration c = QSslConfiguration::defaultConfiguration();
  c.setProtocol(QSsl::TlsV1_2OrLater);
  c.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const QString caFile = UpdateOptions().CaCertificatesFile;
  if (!caFile.isEmpty()) {
    // setCaCertificates replaces the whole list, so the extra file's certificates are added to the
    // default ones first; setting them alone would drop the system's trust.
    QList<QSslCertificate> cas = c.caCertificates();
    cas += QSslCertificate::fromPath(caFile, QSsl::Pem);
    c.setCaCertificates(cas);
  }
  return c;
}

QUrl httpsUrl(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    throw Exception(QStringLiteral("Update address is not https: %1").arg(text));
  return url;
}

struct Answer {
  int status = 0;
  QString reason;
};

// One GET. onData receives the body of a 200 answer as it arrives (false
// stops the transfer); onProgress the byte counts.
Answer get(const QUrl& url, int connectMs, int responseMs, const std::function<bool(const QByteArray&)>& onData,
           const std::function<void(qint64, qint64)>& onProgress = {}) {
  QNetworkAccessManager nam;
  QNetworkRequest request(url);
  request.setSslConfiguration(tlsConfiguration());
  // redirects may move between https addresses, never down to http
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Counts the time in which no data moves, not the whole transfer, so a slow download that keeps
  // delivering is not cut off.
  request.setTransferTimeout(responseMs);
  QNetworkReply* reply = nam.get(request);
  QEventLoop loop;
  QTimer connectTimer;
  connectTimer.setSingleShot(true);
  bool connectTimedOut = false;
  bool stoppedByReceiver = false;
  QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] {
    connectTimedOut = true;
    reply->abort();
  });
  // The connection wait covers everything up to the end of the TLS handshake; from there on only
  // the transfer time-out applies.
  QObject::connect(reply, &QNetworkReply::encrypted, &connectTimer, &QTimer::stop);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    const QByteArray chunk = reply->readAll();
    // The body of an error page is read but dropped, so it never reaches the caller's text or
    // file.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
    if (!onData(chunk)) {
      // abort() finishes the reply and so ends the loop. The flag records that the receiver caused
      // it, since the reply itself only shows a cancelled operation.
      stoppedByReceiver = true;
      reply->abort();
    }
  });
  if (onProgress) QObject::connect(reply, &QNetworkReply::downloadProgress, reply, onProgress);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  connectTimer.start(connectMs);
  // A reply that has already finished would have sent its quit before the loop ran, and exec()
  // would then wait forever.
  if (!reply->isFinished()) loop.exec();

  Answer a;
  a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  a.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QString error = reply->errorString();
  const bool failed = reply->error() != QNetworkReply::NoError;
  const bool stillHttps = reply->url().scheme() == QLatin1String("https");
  reply->deleteLater();
  // The local causes are tested first: an aborted reply also carries a network error, which would
  // otherwise hide the real reason.
  if (stoppedByReceiver) throw Exception(QStringLiteral("Update download stopped: the file could not be written"));
  if (connectTimedOut) throw Exception(QStringLiteral("Update service: connection timed out"));
  if (!stillHttps) throw Exception(QStringLiteral("Update service answered outside https"));
  // an HTTP answer other than 200 also shows as an error, with its status
  if (failed && a.status == 0) throw Exception(QStringLiteral("Update service: %1").arg(error));
  // Status 200 with an error means the body broke off after the headers, so what has arrived is
  // incomplete and must not count as success.
  if (failed && a.status == 200) throw Exception(QStringLiteral("Update service: %1").arg(error));
  return a;
}

}  // namespace

bool HttpGetText(const QString& Url, QString& Text) {
  const QUrl url = httpsUrl(Url);
  const int ms = UpdateOptions().ManifestTimeoutMs;
  QByteArray body;
  const Answer a = get(url, ms, ms, [&](const QByteArray& chunk) {
    body += chunk;
    return true;
  });
  // Text is assigned only after this test, so it keeps its old content on any other status.
  if (a.status != 200) return false;
  Text = QString::fromUtf8(body);
  return true;
}

bool HttpDownloadToFile(const QString& Url, const QString& DestPath, QProgressBar* ProgressBar) {
  if (ProgressBar) {
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
  }
  const QUrl url = httpsUrl(Url);
  QDir().mkpath(QFileInfo(DestPath).absolutePath());
  QFile file(DestPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Cannot create %1: %2").arg(DestPath, file.errorString()));
  TReceiveDataBinder binder(ProgressBar);
  Answer a;
  try {
    const TUpdateOptions& o = UpdateOptions();
    a = get(
        url, o.DownloadConnectTimeoutMs, o.DownloadResponseTimeoutMs,
        [&](const QByteArray& chunk) { return file.write(chunk) == chunk.size(); },
        [&](qint64 received, qint64 total) {
          bool abort = false;
          binder.HandleReceive(nullptr, total, received, abort);
        });
    // QFile buffers its writes, so a full disk may show only here, after every chunk seemed to be
    // written.
    if (a.status == 200 && !file.flush())
      throw Exception(QStringLiteral("Cannot write %1: %2").arg(DestPath, file.errorString()));
  } catch (...) {
    file.close();
    file.remove();
    throw;
  }
  file.close();
  // get() returns normally for these statuses without having written anything, so the empty file
  // is removed here, outside the catch block.
  if (a.status != 200) {
    file.remove();
    throw Exception(QString::asprintf("HTTP %d %s", a.status, a.reason.toUtf8().constData()));
  }
  // Without a known length the creeping bar can stand anywhere at the end, so the full value is
  // set explicitly.
  if (ProgressBar) ProgressBar->setValue(100);
  return true;
}

void TReceiveDataBinder::HandleReceive(QObject*, qint64 AContentLength, qint64 AReadCount, bool&) {
  int percent;
  if (AContentLength > 0) {
    FTotalLen = AContentLength;
    // 2 of 3 bytes give 66.67 and show as 67.
    percent = int(std::lround(double(AReadCount) / double(AContentLength) * 100.0));
  } else {
    // Qt reports an unknown length as -1, which lands here: 96 becomes 98, and 98 becomes 100 %
    // 100 = 0.
    percent = FBar ? (FBar->value() + 2) % 100 : 0;
  }
  if (!FBar) return;
  // FLastRead starts at -1, so a first report of 0 bytes is not taken for a repeat.
  if (AReadCount == FLastRead) return;
  FBar->setValue(qBound(0, percent, 100));
  FLastRead = AReadCount;
}
