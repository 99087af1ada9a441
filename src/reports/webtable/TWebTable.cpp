/*
 * Prints a report grid by way of a web page. ShowTable opens a modal window, whose first showing
 * calls back CreateTable; that turns the grid into markup with TableHtml, has WritePage put it
 * into the template and save it under a random name, and hands the path to
 * CompleteChartProcessing, which loads it into the browser. FHTMLPath is the state these steps
 * share: it names the page on disk that DeletePage removes before a rebuild, after the window
 * closes and in the destructor.
 */
#include "webtable/TWebTable.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTableView>
#include <QUrl>
#include <QWebEngineView>

#include "chart/TThreadFillChart.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/TDMMain.h"
#include "dialogs/TfrmWaiting.h"
#include "gui/TGUI.h"
#include "inventory/TFactoreReport.h"
#include "view/TfrmReportView.h"
#include "webtable/TfrmWebTable.h"

namespace {

// The print dialog, then the page on the chosen printer. The printer lives
// until the page has been printed (printing goes on after the call returns).
class RealPrinter : public IWebTablePrinter {
 public:
  void print(QWebEngineView* view, QWidget* parent) override {
    // On the heap because view->print() returns before the job is done; a local printer would be
    // gone while pages are still being drawn.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
      delete printer;
      return;
    }
    // Connected before print() so the end of the job can't be missed. Single shot matters: the
    // same view can print again, and a lasting connection would delete this printer a second time.
    QObject::connect(view, &QWebEngineView::printFinished, view, [printer] { delete printer; },
                     Qt::SingleShotConnection);
    view->print(printer);
  }
};

// Null means that printer() answers with the built-in one.
IWebTablePrinter* g_printer = nullptr;

const QString kCRLF = QStringLiteral("\r\n");

// Twelve random characters with a dot after the eighth, for example "k3v9x0qa.7bzm.html". The
// sizeof counts the closing zero of the literal, hence the minus one: the index runs from 0 to 35.
QString randomName() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString s;
  for (int i = 0; i < 12; ++i) {
    if (i == 8) s += QLatin1Char('.');
    s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))]);
  }
  return s + QStringLiteral(".html");
}

}  // namespace

namespace WebTableUi {
IWebTablePrinter& printer() {
  static RealPrinter real;
  return g_printer ? *g_printer : real;
}
void setPrinter(IWebTablePrinter* p) { g_printer = p; }
}  // namespace WebTableUi

TWebTable::TWebTable(QObject* AOwner) : QObject(AOwner) {}

TWebTable::~TWebTable() {
  delete Form_WebTable;
  DeletePage();
}

// FHTMLPath keeps its value here, so a repeated call finds no file and does nothing; ShowTable and
// the destructor may both call it.
void TWebTable::DeletePage() {
  if (!FHTMLPath.isEmpty() && QFile::exists(FHTMLPath)) QFile::remove(FHTMLPath);
}

void TWebTable::ShowTable(const QHash<QString, QString>& AADOFields, QTableView* ADBGrid) {
  FADOFields = AADOFields;
  FDBGrid = ADBGrid;
  QWidget* parent = ADBGrid ? ADBGrid->window() : nullptr;
  // Assigned before exec(), since CreateTable runs inside that event loop and reaches the window
  // through this member.
  Form_WebTable = new TfrmWebTable(this, parent);
  if (!FTitle.trimmed().isEmpty())
    Form_WebTable->setWindowTitle(Form_WebTable->windowTitle() + QStringLiteral(" - ") + FTitle.trimmed());
  Form_WebTable->setWindowState(Form_WebTable->windowState() | Qt::WindowMaximized);
  Form_WebTable->exec();
  delete Form_WebTable;
  // Cleared so the destructor doesn't delete the window again.
  Form_WebTable = nullptr;
  // the page lives as long as its window
  DeletePage();
}

// Collects the model indexes of the printed columns first, then uses the same list for the cells,
// which keeps captions and cells aligned. A grid without a model gives a table with an empty
// header row and body.
QString TWebTable::TableHtml(const QTableView& grid) {
  QAbstractItemModel* m = grid.model();
  QList<int> cols;
  QStringList head;
  if (m) {
    for (int c = 0; c < m->columnCount(); ++c) {
      if (grid.isColumnHidden(c)) continue;
      if (m->headerData(c, Qt::Horizontal, kFieldNameRole).toString().isEmpty()) continue;
      cols << c;
      head << TableHeaderTag.arg(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toHtmlEscaped()) + kCRLF;
    }
  }
  const QString header = HeaderTag.arg(TableRowTag.arg(head.join(QString())));
  QString rows;
  if (m) {
    // every row the grid shows, totals and the rows the search left alike
    while (m->canFetchMore({})) m->fetchMore({});
    for (int r = 0; r < m->rowCount(); ++r) {
      QString cells;
      for (int c : cols) cells += TableDataTag.arg(m->index(r, c).data(Qt::DisplayRole).toString().toHtmlEscaped()) + kCRLF;
      rows += TableRowTag.arg(cells) + kCRLF;
    }
  }
  // Both parts go in with one arg() call: chained calls would search the inserted header again,
  // and a caption such as "50%2" would swallow the body.
  return TableTag.arg(header, BodyTag.arg(rows));
}

QString TWebTable::FillTemplate(const QString& ATemplate, const QString& ATable, const QString& ATitle) {
  QString page = ATemplate;
  const QString title = ATitle.trimmed().isEmpty() ? QStringLiteral("چاپ گزارش") : ATitle.trimmed();
  // The title goes in before the table, so a cell that happens to read "{{title}}" is printed as
  // it stands.
  page.replace(QStringLiteral("{{title}}"), title.toHtmlEscaped());
  return page.replace(QStringLiteral("{{table}}"), ATable);
}

QString TWebTable::WritePage(const QString& AReportDir, const QString& ATable, const QString& ATitle) {
  QString dir = AReportDir;
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  QFile tf(dir + QStringLiteral("TableTemplate.html"));
  if (!tf.open(QIODevice::ReadOnly))
    throw Exception(tf.fileName() + QStringLiteral(": ") + tf.errorString(), QStringLiteral("EFOpenError"));
  // The template is read and filled before a page file is created, so a missing template leaves no
  // file.
  const QByteArray page = FillTemplate(QString::fromUtf8(tf.readAll()), ATable, ATitle).toUtf8();
  const QString pages = TThreadFillChart::PagesDir();
  for (int attempt = 0; attempt < 20; ++attempt) {
    QFile out(pages + randomName());
    // a name already there is never overwritten: another one is drawn
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // NewOnly fails when the name is taken, which costs one of the 20 tries. Other failures,
      // such as a folder that can't be written, end the loop at once.
      if (out.exists()) continue;
      throw Exception(out.fileName() + QStringLiteral(": ") + out.errorString(), QStringLiteral("EFCreateError"));
    }
    const bool ok = out.write(page) == page.size() && out.flush();
    // Taken before close() and remove(), which can replace the error text.
    const QString error = out.errorString();
    out.close();
    if (!ok || out.error() != QFileDevice::NoError) {
      out.remove();
      throw Exception(out.fileName() + QStringLiteral(": ") + error, QStringLiteral("EWriteError"));
    }
    return out.fileName();
  }
  throw Exception(pages + QStringLiteral(": no free page name"), QStringLiteral("EFCreateError"));
}

void TWebTable::CreateTable() {
  TfrmWaiting* waiting = WaitingWindow();
  if (waiting) {
    waiting->sMSG.clear();
    waiting->ShowAndPaint();
  }
  if (Form_WebTable) Form_WebTable->repaint();
  const auto closeWaiting = [waiting] {
    if (waiting) waiting->hide();
  };
  try {
    // The old page must go before the path is cleared, as DeletePage finds it by that path. If the
    // build then fails, FHTMLPath stays empty.
    DeletePage();
    FHTMLPath.clear();
    const QString table = FDBGrid ? TableHtml(*FDBGrid) : TableTag.arg(HeaderTag.arg(TableRowTag.arg(QString())),
                                                                      BodyTag.arg(QString()));
    const QString dir = DMMain && !DMMain->sReportFielPath.isEmpty() ? DMMain->sReportFielPath : AppPaths::reportDir();
    // FReportDir wins, then the folder set in DMMain, then the program's default.
    const QString path = WritePage(FReportDir.isEmpty() ? dir : FReportDir, table, FTitle);
    CompleteChartProcessing({path});
  } catch (...) {
    closeWaiting();
    throw;
  }
  closeWaiting();
}

void TWebTable::CompleteChartProcessing(const QStringList& APaths) {
  if (APaths.isEmpty()) return;
  // Stored even when no window is open, so that DeletePage can still find the file.
  FHTMLPath = APaths.first();
  if (Form_WebTable && Form_WebTable->EdgeBrowser && QFile::exists(FHTMLPath)) {
    Form_WebTable->EdgeBrowser->setUrl(QUrl::fromLocalFile(FHTMLPath));
    emit PageShown(FHTMLPath);
  }
}

void TWebTable::Register() {
  TFactoreReport::WebPrint = [](TFactoreReport& r) {
    if (!r.FForm_ReportView) return;
    // A local object is enough because ShowTable returns after the window has closed.
    TWebTable table;
    table.FReportDir = r.dm() ? r.dm()->sReportFielPath : QString();
    table.FTitle = r.FForm_ReportView->ReportTitle();
    table.ShowTable(r.FADOQueryFields, r.FForm_ReportView->DBGridList);
  };
}
