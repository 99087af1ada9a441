#include "controls/AccountCodeLookup.h"

#include "db/TDMMain.h"
#include "lookups/TMainMethods.h"

namespace {

// A part as a number; blank reads as 0, anything but digits is no account.
bool partValue(const QString& part, qlonglong& out) {
  const QString t = part.trimmed();
  if (t.isEmpty()) {
    out = 0;
    return true;
  }
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  bool ok = false;
  out = t.toLongLong(&ok);
  return ok;
}

class ChartLookup : public IAccountCodeLookup {
 public:
  QString HesabName(const QString& kol, const QString& moeen, const QString& taf1,
                    const QString& taf2) override {
    qlonglong k, m, t1, t2;
    if (!partValue(kol, k) || !partValue(moeen, m) || !partValue(taf1, t1) || !partValue(taf2, t2)) return {};
    if (!DMMain) return {};
    // a second detail account is known by its own code alone
    if (t2 != 0) return TMainMethods::AccountLevelName(lTafsili2, k, m, t1, t2);
    if (t1 != 0) return TMainMethods::AccountLevelName(lTafsili1, k, m, t1, t2);
    if (m != 0) return TMainMethods::AccountLevelName(lMoeen, k, m, t1, t2);
    if (k != 0) return TMainMethods::AccountLevelName(lKol, k, m, t1, t2);
    return {};
  }
};

IAccountCodeLookup* g_installed = nullptr;

}  // namespace

namespace AccountCodeLookup {

IAccountCodeLookup& get() {
  static ChartLookup chart;
  return g_installed ? *g_installed : chart;
}

void set(IAccountCodeLookup* lookup) { g_installed = lookup; }

}  // namespace AccountCodeLookup
