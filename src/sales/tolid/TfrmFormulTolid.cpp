/*
 * Lays out the formula window and ties its controls to the TTolid that owns it. The two grids show
 * queries that live in the window, but no SQL runs here: TTolid fills them and does the work
 * behind the commands. Typing in a search box or moving to another product goes to TTolid's search
 * methods, which renew the lists. Each material command is one QAction, so its menu entry, its key
 * and its button, where it has them, take the same path.
 */
#include "tolid/TfrmFormulTolid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/KeyboardNav.h"
#include "tolid/TTolid.h"

// The connections and commands below use m_tolid without a null test, so owner must exist and
// outlive the window. The window does not own it.
TfrmFormulTolid::TfrmFormulTolid(TTolid* owner, QWidget* parent) : QDialog(parent), m_tolid(owner) {
  setObjectName(QStringLiteral("frmFormulTolid"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("فرمول تولید"));
  auto* root = new QVBoxLayout(this);

  // products
  pnlTolid = new QWidget(this);
  auto* tl = new QVBoxLayout(pnlTolid);
  tl->setContentsMargins(0, 0, 0, 0);
  pnlSearchTolid = new QWidget(pnlTolid);
  auto* sl = new QHBoxLayout(pnlSearchTolid);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(new QLabel(QStringLiteral("جستجو نام کالا:"), pnlSearchTolid));
  edSearchTolid = LedgerUi::Edit(pnlSearchTolid, "edSearchTolid", Str, 255);
  sl->addWidget(edSearchTolid, 1);
  btnKasri = new QPushButton(QStringLiteral("گزارش کسری موجودی "), pnlSearchTolid);
  btnKasri->setObjectName(QStringLiteral("btnKasri"));
  btnKasri->setVisible(false);  // it has no report behind it
  sl->addWidget(btnKasri);
  btnExcel = new QPushButton(QStringLiteral("انتقال فرمول به اکسل"), pnlSearchTolid);
  btnExcel->setObjectName(QStringLiteral("btnExcel"));
  sl->addWidget(btnExcel);
  tl->addWidget(pnlSearchTolid);
  DBGridTolid = new TDBGrid(pnlTolid);
  DBGridTolid->setObjectName(QStringLiteral("DBGridTolid"));
  // Each entry starts with the field name, followed by the heading and the width. A renamed column
  // in the product query must be renamed here too.
  DBGridTolid->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد کالـا"), 110},
                           {QStringLiteral("CName"), QStringLiteral("نام کالـا"), 320},
                           {QStringLiteral("UnitName"), QStringLiteral("واحد"), 90},
                           {QStringLiteral("FaniNum"), QStringLiteral("شماره فنی"), 110},
                           {QStringLiteral("G1_Name"), QStringLiteral("گروه 1"), 140},
                           {QStringLiteral("G2_Name"), QStringLiteral("گرو 2"), 140},
                           {QStringLiteral("G3_Name"), QStringLiteral("گروه 3"), 140}});
  DBGridTolid->SetDataSet(&ADOQTolid);
  tl->addWidget(DBGridTolid, 1);
  root->addWidget(pnlTolid, 1);

  // materials of the selected product
  pnlMasraf = new QWidget(this);
  auto* ml = new QVBoxLayout(pnlMasraf);
  ml->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("جستجو نام کالا:"), pnlMasraf));
  edSearchMasraf = LedgerUi::Edit(pnlMasraf, "edSearchMasraf", Str, 255);
  bar->addWidget(edSearchMasraf, 1);
  btnAddMasraf = new QPushButton(QStringLiteral("اضافه کردن کالا"), pnlMasraf);
  btnEditMasraf = new QPushButton(QStringLiteral("اصلاح کالا"), pnlMasraf);
  btnDeleteMasraf = new QPushButton(QStringLiteral("حذف کالا"), pnlMasraf);
  for (QPushButton* b : {btnAddMasraf, btnEditMasraf, btnDeleteMasraf}) {
    // A push button in a QDialog is auto-default and may take the Enter key. Turned off, so that
    // Enter does not click add, edit or delete while another control has the focus.
    b->setAutoDefault(false);
    bar->addWidget(b);
  }
  ml->addLayout(bar);
  DBGridMasraf = new TDBGrid(pnlMasraf);
  DBGridMasraf->setObjectName(QStringLiteral("DBGridMasraf"));
  DBGridMasraf->SetColumns({{QStringLiteral("MasrafGoods"), QStringLiteral("کد کالـا"), 110},
                            {QStringLiteral("CName"), QStringLiteral("نام کالـا"), 320},
                            {QStringLiteral("Tedad"), QStringLiteral("تعداد"), 100},
                            {QStringLiteral("Price"), QStringLiteral("قیمت"), 140},
                            {QStringLiteral("TedadTolid"), QStringLiteral("تعداد تولید"), 100}});
  DBGridMasraf->SetDataSet(&ADOQMasraf);
  ml->addWidget(DBGridMasraf, 1);
  lblSum = new QLabel(pnlMasraf);
  lblSum->setObjectName(QStringLiteral("lblSum"));
  lblSum->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);  // the reading side: right
  QFont bold = lblSum->font();
  bold.setBold(true);
  // Two points above the inherited size, so the line follows the application font: 9 becomes 11.
  bold.setPointSize(bold.pointSize() + 2);
  lblSum->setFont(bold);
  lblSum->setMinimumHeight(28);
  ml->addWidget(lblSum);
  root->addWidget(pnlMasraf, 1);

  // the material grid's menu
  PopMasraf = new QMenu(this);
  // Registers a command on the material grid, puts the same action in the menu and returns it for
  // the member and the buttons. DBGridMasraf and PopMasraf must exist before the first call,
  // because both are read when it runs.
  auto cmd = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                    std::function<void()> run) {
    QAction* a = KeyboardNav::addRowCommand(DBGridMasraf, QString::fromLatin1(name), caption, keys, std::move(run));
    PopMasraf->addAction(a);
    return a;
  };
  // The product is asked for when the command runs, not when the window is built, so it is the one
  // selected at that moment.
  popAdd = cmd("popAdd", QStringLiteral("اضافه کردن کالا"), {Qt::Key_Insert},
               [this] { m_tolid->ADD_Masraf(m_tolid->SelectedProduct()); });
  // Qt tells the main Return key from the keypad's Enter, so both are listed.
  popEdit = cmd("popEdit", QStringLiteral("اصلاح کالای مصرف"), {Qt::Key_Return, Qt::Key_Enter},
                [this] { m_tolid->EDIT_Masraf(); });
  popDelete = cmd("popDelete", QStringLiteral("حذف کالای مصرف"), {Qt::Key_Delete}, [this] { m_tolid->DELETE_Masraf(); });
  PopMasraf->addSeparator();
  // An empty key list leaves the command to the menu alone. The two price commands differ just in
  // the kind they pass to Update_Price.
  popLastPrice = cmd("popLastPrice", QStringLiteral("بروز رسانی قیمت بر اساس آخرین قیمت خرید"), {},
                     [this] { m_tolid->Update_Price(tLast, m_tolid->SelectedProduct()); });
  popAvgPrice = cmd("popAvgPrice", QStringLiteral("بروزرسانی قیمت بر اساس میانگین قیمت خرید"), {},
                    [this] { m_tolid->Update_Price(tAVG, m_tolid->SelectedProduct()); });
  PopMasraf->addSeparator();
  popCopy = cmd("popCopy", QStringLiteral("کپی فرمول تولید"), {}, [this] { m_tolid->CopyFormula(); });
  popPaste = cmd("popPaste", QStringLiteral("چسباندن فرمول تولید"), {}, [this] { m_tolid->PasteFormula(); });
  popDeleteAll = cmd("popDeleteAll", QStringLiteral("حذف کامل فرمول تولید"), {},
                     [this] { m_tolid->DELETE_ALLFormula(); });
  // With this policy the grid emits a signal instead of handling the menu itself.
  DBGridMasraf->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point arrives in viewport coordinates, so the viewport has to map it; mapping from the
  // grid would shift the menu by the header. popup returns at once and does not wait for a choice.
  connect(DBGridMasraf, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopMasraf->popup(DBGridMasraf->viewport()->mapToGlobal(p)); });
  // A window shortcut, so Escape closes the dialog whichever of its controls has the focus.
  popExit = KeyboardNav::addCommand(this, QStringLiteral("popExit"), QStringLiteral("خروج"), {Qt::Key_Escape},
                                    Qt::WindowShortcut, [this] { reject(); });

  // The buttons trigger the actions rather than call TTolid. A disabled action therefore also
  // stops its button from doing anything.
  connect(btnAddMasraf, &QPushButton::clicked, popAdd, &QAction::trigger);
  connect(btnEditMasraf, &QPushButton::clicked, popEdit, &QAction::trigger);
  connect(btnDeleteMasraf, &QPushButton::clicked, popDelete, &QAction::trigger);
  connect(btnExcel, &QPushButton::clicked, this, [this] { m_tolid->ExportFormulaToExcel(); });
  connect(edSearchTolid, &TEditBox::OnRealChange, this, [this] { m_tolid->Seaerch_Tolid(); });
  connect(edSearchMasraf, &TEditBox::OnRealChange, this, [this] { m_tolid->Seaerch_Masraf(); });
  // A move to another product uses the same method as the material search box. The record number
  // is dropped, so the method has to find the current product itself.
  connect(DBGridTolid, &TDBGrid::CurrentRecordChanged, this, [this](int) {
    m_tolid->Seaerch_Masraf();
  });
  resize(1100, 720);
}

// The disabled grid ignores mouse and keyboard, but code can still move its current record, so the
// product can be located before or after this call. The product part is capped at 140 pixels and
// the materials take the rest. Call it once per window: nothing here undoes it, and each call
// takes another 50 off the height, 720 to 670 the first time.
void TfrmFormulTolid::SetOneProduct() {
  pnlSearchTolid->setVisible(false);
  DBGridTolid->setEnabled(false);
  pnlTolid->setMaximumHeight(140);
  resize(width(), height() - 50);
}
