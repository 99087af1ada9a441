/*
 * Lists the top-level entries with a tick or a cross for one user, changes the right on the
 * current row and leads on to the details of that entry. The constructor fills ADOQRolesMain,
 * which the grid, the icon delegate and the handlers share, and a change made here is followed by
 * a new query in RefreshRoles. The details button is in no layout: it is a child of the grid's
 * viewport, and placeOpenButton moves it when the current row, the data or the window's size
 * changes.
 */
#include "security/TfrmRoles_MainMenu.h"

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

TfrmRoles_MainMenu::TfrmRoles_MainMenu(TUsers* owner, const QString& sUserID, const QString& sUserName,
                                       QWidget* parent)
    : TfrmBaseDialog(parent ? parent : QApplication::activeWindow()), smyUserID(sUserID), m_owner(owner) {
  NotAnEntryDialog();  // every right is stored at once
  setObjectName(QStringLiteral("frmRoles_MainMenu"));
  setWindowTitle(QStringLiteral("تعریف اختیارات"));
  resize(640, 560);
  pnlHeader = new QLabel(sUserName, pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setFixedHeight(73);
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 19, true));
  FormStyle::setBackground(pnlHeader, QColor(0x00, 0x80, 0xC0));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  DBGridList = new TDBGrid(pnlMain);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 15, true));
  QPalette pal = DBGridList->palette();
  pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xEC));
  DBGridList->setPalette(pal);
  // each entry with a tick or a cross by the rule the menu itself follows,
  // and the details button riding in the last column
  DBGridList->SetColumns({
      TGridColumn{QStringLiteral("RoleName"), QStringLiteral("منوی های نرم افزار"), -1, true,
                  Qt::AlignRight | Qt::AlignVCenter},
      TGridColumn{QStringLiteral("GRANT"), QStringLiteral("مجوز"), 80},
      TGridColumn{QStringLiteral("DETAIL"), QStringLiteral("جزئیات"), 110},
  });
  // Picture 0 stands for a granted view right and 1 for a missing one. The lambda asks the dataset
  // each time it is called, so a requery and a repaint are enough to update the icons.
  auto* ticks = new TIconColumn(DBGridList, TIconColumn::GrantImages(),
                                [this](int row) { return TUsers::RightShown(ADOQRolesMain, row, gdView) ? 0 : 1; },
                                true);
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("GRANT")), ticks);
  DBGridList->horizontalHeader()->setStretchLastSection(false);
  DBGridList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Body()->addWidget(DBGridList, 1);

  btnGRANT = new QPushButton(QStringLiteral("مجوز"), pnlMain);
  btnGRANT->setObjectName(QStringLiteral("btnGRANT"));
  btnNOT_GRANT = new QPushButton(QStringLiteral("عدم مجوز"), pnlMain);
  btnNOT_GRANT->setObjectName(QStringLiteral("btnNOT_GRANT"));
  auto* row = new QHBoxLayout;
  row->addWidget(btnGRANT);
  row->addWidget(btnNOT_GRANT);
  row->addStretch(1);
  Body()->addLayout(row);
  // the details button rides on the current row of the grid
  btnOpen = new QPushButton(QStringLiteral("جزئیات"), DBGridList->viewport());
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  // Stays hidden until placeOpenButton finds a current row to put it on.
  btnOpen->hide();
  btnOK->hide();

  // Qt has separate codes for the main Enter key and the one on the keypad, so both are listed.
  // The command calls the handler directly and so does not depend on btnOpen being visible; the
  // handler checks the row itself.
  popDeatil = KeyboardNav::addCommand(this, QStringLiteral("popDeatil"), QStringLiteral("جزییات"),
                                      {Qt::Key_Return, Qt::Key_Enter}, Qt::WindowShortcut, [this] { btnOpenClick(); });
  connect(btnGRANT, &QPushButton::clicked, this, &TfrmRoles_MainMenu::btnGRANTClick);
  connect(btnNOT_GRANT, &QPushButton::clicked, this, &TfrmRoles_MainMenu::btnNOT_GRANTClick);
  connect(btnOpen, &QPushButton::clicked, this, &TfrmRoles_MainMenu::btnOpenClick);
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this] { placeOpenButton(); });

  TDMMain& dm = *DMMain;
  // RightsSql(true) needs only the user, as the top-level entries have no parent to filter by.
  dm.MainADOFun.FillADOQuery(
      ADOQRolesMain,
      TUsers::RightsSql(true),
      dm.MainADOConnection, {{QStringLiteral("uid"), SecurityIntValue(sUserID)}});
  DBGridList->SetDataSet(&ADOQRolesMain);
  DBGridList->setFocus();
}

void TfrmRoles_MainMenu::RefreshRoles() {
  ADOQRolesMain.Requery();
  DBGridList->RefreshData(true);
  // Placed last, because the cell's position is known only after the grid has taken over the new
  // rows.
  placeOpenButton();
}

void TfrmRoles_MainMenu::btnGRANTClick() {
  const int row = DBGridList->CurrentRecord();
  if (row < 0) return;
  // The tag is read from the dataset and not from the row number above, so dataset and grid must
  // stand on the same row. The row number only guards against an empty selection.
  TUsers::UserGrant_Main(gGrant, smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString());
  RefreshRoles();
}

void TfrmRoles_MainMenu::btnNOT_GRANTClick() {
  const int row = DBGridList->CurrentRecord();
  if (row < 0) return;
  TUsers::UserGrant_Main(gNotGrant, smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString());
  RefreshRoles();
}

// Passes the user together with the tag and name of the current entry to m_owner, which must
// therefore outlive this window.
void TfrmRoles_MainMenu::btnOpenClick() {
  if (DBGridList->CurrentRecord() < 0) return;
  m_owner->UserRole_Deatil(smyUserID, ADOQRolesMain.FieldByName(QStringLiteral("TagID")).AsString(),
                           ADOQRolesMain.FieldByName(QStringLiteral("RoleName")).AsString());
}

void TfrmRoles_MainMenu::placeOpenButton() {
  const int viewRow = DBGridList->CurrentViewRow();
  if (viewRow < 0) {
    btnOpen->hide();
    return;
  }
  // visualRect answers in viewport coordinates, and btnOpen is a child of the viewport, so the
  // numbers need no conversion. The row is the view's row, not the dataset's.
  const QRect cell = DBGridList->visualRect(
      DBGridList->model()->index(viewRow, DBGridList->Model()->columnOfField(QStringLiteral("DETAIL"))));
  // Covers the cell and one pixel around it: a cell at left 100 with width 110 gives a button at
  // 99 with width 112.
  btnOpen->setGeometry(cell.left() - 1, cell.top() - 1, cell.width() + 2, cell.height() + 2);
  btnOpen->show();
  btnOpen->raise();
}

// The name column stretches, so a new width shifts the details column and the button has to
// follow.
void TfrmRoles_MainMenu::resizeEvent(QResizeEvent* e) {
  TfrmBaseDialog::resizeEvent(e);
  placeOpenButton();
}

// Cells may not have their final places before the window is shown, so a position worked out
// during construction is renewed here.
void TfrmRoles_MainMenu::showEvent(QShowEvent* e) {
  TfrmBaseDialog::showEvent(e);
  placeOpenButton();
}
