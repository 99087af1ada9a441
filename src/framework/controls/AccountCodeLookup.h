#pragma once
#include <QString>

// The few account look-ups the account-code controls offer, behind an interface
// so that the shared look-up service can take them over.
class IAccountCodeLookup {
 public:
  virtual ~IAccountCodeLookup() = default;
  // Name of the account that the four parts name, at its deepest non-zero part;
  // empty when there is no such account (or every part is zero).
  virtual QString HesabName(const QString& kol, const QString& moeen, const QString& taf1,
                            const QString& taf2) = 0;
};

namespace AccountCodeLookup {
// The installed look-up, or the default one over the chart tables on the
// company connection.
IAccountCodeLookup& get();
// Installs a look-up (not owned); nullptr restores the default.
void set(IAccountCodeLookup* lookup);
}  // namespace AccountCodeLookup
