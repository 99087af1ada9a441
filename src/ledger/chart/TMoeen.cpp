/*
 * Maintains the subsidiary accounts of one general account and leads on to their first detail
 * accounts. sKolCode sets the scope throughout: it filters the list, goes into each insert, and
 * limits both the proposed code and the duplicate test. openList adds a Child count to each row,
 * which the folder delegate turns into an icon. Rows are addressed by general code and own code
 * together. Moving down a level is refused in popTafsili1Click when the account has voucher lines
 * of its own or is a system account.
 */
#include "chart/TMoeen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

#include "LedgerLauncher.h"
#include "launcher/TMainClass.h"
#include "chart/ChartPrint.h"
#include "chart/ChartUsage.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"

// Passing the form as the parent ties the delegate's life to it: Qt deletes the delegate with the
// form, so m_form does not outlive its target. The view itself takes no ownership of a delegate.
TChildFolderDelegate::TChildFolderDelegate(TfrmBaseEntity* form, QString childField)
    : QStyledItemDelegate(form), m_form(form), m_childField(std::move(childField)) {}

void TChildFolderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // The standard painting goes first because it fills the background and selection, which would
  // otherwise cover the icon.
  QStyledItemDelegate::paint(painter, option, index);
  // The index counts rows as displayed while ADOQList counts dataset rows, so the model
  // translates. Without a valid row or the child field, the cell keeps its standard painting and
  // gets no icon.
  const int row = m_form->DBGridList->Model()->datasetRow(index.row());
  const int field = m_form->ADOQList.FieldIndex(m_childField);
  if (row < 0 || field < 0) return;
  const bool hasChildren = m_form->ADOQList.Value(row, field).toLongLong() != 0;
  const QIcon icon = m_form->style()->standardIcon(hasChildren ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
  // The icon is square and no taller than the row: a 24 pixel row gives 24 by 24, a 40 pixel row
  // gives 32 by 32.
  const int size = qMin(32, option.rect.height());
  // 9 pixels in from the cell's left edge, at its top
  icon.paint(painter, QRect(option.rect.left() + 9, option.rect.top(), size, size));
}

TfrmMoeen::TfrmMoeen(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edKolCode = LedgerUi::Edit(pnlData, "edKolCode", Int);
  // The general account is fixed by sKolCode and shown for information, so typing another one here
  // must not be possible.
  LedgerUi::MakeReadOnly(edKolCode);
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  edName = LedgerUi::Edit(pnlData, "edName", Str);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد حساب کل:"), edKolCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("کد حساب معین:"), edCode);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("نام حساب معین:"), edName);

  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("معین")},
                          {QStringLiteral("KolCode"), QStringLiteral("کل")},
                          {QStringLiteral("CName"), QStringLiteral("نام حساب معین"), 400},
                          {QStringLiteral("iCon"), QStringLiteral("تفصیل"), 50}});
  // 3 is the position of iCon in the list above, counted from 0. Inserting a column before it
  // means raising this number, or the folder is drawn in the wrong column.
  DBGridList->setItemDelegateForColumn(3, new TChildFolderDelegate(this, QStringLiteral("Child")));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(4227200));

  btnTafsili1 = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                    QStringLiteral("نمایش حساب های تفصیلی اول"));
  btnTafsili1->setObjectName(QStringLiteral("btnTafsili1"));
  connect(btnTafsili1, &QAction::triggered, this, &TfrmMoeen::popTafsili1Click);
  popTafsili1 = KeyboardNav::addCommand(DBGridList, QStringLiteral("popTafsili1"),
                                        QStringLiteral("نمایش حساب های تفصیلی اول"), {Qt::Key_Return, Qt::Key_Enter},
                                        Qt::WidgetWithChildrenShortcut, [this] { popTafsili1Click(); });
  PopGrid->addAction(popTafsili1);
  resize(700, 600);
}

void TfrmMoeen::popTafsili1Click() {
  // The fields below are read from the current row, so an empty list or a missing selection ends
  // the call here.
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  const QString k = ADOQList.FieldByName(QStringLiteral("KolCode")).AsString();
  const QString m = ADOQList.FieldByName(QStringLiteral("Code")).AsString();
  // Both tests run on each attempt, before the next form opens, because vouchers may have been
  // entered since the list was loaded.
  if (ChartUsage::MoeenHasOwnVoucherLines(LedgerDb::Code(k), LedgerDb::Code(m))) {
    MessageService::alarm(QStringLiteral("برای این حساب سند حسابداری صادر شده امکان تعریف تفصیلی وجود ندارد"),
                          ErrorMsg);
    return;
  }
  if (LedgerDb::Methods().Check_HesabMoeen_IsSystem(k, m, QStringLiteral("0"), QStringLiteral("0"))) {
    MessageService::alarm(QStringLiteral("این حساب سیستمی است امکان تعریف تفصیلی وجود ندارد"), ErrorMsg);
    return;
  }
  LedgerLauncher::Launcher().Show_HesabFirstTafsili(k, m, ADOQList.FieldByName(QStringLiteral("CName")).AsString());
}

// ---------------------------------------------------------------- entity

void TMoeen::openList() {
  // Child counts the first detail accounts of each row's own general account
  QString sql = QStringLiteral(
      "SELECT M.*, (SELECT COUNT(*) FROM tbl_First_Tafsili AS FT "
      "WHERE FT.KolCode = M.KolCode AND FT.MoeenCode = M.Code) AS Child "
      "FROM tbl_Moeen AS M WHERE M.KolCode = :kol");
  // COUNT over no rows gives 0, so an account without detail accounts stays in the list with Child
  // 0, where an inner join would drop it.
  SqlParams p{{"kol", LedgerDb::Code(sKolCode)}};
  const QString text = f()->edSearch->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("M.CName"), text);
    // The statement already has a WHERE for the general account, so the search narrows that set
    // with AND instead of starting a clause of its own.
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  OpenList(sql + QStringLiteral(" ORDER BY M.Code"), p);
}

void TMoeen::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
  LedgerUi::PlaceTopRight(f(), 20);
}

void TMoeen::Search() {
  TBaseEntity::Search();
  openList();
}

// The general code is taken from sKolCode, not from edKolCode, so what the edit displays cannot
// redirect the new row.
void TMoeen::InsertRow() {
  TBaseEntity::InsertRow();
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (:k, :c, :n)"),
                 {{"k", LedgerDb::Code(sKolCode)},
                  {"c", LedgerDb::Code(f()->edCode->Value())},
                  {"n", f()->edName->Value()}});
}

// Both codes are needed in the WHERE. A code is unique only within its general account, so
// accounts 2/1 and 3/1 can coexist, and matching Code = 1 alone would rename both.
void TMoeen::EditRow() {
  TBaseEntity::EditRow();
  const TADOQuery& q = f()->ADOQList;
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Moeen SET CName = :n WHERE KolCode = :k AND Code = :c"),
                 {{"n", f()->edName->Value()},
                  {"k", q.FieldByName(QStringLiteral("KolCode")).AsInteger()},
                  {"c", q.FieldByName(QStringLiteral("Code")).AsInteger()}});
}

bool TMoeen::CheckOperationAccess(TEntityOperation op) { return LedgerRights::Modify(LedgerRights::kChartTag, op); }

void TMoeen::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  f()->edKolCode->SetValue(sKolCode);
  f()->edCode->SetValue(f()->ADOQList.FieldByName(QStringLiteral("Code")).AsString());
  f()->edName->SetValue(f()->ADOQList.FieldByName(QStringLiteral("CName")).AsString());
}

void TMoeen::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 k = LedgerDb::Code(sKolCode);
  const qint64 m = f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger();
  // The row lock taken next lasts until Commit or Rollback, so the checks and the delete act on
  // the same locked row.
  TTransaction tr(LedgerDb::Connection());
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_Moeen WHERE KolCode = :k AND Code = :m FOR UPDATE"),
                 {{"k", k}, {"m", m}});
  QString refusal;
  // The tests stop at the first hit, so a system account that also has detail accounts is reported
  // as a system account.
  if (ChartUsage::HasSystemRole(k, m)) refusal = ChartUsage::kMsgSystemAccount;
  else if (ChartUsage::MoeenHasFirstTafsili(k, m)) refusal = QStringLiteral("برای این حساب تفصیلی 1 تعریف شده");
  else if (ChartUsage::HasVoucherLines(k, m)) refusal = ChartUsage::kMsgVoucherLines;
  if (!refusal.isEmpty()) {
    // The transaction ends before the alarm appears; otherwise the lock would be held for as long
    // as the message stays open.
    tr.Rollback();
    MessageService::alarm(refusal, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Moeen WHERE KolCode = :k AND Code = :m"), {{"k", k}, {"m", m}});
  tr.Commit();
}

void TMoeen::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("MoeenPrint.fr3"), bPreview);
}

void TMoeen::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  if (DataEntryMode == tInsert) {
    // The proposal is worked out among the accounts of this general account, so each one has a
    // number series of its own.
    f()->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_Moeen"), {{"KolCode", LedgerDb::Code(sKolCode)}}));
    f()->edKolCode->SetValue(sKolCode);
    f()->edCode->setReadOnly(false);
  } else {
    // The code is part of the key and EditRow does not write it, so it is locked whenever the row
    // already exists.
    f()->edCode->setReadOnly(true);
  }
  f()->edName->setFocus();
}

void TMoeen::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  const QString code = f()->edCode->Value();
  // The duplicate test below is limited to inserts and to this general account: an existing row
  // would collide with itself, and the same code under another general account is allowed.
  QString refusal;
  if (!TCodeTable::IsUsableCode(code)) refusal = QStringLiteral("کد حساب معین را وارد کنید");
  else if (!LedgerDb::FitsInteger(code)) refusal = LedgerDb::kMsgCodeTooLarge;
  else if (DataEntryMode == tInsert &&
           TCodeTable::CodeExists(QStringLiteral("tbl_Moeen"), code, {{"KolCode", LedgerDb::Code(sKolCode)}}))
    refusal = QStringLiteral("این کد حساب معین تکراری می باشد");
  if (refusal.isEmpty()) return;
  // Set only on a refusal, so a false already given by the base class is left standing.
  bResalut = false;
  MessageService::alarm(refusal, ErrorMsg);
  f()->edCode->setFocus();
}
