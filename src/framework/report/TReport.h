#pragma once
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "report/ReportDataSet.h"
#include "report/ReportExpression.h"
#include "report/ReportTemplate.h"

class QPainter;
class QPrinter;
class QTemporaryFile;
class QWidget;
class TADOQuery;
class TReport;
namespace reportlayout {
class ReportLayouter;
}

// One object as placed on a finished page.
struct TPreparedItem {
  const TReportObject* object = nullptr;  // in the prepared report's own copy of the template
  QRectF rect;                            // page coordinates, report units
  QString text;                           // memos: the evaluated text
};

struct TPreparedPage {
  std::vector<TPreparedItem> items;
  qint64 spoolOffset = -1;  // >= 0: the items were moved to the report's spool file
};

// The pages of a report laid out over its rows; paints them on any device.
// A long report keeps only its last pages in memory: the others go to a
// temporary file and are read back when painted.
class TPreparedReport {
 public:
  TPreparedReport();
  ~TPreparedReport();

  // Stands in for "the number of pages" until the last page is known.
  static constexpr QChar kTotalPagesMark = QChar(0xE000);
  // Pages kept in memory before older ones go to the spool file.
  static constexpr int kPagesInMemory = 64;

  std::shared_ptr<const TReportTemplate> tpl;
  std::vector<TPreparedPage> pages;
  QStringList warnings;  // unknown fields, names or functions met while filling
  bool complete = true;  // false while the pages are still being laid out

  int pageCount() const { return int(pages.size()); }
  QSizeF pageSizeUnits() const { return tpl->Page.pageSizeUnits(); }
  // A page with its items (read back from the spool file when they were moved there).
  const TPreparedPage& page(int index) const;
  // The texts of one page's memos, in placing order, one per line.
  QString pageText(int page) const;
  // Moves older pages to the spool file when too many are in memory.
  void keepPagesSmall();

  // Paints one page; the painter's origin is the paper's corner.
  void paintPage(QPainter& p, int page) const;
  // A picture of one page at a resolution (dots per inch), white background.
  QImage renderPage(int page, double dpi = 96) const;
  // Sends all pages to a printer set up by the caller (copies, page range...).
  bool print(QPrinter& printer) const;
  bool exportPdf(const QString& path, QString* error = nullptr) const;
  // Sets a printer's paper and orientation to the template's and full-page mode.
  void setupPrinter(QPrinter& printer) const;

 private:
  mutable QHash<const TReportObject*, QImage> m_pictures;
  QImage picture(const TReportPicture& pic) const;
  // the text as painted: the page count once it is known
  QString shownText(const QString& text) const;
  int objectIndex(const TReportObject* o) const;
  std::unique_ptr<QTemporaryFile> m_spool;
  mutable std::vector<const TReportObject*> m_objects;
  mutable QHash<const TReportObject*, int> m_objectIndex;
  mutable std::vector<std::pair<int, TPreparedPage>> m_loaded;  // pages read back lately
};

// Lays a report out a few rows at a time, so a preview can show the first
// pages while the rest of the rows are still being read. The report (and its
// datasets) must outlive it.
class TReportPreparation {
 public:
  explicit TReportPreparation(const TReport& report);
  ~TReportPreparation();
  // Places up to `rows` more data rows; true when the report is complete.
  bool Step(int rows = 200);
  bool Done() const;
  // The pages so far; the last one may still grow until Done().
  std::shared_ptr<TPreparedReport> Report() const;
  // Pages that are laid out for good (all of them once Done()).
  int FinishedPages() const;

 private:
  std::unique_ptr<reportlayout::ReportLayouter> m_layouter;
};

// A report: a template, the datasets and variables it reads, and the functions it
// may call. Report code loads a template, finds objects by name and sets their
// text or visibility, binds rows and then previews, prints, exports or designs.
class TReport {
 public:
  TReport();
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  // Loads a template file; false (and the reason in error) when it is missing or unreadable.
  bool LoadFromFile(const QString& path, QString* error = nullptr);
  bool SaveToFile(const QString& path, QString* error = nullptr);
  // File the template came from (or will be saved to).
  const QString& FileName() const { return m_fileName; }
  void SetFileName(const QString& path) { m_fileName = path; }

  TReportTemplate& Template() { return m_tpl; }
  const TReportTemplate& Template() const { return m_tpl; }
  void SetTemplate(const TReportTemplate& tpl) { m_tpl = tpl; }

  // Objects and bands by name (case-insensitive); nullptr when absent.
  TReportObject* FindObject(const QString& name) const { return m_tpl.findObject(name); }
  // nullptr also when the name belongs to an object of another kind.
  TReportMemo* FindMemo(const QString& name) const;
  TReportBand* FindBand(const QString& name) const { return m_tpl.findBand(name); }
  // False when there is no memo of that name (nothing changes then).
  // SetMemoText takes a template text (expressions in brackets are evaluated);
  // SetMemoLiteral prints the value exactly (names, descriptions, user input).
  bool SetMemoText(const QString& name, const QString& text);
  bool SetMemoLiteral(const QString& name, const QString& value);
  bool SetVisible(const QString& name, bool visible);

  // Datasets by name; the main one is RPT_DSList. A query is read where it is.
  void SetDataSet(const QString& name, std::shared_ptr<IReportDataSet> ds);
  void SetDataSet(const QString& name, const TADOQuery& query);
  // A query the report may read on: one opened forward is read as the pages fill.
  void SetDataSet(const QString& name, TADOQuery& query);
  void SetDataSet(const QString& name, QStringList fields, QVector<QVector<QVariant>> rows);
  IReportDataSet* DataSet(const QString& name) const;

  // Report variables, read in texts as [Name]; they override the template's defaults.
  void SetVariable(const QString& name, const QString& value);
  QString Variable(const QString& name) const;
  // A function for this report only (takes precedence over the program-wide ones).
  void RegisterFunction(const QString& name, TReportFunction fn);
  const TReportFunction* Function(const QString& name) const;

  // Today's Solar date "YYYY/MM/DD" for [Date], from the program's clock.
  static QString Today();

  // Lays the rows out into pages.
  std::shared_ptr<TPreparedReport> PrepareReport() const;

  bool ExportToPdf(const QString& path, QString* error = nullptr) const;
  // Prints on a printer set up by the caller.
  bool Print(QPrinter& printer) const;
  // The preview window (through the presenter, see ReportUi.h).
  void ShowReport(QWidget* parent = nullptr);
  // The template designer, for users with the designer's right; false when refused.
  bool DesignReport(QWidget* parent = nullptr);

 private:
  TReportTemplate m_tpl;
  QString m_fileName;
  QHash<QString, std::shared_ptr<IReportDataSet>> m_dataSets;  // lower-case names
  QHash<QString, QString> m_variables;                          // lower-case names
  QHash<QString, TReportFunction> m_functions;                  // lower-case names
};
