/*
 * Loads the server's classification of submission states in one query when the object is built and
 * answers lookups by status from that list. Each lookup trims the status to its key first, and a
 * key the list does not hold falls back to the last row. Long lists skip these lookups and use the
 * SQL join instead, which applies the same fallback on the server.
 */
#include "TMovadianStates.h"

#include "core/Exceptions.h"
#include "db/TADOQuery.h"

// SK finds the listed state of the key and is null when there is none; the second join then turns
// both nulls into '*', so an unlisted status meets the row whose Status is null. Without that step
// such records would vanish from a list.
const QString& TMovadianStates::Join() {
  static const QString join =
      QStringLiteral(" LEFT JOIN FUN_MOVADIAN_States() AS SK ON SK.Status = FUN_MOVADIAN_StateKey(M.Status)"
                     " JOIN FUN_MOVADIAN_States() AS S ON COALESCE(S.Status, '*') = COALESCE(SK.Status, '*')");
  return join;
}

TMovadianStates::TMovadianStates(TADOConnection& conn) {
  TADOQuery q;
  q.Open(conn, QStringLiteral("SELECT Status, Caption, Kind, Sendable, Awaits, ByHand, Advice, "
                              "(Found IS NOT NULL AND NOT Found) AS NotFound, "
                              "FUN_MOVADIAN_BusyText() AS BusyText, FUN_MOVADIAN_NoAnswerText() AS NoAnswer, "
                              "FUN_MOVADIAN_NotKnownYetText() AS NotKnownYet, FUN_MOVADIAN_HeldBackText() AS HeldBack, "
                              "FUN_MOVADIAN_NotAskableText() AS NotAskable, "
                              "FUN_MOVADIAN_AnswerNotStoredText('%1') AS NotStored, "
                              "FUN_MOVADIAN_LostAnswerText('%1') AS LostAnswer "
                              "FROM FUN_MOVADIAN_States() ORDER BY Ord"));
  m_busy = q.FieldByName("BusyText").AsString();
  m_noAnswer = q.FieldByName("NoAnswer").AsString();
  m_notKnownYet = q.FieldByName("NotKnownYet").AsString();
  m_heldBack = q.FieldByName("HeldBack").AsString();
  m_notAskable = q.FieldByName("NotAskable").AsString();
  // read once with a place for what each is given
  m_notStored = q.FieldByName("NotStored").AsString();
  m_lostAnswer = q.FieldByName("LostAnswer").AsString();
  for (q.First(); !q.Eof(); q.Next()) {
    TMovadianState s;
    s.Other = q.FieldByName("Status").IsNull();
    s.Status = q.FieldByName("Status").AsString();
    s.Caption = q.FieldByName("Caption").AsString();
    const QString kind = q.FieldByName("Kind").AsString();
    s.Kind = kind.isEmpty() ? QChar() : kind[0];
    s.Sendable = q.FieldByName("Sendable").AsBoolean();
    s.Awaits = q.FieldByName("Awaits").AsBoolean();
    s.ByHand = q.FieldByName("ByHand").AsBoolean();
    s.Advice = q.FieldByName("Advice").AsString();
    s.NotFound = q.FieldByName("NotFound").AsBoolean();
    m_states << s;
  }
  // Of() returns the last row for an unknown status, so the list must not be empty and must end
  // with the Other row; this depends on the ORDER BY Ord above.
  if (m_states.isEmpty() || !m_states.last().Other) throw Exception(QStringLiteral("No submission states"));
}

const TMovadianState& TMovadianStates::Of(const QString& status) const {
  const QString s = Key(status);
  for (const TMovadianState& state : m_states)
    if (!state.Other && state.Status == s) return state;
  return m_states.last();
}

// A state without a caption shows the trimmed stored text, so an unlisted status stays readable.
QString TMovadianStates::Caption(const QString& status) const {
  const TMovadianState& s = Of(status);
  return s.Caption.isEmpty() ? Key(status) : s.Caption;
}

QStringList TMovadianStates::ByHand() const {
  QStringList out;
  for (const TMovadianState& s : m_states)
    if (s.ByHand) out << s.Status;
  return out;
}
