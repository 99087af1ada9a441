#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TADOConnection;
class TDMMain;

#include "db/SqlParams.h"
#include "db/TADOQuery.h"
#include "report/TReport.h"

// The print form: a hidden holder of a report, its rows (published to templates
// as RPT_DSList) and the designer. Report code either sets sSQLReport (with its
// bound values) and sReportFileName and calls PrintPreview_Design, or loads a
// template into frxReportMain, fills ADOQList, sets named objects and calls
// frxReportMain.ShowReport() / DesignReport() itself.
class TfrmPrintReports : public QObject {
  Q_OBJECT
 public:
  // Owned by the calling form or controller; never shown itself.
  explicit TfrmPrintReports(QObject* owner = nullptr);
  ~TfrmPrintReports() override;

  TReport frxReportMain;
  TADOQuery ADOQList;  // the report's rows, read by the templates as RPT_DSList

  QString sSQLReport;     // SQL text of the rows
  SqlParams SQLParams;    // its bound values
  QString sReportFileName;  // template file name inside the report folder

  // Takes the SQL text and bound values of a list's query.
  void SetReportQuery(const TADOQuery& listQuery);
  // Runs sSQLReport into ADOQList. For a preview the rows are read forward on
  // a connection of its own (opened like the company's), as the pages fill:
  // the first page shows before the last row is read and a long list is
  // never held whole. Otherwise every row is read at once. Errors go to the caller.
  // dm: the data module whose company is read (null: DMMain).
  void OpenReportRows(bool forward, TDMMain* dm = nullptr);
  // The template's full path: the report folder + the file name (folders in the name are ignored).
  QString ReportFilePath(const QString& fileName) const;
  // Loads a template from the report folder; a missing or broken one is reported and false returned.
  bool LoadReport(const QString& fileName);

  // Runs sSQLReport into ADOQList (database errors go to the caller), loads
  // sReportFileName, puts the company's report title into "memoTitle" when the
  // template has that memo, then previews (true) or opens the designer (false).
  // A missing template is reported in preview; the designer starts a new one
  // under that name. False when nothing was shown.
  bool PrintPreview_Design(bool bPreview);

  // The window the preview and the designer open over: the owner's, if it is a widget.
  QWidget* DialogParent() const;

  // A simple template to start a new design from.
  static TReportTemplate NewTemplate();

 private:
  std::unique_ptr<TADOConnection> m_rowsConnection;
};

// The print form a caller created last (cleared when it is freed).
extern TfrmPrintReports* frmPrintReports;
