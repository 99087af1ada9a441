/*
 * Builds the window of one invoice and drives the typing of its rows cell by cell. The constructor
 * makes the boxes, the grid and the commands and wires them to TFactors and the rows model, which
 * hold the invoice, while the window keeps the state of the entry and a snapshot of the header for
 * its unsaved-changes question. In the grid, the cell delegate stores a text into the model, lets
 * the window check the stock, and on Enter asks the window for the next cell to open. Keys reach
 * one event filter, and an open cell editor passes on the ones that are commands. A command that
 * saves, leaves or replaces the invoice must first end the row entry, and it stops when the open
 * cell refuses its value.
 */
#include "invoice/TfrmFactor_Detail.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "forms/CommandGate.h"
#include "forms/FormControls.h"
#include "forms/KeyboardNav.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "forms/UnsavedChanges.h"
#include "goods/TSearchGoods.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"
#include "invoice/TfrmPriceHistoInFactors.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "invoice/TfrmSearchPrice.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"

namespace {
// Esc and the title bar ask the same
const QString kLeaveQuestion = QStringLiteral("آیا از فاکتور خارج می شوید ؟");
using C = TFactorRowsModel;
// Text that does not parse as an amount counts as neither empty nor zero, so the callers leave it
// alone. Blanks alone count as empty because the text is trimmed first.
bool zeroOrEmpty(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return true;
  Money m;
  return Money::tryParse(t, &m) && m.isZero();
}
// The box takes no focus, so Tab and the Enter walk pass it by. A width of 0 sets no minimum and
// leaves the size to the layout.
QLineEdit* readOnlyBox(QWidget* parent, int width = 0) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignCenter);
  if (width) e->setMinimumWidth(width);
  return e;
}
QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// The grid's cell editor: Enter stores the cell and runs the row entry's
// step, Tab stores it and ends the row's entry, Esc drops the row's pending
// changes. A value the row cannot take keeps the editor open with the text
// as typed.
class TFactorCellDelegate : public QStyledItemDelegate {
 public:
  // The open editor, or null. Code that must not open a second editor, or must store the open one
  // first, looks here. The guarded pointer also empties itself if the view deletes the widget.
  QPointer<QWidget> editor;
  explicit TFactorCellDelegate(TfrmFactor_Detail* form) : QStyledItemDelegate(form), m_form(form) {}

  // Stores an open editor's text; false when the row refused it (the editor
  // stays open, its text selected for correction).
  bool commit() {
    // The view answers commitData at once by calling setModelData, which puts the result in
    // m_accepted. The flag is set to true beforehand, so an editor the view no longer knows counts
    // as stored and cannot block the caller.
    QWidget* e = editor;
    if (!e) return true;
    m_accepted = true;
    emit commitData(e);
    if (m_accepted) return true;
    if (auto* le = qobject_cast<QLineEdit*>(e)) {
      le->setFocus();
      le->selectAll();
    }
    return false;
  }
  // Closes an open editor without storing it.
  void close() {
    if (QWidget* e = editor) {
      // Forgotten before the signal goes out, because the view may delete the widget later than
      // this call. EditColumn would otherwise take the old editor as still open and refuse to open
      // the next cell.
      editor = nullptr;
      emit closeEditor(e, QAbstractItemDelegate::NoHint);
    }
  }
  // Stores and closes an open editor; false (still open) when refused.
  bool finish() {
    // A refused text leaves the editor open, so a caller that gets false must stop and not move
    // the current cell.
    if (!commit()) return false;
    close();
    return true;
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setAlignment(Qt::AlignCenter);
      // a text stops at what its column holds and says so, never cut silently
      const int f = TFactorRowsModel::FieldOfColumn(index.column());
      if (f >= 0 && !TFactorRowsModel::IsNumberField(TFactorField(f)))
        TextLengthGuard::Install(e, TFactorRowsModel::MaxLength(TFactorField(f)),
                                 TFactorRowsModel::BoxName(TFactorField(f), index.row() + 1));
    }
    // The view creates editors through a const method, hence the cast. This is the place where an
    // opened editor becomes known to commit, close and the window.
    const_cast<TFactorCellDelegate*>(this)->editor = w;
    return w;
  }
  // the view closed the editor itself (another cell made current)
  void destroyEditor(QWidget* e, const QModelIndex& index) const override {
    // The test matters when the next editor is already open by the time the old one is destroyed:
    // the newer one must stay remembered.
    if (editor == e) const_cast<TFactorCellDelegate*>(this)->editor = nullptr;
    QStyledItemDelegate::destroyEditor(e, index);
  }
  void setModelData(QWidget* e, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* le = qobject_cast<QLineEdit*>(e);
    // An editor that is not a line edit takes the standard way into the model and counts as
    // accepted, without the stock check.
    if (!le) {
      QStyledItemDelegate::setModelData(e, model, index);
      m_accepted = true;
      return;
    }
    auto* rows = qobject_cast<TFactorRowsModel*>(model);
    // A copy, not a reference: setData changes the row in place, and CellStored needs the old
    // values both to see what changed and to put the row back.
    const TFactorRow before = rows && index.row() < rows->rowCount() ? rows->Row(index.row()) : TFactorRow();
    // the open cell keeps what was typed while its row changes (a refused
    // change is put back, and the cell must still show the text to correct)
    m_storing = true;
    // Two refusals are possible: the model rejects the text itself, or the text is stored and
    // CellStored then takes the change back because of the stock. Both end as m_accepted false,
    // which commit reports.
    m_accepted = model->setData(index, le->text(), Qt::EditRole);
    // what follows from the change is checked however the cell is left
    if (m_accepted && rows) m_accepted = m_form->CellStored(index.row(), before);
    m_storing = false;
  }
  void setEditorData(QWidget* e, const QModelIndex& index) const override {
    if (!m_storing) QStyledItemDelegate::setEditorData(e, index);
  }

 protected:
  // Watches the open editor. The order counts: window commands go first, so Ctrl+Enter toggles the
  // edit mode and does not store the cell as plain Enter does.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // the window's commands (Ctrl+S, F5, PgUp ...) reach it from inside a cell too
      if (m_form->EditorCommandKey(k)) return true;
      if (isEnter(k) && !(k->modifiers() & Qt::ControlModifier)) {
        // EnterStep runs only after the text is in the model, because it decides the next cell
        // from the stored row.
        if (finish()) m_form->EnterStep();
        return true;
      }
      if (k->key() == Qt::Key_Escape) {
        m_form->EscapeRow();
        return true;
      }
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
        m_form->ToRowSelection();
        return true;
      }
      // Swallowed so that the current row cannot change under an open editor.
      if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) return true;
    }
    // leaving the cell for another box keeps what was typed; the commands store it
    if (w && e->type() == QEvent::FocusOut) return false;
    return QStyledItemDelegate::eventFilter(o, e);
  }

 private:
  TfrmFactor_Detail* m_form;
  // Mutable because setModelData is const and has no return value; this is its way of telling
  // commit that a value was refused.
  mutable bool m_accepted = true;
  mutable bool m_storing = false;
};

// False leaves the code as it was, both when there is no search window and when nothing was
// picked; goodsStep then opens the goods cell again.
std::function<bool(QString&)> TfrmFactor_Detail::GoodsLookup = [](QString& code) {
  if (!SearchGoods_OBJ || !SearchGoods_OBJ->ShowShearch()) return false;
  code = SearchGoods_OBJ->sGoodsCode;
  return true;
};

// Runs the search modally over the parent. On false both strings stay untouched, and codeStep goes
// on with an empty cost centre.
std::function<bool(QWidget*, QString&, QString&)> TfrmFactor_Detail::CostLookup = [](QWidget* parent, QString& code,
                                                                                      QString& name) {
  TfrmSearchCost f(parent);
  f.exec();
  if (!f.bResult) return false;
  code = f.sCostCode;
  name = f.sCostName;
  return true;
};

// Same contract as CostLookup, for a store. codeStep puts the code into the row and does not use
// the name.
std::function<bool(QWidget*, QString&, QString&)> TfrmFactor_Detail::StoreLookup = [](QWidget* parent, QString& code,
                                                                                       QString& name) {
  TfrmSearchStore f(parent);
  f.exec();
  if (!f.bResult) return false;
  code = f.sStoreCode;
  name = f.sStoreName;
  return true;
};

// The search is opened for one goods code. A cancelled search returns false, and the price step
// then moves on with the price still zero.
std::function<bool(QWidget*, const QString&, QString&)> TfrmFactor_Detail::PriceLookup =
    [](QWidget* parent, const QString& goods, QString& price) {
      TfrmSearchPrice f(goods, parent);
      f.exec();
      if (!f.bResult) return false;
      price = f.sPrice;
      return true;
    };

// Writes the four parts of the chosen account straight into the box it is given; only the name
// comes back through the argument. On false the box keeps its old codes.
std::function<bool(TTolvaneCoding*, QString&)> TfrmFactor_Detail::HesabLookup = [](TTolvaneCoding* box,
                                                                                    QString& name) {
  if (!SearchHesab_OBJ || !SearchHesab_OBJ->ShowShearch(kTotal)) return false;
  box->SetKolCode(SearchHesab_OBJ->sKolCode);
  box->SetMoeenCode(SearchHesab_OBJ->sMoeenCode);
  box->SetTaf1Code(SearchHesab_OBJ->sTaf1Code);
  box->SetTaf2Code(SearchHesab_OBJ->sTaf2Code);
  name = SearchHesab_OBJ->sHesabName;
  return true;
};

// The order of the parts matters: the event filters at the end reach only the widgets that exist
// by then, and the grid's selection model exists only after setModel. The rows model belongs to
// the owner and is borrowed here.
TfrmFactor_Detail::TfrmFactor_Detail(TFactors* owner)
    : QDialog(nullptr, Qt::Window), m_factor(owner), m_rows(owner->Rows()) {
  setLayoutDirection(Qt::RightToLeft);
  // The style sheet set on editableChanged selects the window by this object name, so a new name
  // here must be carried into that sheet, or the background colours stop applying.
  setObjectName(QStringLiteral("frmFactor_Detail"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 4, 6, 4);
  root->setSpacing(4);

  auto* top = new QHBoxLayout;
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  top->addWidget(ToolBar, 1);
  pnlCaption = new QLabel(this);
  pnlCaption->setAlignment(Qt::AlignCenter);
  top->addWidget(pnlCaption);
  root->addLayout(top);

  // ---- header
  auto* head = new QWidget(this);
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(0, 0, 0, 0);
  edFactor_Num = new QLineEdit(head);
  TextLengthGuard::InstallNumber(edFactor_Num, QStringLiteral("شماره فاکتور"));
  edFactor_Num->setMaximumWidth(110);
  edFactor_Num->setAlignment(Qt::AlignCenter);
  edFactor_Date = new TEditDate2(head);
  edFactor_Date->setMinimumSize(110, 28);
  edSanad_Num = readOnlyBox(head);
  edSanad_Num->setMaximumWidth(90);
  edFactorComment = new QLineEdit(head);
  // the boxes stop at what their columns hold and say so in the save's words
  TextLengthGuard::Install(edFactorComment, 500, QStringLiteral("توضیحات"));
  lblNumber = label(QStringLiteral("شماره :"), head);
  edNumber = new QLineEdit(head);
  TextLengthGuard::Install(edNumber, 100, QStringLiteral("شماره"));
  edNumber->setMaximumWidth(110);
  hl->addWidget(label(QStringLiteral("فاکتور :"), head));
  hl->addWidget(edFactor_Num);
  hl->addWidget(label(QStringLiteral("تاریخ :"), head));
  hl->addWidget(edFactor_Date);
  lblSanad_Num = label(QStringLiteral("سند حسابداری :"), head);
  hl->addWidget(lblSanad_Num);
  hl->addWidget(edSanad_Num);
  hl->addWidget(lblNumber);
  hl->addWidget(edNumber);
  hl->addWidget(label(QStringLiteral("توضیحات :"), head));
  hl->addWidget(edFactorComment, 1);
  root->addWidget(head);

  // ---- accounts
  auto* acc = new QHBoxLayout;
  pnlHesab = new QWidget(this);
  auto* ph = new QHBoxLayout(pnlHesab);
  ph->setContentsMargins(0, 0, 0, 0);
  lblHesabCode = label(QStringLiteral("کد مشتری :"), pnlHesab);
  edHesabCoding = new TTolvaneCoding(pnlHesab);
  lblHesabName = label(QStringLiteral("نام مشتری :"), pnlHesab);
  edHesabName = readOnlyBox(pnlHesab, 220);
  ph->addWidget(lblHesabCode);
  ph->addWidget(edHesabCoding);
  ph->addWidget(lblHesabName);
  ph->addWidget(edHesabName, 1);
  acc->addWidget(pnlHesab, 3);
  pnlMande = new QWidget(this);
  auto* pm = new QHBoxLayout(pnlMande);
  pm->setContentsMargins(0, 0, 0, 0);
  edMande = readOnlyBox(pnlMande, 130);
  pm->addWidget(label(QStringLiteral("مانده :"), pnlMande));
  pm->addWidget(edMande);
  acc->addWidget(pnlMande);
  pnlMoavdian = new QWidget(this);
  auto* pmo = new QHBoxLayout(pnlMoavdian);
  pmo->setContentsMargins(0, 0, 0, 0);
  edMoavdian = readOnlyBox(pnlMoavdian, 110);
  pmo->addWidget(label(QStringLiteral("مودیان :"), pnlMoavdian));
  pmo->addWidget(edMoavdian);
  acc->addWidget(pnlMoavdian);
  root->addLayout(acc);

  auto* acc2 = new QHBoxLayout;
  pnlTaraf = new QWidget(this);
  auto* pt = new QHBoxLayout(pnlTaraf);
  pt->setContentsMargins(0, 0, 0, 0);
  edTarafHesabCoding = new TTolvaneCoding(pnlTaraf);
  pt->addWidget(label(QStringLiteral("طرف حساب :"), pnlTaraf));
  pt->addWidget(edTarafHesabCoding);
  acc2->addWidget(pnlTaraf);
  pnlMobile = new QWidget(this);
  auto* pmb = new QHBoxLayout(pnlMobile);
  pmb->setContentsMargins(0, 0, 0, 0);
  edMobile = readOnlyBox(pnlMobile, 120);
  edAddress = readOnlyBox(pnlMobile, 200);
  edAddress->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  pmb->addWidget(label(QStringLiteral("موبایل :"), pnlMobile));
  pmb->addWidget(edMobile);
  pmb->addWidget(label(QStringLiteral("آدرس :"), pnlMobile));
  pmb->addWidget(edAddress, 1);
  acc2->addWidget(pnlMobile, 1);
  // stores and cost centre
  pnlStore = new QWidget(this);
  auto* ps = new QHBoxLayout(pnlStore);
  ps->setContentsMargins(0, 0, 0, 0);
  edStoreCode = new TTolvanePNLValue(pnlStore);
  ps->addWidget(label(QStringLiteral("انبار :"), pnlStore));
  ps->addWidget(edStoreCode);
  acc2->addWidget(pnlStore);
  pnlMaghsad = new QWidget(this);
  auto* pq = new QHBoxLayout(pnlMaghsad);
  pq->setContentsMargins(0, 0, 0, 0);
  lblMaghsadStore = label(QStringLiteral("انبار مقصد :"), pnlMaghsad);
  edMaghsadStore = new TTolvanePNLValue(pnlMaghsad);
  pq->addWidget(lblMaghsadStore);
  pq->addWidget(edMaghsadStore);
  acc2->addWidget(pnlMaghsad);
  pnlCost = new QWidget(this);
  auto* pc = new QHBoxLayout(pnlCost);
  pc->setContentsMargins(0, 0, 0, 0);
  edCostCode = new TTolvanePNLValue(pnlCost);
  pc->addWidget(label(QStringLiteral("هزینه :"), pnlCost));
  pc->addWidget(edCostCode);
  acc2->addWidget(pnlCost);
  root->addLayout(acc2);

  // ---- grid
  DBGridFactor = new QTableView(this);
  DBGridFactor->setModel(m_rows);
  m_delegate = new TFactorCellDelegate(this);
  DBGridFactor->setItemDelegate(m_delegate);
  DBGridFactor->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridFactor->setSelectionBehavior(QAbstractItemView::SelectRows);
  // No click or key opens a cell by the view's own rule. Editors come from EditColumn, which calls
  // edit directly; StartCellEditing loosens this setting for the time of the entry and
  // endCellEditing puts it back.
  DBGridFactor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridFactor->setAlternatingRowColors(true);
  DBGridFactor->verticalHeader()->hide();
  DBGridFactor->verticalHeader()->setDefaultSectionSize(28);
  DBGridFactor->setColumnHidden(C::cID, true);
  // Widths in the order of the column numbers. A column added to the model without a width here
  // would get 0 from the array's initialisation.
  int widths[C::cColumnCount] = {0, 40, 50, 50, 80, 250, 60, 70, 60, 110, 120, 45, 100, 100, 90, 130, 160};
  // a bar code's thirteen digits show whole, with the cell's margins
  const int cellMargin = DBGridFactor->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGridFactor) + 1;
  // The fixed width is only a floor; the code column grows when the grid's font needs more for a
  // whole code.
  widths[C::cGoodsCode] = std::max(widths[C::cGoodsCode], FormControls::GoodsCodeColumnWidth(DBGridFactor, cellMargin));
  for (int c = 0; c < C::cColumnCount; ++c) DBGridFactor->setColumnWidth(c, widths[c]);
  // The goods name takes the width the other columns leave, so its entry in the table above does
  // not decide its size.
  DBGridFactor->horizontalHeader()->setSectionResizeMode(C::cGoodsName, QHeaderView::Stretch);
  DBGridFactor->installEventFilter(this);
  root->addWidget(DBGridFactor, 1);
  lblTaxPrint = new QLabel(this);
  lblTaxPrint->setWordWrap(true);
  lblTaxPrint->setStyleSheet(QStringLiteral("QLabel { color: #C05800; }"));
  lblTaxPrint->hide();
  root->addWidget(lblTaxPrint);
  lblWaterMark = new QLabel(this);
  TGUI::MakeWaterMarkDBGRID(DBGridFactor, lblWaterMark, QString());

  // ---- footer
  pnlFooter = new QWidget(this);
  auto* fl = new QGridLayout(pnlFooter);
  fl->setContentsMargins(0, 0, 0, 0);
  edJamKol = readOnlyBox(pnlFooter, 140);
  edRowDiscont = readOnlyBox(pnlFooter, 120);
  edPercent = new QLineEdit(pnlFooter);
  edPercent->setMaximumWidth(60);
  edPercent->setAlignment(Qt::AlignCenter);
  // an amount typed with its thousands separators, as the totals beside it show
  edTotalDiscont = new TEditBox(pnlFooter);
  edTotalDiscont->SetVar(IntKama);
  edTotalDiscont->setFrame(true);
  edTotalDiscont->setMinimumWidth(120);
  edTotalDiscont->setAlignment(Qt::AlignCenter);
  edTotalDiscont->setFont(edPercent->font());  // as tall as the boxes beside it
  edAfterDiscont = readOnlyBox(pnlFooter, 140);
  lblTAX = label(QStringLiteral("مالیات :"), pnlFooter);
  edTAX = readOnlyBox(pnlFooter, 120);
  tglTAX = new QCheckBox(pnlFooter);
  // F2 shows the voucher: the settlement names no key of its own
  btnTasvieh = new QPushButton(QStringLiteral("تسویه فاکتور"), pnlFooter);
  btnVizitor = new QPushButton(QStringLiteral("ثبت ویزیتور (F3)"), pnlFooter);
  // In a dialog Enter can press an auto-default button, and here Enter walks through the boxes and
  // cells. Without focus, a click on them also leaves the cursor where the user was typing.
  for (QPushButton* b : {btnTasvieh, btnVizitor}) {
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  int col = 0;
  auto put = [&](QWidget* w) { fl->addWidget(w, 0, col++); };
  put(label(QStringLiteral("جمع کل :"), pnlFooter));
  put(edJamKol);
  put(label(QStringLiteral("تخفیف ردیفی :"), pnlFooter));
  put(edRowDiscont);
  put(label(QStringLiteral("%"), pnlFooter));
  put(edPercent);
  put(label(QStringLiteral("تخفیف کلی :"), pnlFooter));
  put(edTotalDiscont);
  put(label(QStringLiteral("بعد از تخفیف :"), pnlFooter));
  put(edAfterDiscont);
  put(lblTAX);
  put(edTAX);
  put(tglTAX);
  // This empty column takes the spare width and so pushes the two buttons to the far end of the
  // footer.
  fl->setColumnStretch(col++, 1);
  put(btnTasvieh);
  put(btnVizitor);
  root->addWidget(pnlFooter);

  // ---- sums
  auto* sums = new QHBoxLayout;
  pnlKhales = new QWidget(this);
  auto* pk = new QHBoxLayout(pnlKhales);
  pk->setContentsMargins(0, 0, 0, 0);
  edKhales = readOnlyBox(pnlKhales, 170);
  edKhales->setStyleSheet(QStringLiteral("QLineEdit { font-size: 13pt; font-weight: bold; color: #000080; }"));
  pk->addWidget(label(QStringLiteral("خالص فاکتور :"), pnlKhales));
  pk->addWidget(edKhales);
  sums->addWidget(pnlKhales);
  edSumFari = readOnlyBox(this, 80);
  edSumTedad = readOnlyBox(this, 80);
  edMojody = readOnlyBox(this, 80);
  lblTasvieh = new QLabel(this);
  sums->addWidget(label(QStringLiteral("جمع فرعی :"), this));
  sums->addWidget(edSumFari);
  sums->addWidget(label(QStringLiteral("جمع تعداد :"), this));
  sums->addWidget(edSumTedad);
  sums->addWidget(label(QStringLiteral("موجودی :"), this));
  sums->addWidget(edMojody);
  sums->addWidget(lblTasvieh, 1);
  root->addLayout(sums);

  auto* users = new QHBoxLayout;
  edUserReg = readOnlyBox(this);
  edUserEdit = readOnlyBox(this);
  edDateReg = readOnlyBox(this);
  edDateEdit = readOnlyBox(this);
  users->addWidget(label(QStringLiteral("کاربر ثبت کننده : "), this));
  users->addWidget(edUserReg);
  users->addWidget(label(QStringLiteral("کاربر اصلاح کننده : "), this));
  users->addWidget(edUserEdit);
  users->addWidget(label(QStringLiteral("تاریخ ثبت : "), this));
  users->addWidget(edDateReg);
  users->addWidget(label(QStringLiteral("تاریخ اصلاح : "), this));
  users->addWidget(edDateEdit);
  root->addLayout(users);

  // ---- commands: the window's keys and the grid's own are read in one place
  // (commandKey/gridKey); the Ctrl keys of the rows' commands act only in the grid,
  // so every other box keeps its editing keys. The menu and the tool bar show
  // them for the mouse.
  auto* menu = new QMenu(this);
  // The key after the tab character is only shown in the menu; it creates no shortcut. The icon
  // text leaves it out, so the tool bar shows the bare name. Commands marked editOnly go into
  // m_editOnly, which editableChanged enables and disables together.
  auto show = [&](QAction* a, const QString& text, const QString& keys, bool editOnly, bool tool) {
    if (!keys.isEmpty()) a->setText(text + QLatin1Char('\t') + keys);
    a->setIconText(text);
    menu->addAction(a);
    if (tool) ToolBar->addAction(a);
    if (editOnly) m_editOnly << a;
    return a;
  };
  // A command whose key, if it has one, is handled by commandKey or gridKey. Changing a key means
  // changing both the text here and the case there.
  auto add = [&](const QString& text, const QString& keys, std::function<void()> fn, bool editOnly, bool tool) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, [fn] { fn(); });
    return show(a, text, keys, editOnly, tool);
  };
  // Unlike add, the key given here is really bound, through KeyboardNav and to the grid. That is
  // why gridKey lets every Ctrl combination pass.
  auto addRow = [&](const char* name, const QString& text, const QString& keys, std::function<void()> fn,
                    bool editOnly) {
    QAction* a = KeyboardNav::addRowCommand(DBGridFactor, QLatin1String(name), text,
                                            {QKeySequence(keys, QKeySequence::PortableText)}, std::move(fn));
    return show(a, text, keys, editOnly, false);
  };
  actNew = add(QStringLiteral("فاکتور جدید"), QString(), [this] { NewCommand(); }, false, true);
  actSave = add(QStringLiteral("ذخیره فاکتور"), "Ctrl+S", [this] { SaveCommand(); }, true, true);
  actEdit = add(QStringLiteral("اصلـاح فاکتور"), "Ctrl+Enter", [this] { EditToggle(); }, false, true);
  actDelete = add(QStringLiteral("حذف فاکتور"), QString(), [this] { DeleteCommand(); }, true, true);
  actNext = add(QStringLiteral("بعدی"), "PgUp", [this] { NavigateInFactors(true); }, false, true);
  actPrior = add(QStringLiteral("قبلی"), "PgDn", [this] { NavigateInFactors(false); }, false, true);
  actPreview = add(QStringLiteral("پیش نمایش فاکتور"), "Ctrl+P", [this] { m_factor->PrintFactor(); }, false, true);
  actDocument = add(QStringLiteral("نمایش سند حسابداری"), "F2",
                    [this] { m_factor->Show_Document(edSanad_Num->text()); }, false, true);
  actNewRow = add(QStringLiteral("ردیف جدید"), "Insert", [this] { AddRow(); }, true, false);
  actDeleteRow = add(QStringLiteral("حذف کالـا"), "Delete", [this] { DeleteRowCommand(); }, true, false);
  actCopyRow = addRow("actCopyRow", QStringLiteral("کپی ردیف"), "Ctrl+C", [this] { CopyRow(); }, true);
  actPasteRow = addRow("actPasteRow", QStringLiteral("چسباندن ردیف"), "Ctrl+V", [this] { PasteRow(); }, true);
  actFari = addRow("actFari", QStringLiteral("ستون واحد فرعی"), "Ctrl+I", [this] { ToggleFari(); }, false);
  // takes the grid's Ctrl+Del, which deletes nothing here
  KeyboardNav::addRowCommand(DBGridFactor, QStringLiteral("dd"), QString(), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                             {});
  actPriceHistory = add(QStringLiteral("تاریخچه قیمت ها"), "F5",
                        [this] { m_factor->Show_PriceHistory(m_rows->Text(CurrentRow(), ffGoodsCode)); }, false, false);
  mnuTolid = menu->addMenu(QStringLiteral("امکانات فاکتور تولید"));
  actFormol = add(QStringLiteral("نمایش فرمول تولید"), "F6", [this] { FormolCommand(); }, false, false);
  actMasraf = add(QStringLiteral("نمایش فاکتور مصرف"), QString(), [this] { m_factor->Show_MasrafFactor(); }, false, false);
  // add put these two into the main menu like the others, so they are taken out again before the
  // production submenu gets them.
  menu->removeAction(actFormol);
  menu->removeAction(actMasraf);
  mnuTolid->addAction(actFormol);
  mnuTolid->addAction(actMasraf);
  actVizitor = add(QStringLiteral("ثبت ویزیتور"), "F3", [this] { m_factor->Show_Vizitor(); }, false, false);
  actNewCustomer = add(QStringLiteral("مشتری جدید"), "F1", [this] { m_factor->NewCustomer(); }, true, false);
  DBGridFactor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridFactor, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& p) { menu->popup(DBGridFactor->viewport()->mapToGlobal(p)); });

  connect(btnTasvieh, &QPushButton::clicked, this, [this] { m_factor->Daryaft_Pardakht(); });
  connect(btnVizitor, &QPushButton::clicked, this, [this] { m_factor->Show_Vizitor(); });
  // Fires also when the box is set by code, for instance by a load. A read-only invoice keeps the
  // row taxes it was stored with, as the rows are worked out again only while it is editable; the
  // totals follow last because they add up the rows.
  connect(tglTAX, &QCheckBox::toggled, this, [this](bool on) {
    TaxSwitchChanged(on);
    // the net never carries a tax the switch says is not charged
    if (m_factor->FactorViewMode == fEditableMode) m_factor->RecalcAllRowsTAX();
    m_factor->CALC_SUM_Factor();
    m_factor->NoteNewHeader();
  });
  // The name from the search is dropped: RefreshHesab asks for it by the codes and fills the
  // phone, address and balance in the same go.
  connect(edHesabCoding, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
    QString name;
    if (HesabLookup && HesabLookup(edHesabCoding, name)) RefreshHesab();
    m_factor->NoteNewHeader();
  });
  connect(edTarafHesabCoding, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
    QString name;
    if (HesabLookup) HesabLookup(edTarafHesabCoding, name);
    m_factor->NoteNewHeader();
  });
  // A code set by a search raises no editingFinished, so the header has to be noted here
  // explicitly.
  auto pick = [this](TTolvanePNLValue* pnl, bool store) {
    if (!Main_MethodsOBJ) return;
    if (store) Main_MethodsOBJ->SearchStore(pnl);
    else Main_MethodsOBJ->SearchCost(pnl);
    m_factor->NoteNewHeader();
  };
  connect(edStoreCode, &TTolvanePNLValue::OnClickSearchBtn, this, [=, this] { pick(edStoreCode, true); });
  connect(edMaghsadStore, &TTolvanePNLValue::OnClickSearchBtn, this, [=, this] { pick(edMaghsadStore, true); });
  connect(edCostCode, &TTolvanePNLValue::OnClickSearchBtn, this, [=, this] { pick(edCostCode, false); });

  // The same filter is put on every child at the end of the constructor. Qt keeps a filter object
  // once per widget and moves it to the front, so a key is still handled a single time.
  for (QWidget* w : {static_cast<QWidget*>(edFactor_Num), static_cast<QWidget*>(edFactorComment),
                     static_cast<QWidget*>(edNumber), static_cast<QWidget*>(edPercent),
                     static_cast<QWidget*>(edTotalDiscont), static_cast<QWidget*>(edHesabCoding->edKolCode),
                     static_cast<QWidget*>(edHesabCoding->edTaf2),
                     static_cast<QWidget*>(edTarafHesabCoding->edTaf2), static_cast<QWidget*>(edFactor_Date->edYear),
                     static_cast<QWidget*>(edFactor_Date->edMonth), static_cast<QWidget*>(edFactor_Date->edDay)})
    w->installEventFilter(this);
  // Leaving any of the four parts asks again for the name and balance, because each part changes
  // which account is meant.
  for (QLineEdit* part : {edHesabCoding->edKolCode, edHesabCoding->edMoeenCode, edHesabCoding->edTaf1,
                          edHesabCoding->edTaf2})
    connect(part, &QLineEdit::editingFinished, this, [this] { RefreshHesab(); });
  connect(edPercent, &QLineEdit::editingFinished, this, [this] { m_factor->CALC_SUM_Factor(); });
  connect(edTotalDiscont, &QLineEdit::editingFinished, this, [this] { m_factor->CALC_SUM_Factor(); });
  // what is typed into the header is noted beside a new invoice's rows
  for (QLineEdit* e : findChildren<QLineEdit*>())
    connect(e, &QLineEdit::editingFinished, this, [this] { m_factor->NoteNewHeader(); });

  connect(m_factor, &TFactors::editableChanged, this, [this](bool editable) {
    // a pending row edit ends: what can be stored is, the rest is dropped
    if (!ToRowSelection()) CancelRowEdit();
    // The number box is not among the widgets switched off below: in a read-only invoice it stays
    // the way to another one. A view-only title keeps the editing commands disabled in either
    // mode.
    for (QAction* a : m_editOnly) a->setEnabled(editable && !m_factor->bIsONLYView);
    for (QWidget* w : {static_cast<QWidget*>(edFactor_Date), static_cast<QWidget*>(edFactorComment),
                       static_cast<QWidget*>(edNumber), static_cast<QWidget*>(pnlHesab), static_cast<QWidget*>(pnlTaraf),
                       static_cast<QWidget*>(pnlStore), static_cast<QWidget*>(pnlMaghsad), static_cast<QWidget*>(pnlCost),
                       static_cast<QWidget*>(edPercent), static_cast<QWidget*>(edTotalDiscont),
                       static_cast<QWidget*>(btnVizitor)})
      w->setEnabled(editable);
    // Two conditions: the invoice is editable and its title charges tax at all. Otherwise the
    // switch shows its state but cannot be changed.
    tglTAX->setEnabled(editable && m_factor->bCalc_TAX_FactorKIND);
    // the settlement of a saved invoice needs no editing first (its own checks say when it cannot)
    btnTasvieh->setEnabled(true);
    // Set after the loop over m_editOnly, which has just enabled the paste with the rest; with
    // nothing copied it must go off again.
    actPasteRow->setEnabled(editable && !lstClipboard.isEmpty());
    // read-only rows on the program's button face, not on the window's
    // palette, which its sheet has coloured by then
    const QColor grid = editable ? QColor(0xEC, 0xE9, 0xD8) : QApplication::palette().color(QPalette::Button);
    const QString gridSheet = QStringLiteral("QTableView { background: %1; alternate-background-color: %2; }")
                                  .arg(grid.name(), grid.darker(106).name());
    // Assigning a sheet restyles the grid even when the text is the same, so an unchanged one is
    // not set again.
    if (DBGridFactor->styleSheet() != gridSheet) DBGridFactor->setStyleSheet(gridSheet);
    // a read-only invoice stays readable: disabled boxes and labels keep dark
    // text. The window's sheet names both its looks, the read-only one by a
    // property, so a change of mode restyles the window alone: a sheet set
    // anew restyles every box in it (20-40 ms at each load and save).
    SetLook(this,
            QStringLiteral("#frmFactor_Detail { background: %1; } "
                           "#frmFactor_Detail[readOnlyLook=\"true\"] { background: #C0C0C0; } "
                           "QLabel:disabled { color: #202020; } "
                           "QLineEdit:disabled { color: #202020; background: #EFEFEF; } "
                           "QToolButton:disabled { color: #707070; } "
                           // a date box is one box: its separators on the parts' colour
                           "TEditDate2:disabled { background: #EFEFEF; }")
                .arg(m_factor->formColor.name()),
            !editable);
  });
  connect(m_rows, &QAbstractItemModel::modelReset, this, [this] {
    // After a reset the old index points at nothing dependable, so the picked cell is dropped
    // first. A key typed next would otherwise start editing a cell the user did not choose among
    // the new rows.
    PickCell(QModelIndex());
    // the rows read again (a load, a save) have a current row, as before: the
    // keys act on it and the stock box shows its stock as the books hold it now
    if (!bCellEditing && m_rows->rowCount() > 0 && !DBGridFactor->currentIndex().isValid())
      DBGridFactor->setCurrentIndex(m_rows->index(0, C::cGoodsCode));
    UpdateWaterMark();
  });
  connect(m_rows, &QAbstractItemModel::rowsInserted, this, [this] { UpdateWaterMark(); });
  connect(m_rows, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateWaterMark(); });
  // Bound to the selection model that setModel created above. Another setModel on the grid would
  // bring a new selection model, and this connection would have to be made again.
  connect(DBGridFactor->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rowChanged(); });
  // a goods code or store stored into the current row (typed, picked or pasted)
  connect(m_rows, &TFactorRowsModel::rowsChanged, this, [this] {
    // Rows change with nearly every stored cell, while the stock depends on the goods and the
    // store alone. Comparing the key saves asking for it again when, say, a price was typed.
    if (mojodyKey() != m_mojodyShown) ShowMojody();
  });
  // a click on another cell ends the row's entry with what was typed stored;
  // a value the row refuses keeps its editor and the click is dropped
  DBGridFactor->viewport()->installEventFilter(this);
  // Clicking during an entry first stores the open cell and ends the entry. If the value is
  // refused, the clicked cell is not picked and the user stays with the text to correct.
  connect(DBGridFactor, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (bCellEditing && !ToRowSelection()) return;
    // the clicked cell takes what is typed next, as in every grid
    PickCell(i);
  });
  connect(DBGridFactor, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (bCellEditing) return;
    PickCell(i);
    // PickCell refuses columns that take no typing and invoices that are not editable;
    // PickedColumn is then -1 and the double click does nothing more.
    if (PickedColumn() >= 0) StartCellEditing(PickedColumn());
  });
  // the invoice's keys work from every box of the window (a box's own filter
  // comes after this one)
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // and from the window itself, when no box has the focus
  installEventFilter(this);
}

// With a new sheet the property is set first, so the sheet is applied once with the right look.
// With the same sheet only the property changes, and since Qt does not re-evaluate property
// selectors by itself, the style is taken off and put on again for this widget.
void TfrmFactor_Detail::SetLook(QWidget* w, const QString& sheet, bool readOnly) {
  if (w->styleSheet() != sheet) {
    w->setProperty("readOnlyLook", readOnly);
    w->setStyleSheet(sheet);
    return;
  }
  if (w->property("readOnlyLook").toBool() == readOnly) return;
  w->setProperty("readOnlyLook", readOnly);
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
}

// Loading can disable or hide the box that had the focus, and the keys would then have no useful
// receiver. A focus box that is still usable keeps the focus; otherwise the grid gets it.
void TfrmFactor_Detail::FocusAfterLoad() {
  if (!isVisible()) return;
  QWidget* w = focusWidget();
  if (w && w->isEnabled() && w->isVisibleTo(this)) return;
  DBGridFactor->setFocus();
}

TfrmFactor_Detail::~TfrmFactor_Detail() {
  // Also done in closeEvent; repeated here for a window destroyed without being closed, so that
  // the program does not go on believing an invoice window is open.
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingFactorForm = false;
}

void TfrmFactor_Detail::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The same window can be shown again after a close, and its next close must ask and clean up
  // like the first.
  m_closed = false;
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingFactorForm = true;
  // A loaded invoice starts on its rows. A new one starts on the customer account, or on the rows
  // when its title shows no account panel.
  if (m_factor->FactorDataMode == fEditMode) DBGridFactor->setFocus();
  else if (pnlHesab->isVisible()) edHesabCoding->edKolCode->setFocus();
  else DBGridFactor->setFocus();
  UpdateWaterMark();
}

// m_closed lets a repeated close through without a question, and m_closeConfirmed does so after
// reject, which has already asked.
void TfrmFactor_Detail::closeEvent(QCloseEvent* e) {
  // closed by the window's button or by the program: asked as Esc asks
  if (!m_closed && !m_closeConfirmed && !ConfirmLeave()) {
    e->ignore();
    return;
  }
  // Holds for one close only: the next one has to ask again.
  m_closeConfirmed = false;
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingFactorForm = false;
  // a loaded invoice's pending changes go; a new one's rows stay for next time
  if (!m_closed && m_factor->FactorDataMode == fEditMode) m_factor->Clear_FactorMemory();
  m_closed = true;
  e->accept();
}

void TfrmFactor_Detail::reject() {
  // During a row entry Esc gives up the row, not the window; it takes a second Esc to leave the
  // invoice.
  if (bCellEditing) {
    EscapeRow();
    return;
  }
  if (!UnsavedChanges::AskDrop(kLeaveQuestion)) return;
  // Goes through close and not QDialog::reject, so that the cleaning up in closeEvent runs for Esc
  // as well; the flag keeps it from asking a second time.
  m_closeConfirmed = true;
  close();
}

void TfrmFactor_Detail::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  UpdateWaterMark();
}

// The title's name lies over the grid's cell area while there are no rows. It must be called
// whenever the rows or the size change, because the label is not in a layout and does not follow
// the grid by itself.
void TfrmFactor_Detail::UpdateWaterMark() {
  lblWaterMark->setText(m_factor->sFactorName);
  lblWaterMark->setGeometry(DBGridFactor->viewport()->rect());
  lblWaterMark->setVisible(m_rows->rowCount() == 0);
}

// ---------------------------------------------------------------- grid positions

int TfrmFactor_Detail::CurrentRow() const { return DBGridFactor->currentIndex().row(); }
// -1 when the grid has no current cell, as with CurrentRow; callers test for a negative value.
int TfrmFactor_Detail::CurrentColumn() const { return DBGridFactor->currentIndex().column(); }
bool TfrmFactor_Detail::ColumnVisible(int column) const { return !DBGridFactor->isColumnHidden(column); }
void TfrmFactor_Detail::SetColumnVisible(int column, bool visible) { DBGridFactor->setColumnHidden(column, !visible); }

// Stays in the current row, or takes the first one when none is current. In an empty grid it does
// nothing.
void TfrmFactor_Detail::SelectColumn(int column) {
  int row = CurrentRow();
  if (row < 0) row = 0;
  if (row >= m_rows->rowCount()) return;
  DBGridFactor->setCurrentIndex(m_rows->index(row, column));
}

// Keeps the column the user is in and falls back to the goods code when there is none. A row out
// of range is ignored.
void TfrmFactor_Detail::SelectRow(int row) {
  if (row < 0 || row >= m_rows->rowCount()) return;
  DBGridFactor->setCurrentIndex(m_rows->index(row, CurrentColumn() < 0 ? int(C::cGoodsCode) : CurrentColumn()));
}

// Decides whether the next typed character goes into this cell. A cell is picked only outside an
// entry, in an editable invoice and in a column that takes typing; in other cases the whole row is
// selected. An invalid index just drops the pick.
void TfrmFactor_Detail::PickCell(const QModelIndex& index) {
  const bool editable = m_factor->FactorViewMode == fEditableMode && !m_factor->bIsONLYView;
  m_cellPicked = editable && !bCellEditing && index.isValid() && TFactorRowsModel::IsTypedColumn(index.column());
  if (bCellEditing) return;
  // Set before selecting, so that the view's rule and the selection made next agree: a single cell
  // for a pick, the row otherwise.
  DBGridFactor->setSelectionBehavior(m_cellPicked ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  if (index.isValid())
    DBGridFactor->selectionModel()->select(index, m_cellPicked ? QItemSelectionModel::ClearAndSelect
                                                               : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// -1 means that no cell is waiting for typing; gridKey then starts on the goods code instead.
int TfrmFactor_Detail::PickedColumn() const {
  if (!m_cellPicked || bCellEditing || CurrentRow() < 0) return -1;
  return CurrentColumn();
}

void TfrmFactor_Detail::rowChanged() {
  // another row by the keys: the row is selected whole again (a click picks its cell after this)
  if (m_cellPicked && !bCellEditing) PickCell(DBGridFactor->currentIndex().siblingAtColumn(C::cRadif));
  if (bCellEditing) {
    // a new row of the entry: remember it as it is now
    const int row = CurrentRow();
    // Compared by row ID, not position, since rows shift when one is deleted. Moving from cell to
    // cell in the same row keeps the first snapshot, so Esc goes back to the row as it was when
    // the entry reached it, not to the last stored cell.
    if (row >= 0 && m_rows->RowID(row) != m_editRowID) {
      m_editRowID = m_rows->RowID(row);
      // A row that is blank on arrival counts as new: cancelling deletes it, where an existing row
      // gets its old values back.
      m_editRowNew = TFactorRowsModel::IsBlank(m_rows->Row(row));
      m_editRowSaved.clear();
      for (int f = 0; f < ffCount; ++f) m_editRowSaved << m_rows->Row(row).v[f];
    }
  }
  ShowMojody();
}

// ---------------------------------------------------------------- row entry

void TfrmFactor_Detail::StartCellEditing() { StartCellEditing(C::cGoodsCode); }

// Turns the grid from row selection to cell entry; endCellEditing undoes each of these settings,
// so a new one belongs in both places.
void TfrmFactor_Detail::StartCellEditing(int column) {
  if (m_factor->FactorViewMode != fEditableMode) return;
  m_cellPicked = false;
  bCellEditing = true;
  m_rows->SetCellEditing(true);
  DBGridFactor->setSelectionBehavior(QAbstractItemView::SelectItems);
  DBGridFactor->setEditTriggers(QAbstractItemView::AnyKeyPressed);
  DBGridFactor->setAlternatingRowColors(false);
  // Zero stands for no remembered row, which makes rowChanged below take a fresh snapshot even if
  // the same row was edited before.
  m_editRowID = 0;
  if (m_rows->rowCount() == 0) m_rows->AppendRow();
  DBGridFactor->setFocus();
  SelectColumn(column);
  // Called by hand because the view signals only a change of row, and the entry often starts on
  // the row that is already current. It must come before the editor opens, so the snapshot holds
  // the untouched row.
  rowChanged();
  EditColumn(column);
}

// Outside an entry this only moves the current cell. During one it also opens the editor, unless
// the column cannot be edited or an editor is still open; a step therefore has to finish the old
// cell first.
void TfrmFactor_Detail::EditColumn(int column) {
  SelectColumn(column);
  if (!bCellEditing) return;
  const QModelIndex i = DBGridFactor->currentIndex();
  if (!i.isValid() || !(m_rows->flags(i) & Qt::ItemIsEditable) || m_delegate->editor) return;
  DBGridFactor->setFocus();
  DBGridFactor->edit(i);
}

void TfrmFactor_Detail::endCellEditing() {
  // a row appended for entry that holds nothing goes, as a cancelled insert
  const int row = m_rows->RowOfID(m_editRowID);
  // A row with nothing but a comment is kept, which is why the comment is tested beside IsBlank.
  // This also removes the empty row that rowEnd appends after the last one.
  if (bCellEditing && row >= 0 && m_editRowNew && TFactorRowsModel::IsBlank(m_rows->Row(row)) &&
      m_rows->Text(row, ffGoodsComment).isEmpty())
    m_rows->DeleteRow(row);
  bCellEditing = false;
  // Cleared after the deletion, not before: removing a row can move the current one, and
  // rowChanged, still in the entry, would then remember the neighbour.
  m_editRowID = 0;
  m_rows->SetCellEditing(false);
  DBGridFactor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridFactor->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridFactor->setAlternatingRowColors(true);
  // the row shown selected is the row the keys act on, not a cell left highlighted
  if (const QModelIndex i = DBGridFactor->currentIndex(); i.isValid())
    DBGridFactor->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ShowMojody();
}

// The normal end of an entry, keeping what was typed. False means that the open cell was refused
// and the entry goes on, so a caller has to give up its own action.
bool TfrmFactor_Detail::ToRowSelection() {
  if (!m_delegate->finish()) return false;
  endCellEditing();
  return true;
}

// The forced end: the open text is dropped without being stored, so this cannot fail. A new row
// goes altogether, even with cells already stored in it; an existing row gets back every
// remembered field, the worked-out ones included.
void TfrmFactor_Detail::CancelRowEdit() {
  m_delegate->close();
  const int row = m_rows->RowOfID(m_editRowID);
  if (bCellEditing && row >= 0) {
    if (m_editRowNew) {
      m_rows->DeleteRow(row);
    } else {
      TFactorRow saved;
      saved.ID = m_editRowID;
      for (int f = 0; f < ffCount && f < m_editRowSaved.size(); ++f) saved.v[f] = m_editRowSaved[f];
      m_rows->RestoreRow(row, saved);
    }
    // Cleared so that endCellEditing does not look at this row again as one to be removed.
    m_editRowID = 0;
  }
  endCellEditing();
}

bool TfrmFactor_Detail::RowTyped() const {
  if (!bCellEditing) return false;
  // a cell still open holds what was typed into it
  if (auto* le = qobject_cast<QLineEdit*>(m_delegate->editor.data())) {
    const QModelIndex i = DBGridFactor->currentIndex();
    // Opening a cell fills the box without marking it modified, so an untouched cell does not
    // count. Neither does a text typed over and brought back: 12 changed to 15 and again to 12
    // asks nothing.
    if (le->isModified() && le->text() != i.data(Qt::EditRole).toString()) return true;
  }
  const int row = m_rows->RowOfID(m_editRowID);
  // Nothing is remembered, or the row is gone, so there is nothing to lose.
  if (row < 0) return false;
  const TFactorRow& now = m_rows->Row(row);
  // Compared as text, so a null field and an empty one count as equal and a cell merely passed
  // through raises no question.
  for (int f = 0; f < ffCount && f < m_editRowSaved.size(); ++f)
    if (now.v[f].toString() != m_editRowSaved[f].toString()) return true;
  return false;
}

// Asks only when something would be lost. On a refusal the focus returns to the open cell and the
// entry goes on as it was.
void TfrmFactor_Detail::EscapeRow() {
  if (RowTyped() && !UnsavedChanges::AskDrop()) {
    if (QWidget* e = m_delegate->editor) e->setFocus();
    return;
  }
  CancelRowEdit();
}

// Reads the current row's codes for the step about to run. It must come after the open cell is
// stored, or the step would check the code from before the typing.
void TfrmFactor_Detail::readCodes() {
  const int row = CurrentRow();
  sGoodsCode = m_rows->Text(row, ffGoodsCode).trimmed();
  sCostCode = m_rows->Text(row, ffCostCode).trimmed();
  sAnbarCode = m_rows->Text(row, ffStoreCode).trimmed();
}

// The order in which Enter walks a row. For a title with cost centre and store in the row it is
// goods, cost centre, store, quantity, price; switches that are off drop their column. The
// sub-unit quantity is not handled here, since its next cell depends on the computed quantity and
// EnterStep decides it.
int TfrmFactor_Detail::NextColumnAfter(int column) const {
  const bool fari = m_factor->bSabtVahedFari && ColumnVisible(C::cTedadFari);
  // With the sub-unit in use and its column shown, the sub-unit quantity is asked for first and
  // takes the place of the quantity.
  const int quantity = fari ? C::cTedadFari : C::cTedad;
  switch (column) {
    case C::cGoodsCode:
      if (m_factor->bSabtHazineRadifi) return C::cCostCode;
      if (m_factor->bSabtAnbarRadifi) return C::cStoreCode;
      return quantity;
    case C::cCostCode:
      return m_factor->bSabtAnbarRadifi ? int(C::cStoreCode) : quantity;
    case C::cStoreCode:
      return quantity;
    case C::cTedad:
      // With hidden prices the discounts are skipped as well, and the row ends at its comment.
      return ColumnVisible(C::cPrice) ? C::cPrice : C::cGoodsComment;
    case C::cPrice:
      switch (m_factor->FactorKind) {
        // Only these kinds go through the discount cells; the others go from the price straight to
        // the comment.
        case fkSale:
        case fkBakSale:
        case fkBuy:
        case fkBakBuy:
        case fkPishFactor: return C::cPercentDiscont;
        default: return C::cGoodsComment;
      }
    default:
      return C::cGoodsComment;
  }
}

// Acts on the cell just left and opens the next one. Each case must either open a cell or end the
// row, or the user would be left in the entry without an editor.
void TfrmFactor_Detail::EnterStep() {
  const int row = CurrentRow();
  if (row < 0 || !bCellEditing) return;
  // a cell still open is stored first (a step started by a command, not by its editor)
  if (!m_delegate->finish()) return;
  readCodes();
  try {
    switch (CurrentColumn()) {
      case C::cGoodsCode: goodsStep(); return;
      case C::cCostCode:
      case C::cStoreCode: codeStep(CurrentColumn()); return;
      case C::cTedadFari: {
        // the row worked the quantity out; a variable formula leaves it to the user
        const Money t = m_factor->Calc_Tedad_From_Fari(sGoodsCode, m_rows->Amount(row, ffTedadFari));
        // When the formula gives a quantity, say 12, the quantity cell is skipped and the price
        // opens, or the comment if prices are hidden. A result of zero opens the quantity for
        // typing.
        EditColumn(!t.isZero() ? (ColumnVisible(C::cPrice) ? C::cPrice : C::cGoodsComment) : C::cTedad);
        return;
      }
      case C::cTedad:
        // On a refusal ValidateColumn has already reopened the quantity cell, so nothing is left
        // to do here.
        if (ValidateColumn()) EditColumn(NextColumnAfter(C::cTedad));
        return;
      case C::cPrice: {
        // The price search opens only for an empty or zero price; a price already in the row is
        // kept. A cancelled search does not hold the user in this cell.
        if (zeroOrEmpty(m_rows->Text(row, ffPrice))) {
          QString price;
          if (PriceLookup && PriceLookup(this, sGoodsCode, price) && !price.isEmpty())
            m_rows->SetField(row, ffPrice, price);
        }
        EditColumn(NextColumnAfter(C::cPrice));
        return;
      }
      // the row discount and the taxes follow the row by themselves
      case C::cPercentDiscont:
        EditColumn(C::cGoodsDiscont);
        return;
      case C::cGoodsDiscont:
        EditColumn(C::cGoodsComment);
        return;
      default:
        // Reached from the comment, and from any column without a step of its own.
        rowEnd();
    }
  } catch (const EConvertError& e) {
    // An amount or code that cannot be converted is reported and its cell opened again, so the
    // entry survives the error.
    MessageService::alarm(e.message(), ErrorMsg);
    EditColumn(CurrentColumn());
  }
}

// Settles the goods code of a row: finds one by search if none was typed, checks that it exists,
// proposes a price and asks about a repeated item. Wherever it stops, the goods cell is opened
// again.
void TfrmFactor_Detail::goodsStep() {
  const int row = CurrentRow();
  QString code = sGoodsCode;
  // Zero is treated like an empty code, so Enter on either opens the goods search.
  if (code.isEmpty() || code == QLatin1String("0")) {
    if (!GoodsLookup || !GoodsLookup(code)) {
      EditColumn(C::cGoodsCode);
      return;
    }
    m_rows->SetField(row, ffGoodsCode, code);
  }
  QString name, unit, price1;
  if (!Main_MethodsOBJ || !Main_MethodsOBJ->GET_GoodsInfo(code, name, unit, price1)) {
    // the code stays as typed, to be corrected
    MessageService::alarm(QStringLiteral("کد کالا یافت نشد!"), ErrorMsg);
    EditColumn(C::cGoodsCode);
    return;
  }
  // the row took the name and unit from the goods item when its code changed
  if (zeroOrEmpty(m_rows->Text(row, ffPrice))) m_rows->SetField(row, ffPrice, GET_Price(code, price1));
  // readCodes ran before the search, so a code picked there has to replace the empty one it found.
  sGoodsCode = code;
  // The row is compared with the others by its ID, as it would otherwise find its own code and
  // call it a duplicate.
  const qint64 id = m_rows->RowID(row);
  bool twice = false;
  for (const TFactorRow& r : m_rows->Rows())
    if (r.ID != id && r.v[ffGoodsCode].toString().trimmed() == code) twice = true;
  // A repeated code is allowed once the user agrees. On no, the code and the proposed price stay
  // in the row and the code can be changed.
  if (twice && !MessageService::alarm(QStringLiteral("کالایی با این کد در فاکتور وجود دارد  ادامه می دهید ؟"),
                                      QuestionMsg)) {
    EditColumn(C::cGoodsCode);
    return;
  }
  EditColumn(NextColumnAfter(C::cGoodsCode));
}

// One step for the cost centre and the store, which differ only in the check, the search and the
// field.
void TfrmFactor_Detail::codeStep(int column) {
  const int row = CurrentRow();
  const bool cost = column == C::cCostCode;
  const QString code = cost ? sCostCode : sAnbarCode;
  const TFactorField field = cost ? ffCostCode : ffStoreCode;
  // A typed code has to exist. An unknown one is reported, cleared from the row and asked for
  // again, unlike an unknown goods code, which stays to be corrected.
  if (!code.isEmpty() && code != QLatin1String("0")) {
    const bool exists = Main_MethodsOBJ && (cost ? Main_MethodsOBJ->CheckCostExist(code) : Main_MethodsOBJ->CheckAnbarExist(code));
    if (exists) {
      EditColumn(NextColumnAfter(column));
    } else {
      MessageService::alarm(cost ? QStringLiteral("این مرکز هزینه وجود ندارد") : QStringLiteral("این کد انبار وجود ندارد"),
                            ErrorMsg);
      m_rows->SetField(row, field, QVariant());
      EditColumn(column);
    }
    return;
  }
  // An empty code opens the search, but cancelling it is allowed: the field stays empty and the
  // entry moves on.
  QString picked, name;
  const auto& lookup = cost ? CostLookup : StoreLookup;
  if (lookup && lookup(this, picked, name) && !picked.isEmpty()) {
    // A picked cost centre also adds its name to the goods name, so goods X with centre Y reads "X
    // (Y)". A typed code does not do this.
    if (cost)
      m_rows->SetFields(row, {{ffCostCode, picked},
                              {ffGoodsName, m_rows->Text(row, ffGoodsName) + QStringLiteral(" (") + name + ")"}});
    else
      m_rows->SetField(row, ffStoreCode, picked);
  }
  EditColumn(NextColumnAfter(column));
}

// Enter on the last row appends a new one; on an earlier row it goes to the next existing row.
// Either way the entry continues at the goods code.
void TfrmFactor_Detail::rowEnd() {
  const int row = CurrentRow();
  m_editRowID = 0;  // the row is stored as it is
  if (row == m_rows->rowCount() - 1) {
    const int r = m_rows->AppendRow();
    DBGridFactor->setCurrentIndex(m_rows->index(r, C::cGoodsCode));
  } else {
    DBGridFactor->setCurrentIndex(m_rows->index(row + 1, C::cGoodsCode));
  }
  // If moving the current cell has already run this, the ID matches and the snapshot is left as it
  // is; only the stock box is read again.
  rowChanged();
  EditColumn(C::cGoodsCode);
}

// Proposes a price for a row that has none. A sale takes the price of the goods item, and if that
// is zero the last price this customer paid, so the account should be filled in before the rows. A
// production invoice takes the cost from the formula without showing its window. Every other case
// gives "0".
QString TfrmFactor_Detail::GET_Price(const QString& goods, const QString& sPrice_1) {
  if (m_factor->FactorKind == fkSale) {
    if (!zeroOrEmpty(sPrice_1)) return sPrice_1;
    if (!Main_MethodsOBJ) return QStringLiteral("0");
    return Main_MethodsOBJ
        ->GET_LastSalePrice(goods, edHesabCoding->KolCode(), edHesabCoding->MoeenCode(), edHesabCoding->Taf1Code(),
                            edHesabCoding->Taf2Code())
        .toString();
  }
  if (m_factor->FactorKind == fkTolid && TFactors::FormolTolidHook) {
    Money cost;
    if (TFactors::FormolTolidHook(goods, false, cost)) return cost.toString();
  }
  return QStringLiteral("0");
}

// The check for leaving the quantity by Enter. It opens the cell again itself, so a caller only
// has to stop on false.
bool TfrmFactor_Detail::ValidateColumn() {
  const int row = CurrentRow();
  const Money qty = m_rows->Amount(row, ffTedad);
  // A zero is refused here and not in CellStored, so leaving the cell by Tab or a click can still
  // store one.
  if (qty.isZero()) {
    MessageService::alarm(QStringLiteral("تعداد نمی تواند صفر باشد"), ErrorMsg);
    EditColumn(C::cTedad);
    return false;
  }
  if (!CheckRowStock(row)) {
    EditColumn(C::cTedad);
    return false;
  }
  return true;
}

// Compares a row with the stock and applies the policy in iAlarmMojody: 1 warns and allows, 3
// refuses, any other value allows in silence. With a stock of 5, a quantity of 5 passes, while 8
// gives a warning under 1 and false under 3.
bool TfrmFactor_Detail::CheckRowStock(int row) {
  const Money qty = m_rows->Amount(row, ffTedad);
  const QString goods = m_rows->Text(row, ffGoodsCode).trimmed();
  // Only titles whose InOut is 2 are held to the stock. A row without goods or quantity has
  // nothing to compare yet.
  if (m_factor->InOut != 2 || goods.isEmpty() || qty.isZero()) return true;
  const QString store = RowStore(row);
  Money stock;
  // services have no stock
  if (!m_factor->RowStock(goods, store, stock) || stock >= qty) {
    // Forgotten once the quantity fits again, so that going over a second time warns again even
    // with the same number.
    m_stockWarned.clear();
    return true;
  }
  const QString msg = QStringLiteral("تعداد وارد شده بیشتر از موجودی می باشد");
  switch (m_factor->iAlarmMojody) {
    case 1: {
      // once for each time the quantity goes over, whether it was stored by
      // leaving its cell or by Enter (which checks the stored cell again)
      const QString warned = QStringLiteral("%1|%2|%3|%4").arg(m_rows->RowID(row)).arg(goods, store, qty.toString());
      if (warned != m_stockWarned) MessageService::alarm(msg, WarrningMsg);
      m_stockWarned = warned;
      return true;
    }
    case 3:
      MessageService::alarm(msg, ErrorMsg);
      return false;
    default:
      return true;
  }
}

// Called by the delegate right after a cell was stored, with the row as it was before. False means
// that the whole row has been put back, including the values worked out from the refused text.
bool TfrmFactor_Detail::CellStored(int row, const TFactorRow& before) {
  if (row < 0 || row >= m_rows->rowCount()) return true;
  const TFactorRow& now = m_rows->Row(row);
  // the quantity, its goods or its store changed: the stock policy holds
  bool moved = false;
  // The three fields that decide the stock are compared, whichever cell was typed into. A sub-unit
  // quantity is caught this way too, because it changes the worked-out quantity.
  for (TFactorField f : {ffGoodsCode, ffStoreCode, ffTedad})
    moved = moved || now.v[f].toString() != before.v[f].toString();
  // The stock is asked for only when one of them changed, so storing a comment or a price costs no
  // check and cannot be refused for an old shortage.
  if (!moved || CheckRowStock(row)) return true;
  m_rows->RestoreRow(row, before);
  return false;
}

// ---------------------------------------------------------------- boxes

void TfrmFactor_Detail::ShowTotals() {
  // Shows what CALC_SUM_Factor left in Totals and computes nothing itself. The total discount is
  // not written, since its box is one the user types into.
  const TFactorTotals& t = m_factor->Totals;
  edJamKol->setText(t.Gross.format("#,0"));
  edRowDiscont->setText(t.RowDiscont.format("#,0"));
  edAfterDiscont->setText(t.AfterDiscont.format("#,0"));
  edTAX->setText(t.Tax.format("#,0"));
  edKhales->setText(t.Net.format("#,0"));
  edSumFari->setText(t.SumFari.toString());
  edSumTedad->setText(t.SumTedad.toString());
}

// Names what the stock box depends on, for example "1001|2" for goods 1001 in store 2. It is empty
// when there is no row or no goods code, which stands for an empty box.
QString TfrmFactor_Detail::mojodyKey() const {
  const int row = CurrentRow();
  if (row < 0) return QString();
  const QString goods = m_rows->Text(row, ffGoodsCode).trimmed();
  if (goods.isEmpty()) return QString();
  return goods + QLatin1Char('|') + RowStore(row);
}

// The store a row moves: its own when the title records stores by row, otherwise the header's. The
// stock check and the stock box both use this, so they speak of the same store.
QString TfrmFactor_Detail::RowStore(int row) const {
  return m_factor->bSabtAnbarRadifi ? m_rows->Text(row, ffStoreCode).trimmed() : edStoreCode->sCodeValue;
}

void TfrmFactor_Detail::ShowMojody() {
  // the row being typed shows its goods' stock as soon as its code is stored;
  // a row without goods shows nothing
  m_mojodyShown = mojodyKey();
  const int row = CurrentRow();
  if (m_mojodyShown.isEmpty() || !Main_MethodsOBJ) {
    edMojody->clear();
    edMojody->setStyleSheet(QString());
    return;
  }
  const QString goods = m_rows->Text(row, ffGoodsCode).trimmed();
  Money m;  // a service has no stock: zero
  m_factor->RowStock(goods, RowStore(row), m);
  edMojody->setText(m.toString());
  edMojody->setStyleSheet(m.isNegative() ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

void TfrmFactor_Detail::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Coming back from another window is the moment at which the balance and the stock may have
  // moved, so both are read again. Losing the activation and a hidden window are passed over.
  if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible()) return;
  // Without a name there is no recognised account on show, and nothing to refresh.
  if (!edHesabName->text().isEmpty()) RefreshHesab();
  ShowMojody();
}

// Fills every box that follows from the account codes. The flag stops a second run from starting
// inside the first.
void TfrmFactor_Detail::RefreshHesab() {
  if (!Main_MethodsOBJ || m_updating) return;
  m_updating = true;
  try {
    const QString k = edHesabCoding->KolCode(), m = edHesabCoding->MoeenCode(), t1 = edHesabCoding->Taf1Code(),
                  t2 = edHesabCoding->Taf2Code();
    edHesabName->setText(Main_MethodsOBJ->GetHesab_Name(k, m, t1, t2));
    QString mobile, tel, address;
    // A part that reads "0" is one not given: contact data needs the last part, the balance at
    // least the first. The strings start empty, so an account without contact data clears what the
    // previous one showed.
    if (t2 != QLatin1String("0")) Main_MethodsOBJ->GET_Hesab_TelAddress(t2, mobile, tel, address);
    edMobile->setText(mobile);
    edAddress->setText(address);
    if (k != QLatin1String("0")) {
      const Money mande = Main_MethodsOBJ->GET_HesabMande(k, m, t1, t2);
      // The balance is shown without its sign; the colour tells the side it is on.
      edMande->setText(mande.abs().format("#,0"));
      // a zero balance in the button face colour would not show on the box
      edMande->setStyleSheet(QStringLiteral("color: %1;").arg(
          mande.isZero() ? QStringLiteral("#000000") : TMainMethods::Get_MandeColor(mande).name()));
    } else {
      edMande->clear();
    }
  } catch (const EConvertError&) {
    // a half-typed code has no name yet
  }
  m_updating = false;
}

void TfrmFactor_Detail::RefreshTaraf() {}

// Changes only what is shown; the caller recomputes the amounts. The other-tax column needs both
// the switch and the title's own setting.
void TfrmFactor_Detail::TaxSwitchChanged(bool on) {
  lblTAX->setEnabled(on);
  edTAX->setEnabled(on);
  tglTAX->setText(on ? QStringLiteral("محاسبه مالیات ارزش افزوده") : QStringLiteral("بدون محاسبه مالیات ارزش افزوده"));
  tglTAX->setStyleSheet(on ? QStringLiteral("QCheckBox { color: #008000; }") : QStringLiteral("QCheckBox { color: #FF0000; }"));
  SetColumnVisible(C::cTAXGoods, on);
  SetColumnVisible(C::cOtherTAX, on && m_factor->bShowOtherTAx);
}

// ---------------------------------------------------------------- keys

bool TfrmFactor_Detail::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridFactor->viewport() && e->type() == QEvent::MouseButtonPress && m_delegate->editor) {
    // the open cell is stored before the click moves on; a refused value keeps it
    if (!m_delegate->commit()) return true;
  }
  // A key is offered in a fixed order: date box, window commands, grid keys, then the Enter walk.
  // The Enter walk excludes Ctrl because Ctrl+Enter belongs to the edit command.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // the date box says what it has to say before a command takes its date
    if (edFactor_Date->TakesCommand(o, e)) return true;
    if (commandKey(k)) return true;
    if (o == DBGridFactor && gridKey(k)) return true;
    if (isEnter(k) && !(k->modifiers() & Qt::ControlModifier)) {
      if (o == edFactor_Num) {
        // Runs first, since it may load another invoice. It also clears the box's modified mark,
        // so the focus change on the next line does not start a second load.
        NumberBoxExit();
        edFactor_Date->SetFocus();
        return true;
      }
      // Enter walks the date's parts; only the one leaving its last part goes on
      if (edFactor_Date->TakesEnter(o, e)) return false;
      if (o == edFactor_Date->edYear || o == edFactor_Date->edMonth || o == edFactor_Date->edDay) {
        edFactorComment->setFocus();
        return true;
      }
      if (o == edFactorComment || o == edNumber) {
        // The account panel can be hidden by the title or disabled by a read-only invoice; the
        // walk then goes on to the rows.
        if (pnlHesab->isVisible() && pnlHesab->isEnabled()) edHesabCoding->edKolCode->setFocus();
        else DBGridFactor->setFocus();
        return true;
      }
      // the account panel walks its own parts; its last one goes on to the rows
      if (o == edHesabCoding->edTaf2 || o == edTarafHesabCoding->edTaf2) {
        RefreshHesab();
        DBGridFactor->setFocus();
        // In a read-only invoice the grid just gets the focus; in an editable one the entry begins
        // at once.
        if (m_factor->FactorViewMode == fEditableMode) StartCellEditing();
        return true;
      }
      if (o == edPercent || o == edTotalDiscont) {
        m_factor->CALC_SUM_Factor();
        // Not swallowed, so the box still handles Enter in its own way after the totals are
        // brought up to date.
        return false;
      }
    }
  } else if (e->type() == QEvent::FocusOut && o == edFactor_Num) {
    // Only a number typed by the user counts. setText clears the modified mark, so a number set by
    // navigation loads nothing here.
    if (edFactor_Num->isEnabled() && edFactor_Num->isModified()) NumberBoxExit();
  }
  return QDialog::eventFilter(o, e);
}

// Cell editors are created after the window's filters were installed, so the delegate passes their
// keys through here. Only function keys, page keys and Ctrl combinations that do not edit text are
// tried; Ctrl+C in a cell thus copies its text and not the row.
bool TfrmFactor_Detail::EditorCommandKey(QKeyEvent* k) {
  const int key = k->key();
  const bool fkey = key >= Qt::Key_F1 && key <= Qt::Key_F12;
  const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  // the keys of text editing stay the cell's (copy, paste, undo, word moves)
  const bool ctrl = (k->modifiers() & Qt::ControlModifier) && !KeyboardNav::isEditingKey(k) &&
                    key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt;
  if (!fkey && !page && !ctrl) return false;
  // The grid's keys are tried as well, so F5 and F6 work from inside a cell.
  return commandKey(k) || gridKey(k);
}

bool TfrmFactor_Detail::commandKey(QKeyEvent* k) {
  // Only these three modifiers are looked at. The keypad marks its keys with one of its own, and
  // Ctrl with the keypad's Enter would not match otherwise.
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const int key = k->key();
  if (mods == Qt::ControlModifier && key == Qt::Key_P) {
    m_factor->PrintFactor();
    return true;
  }
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_S: SaveCommand(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: EditToggle(); return true;
      default: break;
    }
  }
  if (mods == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_F2: m_factor->Show_Document(edSanad_Num->text()); return true;
      case Qt::Key_F1:
        // The key is used up even while its command is disabled, so it does not travel on to
        // another handler.
        if (actNewCustomer->isEnabled()) m_factor->NewCustomer();
        return true;
      case Qt::Key_F3:
        if (actVizitor->isEnabled()) m_factor->Show_Vizitor();
        return true;
      case Qt::Key_PageUp: NavigateInFactors(true); return true;
      case Qt::Key_PageDown: NavigateInFactors(false); return true;
      default: break;
    }
  }
  return false;
}

// Keys that hold for the grid only. Those above the test of editable work in a read-only invoice
// too; the ones below it change rows.
bool TfrmFactor_Detail::gridKey(QKeyEvent* k) {
  const int key = k->key();
  const bool editable = m_factor->FactorViewMode == fEditableMode && !m_factor->bIsONLYView;
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods == Qt::ControlModifier) return false;  // the rows' commands (KeyboardNav::addRowCommand)
  // typing into an empty grid starts its first row with what was typed, and
  // typing into a clicked cell edits that cell
  const QString typed = k->text();
  const int picked = PickedColumn();
  // Exactly one printable character that is not a space starts an entry. Control characters and
  // keys without text fall through to the cases below.
  if (editable && !bCellEditing && (m_rows->rowCount() == 0 || picked >= 0) &&
      (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && typed.size() == 1 && typed.at(0).isPrint() &&
      !typed.at(0).isSpace()) {
    StartCellEditing(picked >= 0 ? picked : int(C::cGoodsCode));
    // The character arrived before the editor existed, so it is sent to it again; otherwise the
    // first digit of a typed code would be lost.
    if (QWidget* e = m_delegate->editor) {
      QKeyEvent again(QEvent::KeyPress, key, k->modifiers(), typed);
      QApplication::sendEvent(e, &again);
    }
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_Escape:
      if (bCellEditing) EscapeRow();
      else reject();
      return true;
    case Qt::Key_F5: m_factor->Show_PriceHistory(m_rows->Text(CurrentRow(), ffGoodsCode)); return true;
    case Qt::Key_F6: FormolCommand(); return true;
    default: break;
  }
  if (!editable) return false;
  if (key == Qt::Key_Insert) { AddRow(); return true; }
  // Not during an entry, where Delete must not take away the row being typed.
  if (key == Qt::Key_Delete && !bCellEditing) { DeleteRowCommand(); return true; }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // on a clicked cell the entry begins there, otherwise on the goods code
    if (!bCellEditing) StartCellEditing(picked >= 0 ? picked : int(C::cGoodsCode));
    else EnterStep();
    return true;
  }
  // The arrows are swallowed during an entry, so the current cell follows the steps of Enter and
  // does not slip away from the remembered row.
  if (bCellEditing && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down))
    return true;
  if (bCellEditing && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
    ToRowSelection();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- commands

void TfrmFactor_Detail::NewCommand() {
  // Asked first because NewFactor(true) starts over without offering the rows back.
  if (!ConfirmLeave()) return;
  m_factor->NewFactor(true);
}

void TfrmFactor_Detail::SaveCommand() {
  if (m_factor->FactorViewMode != fEditableMode || m_factor->bIsONLYView) return;
  // the date box is asked first, whichever way the save started
  if (CommandGate::Holds(this)) return;
  // Stores the open cell and drops an empty last row, so the save sees the rows as the user sees
  // them. A refused cell stops the save.
  if (!ToRowSelection()) return;
  m_factor->Save_Factor(HeaderValues());
}

// Takes the boxes as they stand, unchecked. The same values serve the save and the comparison for
// unsaved changes, so a box added to the header has to be added here for both.
TFactorSaveValues TfrmFactor_Detail::HeaderValues() const {
  TFactorSaveValues v;
  v.sFactor_Number = edFactor_Num->text();
  v.sFactorDate = edFactor_Date->GetDateValue();
  v.sFactorComment = edFactorComment->text();
  v.Number = edNumber->text();
  v.Hesab_K = edHesabCoding->KolCode();
  v.Hesab_M = edHesabCoding->MoeenCode();
  v.Hesab_T1 = edHesabCoding->Taf1Code();
  v.Hesab_T2 = edHesabCoding->Taf2Code();
  v.Taraf_K = edTarafHesabCoding->KolCode();
  v.Taraf_M = edTarafHesabCoding->MoeenCode();
  v.Taraf_T1 = edTarafHesabCoding->Taf1Code();
  v.Taraf_T2 = edTarafHesabCoding->Taf2Code();
  v.Anbar = edStoreCode->sCodeValue;
  v.AnbarMaghsad = edMaghsadStore->sCodeValue;
  v.CostCode = edCostCode->sCodeValue;
  v.PercentDiscont = edPercent->text();
  v.TotalDiscont = edTotalDiscont->text();
  v.bCalcTAX = tglTAX->isChecked();
  return v;
}

// To be called once the boxes are filled by a load or a new invoice. Called too early, the values
// filled afterwards would look like the user's typing.
void TfrmFactor_Detail::MarkHeaderFilled() { m_filledHeader = HeaderValues(); }

bool TfrmFactor_Detail::HasUnsavedInput(bool rowsGo) const {
  TFactorSaveValues now = HeaderValues();
  // the number box is the way to another invoice, not this one's input
  now.sFactor_Number = m_filledHeader.sFactor_Number;
  // rowsGo is false when the action keeps the rows; unsaved rows then are no reason to ask. The
  // header is compared in every field, the number apart.
  return (rowsGo && m_factor->HasUnsavedRows()) || now != m_filledHeader;
}

// False either because the open cell was refused or because the user chose to stay. The entry is
// ended first, so that a text still in its cell counts among the changes.
bool TfrmFactor_Detail::ConfirmLeave(bool rowsGo) {
  if (!ToRowSelection()) return false;
  return !HasUnsavedInput(rowsGo) || UnsavedChanges::AskDrop(kLeaveQuestion);
}

void TfrmFactor_Detail::EditToggle() {
  // A new invoice has no read-only side to switch to, so the toggle works on loaded ones alone.
  if (m_factor->FactorDataMode != fEditMode || m_factor->bIsONLYView) return;
  const bool toEditable = m_factor->FactorViewMode != fEditableMode;
  // said before anything is typed, as the delete does; the save asks again
  if (toEditable && m_factor->TaxAnswerRefuses(false)) return;
  m_factor->MakeFactor_Editable(toEditable);
  if (toEditable) DBGridFactor->setFocus();
}

void TfrmFactor_Detail::DeleteCommand() { m_factor->Delete_Factor_Manulay(edFactor_Num->text()); }

// Steps by number, not by record. With a highest number of 120, going on from 120 gives 121 and
// stops with a message; a gap inside the range is passed to Fill_Factor like any other number.
void TfrmFactor_Detail::NavigateInFactors(bool bNext) {
  QString sMin = QStringLiteral("0"), sMax = QStringLiteral("0");
  if (Main_MethodsOBJ)
    Main_MethodsOBJ->GET_MIN_MAX_Factore_Number_TitleCode(sMin, sMax, QString::number(m_factor->FactorTitleCode));
  const qlonglong cur = edFactor_Num->text().toLongLong();
  const qlonglong n = bNext ? cur + 1 : cur - 1;
  if (bNext && n > sMax.toLongLong()) {
    MessageService::alarm(QStringLiteral("به آخرین فاکتور رسیدین!"), InfoMsg);
    return;
  }
  if (!bNext && n < sMin.toLongLong()) {
    MessageService::alarm(QStringLiteral("به اولین فاکتور رسیدین !"), InfoMsg);
    return;
  }
  // Asked after the range checks, so nobody is asked to drop changes for a step that cannot be
  // made.
  if (!ConfirmLeave()) return;
  edFactor_Num->setText(QString::number(n));
  // The work tables are emptied before the load, which is called without saying that unsaved rows
  // may go; the server refuses to load over such rows.
  m_factor->Clear_FactorMemory();
  m_factor->Fill_Factor(QString::number(n));
}

// Acts on a number typed into the box, from Enter or from leaving it. The number is put back when
// the user decides to stay.
void TfrmFactor_Detail::NumberBoxExit() {
  // Cleared before anything else: a question shown below takes the focus from the box, and the
  // focus event would start this a second time.
  edFactor_Num->setModified(false);
  const QString n = edFactor_Num->text().trimmed();
  // the invoice's own number: nothing to load (a blank would drop its header)
  if (n.isEmpty() || n == m_filledHeader.sFactor_Number.trimmed()) return;
  TDMMain& dm = m_factor->dm();
  TADOQuery q;
  // Asks only whether the number is saved for this title and year. The answer decides what the
  // user stands to lose: the rows and the header, or the header alone.
  dm.MainADOFun.FillADOQuery(q,
                             QStringLiteral("SELECT 1 FROM tbl_Factor_Header WHERE Factor_Num = :n AND TitleCode = :t "
                                            "AND YearCode = :y::integer"),
                             dm.MainADOConnection,
                             {{"n", n.toLongLong()}, {"t", m_factor->FactorTitleCode}, {"y", dm.sFinancialYear_Code}});
  // a saved invoice replaces the rows and the header; a number without one keeps the rows
  if (!ConfirmLeave(!q.IsEmpty())) {
    edFactor_Num->setText(m_filledHeader.sFactor_Number);
    return;
  }
  // asked above: what the rows held goes only as the user said
  m_factor->Fill_Factor(n, true);
}

void TfrmFactor_Detail::AddRow() {
  if (m_factor->FactorViewMode != fEditableMode || m_factor->bIsONLYView) return;
  // Ends the running entry before the new row is added. Pressing Insert twice therefore leaves one
  // empty row and not two, as the first goes when its entry ends.
  if (!ToRowSelection()) return;
  const int r = m_rows->AppendRow();
  DBGridFactor->setCurrentIndex(m_rows->index(r, C::cGoodsCode));
  StartCellEditing();
}

void TfrmFactor_Detail::DeleteRowCommand() {
  const int row = CurrentRow();
  if (row < 0) return;
  // a destructive question: Enter answers no
  if (!MessageService::askDestructive(QStringLiteral("از حذف  این ردیف اطمینان دارید ؟"))) return;
  m_rows->DeleteRow(row);
}

void TfrmFactor_Detail::CopyRow() {
  const int row = CurrentRow();
  if (row < 0) return;
  lstClipboard.clear();
  // The order of this list is the layout of the clipboard, and PasteRow reads it back by position.
  // A field added to one has to be added to the other at the same place, and the count of 13 there
  // has to follow.
  for (TFactorField f : {ffGoodsCode, ffGoodsName, ffGoodsUnit, ffStoreCode, ffCostCode, ffTedadFari, ffTedad, ffPrice,
                         ffPercentDiscont, ffGoodsDiscont, ffTAXGoods, ffOtherTAX, ffGoodsComment})
    lstClipboard << m_rows->Text(row, f);
  actPasteRow->setEnabled(true);
}

void TfrmFactor_Detail::PasteRow() {
  // An empty clipboard, or one of another layout, pastes nothing; the loop below relies on exactly
  // these 13 texts.
  if (lstClipboard.size() != 13) return;
  const TFactorField order[13] = {ffGoodsCode, ffGoodsName, ffGoodsUnit, ffStoreCode, ffCostCode,
                                  ffTedadFari, ffTedad,     ffPrice,     ffPercentDiscont, ffGoodsDiscont,
                                  ffTAXGoods,  ffOtherTAX,  ffGoodsComment};
  // Empty texts become null, so a field that had no value in the copied row has none in the new
  // one either.
  QList<QPair<TFactorField, QVariant>> values;
  for (int i = 0; i < 13; ++i)
    values.append({order[i], lstClipboard[i].isEmpty() ? QVariant() : QVariant(lstClipboard[i])});
  const int r = m_rows->AppendRow(values);
  SelectRow(r);
  // a pasted quantity is held to the stock policy as a typed one
  if (!CheckRowStock(r)) m_rows->DeleteRow(r);
}

// Changes more than the view: NextColumnAfter reads the same switch, so with the column shown
// Enter goes from the goods to the sub-unit quantity.
void TfrmFactor_Detail::ToggleFari() {
  m_factor->bSabtVahedFari = !m_factor->bSabtVahedFari;
  SetColumnVisible(C::cTedadFari, m_factor->bSabtVahedFari);
}

void TfrmFactor_Detail::FormolCommand() {
  // F6 arrives here for every kind of invoice, and only a production invoice has a formula to
  // show.
  if (m_factor->FactorKind != fkTolid) return;
  m_factor->Show_FormolTolid();
}
