#pragma once
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class TDBGrid;
class TADOConnection;

// The workshop picker of the payroll windows: every workshop with its number of
// persons. It has no cancel path: however it closes, the caller takes the
// workshop under the cursor.
class TfrmKargahSelect : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmKargahSelect(QWidget* parent = nullptr);

  TADOQuery ADOQlist;
  TDBGrid* DBGridList;

  // The workshop under the cursor; false when there is none.
  bool CurrentKargah(QString& sCode, QString& sName) const;

  // Shows the picker modally and answers the workshop under the cursor when it
  // closes; false when there is no workshop at all (nothing is shown then).
  static bool PickKargah(QString& sCode, QString& sName);
  // True when at least one workshop exists.
  static bool AnyKargah(TADOConnection& conn);

 protected:
  void FormShow() override;
};
