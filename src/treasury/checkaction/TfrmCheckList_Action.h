#pragma once
#include <QSet>
#include <functional>

#include "forms/TfrmBaseViewData.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// The list of one check action: the checks the action is allowed on, ticked by
// Space or a click in the tick column, with the tick count and sum, search,
// filter and the action button; in the correction lists the edit button.
class TfrmCheckList_Action : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmCheckList_Action(QWidget* parent = nullptr);

  QLabel* lblTitle;
  QPushButton* btnAction;
  QPushButton* sbtnFilter;
  QPushButton* sbtnDeleteFilter;
  QPushButton* btnEditCheck;
  QPushButton* btnDeleteCheck;
  QLineEdit* edSumMondeh;
  QWidget* pnlTik;
  QLineEdit* edCountTik;
  QLineEdit* edSumChecked;
  QLineEdit* edCheckHistory;
  QAction* popAction;
  QAction* popSelect;

  // Answered by the controller: whether a row's check is ticked; a change of
  // the search box; a click in the tick column.
  std::function<bool(int datasetRow)> IsRowTicked;
  std::function<void()> SearchChanged;
  std::function<void()> TickClicked;

  // Grid column of the tick box.
  int TickColumn() const;
  // The current row's history into the bottom panel.
  void ShowHistory();

 protected:
  void edSearchChange() override;
  void DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) override;
};
