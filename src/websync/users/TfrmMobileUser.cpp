/*
 * Builds the window that lists the service's users and runs refresh, edit and delete on the
 * fetched rows. Rows pass from mtUsers through mtUsersFilter into the grid, so a grid row is a
 * filter row and has to be mapped back before it can index the fetched rows. The window looks
 * after panels, current row and questions, and hands fetching, filling the boxes and deleting to
 * its entity.
 */
#include "users/TfrmMobileUser.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "forms/FormControls.h"
#include "net/THttpChannel.h"
#include "users/TMobileUser.h"
#include "users/TMobileUsersModel.h"

namespace {
// Eats the arrow keys of the search box: the framework would move a grid of
// its dataset, which this list does not use.
class NoArrows : public QObject {
 public:
  using QObject::QObject;
  // Returning true stops the event before the box gets it; key releases and other keys pass
  // through.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Up || key == Qt::Key_Down;
  }
};
}  // namespace

TfrmMobileUser::TfrmMobileUser(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmMobileUser"));
  setWindowTitle(kTitle);
  btnPrint->setVisible(false);  // the service's users have no print

  edTitle = FormControls::Edit(pnlData, "edTitle", Str, 100);
  edMobile = FormControls::Edit(pnlData, "edMobile", Str, 11);
  FormControls::DigitsOnly(edMobile);
  edMobile->setAlignment(Qt::AlignCenter);
  edPassword = FormControls::Edit(pnlData, "edPassword", Str, 100);
  edPassword->setEchoMode(QLineEdit::Password);
  for (TEditBox* e : {edTitle, edMobile, edPassword}) e->setMinimumWidth(320);
  FormControls::Row(DataLayout, 0, QStringLiteral("عنوان کاربر:"), edTitle);
  FormControls::Row(DataLayout, 1, QStringLiteral("شماره موبایل:"), edMobile);
  FormControls::Row(DataLayout, 2, QStringLiteral("رمزعبور:"), edPassword);
  DataLayout->setColumnStretch(2, 1);

  RESTClient = new THttpChannel(this);
  RESTClient->setObjectName(QStringLiteral("RESTClient"));

  mtUsers = new TMobileUsersModel(this);
  mtUsersFilter = new TMobileUsersFilter(this);
  mtUsersFilter->setSourceModel(mtUsers);
  mtUsersFilter->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  DBGridList->setModel(mtUsersFilter);
  // Set after setModel(), because the header has no columns to size until it has a model.
  DBGridList->setColumnWidth(TMobileUsersModel::colFullName, 420);
  DBGridList->horizontalHeader()->setStretchLastSection(true);
  // A reset leaves no current row, so new rows put the cursor on the first one.
  connect(mtUsersFilter, &QAbstractItemModel::modelReset, this, [this] { GotoFirstRow(); });
  // Sorting and searching keep the current row while it is still shown; the cursor moves to the
  // top just when that row is gone.
  connect(mtUsersFilter, &QAbstractItemModel::layoutChanged, this, [this] {
    if (!DBGridList->currentIndex().isValid()) GotoFirstRow();
  });
  connect(mtUsersFilter, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (!DBGridList->currentIndex().isValid()) GotoFirstRow();
  });

  edSearch->installEventFilter(new NoArrows(edSearch));
  resize(760, 620);
}

int TfrmMobileUser::CurrentUserRow() const {
  const QModelIndex i = DBGridList->currentIndex();
  if (!i.isValid()) return -1;
  // If the search shows fetched rows 2 and 5, grid row 1 gives 5. Column 0 will do, since the
  // cells of a row share one source row.
  return mtUsersFilter->mapToSource(mtUsersFilter->index(i.row(), 0)).row();
}

void TfrmMobileUser::GotoFirstRow() {
  if (mtUsersFilter->rowCount() == 0) return;
  const QModelIndex first = mtUsersFilter->index(0, 0);
  DBGridList->selectionModel()->setCurrentIndex(first,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The cast is unchecked, so the window's owner must be a TMobileUser.
void TfrmMobileUser::popRefreshClick() { static_cast<TMobileUser*>(Entity())->RefreshRows(); }

void TfrmMobileUser::popEditClick() {
  auto* users = static_cast<TMobileUser*>(Entity());
  // A second edit during entry would fill the boxes again over what was typed.
  if (InEntryState()) return;
  // Asked before a panel changes, so a refusal leaves the list as it was.
  if (!users->CheckOperationAccess(TEntityOperation::Edit)) return;
  pnlData->show();
  pnlFooter->hide();
  ToolBar1->hide();
  // Keeps the user from moving to another row while this one is being edited.
  DBGridList->setEnabled(false);
  users->DataEntryMode = tEdit;
  users->FillDataEntry();
  users->SetFocuseForm();
}

void TfrmMobileUser::popDelClick() {
  // The right is checked first, so a user without it is not asked to confirm.
  if (!Entity()->CheckOperationAccess(TEntityOperation::Delete)) return;
  if (!MessageService::askDestructive(QStringLiteral("از حذف ردیف جاری اطمینان دارید؟"))) return;
  Entity()->DeleteRow();
}

void TfrmMobileUser::btnOKClick() {
  // a save the service refused keeps the panel and what was typed
  try {
    // EAbort alone ends here; other exceptions go on to the caller.
    TfrmBaseEntity::btnOKClick();
  } catch (const EAbort&) {
  }
}
