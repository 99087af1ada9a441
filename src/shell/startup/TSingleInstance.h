#pragma once
#include <QString>
#include <memory>

class QLockFile;

// The program's single-instance guard: a lock named after the guard ("Tolvane")
// in the user's runtime folder, kept until the process ends. A lock left by a
// process that died is taken over.
class TSingleInstance {
 public:
  explicit TSingleInstance(const QString& name = QStringLiteral("Tolvane"));
  ~TSingleInstance();

  // True when this process now holds the lock; false when another copy runs.
  bool TryAcquire();
  bool Held() const;

  // The folder of the lock file (tests point it elsewhere; empty restores the default).
  static QString LockDir();
  static void SetLockDir(const QString& dir);

 private:
  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
};
