/*
 * Shows one user's rights on the entries under a parent entry as a grid of icons, and changes them
 * through buttons and two shortcuts. The constructor fills ADOQRolesMain for that user and parent,
 * and the grid, the icon delegates and the button handlers all read this one dataset. A handler
 * takes the TagID of the current row, has TUsers change the right and then calls RefreshRoles, so
 * the icons come from a new query and not from a local copy. Icons and toggles both ask
 * TUsers::RightShown, so a click reverses exactly what the user sees.
 */
#include "security/TfrmRoles_Detail.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "controls/TDBGrid.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "security/TIconColumn.h"
#include "security/TUsers.h"

namespace {
// icon column -> the right it shows ("مجوز" is the right to open the entry)
const QList<QPair<QString, TGrant_Detail>> kRightColumns = {
    {QStringLiteral("GRANT"), gdView}, {QStringLiteral("View"), gdView},     {QStringLiteral("New"), gdNew},
    {QStringLiteral("Edit"), gdEdit},  {QStringLiteral("Delete"), gdDelete},
};
}  // namespace

// Builds the grid, the buttons and the connections first and loads the rows last, so the delegates
// and the row signal are in place when the data arrives. Without a parent the window that is
// active at the time becomes the parent.
TfrmRoles_Detail::TfrmRoles_Detail(TUsers* owner, const QString& sUserID, const QString& sParentTAG,
                                   const QString& sParentName, QWidget* parent)
    : TfrmBaseDialog(parent ? parent : QApplication::activeWindow()),
      smyUserID(sUserID),
      smyParentTAG(sParentTAG),
      m_owner(owner) {
  NotAnEntryDialog();  // every right is stored at once
  setObjectName(QStringLiteral("frmRoles_Detail"));
  // its own title, not a button's text: the rights under one menu
  setWindowTitle(QStringLiteral("جزئیات اختیارات - ") + sParentName);
  resize(900, 560);
  pnlHeader = new QLabel(sParentName, pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(73);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QColor(0x00, 0x40, 0x80));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  DBGridList = new TDBGrid(pnlMain);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  QPalette pal = DBGridList->palette();
  pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xCC));
  DBGridList->setPalette(pal);
  // the entry's name takes what the five rights leave, so they are all in view
  QList<TGridColumn> cols = {
      TGridColumn{QStringLiteral("RoleName"), QStringLiteral("منوی های نرم افزار"), -1, true,
                  Qt::AlignRight | Qt::AlignVCenter},
      TGridColumn{QStringLiteral("GRANT"), QStringLiteral("مجوز"), 72},
      TGridColumn{QStringLiteral("View"), QStringLiteral("دیدن"), 72},
      TGridColumn{QStringLiteral("New"), QStringLiteral("جدید"), 72},
      TGridColumn{QStringLiteral("Edit"), QStringLiteral("اصلاح"), 72},
      TGridColumn{QStringLiteral("Delete"), QStringLiteral("حذف"), 72},
  };
  DBGridList->SetColumns(cols);
  for (const auto& [column, grant] : kRightColumns) {
    // The delegate calls back whenever a cell needs its picture, long after this loop has ended,
    // so the lambda keeps its own copy of the column name.
    auto* icons = new TIconColumn(DBGridList, TIconColumn::GrantImages(),
                                  [this, column = column](int row) { return IconIndex(row, column); }, true);
    DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(column), icons);
  }
  // Column 0 has to be the one that takes the free width. If the last section stretched as well,
  // the delete column would grow beyond its 72 and take room from the names.
  DBGridList->horizontalHeader()->setStretchLastSection(false);
  DBGridList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Body()->addWidget(DBGridList, 1);

  btnGRANT = new QPushButton(QStringLiteral("مجوز"), pnlMain);
  btnGRANT->setObjectName(QStringLiteral("btnGRANT"));
  btnNOT_GRANT = new QPushButton(QStringLiteral("عدم مجوز"), pnlMain);
  btnNOT_GRANT->setObjectName(QStringLiteral("btnNOT_GRANT"));
  // The four separate rights sit in a panel of their own, so showGrantDetail can show or hide them
  // together while the two whole-entry buttons stay in view.
  pnlGrantDetail = new QWidget(pnlMain);
  pnlGrantDetail->setObjectName(QStringLiteral("pnlGrantDetail"));
  btnView = new QPushButton(QStringLiteral("دیدن"), pnlGrantDetail);
  btnView->setObjectName(QStringLiteral("btnView"));
  btnNEW = new QPushButton(QStringLiteral("جدید"), pnlGrantDetail);
  btnNEW->setObjectName(QStringLiteral("btnNEW"));
  btnEdit = new QPushButton(QStringLiteral("اصلاح"), pnlGrantDetail);
  btnEdit->setObjectName(QStringLiteral("btnEdit"));
  btnDelete = new QPushButton(QStringLiteral("حذف"), pnlGrantDetail);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  auto* detail = new QHBoxLayout(pnlGrantDetail);
  detail->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* b : {btnView, btnNEW, btnEdit, btnDelete}) detail->addWidget(b);
  auto* row = new QHBoxLayout;
  row->addWidget(btnGRANT);
  row->addWidget(btnNOT_GRANT);
  row->addStretch(1);
  row->addWidget(pnlGrantDetail);
  Body()->addLayout(row);
  // every change is written at once: only the way back to the menus' window
  btnOK->hide();

  // Both shortcuts go through click() and not straight to the handler, so a disabled button
  // ignores its key as well.
  N3 = KeyboardNav::addCommand(this, QStringLiteral("N3"), QStringLiteral("مجوز دادن"), {Qt::Key_Space},
                               Qt::WindowShortcut, [this] { btnGRANT->click(); });
  N4 = KeyboardNav::addCommand(this, QStringLiteral("N4"), QStringLiteral("عدم مجوز"),
                               {QKeySequence(Qt::SHIFT | Qt::Key_Space)}, Qt::WindowShortcut,
                               [this] { btnNOT_GRANT->click(); });
  connect(btnGRANT, &QPushButton::clicked, this, &TfrmRoles_Detail::btnGRANTClick);
  connect(btnNOT_GRANT, &QPushButton::clicked, this, &TfrmRoles_Detail::btnNOT_GRANTClick);
  connect(btnView, &QPushButton::clicked, this, &TfrmRoles_Detail::btnViewClick);
  connect(btnNEW, &QPushButton::clicked, this, &TfrmRoles_Detail::btnNEWClick);
  connect(btnEdit, &QPushButton::clicked, this, &TfrmRoles_Detail::btnEditClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmRoles_Detail::btnDeleteClick);
  // Rows under the same parent can differ in having separate rights, so the panel is decided again
  // at each change of row.
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this] { showGrantDetail(); });

  TDMMain& dm = *DMMain;
  // RightsSql(false) is the form of the query that is given a parent besides the user. The window
  // of the top-level entries passes true and gives only uid.
  dm.MainADOFun.FillADOQuery(
      ADOQRolesMain,
      TUsers::RightsSql(false),
      dm.MainADOConnection,
      {{QStringLiteral("uid"), SecurityIntValue(sUserID)}, {QStringLiteral("parent"), SecurityIntValue(sParentTAG)}});
  DBGridList->SetDataSet(&ADOQRolesMain);
  // Sets the panel for the first row without relying on SetDataSet to announce a change of row.
  showGrantDetail();
  DBGridList->setFocus();
}

// Finds the right by the column's name. GRANT and View both map to gdView, so the two columns show
// the same picture. A row outside the dataset or an unknown column gives -1. For a row without
// separate rights "Edit" gives -1 too, while "GRANT" still gives 0 or 1.
int TfrmRoles_Detail::IconIndex(int datasetRow, const QString& column) const {
  if (datasetRow < 0 || datasetRow >= ADOQRolesMain.RecordCount()) return -1;
  for (const auto& [name, grant] : kRightColumns) {
    if (column != name) continue;
    // a role granted as a whole has no new, edit or delete box to show
    if (grant != gdView && !TUsers::HasSeparateRights(ADOQRolesMain, datasetRow)) return -1;
    return TUsers::RightShown(ADOQRolesMain, datasetRow, grant) ? 0 : 1;
  }
  return -1;
}

// The order matters: first the dataset, then the grid that reads it, and last the panel, which
// depends on the row that is current after the refresh.
void TfrmRoles_Detail::RefreshRoles() {
  ADOQRolesMain.Requery();
  DBGridList->RefreshData(true);
  showGrantDetail();
}

void TfrmRoles_Detail::showGrantDetail() {
  pnlGrantDetail->setVisible(TUsers::HasSeparateRights(ADOQRolesMain, DBGridList->CurrentRecord()));
}

void TfrmRoles_Detail::btnGRANTClick() {
  if (DBGridList->CurrentRecord() < 0) return;
  // FieldByName takes no row number, so this relies on the dataset standing on the grid's current
  // row.
  TUsers::UserGrant_Main(gGrant, smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString());
  RefreshRoles();
}

void TfrmRoles_Detail::btnNOT_GRANTClick() {
  if (DBGridList->CurrentRecord() < 0) return;
  TUsers::UserGrant_Main(gNotGrant, smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString());
  RefreshRoles();
}

// Reads the displayed state before writing. If Edit is shown as granted, current is true and false
// is passed on; after RefreshRoles the next click passes true. Without a current row nothing is
// written.
void TfrmRoles_Detail::toggle(TGrant_Detail grant) {
  const int row = DBGridList->CurrentRecord();
  if (row < 0) return;
  // the opposite of what the window shows
  const bool current = TUsers::RightShown(ADOQRolesMain, row, grant);
  TUsers::UserGrant_Detail(grant, smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString(), !current);
  RefreshRoles();
}

// The four buttons differ only in the right they name; the row check, the write and the refresh
// are all in toggle.
void TfrmRoles_Detail::btnViewClick() { toggle(gdView); }
void TfrmRoles_Detail::btnNEWClick() { toggle(gdNew); }
void TfrmRoles_Detail::btnEditClick() { toggle(gdEdit); }
void TfrmRoles_Detail::btnDeleteClick() { toggle(gdDelete); }
