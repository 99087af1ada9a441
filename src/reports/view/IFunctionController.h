#pragma once
#include <QString>

class QAction;
class TADOQuery;

// What the report window asks of its report. The window knows nothing about
// any report; every command goes through this interface, in this order.
class IFunctionController {
 public:
  virtual ~IFunctionController() = default;
  // Switches between the grid and the chart page.
  virtual void ChangeDataVisual() = 0;
  virtual void ExportToExcel() = 0;
  // Runs the report query again.
  virtual void Refresh() = 0;
  // Clears the chart and reloads its axis-field choices.
  virtual void FillComboBoxChart() = 0;
  virtual void ChooseColumn() = 0;
  // Preview (true) or open the template designer (false).
  virtual void Print(bool bPreview) = 0;
  // Resets the filter to its required values and runs again.
  virtual void RemoveFilter() = 0;
  // Search on the server.
  virtual void SearchInFactor(const QString& ASearchText, const QString& AFieldSearch) = 0;
  // The filter dialog, and a run on OK.
  virtual void ShowFilter() = 0;
  // The report's own Enter action on the window's current row.
  virtual void CustomPressEnter_Event(TADOQuery& AADOQuery, QAction* APopPressEnter) = 0;
};
