#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The drives a backup can go to and their space. The real one reads the mounted
// volumes (removable: /sys/block/<disk>/removable); tests install their own.
struct TDriveSpace {
  bool ok = false;
  QString drive;               // the volume's root as shown to the user
  qint64 availableToUser = 0;  // bytes
  qint64 total = 0;
  qint64 totalFree = 0;
};

class IBackupStorage {
 public:
  virtual ~IBackupStorage() = default;
  virtual QStringList FixedDrives() = 0;
  virtual QStringList RemovableDrives() = 0;
  virtual TDriveSpace Space(const QString& folder) = 0;
  // The user's own folders, offered first for the copy on this computer (a
  // drive's root is seldom one the user may write to): the documents folder,
  // the desktop and the home folder, those that exist, each once.
  virtual QStringList UserFolders();
};

namespace BackupStorage {
IBackupStorage& get();
// Installs a replacement (not owned); nullptr restores the real one.
void set(IBackupStorage* storage);
}  // namespace BackupStorage
