#pragma once
#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QLabel;
class TDBGrid;

// The work-time items an element depends on, each with its coefficient in
// that use. The button relates the current item (asking its coefficient) or
// removes its relation. There is nothing to confirm: closing ends it.
class TfrmElemntAmelKarkerd : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmElemntAmelKarkerd(QWidget* parent = nullptr);

  qint64 GElemntID = 0;  // the dependent element

  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  TADOQuery ADOQList;
  QPushButton* btnTik;

  void btnTikClick();

  static inline const QString kZaribLabel = QStringLiteral("ضریب : ");

 protected:
  void FormShow() override;

 private:
  void openList();
};
