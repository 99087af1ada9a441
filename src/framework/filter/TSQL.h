#pragma once
#include <QString>
#include <QStringList>

#include "db/SqlParams.h"

class TADO;
class TADOConnection;
class TADOQuery;
class TExcelOprations_Thread;
class TfrmPrintReports;

// One statement ready to run: its text with ":name" placeholders and the values
// bound to them.
struct TSQLStatement {
  QString sql;
  SqlParams params;
  bool cursor = false;  // the statement returns a refcursor whose rows are the result
};

// The parts of a report's query, joined by GetSQL. The texts hold ":name"
// placeholders; the value of each travels beside its part (the *Params fields),
// never inside the text, through to the list, the print and the Excel export.
class TSQL {
 public:
  // The main text calls a server function whose arguments are in FFilter; the
  // search-box condition, grouping and ordering are then left out.
  bool IsStoredProc = false;
  QString FMainQuery_First;   // main text 1, used by nearly every report
  QString FMainQuery_Second;  // main text 2, a second statement a report may keep
  QString FFilter;            // conditions, each " AND (" condition ") "
  QString FGroupBy;           // with its keyword, or empty
  QString FOrderBy;           // with its keyword, or empty
  QString FSearchBoxWhere;    // the search box's condition without keyword, or empty

  // Bound values of each part.
  SqlParams FMainQuery_FirstParams;
  SqlParams FMainQuery_SecondParams;
  SqlParams FFilterParams;
  SqlParams FGroupByParams;
  SqlParams FOrderByParams;
  SqlParams FSearchBoxWhereParams;

  // Appends " AND (" + AFilter + ") " to FFilter and its values to FFilterParams.
  void AddFilter(const QString& AFilter, const SqlParams& AParams = {});
  // Empties FFilter and its values.
  void ClearFilter();
  // Replaces the search-box condition and its values (empty text: no search).
  void SetSearchBoxWhere(const QString& ACondition, const SqlParams& AParams = {});

  // The statement text: the main text of index 1 (any other index: text 2), " ",
  // FFilter and, unless IsStoredProc, " ", "AND (" search ")" when there is a
  // search, " ", FGroupBy, " " and FOrderBy (empty with AWithoutOrderBy). The
  // blanks are written even around empty parts.
  QString GetSQL(int ASQLMainIndex, bool AWithoutOrderBy) const;
  // The values of the placeholders that GetSQL's text holds, in the parts' order.
  // A name bound twice must carry the same value (else EDatabaseError).
  SqlParams GetParams(int ASQLMainIndex, bool AWithoutOrderBy) const;
  TSQLStatement GetStatement(int ASQLMainIndex, bool AWithoutOrderBy) const;

  // GetSQL's text with every bound value written in as an SQL literal: for
  // showing and comparing only, never to be run.
  QString GetDisplaySQL(int ASQLMainIndex, bool AWithoutOrderBy) const;

  // Runs the statement into a dataset through the SQL service.
  void FillADOQuery(TADO& ado, TADOQuery& query, TADOConnection& conn, int ASQLMainIndex = 1,
                    bool AWithoutOrderBy = false) const;
  // Hands the statement to a print form (sSQLReport and its values).
  void SetReportQuery(TfrmPrintReports& form, int ASQLMainIndex = 1, bool AWithoutOrderBy = false) const;
  // Sends the statement's rows to Excel.
  bool ExportToExcel(TExcelOprations_Thread& excel, const QString& SheetName, const QStringList& Captions,
                     TADOConnection& conn, const QStringList& FieldNames = {}, int ASQLMainIndex = 1,
                     bool AWithoutOrderBy = false) const;

  // ---- helpers
  // The placeholder names (without ":") of an SQL text, in order of appearance;
  // quoted texts, quoted identifiers and "::" casts are skipped.
  static QStringList PlaceholderNames(const QString& sql);
  // A value written as an SQL literal: NULL, numbers as they are, texts quoted
  // with inner quotes doubled, lists as a quoted array literal.
  static QString Literal(const QVariant& v);
  // The text with each bound placeholder replaced by its literal.
  static QString WithLiterals(const QString& sql, const SqlParams& params);
};
