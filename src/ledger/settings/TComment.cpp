#include "settings/TComment.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>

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
  setFixedSize(size());
}

void TComment::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  OpenList(QStringLiteral("SELECT * FROM tbl_Comment ORDER BY ID"));
}

void TComment::InsertRow() {
  TBaseEntity::InsertRow();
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
  if (!isVisible()) return;
  const auto c = TextSearch::contains(QStringLiteral("Comment"), edSearch->Value());
  OpenList(QStringLiteral("SELECT * FROM tbl_Comment WHERE ") + c.sql + QStringLiteral(" ORDER BY ID"), c.params);
}
