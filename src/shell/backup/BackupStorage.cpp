/*
 * Tells which mounted volumes are fixed and which are removable, and how much room the volume of a
 * folder has. Callers go through BackupStorage::get(), which hands out the installed replacement
 * or else one built-in object. That object walks the mounted volumes afresh on each call and sorts
 * them by the kernel's removable flag.
 */
#include "backup/BackupStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include "gui/FileDialogs.h"

namespace {

// "/dev/sdb1" -> "sdb", "/dev/nvme0n1p2" -> "nvme0n1", "/dev/mmcblk0p1" -> "mmcblk0".
QString diskOf(const QString& device) {
  QString name = QFileInfo(device).fileName();
  // NVMe and MMC disk names end in a digit themselves, so their "p<number>" suffix is tried first;
  // cutting only the trailing digits would turn "nvme0n1p2" into "nvme0n1p".
  static const QRegularExpression partNumbered(QStringLiteral("^((?:nvme\\d+n\\d+)|(?:mmcblk\\d+))p\\d+$"));
  const auto m = partNumbered.match(name);
  if (m.hasMatch()) return m.captured(1);
  name.remove(QRegularExpression(QStringLiteral("\\d+$")));
  return name;
}

bool isRemovable(const QStorageInfo& v) {
  const QString dev = QString::fromLocal8Bit(v.device());
  if (!dev.startsWith(QLatin1String("/dev/"))) return false;
  QFile f(QStringLiteral("/sys/block/") + diskOf(dev) + QStringLiteral("/removable"));
  // A device without a readable flag counts as fixed.
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.readAll().trimmed() == "1";
}

class RealStorage : public IBackupStorage {
 public:
  QStringList FixedDrives() override { return list(false); }
  QStringList RemovableDrives() override { return list(true); }
  TDriveSpace Space(const QString& folder) override {
    TDriveSpace s;
    QStorageInfo v(folder);
    // ok stays false here, which tells the caller that the zero sizes are not measurements.
    if (!v.isValid() || !v.isReady()) return s;
    s.ok = true;
    s.drive = v.rootPath();
    s.availableToUser = v.bytesAvailable();
    s.total = v.bytesTotal();
    s.totalFree = v.bytesFree();
    return s;
  }

 private:
  static QStringList list(bool removable) {
    QStringList out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
      if (!v.isValid() || !v.isReady() || v.isReadOnly()) continue;
      // Keeps out mounts with no device node behind them, such as tmpfs and proc.
      if (!QString::fromLocal8Bit(v.device()).startsWith(QLatin1String("/dev/"))) continue;
      if (isRemovable(v) == removable) out << v.rootPath();
    }
    out.sort();
    return out;
  }
};

IBackupStorage* g_storage = nullptr;
}  // namespace

QStringList IBackupStorage::UserFolders() {
  QStringList out;
  for (const QString& f : {FileDialogs::userFolder(),
                           QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QDir::homePath()}) {
    // Cleaned before the comparison, so "/home/u/" and "/home/u" count as one folder.
    const QString clean = QDir::cleanPath(f);
    if (!f.isEmpty() && QFileInfo(clean).isDir() && !out.contains(clean)) out << clean;
  }
  return out;
}

namespace BackupStorage {
IBackupStorage& get() {
  static RealStorage real;
  return g_storage ? *g_storage : real;
}
void set(IBackupStorage* storage) { g_storage = storage; }
}  // namespace BackupStorage
