/*
 * Lists one of three payroll base tables in a search pop-up and keeps the chosen row's ID and
 * title. kindData selects the table and must be set before the form is shown, because FormShow
 * opens the whole list at once. Each change of the search text then opens it again with a filter,
 * and popSelectClick fills GID and GName.
 */
#include "lists/TfrmSearchDataPayroll.h"

#include <QLabel>
#include <limits>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/TextSearch.h"
#include "gui/MessageService.h"

TfrmSearchDataPayroll::TfrmSearchDataPayroll(QWidget* parent) : TfrmBaseSearch(parent) {
  setObjectName(QStringLiteral("frmSearchDataPayroll"));
  pnlHeader->setText(QStringLiteral("جستجو"));
  DBGridSearch->SetColumns({{QStringLiteral("ID"), QStringLiteral("ID"), 0, false},
                            {QStringLiteral("CName"), QStringLiteral("عنوان"), 300}});
}

// There is no default case; kGharardad and a value outside the enum both end at the last return.
QString TfrmSearchDataPayroll::TableOf(Tkind kind) {
  switch (kind) {
    case kLocation: return QStringLiteral("tbl_WKhedmatLocation");
    case kJob: return QStringLiteral("tbl_WJob");
    case kGharardad: break;
  }
  return QStringLiteral("tbl_WGharardadKind");
}

void TfrmSearchDataPayroll::openList(const QString& text) {
  QString sql = QStringLiteral("SELECT * FROM ") + TableOf(kindData);
  SqlParams params;
  if (!text.isEmpty()) {
    const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), text, QStringLiteral("pattern"));
    sql += QStringLiteral(" WHERE ") + c.sql;
    params = c.params;
  }
  OpenList(sql + QStringLiteral(" ORDER BY ID"), params);
}

void TfrmSearchDataPayroll::FormShow() {
  TfrmBaseSearch::FormShow();
  openList(QString());
}

void TfrmSearchDataPayroll::edSearchChange() {
  // Text changes made while the form is hidden open no list; FormShow loads it anyway.
  if (!isVisible()) return;
  openList(edSearch->Value());
}

void TfrmSearchDataPayroll::popSelectClick() {
  // A refused choice, here or at the range check, leaves GID and GName unchanged.
  if (!ADOQList.Active() || DBGridSearch->CurrentRecord() < 0) return;
  const qint64 id = ADOQList.FieldByName(QStringLiteral("ID")).AsInteger();
  // the chosen id is a 16-bit number
  if (id < std::numeric_limits<qint16>::min() || id > std::numeric_limits<qint16>::max()) {
    MessageService::alarm(QStringLiteral("شناسه ردیف انتخاب شده بیش از حد مجاز است"), ErrorMsg);
    return;
  }
  TfrmBaseSearch::popSelectClick();
  GID = qint16(id);
  GName = ADOQList.FieldByName(QStringLiteral("CName")).AsString();
}
