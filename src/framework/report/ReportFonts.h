#pragma once

// The Persian font names the templates use, mapped to installed fonts so text
// never falls back to boxes. A mapping the program set already is kept.
namespace ReportFonts {
void ensureSubstitutions();
}
