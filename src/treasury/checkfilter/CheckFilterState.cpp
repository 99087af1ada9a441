/*
 * Turns the state of the check filter into SQL conditions with bound values. Each piece starts
 * with " AND ", so the text can only follow an existing condition. A piece is added when the
 * caller's parts mask allows it and its field is filled, and its parameters are added in the same
 * step, which keeps text and values matched.
 */
#include "checkfilter/CheckFilterState.h"

#include "core/TextSearch.h"
#include "lookups/TMainMethods.h"

namespace {
bool isSetPart(const QString& s) { return !s.trimmed().isEmpty() && s.trimmed() != QLatin1String("0"); }
qint64 num(const QString& s) { return s.trimmed().isEmpty() ? 0 : s.trimmed().toLongLong(); }

// The prefix keeps the parameter names of two accounts apart, as in :cf_owner_k and :cf_taraf_k.
// All four levels are compared, so a blank lower level means 0, not "any": K "5" with the rest
// blank finds only 5/0/0/0.
void account(TCheckFilterSql& r, const TCheckFilterAccount& a, const char* prefix, const char* k, const char* m,
             const char* t1, const char* t2) {
  const QString p = QString::fromLatin1(prefix);
  r.sql += QStringLiteral(" AND (%1 = :%5_k AND %2 = :%5_m AND %3 = :%5_t1 AND %4 = :%5_t2)")
               .arg(QString::fromLatin1(k), QString::fromLatin1(m), QString::fromLatin1(t1), QString::fromLatin1(t2), p);
  r.params.add(p + QStringLiteral("_k"), num(a.K));
  r.params.add(p + QStringLiteral("_m"), num(a.M));
  r.params.add(p + QStringLiteral("_t1"), num(a.T1));
  r.params.add(p + QStringLiteral("_t2"), num(a.T2));
}
}  // namespace

// K alone decides; lower levels without it are ignored.
bool TCheckFilterAccount::IsSet() const { return isSetPart(K); }

TCheckFilterDefaults TCheckFilterDefaults::OfYear() {
  TCheckFilterDefaults d;
  if (!Main_MethodsOBJ) return d;
  Main_MethodsOBJ->GET_MIN_MAX_Check_Saresid(d.SDate, d.EDate);
  Main_MethodsOBJ->GET_MIN_MAX_Check_Row(d.SRow, d.ERow);
  return d;
}

TCheckFilterSql CheckFilterConditions(const TCheckFilterState& s, unsigned parts) {
  TCheckFilterSql r;
  // The start date alone switches the range on, so the end date has to be filled with it.
  if ((parts & cfDates) && !s.SDate.trimmed().isEmpty()) {
    r.sql += QStringLiteral(" AND (SarResid_Date BETWEEN :cf_sdate AND :cf_edate)");
    r.params.add(QStringLiteral("cf_sdate"), s.SDate.trimmed());
    r.params.add(QStringLiteral("cf_edate"), s.EDate.trimmed());
  }
  if ((parts & cfRows) && isSetPart(s.SRow)) {
    r.sql += QStringLiteral(" AND (Check_ROW BETWEEN :cf_srow AND :cf_erow)");
    r.params.add(QStringLiteral("cf_srow"), num(s.SRow));
    r.params.add(QStringLiteral("cf_erow"), num(s.ERow));
  }
  // The amount stays text until the server casts it to numeric, which avoids rounding through a
  // double. "0" means no amount filter.
  if ((parts & cfMoney) && isSetPart(s.Money)) {
    r.sql += QStringLiteral(" AND (Check_Money = CAST(:cf_money AS numeric))");
    r.params.add(QStringLiteral("cf_money"), s.Money.trimmed());
  }
  // Not trimmed, unlike the other fields: a comment of spaces still adds a condition.
  if ((parts & cfComment) && !s.Comment.isEmpty()) {
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("Comment"), s.Comment, QStringLiteral("cf_comment"));
    r.sql += QStringLiteral(" AND (") + c.sql + QLatin1Char(')');
    r.params.append(c.params);
  }
  if ((parts & cfOwner) && s.Owner.IsSet())
    account(r, s.Owner, "cf_owner", "Account_K", "Account_M", "Account_Taf1", "Account_Taf2");
  if ((parts & cfTaraf) && s.Taraf.IsSet())
    account(r, s.Taraf, "cf_taraf", "TarafHesab_K", "TarafHesab_M", "TarafHesab_Taf1", "TarafHesab_Taf2");
  return r;
}
