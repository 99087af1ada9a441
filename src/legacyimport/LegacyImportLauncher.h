#pragma once

class TMainClass;

namespace LegacyImportLauncher {
// Installs the legacy import behind its launcher entry.
void RegisterLegacyImport(TMainClass& main);
}
