/*
 * Maintains the first detail accounts under one general and subsidiary account, the pair held in
 * sKol and sMoeen, through overrides of the TBaseEntity steps. openList shows the pair's accounts,
 * SetFocuseForm prepares the entry panel for insert or edit, ValidateFormValue may refuse the
 * entry, and InsertRow or EditRow writes it. The group tree is a working copy of the account's
 * rows in tbl_HesabRelation: loadGroups fills it and EditRow writes it back. GroupsInUse serves
 * both the mark shown in that tree and the refusal to drop a link that voucher lines depend on.
 */
#include "chart/TFirstTafsili.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include "chart/ChartPrint.h"
#include "chart/ChartUsage.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "entity/TCodeTable.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"

namespace {
const QString kInUseSuffix = QStringLiteral(" (سند صادر شده)");
// Saving and validation read the group code from this column, because the name column may carry
// the suffix above.
constexpr int kCodeColumn = 1;
}  // namespace

TfrmFirstTafsili::TfrmFirstTafsili(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edKolCode = LedgerUi::Edit(pnlData, "edKolCode", Int);
  edMoeenCode = LedgerUi::Edit(pnlData, "edMoeenCode", Int);
  // Both parent codes are for display only; the statements below take them from sKol and sMoeen.
  LedgerUi::MakeReadOnly(edKolCode);
  LedgerUi::MakeReadOnly(edMoeenCode);
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  edName = LedgerUi::Edit(pnlData, "edName", Str);
  chkLink = new QCheckBox(QStringLiteral("ارتباط با گروه های تفصیلی شناور"), pnlData);
  chkLink->setObjectName(QStringLiteral("chkLink"));
  lstTafGroup = new QTreeWidget(pnlData);
  lstTafGroup->setObjectName(QStringLiteral("lstTafGroup"));
  lstTafGroup->setColumnCount(2);
  lstTafGroup->setHeaderLabels({QStringLiteral("گروه"), QStringLiteral("کد")});
  lstTafGroup->setRootIsDecorated(false);
  lstTafGroup->header()->setStretchLastSection(false);
  lstTafGroup->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstTafGroup->setMinimumHeight(120);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد حساب کل :"), edKolCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("کد حساب معین :"), edMoeenCode);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("کد حساب تفصیلی اول :"), edCode);
  LedgerUi::Row(DataLayout, 3, QStringLiteral("نام حساب تفصیلی اول :"), edName);
  DataLayout->addWidget(chkLink, 4, 1);
  DataLayout->addWidget(lstTafGroup, 5, 1);
  // QCheckBox::clicked comes from the user's click and not from setChecked, so code that sets the
  // box must also show or hide the tree itself.
  connect(chkLink, &QCheckBox::clicked, this, &TfrmFirstTafsili::chkLinkClick);
  lstTafGroup->hide();

  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("تفصیلی")},
                          {QStringLiteral("MoeenCode"), QStringLiteral("معین")},
                          {QStringLiteral("KolCode"), QStringLiteral("کل")},
                          {QStringLiteral("CName"), QStringLiteral("نام حساب تفصیلی اول"), 400}});
  resize(700, 640);
}

void TfrmFirstTafsili::chkLinkClick() { lstTafGroup->setVisible(chkLink->isChecked()); }

// ---------------------------------------------------------------- entity

qint64 TFirstTafsili::currentCode() const { return f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger(); }

// Shared by FillADOQuery and Search, so a refill keeps the search text in force. An empty search
// box adds no condition and lists the whole pair.
void TFirstTafsili::openList() {
  QString sql = QStringLiteral("SELECT * FROM tbl_First_Tafsili AS FT WHERE KolCode = :k AND MoeenCode = :m");
  SqlParams p{{"k", LedgerDb::Code(sKol)}, {"m", LedgerDb::Code(sMoeen)}};
  const QString text = f()->edSearch->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text);
    sql += QStringLiteral(" AND ") + c.sql;
    // The condition refers to its own bound values, so its text and its parameters must be added
    // together.
    p.append(c.params);
  }
  OpenList(sql + QStringLiteral(" ORDER BY Code"), p);
}

void TFirstTafsili::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
  LedgerUi::PlaceTopRight(f(), 50);
}

void TFirstTafsili::Search() {
  TBaseEntity::Search();
  openList();
}

// Returns the groups whose accounts appear as second detail on voucher lines of this account. If
// the lines carry second detail accounts 501 and 502, both in group 5, the result is just 5. Lines
// without a second detail account add nothing, and an account without lines gives an empty set.
QSet<qint64> TFirstTafsili::GroupsInUse(qint64 k, qint64 m, qint64 t1) {
  TADOQuery q;
  LedgerDb::Fill(q,
                 QStringLiteral("SELECT DISTINCT S.GroupCode FROM tbl_Document_Detail AS D "
                                "JOIN tbl_Second_Tafsili AS S ON S.Code = D.SecondTaf "
                                "WHERE D.Kol = :k AND D.Moeen = :m AND D.FirstTaf = :t AND D.SecondTaf <> 0"),
                 {{"k", k}, {"m", m}, {"t", t1}});
  QSet<qint64> groups;
  for (q.First(); !q.Eof(); q.Next()) groups.insert(q.FieldByName(QStringLiteral("GroupCode")).AsInteger());
  return groups;
}

// Lists all groups, linked or not, and ticks those linked to the account. The tree is rebuilt from
// the database, so ticks not yet saved are lost; call it when an edit starts, not during one.
void TFirstTafsili::loadGroups(qint64 code) {
  const qint64 k = LedgerDb::Code(sKol), m = LedgerDb::Code(sMoeen);
  QTreeWidget* list = f()->lstTafGroup;
  list->clear();
  // Read once before the loop, so that marking a group is a set lookup and not a query per row.
  const QSet<qint64> inUse = GroupsInUse(k, m, code);
  TADOQuery q;
  LedgerDb::Fill(q,
                 QStringLiteral("SELECT G.Code, G.CName, EXISTS (SELECT 1 FROM tbl_HesabRelation AS R "
                                "WHERE R.KolCode = :k AND R.MoeenCode = :m AND R.Taf1Code = :t "
                                "AND R.TafGroupCode = G.Code) AS Linked "
                                "FROM tbl_Second_Tafsili_Group AS G ORDER BY G.Code"),
                 {{"k", k}, {"m", m}, {"t", code}});
  for (q.First(); !q.Eof(); q.Next()) {
    const qint64 group = q.FieldByName(QStringLiteral("Code")).AsInteger();
    QString text = q.FieldByName(QStringLiteral("CName")).AsString();
    if (inUse.contains(group)) text += kInUseSuffix;
    auto* item = new QTreeWidgetItem(list, {text, QString::number(group)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, q.FieldByName(QStringLiteral("Linked")).AsBoolean() ? Qt::Checked : Qt::Unchecked);
  }
}

// The link flag is saved as 0 in the normal course, because SetFocuseForm unticks and disables the
// box for an insert.
void TFirstTafsili::InsertRow() {
  TBaseEntity::InsertRow();
  // a new account is saved without links: they are made by editing it
  LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_First_Tafsili (KolCode, MoeenCode, Code, CName, iLinkShenavar) "
                                "VALUES (:k, :m, :c, :n, :l)"),
                 {{"k", LedgerDb::Code(sKol)},
                  {"m", LedgerDb::Code(sMoeen)},
                  {"c", LedgerDb::Code(f()->edCode->Value())},
                  {"n", f()->edName->Value()},
                  {"l", f()->chkLink->isChecked() ? 1 : 0}});
}

// Finds the row by the code in the list, not by the entry box, and never changes that code. The
// links are replaced as a whole: with groups 2 and 5 linked and 2 and 7 ticked, both old rows are
// deleted and rows for 2 and 7 inserted.
void TFirstTafsili::EditRow() {
  TBaseEntity::EditRow();
  const qint64 k = LedgerDb::Code(sKol), m = LedgerDb::Code(sMoeen), code = currentCode();
  // the name and the links change together or not at all
  TTransaction tr(LedgerDb::Connection());
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_First_Tafsili SET CName = :n, iLinkShenavar = :l "
                                "WHERE KolCode = :k AND MoeenCode = :m AND Code = :c"),
                 {{"n", f()->edName->Value()}, {"l", f()->chkLink->isChecked() ? 1 : 0}, {"k", k}, {"m", m}, {"c", code}});
  // The tree must have been filled by loadGroups for this same account, since whatever is ticked
  // in it becomes the full set of links.
  QVariantList ticked;
  QTreeWidget* list = f()->lstTafGroup;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) ticked << item->text(kCodeColumn).toLongLong();
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_HesabRelation WHERE KolCode = :k AND MoeenCode = :m AND Taf1Code = :c"),
                 {{"k", k}, {"m", m}, {"c", code}});
  // With nothing ticked the delete above is the whole change, and the account ends without links.
  // Otherwise unnest turns the array into one row per group, so a single statement inserts them
  // all; the casts give the bound values in the SELECT list their types.
  if (!ticked.isEmpty())
    LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) "
                                  "SELECT :k::int, :m::int, :c::bigint, U.G FROM unnest(:groups::int[]) AS U (G)"),
                   {{"k", k}, {"m", m}, {"c", code}, {"groups", ticked}});
  // Must stay after the insert: committing earlier could leave the account with its old links
  // deleted and the new ones not yet written.
  tr.Commit();
}

bool TFirstTafsili::CheckOperationAccess(TEntityOperation op) {
  return LedgerRights::Modify(LedgerRights::kChartTag, op);
}

// Copies the current list row into the entry boxes. The ticks in the tree are not loaded here but
// by loadGroups, when SetFocuseForm starts an edit.
void TFirstTafsili::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edKolCode->SetValue(q.FieldByName(QStringLiteral("KolCode")).AsString());
  f()->edMoeenCode->SetValue(q.FieldByName(QStringLiteral("MoeenCode")).AsString());
  f()->edCode->SetValue(q.FieldByName(QStringLiteral("Code")).AsString());
  f()->edName->SetValue(q.FieldByName(QStringLiteral("CName")).AsString());
  const bool link = q.FieldByName(QStringLiteral("iLinkShenavar")).AsBoolean();
  f()->chkLink->setChecked(link);
  // Set by hand because setChecked does not run chkLinkClick.
  f()->lstTafGroup->setVisible(link);
}

// Deletes the current account only if no system role, group link or voucher line refers to it. The
// checks and the delete share one transaction.
void TFirstTafsili::DeleteRow() {
  TBaseEntity::DeleteRow();
  const qint64 k = LedgerDb::Code(sKol), m = LedgerDb::Code(sMoeen), code = currentCode();
  TTransaction tr(LedgerDb::Connection());
  // Selects the row for its lock, not for its data: another session that wants to change or delete
  // this account waits until this transaction ends.
  LedgerDb::Exec(QStringLiteral("SELECT 1 FROM tbl_First_Tafsili WHERE KolCode = :k AND MoeenCode = :m AND Code = :c "
                                "FOR UPDATE"),
                 {{"k", k}, {"m", m}, {"c", code}});
  QString refusal;
  // The first reason that applies is the one shown, so an account that has both a system role and
  // voucher lines is reported as a system account.
  if (ChartUsage::HasSystemRole(k, m, code)) refusal = ChartUsage::kMsgSystemAccount;
  else if (ChartUsage::FirstTafsiliHasLinks(k, m, code)) refusal = QStringLiteral("این حساب به تفصیلی شناور لینک شده");
  else if (ChartUsage::HasVoucherLines(k, m, code)) refusal = ChartUsage::kMsgVoucherLines;
  if (!refusal.isEmpty()) {
    // Ends the transaction before the message, so the row lock is not held while the user reads
    // it.
    tr.Rollback();
    MessageService::alarm(refusal, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_First_Tafsili WHERE KolCode = :k AND MoeenCode = :m AND Code = :c"),
                 {{"k", k}, {"m", m}, {"c", code}});
  tr.Commit();
}

// Prints from the list's own query, so a search that narrows the list narrows the print too.
void TFirstTafsili::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("TafsiliPrint.fr3"), bPreview);
}

// Prepares the panel according to DataEntryMode. An insert gets the parent codes, a proposed code
// and no links; an edit gets the group tree and a locked code.
void TFirstTafsili::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmFirstTafsili* fr = f();
  if (DataEntryMode == tInsert) {
    fr->edKolCode->SetValue(sKol);
    fr->edMoeenCode->SetValue(sMoeen);
    // The next code is counted within the parent pair, not over the whole table. It is only a
    // proposal: the box is writable, and ValidateFormValue checks what is finally in it.
    fr->edCode->SetValue(TCodeTable::NextCode(QStringLiteral("tbl_First_Tafsili"),
                                              {{"KolCode", LedgerDb::Code(sKol)}, {"MoeenCode", LedgerDb::Code(sMoeen)}}));
    // Undoes the lock that an earlier edit put on the same box.
    fr->edCode->setReadOnly(false);
    fr->chkLink->setChecked(false);
    // Links need an account that is already stored, so the box stays off until the account is
    // edited.
    fr->chkLink->setEnabled(false);
    fr->lstTafGroup->hide();
    fr->edName->setFocus();
    return;
  }
  const qint64 code = currentCode();
  // Must run for each edit, because the tree may still hold the groups and ticks of another
  // account.
  loadGroups(code);
  fr->edName->setFocus();
  // The code is part of the key that links and voucher lines refer to, so it is fixed once the
  // account exists.
  fr->edCode->setReadOnly(true);
  // a system account takes no floating accounts; a linked one keeps its box and
  // can only change which groups are ticked
  if (LedgerDb::Methods().Check_HesabTafsili_IsSystem(sKol, sMoeen, QString::number(code), QStringLiteral("0")))
    fr->chkLink->setEnabled(false);
  else
    fr->chkLink->setEnabled(!ChartUsage::FirstTafsiliHasLinks(LedgerDb::Code(sKol), LedgerDb::Code(sMoeen), code));
}

// Sets bResalut to false on a refusal and otherwise leaves it alone, so a refusal by the base
// class stands. An insert is checked for a usable and unique code, an edit for links that must
// stay.
void TFirstTafsili::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmFirstTafsili* fr = f();
  if (DataEntryMode == tInsert) {
    const QString code = fr->edCode->Value();
    QString refusal;
    // Uniqueness holds within the parent pair: code 5 may exist under another subsidiary account
    // and still be accepted here.
    if (!TCodeTable::IsUsableCode(code)) refusal = QStringLiteral("کد حساب تفصیلی اول را وارد کنید");
    else if (TCodeTable::CodeExists(QStringLiteral("tbl_First_Tafsili"), code,
                                    {{"KolCode", LedgerDb::Code(sKol)}, {"MoeenCode", LedgerDb::Code(sMoeen)}}))
      refusal = QStringLiteral("این کد حساب تفصیلی اول تکراری می باشد");
    if (refusal.isEmpty()) return;
    bResalut = false;
    MessageService::alarm(refusal, ErrorMsg);
    fr->edCode->setFocus();
    return;
  }
  // A group that carries voucher lines under the account keeps its link; the
  // first such unticked item refuses the whole save and is ticked again.
  const QSet<qint64> inUse = GroupsInUse(LedgerDb::Code(sKol), LedgerDb::Code(sMoeen), currentCode());
  QTreeWidget* list = fr->lstTafGroup;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    // Only a group that is both unticked and in use stops the save. With group 5 in use and groups
    // 5 and 7 unticked, 7 is passed over and 5 refuses.
    if (item->checkState(0) == Qt::Checked || !inUse.contains(item->text(kCodeColumn).toLongLong())) continue;
    bResalut = false;
    MessageService::alarm(QStringLiteral("با یکی از تفصیلی های شناور این گروه سند حسابداری صادر شده"), ErrorMsg);
    item->setCheckState(0, Qt::Checked);
    return;
  }
}
