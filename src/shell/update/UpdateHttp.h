#pragma once
#include <QString>
#include <QtGlobal>

class QObject;
class QProgressBar;

// The self-update's HTTP client: Qt Network over HTTPS only, certificates
// verified against the system's CAs and UpdateOptions().CaCertificatesFile,
// TLS 1.2 or later. Both calls block the caller in a local event loop, so the
// interface keeps painting.

// GET with connection and response time-outs of UpdateOptions().ManifestTimeoutMs.
// Status 200: Text is the body decoded as UTF-8 and the answer True; any other
// status answers False. A failure of the network or of TLS, a time-out or an
// address that is not https raises.
bool HttpGetText(const QString& Url, QString& Text);

// Downloads Url into a newly created file DestPath (its folder is made when
// missing), moving the bar (may be null) from 0 to 100. True on status 200;
// any other status raises "HTTP <status> <status text>", other failures raise
// too; the file is removed on every failure.
bool HttpDownloadToFile(const QString& Url, const QString& DestPath, QProgressBar* ProgressBar);

// Moves a progress bar as a download's data arrives.
class TReceiveDataBinder {
 public:
  explicit TReceiveDataBinder(QProgressBar* ABar) : FBar(ABar) {}

  QProgressBar* FBar;
  qint64 FTotalLen = -1;
  qint64 FLastRead = -1;

  // With a known length (> 0) the bar shows the percent read, rounded; without
  // one it creeps by 2 and wraps at 100. A repeated byte count changes nothing.
  // The download is never cancelled from here (Abort is left alone).
  void HandleReceive(QObject* Sender, qint64 AContentLength, qint64 AReadCount, bool& Abort);
};
