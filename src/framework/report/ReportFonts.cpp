/*
 * Gives Qt ordered lists of fallback families for a fixed set of font names, once per process;
 * later calls return at the static flag.
 */
#include "report/ReportFonts.h"

#include <QFont>
#include <QStringList>

namespace ReportFonts {

void ensureSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList body = {"Noto Naskh Arabic", "Noto Sans Arabic", "Nazli", "DejaVu Sans"};
  const QStringList titles = {"Titr", "Noto Kufi Arabic", "Noto Naskh Arabic", "DejaVu Sans"};
  const QStringList plain = {"Noto Sans Arabic", "Noto Sans", "DejaVu Sans"};
  const struct {
    const char* name;
    const QStringList& to;
  } map[] = {{"BenyaminNum", body}, {"Benyamin", body}, {"Melody", body}, {"B Titr", titles},
             {"B Nazanin", body},   {"B Mitra", body},  {"Tahoma", plain}, {"Segoe UI", plain},
             {"Arial", plain}};
  // insertSubstitutions appends to a name's list, so a name that already has substitutes is
  // skipped to keep its order.
  for (const auto& m : map)
    if (QFont::substitutes(QLatin1String(m.name)).isEmpty()) QFont::insertSubstitutions(QLatin1String(m.name), m.to);
}

}  // namespace ReportFonts
