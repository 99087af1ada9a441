/*
 * Paints laid-out report pages on images, printers and PDF files, and holds what report code sets
 * up before layout. A TReport gathers the template, datasets, variables and functions;
 * PrepareReport turns them into a TPreparedReport. Image, print and PDF output all go through
 * paintPage, which gets its items from page(), so callers need not know whether a page is in
 * memory or in the spool file. Placed items, the picture cache and the spool's object numbers all
 * refer to objects of tpl, so that template must stay unchanged while the pages are in use.
 */
#include "report/TReport.h"

#include <QDataStream>
#include <QDate>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include "date/DateClock.h"
#include "db/TADOQuery.h"
#include "report/ReportFonts.h"
#include "report/ReportPaint.h"
#include "report/ReportUi.h"
#include "report/ReportXml.h"
#include "SolarCalendar.h"

// ---------------------------------------------------------------- painting

QImage TPreparedReport::picture(const TReportPicture& pic) const {
  // Keyed by the object's address. A picture that failed to load is cached as a null image too, so
  // it is not tried again on each repaint.
  auto it = m_pictures.constFind(&pic);
  if (it != m_pictures.constEnd()) return it.value();
  QImage img;
  if (!pic.ImageData.isEmpty()) img.loadFromData(pic.ImageData);
  else if (!pic.FileName.isEmpty()) {
    // pictures come from the template's own folder only
    const QString name = QFileInfo(pic.FileName).fileName();
    img.load(tpl->BaseDir + "/" + name);
  }
  m_pictures.insert(&pic, img);
  return img;
}

TPreparedReport::TPreparedReport() = default;
// Defined here because destroying m_spool needs the full QTemporaryFile type, which the header
// only forward-declares.
TPreparedReport::~TPreparedReport() = default;

// Numbers the template's objects in band order on first use, because an address means nothing in
// the spool file. Gives -1 for an object that is not in the template.
int TPreparedReport::objectIndex(const TReportObject* o) const {
  if (m_objects.empty()) {
    for (const auto& band : tpl->Bands)
      for (const auto& obj : band->Objects) {
        m_objectIndex.insert(obj.get(), int(m_objects.size()));
        m_objects.push_back(obj.get());
      }
  }
  return m_objectIndex.value(o, -1);
}

// Does nothing until 64 pages are in memory, then moves all but the last 16. With 64 pages,
// indexes 0 to 47 go to the file; the next move comes at 112 pages, when 64 are in memory again.
void TPreparedReport::keepPagesSmall() {
  int inMemory = 0;
  for (const TPreparedPage& p : pages)
    if (p.spoolOffset < 0) ++inMemory;
  if (inMemory < kPagesInMemory) return;
  if (!m_spool) {
    m_spool = std::make_unique<QTemporaryFile>();
    if (!m_spool->open()) {
      m_spool.reset();
      return;  // no room on disk: the pages stay in memory
    }
  }
  QDataStream out(m_spool.get());
  // every finished page but the last few
  for (int i = 0; i + kPagesInMemory / 4 < pageCount(); ++i) {
    TPreparedPage& page = pages[size_t(i)];
    if (page.spoolOffset >= 0) continue;
    // page() moves the same file's position when it reads, so each write first goes back to the
    // end.
    m_spool->seek(m_spool->size());
    const qint64 at = m_spool->pos();
    out << quint32(page.items.size());
    for (const TPreparedItem& item : page.items)
      out << qint32(objectIndex(item.object)) << item.rect << item.text;
    // Leaves before spoolOffset is set, so a page that was not fully written keeps its items in
    // memory.
    if (out.status() != QDataStream::Ok) return;
    page.spoolOffset = at;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<TPreparedItem>().swap(page.items);
  }
  m_spool->flush();
}

// Though const, this moves the spool file's position and changes m_loaded, so calls must not
// overlap on different threads. Use the returned reference before asking for another page: reading
// one back can move or drop the entries of m_loaded.
const TPreparedPage& TPreparedReport::page(int index) const {
  const TPreparedPage& p = pages.at(size_t(index));
  if (p.spoolOffset < 0 || !m_spool) return p;
  for (const auto& [i, loaded] : m_loaded)
    if (i == index) return loaded;
  TPreparedPage read;
  m_spool->seek(p.spoolOffset);
  QDataStream in(m_spool.get());
  quint32 n = 0;
  in >> n;
  read.items.reserve(n);
  objectIndex(nullptr);  // the template's objects by number
  for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
    qint32 obj = -1;
    TPreparedItem item;
    in >> obj >> item.rect >> item.text;
    // Painting dereferences the object, so an item whose number matches none is dropped.
    if (obj < 0 || obj >= qint32(m_objects.size())) continue;
    item.object = m_objects[size_t(obj)];
    read.items.push_back(std::move(item));
  }
  // Keeps at most four pages, dropping the one read back first, even if it was used since.
  if (m_loaded.size() >= 4) m_loaded.erase(m_loaded.begin());
  m_loaded.emplace_back(index, std::move(read));
  return m_loaded.back().second;
}

QString TPreparedReport::shownText(const QString& text) const {
  if (!text.contains(kTotalPagesMark)) return text;
  QString t = text;
  // The mark is replaced while painting, not in the stored item, so a page painted early shows the
  // ellipsis and the same page shows the total once complete is set.
  return t.replace(kTotalPagesMark, complete ? QString::number(pageCount()) : QStringLiteral("…"));
}

void TPreparedReport::paintPage(QPainter& p, int page) const {
  if (page < 0 || page >= pageCount()) return;
  ReportFonts::ensureSubstitutions();
  const double dpiX = p.device()->logicalDpiX(), dpiY = p.device()->logicalDpiY();
  p.save();
  // From here drawing is in report units. On a device with twice kReportUnitsPerInch dots per
  // inch, one unit covers two dots.
  p.scale(dpiX / kReportUnitsPerInch, dpiY / kReportUnitsPerInch);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TPreparedItem& item : this->page(page).items) {
    QImage img;
    if (item.object->kind() == TReportObjectKind::Picture) img = picture(static_cast<const TReportPicture&>(*item.object));
    ReportPaint::drawObject(p, *item.object, item.rect, shownText(item.text), dpiY, img);
  }
  p.restore();
}

QString TPreparedReport::pageText(int page) const {
  QStringList lines;
  if (page >= 0 && page < pageCount())
    for (const TPreparedItem& item : this->page(page).items)
      if (item.object->kind() == TReportObjectKind::Memo && !item.text.isEmpty()) lines << shownText(item.text);
  return lines.join('\n');
}

QImage TPreparedReport::renderPage(int page, double dpi) const {
  const QSizeF s = pageSizeUnits() * (dpi / kReportUnitsPerInch);
  QImage img(qMax(1, qRound(s.width())), qMax(1, qRound(s.height())), QImage::Format_ARGB32_Premultiplied);
  // paintPage takes its scale from the image's own resolution, so this must be set before
  // painting. For 96 dpi, 96 / 0.0254 rounds to 3780 dots per metre.
  img.setDotsPerMeterX(qRound(dpi / 0.0254));
  img.setDotsPerMeterY(qRound(dpi / 0.0254));
  // A new QImage holds uninitialised pixels.
  img.fill(Qt::white);
  QPainter p(&img);
  paintPage(p, page);
  p.end();
  return img;
}

void TPreparedReport::setupPrinter(QPrinter& printer) const {
  const QSizeF mm = tpl->Page.paperSizeMm();
  const bool landscape = mm.width() > mm.height();
  // The size is given upright and the orientation turns it: 297 x 210 mm becomes 210 x 297 with
  // Landscape.
  const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setFullPage(true);
  if (!tpl->Title.isEmpty()) printer.setDocName(tpl->Title);
}

bool TPreparedReport::print(QPrinter& printer) const {
  QPainter p;
  if (!p.begin(&printer)) return false;
  // the printer's own page range, when the user chose one
  int from = 0, to = pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    // Printer pages count from 1, indexes from 0: pages 3 to 5 become 2 to 4, and an end past the
    // last page is cut back.
    from = printer.fromPage() - 1;
    to = qMin(to, printer.toPage() - 1);
  }
  // the paper origin, also when the printer keeps its margins
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF pageR = printer.pageRect(QPrinter::DevicePixel);
  // The painter starts at the printable area's corner, while paintPage expects the paper's. With
  // the two corners equal the shift is zero.
  p.translate(paper.topLeft() - pageR.topLeft());
  for (int i = from; i <= to; ++i) {
    // begin() has already opened the first sheet.
    if (i > from) printer.newPage();
    paintPage(p, i);
  }
  return p.end();
}

bool TPreparedReport::exportPdf(const QString& path, QString* error) const {
  QPdfWriter pdf(path);
  const QSizeF mm = tpl->Page.paperSizeMm();
  const bool landscape = mm.width() > mm.height();
  pdf.setPageLayout(QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                                          QPageSize::FuzzyMatch),
                                landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                QPageLayout::Millimeter));
  pdf.setResolution(600);
  pdf.setCreator(QStringLiteral("Kelvaro"));
  if (!tpl->Title.isEmpty()) pdf.setTitle(tpl->Title);
  QPainter p;
  if (!p.begin(&pdf)) {
    if (error) *error = QStringLiteral("فایل PDF ساخته نشد:\n%1").arg(path);
    return false;
  }
  // A report without pages still gives a PDF with one blank page, since paintPage ignores an index
  // out of range.
  const int n = qMax(1, pageCount());
  for (int i = 0; i < n; ++i) {
    if (i > 0) pdf.newPage();
    paintPage(p, i);
  }
  if (!p.end()) {
    if (error) *error = QStringLiteral("فایل PDF ساخته نشد:\n%1").arg(path);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- TReport


TReport::TReport() = default;
TReport::~TReport() = default;

QString TReport::Today() {
  const QDate d = DateClock::today();
  int y = 0, m = 0, day = 0;
  // A date that cannot be converted gives a null string.
  if (!solar::GregorianToSolar(d.year(), d.month(), d.day(), y, m, day)) return QString();
  return QString::fromStdString(solar::FormatDate(y, m, day));
}

// Reads into a local template first, so a failed load leaves the current template and file name as
// they were. After a success, look objects up again: pointers found earlier belong to the replaced
// template.
bool TReport::LoadFromFile(const QString& path, QString* error) {
  TReportTemplate tpl;
  if (!ReportXml::loadFile(path, tpl, error)) return false;
  m_tpl = std::move(tpl);
  m_fileName = path;
  return true;
}

bool TReport::SaveToFile(const QString& path, QString* error) {
  if (!ReportXml::saveFile(path, m_tpl, error)) return false;
  m_fileName = path;
  // Pictures given by file name are looked up in BaseDir, so after saving to another folder they
  // are sought there.
  m_tpl.BaseDir = QFileInfo(path).absolutePath();
  return true;
}

TReportMemo* TReport::FindMemo(const QString& name) const {
  TReportObject* o = FindObject(name);
  return o && o->kind() == TReportObjectKind::Memo ? static_cast<TReportMemo*>(o) : nullptr;
}

bool TReport::SetMemoText(const QString& name, const QString& text) {
  TReportMemo* m = FindMemo(name);
  if (!m) return false;
  m->Text = text;
  return true;
}

bool TReport::SetMemoLiteral(const QString& name, const QString& value) {
  return SetMemoText(name, TReportText::literal(value));
}

bool TReport::SetVisible(const QString& name, bool visible) {
  TReportObject* o = FindObject(name);
  if (!o) return false;
  o->Visible = visible;
  return true;
}

// Setting a name again replaces its dataset, and a null pointer removes it.
void TReport::SetDataSet(const QString& name, std::shared_ptr<IReportDataSet> ds) {
  if (ds) m_dataSets.insert(name.toLower(), std::move(ds));
  else m_dataSets.remove(name.toLower());
}

void TReport::SetDataSet(const QString& name, const TADOQuery& query) {
  SetDataSet(name, std::make_shared<TReportQueryDataSet>(query));
}

void TReport::SetDataSet(const QString& name, TADOQuery& query) {
  SetDataSet(name, std::make_shared<TReportQueryDataSet>(query));
}

void TReport::SetDataSet(const QString& name, QStringList fields, QVector<QVector<QVariant>> rows) {
  SetDataSet(name, std::make_shared<TReportRowsDataSet>(std::move(fields), std::move(rows)));
}

IReportDataSet* TReport::DataSet(const QString& name) const {
  auto it = m_dataSets.constFind(name.toLower());
  return it == m_dataSets.constEnd() ? nullptr : it.value().get();
}

void TReport::SetVariable(const QString& name, const QString& value) {
  m_variables.insert(name.toLower(), value.isNull() ? QString("") : value);
}

// Looks only at values set on the report, not at the template's defaults; an unset name gives a
// null string.
QString TReport::Variable(const QString& name) const { return m_variables.value(name.toLower()); }

void TReport::RegisterFunction(const QString& name, TReportFunction fn) {
  m_functions.insert(name.toLower(), std::move(fn));
}

// The pointer may lead into m_functions, so don't keep it across a RegisterFunction call.
const TReportFunction* TReport::Function(const QString& name) const {
  auto it = m_functions.constFind(name.toLower());
  if (it != m_functions.constEnd()) return &it.value();
  return ReportFunctions::findGlobal(name);
}

bool TReport::ExportToPdf(const QString& path, QString* error) const {
  // Lays the report out afresh on each call, so changes made to the template or variables since
  // the last output are included.
  return PrepareReport()->exportPdf(path, error);
}

bool TReport::Print(QPrinter& printer) const { return PrepareReport()->print(printer); }

void TReport::ShowReport(QWidget* parent) { ReportUi::presenter().preview(*this, parent); }

bool TReport::DesignReport(QWidget* parent) {
  // The right is checked before the presenter is reached. True means that the designer was called,
  // not that anything was saved.
  if (!ReportUi::checkDesignAccess()) return false;
  ReportUi::presenter().design(*this, parent);
  return true;
}
