#include "launcher/TMainClass.h"

// The treasury lives above the shell and installs these entries at start-up.

void TMainClass::RasGiriCheck() { Entries.RasGiriCheck(); }

void TMainClass::IntelligenceRasGiri() { Entries.IntelligenceRasGiri(); }
