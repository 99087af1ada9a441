/*
 * Keeps a lock file for a named guard, so TryAcquire fails at once in a second process while the
 * first one holds it.
 */
#include "startup/TSingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QString& lockDirOverride() {
  static QString dir;
  return dir;
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& name) : m_name(name) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::LockDir() {
  if (!lockDirOverride().isEmpty()) return lockDirOverride();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir;
}

void TSingleInstance::SetLockDir(const QString& dir) { lockDirOverride() = dir; }

bool TSingleInstance::TryAcquire() {
  if (Held()) return true;
  // A lock file cannot be created in a folder that does not exist yet, such as one given to
  // SetLockDir.
  QDir().mkpath(LockDir());
  auto lock = std::make_unique<QLockFile>(QDir(LockDir()).filePath(m_name + QStringLiteral(".lock")));
  // never stale by age: only a lock whose process is gone is taken over
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  // Stored only once locked, so a failed try leaves m_lock as it was.
  m_lock = std::move(lock);
  return true;
}

bool TSingleInstance::Held() const { return m_lock && m_lock->isLocked(); }
