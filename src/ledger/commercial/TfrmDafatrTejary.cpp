/*
 * Keeps the register of book periods in tbl_DafaterTejary and opens the book of the selected one.
 * The grid shows ADOQList, which OpenList fills; adding, editing, deleting and changing the status
 * each run one SQL statement and then reread the list, so the screen follows the database and not
 * the dialog. The dialog steps (NewPeriod, EditPeriod) are split from the writing steps
 * (AppendPeriod, UpdatePeriod), which can run without a dialog. For a book, PrepareBook runs
 * BookQuery with the current row's dates and passes rows and file type to the report window.
 */
#include "commercial/TfrmDafatrTejary.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "commercial/TfrmDaftarTejary_Insert.h"
#include "commercial/TfrmDaftarTejary_Report.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TEditDate2.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "forms/WindowLook.h"

// Builds the window without touching the database: ADOQList is bound to the grid while still empty
// and gets its rows in FormShow.
TfrmDafatrTejary::TfrmDafatrTejary(QWidget* parent, TDMMain* dm) : TfrmBaseTolvane(parent), m_dm(dm) {
  setWindowTitle(QStringLiteral("سامانه دفاتر تجاری ") + WindowLook::programName());
  auto* outer = new QVBoxLayout(this);
  auto* header = new QLabel(windowTitle(), this);
  header->setObjectName(QStringLiteral("pnlHeader"));
  header->setAlignment(Qt::AlignCenter);
  header->setMinimumHeight(40);
  header->setStyleSheet(
      QStringLiteral("background-color: %1; color: white; font-size: 18px;").arg(LedgerUi::WinColor(12615680).name()));
  outer->addWidget(header);

  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->SetColumns({{QStringLiteral("CALCFileType"), QStringLiteral("نوع فایل"), 90},
                          {QStringLiteral("SDate"), QStringLiteral("از تاریخ"), 110},
                          {QStringLiteral("EDate"), QStringLiteral("تا تاریخ"), 110},
                          {QStringLiteral("REFCode"), QStringLiteral("کد رهگیری پلمپ دفتر"), 250},
                          {QStringLiteral("CALCStatus"), QStringLiteral("وضعیت"), 120}});
  // Runs for single cells while the grid paints. The column is found by field name, so moving
  // columns does not break the colouring, and the raw iStatus is tested, so rewording the status
  // text does not either.
  DBGridList->Model()->setCellStyler([this](int, int datasetRow, int column, TCellStyle& st) {
    if (DBGridList->Model()->fieldName(column).compare(QLatin1String("CALCStatus"), Qt::CaseInsensitive) != 0) return;
    // The index is negative while the query has no such field, as before the first OpenList; the
    // cell then keeps its normal colour.
    const int f = ADOQList.FieldIndex(QStringLiteral("iStatus"));
    if (f >= 0 && datasetRow >= 0 && ADOQList.Value(datasetRow, f).toInt() == 1) st.foreground = QColor(0, 128, 0);
  });
  DBGridList->SetDataSet(&ADOQList);
  outer->addWidget(DBGridList, 1);

  auto* buttons = new QHBoxLayout;
  btnMakeBook = new QPushButton(QStringLiteral("ساخت دفتر تجاری"), this);
  btnNewPeriod = new QPushButton(QStringLiteral("ثبت دفتر تجاری"), this);
  for (QPushButton* b : {btnMakeBook, btnNewPeriod}) {
    // In a dialog, Enter would otherwise press an auto-default button and could start a book by
    // accident.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  outer->addLayout(buttons);
  connect(btnMakeBook, &QPushButton::clicked, this, &TfrmDafatrTejary::MakeBook);
  connect(btnNewPeriod, &QPushButton::clicked, this, &TfrmDafatrTejary::NewPeriod);

  popEdit = new QAction(QStringLiteral("اصلـاح دفتر تجاری"), this);
  popDelete = new QAction(QStringLiteral("حذف دفتر تجاری"), this);
  popSent = new QAction(QStringLiteral("تبدیل وضعیت به ارسال موفق"), this);
  popNotSent = new QAction(QStringLiteral("تبدیل وضعیت به عدم ارسال"), this);
  popBack = new QAction(QStringLiteral("بازگشت"), this);
  popBack->setShortcut(QKeySequence(Qt::Key_Escape));
  // The actions belong to the window as well as the grid, so Escape works wherever the focus is;
  // the grid's own menu leaves out the way back.
  for (QAction* a : {popEdit, popDelete, popSent, popNotSent, popBack}) addAction(a);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGridList->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGridList->addActions({popEdit, popDelete, popSent, popNotSent});
  connect(popEdit, &QAction::triggered, this, &TfrmDafatrTejary::EditPeriod);
  connect(popDelete, &QAction::triggered, this, &TfrmDafatrTejary::DeletePeriod);
  connect(popSent, &QAction::triggered, this, [this] { SetStatus(1); });
  connect(popNotSent, &QAction::triggered, this, [this] { SetStatus(0); });
  connect(popBack, &QAction::triggered, this, &QDialog::reject);
  resize(800, 500);
}

TDMMain& TfrmDafatrTejary::dm() const {
  // The data module given to the constructor wins over the global one. With neither, the exception
  // stops the caller before any SQL is run.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

void TfrmDafatrTejary::FormShow() { OpenList(); }

void TfrmDafatrTejary::OpenList() {
  // SELECT * keeps the raw iStatus and FileType beside the two display texts, and the code decides
  // by the raw values. A NULL in either falls to ELSE: ready to send, and Excel. The order by ID
  // is what lets AppendPeriod find its new row at the end.
  dm().MainADOFun.FillADOQuery(
      ADOQList,
      QStringLiteral("SELECT *, (CASE WHEN iStatus = 1 THEN 'ارسال موفق' ELSE 'آماده ارسال' END) AS CALCStatus, "
                     "(CASE WHEN FileType <> 0 THEN 'CSV' ELSE 'اکسل' END) AS CALCFileType "
                     "FROM tbl_DafaterTejary ORDER BY ID"),
      dm().MainADOConnection);
  DBGridList->RefreshData(true);
}

// A negative record number means that no row is selected. The methods that work on the current
// period test this first, because the field reads after it need a row.
bool TfrmDafatrTejary::hasCurrent() const { return DBGridList->CurrentRecord() >= 0; }

qint64 TfrmDafatrTejary::currentID() const { return ADOQList.FieldByName(QStringLiteral("ID")).AsInteger(); }

void TfrmDafatrTejary::NewPeriod() {
  // Shows the end of the register behind the dialog; with five periods this is view row 4. The
  // test for an empty grid avoids asking for row -1. After a cancel the selection stays there.
  if (!DBGridList->IsEmpty()) DBGridList->GotoViewRow(DBGridList->RowCount() - 1);
  TfrmDaftarTejary_Insert d(this);
  d.exec();
  // The dialog's own flag decides, not the return value of exec.
  if (!d.bResult) return;
  AppendPeriod(d.edSDate->GetDateValue(), d.edEDate->GetDateValue(), d.cmboFileType->currentIndex(),
               d.edRahgiry->text());
}

void TfrmDafatrTejary::AppendPeriod(const QString& sDate, const QString& eDate, int fileType, const QString& refCode) {
  // The statement names neither ID nor iStatus, so the database supplies both for a new period.
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("INSERT INTO tbl_DafaterTejary (SDate, EDate, FileType, REFCode) VALUES (:s, :e, :t, :r)"),
      dm().MainADOConnection, {{"s", sDate}, {"e", eDate}, {"t", fileType}, {"r", refCode}});
  OpenList();
  // As the list is ordered by ID, the period just added is the last row as long as new IDs are the
  // highest.
  DBGridList->GotoViewRow(DBGridList->RowCount() - 1);
}

void TfrmDafatrTejary::EditPeriod() {
  if (!hasCurrent()) return;
  TfrmDaftarTejary_Insert d(this);
  d.edSDate->SetDateValue(ADOQList.FieldByName(QStringLiteral("SDate")).AsString().trimmed());
  d.edEDate->SetDateValue(ADOQList.FieldByName(QStringLiteral("EDate")).AsString().trimmed());
  // Any file type other than 0 selects CSV, as in the list. A stored 2 would thus be written back
  // as 1 once the dialog is confirmed.
  d.cmboFileType->setCurrentIndex(ADOQList.FieldByName(QStringLiteral("FileType")).AsInteger() == 0 ? 0 : 1);
  d.edRahgiry->SetValue(ADOQList.FieldByName(QStringLiteral("REFCode")).AsString());
  d.exec();
  if (!d.bResult) return;
  UpdatePeriod(d.edSDate->GetDateValue(), d.edEDate->GetDateValue(), d.cmboFileType->currentIndex(),
               d.edRahgiry->text());
}

void TfrmDafatrTejary::UpdatePeriod(const QString& sDate, const QString& eDate, int fileType, const QString& refCode) {
  // Tested again here because this method is public and can be called without EditPeriod.
  if (!hasCurrent()) return;
  // The ID must be read before OpenList replaces the rows; afterwards it finds the same period
  // again, wherever it now stands.
  const qint64 id = currentID();
  // iStatus is not among the changed columns, so an edited period keeps its sent mark.
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_DafaterTejary SET SDate = :s, EDate = :e, FileType = :t, REFCode = :r WHERE ID = :id"),
      dm().MainADOConnection, {{"s", sDate}, {"e", eDate}, {"t", fileType}, {"r", refCode}, {"id", id}});
  OpenList();
  DBGridList->Locate(QStringLiteral("ID"), QString::number(id));
}

void TfrmDafatrTejary::DeletePeriod() {
  if (!hasCurrent()) return;
  // This answers from the rows already loaded and spares the user a pointless question; the
  // condition in the DELETE decides on the stored status.
  if (ADOQList.FieldByName(QStringLiteral("iStatus")).AsInteger() == 1) {
    MessageService::alarm(QStringLiteral("امکان حذف نمی باشد زیرا ارسال موفق می باشد"), ErrorMsg);
    return;
  }
  if (!MessageService::askDestructive(QStringLiteral("از حذف اطمینان دارید"))) return;
  // a period marked sent in the meantime stays
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("DELETE FROM tbl_DafaterTejary WHERE ID = :id AND iStatus <> 1"),
                                dm().MainADOConnection, {{"id", currentID()}});
  // Reread even if the DELETE matched nothing, so a period that was kept reappears with its
  // current status.
  OpenList();
}

// The old status is not looked at, so repeating a call writes the same value again. Setting 0 also
// makes a sent period deletable again.
void TfrmDafatrTejary::SetStatus(int iStatus) {
  if (!hasCurrent()) return;
  const qint64 id = currentID();
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE tbl_DafaterTejary SET iStatus = :s WHERE ID = :id"),
                                dm().MainADOConnection, {{"s", iStatus}, {"id", id}});
  OpenList();
  DBGridList->Locate(QStringLiteral("ID"), QString::number(id));
}

// Rows of equal date, number and credit keep one order: by account.
QString TfrmDafatrTejary::BookQuery() {
  // The casts fix the argument types, so PostgreSQL finds the function whatever type the bound
  // values arrive with. Within one document Bes ascends: a row with credit 0 stands before one
  // with credit 500.
  return QStringLiteral(
      "SELECT * FROM FUN_ACC_DaftarTejary(:y::bigint, :s::varchar, :e::varchar) "
      "ORDER BY Sanad_Date, Sanad_Num, Bes, Kol, Moeen");
}

// Gives nullptr without a current period. Otherwise the new window is a child of this one, so it
// is freed with the register at the latest if the caller does not delete it sooner.
TfrmDaftarTejary_Report* TfrmDafatrTejary::PrepareBook() {
  if (!hasCurrent()) return nullptr;
  auto* f = new TfrmDaftarTejary_Report(this);
  // The rows go straight into the report's own query, to which its grid is already bound;
  // RefreshGrid must follow the fill to show them.
  dm().MainADOFun.FillADOQuery(
      f->ADOQList,
      BookQuery(),
      dm().MainADOConnection,
      {{"y", dm().sFinancialYear_Code.toLongLong()},
       {"s", ADOQList.FieldByName(QStringLiteral("SDate")).AsString().trimmed()},
       {"e", ADOQList.FieldByName(QStringLiteral("EDate")).AsString().trimmed()}});
  f->iFileType = int(ADOQList.FieldByName(QStringLiteral("FileType")).AsInteger());
  f->RefreshGrid();
  return f;
}

void TfrmDafatrTejary::MakeBook() {
  // The pointer frees the report when the modal loop ends or throws. Deleting a child takes it off
  // its parent's list, so it is not freed twice.
  std::unique_ptr<TfrmDaftarTejary_Report> f(PrepareBook());
  if (!f) return;
  f->setWindowState(Qt::WindowMaximized);
  f->exec();
}
