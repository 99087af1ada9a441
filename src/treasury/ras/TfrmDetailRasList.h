#pragma once
#include <functional>

#include "forms/TfrmBaseViewData.h"
#include "ras/TRasRows.h"

class QLabel;
class QTableView;
class QToolBar;
class TEditBox;
class TEditDate2;
class TRasRowsModel;

// The window of one ras list: its base date and description, the ras told as a
// date and a sentence, the rows (held here until a save) and the three totals.
// The controller answers its commands through the On... hooks.
class TfrmDetailRasList : public TfrmBaseViewData {
  Q_OBJECT
 public:
  explicit TfrmDetailRasList(QWidget* parent = nullptr);

  TRasRows Rows;
  TRasRowsModel* RowsModel;
  QTableView* DBGridDetail;

  QToolBar* ToolBarMain;
  TEditDate2* edBaseDate;
  TEditBox* edComment;
  QLabel* lblRasDate;   // " تاریخ راس:"
  QLabel* lblRasText;   // " راس چک ها:"
  QLabel* lblWarning;   // shown when the list turned out to be in use elsewhere
  TEditBox* edSumTotal;  // sum of days x amount
  TEditBox* edSumMoney;
  TEditBox* edSumToDay;

  QAction* popAdd;      // Insert
  QAction* popEdit;     // Ctrl+Enter
  QAction* popDelete;   // Delete
  QAction* popExcel;    // Ctrl+E
  QAction* popPrint;    // Ctrl+P
  QAction* popDesign;   // Ctrl+D (not in the menu)
  QAction* popSave;     // Ctrl+S
  QAction* btnRefresh;  // tool bar only

  std::function<void()> OnAdd, OnEdit, OnDelete, OnExcel, OnSave, OnRefresh, OnFirstActivate;
  std::function<void(bool bPreview)> OnPrint;

  // Grid row of the current row, -1 when none.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // Shows the rows and totals again (keeps the current row where it can).
  void RowsChanged();
  // " تاریخ راس:" and " راس چک ها:" ("-" for both when empty).
  void ShowRas(const QString& sRasDate, const QString& sRasText);

 protected:
  void FormShow() override;

 private:
  bool m_activated = false;
};
