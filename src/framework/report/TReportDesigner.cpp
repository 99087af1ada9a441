/*
 * Edits a report template through several views of one selection: a tree, a canvas of stacked
 * bands, a property form and a rendered preview. Mouse, key and form edits write straight into the
 * objects of m_report's template and then call changed(), which marks the report modified, resizes
 * the canvas and starts the timer that prepares the preview again. m_selected is a raw pointer
 * into that template, null meaning the page itself, so it must be reset whenever its object is
 * destroyed. Adding, deleting and renaming also rebuild the tree and the form, which hold names of
 * and pointers to those objects.
 */
#include "report/TReportDesigner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/MessageService.h"
#include "report/ReportFonts.h"
#include "report/ReportPaint.h"
#include "report/ReportXml.h"
#include "report/TReport.h"
#include "gui/FileDialogs.h"

namespace {

// Canvas units are widget pixels, so layout(), paintEvent() and hitTest() must all use this same
// value or clicks land beside what is drawn.
const double kCaption = 18;  // height of a band's caption strip on the canvas

// Sort key for orderedBands(). Summary (5) comes before PageFooter (6), because the page footer
// closes the sheet. A value outside the switch gets 7 and sorts last.
int bandRank(TReportBandType t) {
  switch (t) {
    case TReportBandType::ReportTitle: return 0;
    case TReportBandType::PageHeader: return 1;
    case TReportBandType::GroupHeader: return 2;
    case TReportBandType::MasterData: return 3;
    case TReportBandType::GroupFooter: return 4;
    case TReportBandType::Summary: return 5;
    case TReportBandType::PageFooter: return 6;
  }
  return 7;
}

// Label for the canvas caption, the tree and the band menu. A value outside the switch gives a
// null string.
QString bandTitle(TReportBandType t) {
  switch (t) {
    case TReportBandType::ReportTitle: return QStringLiteral("عنوان گزارش");
    case TReportBandType::PageHeader: return QStringLiteral("سرصفحه");
    case TReportBandType::GroupHeader: return QStringLiteral("سرگروه");
    case TReportBandType::MasterData: return QStringLiteral("داده اصلی");
    case TReportBandType::GroupFooter: return QStringLiteral("پاورقی گروه");
    case TReportBandType::PageFooter: return QStringLiteral("پاورقی صفحه");
    case TReportBandType::Summary: return QStringLiteral("جمع بندی");
  }
  return QString();
}

QString kindTitle(TReportObjectKind k) {
  switch (k) {
    case TReportObjectKind::Memo: return QStringLiteral("متن");
    case TReportObjectKind::Line: return QStringLiteral("خط");
    case TReportObjectKind::Picture: return QStringLiteral("تصویر");
    case TReportObjectKind::Shape: return QStringLiteral("شکل");
    case TReportObjectKind::Band: return QStringLiteral("باند");
  }
  return QString();
}

// Bands in the order they print.
std::vector<TReportBand*> orderedBands(const TReportTemplate& t) {
  // Raw pointers into the template: they stay valid while other bands are added, since each band
  // is a separate heap object, but not once their own band is erased.
  std::vector<TReportBand*> v;
  for (const auto& b : t.Bands) v.push_back(b.get());
  // The stable sort keeps the template's own order among bands of one type, so two MasterData
  // bands do not change places between calls.
  std::stable_sort(v.begin(), v.end(),
                   [](const TReportBand* a, const TReportBand* b) { return bandRank(a->Type) < bandRank(b->Type); });
  return v;
}

// An invalid colour stands for no colour and is written as "none"; colorFrom() reads it back the
// same way. name() gives #rrggbb, so an alpha value is not carried through the text.
QString colorText(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); }
// Unreadable text also ends as an invalid colour, just like "none" or an empty text. A caller that
// must tell a typing error from a wanted "none" has to look at the text itself, as addColor does.
QColor colorFrom(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty() || t == "none") return QColor();
  return QColor::fromString(t);
}

}  // namespace

// ---------------------------------------------------------------- canvas

class TReportDesignCanvas : public QWidget {
 public:
  explicit TReportDesignCanvas(TReportDesigner* d) : QWidget(d), m_d(d) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change over grips and band edges.
    setMouseTracking(true);
    setLayoutDirection(Qt::LeftToRight);  // positions are measured from the left edge
    updateSize();
  }

  const TReportTemplate& tpl() const { return m_d->m_report.Template(); }

  // Only the left edge, the top and the width are meaningful. The height is 0 because it follows
  // from the bands, which layout() stacks.
  QRectF pageArea() const {
    const QRectF pr = tpl().Page.printableRectUnits();
    return QRectF(10, 10, pr.width(), 0);
  }

  // Top of each band's drawing area on the canvas.
  std::vector<std::pair<TReportBand*, double>> layout() const {
    std::vector<std::pair<TReportBand*, double>> out;
    // With two bands 50 high, the first area starts at 10 + 18 = 28. The next step is 28 + 50 + 6
    // = 84, and its caption moves the second area to 102.
    double y = 10;
    for (TReportBand* b : orderedBands(tpl())) {
      y += kCaption;
      out.push_back({b, y});
      y += b->Height + 6;
    }
    return out;
  }

  // Must run after any change of band heights, bands or page width. The scroll area does not
  // resize its widget, so the canvas has to set its own size for the scroll bars to fit.
  void updateSize() {
    double h = 20;
    // The last band decides the height: for the two bands of 50 in layout() that is 102 + 50 + 10
    // = 162. Without bands the initial 20 stays.
    for (const auto& [b, y] : layout()) h = y + b->Height + 10;
    setMinimumSize(int(pageArea().width() + 20), int(h));
    // Raising the minimum can only enlarge the widget; the explicit resize is what shrinks it
    // after a band is deleted or lowered.
    resize(minimumSize());
    update();
  }

  // Draws from the template each time and keeps no cached geometry, so update() is enough to show
  // an edit. Objects are painted in list order, later ones on top, which is the order hitTest()
  // walks backwards.
  void paintEvent(QPaintEvent*) override {
    ReportFonts::ensureSubstitutions();
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
    const double w = pageArea().width();
    for (const auto& [band, y] : layout()) {
      const QRectF cap(10, y - kCaption, w, kCaption);
      const bool sel = m_d->m_selected == band;
      p.fillRect(cap, sel ? QColor(0x9E, 0xC5, 0xFE) : QColor(0xC8, 0xD2, 0xDC));
      p.setPen(Qt::black);
      QString caption = bandTitle(band->Type) + ": " + band->Name;
      if (band->Type == TReportBandType::GroupHeader && !band->Condition.isEmpty()) caption += "  " + band->Condition;
      if (!band->Visible) caption += QStringLiteral("  (پنهان)");
      p.setLayoutDirection(Qt::RightToLeft);
      p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute, caption);
      const QRectF area(10, y, w, band->Height);
      p.fillRect(area, Qt::white);
      // From here to restore() the origin is the band's top left corner, so object rectangles are
      // used unchanged. The clip hides what reaches beyond the band's height, and the restore is
      // needed before the frame is drawn in canvas coordinates.
      p.save();
      p.setClipRect(area);
      p.translate(10, y);
      for (const auto& o : band->Objects) {
        QString text;
        QImage img;
        if (o->kind() == TReportObjectKind::Memo) text = static_cast<const TReportMemo&>(*o).Text;
        if (o->kind() == TReportObjectKind::Picture) {
          const auto& pic = static_cast<const TReportPicture&>(*o);
          // Embedded bytes win over a file name. Of the name only the last part is used and looked
          // up in the template's BaseDir; a picture that fails to load leaves img null.
          if (!pic.ImageData.isEmpty()) img.loadFromData(pic.ImageData);
          else if (!pic.FileName.isEmpty()) img.load(tpl().BaseDir + "/" + QFileInfo(pic.FileName).fileName());
        }
        // Hidden objects stay on the canvas at 40 percent, so that they can still be found and
        // selected. The opacity is set back at once, or the outline and grip would fade too.
        p.setOpacity(o->Visible ? 1.0 : 0.4);
        ReportPaint::drawObject(p, *o, o->rect(), text, logicalDpiY(), img);
        p.setOpacity(1.0);
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The dotted outline makes an empty memo or picture visible. A line is left out, as its
        // rectangle is flat or a diagonal's box and would read as extra lines.
        if (o->kind() != TReportObjectKind::Line) p.drawRect(o->rect());
        if (m_d->m_selected == o.get()) {
          p.setPen(QPen(QColor(0x1E, 0x64, 0xDC), 0));
          p.drawRect(o->rect());
          // A QRectF's bottomRight() is exactly left + width and top + height, so this 6 by 6 grip
          // is centred on the point from which hitTest() measures the corner.
          const QPointF c = o->rect().bottomRight();
          p.fillRect(QRectF(c.x() - 3, c.y() - 3, 6, 6), QColor(0x1E, 0x64, 0xDC));
        }
      }
      p.restore();
      p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
      p.drawRect(area);
    }
  }

  // Result of one hit test. A null band means the point is outside all bands; obj null with a band
  // set means the caption or free band area. At most one of corner and bandEdge is true.
  struct Hit {
    TReportBand* band = nullptr;
    TReportObject* obj = nullptr;
    QPointF local;  // within the band
    bool corner = false, bandEdge = false;
  };

  // Finds what lies under a canvas point. Only the height decides the band, so a click beside the
  // page at that height still picks it.
  Hit hitTest(const QPointF& pos) const {
    Hit h;
    for (const auto& [band, y] : layout()) {
      // The range runs from the caption to 4 below the area. The next caption starts 6 below it,
      // so neighbouring ranges never overlap and the first match is the only one.
      if (pos.y() >= y - kCaption && pos.y() <= y + band->Height + 4) {
        h.band = band;
        h.local = QPointF(pos.x() - 10, pos.y() - y);
        if (qAbs(h.local.y() - band->Height) <= 4) h.bandEdge = true;
        // Walks from the last drawn object to the first, so that the one on top wins where objects
        // overlap.
        for (auto it = band->Objects.rbegin(); it != band->Objects.rend(); ++it) {
          // A line may have a negative width or height, and contains() needs a normalized
          // rectangle. The margin of 3 gives a flat horizontal line a strip 6 high to click on.
          QRectF r = (*it)->rect().normalized().adjusted(-3, -3, 3, 3);
          if (r.contains(h.local)) {
            h.obj = it->get();
            // Measured from the unnormalized rectangle, so a line drawn up or to the left is
            // resized at its end point. The radius of 5 covers the whole margin outside the
            // corner: its far point, 3 right and 3 down, is about 4.2 away.
            const QPointF c = (*it)->rect().bottomRight();
            h.corner = QLineF(c, h.local).length() <= 5;
            // An object standing on the band's lower edge takes the click, otherwise it could not
            // be grabbed there.
            h.bandEdge = false;
            break;
          }
        }
        return h;
      }
    }
    return h;
  }

  // Starts a drag by storing the pointer position and the geometry at that moment. Selecting comes
  // first, because mouseMoveEvent() applies the drag to m_selected.
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    const Hit h = hitTest(e->position());
    m_drag = None;
    if (!h.band) {
      m_d->select(nullptr);
      return;
    }
    m_start = e->position();
    if (h.obj) {
      m_d->select(h.obj);
      m_orig = QRectF(h.obj->Left, h.obj->Top, h.obj->Width, h.obj->Height);
      m_drag = h.corner ? Resize : Move;
    } else {
      m_d->select(h.band);
      if (h.bandEdge) {
        m_orig = QRectF(0, 0, 0, h.band->Height);
        m_drag = BandHeight;
      }
    }
  }

  // Without a drag this only picks the cursor. During one it writes the new geometry into the
  // template at once, but leaves changed() to the release, so a drag counts as one edit and the
  // preview is not prepared for each step.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (m_drag == None) {
      const Hit h = hitTest(e->position());
      setCursor(h.corner ? Qt::SizeFDiagCursor : h.bandEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
      return;
    }
    // Always the distance from the press, not from the last event, so the rounding below does not
    // add up. A Left of 10.4 moved by 3.3 gives 13.7 and becomes 14.
    const QPointF d = e->position() - m_start;
    TReportObject* o = m_d->m_selected;
    // The selection can vanish in the middle of a drag, for instance when Delete is pressed with
    // the button still down.
    if (!o) return;
    if (m_drag == Move) {
      o->Left = qRound(m_orig.left() + d.x());
      o->Top = qRound(m_orig.top() + d.y());
    } else if (m_drag == Resize) {
      o->Width = qRound(m_orig.width() + d.x());
      o->Height = qRound(m_orig.height() + d.y());
      // Other objects keep at least 2 units so that they can be seen and grabbed again. A line may
      // go to 0 or below, which is how it becomes level, upright or turned the other way.
      if (o->kind() != TReportObjectKind::Line) {
        o->Width = qMax(2.0, o->Width);
        o->Height = qMax(2.0, o->Height);
      }
    } else if (m_drag == BandHeight) {
      // A band may shrink to 0 but not below, since layout() adds its height to place the bands
      // after it. Those bands shift with each step, hence updateSize() inside the drag.
      o->Height = qMax(0.0, double(qRound(m_orig.height() + d.y())));
      updateSize();
    }
    m_moved = true;
    update();
  }

  void mouseReleaseEvent(QMouseEvent*) override {
    // m_moved keeps a plain click from marking the report as modified.
    if (m_drag != None && m_moved) m_d->changed();
    m_drag = None;
    m_moved = false;
  }

  // Arrow keys move the selected object by 1 unit, or by 10 with Ctrl; with Shift they change its
  // size instead. Delete also works on bands, the arrows do not.
  void keyPressEvent(QKeyEvent* e) override {
    TReportObject* o = m_d->m_selected;
    if (e->key() == Qt::Key_Delete && o) {
      m_d->deleteSelected();
      return;
    }
    if (!o || o->kind() == TReportObjectKind::Band) return QWidget::keyPressEvent(e);
    const double step = (e->modifiers() & Qt::ControlModifier) ? 10 : 1;
    const bool size = e->modifiers() & Qt::ShiftModifier;
    // References into the object, so the switch writes the chosen pair of fields directly. Shift
    // with Ctrl and Right therefore adds 10 to Width.
    double& x = size ? o->Width : o->Left;
    double& y = size ? o->Height : o->Top;
    switch (e->key()) {
      case Qt::Key_Left: x -= step; break;
      case Qt::Key_Right: x += step; break;
      case Qt::Key_Up: y -= step; break;
      case Qt::Key_Down: y += step; break;
      // Keys not used here go to the base class, which lets the dialog have them, and leave
      // without calling changed().
      default: return QWidget::keyPressEvent(e);
    }
    m_d->changed();
  }

 private:
  enum Drag { None, Move, Resize, BandHeight };
  TReportDesigner* m_d;
  Drag m_drag = None;
  QPointF m_start;
  // Geometry at the press. For a BandHeight drag only the height is filled in and used.
  QRectF m_orig;
  bool m_moved = false;
};

// ---------------------------------------------------------------- designer

TReportDesigner::TReportDesigner(TReport& report, QWidget* parent) : QDialog(parent), m_report(report) {
  setWindowTitle(QStringLiteral("طراحی گزارش") +
                 (report.FileName().isEmpty() ? QString() : " - " + QFileInfo(report.FileName()).fileName()));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  resize(1200, 800);
  // Single shot, and started anew by each change: a run of edits, such as fast typing, leads to
  // one preview 400 ms after the last of them.
  m_previewTimer.setSingleShot(true);
  m_previewTimer.setInterval(400);
  connect(&m_previewTimer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);
  // The three calls after this one use the widgets it creates, so it has to come first. The first
  // preview is prepared directly rather than through the timer.
  buildUi();
  rebuildTree();
  rebuildProperties();
  refreshPreview();
}

TReportDesigner::~TReportDesigner() = default;

// Creates the toolbar and the three panes: tree, tabs with canvas and preview, and property form.
// The panes are filled afterwards by rebuildTree() and rebuildProperties().
void TReportDesigner::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  root->addWidget(bar);

  QAction* aSave = bar->addAction(QStringLiteral("ذخیره"), this, [this] { save(); });
  aSave->setShortcut(QKeySequence::Save);
  bar->addAction(QStringLiteral("ذخیره با نام..."), this, [this] { saveAs(); });
  bar->addSeparator();
  auto* bandMenu = new QMenu(this);
  // This is the menu's order and not the printing order: the page footer stands before the summary
  // here, while bandRank() puts it last. Each action captures its own copy of t.
  for (TReportBandType t : {TReportBandType::ReportTitle, TReportBandType::PageHeader, TReportBandType::GroupHeader,
                            TReportBandType::MasterData, TReportBandType::GroupFooter, TReportBandType::PageFooter,
                            TReportBandType::Summary})
    bandMenu->addAction(bandTitle(t), this, [this, t] { addBand(t); });
  auto* bandBtn = new QToolButton(this);
  bandBtn->setText(QStringLiteral("باند جدید"));
  bandBtn->setMenu(bandMenu);
  bandBtn->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(bandBtn);
  bar->addAction(QStringLiteral("متن"), this, [this] { addObject(TReportObjectKind::Memo); });
  bar->addAction(QStringLiteral("خط"), this, [this] { addObject(TReportObjectKind::Line); });
  bar->addAction(QStringLiteral("شکل"), this, [this] { addObject(TReportObjectKind::Shape); });
  bar->addAction(QStringLiteral("تصویر"), this, [this] { addObject(TReportObjectKind::Picture); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("حذف"), this, [this] { deleteSelected(); });
  bar->addAction(QStringLiteral("بازسازی پیش نمایش"), this, [this] { refreshPreview(); });

  auto* split = new QSplitter(Qt::Horizontal, this);
  root->addWidget(split, 1);

  m_tree = new QTreeWidget(split);
  m_tree->setHeaderLabels({QStringLiteral("نام"), QStringLiteral("نوع")});
  m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
    // rebuildTree() and select() change the current item themselves and set the flag meanwhile;
    // only a choice made in the tree may pass on to select().
    if (m_updatingTree || !cur) return;
    // Items carry a plain void pointer, null for the page item. It is read back as TReportObject,
    // which relies on a band and its TReportObject base having the same address.
    select(static_cast<TReportObject*>(cur->data(0, Qt::UserRole).value<void*>()));
  });

  m_tabs = new QTabWidget(split);
  m_canvasScroll = new QScrollArea(m_tabs);
  // setWidget() below makes the scroll area the parent, but the canvas keeps its own pointer to
  // the designer. Its constructor already reads the template for its size.
  m_canvas = new TReportDesignCanvas(this);
  m_canvasScroll->setWidget(m_canvas);
  m_canvasScroll->setLayoutDirection(Qt::LeftToRight);
  m_tabs->addTab(m_canvasScroll, QStringLiteral("طراحی"));
  // a Persian page reads from its right edge: that side is in view first
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop, because the scroll range is only known after the widgets have been
    // laid out.
    QScrollBar* h = m_canvasScroll->horizontalScrollBar();
    h->setValue(h->maximum());
  });

  auto* previewTab = new QWidget(m_tabs);
  auto* pv = new QVBoxLayout(previewTab);
  auto* pageRow = new QHBoxLayout;
  m_previewPage = new QSpinBox(previewTab);
  // Pages count from 1 here; refreshPreview() subtracts 1 for the renderer.
  m_previewPage->setMinimum(1);
  m_previewPage->setObjectName("previewPage");
  connect(m_previewPage, &QSpinBox::valueChanged, this, [this] { refreshPreview(); });
  pageRow->addWidget(new QLabel(QStringLiteral("صفحه:"), previewTab));
  pageRow->addWidget(m_previewPage);
  m_previewInfo = new QLabel(previewTab);
  m_previewInfo->setWordWrap(true);
  pageRow->addWidget(m_previewInfo, 1);
  pv->addLayout(pageRow);
  auto* previewScroll = new QScrollArea(previewTab);
  m_preview = new QLabel(previewScroll);
  m_preview->setObjectName("previewImage");
  previewScroll->setWidget(m_preview);
  previewScroll->setWidgetResizable(true);
  previewScroll->setAlignment(Qt::AlignCenter);
  pv->addWidget(previewScroll, 1);
  m_tabs->addTab(previewTab, QStringLiteral("پیش نمایش"));
  // Connected after both tabs are added, so that adding them does not trigger a preview. Index 1
  // is the preview tab and depends on the order of the addTab() calls.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) refreshPreview();
  });

  auto* propScroll = new QScrollArea(split);
  propScroll->setWidgetResizable(true);
  m_propHost = new QWidget(propScroll);
  m_props = new QFormLayout(m_propHost);
  propScroll->setWidget(m_propHost);

  // the tree and the properties keep their whole width (names, boxes); the
  // canvas takes what is left
  split->setChildrenCollapsible(false);
  m_tree->setMinimumWidth(250);
  propScroll->setMinimumWidth(330);
  propScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setStretchFactor(2, 0);
  split->setSizes({260, 600, 340});
}

// Throws the items away and builds them again from the template, then puts the current item back
// on m_selected. The flag is set throughout, because clear() and setCurrentItem() emit
// currentItemChanged and would otherwise alter the selection halfway.
void TReportDesigner::rebuildTree() {
  m_updatingTree = true;
  m_tree->clear();
  auto* page = new QTreeWidgetItem(m_tree, {QStringLiteral("صفحه"), QString()});
  page->setData(0, Qt::UserRole, QVariant::fromValue<void*>(nullptr));
  // The page item is the default only if nothing is selected. If m_selected is not found among the
  // bands and objects, current stays null and no item is made current.
  QTreeWidgetItem* current = m_selected ? nullptr : page;
  for (TReportBand* b : orderedBands(m_report.Template())) {
    auto* bi = new QTreeWidgetItem(page, {b->Name, bandTitle(b->Type)});
    bi->setData(0, Qt::UserRole, QVariant::fromValue<void*>(b));
    if (b == m_selected) current = bi;
    for (const auto& o : b->Objects) {
      auto* oi = new QTreeWidgetItem(bi, {o->Name, kindTitle(o->kind())});
      oi->setData(0, Qt::UserRole, QVariant::fromValue<void*>(o.get()));
      if (o.get() == m_selected) current = oi;
    }
  }
  m_tree->expandAll();
  if (current) m_tree->setCurrentItem(current);
  m_updatingTree = false;
}

// Common path for selections from the canvas, the tree and selectByName(). It changes no template
// data, so it does not call changed(). The early return saves rebuilding the form, which would
// replace the editor in use.
void TReportDesigner::select(TReportObject* obj) {
  if (m_selected == obj) return;
  m_selected = obj;
  m_updatingTree = true;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).value<void*>() == obj) {
      m_tree->setCurrentItem(*it);
      break;
    }
  m_updatingTree = false;
  rebuildProperties();
  m_canvas->update();
}

// An unknown name returns false and leaves the current selection as it was.
bool TReportDesigner::selectByName(const QString& name) {
  TReportObject* o = m_report.Template().findObject(name);
  if (!o) return false;
  select(o);
  return true;
}

QString TReportDesigner::uniqueName(const QString& prefix) const { return m_report.Template().uniqueName(prefix); }

// Appends a band of the given type and selects it. Its place in the list only matters among bands
// of the same type, since drawing and tree sort by bandRank().
TReportBand* TReportDesigner::addBand(TReportBandType type) {
  auto b = std::make_unique<TReportBand>();
  b->Type = type;
  static const QHash<int, QString> prefixes = {
      {int(TReportBandType::ReportTitle), "ReportTitle"}, {int(TReportBandType::PageHeader), "PageHeader"},
      {int(TReportBandType::GroupHeader), "GroupHeader"}, {int(TReportBandType::MasterData), "MasterData"},
      {int(TReportBandType::GroupFooter), "GroupFooter"}, {int(TReportBandType::PageFooter), "PageFooter"},
      {int(TReportBandType::Summary), "Summary"}};
  b->Name = uniqueName(prefixes.value(int(type)));
  if (type == TReportBandType::GroupHeader) b->Condition = QStringLiteral("<RPT_DSList.\"\">");
  // Taken before the move empties b. The band itself stays at this address even when the vector
  // grows.
  TReportBand* raw = b.get();
  m_report.Template().Bands.push_back(std::move(b));
  // Set directly instead of through select(), because the tree has no item for the band yet;
  // changed(true) builds the tree and the form around the new selection.
  m_selected = raw;
  changed(true);
  return raw;
}

// Creates an object with starting sizes, puts it into a band and selects it. The band is the
// selected one, or the one holding the selected object; otherwise a fallback is chosen below.
TReportObject* TReportDesigner::addObject(TReportObjectKind kind) {
  TReportBand* band = nullptr;
  if (m_selected && m_selected->kind() == TReportObjectKind::Band) band = static_cast<TReportBand*>(m_selected);
  else if (m_selected) band = m_report.Template().bandOf(m_selected);
  if (!band) {
    const auto bands = orderedBands(m_report.Template());
    // The loop does not stop at a match, so with several MasterData bands the last one is taken.
    // Without any, the first band in order serves.
    for (TReportBand* b : bands)
      if (b->Type == TReportBandType::MasterData) band = b;
    if (!band && !bands.empty()) band = bands.front();
  }
  // A template without bands gets one here, so band is not null from this point on.
  if (!band) band = addBand(TReportBandType::MasterData);
  std::unique_ptr<TReportObject> o;
  switch (kind) {
    case TReportObjectKind::Memo: {
      auto m = std::make_unique<TReportMemo>();
      m->Name = uniqueName("Memo");
      m->Width = 120;
      // As high as the band, but kept between 10 and 22: a band of 50 gives 22, one of 15 gives
      // 15, and one of 5 gives 10.
      m->Height = qMin(22.0, qMax(10.0, band->Height));
      o = std::move(m);
      break;
    }
    case TReportObjectKind::Line: {
      auto l = std::make_unique<TReportLine>();
      l->Name = uniqueName("Line");
      l->Width = 200;
      // Height 0 makes the line horizontal, running from Left to Left + Width.
      l->Height = 0;
      o = std::move(l);
      break;
    }
    case TReportObjectKind::Picture: {
      auto p = std::make_unique<TReportPicture>();
      p->Name = uniqueName("Picture");
      p->Width = 80;
      p->Height = 60;
      o = std::move(p);
      break;
    }
    case TReportObjectKind::Shape: {
      auto s = std::make_unique<TReportShape>();
      s->Name = uniqueName("Shape");
      s->Width = 120;
      s->Height = 40;
      o = std::move(s);
      break;
    }
    case TReportObjectKind::Band:
      return addBand(TReportBandType::MasterData);
  }
  // new objects start at the right edge: the templates are right to left
  const double pageWidth = m_report.Template().Page.printableRectUnits().width();
  // Leaves 4 units free at the right: on a printable width of 700 a memo of 120 starts at 576. On
  // a page narrower than the object, Left is held at 0.
  o->Left = qMax(0.0, pageWidth - o->Width - 4);
  o->Top = 0;
  TReportObject* raw = o.get();
  band->Objects.push_back(std::move(o));
  m_selected = raw;
  changed(true);
  return raw;
}

// Erasing from the list destroys the object, as the list owns it; with a band go all the objects
// it holds. Nothing happens without a selection, so the page cannot be deleted.
void TReportDesigner::deleteSelected() {
  if (!m_selected) return;
  TReportTemplate& t = m_report.Template();
  if (m_selected->kind() == TReportObjectKind::Band) {
    for (auto it = t.Bands.begin(); it != t.Bands.end(); ++it)
      if (it->get() == m_selected) {
        // The erase invalidates the iterator, so the loop must end right here.
        t.Bands.erase(it);
        break;
      }
  } else if (TReportBand* b = t.bandOf(m_selected)) {
    for (auto it = b->Objects.begin(); it != b->Objects.end(); ++it)
      if (it->get() == m_selected) {
        b->Objects.erase(it);
        break;
      }
  }
  // The object is gone by now. The pointer has to be cleared before changed(true), whose rebuilds
  // read m_selected.
  m_selected = nullptr;
  changed(true);
}

// Called after an edit has been written to the template. Pass true when objects or names shown in
// the tree have changed; for plain values leave it false, because rebuilding the form would
// replace the editor the user is typing in.
void TReportDesigner::changed(bool structure) {
  m_modified = true;
  if (structure) {
    rebuildTree();
    rebuildProperties();
  }
  m_canvas->updateSize();
  m_previewTimer.start();
}

// Treated as a structural change: tree and form are built anew and the report counts as modified.
void TReportDesigner::templateChanged() { changed(true); }

// Prepares the whole report again and shows one page of it, even if only the page number has
// changed. Runs from the timer, the page box, the preview tab and the toolbar.
void TReportDesigner::refreshPreview() {
  // Drops a run that is still waiting, since this one already covers the changes that asked for
  // it.
  m_previewTimer.stop();
  auto prepared = m_report.PrepareReport();
  m_previewPages = prepared->pageCount();
  // Lowering the maximum can change the value, and its signal would call this method again from
  // within itself.
  m_previewPage->blockSignals(true);
  m_previewPage->setMaximum(qMax(1, m_previewPages));
  m_previewPage->blockSignals(false);
  // With page 5 shown and only 3 pages left, the box has just been cut to 3 and the index is 2.
  // With no pages the box stays at 1, but min(1, 0) - 1 is -1 and the picture is cleared.
  const int page = qMin(m_previewPage->value(), m_previewPages) - 1;
  if (page >= 0) m_preview->setPixmap(QPixmap::fromImage(prepared->renderPage(page, 96)));
  else m_preview->clear();
  QString info = QStringLiteral("%1 صفحه").arg(m_previewPages);
  if (!prepared->warnings.isEmpty()) info += "\n" + prepared->warnings.join("\n");
  m_previewInfo->setText(info);
}

// Returns true only when the file has been written, which confirmClose() relies on. A failed write
// shows the error and leaves m_modified set, so closing asks again.
bool TReportDesigner::save() {
  if (m_report.FileName().isEmpty()) return saveAs();
  QString err;
  if (!m_report.SaveToFile(m_report.FileName(), &err)) {
    MessageService::answerer().alarm(err, ErrorMsg, false);
    return false;
  }
  m_modified = false;
  return true;
}

// Sets the file name and hands over to save(). The two call each other, but the path is known to
// be non-empty by then, so save() goes on to write. A cancelled dialog changes nothing and returns
// false.
bool TReportDesigner::saveAs() {
  const QString start = m_report.FileName().isEmpty() ? m_report.Template().BaseDir : m_report.FileName();
  const QString path =
      FileDialogs::saveFile(this, QStringLiteral("ذخیره قالب گزارش"), start, QStringLiteral("قالب گزارش (*.fr3 *.xml)"));
  if (path.isEmpty()) return false;
  m_report.SetFileName(path);
  return save();
}

// Tells whether the dialog may close. On Yes it closes only if the save succeeds, so a cancelled
// file dialog or a write error keeps it open. No closes without writing the file.
bool TReportDesigner::confirmClose() {
  if (!m_modified) return true;
  switch (MessageService::askGuarding(QStringLiteral("تغییرات قالب گزارش ذخیره شود؟"))) {
    case TReply::Yes: return save();
    case TReply::No: return true;
    case TReply::NotNow: break;
  }
  // put off: the designer stays with its changes
  return false;
}

// QDialog's own close handling calls reject(), which asks as well. m_closing is set before passing
// the event on, so the question comes only once.
void TReportDesigner::closeEvent(QCloseEvent* e) {
  if (!m_closing && !confirmClose()) {
    e->ignore();
    return;
  }
  m_closing = true;
  QDialog::closeEvent(e);
}

// Escape arrives here without a close event, so the check is needed in both places.
void TReportDesigner::reject() {
  if (!m_closing && !confirmClose()) return;
  m_closing = true;
  QDialog::reject();
}

// ---------------------------------------------------------------- property editor

void TReportDesigner::rebuildProperties() {
  // Taking an item out of the layout passes the item to this code but not its widget, so the two
  // are released separately. The widget's name is cleared because it lives on until the event loop
  // runs, and the findChild() for the paper boxes below must not find an old one.
  while (m_props->count() > 0) {
    QLayoutItem* it = m_props->takeAt(0);
    if (QWidget* w = it->widget()) {
      // an editor may be the one whose signal is running: let it go later
      w->setObjectName(QString());
      w->hide();
      w->deleteLater();
    }
    delete it;
  }
  QWidget* host = m_propHost;
  // The slots below copy this lambda and their setter, since they run long after this method has
  // returned. The builders themselves capture by reference, as they are only used during this
  // call.
  auto onChange = [this](bool structure = false) { changed(structure); };

  // Row with a number box. The range must be set before the value, or the spin box would cut it to
  // its default limit of 99.99. Connecting last keeps the filling in from counting as an edit.
  auto addNumber = [&](const QString& key, const QString& label, double value, std::function<void(double)> set,
                       double min = -10000, double max = 100000) {
    auto* w = new QDoubleSpinBox(host);
    w->setObjectName("prop_" + key);
    // A stored 12.34 is shown as 12.3, but the template keeps 12.34 until the box is changed.
    w->setDecimals(1);
    w->setRange(min, max);
    w->setValue(value);
    connect(w, &QDoubleSpinBox::valueChanged, this, [set, onChange](double v) {
      set(v);
      onChange();
    });
    m_props->addRow(label, w);
  };
  auto addBool = [&](const QString& key, const QString& label, bool value, std::function<void(bool)> set) {
    auto* w = new QCheckBox(host);
    w->setObjectName("prop_" + key);
    w->setChecked(value);
    connect(w, &QCheckBox::toggled, this, [set, onChange](bool v) {
      set(v);
      onChange();
    });
    m_props->addRow(label, w);
  };
  // Row with a text field that is applied when editing ends. The setter returns false to refuse a
  // text, and the field then goes back to the last accepted one. structure is handed on to
  // changed().
  auto addText = [&](const QString& key, const QString& label, const QString& value,
                     std::function<bool(const QString&)> set, bool structure = false) {
    auto* w = new QLineEdit(value, host);
    w->setObjectName("prop_" + key);
    QString current = value;
    // The signal comes on Enter and again on leaving the field, so an unchanged text is skipped.
    // The lambda is mutable because it keeps its own copy of the last accepted text.
    connect(w, &QLineEdit::editingFinished, this, [w, set, onChange, structure, current]() mutable {
      if (w->text() == current) return;
      if (set(w->text())) {
        current = w->text();
        onChange(structure);
      } else {
        w->setText(current);
      }
    });
    m_props->addRow(label, w);
  };
  // Row with a list. The setter receives the position in items, so where it casts that to an enum
  // the labels must stand in the order of the enum's values.
  auto addChoice = [&](const QString& key, const QString& label, const QStringList& items, int index,
                       std::function<void(int)> set) {
    auto* w = new QComboBox(host);
    w->setObjectName("prop_" + key);
    w->addItems(items);
    w->setCurrentIndex(index);
    connect(w, &QComboBox::currentIndexChanged, this, [set, onChange](int i) {
      set(i);
      onChange();
    });
    m_props->addRow(label, w);
  };
  // A text field with a colour check. "#ff0000" is accepted; "none" or an empty field passes an
  // invalid colour to the setter, which decides what that means; other text that is no colour is
  // refused and put back.
  auto addColor = [&](const QString& key, const QString& label, const QColor& value, std::function<void(QColor)> set) {
    addText(key, label, colorText(value), [set](const QString& s) {
      const QColor c = colorFrom(s);
      if (!c.isValid() && s.trimmed() != "none" && !s.trimmed().isEmpty()) return false;
      set(c);
      return true;
    });
  };
  // Makes the setter for the Name field of one object. The name is trimmed, must be a Latin
  // identifier and must not belong to another object; finding the object itself is fine, as with
  // an unchanged name typed with a space after it.
  auto rename = [this](TReportObject* o) {
    return [this, o](const QString& s) {
      const QString n = s.trimmed();
      static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
      if (!valid.match(n).hasMatch()) {
        MessageService::answerer().alarm(QStringLiteral("نام باید با حرف لاتین شروع شود و فقط حرف، رقم و _ داشته باشد"),
                                         ErrorMsg, false);
        return false;
      }
      TReportObject* other = m_report.Template().findObject(n);
      if (other && other != o) {
        MessageService::answerer().alarm(QStringLiteral("این نام قبلا به کار رفته است"), ErrorMsg, false);
        return false;
      }
      o->Name = n;
      return true;
    };
  };

  TReportObject* sel = m_selected;
  // Nothing selected means the page: its settings are shown and the method ends. The setters
  // capture t and pg by reference, which refers to the template inside m_report and not to locals
  // of this method.
  if (!sel) {
    TReportTemplate& t = m_report.Template();
    TReportPageSettings& pg = t.Page;
    addText("Title", QStringLiteral("عنوان"), t.Title, [&t](const QString& s) {
      t.Title = s;
      return true;
    });
    const QStringList papers = {"A4", "A5", "A3", "Letter", "Custom"};
    // The boxes show the page as it prints (a landscape A4 is 297 wide); only a
    // custom paper takes sizes, and a custom page wider than high is landscape.
    // A change of paper or orientation shows the new sizes at once.
    const auto refresh = [this] { QTimer::singleShot(0, this, [this] { if (!m_selected) rebuildProperties(); }); };
    // An unlisted paper name gives index -1, shown as the first entry, A4. The template is not
    // changed by that, since the slot is connected afterwards. The setters for paper and size
    // rebuild the form from the event loop, and only if the page is still the selection.
    addChoice("Paper", QStringLiteral("کاغذ"), papers, qMax(0, papers.indexOf(pg.PaperName)),
              [&pg, papers, refresh](int i) {
                // Read before the name changes, so that Custom starts from the size shown so far:
                // 297 by 210 when coming from a landscape A4.
                const QSizeF shown = pg.paperSizeMm();
                pg.PaperName = papers.value(i, "A4");
                if (pg.PaperName == QLatin1String("Custom")) {
                  pg.PaperWidth = shown.width();
                  pg.PaperHeight = shown.height();
                }
                refresh();
              });
    const QSizeF paper = pg.paperSizeMm();
    const bool custom = pg.PaperName.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0;
    // A new width also stores the current height, so the custom size is complete, and sets the
    // orientation again: 250 by 200 is landscape, while a square page counts as portrait.
    addNumber("PaperWidth", QStringLiteral("عرض کاغذ (mm)"), paper.width(),
              [&pg, refresh](double v) {
                const QSizeF cur = pg.paperSizeMm();
                pg.PaperWidth = v;
                pg.PaperHeight = cur.height();
                pg.Landscape = v > cur.height();
                refresh();
              },
              10, 2000);
    addNumber("PaperHeight", QStringLiteral("ارتفاع کاغذ (mm)"), paper.height(),
              [&pg, refresh](double v) {
                const QSizeF cur = pg.paperSizeMm();
                pg.PaperWidth = cur.width();
                pg.PaperHeight = v;
                pg.Landscape = cur.width() > v;
                refresh();
              },
              10, 2000);
    for (const char* key : {"prop_PaperWidth", "prop_PaperHeight"})
      if (auto* box = m_propHost->findChild<QDoubleSpinBox*>(QLatin1String(key))) {
        box->setReadOnly(!custom);
        box->setButtonSymbols(custom ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
        // With tracking on, typing 297 would already apply 29, and the rebuild that follows would
        // replace the box in the middle of the number.
        box->setKeyboardTracking(false);
      }
    addBool("Landscape", QStringLiteral("افقی"), pg.Landscape, [&pg, refresh](bool v) {
      // The rebuild sets the box before connecting it, but a toggle to the value already stored
      // must not swap the sizes a second time.
      if (pg.Landscape == v) return;
      // A custom paper stores its sizes as they print, so 300 by 200 has to become 200 by 300
      // along with the flag. For the listed papers the flag alone is changed.
      if (pg.PaperName.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) std::swap(pg.PaperWidth, pg.PaperHeight);
      pg.Landscape = v;
      refresh();
    });
    addNumber("MarginLeft", QStringLiteral("حاشیه چپ (mm)"), pg.MarginLeft, [&pg](double v) { pg.MarginLeft = v; }, 0, 200);
    addNumber("MarginTop", QStringLiteral("حاشیه بالا (mm)"), pg.MarginTop, [&pg](double v) { pg.MarginTop = v; }, 0, 200);
    addNumber("MarginRight", QStringLiteral("حاشیه راست (mm)"), pg.MarginRight, [&pg](double v) { pg.MarginRight = v; }, 0, 200);
    addNumber("MarginBottom", QStringLiteral("حاشیه پایین (mm)"), pg.MarginBottom, [&pg](double v) { pg.MarginBottom = v; }, 0, 200);
    return;
  }

  // Passed as a structural change, because the tree and the canvas caption show the name.
  addText("Name", QStringLiteral("نام"), sel->Name, rename(sel), true);
  if (sel->kind() == TReportObjectKind::Band) {
    auto* b = static_cast<TReportBand*>(sel);
    m_props->addRow(QStringLiteral("نوع"), new QLabel(bandTitle(b->Type), host));
    addNumber("Height", QStringLiteral("ارتفاع"), b->Height, [b](double v) { b->Height = v; }, 0, 5000);
    addBool("Visible", QStringLiteral("نمایش"), b->Visible, [b](bool v) { b->Visible = v; });
    // Only the fields belonging to the band's type are offered; title and summary bands have none
    // beyond name, height and visibility.
    switch (b->Type) {
      case TReportBandType::GroupHeader:
        addText("Condition", QStringLiteral("شرط گروه"), b->Condition, [b](const QString& s) {
          QString err;
          // An empty condition is accepted without parsing. Anything else must parse as a report
          // expression, or the parser's message is shown and the old condition stays.
          if (!s.trimmed().isEmpty() && !parseReportExpression(s, &err)) {
            MessageService::answerer().alarm(err, ErrorMsg, false);
            return false;
          }
          b->Condition = s;
          return true;
        });
        addBool("StartNewPage", QStringLiteral("هر گروه در صفحه جدید"), b->StartNewPage, [b](bool v) { b->StartNewPage = v; });
        addBool("ReprintOnNewPage", QStringLiteral("تکرار در صفحه بعد"), b->ReprintOnNewPage,
                [b](bool v) { b->ReprintOnNewPage = v; });
        break;
      case TReportBandType::MasterData:
        addText("DataSet", QStringLiteral("داده"), b->DataSet, [b](const QString& s) {
          b->DataSet = s.trimmed();
          return !b->DataSet.isEmpty();
        });
        addText("RowsPerPage", QStringLiteral("سطر در هر صفحه"), b->RowsPerPage, [b](const QString& s) {
          b->RowsPerPage = s.trimmed();
          return true;
        });
        break;
      case TReportBandType::GroupFooter:
        addText("Group", QStringLiteral("سرگروه"), b->Group, [b](const QString& s) {
          b->Group = s.trimmed();
          return true;
        });
        break;
      case TReportBandType::PageHeader:
        addBool("PrintOnFirstPage", QStringLiteral("در صفحه اول"), b->PrintOnFirstPage, [b](bool v) { b->PrintOnFirstPage = v; });
        break;
      case TReportBandType::PageFooter:
        addBool("PrintOnFirstPage", QStringLiteral("در صفحه اول"), b->PrintOnFirstPage, [b](bool v) { b->PrintOnFirstPage = v; });
        addBool("PrintOnLastPage", QStringLiteral("در صفحه آخر"), b->PrintOnLastPage, [b](bool v) { b->PrintOnLastPage = v; });
        break;
      default:
        break;
    }
    return;
  }

  // Uses the default range of addNumber, from -10000 to 100000, so a line can be given a negative
  // width or height here as well.
  addNumber("Left", QStringLiteral("چپ"), sel->Left, [sel](double v) { sel->Left = v; });
  addNumber("Top", QStringLiteral("بالا"), sel->Top, [sel](double v) { sel->Top = v; });
  addNumber("Width", QStringLiteral("عرض"), sel->Width, [sel](double v) { sel->Width = v; });
  addNumber("Height", QStringLiteral("ارتفاع"), sel->Height, [sel](double v) { sel->Height = v; });
  addBool("Visible", QStringLiteral("نمایش"), sel->Visible, [sel](bool v) { sel->Visible = v; });

  switch (sel->kind()) {
    case TReportObjectKind::Memo: {
      auto* m = static_cast<TReportMemo*>(sel);
      // A memo may have several lines, so it gets its own editor instead of addText. Each
      // keystroke goes into the template, but changed() is not structural, which leaves the editor
      // and its cursor in place while the timer delays the preview.
      auto* text = new QPlainTextEdit(m->Text, host);
      text->setObjectName("prop_Text");
      text->setMinimumHeight(70);
      connect(text, &QPlainTextEdit::textChanged, this, [this, m, text] {
        m->Text = text->toPlainText();
        changed();
      });
      m_props->addRow(QStringLiteral("متن"), text);
      addText("FontFamily", QStringLiteral("قلم"), m->Font.family, [m](const QString& s) {
        m->Font.family = s.trimmed();
        return !m->Font.family.isEmpty();
      });
      addNumber("FontSize", QStringLiteral("اندازه قلم"), m->Font.size, [m](double v) { m->Font.size = v; }, 1, 200);
      addBool("Bold", QStringLiteral("درشت"), m->Font.bold, [m](bool v) { m->Font.bold = v; });
      addBool("Italic", QStringLiteral("کج"), m->Font.italic, [m](bool v) { m->Font.italic = v; });
      addBool("Underline", QStringLiteral("زیرخط"), m->Font.underline, [m](bool v) { m->Font.underline = v; });
      // Text needs a colour, so "none" becomes black here. The frame, line and shape outline
      // colours do the same.
      addColor("FontColor", QStringLiteral("رنگ قلم"), m->Font.color, [m](QColor c) { m->Font.color = c.isValid() ? c : Qt::black; });
      addChoice("HAlign", QStringLiteral("تراز افقی"),
                {QStringLiteral("چپ"), QStringLiteral("وسط"), QStringLiteral("راست"), QStringLiteral("هم تراز")},
                int(m->HAlign), [m](int i) { m->HAlign = TReportHAlign(i); });
      addChoice("VAlign", QStringLiteral("تراز عمودی"),
                {QStringLiteral("بالا"), QStringLiteral("وسط"), QStringLiteral("پایین")}, int(m->VAlign),
                [m](int i) { m->VAlign = TReportVAlign(i); });
      addBool("RightToLeft", QStringLiteral("راست به چپ"), m->RightToLeft, [m](bool v) { m->RightToLeft = v; });
      addBool("WordWrap", QStringLiteral("شکستن سطر"), m->WordWrap, [m](bool v) { m->WordWrap = v; });
      addText("DisplayFormat", QStringLiteral("قالب عدد"), m->DisplayFormat, [m](const QString& s) {
        m->DisplayFormat = s.trimmed();
        return true;
      });
      addBool("PersianDigits", QStringLiteral("رقم فارسی"), m->PersianDigits, [m](bool v) { m->PersianDigits = v; });
      addBool("HideZeros", QStringLiteral("صفر نمایش داده نشود"), m->HideZeros, [m](bool v) { m->HideZeros = v; });
      addBool("AutoHeight", QStringLiteral("ارتفاع خودکار"), m->AutoHeight, [m](bool v) { m->AutoHeight = v; });
      addBool("StretchToBand", QStringLiteral("هم ارتفاع باند"), m->StretchToBand, [m](bool v) { m->StretchToBand = v; });
      addBool("ShrinkToFit", QStringLiteral("کوچک شدن قلم تا جا شدن متن"), m->ShrinkToFit,
              [m](bool v) { m->ShrinkToFit = v; });
      addNumber("Padding", QStringLiteral("فاصله داخلی"), m->Padding, [m](double v) { m->Padding = v; }, 0, 100);
      addBool("FrameLeft", QStringLiteral("کادر چپ"), m->Frame.left, [m](bool v) { m->Frame.left = v; });
      addBool("FrameTop", QStringLiteral("کادر بالا"), m->Frame.top, [m](bool v) { m->Frame.top = v; });
      addBool("FrameRight", QStringLiteral("کادر راست"), m->Frame.right, [m](bool v) { m->Frame.right = v; });
      addBool("FrameBottom", QStringLiteral("کادر پایین"), m->Frame.bottom, [m](bool v) { m->Frame.bottom = v; });
      addNumber("FrameWidth", QStringLiteral("ضخامت کادر"), m->Frame.width, [m](double v) { m->Frame.width = v; }, 0, 20);
      addColor("FrameColor", QStringLiteral("رنگ کادر"), m->Frame.color, [m](QColor c) { m->Frame.color = c.isValid() ? c : Qt::black; });
      // Unlike the font and frame colours, "none" is stored as the invalid colour it is.
      addColor("FillColor", QStringLiteral("رنگ زمینه"), m->FillColor, [m](QColor c) { m->FillColor = c; });
      break;
    }
    case TReportObjectKind::Line: {
      auto* l = static_cast<TReportLine*>(sel);
      addNumber("LineWidth", QStringLiteral("ضخامت"), l->LineWidth, [l](double v) { l->LineWidth = v; }, 0, 50);
      addColor("Color", QStringLiteral("رنگ"), l->Color, [l](QColor c) { l->Color = c.isValid() ? c : Qt::black; });
      addBool("Dashed", QStringLiteral("خط چین"), l->Dashed, [l](bool v) { l->Dashed = v; });
      break;
    }
    case TReportObjectKind::Picture: {
      auto* p = static_cast<TReportPicture*>(sel);
      addBool("KeepAspect", QStringLiteral("حفظ تناسب"), p->KeepAspectRatio, [p](bool v) { p->KeepAspectRatio = v; });
      auto* pick = new QPushButton(QStringLiteral("انتخاب تصویر..."), host);
      pick->setObjectName("prop_Image");
      // Cancelling the dialog or choosing a file that cannot be opened leaves the picture as it
      // was.
      connect(pick, &QPushButton::clicked, this, [this, p] {
        const QString f = FileDialogs::openFile(this, QStringLiteral("انتخاب تصویر"), QString(),
                                                       QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
        if (f.isEmpty()) return;
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly)) return;
        // kept inside the template, so the template travels alone
        p->ImageData = file.readAll();
        // The bytes are now the only source of the image, with no file name left beside them.
        p->FileName.clear();
        changed();
      });
      m_props->addRow(QStringLiteral("تصویر"), pick);
      break;
    }
    case TReportObjectKind::Shape: {
      auto* s = static_cast<TReportShape*>(sel);
      addChoice("Shape", QStringLiteral("شکل"),
                {QStringLiteral("مستطیل"), QStringLiteral("مستطیل گرد"), QStringLiteral("بیضی")}, int(s->Shape),
                [s](int i) { s->Shape = TReportShapeKind(i); });
      addNumber("LineWidth", QStringLiteral("ضخامت"), s->LineWidth, [s](double v) { s->LineWidth = v; }, 0, 50);
      addColor("Color", QStringLiteral("رنگ"), s->Color, [s](QColor c) { s->Color = c.isValid() ? c : Qt::black; });
      // As with a memo, a fill of "none" is kept, while the outline colour above falls back to
      // black.
      addColor("FillColor", QStringLiteral("رنگ زمینه"), s->FillColor, [s](QColor c) { s->FillColor = c; });
      addNumber("Curve", QStringLiteral("گردی گوشه"), s->Curve, [s](double v) { s->Curve = v; }, 0, 500);
      break;
    }
    // Bands have returned further up; the case is listed so that the switch names each kind.
    case TReportObjectKind::Band:
      break;
  }
}
