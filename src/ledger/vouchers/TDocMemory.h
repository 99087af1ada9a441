#pragma once
#include <QString>

class TADOConnection;

// What this computer's voucher scratch table holds when a new voucher opens on
// it: the lines an abnormal end of the program left there, and where they came
// from (FUN_ACC_DocMemory).
struct TDocMemory {
  enum TOrigin {
    omEmpty,    // no line
    omNew,      // a new voucher's lines
    omViewed,   // a saved voucher's lines as loaded: nothing of the user's
    omEdited,   // a saved voucher's lines changed while it was edited
    omGone,     // changed lines of a voucher deleted since
    omUnknown,  // lines an older version left, equal to no saved voucher
  };
  TOrigin Origin = omEmpty;
  qint64 SanadID = 0;
  qint64 SanadNum = 0;  // the voucher's number now (as loaded when it is gone)
  qint64 YearCode = 0;
  QString YearName;
  QString Stamp;              // the voucher's fingerprint as loaded
  bool ChangedSince = false;  // changed elsewhere after it was loaded

  static TDocMemory Read(TADOConnection& conn, const QString& tempTable);

  // The question that offers an edit back (its default resumes the edit).
  QString EditQuestion() const;
  // The question for an edit of another year's voucher (its default keeps it).
  QString OtherYearQuestion() const;
  // What is said when the edited voucher was deleted meanwhile.
  QString GoneText() const;
};
