/*
 * Brings a query's rows and a template file together in one report object, then previews or
 * designs it. ADOQList is bound to the report once, in the constructor, and refilled for each run.
 * PrintPreview_Design() opens the rows, loads the template or starts a new one, fills in the title
 * and shows the result. Preview rows come through a separate connection, which has to stay open
 * while pages are still being read from it.
 */
#include "report/TfrmPrintReports.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "db/TADOConnection.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"

TfrmPrintReports* frmPrintReports = nullptr;

TfrmPrintReports::TfrmPrintReports(QObject* owner) : QObject(owner) {
  frxReportMain.SetDataSet(kReportMainDataSet, ADOQList);
  frmPrintReports = this;
}

TfrmPrintReports::~TfrmPrintReports() {
  // Members are destroyed in reverse order of declaration, so m_rowsConnection would go before
  // ADOQList; closing here puts the cursor first.
  ADOQList.Close();  // its cursor goes before its connection
  // A newer form may have taken the global pointer; freeing an older one must not clear it.
  if (frmPrintReports == this) frmPrintReports = nullptr;
}

void TfrmPrintReports::OpenReportRows(bool forward, TDMMain* dm) {
  if (!dm) dm = DMMain;
  // With no data module at all the call returns quietly and ADOQList stays as it was.
  if (!dm) return;
  if (!forward) {
    dm->MainADOFun.FillADOQuery(ADOQList, sSQLReport.trimmed(), dm->MainADOConnection, SQLParams);
    return;
  }
  // The previous cursor may still be reading from m_rowsConnection, which can be reopened below.
  ADOQList.Close();
  const TADOConnection::Params p = dm->MainADOConnection.params();
  if (!m_rowsConnection) m_rowsConnection = std::make_unique<TADOConnection>();
  // The connection is kept between previews and reopened only when it is closed or the company's
  // database name has changed.
  if (!m_rowsConnection->connected() || m_rowsConnection->databaseName() != p.database) {
    TDbError err;
    if (!m_rowsConnection->open(p, &err)) {
      QString text = err.text();
      // Masks the password in case the driver's text repeats it. The empty check matters:
      // replacing an empty string would put the stars between all the characters.
      if (!p.password.isEmpty()) text.replace(p.password, QStringLiteral("****"));
      throw EConnectionLost(text);
    }
  }
  ADOQList.OpenForward(*m_rowsConnection, sSQLReport.trimmed(), SQLParams, 500);
}

// Takes no rows: OpenReportRows() runs the query again.
void TfrmPrintReports::SetReportQuery(const TADOQuery& listQuery) {
  sSQLReport = listQuery.SQL();
  SQLParams = listQuery.Params();
}

// Backslashes become slashes first, because QFileInfo does not treat them as separators on every
// platform: "old\list.xml" turns into "old/list.xml", and fileName() leaves "list.xml".
QString TfrmPrintReports::ReportFilePath(const QString& fileName) const {
  QString dir = DMMain && !DMMain->sReportFielPath.isEmpty() ? DMMain->sReportFielPath : AppPaths::reportDir();
  if (!dir.endsWith('/')) dir += '/';
  // templates come from the report folder only, whatever the name holds
  return dir + QFileInfo(QString(fileName).replace('\\', '/')).fileName();
}

bool TfrmPrintReports::LoadReport(const QString& fileName) {
  QString err;
  if (frxReportMain.LoadFromFile(ReportFilePath(fileName), &err)) return true;
  MessageService::answerer().alarm(err, ErrorMsg, false);
  return false;
}

// Walks up the owners to the first widget and returns its top-level window. The active window is
// the fallback and can be null, which leaves the dialog without a parent.
QWidget* TfrmPrintReports::DialogParent() const {
  for (QObject* o = parent(); o; o = o->parent())
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window();
  return QApplication::activeWindow();
}

bool TfrmPrintReports::PrintPreview_Design(bool bPreview) {
  // Runs first, so a database error leaves before the template is touched. A preview reads
  // forward, a design reads all rows.
  OpenReportRows(bPreview);
  const QString path = ReportFilePath(sReportFileName);
  QString err;
  if (!frxReportMain.LoadFromFile(path, &err)) {
    // A file that exists but does not load is reported even for design, so a new template never
    // takes the place of a broken one under its name.
    if (bPreview || QFileInfo::exists(path)) {
      MessageService::answerer().alarm(err, ErrorMsg, false);
      return false;
    }
    frxReportMain.SetTemplate(NewTemplate());
    // Nothing was loaded, so the folder and the file name are set by hand; saving then goes to the
    // expected path.
    frxReportMain.Template().BaseDir = QFileInfo(path).absolutePath();
    frxReportMain.SetFileName(path);
  }
  // Done once the template is in place, so a loaded and a new one both get the title.
  if (DMMain) frxReportMain.SetMemoLiteral(QStringLiteral("memoTitle"), DMMain->sCompamy_Name_ReportTitle);
  if (bPreview) {
    frxReportMain.ShowReport(DialogParent());
    return true;
  }
  return frxReportMain.DesignReport(DialogParent());
}

TReportTemplate TfrmPrintReports::NewTemplate() {
  TReportTemplate t;
  const double width = t.Page.printableRectUnits().width();
  auto title = std::make_unique<TReportBand>();
  title->Type = TReportBandType::ReportTitle;
  title->Name = "ReportTitle1";
  title->Height = 60;
  auto memoTitle = std::make_unique<TReportMemo>();
  // PrintPreview_Design() looks the memo up by this exact name to put the company's title in it.
  memoTitle->Name = "memoTitle";
  memoTitle->Width = width;
  memoTitle->Height = 34;
  memoTitle->HAlign = TReportHAlign::Center;
  memoTitle->Font.family = "B Titr";
  memoTitle->Font.size = 14;
  memoTitle->Font.bold = true;
  title->Objects.push_back(std::move(memoTitle));
  auto memoDate = std::make_unique<TReportMemo>();
  memoDate->Name = "memoDate";
  memoDate->Left = 0;
  // The date runs from 36 to 58, below the 34 high title and inside the band's 60.
  memoDate->Top = 36;
  memoDate->Width = 160;
  memoDate->Height = 22;
  memoDate->HAlign = TReportHAlign::Left;
  memoDate->Text = "[Date]";
  // The move empties memoDate, so its properties are all set before this line.
  title->Objects.push_back(std::move(memoDate));
  t.Bands.push_back(std::move(title));

  // The data band starts with no objects; the columns are left to the designer.
  auto data = std::make_unique<TReportBand>();
  data->Type = TReportBandType::MasterData;
  data->Name = "MasterData1";
  data->Height = 24;
  t.Bands.push_back(std::move(data));

  auto footer = std::make_unique<TReportBand>();
  footer->Type = TReportBandType::PageFooter;
  footer->Name = "PageFooter1";
  footer->Height = 24;
  auto page = std::make_unique<TReportMemo>();
  page->Name = "memoPageNum";
  page->Width = width;
  page->Height = 22;
  page->HAlign = TReportHAlign::Center;
  page->Text = QStringLiteral("صفحه [Page#] از [TotalPages#]");
  footer->Objects.push_back(std::move(page));
  t.Bands.push_back(std::move(footer));
  return t;
}
