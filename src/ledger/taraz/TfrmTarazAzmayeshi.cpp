/*
 * Builds a trial balance window for one account level and runs its commands, with the controller
 * opening the next level, the card, the export or the print dialog. The level number picks
 * captions and field names from small tables, so one class serves every level. ADOQTaraz is the
 * shared state: the grid shows it, and the totals, the next-button caption and the actions move
 * its cursor, so code that needs the selected row first calls SetRecNo with the grid's current
 * record. SetFourColumn lays down the base column widths and ComputeTotals then widens them to fit
 * the amounts, so the layout has to come before the totals.
 */
#include "taraz/TfrmTarazAzmayeshi.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {

// Holds the optional replacement for the screen width. It is returned by reference so that the
// setter and ScreenWidth work on the same object, and an empty function means that the real screen
// is asked.
std::function<int()>& screenWidthSource() {
  static std::function<int()> f;
  return f;
}

// Amounts as the grid shows them: "#,##0".
class AmountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Changes only the text that is painted; the value in the model stays as it is. A value of
  // 1234567 shows as "1,234,567", while text that does not parse as money falls through to the
  // default display.
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    Money m;
    if (Money::tryParse(NumberText::plain(value.toString()), &m)) return m.format(QStringLiteral("#,##0"));
    return QStyledItemDelegate::displayText(value, locale);
  }
};

// These tables are indexed directly by TAccountLvl, so their entries must keep the order of the
// enum, and a new level needs an entry in each of them.
const char* const kTitles[] = {" تراز کل ", " تراز معین ", " تراز تفصیلی اوّل ", " تراز تفصیلی دوم"};
// Each entry names what lies below its level: index 0 (Kol) leads to the Moeen balance, and the
// last index has no lower level and leads to the account card.
const char* const kNextCaptions[] = {"تراز معین", "تراز تفصیلی اول", "تراز تفصیلی دوم", "کارت حساب"};
const char* const kCodeFields[] = {"KolCode", "MoeenCode", "FirstTafCode", "SecondTafCode"};
const char* const kNameFields[] = {"KolName", "MoeenName", "FirstTafName", "SecondTafName"};

// Grid columns: the empty first column, code, name, the four amounts.
constexpr int kColName = 2, kColBed = 3, kColBes = 4;

}  // namespace

TfrmTarazAzmayeshi_Level::TfrmTarazAzmayeshi_Level(TAccountLvl level, TTarazAzmayeshi* controller, QWidget* parent)
    : TfrmBaseTolvane(parent), Level(level), Controller(controller) {
  setWindowTitle(QString::fromUtf8(kTitles[level]).trimmed());
  setWindowState(Qt::WindowMaximized);
  auto* main = new QVBoxLayout(this);

  // ---- header
  auto* header = new QWidget(this);
  auto* hl = new QGridLayout(header);
  lblTitle = new QLabel(QString::fromUtf8(kTitles[level]), header);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20));
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setMinimumHeight(lblTitle->fontMetrics().height() + 4);  // the title's tall letters whole
  hl->addWidget(lblTitle, 0, 0, 1, 4);
  lblCostCenter = new QLabel(QStringLiteral(" مرکز هزینه:"), header);
  edCostCenter = box(header, false);
  hl->addWidget(lblCostCenter, 0, 4);
  hl->addWidget(edCostCenter, 0, 5, 1, 3);

  auto* lblCode = new QLabel(QStringLiteral("کد حساب:"), header);
  edHesabCode = box(header, false);
  auto* lblName = new QLabel(QStringLiteral("نام حساب:"), header);
  edHesabName = box(header, false);
  hl->addWidget(lblCode, 1, 0);
  hl->addWidget(edHesabCode, 1, 1);
  hl->addWidget(lblName, 1, 2);
  hl->addWidget(edHesabName, 1, 3, 1, 5);
  // The row for the parent account is hidden on the Kol window, because the top level has no
  // parent to show.
  for (QWidget* w : {static_cast<QWidget*>(lblCode), static_cast<QWidget*>(edHesabCode),
                     static_cast<QWidget*>(lblName), static_cast<QWidget*>(edHesabName)})
    w->setVisible(level != alKol);

  edSSanad = box(header, true);
  edESanad = box(header, true);
  edSDate = box(header, true);
  edEDate = box(header, true);
  hl->addWidget(new QLabel(QStringLiteral(" از سند:"), header), 2, 0);
  hl->addWidget(edSSanad, 2, 1);
  hl->addWidget(new QLabel(QStringLiteral(" تا سند:"), header), 2, 2);
  hl->addWidget(edESanad, 2, 3);
  hl->addWidget(new QLabel(QStringLiteral(" از تاریخ:"), header), 2, 4);
  hl->addWidget(edSDate, 2, 5);
  hl->addWidget(new QLabel(QStringLiteral(" تا تاریخ:"), header), 2, 6);
  hl->addWidget(edEDate, 2, 7);

  btnRefresh = new QPushButton(QStringLiteral("کلیه (Refresh)"), header);
  btnNext = new QPushButton(QString::fromUtf8(kNextCaptions[level]), header);
  // Neither button takes the focus or acts as the dialog's default, so the focus stays on the grid
  // and Enter reaches popNext there.
  for (QPushButton* b : {btnRefresh, btnNext}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  hl->addWidget(btnRefresh, 3, 6);
  hl->addWidget(btnNext, 3, 7);
  main->addWidget(header);

  // ---- grid
  DBGridTaraz = new TDBGrid(this);
  DBGridTaraz->SetDataSet(&ADOQTaraz);
  const QColor blue(0x00, 0x4A, 0x9F), darkRed(0x9B, 0x00, 0x00);
  DBGridTaraz->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  // The styler is stored and runs long after the constructor has returned, so the colours are
  // captured by value. It goes by column index and depends on the column order set in
  // SetFourColumn.
  DBGridTaraz->Model()->setCellStyler([blue, darkRed](int, int, int column, TCellStyle& s) {
    if (column == kColBed) s.foreground = blue;
    else if (column == kColBes) s.foreground = darkRed;
  });
  auto* amounts = new AmountDelegate(DBGridTaraz);
  // Covers columns 3 to 6, the four amounts, which must stay next to each other for this loop.
  for (int c = kColBed; c <= kColBed + 3; ++c) DBGridTaraz->setItemDelegateForColumn(c, amounts);
  main->addWidget(DBGridTaraz, 1);

  // ---- footer
  auto* footer = new QWidget(this);
  auto* fl = new QHBoxLayout(footer);
  lblTotal = new QLabel(QStringLiteral("جمع کل:"), footer);
  edSumBed = box(footer, true);
  edSumBes = box(footer, true);
  edSumMondehBed = box(footer, true);
  edSumMondehBes = box(footer, true);
  fl->addStretch(1);
  fl->addWidget(lblTotal);
  for (QLineEdit* e : {edSumBed, edSumBes, edSumMondehBed, edSumMondehBes}) {
    // Starts at 128, the same width as the amount columns of the grid, and may grow when a total
    // is longer.
    e->setFixedWidth(128);
    FormStyle::growWithText(e);
    fl->addWidget(e);
  }
  edSumBed->setStyleSheet(QStringLiteral("color: #004A9F"));
  edSumBes->setStyleSheet(QStringLiteral("color: #9B0000"));
  main->addWidget(footer);
  // Must come after the grid and the footer boxes exist, since it sets the columns of the one and
  // the visibility of the others. Four columns is the starting form until a caller chooses
  // otherwise.
  SetFourColumn(true);

  // ---- commands
  PopupGrid = new QMenu(this);
  // Registers a command for the whole window, so its key works wherever the focus is, and appends
  // it to the popup menu; the order of the calls is therefore the order of the menu.
  auto add = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                    std::function<void()> fn) {
    QAction* a = KeyboardNav::addCommand(this, QString::fromLatin1(name), caption, keys, Qt::WindowShortcut, fn);
    PopupGrid->addAction(a);
    return a;
  };
  // Unlike the other commands this one belongs to the grid and fires only while the grid or a
  // child of it has the focus. Both the main Enter key and the one on the keypad are bound.
  popNext = KeyboardNav::addCommand(DBGridTaraz, QStringLiteral("popNext"), QStringLiteral("سطح بعدی"),
                                    {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                                    Qt::WidgetWithChildrenShortcut, [this] { NextAction(); });
  PopupGrid->addAction(popNext);
  popExcel = add("popExcel", QStringLiteral("انتقال به اکسل"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                 [this] { ExportAction(); });
  popPrint = add("popPrint", QStringLiteral("پیش نمایش جامع"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                 [this] { PrintAction(); });
  // On the other levels the pointer stays null, so code using it must check first.
  if (level == alKol)
    popPrintGardesh = add("popPrintGardesh", QStringLiteral("پیش نمایش فقط گردش"),
                          {QKeySequence(Qt::ALT | Qt::Key_P)}, [this] { PrintGardeshAction(); });
  popRefresh = add("popRefresh", QStringLiteral("کلیه (Refresh)"), {QKeySequence(Qt::Key_F5)},
                   [this] { RefreshAction(); });
  popClose = add("popClose", QStringLiteral("انصراف"), {QKeySequence(Qt::Key_Escape)}, [this] { close(); });
  DBGridTaraz->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the signal gives the point in viewport coordinates, hence the mapping
  // through viewport() and not through the grid itself.
  connect(DBGridTaraz, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupGrid->popup(DBGridTaraz->viewport()->mapToGlobal(p)); });
  connect(DBGridTaraz, &QAbstractItemView::doubleClicked, this, [this] { NextAction(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { NextAction(); });
  connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshAction(); });
  connect(DBGridTaraz, &TDBGrid::CurrentRecordChanged, this, [this] { UpdateNextCaption(); });
  connect(DBGridTaraz, &TDBGrid::TitleClick, this, [this](int c) { TitleClick(c); });
}

// Makes a display-only field: it can be neither edited nor focused, and the numeric ones are
// centred. The parent passed in owns it.
QLineEdit* TfrmTarazAzmayeshi_Level::box(QWidget* parent, bool numeric) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  if (numeric) e->setAlignment(Qt::AlignCenter);
  return e;
}

QString TfrmTarazAzmayeshi_Level::CodeField() const { return QString::fromLatin1(kCodeFields[Level]); }
QString TfrmTarazAzmayeshi_Level::NameField() const { return QString::fromLatin1(kNameFields[Level]); }

// An installed source wins over the real screen; with neither, the width is taken as 1024.
int TfrmTarazAzmayeshi_Level::ScreenWidth() {
  if (screenWidthSource()) return screenWidthSource()();
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

// Passing an empty function brings back the width of the real screen.
void TfrmTarazAzmayeshi_Level::SetScreenWidthSource(std::function<int()> f) { screenWidthSource() = std::move(f); }

// The name column takes what the fixed columns leave. With four amounts these need 80 + 4 * 128 =
// 592, and 640 is reserved; with two they need 336, and 380 is reserved. A screen of 1920 gives
// the name 1280 or 1540, and a very narrow one still gives 40.
void TfrmTarazAzmayeshi_Level::SetFourColumn(bool bFourColumn) {
  // The form lives in the column definitions, so every refresh keeps it.
  const int nameWidth = qMax(40, ScreenWidth() - (bFourColumn ? 640 : 380));
  QList<TGridColumn> cols;
  cols << TGridColumn{QString(), QString(), 0};
  cols << TGridColumn{CodeField(), QStringLiteral("کد حساب"), 80};
  cols << TGridColumn{NameField(), QStringLiteral("نام حساب"), nameWidth, true, Qt::AlignRight | Qt::AlignVCenter};
  // Bed and Bes are hidden in the short form, not left out, so the indexes used by the styler, the
  // delegates and the widening stay valid.
  cols << TGridColumn{QStringLiteral("Bed"), QStringLiteral("بدهکار"), 128, bFourColumn};
  cols << TGridColumn{QStringLiteral("Bes"), QStringLiteral("بستانکار"), 128, bFourColumn};
  cols << TGridColumn{QStringLiteral("MondehBed"), QStringLiteral("مانده بدهکار"), 128};
  cols << TGridColumn{QStringLiteral("MondehBes"), QStringLiteral("مانده بستانکار"), 128};
  DBGridTaraz->SetColumns(cols);
  edSumBed->setVisible(bFourColumn);
  edSumBes->setVisible(bFourColumn);
}

// Starts from zero on each call, so it can be repeated. Without four columns Bed and Bes are not
// read and their sums stay zero, in boxes that SetFourColumn hides.
void TfrmTarazAzmayeshi_Level::ComputeTotals(bool bFourColumn) {
  SumBed = SumBes = SumMondehBed = SumMondehBes = Money();
  // Money adds with checked overflow: a total that does not fit raises.
  for (ADOQTaraz.First(); !ADOQTaraz.Eof(); ADOQTaraz.Next()) {
    if (bFourColumn) {
      SumBed += Money::fromVariant(ADOQTaraz.FieldByName(QStringLiteral("Bed")).Value());
      SumBes += Money::fromVariant(ADOQTaraz.FieldByName(QStringLiteral("Bes")).Value());
    }
    SumMondehBed += Money::fromVariant(ADOQTaraz.FieldByName(QStringLiteral("MondehBed")).Value());
    SumMondehBes += Money::fromVariant(ADOQTaraz.FieldByName(QStringLiteral("MondehBes")).Value());
  }
  // The walk ends past the last row, so the cursor is put back on a real record.
  ADOQTaraz.First();
  const QString fmt = QStringLiteral("#,##0");
  edSumBed->setText(SumBed.format(fmt));
  edSumBes->setText(SumBes.format(fmt));
  edSumMondehBed->setText(SumMondehBed.format(fmt));
  edSumMondehBes->setText(SumMondehBes.format(fmt));
  // amounts show whole: their columns grow and the name column gives the room back
  const int grown = FormStyle::widenColumnsToContents(DBGridTaraz, {kColBed, kColBed + 1, kColBed + 2, kColBed + 3});
  // Takes the added width from the name column but keeps at least 200: a name of 1280 with 60
  // grown becomes 1220, while one of 230 stops at 200.
  if (grown > 0) DBGridTaraz->setColumnWidth(kColName, qMax(200, DBGridTaraz->columnWidth(2) - grown));
  UpdateNextCaption();
}

// A blank code or "0", with or without spaces around it, means no cost centre and hides both the
// label and the box.
void TfrmTarazAzmayeshi_Level::ShowCostCenter(const QString& sCostCode, const QString& sCostName) {
  const bool shown = sCostCode.trimmed() != QLatin1String("0") && !sCostCode.trimmed().isEmpty();
  lblCostCenter->setVisible(shown);
  edCostCenter->setVisible(shown);
  edCostCenter->setText(sCostName);
}

void TfrmTarazAzmayeshi_Level::FormShow() { DBGridTaraz->setFocus(); }

// Only on these two middle levels can the target differ from row to row, so their query must
// supply CountChildren. The other levels keep the caption from the constructor, and with no
// current row the caption stays unchanged.
void TfrmTarazAzmayeshi_Level::UpdateNextCaption() {
  if (Level != alMoeen && Level != alFirstTaf) return;
  const int r = DBGridTaraz->CurrentRecord();
  if (r < 0) return;
  ADOQTaraz.SetRecNo(r);
  const bool children = ADOQTaraz.FieldByName(QStringLiteral("CountChildren")).AsInteger() != 0;
  btnNext->setText(children ? QString::fromUtf8(kNextCaptions[Level]) : QStringLiteral("کارت حساب"));
}

// Code and name are copied out of the selected row before the controller is called. The middle
// levels also hand over the query, positioned on that row.
void TfrmTarazAzmayeshi_Level::NextAction() {
  if (DBGridTaraz->IsEmpty()) return;
  const int r = DBGridTaraz->CurrentRecord();
  if (r < 0) return;
  ADOQTaraz.SetRecNo(r);
  const QString code = ADOQTaraz.FieldByName(CodeField()).AsString();
  const QString name = ADOQTaraz.FieldByName(NameField()).AsString();
  switch (Level) {
    case alKol: Controller->Show_TarazAzmayeshi_Moeen(code, name); break;
    case alMoeen: Controller->Show_TarazAzmayeshi_FirstTaf(code, name, ADOQTaraz); break;
    case alFirstTaf: Controller->Show_TarazAzmayeshi_SecondTaf(code, name, ADOQTaraz); break;
    case alSecondTaf:
      // Show_AccountCard receives just the name, so the chosen code and name are stored in the
      // controller before the call.
      Controller->sSecondTafCode = code;
      Controller->sSecondTafName = name;
      Controller->Show_AccountCard(name);
      break;
  }
}

// The caption is worked out again after the requery because the current row may have gained or
// lost children. The footer keeps the sums of the last ComputeTotals call.
void TfrmTarazAzmayeshi_Level::RefreshAction() {
  ADOQTaraz.Requery();
  DBGridTaraz->RefreshData(true);
  UpdateNextCaption();
}

// Exports from the stored query text and parameters, not from the grid's rows, so both must be set
// to match what ADOQTaraz shows.
void TfrmTarazAzmayeshi_Level::ExportAction() { Controller->ExportTableToExcel(Level, sSQLQuery, sSQLParams); }

// Offers the Kol of the current row to the chooser as its starting code, or 0 when there is no
// current row. KolCode is read on every level, so each level's query has to contain it.
void TfrmTarazAzmayeshi_Level::PrintAction() {
  static const char* const headers[] = {"چاپ تراز آزمایشی (کل) - جامع", "چاپ تراز آزمایشی (معین) - جامع",
                                        "چاپ تراز آزمایشی (تفصیلی اول) - جامع",
                                        "چاپ تراز آزمایشی (تفصیلی دوم) - جامع"};
  int kol = 0;
  const int r = DBGridTaraz->CurrentRecord();
  if (r >= 0) {
    ADOQTaraz.SetRecNo(r);
    kol = int(ADOQTaraz.FieldByName(QStringLiteral("KolCode")).AsInteger());
  }
  // The other levels leave the controller's flag as it stands.
  if (Level == alKol) Controller->bFourColumn_Report = true;
  Controller->sFillterHeader = QString::fromUtf8(headers[Level]);
  Controller->ShowFltChooseKol(Level, kol);
}

// Passes 0, so no Kol is suggested from the current row. The level is fixed because the command
// exists on the Kol window alone.
void TfrmTarazAzmayeshi_Level::PrintGardeshAction() {
  Controller->sFillterHeader = QStringLiteral("چاپ تراز آزمایشی (کل) - فقط گردش");
  Controller->ShowFltChooseKol(alKol, 0);
}

// One slot per level, kept for the life of the program and shared by all windows of that level, so
// the mark outlives a closed window. It is returned by reference so callers can change it.
int& TfrmTarazAzmayeshi_Level::MarkedColumn(TAccountLvl level) {
  static int marked[4] = {0, 0, 0, 0};
  return marked[level];
}

// Runs from a signal, and Qt does not support exceptions passing through its signal delivery, so
// everything thrown by the sort is caught here.
void TfrmTarazAzmayeshi_Level::TitleClick(int column) {
  try {
    DBGridTaraz->SortByTitle(column, MarkedColumn(Level));
  } catch (...) {
    // a failed sort leaves the order as it was
  }
}
