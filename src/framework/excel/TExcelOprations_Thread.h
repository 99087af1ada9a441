#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "db/SqlParams.h"

class TADOConnection;
class TADOQuery;

// What the export needs from the desktop: the save dialog, the progress window
// and opening the written workbook with the desktop's handler. Tests install
// their own so nothing is shown or launched.
class IExcelExportUi {
 public:
  virtual ~IExcelExportUi() = default;
  // The chosen file name, empty when cancelled. A file the user picks that
  // already exists has been confirmed for replacing by the dialog.
  virtual QString askSaveFileName() = 0;
  virtual void progressBegin(const QString& title, int maximum) = 0;
  virtual void progressStep(int position) = 0;
  virtual void progressEnd() = 0;
  virtual bool openFile(const QString& path) = 0;
};

namespace ExcelExportUi {
IExcelExportUi& ui();
// Installs an implementation (not owned); nullptr restores the real one.
void setUi(IExcelExportUi* u);
}  // namespace ExcelExportUi

// The house style of exported sheets.
struct TExcelStyle {
  QColor cHeaderBackColor = QColor(0xDF, 0xDF, 0xDF);
  double iColumnWidth = 20;
  double iFontSizeHeader = 14;
  double iFontSizeRecord = 11;
  QString sFontHeader = QStringLiteral("Melody");
  QString sFontRecord = QStringLiteral("BenyaminNum");
  bool bHorizontalCenter = true;
};

// Sends a report list to a new Excel workbook (.xlsx): one header row of
// captions, then the rows as text, bordered and centred; then opens it.
// Amounts go as text too, with every digit: a number cell keeps only fifteen
// significant digits, and money columns hold up to twenty-five.
// Every overload returns true only when the workbook was written.
class TExcelOprations_Thread : public QObject {
  Q_OBJECT
 public:
  explicit TExcelOprations_Thread(QObject* parent = nullptr) : QObject(parent) {}

  static const QString Excel_MsgCompleteExport;
  static const QString Excel_MsgErrorExport;
  static const QString Excel_TitleProgress;
  static const QString Excel_MsgEmptyExcel;
  static const QString Excel_MsgStartError;

  // The list query (its SQL text and bound values) run on a connection of its own
  // opened like ADOConn; the first N fields go out, N = number of captions, or,
  // when FieldNames is given, the fields of those names in that order.
  bool Start(const QString& SQLQuery, const SqlParams& params, const QString& SheetName,
             const QStringList& ListHeaderTable, TADOConnection& ADOConn, const QStringList& FieldNames = {});
  bool Start(const QString& SQLQuery, const QString& SheetName, const QStringList& ListHeaderTable,
             TADOConnection& ADOConn) {
    return Start(SQLQuery, SqlParams(), SheetName, ListHeaderTable, ADOConn);
  }
  // The caller's open query, not run again: field i goes to column i + 1 when
  // AColumnVisible has its name with true; other cells stay empty.
  bool Start(const TADOQuery& AADOQuery, const QString& SheetName, const QStringList& ListHeaderTable,
             const QHash<QString, bool>& AColumnVisible);
  // Rows handed over directly; the first N values of each row.
  bool Start(const QVector<QVector<QVariant>>& rows, const QString& SheetName, const QStringList& ListHeaderTable);

  // "/", "\" and "*" become "-", "[" "(" and "]" ")"; ":" and "?" (refused by the
  // format) become "-", apostrophes at either end go, and the name is cut to maxLength.
  static QString CleanSheetName(const QString& name, int maxLength = 31);
  // Column letters of a 1-based column number: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA".
  static QString ColumnLetters(int column);

  TExcelStyle Style;
  QString sLastFileName;  // the workbook written by the last successful export

 private:
  // Writes the workbook row by row: hasRow(r) tells whether there is a row r
  // (reading it when needed, rows are asked for in order), cell(r, c) gives the
  // text of row r, column c, or null for an empty cell.
  bool write(const QString& fileName, const QString& sheet, const QStringList& headers,
             const std::function<bool(int)>& hasRow, const std::function<QVariant(int, int)>& cell, QString* error);
  // rows: the number of rows for the progress window, -1 when not known beforehand.
  bool finish(const QString& fileName, const QString& sheet, const QStringList& headers, int rows,
              const std::function<bool(int)>& hasRow, const std::function<QVariant(int, int)>& cell);
};
