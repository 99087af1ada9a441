/*
 * Fills the search grid from tbl_Check and copies the chosen row into plain text fields. Showing
 * the form loads every check, each change of the search text runs the query again, and choosing a
 * row fills the result fields for the caller to read.
 */
#include "ras/TfrmSearchChecks.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "db/TDMMain.h"
#include "turnover/TurnoverUi.h"

namespace {
// "وضعیت" is told by Active; the texts keep their trailing blanks.
const QString kSelect = QStringLiteral(
    "SELECT CheckID, CheckGUID, YearCode, PayID, Check_ROW, Check_Number, Sayad_Number, Check_Kind, Check_Status, "
    "Check_Money, SarResid_Date, Sodor_Date, Active, Comment, TIK, "
    "CASE WHEN Active = 1 THEN 'فعال  ' ELSE 'غیر فعال  ' END AS ActiveName FROM tbl_Check");
}  // namespace

// The data module is held by reference, so it must outlive this form.
TfrmSearchChecks::TfrmSearchChecks(TDMMain& dm, QWidget* parent) : TfrmBaseSearch(parent), m_dm(dm) {
  pnlHeader->setText(QStringLiteral("جستجوی همه چک ها (فعال و غیر فعال)"));
  lblSearch->setText(QStringLiteral(" جستجو شماره چک:"));
  resize(640, 380);
  DBGridSearch->SetColumns({{QStringLiteral("Check_ROW"), QStringLiteral("ردیف"), 50},
                            {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 110},
                            {QStringLiteral("Check_Money"), QStringLiteral("مبلغ"), 120},
                            {QStringLiteral("ActiveName"), QStringLiteral("وضعیت"), 70},
                            {QStringLiteral("Check_Kind"), QStringLiteral("نوع"), 40},
                            {QStringLiteral("SarResid_Date"), QStringLiteral("سررسید"), 90},
                            {QStringLiteral("Sodor_Date"), QStringLiteral("صدور"), 90}});
  // Column 2 is Check_Money, counted from 0 in the list above; if the columns are reordered, this
  // index must change with them.
  DBGridSearch->setItemDelegateForColumn(2, new TMoneyDelegate(DBGridSearch));
}

void TfrmSearchChecks::FillChecks(const QString& sSearch) {
  QString sql = kSelect;
  SqlParams params;
  if (!sSearch.isEmpty()) {
    // The condition comes as SQL text plus its parameters; both must reach FillADOQuery, or the
    // two no longer match.
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("Check_Number"), sSearch);
    sql += QStringLiteral(" WHERE ") + c.sql;
    params = c.params;
  }
  sql += QStringLiteral(" ORDER BY CheckID");
  m_dm.MainADOFun.FillADOQuery(ADOQList, sql, m_dm.MainADOConnection, params);
  // Comes after the query has been filled, so that the grid shows the new records.
  DBGridSearch->RefreshData();
}

void TfrmSearchChecks::FormShow() {
  TfrmBaseSearch::FormShow();
  // Loads the full list at each showing, whatever was searched before.
  FillChecks(QString());
}

void TfrmSearchChecks::edSearchChange() {
  // A text change while the form is hidden runs no query; FormShow loads the list once it appears.
  if (!isVisible()) return;
  FillChecks(edSearch->Value());
}

void TfrmSearchChecks::popSelectClick() {
  // A choice needs an open query, at least one record and a current grid row. Otherwise nothing
  // happens and the result fields keep their earlier values.
  const bool any = ADOQList.Active() && !ADOQList.IsEmpty() && DBGridSearch->CurrentRecord() >= 0;
  if (!any) return;
  TfrmBaseSearch::popSelectClick();
  // Trims the padding that the query leaves on texts, so "1234  " is handed on as "1234".
  const auto f = [this](const char* name) { return ADOQList.FieldByName(QString::fromLatin1(name)).AsString().trimmed(); };
  sCheckID = f("CheckID");
  sCheckGUID = f("CheckGUID");
  sCheck_Number = f("Check_Number");
  sCheck_Money = f("Check_Money");
  sSarResid_Date = f("SarResid_Date");
}
