#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TADOConnection;

// One state of a submission record and what it means, as the server's one
// classification (FUN_MOVADIAN_States) gives it.
struct TMovadianState {
  QString Status;   // "" for none; Other is the row of any status not listed
  bool Other = false;
  QString Caption;  // empty: the stored text itself is shown
  // 'R' ready, 'F' refused, 'S' accepted, 'W' waiting, 'N' sent without an answer
  QChar Kind;
  bool Sendable = false;
  bool Awaits = false;
  bool ByHand = false;
  QString Advice;   // the way out of a wait, for waiting states
  // As the authority's answer about a packet: it does not know the packet
  // (yet): the packet may still be in its queue, and nothing is learnt.
  bool NotFound = false;
};

// The server's classification of the states, read once; the program keeps no
// copy of its own.
class TMovadianStates {
 public:
  explicit TMovadianStates(TADOConnection& conn);
  // The key a stored status is read and compared by, as FUN_MOVADIAN_StateKey
  // on the server: the white space around it is no part of it; none is "".
  static QString Key(const QString& status) { return status.trimmed(); }
  // Joins record M's state as S by its key, so a long list is read with its
  // states at once.
  static const QString& Join();
  // The state of a stored status (by its key; unknown: the row for any other).
  const TMovadianState& Of(const QString& status) const;
  // What the list shows for a stored status.
  QString Caption(const QString& status) const;
  // The states the advanced edit offers, in order.
  QStringList ByHand() const;
  // What the user reads when another computer's send or inquiry holds a
  // record (FUN_MOVADIAN_BusyText, as the server's refusals say it).
  const QString& BusyText() const { return m_busy; }
  // What a record says of itself, as the server writes it: its send got no
  // answer; the authority does not know it yet; held back by another packet
  // of its invoice; waiting with nothing to be asked by; the authority's
  // answer could not be stored, for why; and what the user reads when the
  // connection was lost after a packet of the record with this serial left.
  const QString& NoAnswerText() const { return m_noAnswer; }
  const QString& NotKnownYetText() const { return m_notKnownYet; }
  const QString& HeldBackText() const { return m_heldBack; }
  const QString& NotAskableText() const { return m_notAskable; }
  QString AnswerNotStoredText(const QString& why) const { return QString(m_notStored).arg(why); }
  QString LostAnswerText(const QString& serial) const { return QString(m_lostAnswer).arg(serial); }

 private:
  QList<TMovadianState> m_states;
  QString m_busy, m_noAnswer, m_notKnownYet, m_heldBack, m_notAskable, m_notStored, m_lostAnswer;
};
