#pragma once
#include <QString>
#include <functional>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"

class QPushButton;
class TDBGrid;

// The rows of one commercial book and the button that writes its file.
class TfrmDaftarTejary_Report : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmDaftarTejary_Report(QWidget* parent = nullptr);

  TDBGrid* DBGridList;
  QPushButton* btnCreateFile;
  TADOQuery ADOQList;
  int iFileType = 0;  // the period's FileType: 0 workbook, 1 CSV

  // Shows the rows the query holds.
  void RefreshGrid();
  // Writes the file of iFileType named by today's Solar date into its folder;
  // the path written, empty when nothing was written.
  QString CreateFile();

  // The folders the files go to: "ExcelDafater" and "CSVDafater" under this.
  // Default: the user's documents folder. Tests point it elsewhere.
  static std::function<QString()> DocumentsDir;
  static QString ExcelFolder();
  static QString CsvFolder();
};
