#include "app/ProgramLook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>

namespace ProgramLook {

void Apply() {
  // Qt's own texts ("Choose", "Cancel", the folder picker's labels) from the
  // Persian translation Debian installs beside Qt
  static QTranslator* qtTexts = nullptr;
  if (!qtTexts) {
    qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qtTexts);
  }
  // The style's disabled text is a light grey that vanishes on a grey box;
  // a darker one keeps a disabled box's value readable and still looks disabled.
  QPalette pal = QApplication::palette();
  const QColor disabledText(0x5E, 0x5E, 0x5E);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, disabledText);
  QApplication::setPalette(pal);
}

}  // namespace ProgramLook
