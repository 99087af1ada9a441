/*
 * Reads update archives with libzip and unpacks them in two phases. Both public functions open the
 * archive and pass it through checkedEntries, which goes over the full entry list before anything
 * is written, so one bad entry refuses the whole archive. UnzipToFolder then extracts into a
 * staging folder and moves the files into the target only after the last entry has been read
 * without error.
 */
#include "update/UpdateArchive.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "core/Exceptions.h"

namespace {

struct Archive {
  zip_t* z = nullptr;
  explicit Archive(const QString& path) {
    int err = 0;
    z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
      zip_error_t e;
      zip_error_init_with_code(&e, err);
      const QString text = QString::fromUtf8(zip_error_strerror(&e));
      zip_error_fini(&e);
      throw Exception(QStringLiteral("Update archive %1 cannot be read: %2").arg(path, text));
    }
  }
  ~Archive() {
    // zip_discard closes the archive without writing anything back.
    if (z) zip_discard(z);
  }
  // Two copies would discard the same handle twice.
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
};

struct Entry {
  zip_uint64_t index;
  QString name;
  bool isDir;
  mode_t mode;  // permission bits, 0 when the archive keeps none
};

[[noreturn]] void refuse(const QString& name, const QString& why) {
  throw Exception(QStringLiteral("Update archive refused: entry \"%1\" %2").arg(name, why));
}

QList<Entry> checkedEntries(zip_t* z) {
  QList<Entry> out;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!raw) throw Exception(QStringLiteral("Update archive: an entry without a name"));
    const QString name = QString::fromUtf8(raw);
    if (name.isEmpty() || name.contains(QChar(0))) refuse(name, QStringLiteral("has no usable name"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || drive.match(name).hasMatch())
      refuse(name, QStringLiteral("has an absolute path"));
    // Backslashes count as separators too, so "a\..\b" splits into "a", ".." and "b" and is
    // refused, while a name such as "a..b" stays one part and passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral(".."))) refuse(name, QStringLiteral("leaves the folder (..)"));

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) != 0)
      throw Exception(QStringLiteral("Update archive: entry \"%1\" cannot be read").arg(name));
    mode_t mode = 0;
    bool isDir = name.endsWith(QLatin1Char('/'));
    if (opsys == ZIP_OPSYS_UNIX) {
      // For Unix entries the upper 16 bits hold the file mode: 0x81ED0000 gives 0100755, a regular
      // file with permissions 0755.
      const mode_t full = mode_t(attributes >> 16);
      const mode_t type = full & S_IFMT;
      // A link unpacked first could lead a later entry's path out of the folder.
      if (type == S_IFLNK) refuse(name, QStringLiteral("is a link"));
      // Type 0 passes: such an entry records no file type.
      if (type != 0 && type != S_IFREG && type != S_IFDIR) refuse(name, QStringLiteral("is no plain file"));
      if (type == S_IFDIR) isDir = true;
      // Drops the set-user-ID, set-group-ID and sticky bits.
      mode = full & 0777;
    }
    out.append({zip_uint64_t(i), name, isDir, mode});
  }
  return out;
}

void extractFile(zip_t* z, const Entry& e, const QString& path) {
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(z, e.index, 0), &zip_fclose);
  if (!in) throw Exception(QStringLiteral("Update archive: entry \"%1\" cannot be opened").arg(e.name));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Cannot create %1: %2").arg(path, out.errorString()));
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const zip_int64_t got = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
    // libzip also reports a checksum mismatch this way, once the entry's data has been read to its
    // end.
    if (got < 0) throw Exception(QStringLiteral("Update archive: entry \"%1\" is damaged").arg(e.name));
    if (got == 0) break;
    if (out.write(buffer.constData(), got) != got)
      throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
  }
  out.close();
  // Mode 0 keeps the permissions the file was created with; the swap script itself makes the new
  // executable runnable.
  if (e.mode) ::chmod(QFile::encodeName(path).constData(), e.mode);
}

}  // namespace

QStringList CheckedArchiveEntries(const QString& ZipFile) {
  Archive a(ZipFile);
  QStringList names;
  for (const Entry& e : checkedEntries(a.z)) names << e.name;
  return names;
}

void UnzipToFolder(const QString& ZipFile, const QString& DestFolder) {
  Archive a(ZipFile);
  const QList<Entry> entries = checkedEntries(a.z);
  // The staging folder is made inside this one, so it has to exist first. Staging there also
  // avoids a rename from another file system, which would fail.
  if (!QDir().mkpath(DestFolder)) throw Exception(QStringLiteral("Cannot create the folder %1").arg(DestFolder));
  const QString dest = QDir(DestFolder).absolutePath();

  // unpack everything beside the target first
  QTemporaryDir staging(dest + QStringLiteral("/.update-XXXXXX"));
  if (!staging.isValid()) throw Exception(QStringLiteral("Cannot unpack into %1").arg(dest));
  QList<QString> files;
  for (const Entry& e : entries) {
    const QString rel = QDir::cleanPath(QString(e.name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QString path = staging.path() + QLatin1Char('/') + rel;
    if (e.isDir) {
      QDir().mkpath(path);
      continue;
    }
    // An archive need not list its folders: "lib/x" may come without an entry for "lib".
    QDir().mkpath(QFileInfo(path).absolutePath());
    extractFile(a.z, e, path);
    files << rel;
  }

  // then move it into place, folders first
  QDirIterator dirs(staging.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (dirs.hasNext()) {
    const QString rel = QDir(staging.path()).relativeFilePath(dirs.next());
    // mkpath also makes missing parents and accepts existing folders, so the order of the walk
    // does not matter.
    if (!QDir().mkpath(dest + QLatin1Char('/') + rel))
      throw Exception(QStringLiteral("Cannot create the folder %1").arg(dest + QLatin1Char('/') + rel));
  }
  // Each move relies on its parent folder, which the loop above has made.
  for (const QString& rel : files) {
    const QByteArray from = QFile::encodeName(staging.path() + QLatin1Char('/') + rel);
    const QByteArray to = QFile::encodeName(dest + QLatin1Char('/') + rel);
    // rename(2) replaces an existing file in one step
    if (std::rename(from.constData(), to.constData()) != 0)
      throw Exception(QStringLiteral("Cannot put %1 in place").arg(rel));
  }
}
