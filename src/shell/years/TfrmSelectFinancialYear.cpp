/*
 * Lists the financial years in a grid and reports the code of the highlighted one. LoadYears has
 * to run before SelectedCode, since it fills the query that the grid shows and that the code is
 * read from. The query is a member, so the grid can keep its address from the constructor on.
 */
#include "years/TfrmSelectFinancialYear.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"

TfrmSelectFinancialYear* frmSelectFinancialYear = nullptr;

TfrmSelectFinancialYear::TfrmSelectFinancialYear(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // a picker: nothing typed here is stored
  setObjectName(QStringLiteral("frmSelectFinancialYear"));
  setWindowTitle(QStringLiteral("تغییر سال مالی"));
  DBGridYears = new TDBGrid(pnlMain);
  DBGridYears->setObjectName(QStringLiteral("DBGridYears"));
  DBGridYears->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridYears->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridYears->SetDataSet(&ADOQYears);
  DBGridYears->SetColumns({{QStringLiteral("YearName"), QStringLiteral("سال مالی"), 90},
                           {QStringLiteral("StartDate"), QStringLiteral("شروع"), 110},
                           {QStringLiteral("EndDate"), QStringLiteral("پایان"), 110},
                           {QStringLiteral("Title"), QStringLiteral("عنوان"), 220}});
  Body()->addWidget(DBGridYears);
  btnOK->setText(QStringLiteral("ورود به سال مالی"));
  btnOK->setFixedWidth(150);
  resize(580, 360);
}

void TfrmSelectFinancialYear::LoadYears(const QString& sWorkingCode) {
  DMMain->MainADOFun.FillADOQuery(ADOQYears, QStringLiteral("SELECT * FROM tbl_FinancialYears ORDER BY YearName"),
                                  DMMain->MainADOConnection);
  // The grid must show the new rows before Locate can look for the working year among them.
  DBGridYears->RefreshData(false);
  DBGridYears->Locate(QStringLiteral("Code"), sWorkingCode.trimmed());
}

QString TfrmSelectFinancialYear::SelectedCode() {
  const int row = DBGridYears->CurrentRecord();
  if (row < 0 || ADOQYears.IsEmpty()) return {};
  // Fields are read from the query's own current record, so it is first moved to the grid's row.
  ADOQYears.SetRecNo(row);
  return ADOQYears.FieldByName(QStringLiteral("Code")).AsString();
}
