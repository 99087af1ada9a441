/*
 * Builds the opening window, four tabs with a grid each, and turns clicks and menu actions into
 * calls on its TAvalDore. The window holds the four queries the grids show, but TAvalDore fills
 * them and then calls RefreshGrids; no SQL is run from here. The constructor has an order to keep:
 * columns first, then the delegates that are placed by column, and the queries are attached at the
 * end, still unfilled. The TAvalDore is not the Qt parent, yet it is used by every handler and
 * must outlive the window.
 */
#include "opening/TfrmAvalDore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "gui/TGUI.h"
#include "opening/TAmountDelegate.h"
#include "opening/TAvalDore.h"

namespace {

// Makes one coloured button of the top row. The object name is separate from the caption, so the
// button can be found by name whatever its text is.
QPushButton* headerButton(QWidget* parent, const char* name, const QString& caption, const QColor& back) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them. Here Enter belongs to the balance grid, where it opens the edit dialog.
  b->setAutoDefault(false);
  // QColor::name gives the #rrggbb form a style sheet accepts: QColor(0, 128, 128) becomes
  // #008080.
  b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; padding: 6px 12px; }")
                       .arg(back.name()));
  return b;
}

// Creates a page and hands its grid back through the reference, so the window's own member is set
// by the call. With a null note the page gets no label.
QWidget* tabPage(QTabWidget* tabs, const char* name, const QString& caption, TDBGrid*& grid, QLabel** note) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  auto* l = new QVBoxLayout(page);
  if (note) {
    *note = new QLabel(page);
    (*note)->setWordWrap(true);
    (*note)->setStyleSheet(QStringLiteral("color: #800000;"));
    l->addWidget(*note);
  }
  grid = new TDBGrid(page);
  // Stretch 1 gives the grid all height that the note above it does not use.
  l->addWidget(grid, 1);
  tabs->addTab(page, caption);
  return page;
}

}  // namespace

// The base gets no parent, so no parent widget frees this window; ShowAvalDore or the destructor
// of TAvalDore does.
TfrmAvalDore::TfrmAvalDore(TAvalDore* owner) : TfrmBaseTolvane(nullptr), m_owner(owner) {
  setWindowTitle(QStringLiteral("عملیات ابتدای دوره"));
  auto* outer = new QVBoxLayout(this);

  auto* header = new QHBoxLayout;
  btnMande = headerButton(this, "btnMande", QStringLiteral("ثبت  اول دوره برای حساب ها"), LedgerUi::WinColor(12615680));
  btnDaryaftCheck =
      headerButton(this, "btnDaryaftCheck", QStringLiteral("چک های دریافتنی اول دوره (جدید)"), QColor(0, 128, 128));
  btnPartdakhtCheck = headerButton(this, "btnPartdakhtCheck", QStringLiteral("چک های پرداختنی اول دوره (جدید)"),
                                   LedgerUi::WinColor(4227200));
  btnGoods = headerButton(this, "btnGoods", QStringLiteral("موجودی اول دوره کالـاها"), LedgerUi::WinColor(4227072));
  for (QPushButton* b : {btnMande, btnDaryaftCheck, btnPartdakhtCheck, btnGoods}) header->addWidget(b);
  // The stretch takes the spare width, which keeps the buttons together at one end of the row.
  header->addStretch(1);
  outer->addLayout(header);

  PageControl = new QTabWidget(this);
  // The balances tab passes no note, because balances are entered without a hook.
  tbMande = tabPage(PageControl, "tbMande", QStringLiteral("مانده حساب ها"), DBGridMande, nullptr);
  tbDaryaftani =
      tabPage(PageControl, "tbDaryaftani", QStringLiteral("چک های دریافتنی اول دوره"), DBGridDaryaft, &lblChecksNote);
  tbPardakhtani = tabPage(PageControl, "tbPardakhtani", QStringLiteral("چک های پرداختنی اول دوره"), DBGridPardakht,
                          &lblChecksNote2);
  GodosMande = tabPage(PageControl, "GodosMande", QStringLiteral("موجودی اول دوره کالـا ها"), DBGridGoods, &lblGoodsNote);
  outer->addWidget(PageControl, 1);

  auto* footer = new QHBoxLayout;
  btnSabtSand = new QPushButton(QStringLiteral("ثبت سند حسابداری اول دوره"), this);
  btnSabtSand->setObjectName(QStringLiteral("btnSabtSand"));
  // Off here too, so Enter pressed elsewhere in the window does not start the posting.
  btnSabtSand->setAutoDefault(false);
  footer->addWidget(btnSabtSand);
  footer->addStretch(1);
  outer->addLayout(footer);

  DBGridMande->SetColumns({{QStringLiteral("CostCode"), QStringLiteral("مرکز هزینه"), 90},
                           {QStringLiteral("Taf2"), QStringLiteral("تفصیلی 2"), 80},
                           {QStringLiteral("Taf1"), QStringLiteral("تفصیلی 1"), 80},
                           {QStringLiteral("Moeen"), QStringLiteral("معین"), 70},
                           {QStringLiteral("kol"), QStringLiteral("کل"), 70},
                           {QStringLiteral("HesabName"), QStringLiteral("نام حساب"), 320},
                           {QStringLiteral("Bed"), QStringLiteral("بدهکار"), 150},
                           {QStringLiteral("Bes"), QStringLiteral("بستانکار"), 150},
                           {QStringLiteral("Comment"), QStringLiteral("شرح"), 200}});
  // The styler gets a column index and asks the model for the field, so the colours stay with Bed
  // and Bes if columns are moved in the list above. Case is ignored because field names are
  // written in mixed case here, such as kol beside Moeen.
  DBGridMande->Model()->setCellStyler([this](int, int, int column, TCellStyle& st) {
    const QString f = DBGridMande->Model()->fieldName(column);
    if (f.compare(QLatin1String("Bed"), Qt::CaseInsensitive) == 0) st.foreground = QColor(Qt::blue);
    if (f.compare(QLatin1String("Bes"), Qt::CaseInsensitive) == 0) st.foreground = QColor(Qt::red);
  });
  DBGridDaryaft->SetColumns({{QStringLiteral("Check_ROW"), QStringLiteral("ردیف چک"), 70},
                             {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 110},
                             {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 100},
                             {QStringLiteral("Sayad_Number"), QStringLiteral("شماره صیادی"), 150},
                             {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 130},
                             {QStringLiteral("HesabName"), QStringLiteral("صاحب چک"), 250},
                             {QStringLiteral("BankName"), QStringLiteral("بانک"), 150},
                             {QStringLiteral("Comment"), QStringLiteral("شرح"), 200}});
  // HesabName is the same joined account name as in the received list, but it is titled as the
  // payee here and as the check's owner there.
  DBGridPardakht->SetColumns({{QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 110},
                              {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 100},
                              {QStringLiteral("Sayad_Number"), QStringLiteral("صیادی"), 150},
                              {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 130},
                              {QStringLiteral("HesabName"), QStringLiteral("گیرنده چک"), 250},
                              {QStringLiteral("BankName"), QStringLiteral("بانک"), 150},
                              {QStringLiteral("Comment"), QStringLiteral("شرح"), 200}});
  // These five names must match both forms of the stock query in LoadLists, the one on the invoice
  // view and the empty one.
  DBGridGoods->SetColumns({{QStringLiteral("Factor_Num"), QStringLiteral("فاکتور"), 90},
                           {QStringLiteral("Anbar"), QStringLiteral("انبار"), 80},
                           {QStringLiteral("Factor_Date"), QStringLiteral("تاریخ"), 100},
                           {QStringLiteral("sum_BefDis"), QStringLiteral("مبلغ کل"), 150},
                           {QStringLiteral("HesabName"), QStringLiteral("حساب"), 300}});
  // A view does not take ownership of a column delegate, so the grid is made its parent and frees
  // it. A field without a column gives a negative index and is skipped.
  auto amounts = [](TDBGrid* g, std::initializer_list<const char*> fields) {
    for (const char* f : fields) {
      const int c = g->Model()->columnOfField(QString::fromLatin1(f));
      if (c >= 0) g->setItemDelegateForColumn(c, new TAmountDelegate(g));
    }
  };
  // Must come after SetColumns, since columns are looked up by field name. Check_Money is the
  // fifth column for received checks and the fourth for issued ones, so a fixed index would not do
  // for both.
  amounts(DBGridMande, {"Bed", "Bes"});
  amounts(DBGridDaryaft, {"Check_Money"});
  amounts(DBGridPardakht, {"Check_Money"});
  amounts(DBGridGoods, {"sum_BefDis"});

  // grid menus
  auto menuOn = [this](TDBGrid* g, std::initializer_list<QAction*> actions) {
    // With this policy Qt builds the context menu from the grid's own actions, so adding an action
    // to the grid gives it both a menu item and its key.
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* a : actions) {
      // The key works only while that grid has the focus. With a wider context, Delete pressed in
      // another place of the window would reach the balances.
      a->setShortcutContext(Qt::WidgetShortcut);
      g->addAction(a);
    }
  };
  popEditMande = new QAction(QStringLiteral("اصلاح مانده حساب"), this);
  // Qt reports the main key as Return and the keypad key as Enter, so both are listed.
  popEditMande->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  popDeleteMande = new QAction(QStringLiteral("حذف حساب"), this);
  popDeleteMande->setShortcut(QKeySequence(Qt::Key_Delete));
  menuOn(DBGridMande, {popEditMande, popDeleteMande});
  // The check actions have no keys and are reached from the menu only.
  popEditDaryaft = new QAction(QStringLiteral("اصلاح چک دریافتنی"), this);
  popDeleteDaryaft = new QAction(QStringLiteral("حذف چک دریافتنی"), this);
  menuOn(DBGridDaryaft, {popEditDaryaft, popDeleteDaryaft});
  popEditPardakht = new QAction(QStringLiteral("اصلاح چک پرداختنی"), this);
  popDeletePardakht = new QAction(QStringLiteral("حذف چک پرداختی"), this);
  menuOn(DBGridPardakht, {popEditPardakht, popDeletePardakht});
  popExit = new QAction(QStringLiteral("خروج"), this);
  popExit->setShortcut(QKeySequence(Qt::Key_Escape));
  // Escape has to work wherever the focus is, so this action belongs to the window and not to a
  // grid. It rejects the dialog, which ends exec in ShowAvalDore.
  popExit->setShortcutContext(Qt::WindowShortcut);
  addAction(popExit);
  connect(popExit, &QAction::triggered, this, &QDialog::reject);

  connect(popEditMande, &QAction::triggered, this, [this] {
    // The codes are read from the query's current row, so without one there is nothing to edit.
    if (DBGridMande->CurrentRecord() < 0) return;
    const TADOQuery& q = ADOQMande;
    m_owner->Edit_Mande(q.FieldByName(QStringLiteral("kol")).AsString(), q.FieldByName(QStringLiteral("Moeen")).AsString(),
                        q.FieldByName(QStringLiteral("Taf1")).AsString(), q.FieldByName(QStringLiteral("Taf2")).AsString(),
                        q.FieldByName(QStringLiteral("HesabName")).AsString());
  });
  // No row test is needed here, as DeleteMande makes it before asking.
  connect(popDeleteMande, &QAction::triggered, this, [this] { m_owner->DeleteMande(); });
  // The editor is given the query itself, with the row to edit as its current one, so the action
  // does nothing when no row is current.
  connect(popEditDaryaft, &QAction::triggered, this, [this] {
    if (DBGridDaryaft->CurrentRecord() >= 0)
      m_owner->CheckDaryat_Pardakht(TAvalDore::pkDaryaft, TAvalDore::opEdit, ADOQDaryaft);
  });
  connect(popDeleteDaryaft, &QAction::triggered, this, [this] {
    // DeleteCheck repeats this test, reads the ID from the matching query and asks the user.
    if (DBGridDaryaft->CurrentRecord() >= 0) m_owner->DeleteCheck(TAvalDore::pkDaryaft);
  });
  connect(popEditPardakht, &QAction::triggered, this, [this] {
    if (DBGridPardakht->CurrentRecord() >= 0)
      m_owner->CheckDaryat_Pardakht(TAvalDore::pkPardakht, TAvalDore::opEdit, ADOQPardakht);
  });
  connect(popDeletePardakht, &QAction::triggered, this, [this] {
    if (DBGridPardakht->CurrentRecord() >= 0) m_owner->DeleteCheck(TAvalDore::pkPardakht);
  });

  connect(btnMande, &QPushButton::clicked, this, &TfrmAvalDore::btnMandeClick);
  connect(btnDaryaftCheck, &QPushButton::clicked, this, &TfrmAvalDore::btnDaryaftCheckClick);
  connect(btnPartdakhtCheck, &QPushButton::clicked, this, &TfrmAvalDore::btnPartdakhtCheckClick);
  connect(btnGoods, &QPushButton::clicked, this, &TfrmAvalDore::btnGoodsClick);
  connect(btnSabtSand, &QPushButton::clicked, this, &TfrmAvalDore::btnSabtSandClick);

  // the lists tell the user where the checks and the stock are entered while
  // the treasury and the invoices are not part of the program
  const bool checks = bool(TAvalDore::CheckEditorHook);
  // The texts are always set, and the hooks decide whether they show. This is settled once, so a
  // hook installed while the window is open does not hide its note.
  lblChecksNote->setText(TAvalDore::kMsgCheckEditorMissing);
  lblChecksNote2->setText(TAvalDore::kMsgCheckEditorMissing);
  lblChecksNote->setVisible(!checks);
  lblChecksNote2->setVisible(!checks);
  lblGoodsNote->setText(TAvalDore::kMsgStockMissing);
  lblGoodsNote->setVisible(!TAvalDore::OpeningStockHook);

  const QString marks[4] = {QStringLiteral("مانده حساب ها"), QStringLiteral("چک های دریافتنی اول دوره"),
                            QStringLiteral("چک های پرداختنی اول دوره"), QStringLiteral("موجودی اول دوره کالاها")};
  // The index ties title, grid and m_mark together. UpdateWaterMarks lists the grids in this same
  // order, so a change here has to be made there as well.
  TDBGrid* grids[4] = {DBGridMande, DBGridDaryaft, DBGridPardakht, DBGridGoods};
  for (int i = 0; i < 4; ++i) {
    m_mark[i] = new QLabel(this);
    TGUI::MakeWaterMarkDBGRID(grids[i], m_mark[i], marks[i]);
  }
  // The queries are still unfilled at this point. CreateWindow calls LoadLists right after the
  // constructor, and RefreshGrids then brings the rows into the grids.
  DBGridMande->SetDataSet(&ADOQMande);
  DBGridDaryaft->SetDataSet(&ADOQDaryaft);
  DBGridPardakht->SetDataSet(&ADOQPardakht);
  DBGridGoods->SetDataSet(&ADOQGoods);
  resize(1100, 700);
}

void TfrmAvalDore::RefreshGrids() {
  for (TDBGrid* g : {DBGridMande, DBGridDaryaft, DBGridPardakht, DBGridGoods}) g->RefreshData(true);
  // Comes after the refresh, because the marks depend on whether each grid now has rows.
  UpdateWaterMarks();
}

void TfrmAvalDore::UpdateWaterMarks() {
  TDBGrid* grids[4] = {DBGridMande, DBGridDaryaft, DBGridPardakht, DBGridGoods};
  // A watermark shows only over an empty grid, so a list that loses its last row gets its title
  // back at the next reload.
  for (int i = 0; i < 4; ++i) m_mark[i]->setVisible(grids[i]->IsEmpty());
}

void TfrmAvalDore::btnMandeClick() {
  // The tab comes forward before the modal dialog, because each save moves this grid to the saved
  // account while the dialog is still open.
  PageControl->setCurrentWidget(tbMande);
  m_owner->Insert_Mande();
}

// A new check needs no current row, so the row test of the edit action is absent. The list's query
// is passed because the hook takes one in both modes.
void TfrmAvalDore::btnDaryaftCheckClick() {
  PageControl->setCurrentWidget(tbDaryaftani);
  m_owner->CheckDaryat_Pardakht(TAvalDore::pkDaryaft, TAvalDore::opInsert, ADOQDaryaft);
}

void TfrmAvalDore::btnPartdakhtCheckClick() {
  PageControl->setCurrentWidget(tbPardakhtani);
  m_owner->CheckDaryat_Pardakht(TAvalDore::pkPardakht, TAvalDore::opInsert, ADOQPardakht);
}

void TfrmAvalDore::btnGoodsClick() {
  // Shows the stock list first, so the user is on the right tab when InsertGoods reads it again or
  // reports that the hook is missing.
  PageControl->setCurrentWidget(GodosMande);
  m_owner->InsertGoods();
}

void TfrmAvalDore::btnSabtSandClick() {
  // Disabled before the dialog opens, so a second click cannot start another posting. After a
  // successful posting it stays off for the life of this window; a cancel in the date dialog turns
  // it on again inside SabtSanad.
  btnSabtSand->setEnabled(false);
  try {
    m_owner->SabtSanad();
  } catch (...) {
    // nothing was written (the posting is one transaction): the user may try again
    btnSabtSand->setEnabled(true);
    // Passes on the same exception; it is caught only to restore the button.
    throw;
  }
}
