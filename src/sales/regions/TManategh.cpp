#include "regions/TManategh.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "db/TADOQuery.h"
#include "entity/TCodeTable.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "regions/TfrmCitySearch.h"
#include "regions/TfrmStateSearch.h"

namespace {
const QString kMsgNoCode = QStringLiteral("لطفا کد را وارد کنید.");
const QString kMsgTaken = QStringLiteral("کد منطقه ی وارد شده تکراری است!");
}  // namespace

// ================================================================ window

TfrmManategh::TfrmManategh(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmManategh"));
  setWindowTitle(QStringLiteral("تعریف مناطق"));
  DBGridList->SetColumns({{QStringLiteral("ID"), QStringLiteral("کد"), 80},
                          {QStringLiteral("Ostan"), QStringLiteral("استان"), 200},
                          {QStringLiteral("Shahr"), QStringLiteral("شهر"), 200},
                          {QStringLiteral("Mantaghe"), QStringLiteral("منطقه / خیابان"), 320}});
  edCode = LedgerUi::Edit(pnlData, "edCode", Int, 10);
  edCode->SetValue(QStringLiteral("0"));
  edOstanPanel = new TTolvanePNLValue(pnlData);
  edOstanPanel->setObjectName(QStringLiteral("edOstanPanel"));
  edCityPanel = new TTolvanePNLValue(pnlData);
  edCityPanel->setObjectName(QStringLiteral("edCityPanel"));
  edMantaghe = LedgerUi::Edit(pnlData, "edMantaghe", Str, 255);
  LedgerUi::Row(DataLayout, 0, QStringLiteral("کد:"), edCode);
  LedgerUi::Row(DataLayout, 1, QStringLiteral("استان:"), edOstanPanel);
  LedgerUi::Row(DataLayout, 2, QStringLiteral("شهر:"), edCityPanel);
  LedgerUi::Row(DataLayout, 3, QStringLiteral("منطقه / خیابان :"), edMantaghe);
  lblStatus = new QLabel(QStringLiteral("  جستجو روی ستون استان، شهر و منطقه انجام میشود."), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->addWidget(lblStatus);
  connect(edOstanPanel, &TTolvanePNLValue::OnClickSearchBtn, this, &TfrmManategh::edOstanPanelClickSearchBtn);
  connect(edCityPanel, &TTolvanePNLValue::OnClickSearchBtn, this, &TfrmManategh::edCityPanelClickSearchBtn);
  resize(900, 600);
}

void TfrmManategh::edOstanPanelClickSearchBtn() {
  TfrmStateSearch picker(this);
  TGUI::ShowSearchForm(&picker, edOstanPanel);
  if (picker.bResult) edOstanPanel->edValue->SetValue(picker.sOstan);
}

void TfrmManategh::edCityPanelClickSearchBtn() {
  TfrmCitySearch picker(this);
  picker.sOstan = edOstanPanel->edValue->Value();
  TGUI::ShowSearchForm(&picker, edCityPanel);
  if (picker.bResult) edCityPanel->edValue->SetValue(picker.sShahr);
}

// ================================================================ entity

int TManategh::GetNextCode() {
  return TCodeTable::NextCode(QStringLiteral("tbl_Manategh"), {}, QStringLiteral("ID")).toInt();
}

void TManategh::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  OpenList(QStringLiteral("SELECT * FROM tbl_Manategh ORDER BY ID"));
}

void TManategh::Search() {
  TBaseEntity::Search();
  const QString text = f()->edSearch->Value();
  if (text.isEmpty()) {
    FillADOQuery();
    return;
  }
  const auto o = TextSearch::contains(QStringLiteral("Ostan"), text, QStringLiteral("o"));
  const auto s = TextSearch::contains(QStringLiteral("Shahr"), text, QStringLiteral("s"));
  const auto m = TextSearch::contains(QStringLiteral("Mantaghe"), text, QStringLiteral("m"));
  SqlParams p = o.params;
  p.append(s.params).append(m.params);
  OpenList(QStringLiteral("SELECT * FROM tbl_Manategh WHERE ") + o.sql + QStringLiteral(" OR ") + s.sql +
               QStringLiteral(" OR ") + m.sql + QStringLiteral(" ORDER BY ID"),
           p);
}

void TManategh::refuseCode(const QString& text) {
  MessageService::alarm(text, ErrorMsg);
  f()->edCode->setFocus();
  f()->edCode->SetValue(QString::number(GetNextCode()));
}

void TManategh::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmManategh* w = f();
  if (DataEntryMode == tInsert) {
    w->edCode->setReadOnly(false);
    w->edCode->SetValue(QString::number(GetNextCode()));
    w->edOstanPanel->edValue->SetValue(QString());
    w->edCityPanel->edValue->SetValue(QString());
  } else {
    w->edCode->setReadOnly(true);  // a code is never changed
  }
  w->edOstanPanel->edValue->setFocus();
}

void TManategh::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  const QString code = f()->edCode->Value().trimmed();
  if (code.isEmpty() || code.toLongLong() == 0) {
    bResalut = false;
    refuseCode(kMsgNoCode);
    return;
  }
  if (DataEntryMode == tInsert &&
      LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Manategh WHERE ID = :id"), {{"id", code.toLongLong()}})) {
    bResalut = false;
    refuseCode(kMsgTaken);
  }
}

void TManategh::InsertRow() {
  TBaseEntity::InsertRow();
  TfrmManategh* w = f();
  const qint64 code = w->edCode->Value().trimmed().toLongLong();
  try {
    LedgerDb::Exec(QStringLiteral("INSERT INTO tbl_Manategh (ID, Ostan, Shahr, Mantaghe) VALUES (:id, :o, :s, :m)"),
                   {{"id", code},
                    {"o", w->edOstanPanel->edValue->Value()},
                    {"s", w->edCityPanel->edValue->Value()},
                    {"m", w->edMantaghe->Value()}});
  } catch (const EDatabaseError& e) {
    // another computer saved the code since the check
    if (e.sqlState() != QLatin1String("23505")) throw;
    refuseCode(kMsgTaken);
    throw EAbort();
  }
  w->ADOQList.Requery();
  w->RefreshGrid(false);
  w->DBGridList->Locate(QStringLiteral("ID"), QString::number(code));
}

void TManategh::EditRow() {
  TBaseEntity::EditRow();
  TfrmManategh* w = f();
  const TADOQuery& q = w->ADOQList;
  const int row = w->DBGridList->CurrentRecord();
  if (row < 0) return;
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_Manategh SET Ostan = :o, Shahr = :s, Mantaghe = :m WHERE ID = :id"),
                 {{"id", q.Value(row, q.FieldIndex(QStringLiteral("ID"))).toLongLong()},
                  {"o", w->edOstanPanel->edValue->Value()},
                  {"s", w->edCityPanel->edValue->Value()},
                  {"m", w->edMantaghe->Value()}});
}

void TManategh::DeleteRow() {
  TBaseEntity::DeleteRow();
  const TADOQuery& q = f()->ADOQList;
  const int row = f()->DBGridList->CurrentRecord();
  if (row < 0) return;
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Manategh WHERE ID = :id"),
                 {{"id", q.Value(row, q.FieldIndex(QStringLiteral("ID"))).toLongLong()}});
}

void TManategh::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmManategh* w = f();
  const TADOQuery& q = w->ADOQList;
  const int row = w->DBGridList->CurrentRecord();
  if (row < 0) return;
  auto v = [&](const char* field) { return q.Value(row, q.FieldIndex(QString::fromLatin1(field))).toString(); };
  w->edCode->SetValue(v("ID"));
  w->edOstanPanel->edValue->SetValue(v("Ostan"));
  w->edCityPanel->edValue->SetValue(v("Shahr"));
  w->edMantaghe->SetValue(v("Mantaghe"));
}

void TManategh::PrintPreview(bool bPreview) { TBaseEntity::PrintPreview(bPreview); }
