#pragma once
#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QAction;
class QLabel;
class TDBGrid;
class TIconColumn;

// The contract-fixed elements a computed element uses: every contract-fixed
// element, ticked when it is related. Space toggles the current row. There is
// nothing to confirm: closing the dialog ends it.
class TfrmElemntAmel : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmElemntAmel(QWidget* parent = nullptr);

  qint64 GElemntID = 0;  // the computed element

  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  TADOQuery ADOQList;
  TIconColumn* TikView;
  QPushButton* btnTik;
  QAction* popTik;

  // Relates the current row's element, or removes its relation, and shows the
  // list again on the same row.
  void btnTikClick();

 protected:
  void FormShow() override;

 private:
  void openList();
};
