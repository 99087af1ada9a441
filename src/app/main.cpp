#include <QApplication>
#include <QFont>

#include "MainWindow.h"
#include "db/TDMMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tolvane"));
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // The forms' font names map to the Persian fonts installed on this computer.
  for (const char* name : {"Benyamin", "BenyaminNum", "Melody", "B Titr", "Tahoma", "Segoe UI"})
    QFont::insertSubstitutions(QString::fromLatin1(name), {QStringLiteral("Vazirmatn"), QStringLiteral("Noto Sans Arabic"),
                                                          QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans")});

  MainWindow window;
  TDMMain dm;
  window.show();
  return app.exec();
}
