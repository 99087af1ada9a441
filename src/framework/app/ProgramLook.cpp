#include "app/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "app/Translations.h"

namespace ProgramLook {

void Apply() {
  // Qt's own texts (buttons, the folder picker) in Persian
  Translations::InstallPersian();
  // The style's disabled text is a light grey that vanishes on a grey box;
  // a darker one keeps a disabled box's value readable and still looks disabled.
  QPalette pal = QApplication::palette();
  const QColor disabledText(0x5E, 0x5E, 0x5E);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, disabledText);
  QApplication::setPalette(pal);
}

void InstallFonts() {
  for (const char* name : {"Benyamin", "BenyaminNum", "Melody", "B Titr", "Tahoma", "Segoe UI"})
    QFont::insertSubstitutions(QString::fromLatin1(name), {QStringLiteral("Vazirmatn"), QStringLiteral("Noto Sans Arabic"),
                                                          QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans")});
}

}  // namespace ProgramLook
