/*
 * Checks the dates and account codes typed in treasury windows, and fills account boxes from the
 * settings or from the lookup. The date checks share DocumentDate::Refusal and differ only in the
 * bounds they pass. Account codes are turned into four numbers and bound to SQL, where VW_HCode
 * tells which accounts take lines and VW_HCodeTotal supplies the names. The refusing functions
 * change nothing and answer with a text, while the other two write into the box they are given.
 */
#include "common/TreasuryInput.h"

#include <QStringList>

#include "controls/TTolvaneCoding.h"
#include "date/DocumentDate.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "filter/Pickers.h"

namespace TreasuryInput {

namespace {
// A part of a code as a number; blank is 0, anything else that is no number -1 (in no chart).
qint64 part(const QString& s) {
  // A number too large for qint64 fails the conversion and gives -1 too, as does a typed negative,
  // so callers need only test for a value below 0.
  const QString t = s.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  return ok && v >= 0 ? v : -1;
}
// The names must match the :k, :m, :t1 and :t2 placeholders in the queries below.
SqlParams codeParams(qint64 k, qint64 m, qint64 t1, qint64 t2) {
  return {{QStringLiteral("k"), k}, {QStringLiteral("m"), m}, {QStringLiteral("t1"), t1}, {QStringLiteral("t2"), t2}};
}
const QString kNotValid = QStringLiteral("حساب معتبر نیست");
}  // namespace

QString SolarDate(const QString& box, const QString& date) {
  // bounds that name no year: any whole date is taken
  return DocumentDate::Refusal(date, DocumentDate::YearBounds{}, box);
}

QString YearDate(const TDMMain& dm, const QString& box, const QString& date) {
  return DocumentDate::Refusal(date, DocumentDate::Bounds(dm), box);
}

// Drops blank or 0 parts from the end only: 103, 3, 0 and blank give "103-3", while 103, 0, 5 and
// blank keep the middle zero as "103-0-5". The first part stays even when it is blank or 0.
QString CodeText(const QString& k, const QString& m, const QString& t1, const QString& t2) {
  QStringList parts{k.trimmed(), m.trimmed(), t1.trimmed(), t2.trimmed()};
  while (parts.size() > 1 && (parts.last().isEmpty() || parts.last() == QLatin1String("0"))) parts.removeLast();
  // isolated left to right inside the Persian text around it
  return QChar(0x2066) + parts.join(QLatin1Char('-')) + QChar(0x2069);
}

// The checks run from cheap to costly: nothing entered, then a part that is no number, then the
// database. A -1 from part() therefore never reaches the query.
QString AccountRefusal(TDMMain& dm, const QString& k, const QString& m, const QString& t1, const QString& t2) {
  const qint64 K = part(k), M = part(m), T1 = part(t1), T2 = part(t2);
  if (K == 0 && M == 0 && T1 == 0 && T2 == 0) return kNotValid + QStringLiteral("\nحساب را وارد نمایید");
  const QString code = CodeText(k, m, t1, t2);
  if (K < 0 || M < 0 || T1 < 0 || T2 < 0)
    return kNotValid + QStringLiteral("\nحساب ") + code + QStringLiteral(" در سرفصل حساب ها وجود ندارد");
  // Both answers are subqueries of a SELECT without FROM, so exactly one row comes back even for
  // an unknown code, and the fields can be read without testing for an empty result.
  TADOQuery q;
  dm.MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT EXISTS (SELECT 1 FROM VW_HCode WHERE Kol = :k::bigint AND Moeen = :m::bigint "
                     "AND FirstTafsili = :t1::bigint AND SecondTafsili = :t2::bigint) AS Postable, "
                     "(SELECT HesabName FROM VW_HCodeTotal WHERE Kol = :k::bigint AND Moeen = :m::bigint "
                     "AND FirstTafsili = :t1::bigint AND SecondTafsili = :t2::bigint LIMIT 1) AS Name"),
      dm.MainADOConnection, codeParams(K, M, T1, T2));
  if (q.FieldByName(QStringLiteral("Postable")).AsBoolean()) return QString();
  const TFieldValue name = q.FieldByName(QStringLiteral("Name"));
  // A missing name means the chart has no such account. A name without Postable means the account
  // exists but lines belong to the accounts under it.
  if (name.IsNull())
    return kNotValid + QStringLiteral("\nحساب ") + code + QStringLiteral(" در سرفصل حساب ها وجود ندارد");
  return kNotValid + QStringLiteral("\nحساب ") + code + QStringLiteral(" («") + name.AsString().trimmed() +
         QStringLiteral("») حساب های زیر دارد؛ یکی از حساب های زیر آن را انتخاب نمایید");
}

// The hint is cleared first, so no exit leaves an old text in it. Without a settings row, or with
// a Kol of 0, the box is left as it was.
bool PresetSystemAccount(TDMMain& dm, THesabKind kind, TTolvaneCoding* box, QString* hint) {
  if (hint) hint->clear();
  TADOQuery s;
  dm.MainADOFun.FillADOQuery(s,
                             QStringLiteral("SELECT COALESCE(KolCode, 0) AS K, COALESCE(MoeenCode, 0) AS M, "
                                            "COALESCE(FirstTafasiliCode, 0) AS T1, "
                                            "COALESCE(SecondTafsiliCode, 0) AS T2 "
                                            "FROM tbl_AccSetting WHERE KindCode = :kind"),
                             dm.MainADOConnection, {{QStringLiteral("kind"), TMainMethods::HesabKindCode(kind)}});
  if (s.IsEmpty()) return false;
  auto at = [&s](const char* f) { return s.FieldByName(QString::fromLatin1(f)).AsInteger(); };
  const qint64 K = at("K"), M = at("M"), T1 = at("T1"), T2 = at("T2");
  if (K == 0) return false;
  // the accounts that take lines at or under the system account (its 0 parts open)
  TADOQuery q;
  // A 0 part matches everything, and two rows are enough to tell one account from several. If the
  // setting is 103-0-0-0 and only 103-3-0-0 takes lines, the box gets 103-3-0-0 and the answer is
  // true; with two such accounts it gets 103 and zeros, and the answer is false.
  dm.MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT Kol, Moeen, FirstTafsili, SecondTafsili FROM VW_HCode WHERE Kol = :k::bigint "
                     "AND (:m::bigint = 0 OR Moeen = :m::bigint) AND (:t1::bigint = 0 OR FirstTafsili = :t1::bigint) "
                     "AND (:t2::bigint = 0 OR SecondTafsili = :t2::bigint) "
                     "ORDER BY Moeen, FirstTafsili, SecondTafsili LIMIT 2"),
      dm.MainADOConnection, codeParams(K, M, T1, T2));
  if (q.RecordCount() == 1) {
    box->SetKolCode(q.FieldByName(QStringLiteral("Kol")).AsString());
    box->SetMoeenCode(q.FieldByName(QStringLiteral("Moeen")).AsString());
    box->SetTaf1Code(q.FieldByName(QStringLiteral("FirstTafsili")).AsString());
    box->SetTaf2Code(q.FieldByName(QStringLiteral("SecondTafsili")).AsString());
    return true;
  }
  box->SetKolCode(QString::number(K));
  box->SetMoeenCode(QString::number(M));
  box->SetTaf1Code(QString::number(T1));
  box->SetTaf2Code(QString::number(T2));
  // Only several candidates produce a hint; when no account matches, the parts are still written
  // but the hint stays empty.
  if (hint && q.RecordCount() > 1) {
    TADOQuery n;
    dm.MainADOFun.FillADOQuery(n,
                               QStringLiteral("SELECT HesabName FROM VW_HCodeTotal WHERE Kol = :k::bigint "
                                              "AND Moeen = :m::bigint AND FirstTafsili = :t1::bigint "
                                              "AND SecondTafsili = :t2::bigint LIMIT 1"),
                               dm.MainADOConnection, codeParams(K, M, T1, T2));
    *hint = QStringLiteral("یکی از حساب های زیر ") +
            CodeText(QString::number(K), QString::number(M), QString::number(T1), QString::number(T2)) +
            QStringLiteral(" («") + n.FieldByName(QStringLiteral("HesabName")).AsString().trimmed() +
            QStringLiteral("») را انتخاب نمایید");
  }
  return false;
}

// False covers both a missing picker and a lookup left without a choice; in either case no code is
// written here.
bool SearchAccount(TTolvaneCoding* box, const QString& kolFilter) {
  IAccountPicker* picker = Pickers::accountPicker();
  if (!picker) return false;
  TAccountPick pick;
  if (!picker->PickAccount(box, kolFilter, QString(), QString(), pick)) return false;
  box->SetKolCode(pick.KolCode);
  box->SetMoeenCode(pick.MoeenCode);
  box->SetTaf1Code(pick.Taf1Code);
  box->SetTaf2Code(pick.Taf2Code);
  return true;
}

}  // namespace TreasuryInput
