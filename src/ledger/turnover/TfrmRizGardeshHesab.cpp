/*
 * Shows the movements of one account in a grid, with header panels above and totals below, and
 * passes user actions on to a controller. The constructor extends the layout made by the base
 * form, so widgets such as the header, the grid and Panel1 must exist before it runs. Rows come
 * from ADOQList, while the ticks are held by the controller and asked for by dataset row whenever
 * something is drawn. The grid's record-changed signal drives the selection colour and the detail
 * text, and RepaintGrid sends it by hand when colours must change without a move. Row backgrounds
 * are chosen in DBGridListDrawColumnCell.
 */
#include "turnover/TfrmRizGardeshHesab.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "filter/TFlowLayout.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TurnoverUi.h"

namespace {

// In a dialog an auto-default button answers Enter, so both flags are off to keep Enter from
// pressing one of these.
QPushButton* button(QWidget* parent, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
  return b;
}

// Starts at "0" so that a total reads as zero, not as blank, before figures are set.
QLabel* value(QWidget* parent, int width) {
  auto* l = new QLabel(QStringLiteral("0"), parent);
  l->setMinimumWidth(width);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14, true));
  l->setStyleSheet(QStringLiteral("background: white; border: 1px solid #A0A0A0;"));
  return l;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
  return l;
}

}  // namespace

TfrmRizGardeshHesab::TfrmRizGardeshHesab(TRizGardeshHesab* controller, QWidget* parent)
    : TfrmBaseViewData(parent), m_c(controller) {
  setWindowTitle(QStringLiteral("ریز گردش حساب"));
  pnlHeader->setText(QStringLiteral("ریز گردش حساب"));
  FormStyle::setBackground(pnlHeader, QColor(0x2D, 0x59, 0x7D));
  resize(1200, 700);
  // Relies on the base form having installed a QVBoxLayout. The cast is not checked at run time,
  // so changing the base to another layout type would break each insertWidget below.
  auto* main = static_cast<QVBoxLayout*>(layout());

  // ---- header panels
  pnlFlow = new QWidget(this);
  pnlFlow->setObjectName(QStringLiteral("pnlFlow"));
  FlowLayout = new TFlowLayout(pnlFlow);
  FlowLayout->setContentsMargins(4, 4, 4, 4);
  FlowLayout->setItemMargins(QMargins(2, 2, 2, 2));
  // InfoPanel hands back the value label and stores the panel itself through p, which is why *p
  // can be used right after the call. The fixed width of 260 makes the panels equal tiles for the
  // flow layout to wrap.
  auto panel = [this](const QString& text, QWidget** p, int width) {
    QLabel* v = TurnoverUi::InfoPanel(pnlFlow, text, p, width);
    (*p)->setFixedWidth(260);
    FlowLayout->addWidget(*p);
    return v;
  };
  lblDate = panel(QStringLiteral(" تاریخ:"), &pnlDate, 150);
  lblAccount = panel(QStringLiteral(" حساب:"), &pnlAccount, 150);
  // Must come after the panel call for the account, since pnlAccount is set there and serves both
  // as parent and as the layout the button joins.
  btnAccountDetail = new QPushButton(QStringLiteral("..."), pnlAccount);
  btnAccountDetail->setAutoDefault(false);
  btnAccountDetail->setFixedWidth(24);
  pnlAccount->layout()->addWidget(btnAccountDetail);
  lblMobile = panel(QStringLiteral(" موبایل:"), &pnlMobile, 150);
  lblTel = panel(QStringLiteral(" تلفن:"), &pnlTel, 150);
  lblAddress = panel(QStringLiteral(" آدرس:"), &pnlAddress, 150);
  lblCost = panel(QStringLiteral(" مرکز هزینه:"), &pnlCost, 150);
  // The place is looked up from the header's own index, so the strip lands directly beneath it
  // even if the base form adds widgets above.
  main->insertWidget(main->indexOf(pnlHeader) + 1, pnlFlow);

  // ---- details panel
  pnlDetailHolder = new QWidget(this);
  auto* dh = new QVBoxLayout(pnlDetailHolder);
  dh->setContentsMargins(2, 2, 2, 2);
  // The button sits in the holder and not in pnlDetail, so it stays reachable while the details
  // are folded away.
  btnDetail = button(pnlDetailHolder, QStringLiteral("مشاهده جزئیات"));
  pnlDetail = new QWidget(pnlDetailHolder);
  auto* dl = new QHBoxLayout(pnlDetail);
  dl->setContentsMargins(4, 2, 4, 2);
  lblDetail = new QLabel(pnlDetail);
  lblDetail->setWordWrap(true);
  lblDetail->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  dl->addWidget(lblDetail, 1);
  auto* dhRow = new QHBoxLayout;
  dhRow->addWidget(btnDetail);
  dhRow->addStretch(1);
  dh->addLayout(dhRow);
  dh->addWidget(pnlDetail);
  // Inserting at the grid's index pushes the grid down by one and leaves the details just above
  // it.
  main->insertWidget(main->indexOf(DBGridList), pnlDetailHolder);

  // ---- grid
  QList<TGridColumn> cols{
      {QString(), QString(), 12},
      {QStringLiteral("ID"), QStringLiteral("~"), 28},
      {QStringLiteral("ID"), QStringLiteral("ردیف"), 60},
      {QStringLiteral("XNumber"), QStringLiteral("شماره"), 70},
      {QStringLiteral("XDate"), QStringLiteral("تاریخ"), 95},
      {QStringLiteral("Kind"), QStringLiteral("نوع"), 100},
      {QStringLiteral("Comment_Goods"), QStringLiteral("شرح/کالا"), 250, true, Qt::AlignRight | Qt::AlignVCenter},
      {QStringLiteral("Tedad"), QStringLiteral("تعداد"), 70},
      {QStringLiteral("UnitPrice"), QStringLiteral("قیمت واحد"), 110},
      {QStringLiteral("RowDiscount"), QStringLiteral("تخفیف ردیفی"), 100},
      {QStringLiteral("Tax"), QStringLiteral("مالیات"), 100},
      {QStringLiteral("Bed"), QStringLiteral("بدهکار"), 120},
      {QStringLiteral("Bes"), QStringLiteral("بستانکار"), 120},
      {QStringLiteral("Mondeh"), QStringLiteral("مانده"), 120},
      {QStringLiteral("KindMondeh"), QStringLiteral("!"), 70}};
  // Column positions matter further down: index 1 is the tick column and is hard-coded in its
  // delegate and in the click handlers. ID appears twice, at 1 for the tick and at 2 for the row
  // number, so a search by field name can't tell them apart. Adding a column at the front means
  // changing those numbers too.
  DBGridList->SetColumns(cols);
  auto* money = new TMoneyDelegate(this);
  const QStringList amounts{QStringLiteral("UnitPrice"), QStringLiteral("RowDiscount"), QStringLiteral("Tax"),
                            QStringLiteral("Bed"), QStringLiteral("Bes"), QStringLiteral("Mondeh")};
  // Matches by field name, so the money format follows its columns if they are moved. With the
  // present list it lands on indexes 8 (UnitPrice) to 13 (Mondeh); the quantity at 7 stays plain.
  // A view does not own its delegates, so the shared one is parented to the form.
  for (int i = 0; i < cols.size(); ++i)
    if (amounts.contains(cols[i].field)) DBGridList->setItemDelegateForColumn(i, money);
  // The tick is not a dataset field. The view row is translated first because the controller keeps
  // its ticks by dataset row; passing the view row would mark the wrong line whenever the two
  // differ.
  DBGridList->setItemDelegateForColumn(1, new TCheckBoxDelegate([this](int viewRow) {
    return m_c->IsRowTicked(DBGridList->Model()->datasetRow(viewRow));
  }, this));
  // column titles do not sort here
  disconnect(DBGridList, &TDBGrid::TitleClick, this, nullptr);
  // Clicking the tick cell reaches the same method as the Space command, but with false where
  // Space passes true.
  connect(DBGridList, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 1) m_c->Pop_SingleCheckOnRows(false);
  });
  // The tick column is left out so that two quick clicks on a tick do not open a document as well.
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() != 1) m_c->Pop_OpenOtherForms(true);
  });
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this](int row) {
    // the selected row's colour tells its state
    QColor c(0x2C, 0x9D, 0xF8);
    // The row and the ID field are both tested first, since the signal can arrive with no current
    // record or before the query has its fields. ID 0 is checked before the tick, so a ticked row
    // with ID 0 keeps the dark 045393 while another ticked row gets 0676D0.
    if (row >= 0 && ADOQList.FieldIndex(QStringLiteral("ID")) >= 0) {
      if (ADOQList.Value(row, ADOQList.FieldIndex(QStringLiteral("ID"))).toLongLong() == 0) c = QColor(0x04, 0x53, 0x93);
      else if (m_c->IsRowTicked(row)) c = QColor(0x06, 0x76, 0xD0);
    }
    DBGridList->SetSelectedColors(c, Qt::white);
    // A hidden panel is not refreshed and keeps its old text until ShowRowDetail runs again.
    if (pnlDetail->isVisible()) ShowRowDetail();
  });

  // ---- footer
  Panel1->hide();
  // Takes the place of the base form's Panel1, which is hidden but stays in the layout and later
  // marks where the footer goes.
  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("pnlFooter"));
  FormStyle::setBackground(footer, QColor(0xC0, 0xC0, 0xC0));
  auto* fl = new QHBoxLayout(footer);
  fl->setContentsMargins(4, 4, 4, 4);
  pnlTik = new QWidget(footer);
  auto* tl = new QHBoxLayout(pnlTik);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(caption(pnlTik, QStringLiteral("تیک خورده ها (")));
  // Closes the bracket opened by the caption before it, so code that sets a new count must write
  // the closing bracket again.
  lblTikCount = caption(pnlTik, QStringLiteral(" 0 ) "));
  tl->addWidget(lblTikCount);
  lblTikBed = value(pnlTik, 100);
  lblTikBes = value(pnlTik, 100);
  lblTikDiff = value(pnlTik, 100);
  tl->addWidget(lblTikBed);
  tl->addWidget(lblTikBes);
  tl->addWidget(lblTikDiff);
  pnlTik->hide();
  fl->addWidget(pnlTik);
  fl->addStretch(1);
  fl->addWidget(caption(footer, QStringLiteral("جمع بدهکاری:")));
  lblSumBed = value(footer, 120);
  fl->addWidget(lblSumBed);
  fl->addWidget(caption(footer, QStringLiteral("جمع بستانکاری:")));
  lblSumBes = value(footer, 120);
  fl->addWidget(lblSumBes);
  fl->addWidget(caption(footer, QStringLiteral("جمع مانده ها:")));
  lblSumMondeh = value(footer, 120);
  fl->addWidget(lblSumMondeh);
  fl->addWidget(caption(footer, QStringLiteral("نوع ردیف:")));
  cmbRowKind = new QComboBox(footer);
  // The order is a code, not just a display order: the index is compared with the row's KindNum,
  // where 1 is a voucher, 2 an invoice and 3 a receipt or payment. Filling the list before the
  // signal is connected also keeps the first item's automatic selection from triggering a repaint.
  cmbRowKind->addItems({QStringLiteral("همه"), QStringLiteral("سند"), QStringLiteral("فاکتور"),
                        QStringLiteral("دریافت/پرداخت")});
  fl->addWidget(cmbRowKind);
  btnFilter = button(footer, QStringLiteral("فیلتر کردن"));
  btnRemoveFilter = button(footer, QStringLiteral("حذف فیلتر"));
  btnExcel = button(footer, QStringLiteral("انتقال به اکسل"));
  btnPrint = button(footer, QStringLiteral("چاپ گزارش"));
  for (QPushButton* b : {btnFilter, btnRemoveFilter, btnExcel, btnPrint}) fl->addWidget(b);
  main->insertWidget(main->indexOf(Panel1), footer);

  // Picking a kind hides no rows, it only recolours them. Index 2, for example, sets bSelectRow
  // and makes rows with KindNum 2 stand out while the rest turn grey; index 0 switches the
  // highlighting off.
  connect(cmbRowKind, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    bSelectRow = i > 0;
    iSelectKind = i;
    RepaintGrid();
  });

  // ---- commands
  auto cmd = [this](const char* name, const QString& text, QList<QKeySequence> keys, std::function<void()> fn) {
    QAction* a = KeyboardNav::addCommand(this, QString::fromLatin1(name), text, keys, Qt::WindowShortcut, fn);
    PopupMain->addAction(a);
    return a;
  };
  // Qt reports the main Return key and the keypad Enter as different keys, so both are listed.
  popShowDocument = cmd("popShowDocument", QStringLiteral("نمایش سند"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                        [this] { m_c->Pop_OpenOtherForms(true); });
  // Enter opens an invoice row's invoice (when sales is there), any other row's voucher
  popShowOther = cmd("popShowOther", QStringLiteral("نمایش سند"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                     [this] { m_c->Pop_OpenOtherForms(false); });
  // Its text is the same as that of popShowDocument, and the menu would otherwise list the caption
  // twice.
  popShowOther->setVisible(false);
  popSingleCheck = cmd("popSingleCheck", QStringLiteral("تیک زدن تکی"), {QKeySequence(Qt::Key_Space)},
                       [this] { m_c->Pop_SingleCheckOnRows(true); });
  popCheckAll = cmd("popCheckAll", QStringLiteral("تیک زدن همه"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                    [this] { m_c->Pop_CheckAll(true); });
  popUnCheckAll = cmd("popUnCheckAll", QStringLiteral("پاک کردن همه تیک ها"), {}, [this] { m_c->Pop_CheckAll(false); });
  popFilter = cmd("popFilter", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                  [this] { m_c->Pop_ShowFilter(); });
  popRemoveFilter = cmd("popRemoveFilter", QStringLiteral("حذف فیلتر"), {}, [this] { m_c->Pop_RemoveFilter(); });
  popExcel = cmd("popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                 [this] { m_c->Pop_ExportTableToExcel(); });
  popPrint = cmd("popPrint", QStringLiteral("چاپ گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                 [this] { m_c->Pop_Print(true); });
  popDesign = cmd("popDesign", QStringLiteral("طراحی گزارش"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                  [this] { m_c->Pop_Print(false); });
  popDesign->setVisible(false);
  connect(btnFilter, &QPushButton::clicked, this, [this] { m_c->Pop_ShowFilter(); });
  connect(btnRemoveFilter, &QPushButton::clicked, this, [this] { m_c->Pop_RemoveFilter(); });
  connect(btnExcel, &QPushButton::clicked, this, [this] { m_c->Pop_ExportTableToExcel(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { m_c->Pop_Print(true); });
  // Mind the two conventions here: OpenOptions is given the panel's present visibility, whereas
  // OrgenizeFields_View gets the negated state of pnlMobile, which stands for the contact panels
  // as a whole.
  connect(btnDetail, &QPushButton::clicked, this, [this] { m_c->OpenOptions(pnlDetail->isVisible()); });
  connect(btnAccountDetail, &QPushButton::clicked, this, [this] { m_c->OrgenizeFields_View(!pnlMobile->isVisible()); });
}

// Reads the dataset at the grid's current record. A negative record means there is none, and the
// label is emptied so that text from an earlier row does not linger.
void TfrmRizGardeshHesab::ShowRowDetail() {
  const int r = DBGridList->CurrentRecord();
  if (r < 0) {
    lblDetail->clear();
    return;
  }
  lblDetail->setText(QStringLiteral(" شرح ") + ADOQList.Value(r, ADOQList.FieldIndex(QStringLiteral("Kind"))).toString() +
                     QStringLiteral(":") + ADOQList.Value(r, ADOQList.FieldIndex(QStringLiteral("XComment"))).toString());
}

// Two steps are needed because the row backgrounds are painted on demand, while the selection
// colour is set by the record-changed handler. The current record has not moved, so the signal is
// emitted by hand to make that handler run again. Call this after a change in ticks or in the
// highlighted kind.
void TfrmRizGardeshHesab::RepaintGrid() {
  DBGridList->viewport()->update();
  emit DBGridList->CurrentRecordChanged(DBGridList->CurrentRecord());
}

// Picks one background per cell in order of priority: highlighted kind, ID 0, the Bed and Bes
// columns, then stripes, with ticks laid over the result. The style is left as it came if there is
// no dataset row, the query is closed, or ID or KindNum is missing.
void TfrmRizGardeshHesab::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  if (datasetRow < 0 || !ADOQList.Active()) return;
  const int idCol = ADOQList.FieldIndex(QStringLiteral("ID"));
  const int kindCol = ADOQList.FieldIndex(QStringLiteral("KindNum"));
  if (idCol < 0 || kindCol < 0) return;
  const bool zero = ADOQList.Value(datasetRow, idCol).toLongLong() == 0;
  const QString field = DBGridList->Model()->fieldName(column);
  // While a kind is highlighted, the grey of ID 0 rows and the Bed and Bes tints are skipped, so
  // the colour speaks for the kind alone.
  if (bSelectRow) {
    const int kind = ADOQList.Value(datasetRow, kindCol).toInt();
    if (kind != iSelectKind) style.background = QColor(0xE6, 0xE6, 0xE6);
    else if (kind == 1) style.background = QColor(0xFF, 0xBF, 0xBF);
    else if (kind == 2) style.background = QColor(0x9F, 0xCF, 0xFF);
    else style.background = QColor(0xB7, 0xFF, 0xB7);
  } else if (zero) {
    style.background = QColor(0xAC, 0xAC, 0xAC);
  } else if (field.compare(QLatin1String("Bed"), Qt::CaseInsensitive) == 0 && column > 2) {
    style.background = QColor(0xB9, 0xDC, 0xFF);
  } else if (field.compare(QLatin1String("Bes"), Qt::CaseInsensitive) == 0) {
    style.background = QColor(0xFF, 0xCC, 0xE6);
  } else {
    // Stripes count view rows, not dataset rows, so neighbours on screen alternate whatever the
    // order of the data. View row 0 gives 1 % 2 = 1 and the darker EFEFDE, view row 1 gives 0 and
    // FFFBF0.
    style.background = (viewRow + 1) % 2 ? QColor(0xEF, 0xEF, 0xDE) : QColor(0xFF, 0xFB, 0xF0);
  }
  // Comes last so that a tick overrides whichever colour was chosen above, even a highlighted
  // kind. A ticked row with ID 0 gets the deeper E2C105 and so can still be told from other ticked
  // rows.
  if (m_c->IsRowTicked(datasetRow)) style.background = zero ? QColor(0xE2, 0xC1, 0x05) : QColor(0xFB, 0xE2, 0x59);
}
