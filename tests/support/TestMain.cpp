#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/ProgramLook.h"
#include "core/TSecretStore.h"

// Every test program runs with a Qt application (offscreen), a registry
// stand-in and a secret key of its own, never the user's.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  // as the program: the chart pages' browser needs it before the application
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ProgramLook::Apply();
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  // secrets are kept with a key of the run's own, never the user's
  TSecretStore::SetDefaultKeyFile(settingsDir.path() + QStringLiteral("/secret.key"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
