#pragma once
#include <QString>

#include "db/SqlParams.h"

enum TTikStatus { tsChecked, tsUnChecked, tsUnknown };
enum TSayadiStatus { ssRegister, ssNoneRegister, ssAll };
enum TOdatCheckType { octOdat, octNoneOdat, octAll };

// An account of the check filter: name and four code parts ("0" = unused).
struct TCheckFilterAccount {
  QString Name;
  QString K = QStringLiteral("0"), M = QStringLiteral("0"), T1 = QStringLiteral("0"), T2 = QStringLiteral("0");
  // An account restricts a list when its Kol is set (no account has Kol 0);
  // then all four parts count, "0" ones too.
  bool IsSet() const;
};

// What the check filter dialog asks for, all as text: empty dates and "0" rows
// or amount restrict nothing. The Sayad and returned choices are kept but take
// no part in a query.
struct TCheckFilterState {
  QString SDate, EDate;
  QString SRow = QStringLiteral("0"), ERow = QStringLiteral("0");
  QString Money = QStringLiteral("0");
  QString Comment;
  TCheckFilterAccount Owner, Taraf;
  TTikStatus Tik = tsUnknown;
  TSayadiStatus Sayad = ssAll;
  TOdatCheckType Odat = octAll;
};

// The working year's first and last due date and smallest and largest row.
struct TCheckFilterDefaults {
  QString SDate, EDate, SRow, ERow;
  // Read from the register (empty when the year has no check).
  static TCheckFilterDefaults OfYear();
};

// Which parts of a state a list applies.
enum TCheckFilterPart : unsigned {
  cfDates = 1, cfRows = 2, cfMoney = 4, cfComment = 8, cfOwner = 16, cfTaraf = 32,
  cfAll = 63
};

// The state as " AND (...)" conditions over the check columns, every value bound
// (parameters named cf_*). Tick status is the list's own business: its ticks
// are not a column.
struct TCheckFilterSql {
  QString sql;
  SqlParams params;
};
TCheckFilterSql CheckFilterConditions(const TCheckFilterState& s, unsigned parts = cfAll);
