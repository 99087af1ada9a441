/*
 * Builds the whole receipt or payment window in its constructor: toolbar, header, four line tabs,
 * operation buttons, discount and cost centre, summary, then keys and signals. Control runs one
 * way, from a key, menu entry or button through a lambda to the controller m_c, which also
 * supplies the document kind that chooses some captions. The lambdas read sPayID when they run, so
 * a document number set later is the one saved, deleted or printed. Grid columns must exist before
 * the amount format is attached to them. After that, the window itself only keeps the watermarks
 * in step and sets the first focus.
 */
#include "payment/TfrmPayment_Detail.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "controls/TextLengthGuard.h"
#include "date/TEditDate2.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"
#include "gui/TGUI.h"
#include "payment/TPayment.h"
#include "vouchers/TDocument.h"

namespace {
// A button made here takes no keyboard focus, so clicking it leaves the cursor in the grid or box
// being used. For the same reason a click does not by itself end the editing of a line edit: code
// run by the click cannot count on editingFinished having come first. Auto-default is off so that
// Enter in the dialog does not press a button, since Enter serves the grids as their edit key.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = QString()) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}
// Read-only together with NoFocus takes the box out of the Tab order, so a total can only be
// changed by code. The minimum width keeps long amounts readable when the window is narrowed.
QLineEdit* sumBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setAlignment(Qt::AlignCenter);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setMinimumWidth(170);
  e->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15, true));
  return e;
}
// Passing the tab to the layout's constructor installs the layout on it, so each tab may come here
// only once and must not have a layout yet. The grid belongs to the tab and fills it up to a 2
// pixel margin.
TDBGrid* lineGrid(QWidget* tab, const char* name) {
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(2, 2, 2, 2);
  auto* g = new TDBGrid(tab);
  g->setObjectName(QString::fromLatin1(name));
  l->addWidget(g);
  return g;
}
// Amount columns show "#,0".
void moneyColumns(TDBGrid* g, const QStringList& fields) {
  for (const QString& f : fields) {
    // The field is looked up among the columns the grid has now, so SetColumns must have run
    // before. A field without a column gives a negative index and is passed over. The delegate is
    // tied to the column's position, not to the field, so changing the column order later means
    // attaching it again.
    const int c = g->Model()->columnOfField(f);
    // Qt does not take ownership of an item delegate, so the grid is given as its parent and
    // deletes it.
    if (c >= 0) g->setItemDelegateForColumn(c, new TFormatDelegate(QStringLiteral("#,0"), g));
  }
}
// Wraps a grid's row command so that it does nothing on an empty grid: the controller's edit and
// delete calls are never reached from here without a row. The callback is copied into the lambda
// and may therefore be a temporary.
QAction* gridCommand(TDBGrid* g, const char* name, const QString& caption, const QKeySequence& key,
                     std::function<void()> run) {
  return KeyboardNav::addRowCommand(g, QString::fromLatin1(name), caption, {key}, [g, run] {
    if (g->RowCount() > 0) run();
  });
}
}  // namespace

// The controller is stored first because the code below reads its PayKind, which must therefore be
// set before the window is created. The captions that depend on it are chosen once, so a later
// change of PayKind does not reach them.
TfrmPayment_Detail::TfrmPayment_Detail(TPayment* controller, QWidget* parent) : TfrmBaseDialog(parent), m_c(controller) {
  setObjectName(QStringLiteral("TfrmPayment_Detail"));
  // the form's own keys: F2 is the card-reader line here, Ctrl+Del belongs to the grids
  btnOK->hide();
  btnCancel->hide();
  // If two enabled actions answer to the same key in the same window, Qt reports the key as
  // ambiguous and triggers neither. The inherited shortcuts are therefore emptied before this
  // window adds its own.
  N1->setShortcuts({});
  dd->setShortcuts({});

  // toolbar
  auto* bar = new QHBoxLayout;
  btnSaveDoc = button(pnlMain, "btnSaveDoc", QStringLiteral("ذخیره"), QStringLiteral("ذخیره رسید (Ctrl+S)"));
  btnEdit = button(pnlMain, "btnEdit", QStringLiteral("اصلاح"), QStringLiteral("وضعیت اصلاح"));
  btnPrintDoc = button(pnlMain, "btnPrintDoc", QStringLiteral("چاپ"), QStringLiteral("پیش نمایش چاپ"));
  btnDelete = button(pnlMain, "btnDelete", QStringLiteral("حذف"), QStringLiteral("حذف رسید"));
  for (QPushButton* b : {btnSaveDoc, btnEdit, btnPrintDoc, btnDelete}) {
    b->setFixedSize(96, 34);
    bar->addWidget(b);
  }
  bar->addStretch(1);
  Body()->addLayout(bar);

  // header
  panelHeader = new QFrame(pnlMain);
  panelHeader->setObjectName(QStringLiteral("panelHeader"));
  panelHeader->setFrameShape(QFrame::StyledPanel);
  auto* hl = new QGridLayout(panelHeader);
  lbTitle = new QLabel(panelHeader);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setAlignment(Qt::AlignCenter);
  lbTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 22, true));
  hl->addWidget(lbTitle, 0, 0, 1, 4);
  edCustomer = new TTolvaneCoding(panelHeader);
  edCustomer->setObjectName(QStringLiteral("edCustomer"));
  edHesbName = new QLineEdit(panelHeader);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  edHesbName->setReadOnly(true);
  edHesbName->setFocusPolicy(Qt::NoFocus);
  edSanadNUM = new QLineEdit(panelHeader);
  edSanadNUM->setObjectName(QStringLiteral("edSanadNUM"));
  edSanadNUM->setReadOnly(true);
  edSanadNUM->setFocusPolicy(Qt::NoFocus);
  edPayDate = new TEditDate2(panelHeader);
  edPayDate->setObjectName(QStringLiteral("edPayDate"));
  edSanadComment = new QLineEdit(panelHeader);
  edSanadComment->setObjectName(QStringLiteral("edSanadComment"));
  // the description the document and its voucher keep
  TextLengthGuard::Install(edSanadComment, TDocument::kSanadCommentLength, QStringLiteral("شرح سند"));
  lbAccountCustomer = FormControls::Row(hl, 1, QStringLiteral("دریافت از :"), edCustomer);
  lbAccountCustomer->setObjectName(QStringLiteral("lbAccountCustomer"));
  FormControls::Row(hl, 1, QStringLiteral("سند حسابداری :"), edSanadNUM, 2);
  FormControls::Row(hl, 2, QStringLiteral("نام حساب :"), edHesbName);
  FormControls::Row(hl, 2, QStringLiteral("تاریخ رسید :"), edPayDate, 2);
  FormControls::Row(hl, 3, QStringLiteral("شرح سند :"), edSanadComment);
  // Columns 1 and 3 share the width in the ratio 3 to 1, while columns 0 and 2 keep stretch 0 and
  // stay about as wide as their contents need.
  hl->setColumnStretch(1, 3);
  hl->setColumnStretch(3, 1);
  Body()->addWidget(panelHeader);

  // lines
  TabSheetMain = new QTabWidget(pnlMain);
  TabSheetMain->setObjectName(QStringLiteral("TabSheetMain"));
  // The pages are created without a parent; addTab below hands them to the tab widget, which then
  // owns and deletes them.
  TabSheet_Cash = new QWidget;
  TabSheet_POS = new QWidget;
  TabSheet_Check = new QWidget;
  TabSheet_CheckVagozary = new QWidget;
  TabSheet_Cash->setObjectName(QStringLiteral("TabSheet_Cash"));
  TabSheet_POS->setObjectName(QStringLiteral("TabSheet_POS"));
  TabSheet_Check->setObjectName(QStringLiteral("TabSheet_Check"));
  TabSheet_CheckVagozary->setObjectName(QStringLiteral("TabSheet_CheckVagozary"));
  DBGrid_Cash = lineGrid(TabSheet_Cash, "DBGrid_Cash");
  DBGrid_POS = lineGrid(TabSheet_POS, "DBGrid_POS");
  DBGrid_Check = lineGrid(TabSheet_Check, "DBGrid_Check");
  DBGrid_CheckVagozary = lineGrid(TabSheet_CheckVagozary, "DBGrid_CheckVagozary");
  TabSheetMain->addTab(TabSheet_Cash, QStringLiteral("نقدی"));
  TabSheetMain->addTab(TabSheet_POS, QStringLiteral("کارت خوان"));
  TabSheetMain->addTab(TabSheet_Check, QStringLiteral("چک ها"));
  TabSheetMain->addTab(TabSheet_CheckVagozary, QStringLiteral("چک های خرج شده "));
  // Stretch 1 gives the tabs the extra height when the window grows, so the grids gain rows while
  // the header and the summary keep their size.
  Body()->addWidget(TabSheetMain, 1);
  // Used for the wording of the first cash column and of the total's label; the set of columns is
  // the same for both kinds.
  const bool receipt = m_c->PayKind == pkDaryaft;
  // The first entry of each column is the dataset's field name, by which the grid finds the value.
  // The amount format below searches for the same names, so renaming a field means changing it in
  // both places.
  DBGrid_Cash->SetColumns({{QStringLiteral("HesabName"), receipt ? QStringLiteral("واریز به حساب") : QStringLiteral("واریز از حساب"), 320},
                           {QStringLiteral("CashMoney"), QStringLiteral("مبلغ نقدی"), 160},
                           {QStringLiteral("Comment"), QStringLiteral("توضیحات"), 420},
                           {QStringLiteral("FishNum"), QStringLiteral("شماره فیش"), 130},
                           {QStringLiteral("KarMozd"), QStringLiteral("کارمزد"), 110}});
  DBGrid_POS->SetColumns({{QStringLiteral("HesabName"), QStringLiteral("بانک"), 320},
                          {QStringLiteral("CashMoney"), QStringLiteral("مبلغ کارت"), 160},
                          {QStringLiteral("Comment"), QStringLiteral("توضیحات"), 420},
                          {QStringLiteral("TarakoneshNum"), QStringLiteral("شماره تراکنش"), 130},
                          {QStringLiteral("KarMozd"), QStringLiteral("کارمزد"), 110}});
  DBGrid_Check->SetColumns({{QStringLiteral("SarResid_Date"), QStringLiteral("سررسید"), 100},
                            {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 120},
                            {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 150},
                            {QStringLiteral("BankName"), QStringLiteral("بانک"), 200},
                            {QStringLiteral("Sayad_Number"), QStringLiteral("صیادی"), 170},
                            {QStringLiteral("CheckState"), QStringLiteral("وضعیت چک"), 160},
                            {QStringLiteral("AccountNumber"), QStringLiteral("شماره حساب"), 120},
                            {QStringLiteral("Comment"), QStringLiteral("شرح چک"), 240}});
  DBGrid_CheckVagozary->SetColumns({{QStringLiteral("Check_Num"), QStringLiteral("شماره چک"), 120},
                                    {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 110},
                                    {QStringLiteral("Check_Money"), QStringLiteral("مبلغ چک"), 150},
                                    {QStringLiteral("HesabName"), QStringLiteral("صادر کننده چک"), 260},
                                    {QStringLiteral("BankName"), QStringLiteral("نام بانک"), 200},
                                    {QStringLiteral("CALCStatus"), QStringLiteral("وضعیت چک"), 140}});
  // These calls have to follow SetColumns: before it the fields have no column, and the amounts
  // would silently stay without their format.
  moneyColumns(DBGrid_Cash, {QStringLiteral("CashMoney"), QStringLiteral("KarMozd")});
  moneyColumns(DBGrid_POS, {QStringLiteral("CashMoney"), QStringLiteral("KarMozd")});
  moneyColumns(DBGrid_Check, {QStringLiteral("Check_Money")});
  moneyColumns(DBGrid_CheckVagozary, {QStringLiteral("Check_Money")});
  // a spent check's status: endorsed teal-grey, returned from endorsement red, otherwise green
  DBGrid_CheckVagozary->Model()->setCellStyler([this](int, int row, int column, TCellStyle& st) {
    // compare gives 0 for equal names, so every column other than CALCStatus leaves here with its
    // normal look.
    if (DBGrid_CheckVagozary->Model()->fieldName(column).compare(QLatin1String("CALCStatus"), Qt::CaseInsensitive))
      return;
    // The dataset is fetched on each call instead of being captured, so the styler keeps working
    // after the grid is given another one, and does nothing while there is none.
    TADOQuery* q = DBGrid_CheckVagozary->DataSet();
    if (!q || row < 0) return;
    // The colour comes from the numeric Check_Status field, not from the text shown in the cell. A
    // missing field or a null value counts as 0 and so ends up green, like every status other than
    // 4 and 8.
    const int c = q->FieldIndex(QStringLiteral("Check_Status"));
    const QVariant v = c >= 0 ? q->Value(row, c) : QVariant();
    const int status = v.isNull() ? 0 : v.toInt();
    st.foreground = QColor(Qt::white);
    st.background = status == 4 ? QColor(0x5F, 0x8A, 0x8B) : status == 8 ? QColor(0xC0, 0x00, 0x00) : QColor(0x2E, 0x7D, 0x32);
  });
  // The labels are children of their grids, so they lie over the grid and are deleted with it.
  // They stay without text until UpdateWaterMarks fills them.
  lbWaterCash = new QLabel(DBGrid_Cash);
  lbWaterPOS = new QLabel(DBGrid_POS);
  lbWaterCheck = new QLabel(DBGrid_Check);
  lbWaterVagozary = new QLabel(DBGrid_CheckVagozary);

  // operations, discount and cost
  auto* ops = new QHBoxLayout;
  pnlOperation = new QFrame(pnlMain);
  pnlOperation->setObjectName(QStringLiteral("pnlOperation"));
  auto* ol = new QHBoxLayout(pnlOperation);
  lbOperation = new QLabel(pnlOperation);
  lbOperation->setObjectName(QStringLiteral("lbOperation"));
  lbOperation->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 16, true));
  btnCash = button(pnlOperation, "btnCash", QStringLiteral("نقدی (F1)"));
  btnPOS = button(pnlOperation, "btnPOS", QStringLiteral("کارت خوان (F2)"));
  btnCheck = button(pnlOperation, "btnCheck", QStringLiteral(" چک (F3)"));
  btnVagozary = button(pnlOperation, "btnVagozary", QStringLiteral("واگذاری چک (F4)"));
  ol->addWidget(lbOperation);
  for (QPushButton* b : {btnCash, btnPOS, btnCheck, btnVagozary}) {
    b->setFixedSize(150, 40);
    b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    ol->addWidget(b);
  }
  ops->addWidget(pnlOperation, 1);
  pnlDiscont_Cost = new QFrame(pnlMain);
  pnlDiscont_Cost->setObjectName(QStringLiteral("pnlDiscont_Cost"));
  auto* dl = new QGridLayout(pnlDiscont_Cost);
  edCost = new TTolvanePNLValue(pnlDiscont_Cost);
  edCost->setObjectName(QStringLiteral("edCost"));
  edDiscont_Total = FormControls::Edit(pnlDiscont_Cost, "edDiscont_Total", IntKama, 17);
  lbCost = FormControls::Row(dl, 0, QStringLiteral("   مرکز هزینه :"), edCost);
  lbCost->setObjectName(QStringLiteral("lbCost"));
  lbDiscont = FormControls::Row(dl, 1, QStringLiteral("تخفیف :"), edDiscont_Total);
  lbDiscont->setObjectName(QStringLiteral("lbDiscont"));
  ops->addWidget(pnlDiscont_Cost);
  Body()->addLayout(ops);

  // summary
  auto* sl = new QGridLayout;
  edMandeHesab = sumBox(pnlMain, "edMandeHesab");
  edStatus = new QLineEdit(pnlMain);
  edStatus->setObjectName(QStringLiteral("edStatus"));
  edStatus->setReadOnly(true);
  edStatus->setFocusPolicy(Qt::NoFocus);
  edStatus->setFixedWidth(90);
  edSUM_Daryaft = sumBox(pnlMain, "edSUM_Daryaft");
  edFinalMande = sumBox(pnlMain, "edFinalMande");
  edSUM_POS = sumBox(pnlMain, "edSUM_POS");
  edSUM_Cash = sumBox(pnlMain, "edSUM_Cash");
  edSUM_Check = sumBox(pnlMain, "edSUM_Check");
  // The balance and its status share one place in the summary, so a container without margins
  // holds both and is passed on as a single widget. The balance stretches; the status keeps its 90
  // pixels.
  auto* mandeRow = new QWidget(pnlMain);
  auto* mr = new QHBoxLayout(mandeRow);
  mr->setContentsMargins(0, 0, 0, 0);
  mr->addWidget(edMandeHesab, 1);
  mr->addWidget(edStatus);
  lbMande = FormControls::Row(sl, 0, QStringLiteral("مانده حساب :"), mandeRow);
  lbMande->setObjectName(QStringLiteral("lbMande"));
  // a payment's total is what it pays
  lbSUM_Daryaft = FormControls::Row(sl, 1, receipt ? QStringLiteral("جمع  دریافتی :") : QStringLiteral("جمع  پرداختی :"),
                                    edSUM_Daryaft);
  lbSUM_Daryaft->setObjectName(QStringLiteral("lbSUM_Daryaft"));
  FormControls::Row(sl, 2, QStringLiteral("مانده :"), edFinalMande);
  FormControls::Row(sl, 0, QStringLiteral("مبلغ کارتخوان :"), edSUM_POS, 2);
  FormControls::Row(sl, 1, QStringLiteral("جمع نقدی :"), edSUM_Cash, 2);
  FormControls::Row(sl, 2, QStringLiteral("مبلغ چک ها :"), edSUM_Check, 2);
  Body()->addLayout(sl);

  // menus and keys
  mnuCash = KeyboardNav::addCommand(this, QStringLiteral("mnuCash"), QStringLiteral("نقدی"), {QKeySequence(Qt::Key_F1)},
                                    Qt::WindowShortcut, [this] { if (btnCash->isVisible()) m_c->Cash(opInsert); });
  // A shortcut belongs to the window and still fires while its button is hidden, so each of the
  // four operation keys asks for the button first. isVisible is also false when a parent is
  // hidden: hiding pnlOperation alone switches off F1 to F4 together.
  mnuPOS = KeyboardNav::addCommand(this, QStringLiteral("mnuPOS"), QStringLiteral("کارت خوان"),
                                   {QKeySequence(Qt::Key_F2)}, Qt::WindowShortcut,
                                   [this] { if (btnPOS->isVisible()) m_c->POS(opInsert); });
  mnuCheck = KeyboardNav::addCommand(this, QStringLiteral("mnuCheck"), QStringLiteral("چک"), {QKeySequence(Qt::Key_F3)},
                                     Qt::WindowShortcut, [this] { if (btnCheck->isVisible()) m_c->Check(opInsert); });
  mnuVagozary = KeyboardNav::addCommand(this, QStringLiteral("mnuVagozary"), QStringLiteral("واگذاری چک"),
                                        {QKeySequence(Qt::Key_F4)}, Qt::WindowShortcut,
                                        [this] { if (btnVagozary->isVisible()) m_c->Vagozry(); });
  // The lambda captures only this, so it can name mnuSave although the member gets its value from
  // this very call; it is read when the key is pressed.
  mnuSave = KeyboardNav::addCommand(this, QStringLiteral("mnuSave"), QStringLiteral("ذخیره"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_S)}, Qt::WindowShortcut,
                                    [this] { if (mnuSave->isEnabled()) m_c->Save_Payment(sPayID); });
  mnuEditMode = KeyboardNav::addCommand(this, QStringLiteral("mnuEditMode"), QStringLiteral("اصلاح رسید"),
                                        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                                        Qt::WindowShortcut, [this] {
                                          // A hidden save button stands for view mode. The call
                                          // passes true then and false while the button is shown,
                                          // so one key switches both ways as long as btnSaveDoc is
                                          // hidden and shown along with the mode. isHidden looks
                                          // at the button's own state, so it does not depend on
                                          // whether the window is on screen.
                                          if (mnuEditMode->isEnabled()) m_c->ChangeForminEditMode(btnSaveDoc->isHidden());
                                        });
  // Makes the same call as the print button but with false as the second argument, where the
  // button passes true. It asks for no enabled state or edit mode first.
  mnuDesign = KeyboardNav::addCommand(this, QStringLiteral("mnuDesign"), QStringLiteral("طراحی چاپ رسید"),
                                      {QKeySequence(Qt::CTRL | Qt::Key_D)}, Qt::WindowShortcut,
                                      [this] { m_c->PrintPreview_Resid(sPayID, false); });
  // Return is registered on three grids and Ctrl+Delete on all four, each time for the grid's own
  // command. A command runs only when its grid has rows and its action is enabled, so disabling
  // the pop actions is enough to lock the lines.
  popEditCash = gridCommand(DBGrid_Cash, "popEditCash", QStringLiteral("اصلاح تراکنش نقدی"), QKeySequence(Qt::Key_Return),
                            [this] { if (popEditCash->isEnabled()) m_c->Cash(opEdit); });
  popDeleteCash = gridCommand(DBGrid_Cash, "popDeleteCash", QStringLiteral("حذف تراکنش نقدی"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete),
                              [this] { if (popDeleteCash->isEnabled()) m_c->DeleteTransaction(trCASH); });
  popEditPOS = gridCommand(DBGrid_POS, "popEditPOS", QStringLiteral("اصلاح تراکنش کارت خوان"), QKeySequence(Qt::Key_Return),
                           [this] { if (popEditPOS->isEnabled()) m_c->POS(opEdit); });
  popDeletePOS = gridCommand(DBGrid_POS, "popDeletePOS", QStringLiteral("حذف تراکنش کارت خوان"),
                             QKeySequence(Qt::CTRL | Qt::Key_Delete),
                             [this] { if (popDeletePOS->isEnabled()) m_c->DeleteTransaction(trPOS); });
  popEditCheck = gridCommand(DBGrid_Check, "popEditCheck", QStringLiteral("اصلاح چک"), QKeySequence(Qt::Key_Return),
                             [this] { if (popEditCheck->isEnabled()) m_c->Check(opEdit); });
  popDeleteCheck = gridCommand(DBGrid_Check, "popDeleteCheck", QStringLiteral("حذف چک"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete),
                               [this] { if (popDeleteCheck->isEnabled()) m_c->DeleteTransaction(trCheck); });
  // Endorsed checks have a delete command only; there is no edit command on this tab, so Return is
  // not registered for it.
  popDeleteVagozary = gridCommand(DBGrid_CheckVagozary, "popDeleteVagozary", QStringLiteral("حذف چک واگذار شده"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
                                    if (popDeleteVagozary->isEnabled()) m_c->DeleteTransaction(trVagozary);
                                  });

  // The clicks need no visibility test, since a hidden button cannot be clicked. Each one makes
  // the same call as its function key.
  connect(btnCash, &QPushButton::clicked, this, [this] { m_c->Cash(opInsert); });
  connect(btnPOS, &QPushButton::clicked, this, [this] { m_c->POS(opInsert); });
  connect(btnCheck, &QPushButton::clicked, this, [this] { m_c->Check(opInsert); });
  connect(btnVagozary, &QPushButton::clicked, this, [this] { m_c->Vagozry(); });
  // This goes straight to the controller and not through mnuSave, so the action's enabled state
  // does not hold it back. Whoever blocks saving has to deal with both the button and the action;
  // the same holds for btnEdit and mnuEditMode.
  connect(btnSaveDoc, &QPushButton::clicked, this, [this] { m_c->Save_Payment(sPayID); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { m_c->Delete_Payment_Manulay(sPayID); });
  connect(btnPrintDoc, &QPushButton::clicked, this, [this] { m_c->PrintPreview_Resid(sPayID, true); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { m_c->ChangeForminEditMode(btnSaveDoc->isHidden()); });
  connect(edCustomer, &TTolvaneCoding::OnClickSearchBtn, this, [this] { m_c->SearchParty(); });
  // A code typed by hand and a search started from the box's button reach the controller by
  // separate calls, so a rule for choosing the party has to hold on both paths.
  connect(edCustomer, &TTolvaneCoding::CodeEdited, this, [this] { m_c->PartyCodeEdited(); });
  connect(edCost, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { m_c->SearchCostCentre(); });
  // The totals are worked out again when the user leaves the box or presses Enter, not at each
  // keystroke. Setting the text from code does not raise this signal, so such code must ask for
  // the calculation itself.
  connect(edDiscont_Total, &QLineEdit::editingFinished, this, [this] { m_c->Calc_Sum_AND_Mande(); });
  resize(1280, 820);
}

// An empty grid gets its caption as watermark and a filled one gets an empty text. Nothing here
// watches the rows, so call this after each load, insertion or deletion; otherwise a caption could
// stay over data or be absent from an empty grid.
void TfrmPayment_Detail::UpdateWaterMarks() {
  TGUI::MakeWaterMarkDBGRID(DBGrid_Cash, lbWaterCash, DBGrid_Cash->IsEmpty() ? QStringLiteral("نقدی") : QString());
  TGUI::MakeWaterMarkDBGRID(DBGrid_POS, lbWaterPOS, DBGrid_POS->IsEmpty() ? QStringLiteral("کارت خوان") : QString());
  TGUI::MakeWaterMarkDBGRID(DBGrid_Check, lbWaterCheck, DBGrid_Check->IsEmpty() ? QStringLiteral("چک ها") : QString());
  TGUI::MakeWaterMarkDBGRID(DBGrid_CheckVagozary, lbWaterVagozary,
                            DBGrid_CheckVagozary->IsEmpty() ? QStringLiteral("چک های خرج شده") : QString());
  // Visibility follows the text just set, so a label without a caption is really hidden and does
  // not lie over the rows.
  for (QLabel* l : {lbWaterCash, lbWaterPOS, lbWaterCheck, lbWaterVagozary}) l->setVisible(!l->text().isEmpty());
}

// The base class does its own work first, so the focus set here is the later one and wins. The
// watermarks are set at this point because the grids may have been filled between construction and
// showing.
void TfrmPayment_Detail::FormShow() {
  TfrmBaseDialog::FormShow();
  UpdateWaterMarks();
  // "0" is the starting value of sPayID and means that no stored document is open; the focus then
  // stays where the base class left it. The test compares text, so an empty string would count as
  // a document.
  if (sPayID != QLatin1String("0")) DBGrid_POS->setFocus();
}
