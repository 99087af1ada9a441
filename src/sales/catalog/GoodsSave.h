#pragma once
#include <QString>
#include <QVariant>

#include "db/SqlParams.h"

// The one save of a tbl_Goods row, for the catalog's entry panel and the quick
// goods editor alike: in one transaction, the item's group and main unit are
// locked (FOR KEY SHARE) so neither can go while the row naming them is
// written; a code that invoices or production formulas use stays; then the row
// is inserted, or updated by its ID (a row another computer deleted meanwhile
// is reported, not counted as saved). The refusals come back as the list's
// messages, with the box they concern.
struct TGoodsSave {
  bool insert = false;
  qint64 id = 0;        // edit: the row
  QString oldCode;      // edit: the code the row had
  SqlParams columns;    // column => value, "Code" among them
  SqlParams groupKey;   // g1, g2, g3: the group row the item hangs under
  QVariant unitCode;    // the main unit
  QString msgDuplicate; // the list's duplicate-code message
  QString msgUsed;      // the list's code-in-use message

  // The goods list's messages (the quick editor edits goods too).
  static inline const QString kGoodsDuplicate = QStringLiteral("کد کالا تکراری است.");
  static inline const QString kGoodsUsed = QStringLiteral("برای این کالا، فاکتور ثبت شده است!");

  enum class Field { None, Code, Name, Unit };
  struct Result {
    bool saved = false;
    QString message;  // empty when saved
    Field field = Field::None;
  };
  // A lost connection goes on to the caller; every other failure is a refusal.
  Result Save() const;
};
