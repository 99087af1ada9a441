/*
 * Reads and writes lists of row ids as flat binary files, four bytes for each id. Failures of the
 * folder or file end in ioError, which raises one exception type with the path and the system's
 * reason.
 */
#include "kardex/KardexTicks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include "core/AppPaths.h"
#include "core/Exceptions.h"

namespace KardexTicks {

namespace {
[[noreturn]] void ioError(const QString& what, const QString& path, const QString& why) {
  throw Exception(what + QStringLiteral(" \"") + path + QStringLiteral("\": ") + why, QStringLiteral("EInOutError"));
}
void makeFolderOf(const QString& path) {
  const QString dir = QFileInfo(path).absolutePath();
  // mkpath also succeeds when the folder is already there, so this can run before each read and
  // write.
  if (!QDir().mkpath(dir)) ioError(QStringLiteral("Cannot create folder"), dir, QString());
}
}  // namespace

QString folder() { return AppPaths::writableDir() + QStringLiteral("/DataStore"); }

QString filePath(const QString& fileName) { return folder() + QLatin1Char('/') + fileName; }

QList<qint32> Read(const QString& path) {
  makeFolderOf(path);
  QFile f(path);
  if (!f.exists()) {
    if (!f.open(QIODevice::WriteOnly)) ioError(QStringLiteral("Cannot create file"), path, f.errorString());
    f.close();
    return {};
  }
  if (!f.open(QIODevice::ReadOnly)) ioError(QStringLiteral("Cannot open file"), path, f.errorString());
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) ioError(QStringLiteral("Cannot read file"), path, f.errorString());
  QList<qint32> ids;
  ids.reserve(int(bytes.size() / 4));
  // The bound admits whole entries only: with 10 bytes the loop reads at 0 and 4, then stops at 8
  // because 12 is past the end.
  for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) ids.append(qFromLittleEndian<qint32>(bytes.constData() + i));
  return ids;
}

void Write(const QString& path, const QList<qint32>& ids) {
  makeFolderOf(path);
  // The buffer starts uninitialized because the loop fills each of its bytes.
  QByteArray bytes(qsizetype(ids.size()) * 4, Qt::Uninitialized);
  for (int i = 0; i < ids.size(); ++i) qToLittleEndian<qint32>(ids[i], bytes.data() + qsizetype(i) * 4);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) ioError(QStringLiteral("Cannot create file"), path, f.errorString());
  if (f.write(bytes) != bytes.size()) ioError(QStringLiteral("Cannot write file"), path, f.errorString());
  // The old file is replaced only here. An error raised earlier leaves it as it was.
  if (!f.commit()) ioError(QStringLiteral("Cannot write file"), path, f.errorString());
}

}  // namespace KardexTicks
