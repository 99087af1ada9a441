#pragma once
#include <QByteArray>
#include <QString>

// What the self-update works with. The defaults are the build's settings and
// the fixed waits; tests point them at a local server, a test CA and a test key.
struct TUpdateOptions {
  // The update service, "https://host[:port]" (UpdateBuildSettings::Host()).
  QString Host;
  // The publisher's public key, DER (UpdateBuildSettings::PublicKeyDer()).
  QByteArray PublicKeyDer;
  // A PEM file of further CA certificates to trust beside the system's.
  QString CaCertificatesFile;
  // The process the swap script waits for; 0 is this program.
  qint64 WaitForPid = 0;
  // The pause between unpacking and starting the swap script.
  int SettleDelayMs = 1000;
  // The manifest: connection and response time-outs.
  int ManifestTimeoutMs = 3000;
  // The archive: connection time-out, and the longest pause in the response.
  int DownloadConnectTimeoutMs = 15000;
  int DownloadResponseTimeoutMs = 600000;

  static TUpdateOptions Defaults();
};

// The program-wide options; tests change them and put the defaults back.
TUpdateOptions& UpdateOptions();
