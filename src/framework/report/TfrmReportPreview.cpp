/*
 * Lays a report out in short turns while its finished pages are already on screen, and lets the
 * user scroll, zoom, print or export them. The window owns the preparation and shares its growing
 * report with the page view, which paints no page beyond the count it was given. A turn of
 * prepareMore() advances the layout, passes on the new count and refreshes the counter. The view
 * stores no page positions: scrolling, painting and page numbers all come from one step, the page
 * height plus kGap. Printing and PDF export finish the layout first.
 */
#include "report/TfrmReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Exceptions.h"
#include "gui/MessageService.h"
#include "report/ReportFonts.h"
#include "report/TReport.h"
#include "gui/FileDialogs.h"

namespace {
// Page i starts at kGap + i * (page height + kGap) in the scrolled content.
constexpr int kGap = 16;  // pixels around and between pages
// Layout goes on in turns of the event loop this long, so the window answers
// the user meanwhile.
constexpr int kTurnMs = 40;
// The clock is read between steps, so a turn can run over kTurnMs by the length of one step; a
// larger number here makes the window answer less promptly.
constexpr int kRowsPerStep = 100;
}  // namespace

// ---------------------------------------------------------------- page view

TReportPageView::TReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The dark fill is the backdrop seen around and between the pages.
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(40);
}

void TReportPageView::setReport(std::shared_ptr<TPreparedReport> report) {
  m_report = std::move(report);
  // The count restarts at zero, so nothing is painted until setPageCount() is called for the new
  // report.
  m_pages = 0;
  updateScrollBars();
  viewport()->update();
}

void TReportPageView::setPageCount(int n) {
  if (n == m_pages) return;
  const int before = m_pages;
  m_pages = n;
  updateScrollBars();
  // repainted only when a page that came or went is in view
  const double step = pageSizePx().height() + kGap;
  // The top of the first page that came or went, in viewport pixels; qMin covers both growing and
  // shrinking. With pages 1000 high the step is 1016: going from 3 to 5 pages while scrolled to
  // 2000 gives 16 + 3048 - 2000 = 1064, below an 800 high view, so no repaint.
  const double firstChanged = kGap + qMin(before, n) * step - verticalScrollBar()->value();
  if (firstChanged < viewport()->height()) viewport()->update();
}

void TReportPageView::setZoom(double zoom) {
  // Read before m_zoom changes, since the page number depends on the zoomed height. The scroll
  // range has to be updated before showPage(), or the bar would clamp the new position to the old
  // range.
  const int page = currentPage();
  m_zoom = qBound(0.25, zoom, 4.0);
  updateScrollBars();
  showPage(page);
  viewport()->update();
}

QSizeF TReportPageView::pageSizePx() const {
  if (!m_report) return {};
  // Pixels per report unit at this zoom. Scrolling and painting both take the page size from here,
  // so they stay in step.
  const double k = m_zoom * logicalDpiX() / kReportUnitsPerInch;
  return m_report->pageSizeUnits() * k;
}

void TReportPageView::updateScrollBars() {
  const QSizeF s = pageSizePx();
  // Every page brings the gap below it, and one more gap goes on top: 3 pages 1000 high make 3 *
  // 1016 + 16 = 3064, and an 800 high view scrolls from 0 to 2264.
  const int contentH = int(m_pages * (s.height() + kGap) + kGap);
  const int contentW = int(s.width() + 2 * kGap);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, qMax(0, contentH - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, qMax(0, contentW - viewport()->width()));
}

int TReportPageView::currentPage() const {
  const double step = pageSizePx().height() + kGap;
  if (step <= 0 || m_pages == 0) return 0;
  // Half a step is added so the page changes when the scroll position passes its middle: with a
  // step of 1016, position 500 is still page 0 and 600 is page 1. The result is zero based.
  return qBound(0, int((verticalScrollBar()->value() + step / 2) / step), m_pages - 1);
}

void TReportPageView::showPage(int page) {
  const double step = pageSizePx().height() + kGap;
  // A negative page becomes the first, and the scroll bar holds back a value past the end, so the
  // previous and next buttons need no checks. The gap above the page stays in view.
  verticalScrollBar()->setValue(int(qMax(0, page) * step));
}

void TReportPageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The ranges and page steps depend on the viewport's size.
  updateScrollBars();
}

void TReportPageView::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  updateScrollBars();
}

void TReportPageView::paintEvent(QPaintEvent*) {
  if (!m_report) return;
  QPainter p(viewport());
  const QSizeF s = pageSizePx();
  const double step = s.height() + kGap;
  const int top = verticalScrollBar()->value();
  // centred when narrower than the view
  const double x = qMax(double(kGap), (viewport()->width() - s.width()) / 2) - horizontalScrollBar()->value();
  // Skips the pages that lie wholly above the view. Scrolled to 2000 with a step of 1016, 1984 /
  // 1016 gives page 1, which spans 1032 to 2032 and still shows. The loop ends at the first page
  // below the view, so painting costs the same in a long report.
  const int first = qMax(0, int((top - kGap) / step));
  for (int i = first; i < m_pages; ++i) {
    const double y = kGap + i * step - top;
    if (y > viewport()->height()) break;
    const QRectF page(x, y, s.width(), s.height());
    // The shadow goes first; the white sheet then covers all but its right and lower edges.
    p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(page, Qt::white);
    // The shift and scale hold for one page only; without the restore they would add up from page
    // to page.
    p.save();
    p.translate(page.topLeft());
    p.scale(m_zoom, m_zoom);
    m_report->paintPage(p, i);
    p.restore();
  }
}

// ---------------------------------------------------------------- window

TfrmReportPreview::TfrmReportPreview(TReport& report, QWidget* parent) : QDialog(parent), m_report(report) {
  setWindowTitle(QStringLiteral("پیش نمایش گزارش"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_bar = new QToolBar(this);
  layout->addWidget(m_bar);
  m_view = new TReportPageView(this);
  layout->addWidget(m_view, 1);

  QStyle* st = style();
  QAction* print = m_bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("چاپ"));
  print->setShortcut(QKeySequence::Print);
  connect(print, &QAction::triggered, this, [this] { PrintReport(); });
  QAction* pdf = m_bar->addAction(QStringLiteral("PDF"));
  pdf->setToolTip(QStringLiteral("ذخیره به صورت PDF"));
  connect(pdf, &QAction::triggered, this, [this] {
    const QString path = FileDialogs::saveFile(this, QStringLiteral("ذخیره PDF"), QString(),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user cancelled.
    if (!path.isEmpty()) SaveAsPdf(path);
  });
  m_bar->addSeparator();
  QAction* zoomIn = m_bar->addAction(QStringLiteral("+"));
  zoomIn->setToolTip(QStringLiteral("بزرگ نمایی"));
  zoomIn->setShortcut(QKeySequence::ZoomIn);
  connect(zoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
  QAction* zoomOut = m_bar->addAction(QStringLiteral("-"));
  zoomOut->setToolTip(QStringLiteral("کوچک نمایی"));
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  connect(zoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
  m_bar->addSeparator();
  QAction* first = m_bar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QString());
  connect(first, &QAction::triggered, this, [this] { m_view->showPage(0); });
  QAction* prev = m_bar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QString());
  connect(prev, &QAction::triggered, this, [this] { m_view->showPage(m_view->currentPage() - 1); });
  QAction* next = m_bar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QString());
  connect(next, &QAction::triggered, this, [this] { m_view->showPage(m_view->currentPage() + 1); });
  QAction* last = m_bar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QString());
  connect(last, &QAction::triggered, this, [this] { m_view->showPage(m_view->pageCount() - 1); });
  m_counter = new QLabel(this);
  m_counter->setContentsMargins(12, 0, 12, 0);
  // Room for six digits on both sides, so the toolbar does not shift while the numbers grow.
  m_counter->setMinimumWidth(m_counter->fontMetrics().horizontalAdvance(QStringLiteral("000000 / 000000")) + 24);
  m_counter->setAlignment(Qt::AlignCenter);
  m_bar->addWidget(m_counter);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateCounter(); });

  resize(1000, 800);
  // the pages painted while the rest is laid out measure their texts in the
  // fonts they are painted in (the program maps them at start-up)
  ReportFonts::ensureSubstitutions();
  // Created before the view gets its report: updateCounter(), already connected to the scroll bar,
  // reads m_prep.
  m_prep = std::make_unique<TReportPreparation>(m_report);
  m_view->setReport(m_prep->Report());
  // the rest is laid out a little at a time while the window is up
  m_timer.setInterval(0);
  // With an interval of zero the timer fires whenever the event loop has nothing else waiting, so
  // input and painting get their turn between the steps.
  connect(&m_timer, &QTimer::timeout, this, [this] { prepareMore(); });
  // The first turn runs before the window is shown; a short report can be complete here and never
  // need the timer.
  prepareMore();
  if (!m_prep->Done()) m_timer.start();
}

// Defined where TReportPreparation is a complete type, which the unique_ptr needs to delete it.
TfrmReportPreview::~TfrmReportPreview() = default;

// One turn of layout: steps until the report is done or the time is up, then shows what was
// finished. While no page is shown yet, it stops at the first finished one even with time left.
void TfrmReportPreview::prepareMore() {
  try {
    QElapsedTimer turn;
    turn.start();
    // the first page shows as soon as it is laid out; later turns fill their time
    const int shownBefore = m_view->pageCount();
    while (!m_prep->Step(kRowsPerStep) && turn.elapsed() < kTurnMs)
      if (shownBefore == 0 && m_prep->FinishedPages() > 0) break;
  } catch (const Exception& e) {
    // The timer stops before the alarm, so no further turn starts if the alarm runs an event loop.
    // Pages shown earlier stay in view.
    m_timer.stop();
    MessageService::answerer().alarm(e.message(), ErrorMsg, false);
    return;
  }
  if (m_prep->Done()) m_timer.stop();
  const int shown = m_prep->FinishedPages();
  // The last turn gets through even when it added no page, because pages already on screen may
  // print the total and have to be painted again.
  if (shown != m_view->pageCount() || m_prep->Done()) {
    m_view->setPageCount(shown);
    m_view->viewport()->update();  // the page count on every page is known at the end
    emit pagesShown(shown);
  }
  updateCounter();
}

void TfrmReportPreview::FinishPreparation() {
  while (!m_prep->Done()) prepareMore();
}

bool TfrmReportPreview::PreparationDone() const { return m_prep->Done(); }

int TfrmReportPreview::ShownPages() const { return m_view->pageCount(); }

// The same object the view paints from; it goes on growing until PreparationDone() is true.
std::shared_ptr<TPreparedReport> TfrmReportPreview::Prepared() const { return m_prep->Report(); }

QString TfrmReportPreview::PageCounterText() const { return m_counter->text(); }

void TfrmReportPreview::updateCounter() {
  const int pages = m_view->pageCount();
  // The total is unknown until the layout ends, so page 3 reads "3 / …" at first and "3 / 12" once
  // 12 pages are complete. With no pages the left number is 0.
  const QString total = m_prep->Done() ? QString::number(pages) : QStringLiteral("…");
  m_counter->setText(QStringLiteral("%1 / %2").arg(pages ? m_view->currentPage() + 1 : 0).arg(total));
}

bool TfrmReportPreview::PrintReport() {
  // The page range offered below and the totals printed on the pages need the whole report laid
  // out.
  FinishPreparation();
  const auto prepared = m_prep->Report();
  QPrinter printer(QPrinter::HighResolution);
  // Applied before the dialog opens, so what the user picks there comes last and is not
  // overwritten.
  prepared->setupPrinter(printer);
  QPrintDialog dlg(&printer, this);
  // qMax keeps the range valid, 1 to 1, for a report without pages.
  dlg.setMinMax(1, qMax(1, prepared->pageCount()));
  // False stands for a cancelled dialog as well as for a failed print, and no message is shown
  // here for either.
  if (dlg.exec() != QDialog::Accepted) return false;
  return prepared->print(printer);
}

bool TfrmReportPreview::SaveAsPdf(const QString& path) {
  // An export started early waits here, so the file holds all the pages and not just those shown
  // so far.
  FinishPreparation();
  QString err;
  if (m_prep->Report()->exportPdf(path, &err)) return true;
  MessageService::answerer().alarm(err, ErrorMsg, false);
  return false;
}
