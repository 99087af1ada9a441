/*
 * Maintains the list of ready-made comment texts in tbl_Comment and offers the same list as a
 * lookup beside other dialogs. The entity adds, changes and deletes rows, finding the row to
 * change by the ID of the list's current row. The lookup opens with the full list, narrows it as
 * the user types, and PickInto copies the chosen text into the caller's box.
 */
#include "settings/TComment.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

TfrmComment::TfrmComment(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edComment = LedgerUi::Edit(pnlData, "edComment", Str, 255);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("شرح های پیش فرض :"), edComment);
  DBGridList->SetColumns({{QStringLiteral("ID"), QString(), 0, false},
                          {QStringLiteral("Comment"), QStringLiteral("شرح"), 500}});
  // a short list: no search and no print
  pnlFooter->hide();
  pnlFooter->setEnabled(false);
  for (QAction* a : {btnFind, btnPrint, popSearch, popPrintpreview, popDesignReport}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  resize(600, 500);
  // The fixed size is taken from the resize just above, so the two must stay in this order.
  setFixedSize(size());
}

void TComment::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  OpenList(QStringLiteral("SELECT * FROM tbl_Comment ORDER BY ID"));
}

void TComment::InsertRow() {
  TBaseEntity::InsertRow();
  // No ID is given, so the table has to supply it; the list is ordered by it.
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Comment (Comment) VALUES (:c)"), {{"c", f()->edComment->Value()}});
}

void TComment::EditRow() {
  TBaseEntity::EditRow();
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Comment SET Comment = :c WHERE ID = :id"),
                 {{"c", f()->edComment->Value()}, {"id", f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
}

void TComment::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edComment->SetValue(f()->ADOQList.FieldByName(QStringLiteral("Comment")).AsString());
}

void TComment::DeleteRow() {
  TBaseEntity::DeleteRow();
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Comment WHERE ID = :id"),
                 {{"id", f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
}

void TComment::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  f()->edComment->setFocus();
}

TfrmSearchComment::TfrmSearchComment(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی توضیحات"));
  DBGridSearch->SetColumns({{QStringLiteral("ID"), QString(), 0, false},
                            {QStringLiteral("Comment"), QStringLiteral("شرح"), 320}});
  resize(400, 335);
}

void TfrmSearchComment::FormShow() {
  TfrmBaseSearch::FormShow();
  OpenList(QStringLiteral("SELECT * FROM tbl_Comment ORDER BY ID"));
}

void TfrmSearchComment::edSearchChange() {
  // Text changes before the window is visible are ignored, as FormShow opens the full list itself.
  if (!isVisible()) return;
  const auto c = TextSearch::contains(QStringLiteral("Comment"), edSearch->Value());
  OpenList(QStringLiteral("SELECT * FROM tbl_Comment WHERE ") + c.sql + QStringLiteral(" ORDER BY ID"), c.params);
}

// Tries the places below, above, left and right of the dialog in that order and takes the first
// that fits on the screen, so the lookup does not cover the dialog it serves.
QPoint TfrmSearchComment::Place(const QRect& dialogFrame, const QRect& box, const QSize& search, const QRect& screen) {
  const int w = search.width(), h = search.height();
  // Lines up the right edges of lookup and box, kept on the screen. QRect::right() is one less
  // than left plus width, hence the + 1: a box ending at 499 and a width of 400 give 100, while
  // one ending at 299 gives -100, raised to 0 on a screen starting at 0. The qMax keeps the upper
  // bound from falling below the lower when the lookup is wider than the screen.
  const int right = qBound(screen.left(), box.right() + 1 - w, qMax(screen.left(), screen.right() + 1 - w));
  if (dialogFrame.bottom() + h <= screen.bottom()) return {right, dialogFrame.bottom() + 1};
  if (dialogFrame.top() - h >= screen.top()) return {right, dialogFrame.top() - h};
  // Beside the dialog the lookup starts level with the box, moved up if it would run off the
  // bottom.
  const int top = qBound(screen.top(), box.top(), qMax(screen.top(), screen.bottom() + 1 - h));
  if (dialogFrame.left() - w >= screen.left()) return {dialogFrame.left() - w, top};
  if (dialogFrame.right() + w <= screen.right()) return {dialogFrame.right() + 1, top};
  // a screen too small to leave the dialog clear: under the box, as every lookup opens
  return {right, box.bottom() + 1};
}

bool TfrmSearchComment::PickInto(QWidget* dialog, QLineEdit* box) {
  TfrmSearchComment search(dialog);
  // the lookup is a box without a frame: its size is all it covers
  QScreen* scr = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
  // the frame as the window system has it: the widget's own idea of its frame
  // may be the one from before the window manager framed it
  QWidget* top = dialog->window();
  const QRect frame = top->windowHandle() ? top->windowHandle()->frameGeometry() : top->frameGeometry();
  search.move(Place(frame, QRect(box->mapToGlobal(QPoint(0, 0)), box->size()), search.size(), area));
  search.exec();
  // The box changes only on a confirmed choice. The text is read here because the query goes away
  // with the local lookup.
  if (search.bResult) box->setText(search.ADOQList.FieldByName(QStringLiteral("Comment")).AsString());
  return search.bResult;
}
