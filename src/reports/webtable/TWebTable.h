#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWebEngineView;
class QWidget;
class TADOQuery;
class TfrmWebTable;

// What the table window asks of the desktop when its page wants printing
// ("window.print();" arrives as the view's printRequested): the real one shows
// the print dialog and prints the view; tests install one that records it.
class IWebTablePrinter {
 public:
  virtual ~IWebTablePrinter() = default;
  virtual void print(QWebEngineView* view, QWidget* parent) = 0;
};

namespace WebTableUi {
IWebTablePrinter& printer();
// Installs a printer (not owned); nullptr restores the real one.
void setPrinter(IWebTablePrinter* p);
}  // namespace WebTableUi

// The web print of a report grid: an html table of the grid's visible columns
// that have a field (as the grid shows the texts, every row it shows), put into
// "TableTemplate.html" and written as a page of its own in the writable pages
// folder, shown in a browser window from which the user prints it. Captions and
// cells are escaped, so a text holding markup shows as written. The page is
// deleted when the window closes, and with the object.
class TWebTable : public QObject {
  Q_OBJECT
 public:
  explicit TWebTable(QObject* AOwner = nullptr);
  ~TWebTable() override;

  static inline const QString TableTag = QStringLiteral("<table>%1 %2</table>");
  static inline const QString HeaderTag = QStringLiteral("<thead>%1</thead>");
  static inline const QString BodyTag = QStringLiteral("<tbody>%1</tbody>");
  static inline const QString TableHeaderTag = QStringLiteral("<th>%1<div class=\"resizer\"></div></th>");
  static inline const QString TableRowTag = QStringLiteral("<tr>%1</tr>");
  static inline const QString TableDataTag = QStringLiteral("<td>%1</td>");

  QPointer<QTableView> FDBGrid;  // the report grid, not owned
  QString FHTMLPath;             // the page written last
  TfrmWebTable* Form_WebTable = nullptr;  // while shown
  QHash<QString, QString> FADOFields;     // caption -> field, handed in (not read)
  QString FTitle;      // the report's name, over the table and in the window's title
  QString FReportDir;  // where "TableTemplate.html" is read; empty: the program's report folder

  // Shows the grid's rows in the table window, modally; the page goes when it closes.
  void ShowTable(const QHash<QString, QString>& AADOFields, QTableView* ADBGrid);
  // Builds the page and shows it in the window (the window's first showing calls it).
  void CreateTable();
  // Takes the page as the current one and loads it into the window's browser.
  void CompleteChartProcessing(const QStringList& APaths);

  // The table's markup for a grid: header of its visible field columns, one
  // row per grid row with the texts as shown. Nothing is left unescaped.
  static QString TableHtml(const QTableView& grid);
  // The template with "{{table}}" and "{{title}}" filled (the title escaped;
  // without one, the window's own words).
  static QString FillTemplate(const QString& ATemplate, const QString& ATable, const QString& ATitle = QString());
  // Reads the template of the report folder, fills it and writes a page under a
  // fresh name in the pages folder; the path, or an exception (nothing left behind).
  static QString WritePage(const QString& AReportDir, const QString& ATable, const QString& ATitle = QString());
  // Deletes the current page when there is one.
  void DeletePage();

  // Makes this the web print of the inventory and sales reports.
  static void Register();

 signals:
  // After a page has been loaded into the window (tests wait for it).
  void PageShown(const QString& path);
};
