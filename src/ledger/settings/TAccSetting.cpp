/*
 * Lets the user point each fixed role of tbl_AccSetting at an account of the chart. The IsKol and
 * IsMoeen flags of the current row set the role's level, and that level steers the whole edit:
 * which name is looked up, which code boxes are open, what the search may fill in and how the code
 * is checked before the update. The entity reads and writes through the form's list query, so its
 * current row must stay on the role being edited.
 */
#include "settings/TAccSetting.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>

#include "chart/ChartPrint.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/TextSearch.h"
#include "gui/MessageService.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"

namespace {

const QString kMissingAccount = QStringLiteral("این کد حساب در کدینگ حساب ها وجود ندارد");

void setPartState(QLineEdit* part, bool enabled) {
  part->setEnabled(enabled);
  QPalette p = part->palette();
  const QColor c = enabled ? QColor(Qt::white) : LedgerUi::WinColor(8421504);
  // Qt paints a disabled box from its own colour group, so the colour is set in all three groups
  // to show in either state.
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, c);
  part->setPalette(p);
}

}  // namespace

TfrmAccSetting::TfrmAccSetting(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  edHesabKind = LedgerUi::Edit(pnlData, "edHesabKind", Str);
  edLevel = LedgerUi::Edit(pnlData, "edLevel", Str);
  edHesbName = LedgerUi::Edit(pnlData, "edHesbName", Str);
  LedgerUi::MakeReadOnly(edHesabKind, QColor(Qt::white));
  LedgerUi::MakeReadOnly(edLevel, LedgerUi::WinColor(8421440));
  LedgerUi::MakeReadOnly(edHesbName, QColor(Qt::white));
  pnlCoding = new TTolvaneCoding(pnlData);
  pnlCoding->setObjectName(QStringLiteral("pnlCoding"));
  LedgerUi::Row(DataLayout, 0, QStringLiteral("نوع حساب :"), edHesabKind);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("سطح حساب :"), edLevel);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("کد حساب :"), pnlCoding);
  LedgerUi::Row(DataLayout, 3, QStringLiteral("نام حساب :"), edHesbName);
  connect(pnlCoding, &TTolvaneCoding::OnClickSearchBtn, this, &TfrmAccSetting::pnlCodingClickSearchBtn);
  DBGridList->SetColumns({{QStringLiteral("KindName"), QStringLiteral("نوع حساب"), 300},
                          {QStringLiteral("Taf2View"), QStringLiteral("تفصیلی دوم")},
                          {QStringLiteral("Taf1View"), QStringLiteral("تفصیلی اول")},
                          {QStringLiteral("MoeenView"), QStringLiteral("معین")},
                          {QStringLiteral("KolView"), QStringLiteral("کل")}});
  resize(800, 600);
}

void TfrmAccSetting::pnlCodingClickSearchBtn() {
  if (!SearchHesab_OBJ || !SearchHesab_OBJ->ShowShearch(kTotal)) return;
  const TSearchHesab& s = *SearchHesab_OBJ;
  pnlCoding->SetKolCode(s.sKolCode);
  // The search returns a full code, but only the parts open for the current role are taken over.
  // SetFocuseForm sets these enabled states, so it has to run for the row before the search is
  // used.
  if (pnlCoding->edMoeenCode->isEnabled()) pnlCoding->SetMoeenCode(s.sMoeenCode);
  if (pnlCoding->edTaf1->isEnabled()) pnlCoding->SetTaf1Code(s.sTaf1Code);
  if (pnlCoding->edTaf2->isEnabled()) pnlCoding->SetTaf2Code(s.sTaf2Code);
  // The found name belongs to the full account, so it is shown only for a role that takes a full
  // code. For a general or subsidiary role the box is emptied instead. The second detail box needs
  // no test, as it is opened and closed together with the first.
  if (pnlCoding->edMoeenCode->isEnabled() && pnlCoding->edTaf1->isEnabled())
    edHesbName->SetValue(s.sHesabName);
  else
    edHesbName->SetValue(QString());
}

// ---------------------------------------------------------------- entity

bool TAccSetting::CurrentIsKol() const { return f()->ADOQList.FieldByName(QStringLiteral("IsKol")).AsBoolean(); }
// Callers test the general flag before this one, so a row with both flags set counts as a general
// account.
bool TAccSetting::CurrentIsMoeen() const {
  return f()->ADOQList.FieldByName(QStringLiteral("IsMoeen")).AsBoolean();
}

void TAccSetting::openList() {
  // the levels a role does not take show "-"
  QString sql = QStringLiteral(
      "SELECT *, KolCode::text AS KolView, "
      "(CASE WHEN IsKol <> 0 THEN '-' ELSE MoeenCode::text END) AS MoeenView, "
      "(CASE WHEN IsKol <> 0 OR IsMoeen <> 0 THEN '-' ELSE FirstTafasiliCode::text END) AS Taf1View, "
      "(CASE WHEN IsKol <> 0 OR IsMoeen <> 0 THEN '-' ELSE SecondTafsiliCode::text END) AS Taf2View "
      "FROM tbl_AccSetting");
  SqlParams p;
  const QString text = f()->edSearch->Value();
  // An empty search box lists every role. The order clause is added last because it must follow
  // the optional WHERE.
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("KindName"), text);
    sql += QStringLiteral(" WHERE ") + c.sql;
    p = c.params;
  }
  OpenList(sql + QStringLiteral(" ORDER BY ID"), p);
}

void TAccSetting::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  openList();
  TfrmAccSetting* fr = f();
  // Takes away the buttons and menu entries for the operations that CheckOperationAccess refuses
  // anyway.
  for (QAction* a : {fr->btnAdd, fr->btnDelete, fr->popAdd, fr->popDel}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
}

void TAccSetting::Search() {
  TBaseEntity::Search();
  openList();
}

void TAccSetting::EditRow() {
  TBaseEntity::EditRow();
  const TTolvaneCoding* c = f()->pnlCoding;
  // All four parts are written whatever the role's level. Closed boxes still hold what
  // FillDataEntry loaded, so those parts normally go back unchanged.
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t1, "
                                "SecondTafsiliCode = :t2 WHERE ID = :id"),
                 {{"k", LedgerDb::Code(c->KolCode())},
                  {"m", LedgerDb::Code(c->MoeenCode())},
                  {"t1", LedgerDb::Code(c->Taf1Code())},
                  {"t2", LedgerDb::Code(c->Taf2Code())},
                  {"id", f()->ADOQList.FieldByName(QStringLiteral("ID")).AsInteger()}});
}

bool TAccSetting::CheckAccessibility() { return LedgerRights::View(LedgerRights::kChartTag); }

bool TAccSetting::CheckOperationAccess(TEntityOperation op) {
  // Adding and deleting are refused before rights are looked at; editing still needs the modify
  // right on the chart.
  if (op != TEntityOperation::Edit) return false;
  return LedgerRights::Modify(LedgerRights::kChartTag, op);
}

void TAccSetting::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmAccSetting* fr = f();
  const TADOQuery& q = fr->ADOQList;
  auto s = [&q](const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); };
  fr->edHesabKind->SetValue(s("KindName"));
  const QString k = s("KolCode"), m = s("MoeenCode"), t1 = s("FirstTafasiliCode"), t2 = s("SecondTafsiliCode");
  fr->pnlCoding->SetKolCode(k);
  fr->pnlCoding->SetMoeenCode(m);
  fr->pnlCoding->SetTaf1Code(t1);
  fr->pnlCoding->SetTaf2Code(t2);
  // The name is looked up at the role's own level: by the general code alone, by general and
  // subsidiary code, or by all four parts. The level box tells the user which kind of account to
  // choose.
  if (CurrentIsKol()) {
    fr->edHesbName->SetValue(LedgerDb::Methods().GetHesabKol_Name(k));
    fr->edLevel->SetValue(QStringLiteral("حساب کل انتخاب شود"));
  } else if (CurrentIsMoeen()) {
    fr->edHesbName->SetValue(LedgerDb::Methods().GetHesabMoeen_Name(k, m));
    fr->edLevel->SetValue(QStringLiteral("حساب معین انتخاب شود"));
  } else {
    fr->edHesbName->SetValue(LedgerDb::Methods().GetHesab_Name(k, m, t1, t2));
    fr->edLevel->SetValue(QStringLiteral("حساب کامل انتخاب شود"));
  }
}

void TAccSetting::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  // The list query is handed over as it stands, with a search still applied to it.
  ChartPrint::PrintList(f()->ADOQList, QStringLiteral("AccSettingPrint.fr3"), bPreview);
}

void TAccSetting::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TTolvaneCoding* c = f()->pnlCoding;
  c->edKolCode->setFocus();
  const bool kol = CurrentIsKol(), moeen = CurrentIsMoeen();
  // A general role leaves only the first box open, a subsidiary role the first two, and any other
  // role all four.
  setPartState(c->edMoeenCode, !kol);
  setPartState(c->edTaf1, !kol && !moeen);
  setPartState(c->edTaf2, !kol && !moeen);
}

void TAccSetting::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // a role names an account of the chart at the role's own level; a full code
  // must be an account that takes postings
  const TTolvaneCoding* c = f()->pnlCoding;
  bool exists;
  // Levels the role does not take are passed as "0", so leftovers in the closed boxes cannot
  // affect the check.
  if (CurrentIsKol()) exists = LedgerDb::Methods().CheckHesabExist(lKol, c->KolCode(), "0", "0", "0");
  else if (CurrentIsMoeen()) exists = LedgerDb::Methods().CheckHesabExist(lMoeen, c->KolCode(), c->MoeenCode(), "0", "0");
  else exists = LedgerDb::Methods().Check_Hesab_Validate(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code());
  if (exists) return;
  // The flag is only ever lowered here, so a refusal already set by the base check is not
  // overturned.
  bResalut = false;
  MessageService::alarm(kMissingAccount, ErrorMsg);
  f()->pnlCoding->edKolCode->setFocus();
}
