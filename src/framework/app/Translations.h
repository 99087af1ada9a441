#pragma once

// Qt's own texts in Persian: the standard buttons, the file dialogs, the
// context menus of the edit boxes. Qt's translation (qtbase_fa, from Debian's
// qt6-translations-l10n) and, over it, the words this program uses for the
// standard buttons.
namespace Translations {
// Installs both on the running application once; true when Qt's file was found.
bool InstallPersian();
}  // namespace Translations
