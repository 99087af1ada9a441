/*
 * Takes an update from the manifest to a started swap script, each step a precondition of the
 * next. Update_StartupCheck calls Update_CheckAndStart, which compares versions, verifies the
 * signature, downloads and unpacks, then hands over to WriteAndRunSwapBatch. That function leaves
 * by throwing EAbort once the script is started, and Update_StartupCheck turns this into true;
 * other exceptions are logged there and become false. The script moves nothing until this process
 * has ended.
 */
#include "update/SelfUpdate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "update/UpdateArchive.h"
#include "update/UpdateHttp.h"
#include "update/UpdateOptions.h"
#include "update/UpdateSignature.h"
#include "update/UpdateVersion.h"

namespace {

// Waits for the program to end, swaps the executable, starts the new build.
// Arguments: process id, old file name, new file name; run in the program folder.
const char* const kSwapScript = R"(#!/bin/sh
# Written by the program's self-update; runs detached from it.
pid=$1
old=$2
new=$3
running() {
  kill -0 "$pid" 2>/dev/null || return 1
  # ended but not yet reaped by its parent counts as ended
  ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null
}
while running; do sleep 0.2; done
if [ -f "$new" ]; then
  chmod +x "$new" && mv -f "$new" "$old"
fi
exec "./$old" </dev/null >/dev/null 2>&1
)";

class EUpdateRefused : public Exception {
 public:
  explicit EUpdateRefused(const QString& m) : Exception(m, QStringLiteral("EUpdateRefused")) {}
};

void hideBar(QProgressBar* bar) {
  if (bar) bar->hide();
}

// The bar is hidden again however the check ends.
struct BarHider {
  // Covers the early returns, the refusals and the EAbort after a started swap alike. The bar is
  // not owned and may be null.
  QProgressBar* bar;
  ~BarHider() { hideBar(bar); }
};

// Names that pass are appended to the program folder's path and to "./" in the script, where a
// separator, "." or ".." would point somewhere else.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QByteArray fileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(&f);
  return h.result().toHex();
}

}  // namespace

QString UpdateManifestURL() {
  QString host = UpdateOptions().Host;
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host + QLatin1String(kUpdateManifestPath);
}

QString UpdateNewExeName(const QString& EXEName) {
  // Only the last dot separates the extension: "Tolvane-1.2" has the base "Tolvane-1" and the
  // suffix "2", which gives "Tolvane-1NEW.2".
  const QFileInfo fi(EXEName);
  const QString suffix = fi.suffix();
  return fi.completeBaseName() + QStringLiteral("NEW") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString UpdateSwapScriptName(const QString& EXEName) { return QFileInfo(EXEName).completeBaseName() + ".sh"; }

bool Update_CheckAndStart(const QString& ManifestURL, const QString& EXEName, QProgressBar* ProgressBar) {
  hideBar(ProgressBar);
  BarHider hider{ProgressBar};

  QString text;
  if (!HttpGetText(ManifestURL, text)) return false;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return false;
  const QJsonObject manifest = doc.object();
  const QString version = manifest.value(QStringLiteral("version")).toString();
  const QString url = manifest.value(QStringLiteral("url")).toString();
  if (version.isEmpty() || url.isEmpty()) return false;

  if (!isPlainFileName(EXEName)) throw Exception(QStringLiteral("Not a file name: %1").arg(EXEName));
  const QString dir = AppPaths::programDir();
  const QString current = GetExeFileVersion(dir + QLatin1Char('/') + EXEName);
  if (CompareVersions(version, current) <= 0) return true;

  // the manifest must be the publisher's before anything is fetched
  const QString sha256 = manifest.value(QStringLiteral("sha256")).toString().trimmed().toLower();
  static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
  if (!hex64.match(sha256).hasMatch()) throw EUpdateRefused(QStringLiteral("Update manifest has no SHA-256"));
  // With this option malformed base64 gives an empty array instead of a signature pieced together
  // from the readable characters.
  const QByteArray signature = QByteArray::fromBase64(manifest.value(QStringLiteral("signature")).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // The signature binds the version to the hash, so neither can be exchanged alone. The url is not
  // in the signed text; what it delivers is tied to the signature by the hash comparison after the
  // download.
  if (!UpdateSignature::Verify(UpdateOptions().PublicKeyDer, UpdateSignature::SignedText(version, sha256), signature))
    throw EUpdateRefused(QStringLiteral("Update manifest is not signed by the publisher"));

  if (ProgressBar) ProgressBar->show();
  const QString NEW = UpdateNewExeName(EXEName);
  const QString archive = dir + QLatin1Char('/') + QLatin1String(kUpdateArchiveName);
  QFile::remove(archive);
  HttpDownloadToFile(url, archive, ProgressBar);
  hideBar(ProgressBar);

  // the archive must be the one signed for, hold the new build and nothing
  // that leaves the folder
  try {
    if (fileSha256(archive) != sha256.toLatin1())
      throw EUpdateRefused(QStringLiteral("Update archive does not match the manifest's SHA-256"));
    const QStringList entries = CheckedArchiveEntries(archive);
    // Names are compared whole, so the new build has to lie at the top level: "bin/TolvaneNEW"
    // does not count as "TolvaneNEW".
    if (!entries.contains(NEW)) throw EUpdateRefused(QStringLiteral("Update archive lacks %1").arg(NEW));
    UnzipToFolder(archive, dir);
  } catch (...) {
    // A rejected archive is deleted here. After a successful unpacking the file stays, until
    // TStartup::deleteUpdateLeftovers removes it at the next start.
    QFile::remove(archive);
    throw;
  }
  if (UpdateOptions().SettleDelayMs > 0) QThread::msleep(ulong(UpdateOptions().SettleDelayMs));
  WriteAndRunSwapBatch(EXEName, NEW);
}

void WriteAndRunSwapBatch(const QString& oldEXE, const QString& NewExeName) {
  if (!isPlainFileName(oldEXE) || !isPlainFileName(NewExeName))
    throw Exception(QStringLiteral("Not a file name: %1 / %2").arg(oldEXE, NewExeName));
  const QString dir = AppPaths::programDir();
  const QString scriptPath = dir + QLatin1Char('/') + UpdateSwapScriptName(oldEXE);
  // QSaveFile puts the script under its final name only at commit, so a failed write does not
  // leave half a script there.
  QSaveFile script(scriptPath);
  if (!script.open(QIODevice::WriteOnly) || script.write(kSwapScript) < 0 || !script.commit())
    throw Exception(QStringLiteral("Cannot write %1").arg(scriptPath));
  QFile::setPermissions(scriptPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  const qint64 pid = UpdateOptions().WaitForPid > 0 ? UpdateOptions().WaitForPid : QCoreApplication::applicationPid();
  // The order matches $1, $2 and $3 of kSwapScript. The script works with bare file names, so it
  // must be started with the program folder as its working directory.
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {scriptPath, QString::number(pid), oldEXE, NewExeName},
                               dir))
    throw Exception(QStringLiteral("Cannot start %1").arg(scriptPath));
  // Unwinds to start-up so that the process can end; until then the script keeps polling the
  // process id.
  throw EAbort();
}

bool Update_StartupCheck(QProgressBar* ProgressBar) {
  try {
    if (UpdateOptions().PublicKeyDer.isEmpty() || UpdateOptions().Host.isEmpty()) return false;
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Either return value means that no swap script was started, so both lead to false below; only
    // EAbort gives true.
    Update_CheckAndStart(UpdateManifestURL(), exe, ProgressBar);
  } catch (const EAbort&) {
    return true;
  } catch (const std::exception& e) {
    qWarning("Update check: %s", e.what());
  } catch (...) {
    qWarning("Update check failed");
  }
  hideBar(ProgressBar);
  return false;
}
