/*
 * Shows the rows of the owner's ADOQCompanies in a grid and lets the user enter, add or edit a
 * company. The dialog changes no data: new and edit go to the TMultiCompany that owns it, which
 * can then use RefreshGrid to show the result. Entering only sets bResult and closes; the choice
 * itself is the highlighted row, given by CurrentRow.
 */
#include "databases/TfrmSelectCompany.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/TDBGrid.h"
#include "databases/TMultiCompany.h"
#include "forms/FormStyle.h"

TfrmSelectCompany::TfrmSelectCompany(TMultiCompany* owner, QWidget* parent)
    : TfrmBaseDialog(parent), m_owner(owner) {
  NotAnEntryDialog();  // a picker: nothing typed here is stored
  setObjectName(QStringLiteral("frmSelectCompany"));
  setWindowTitle(QStringLiteral("انتخاب شرکت یا فروشگاه"));
  resize(620, 420);
  btnOK->hide();
  btnCancel->hide();

  DBGridCompanies = new TDBGrid(pnlMain);
  DBGridCompanies->setObjectName(QStringLiteral("DBGridCompanies"));
  // The grid works on the owner's query itself, so the owner must outlive this dialog.
  DBGridCompanies->SetDataSet(&m_owner->ADOQCompanies);
  DBGridCompanies->AddColumn(QStringLiteral("CompanyName"), QStringLiteral("نام شرکت یا فروشگاه"), 330);
  DBGridCompanies->AddColumn(QStringLiteral("DBName"), QStringLiteral("پایگاه داده"), 200);
  Body()->addWidget(DBGridCompanies, 1);

  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 15, true);
  btnEnterDB = new QPushButton(QStringLiteral("ورود به شرکت یا فروشگاه"), pnlMain);
  btnEnterDB->setObjectName(QStringLiteral("btnEnterDB"));
  btnNEW = new QPushButton(QStringLiteral("شرکت یا فروشگاه جدید"), pnlMain);
  btnNEW->setObjectName(QStringLiteral("btnNEW"));
  btnEDIT = new QPushButton(QStringLiteral("اصلـاح مشخصات"), pnlMain);
  btnEDIT->setObjectName(QStringLiteral("btnEDIT"));
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {btnEnterDB, btnNEW, btnEDIT}) {
    b->setFont(buttonFont);
    // Without this, Qt would let Enter press one of these buttons as the dialog's default.
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    row->addWidget(b);
  }
  Body()->addLayout(row);

  connect(btnEnterDB, &QPushButton::clicked, this, &TfrmSelectCompany::btnEnterDBClick);
  connect(btnNEW, &QPushButton::clicked, this, [this] { m_owner->NEWCo(); });
  connect(btnEDIT, &QPushButton::clicked, this, [this] { m_owner->EditCo(); });
}

int TfrmSelectCompany::CurrentRow() const {
  if (DBGridCompanies->IsEmpty()) return -1;
  const int r = DBGridCompanies->CurrentRecord();
  // A filled grid without a current record counts as standing on its first row, so -1 means an
  // empty list and nothing else.
  return r >= 0 ? r : 0;
}

void TfrmSelectCompany::RefreshGrid(int datasetRow) {
  DBGridCompanies->RefreshData();
  // The grid may order its rows differently from the dataset, so the row is translated first. A
  // negative row leaves the position alone.
  if (datasetRow >= 0) DBGridCompanies->GotoViewRow(DBGridCompanies->Model()->viewRow(datasetRow));
}

void TfrmSelectCompany::btnEnterDBClick() {
  bResult = !DBGridCompanies->IsEmpty();
  done(bResult ? Accepted : Rejected);
}

void TfrmSelectCompany::btnOKClick() { btnEnterDBClick(); }
