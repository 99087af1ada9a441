#include "controls/AccountCodeLookup.h"

#include "db/TADOQuery.h"
#include "db/TDMMain.h"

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
    // a second detail account is known by its own code alone
    if (t2 != 0) return name("SELECT CName FROM tbl_Second_Tafsili WHERE Code = :t2", {{"t2", t2}});
    if (t1 != 0)
      return name("SELECT CName FROM tbl_First_Tafsili WHERE KolCode = :k AND MoeenCode = :m AND Code = :t1",
                  {{"k", k}, {"m", m}, {"t1", t1}});
    if (m != 0) return name("SELECT CName FROM tbl_Moeen WHERE KolCode = :k AND Code = :m", {{"k", k}, {"m", m}});
    if (k != 0) return name("SELECT CName FROM tbl_Kol WHERE Code = :k", {{"k", k}});
    return {};
  }

 private:
  static QString name(const char* sql, const SqlParams& params) {
    if (!DMMain) return {};
    TADOQuery q;
    DMMain->MainADOFun.FillADOQuery(q, QString::fromLatin1(sql), DMMain->MainADOConnection, params);
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CName")).AsString();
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
