/*
 * Lets the user pick an invoice title. The list is queried on show and queried again by
 * edSearchChange with a condition on the name, both times from the same select text and in code
 * order. popSelectClick then copies the current record into the three result fields.
 */
#include "filter/TfrmSearchFactKinds.h"

#include <QLabel>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"

namespace {
// FactorKind has no grid column but must stay selected, because popSelectClick reads it.
const char* const kSelect = "SELECT Code, FactorKind, FactorName, IO, Active FROM tbl_FactorKind";
}

TfrmSearchFactKinds::TfrmSearchFactKinds(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی نوع فاکتور"));
  lblSearch->setText(QStringLiteral(" جستجو : "));
  DBGridSearch->SetColumns({{QString(), QString(), 0},
                            {QStringLiteral("Code"), QStringLiteral("کد فاکتور"), 84},
                            {QStringLiteral("FactorName"), QStringLiteral("عنوان فاکتور"), 227}});
}

void TfrmSearchFactKinds::FormShow() {
  TfrmBaseSearch::FormShow();
  OpenList(QLatin1String(kSelect) + QStringLiteral(" ORDER BY Code"));
}

void TfrmSearchFactKinds::edSearchChange() {
  // The condition brings its own parameters, so c.sql and c.params must go to OpenList together.
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("FactorName"), edSearch->Value());
  OpenList(QLatin1String(kSelect) + QStringLiteral(" WHERE ") + c.sql + QStringLiteral(" ORDER BY Code"), c.params);
}

void TfrmSearchFactKinds::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  // With no open list or no record, all three results become empty and an earlier pick does not
  // linger.
  const bool row = ADOQList.Active() && !ADOQList.Eof();
  sTitleCode = row ? ADOQList.FieldByName(QStringLiteral("Code")).AsString() : QString();
  sFactName = row ? ADOQList.FieldByName(QStringLiteral("FactorName")).AsString() : QString();
  sFactKind = row ? ADOQList.FieldByName(QStringLiteral("FactorKind")).AsString() : QString();
}
