/*
 * Lists second detail accounts, either those under a given parent scope or the whole table.
 * FormShow builds the statement, its parameters and its ordering as separate parts, so that
 * edSearchChange can put a name condition between statement and ordering. The scope codes
 * therefore have to be set before the dialog is shown.
 */
#include "filter/TfrmSearchFloatAcc.h"

#include <QLabel>
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "lookups/LookupArgs.h"

namespace {
// Empty, blank and "0" all count as not set, with surrounding spaces ignored.
bool isSet(const QString& code) {
  const QString t = code.trimmed();
  return !t.isEmpty() && t != QLatin1String("0");
}
}  // namespace

TfrmSearchFloatAcc::TfrmSearchFloatAcc(QWidget* parent) : TfrmBaseSearch(parent) {
  pnlHeader->setText(QStringLiteral("جستجوی تفصیلی شناور"));
  DBGridSearch->SetColumns({{QString(), QString(), 0},
                            {QStringLiteral("SecondTafsili"), QStringLiteral("کد"), 71},
                            {QStringLiteral("HesabName"), QStringLiteral(" نام حساب"), 236}});
}

bool TfrmSearchFloatAcc::Scoped() const { return isSet(sK) || isSet(sM) || isSet(sT1); }

void TfrmSearchFloatAcc::FormShow() {
  TfrmBaseSearch::FormShow();
  sSQLParams = SqlParams();
  if (Scoped()) {
    sSQL = QStringLiteral(
        "SELECT * FROM VW_HCodeTotal WHERE (Kol = :k) AND (Moeen = :m) AND (FirstTafsili = :t1) "
        "AND (SecondTafsili <> 0) ");
    // All three codes are bound, even if only one of them made the list scoped.
    sSQLParams.add(QStringLiteral("k"), LookupArgs::codeValue(sK))
        .add(QStringLiteral("m"), LookupArgs::codeValue(sM))
        .add(QStringLiteral("t1"), LookupArgs::codeValue(sT1));
    sOrder = QStringLiteral(" ORDER BY Kol, Moeen, FirstTafsili, SecondTafsili");
  } else {
    // The aliases give this list the same field names as the scoped view, so the grid and
    // popSelectClick work with both.
    sSQL = QStringLiteral("SELECT Code AS SecondTafsili, CName AS HesabName, * FROM tbl_Second_Tafsili ");
    sOrder = QStringLiteral(" ORDER BY Code");
  }
  OpenList(sSQL + sOrder, sSQLParams);
}

void TfrmSearchFloatAcc::edSearchChange() {
  // The statement does not exist until FormShow has built it.
  if (!isVisible() || sSQL.isEmpty()) return;
  const QString v = edSearch->Value();
  if (Scoped()) {
    // the scoped statement has its own conditions; the name searched is the account's full name
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("HesabName"), v);
    // The condition's parameters go into a copy; added to sSQLParams itself, they would pile up
    // with every change of the text.
    SqlParams p = sSQLParams;
    p.append(c.params);
    OpenList(sSQL + QStringLiteral("AND ") + c.sql + sOrder, p);
  } else {
    // The condition names the real column CName, since a select alias such as HesabName cannot be
    // used in WHERE.
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), v);
    OpenList(sSQL + QStringLiteral(" WHERE ") + c.sql + sOrder, c.params);
  }
}

void TfrmSearchFloatAcc::popSelectClick() {
  TfrmBaseSearch::popSelectClick();
  const bool row = ADOQList.Active() && !ADOQList.Eof();
  sFloatTafsiliCode = row ? ADOQList.FieldByName(QStringLiteral("SecondTafsili")).AsString() : QStringLiteral("0");
  sFloatTafsiliName = row ? ADOQList.FieldByName(QStringLiteral("HesabName")).AsString() : QString();
}
