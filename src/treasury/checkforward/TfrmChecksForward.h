#pragma once
#include <QDialog>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TEditBox;

extern const QString pnlDaryaft_Caption;
extern const QString pnlPardakht_Caption;

// The reminder window: the received checks' cards and the issued checks' cards,
// each list with its header, count and total.
class TfrmChecksForward : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmChecksForward(QWidget* parent = nullptr);

  TADOQuery qDaryaft;
  TADOQuery qPardakht;
  QLabel* pnlDaryaft;
  QLabel* pnlPardakht;
  QPushButton* btnSetting;
  QPushButton* btnRefresh;
  QListWidget* lstDaryaft;
  QListWidget* lstPardakht;
  QLabel* lblCountDaryaft;
  QLabel* lblSumDaryaft;
  QLabel* lblCountPardakht;
  QLabel* lblSumPardakht;

  // Rebuilds the cards from the two queries.
  void FillCards();
  // The warning line of an issued card ("" when the bank covers the check).
  static QString WarningText(const QString& warrning);
};

// The reminder's settings: the two look-ahead periods and the start-up switch.
class TfrmForwardCheckDate : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmForwardCheckDate(QWidget* parent = nullptr);
  TEditBox* edDaryaft;
  TEditBox* edPardakht;
  QCheckBox* chkStartup;
};
