/*
 * Runs the contracts of one person: the list window, the dialog for a new or changed contract, its
 * checks, saving, deleting and printing. The fixed amounts of a contract are edited in a scratch
 * table and not in the dialog itself. Preparing the dialog refills that table, the two grids write
 * typed amounts into it at once, and ValidateForm reads it back. SaveHokm hands the table's name
 * to the server procedure together with the dialog's fields. The person's ID and names must be set
 * before the list is shown.
 */
#include "contracts/THokm.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "common/PayrollValues.h"
#include "common/ValueGridModel.h"
#include "contracts/HokmDates.h"
#include "contracts/TfrmHokm.h"
#include "contracts/TfrmNewHokm.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "gui/MessageService.h"
#include "gui/RefusalMessage.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"
#include "report/TfrmPrintReports.h"
#include "temptables/TMakeTempTable.h"

namespace {

// The picked-value box's code as the procedures take it: 0 for none.
qint64 codeOf(const TTolvanePNLValue* box) {
  bool ok = false;
  // Empty or non-numeric text counts as 0, the same as nothing picked.
  const qint64 v = box->sCodeValue.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}

// Code and name are set together, because the name is what the user sees while codeOf reads the
// code alone. A null code becomes "0" with an empty name.
void setPicked(TTolvanePNLValue* box, const QVariant& code, const QString& name) {
  box->sCodeValue = code.isNull() ? QStringLiteral("0") : code.toString();
  box->edValue->setText(code.isNull() ? QString() : name);
}

// The service of lookups, made for the call when start-up made none.
template <class F>
auto withMainMethods(F f) {
  // A service made here lives until f returns, so f must not keep the reference it is given.
  std::unique_ptr<TMainMethods> own;
  TMainMethods* m = Main_MethodsOBJ;
  if (!m) {
    own = std::make_unique<TMainMethods>();
    m = own.get();
  }
  return f(*m);
}

}  // namespace

THokm::THokm(const QString& tempTable, QObject* owner, TDMMain* dm)
    : QObject(owner), m_tempTable(tempTable), m_dm(dm) {
  // Refused at once, because the later statements on the amounts are built around this name.
  if (TMakeTempTable::RemoveBraket(m_tempTable).isEmpty())
    throw Exception(QStringLiteral("THokm: no contract-items scratch table"));
}

// The pointer is empty when the dialog is already gone, and deleting null does nothing.
THokm::~THokm() { delete frmNewHokm.data(); }

TDMMain& THokm::dm() const {
  // A data module given to the constructor goes before the global one.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  return *d;
}

// A table name cannot be a bound parameter, so the statements join this form into their text.
QString THokm::tempSql() const { return TMakeTempTable::SqlName(m_tempTable); }

// ---------------------------------------------------------------- the list

void THokm::show_HokmTitle() {
  TfrmHokm form;
  frmHokm = &form;
  // frmHokm points at a local object. Declared after the form, this guard is destroyed before it
  // and clears the pointer on each way out, an exception included.
  struct Reset {
    TfrmHokm*& f;
    ~Reset() { f = nullptr; }
  } reset{frmHokm};
  form.lblPersonelName->setText(GPersonelName);
  form.lblPersonelCode->setText(GPersonelCode);
  form.lblKargah->setText(GKaraghName);
  connect(form.btnNew, &QPushButton::clicked, this, [this] { NewHokm(); });
  connect(form.btnEdit, &QPushButton::clicked, this, [this] { EditHokm(); });
  // The ID is read at the moment of the click, so the command acts on the row that is current
  // then.
  connect(form.btnDelete, &QPushButton::clicked, this, [this] { DeleteHokm(frmHokm->CurrentID()); });
  connect(form.btnPrint, &QPushButton::clicked, this, [this] { PrintHokm(frmHokm->CurrentID(), true); });
  connect(form.popDesign, &QAction::triggered, this, [this] { PrintHokm(frmHokm->CurrentID(), false); });
  // Filled before exec(), which does not return until the window closes.
  OpenList();
  form.exec();
}

void THokm::OpenList(const QString& locateID) {
  // Without the list window there is nothing to refresh, so a save made outside it can still call
  // this.
  if (!frmHokm) return;
  TDBGrid* grid = frmHokm->DBGridList;
  // Remembered before the refill, which replaces the rows the position refers to.
  const int row = grid->CurrentViewRow();
  dm().MainADOFun.FillADOQuery(
      frmHokm->ADOQList,
      QStringLiteral("SELECT C.*, J.CName AS JobName, K.CName AS KhedmatName, GH.CName AS GharardadName "
                     "FROM tbl_WContract AS C "
                     "LEFT JOIN tbl_WJob AS J ON J.ID = C.JobID "
                     "LEFT JOIN tbl_WKhedmatLocation AS K ON K.ID = C.KhedmatID "
                     "LEFT JOIN tbl_WGharardadKind AS GH ON GH.ID = C.GharardadKindID "
                     "WHERE C.PersonelID = :p ORDER BY C.Number"),
      dm().MainADOConnection, {{QStringLiteral("p"), GPersonelID.toLongLong()}});
  grid->RefreshData();
  // A given ID wins over the old position. Otherwise the same place is kept, limited to the last
  // row: after the last of five rows is deleted, position 4 becomes 3.
  if (!locateID.isEmpty())
    grid->Locate(QStringLiteral("ID"), locateID);
  else if (row >= 0)
    grid->GotoViewRow(qMin(row, grid->RowCount() - 1));
}

// ---------------------------------------------------------------- the dialog

void THokm::makeDialog(TDataMode mode) {
  DTMode = mode;
  // A dialog left from an earlier call goes first, together with the grid models its views own.
  // The new one is a child of the list window.
  delete frmNewHokm.data();
  frmNewHokm = new TfrmNewHokm(frmHokm);
  TfrmNewHokm* f = frmNewHokm;
  // The connections read frmNewHokm when they fire instead of holding a copy of the pointer.
  connect(f->edGharaddadKind, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { showSearch(frmNewHokm->edGharaddadKind, kGharardad); });
  connect(f->edLocation, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { showSearch(frmNewHokm->edLocation, kLocation); });
  connect(f->edJob, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { showSearch(frmNewHokm->edJob, kJob); });
  connect(f->edCost, &TTolvanePNLValue::OnClickSearchBtn, this,
          [this] { withMainMethods([this](TMainMethods& m) { m.SearchCost(frmNewHokm->edCost); }); });
  // Saving is tried after the checks have passed, and a false answer from either step leaves the
  // dialog open for correction.
  f->OnConfirm = [this] { return ValidateForm() && SaveHokm(DTMode, m_editID); };

  // the grids edit the amounts in the scratch table
  auto model = [this](QTableView* view, TADOQuery* q, const QString& title) {
    // The model is a child of its view and goes when the dialog does, whereas the dataset it shows
    // is a member of this object and stays.
    auto* m = new TValueGridModel(view);
    m->SetColumns({{QStringLiteral("ElementName"), title, false, {}},
                   {QStringLiteral("Value"), QStringLiteral("مبلغ"), true, QStringLiteral("#,##0.##")}});
    m->SetDataSet(q);
    // Writes one amount through to the scratch table. The grid row is turned into the table's ID
    // by way of the cached dataset, which is why openGrids selects ID although no column shows it.
    m->SetWriter([this, q](int row, const QString&, const QString& typed, QVariant* stored) {
      QString why;
      if (!PayrollValues::ParseAmount(typed, stored, &why)) {
        MessageService::alarm(why, ErrorMsg);
        return false;
      }
      // The checked amount is bound as text, hence the CAST. A cleared cell gives a null and sets
      // Value to NULL.
      dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE ") + tempSql() +
                                        QStringLiteral(" SET Value = CAST(:v AS numeric) WHERE ID = :id"),
                                    dm().TEMPADOConnection,
                                    {{QStringLiteral("v"), *stored},
                                     {QStringLiteral("id"), q->Value(row, q->FieldIndex(QStringLiteral("ID")))}});
      return true;
    });
    view->setModel(m);
    view->horizontalHeader()->resizeSection(0, 280);
    return m;
  };
  // Each grid has its own dataset, and openGrids fills this one with Kind 1 and the next with Kind
  // 2.
  m_mazayaModel = model(f->gridMazaya, &m_mazaya, QStringLiteral("مزایا  (قراردادی - ثابت)"));
  m_kosoratModel = model(f->gridKosorat, &m_kosorat, QStringLiteral("کسورات (قراردادی - ثابت)"));
}

void THokm::openGrids() {
  // One statement serves both grids; the bound kind tells them apart. Ordering by ID keeps the
  // rows in the order in which they were inserted.
  const QString sql = QStringLiteral("SELECT ID, ElemntID, ElementName, Kind, Value FROM ") + tempSql() +
                      QStringLiteral(" WHERE Kind = :k ORDER BY ID");
  dm().MainADOFun.FillADOQuery(m_mazaya, sql, dm().TEMPADOConnection, {{QStringLiteral("k"), 1}});
  dm().MainADOFun.FillADOQuery(m_kosorat, sql, dm().TEMPADOConnection, {{QStringLiteral("k"), 2}});
  // The models hold the datasets but do not see them being refilled, so they are told here. They
  // may be null when no dialog was made yet.
  if (m_mazayaModel) m_mazayaModel->Reload();
  if (m_kosoratModel) m_kosoratModel->Reload();
}

void THokm::Default_FillElemntItemInHokm() {
  // Clearing and refilling belong together: the commit is reached when both statements have run.
  TTransaction tr(dm().TEMPADOConnection);
  // emptied as every work table is, through the one guard of them all
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("SELECT FUN_WorkClear(ARRAY[:t])"), dm().TEMPADOConnection,
                                {{QStringLiteral("t"), m_tempTable}});
  // Gives one row for each element of Class 1. Value is not set here; the amounts come from typing
  // or, for an existing contract, from FillContractForm. The connection used has to see
  // tbl_WElement as well as the scratch table.
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("INSERT INTO ") + tempSql() +
                                    QStringLiteral(" (ElemntID, ElementName, Kind) "
                                                   "SELECT ID, ElementName, Kind FROM tbl_WElement "
                                                   "WHERE Class = 1 ORDER BY ID"),
                                dm().TEMPADOConnection);
  tr.Commit();
  openGrids();
}

void THokm::PrepareNewHokm() {
  // The dialog comes first, because filling the table reloads the grid models that makeDialog
  // creates.
  makeDialog(dNew);
  m_editID = QStringLiteral("0");
  Default_FillElemntItemInHokm();
  TfrmNewHokm* f = frmNewHokm;
  f->pnlHeader->setText(QStringLiteral("حکم جدید ") + GPersonelName);
  TDateCls dates;
  const QString today = dates.GetTodayShamsiDate();
  f->edStartDate->SetDateValue(today);
  // Today's date a year on is a proposal that the user can change; for 1403/06/31 it is
  // 1404/06/31.
  f->edEndDate->SetDateValue(HokmDates::ProposedEndDate(today));
  f->edINS7->SetValue(QStringLiteral("7"));
  f->edINS20->SetValue(QStringLiteral("20"));
  f->edINS3->SetValue(QStringLiteral("3"));
  f->PageControl->setCurrentIndex(0);
}

bool THokm::PrepareEditHokm() {
  // No list window or no current row means there is nothing to edit; EditHokm then opens no
  // dialog.
  if (!frmHokm || frmHokm->CurrentID().isEmpty()) return false;
  makeDialog(dEdit);
  m_editID = frmHokm->CurrentID();
  // The full list of elements is laid out first and the contract's amounts are put over it.
  // Elements that the contract has no item for therefore appear as well, with no amount.
  Default_FillElemntItemInHokm();
  FillContractForm();
  frmNewHokm->PageControl->setCurrentIndex(0);
  frmNewHokm->pnlHeader->setText(QStringLiteral("اصلـاح حکم ") + GPersonelName);
  return true;
}

void THokm::runDialog() {
  frmNewHokm->exec();
  // exec() has returned, so the dialog can go. Saving took place while it was open, through
  // OnConfirm.
  delete frmNewHokm.data();
}

void THokm::NewHokm() {
  PrepareNewHokm();
  runDialog();
}

void THokm::EditHokm() {
  if (PrepareEditHokm()) runDialog();
}

void THokm::FillContractForm() {
  TfrmNewHokm* f = frmNewHokm;
  // The fields come from the current row of the list's dataset, so that row must still be the
  // contract in m_editID.
  const TADOQuery& q = frmHokm->ADOQList;
  auto field = [&q](const char* name) { return q.FieldByName(QLatin1String(name)).Value(); };
  f->edNumber->SetValue(field("Number").toString());
  f->edStartDate->SetDateValue(field("StartDate").toString().trimmed());
  f->edEndDate->SetDateValue(field("EndDate").toString().trimmed());
  const QVariant kind = field("GharardadKindID"), job = field("JobID"), place = field("KhedmatID"),
                 cost = field("CostCenterCode");
  // The list row holds codes, so the names for the boxes are looked up one by one. A code that is
  // not found shows an empty name but is kept as the code.
  setPicked(f->edGharaddadKind, kind, Get_PayrollDataName(kind.toString(), kGharardad));
  setPicked(f->edLocation, place, Get_PayrollDataName(place.toString(), kLocation));
  setPicked(f->edJob, job, Get_PayrollDataName(job.toString(), kJob));
  setPicked(f->edCost, cost,
            withMainMethods([&](TMainMethods& m) { return m.GET_CostCenterName(cost.toString()); }));
  f->edINS7->SetValue(Money::fromVariant(field("Ins7")).toString());
  f->edINS20->SetValue(Money::fromVariant(field("Ins20")).toString());
  f->edINS3->SetValue(Money::fromVariant(field("Ins3")).toString());
  const int kasr = int(field("KasrBimeAzTax").toLongLong());
  // A stored choice outside the box's entries falls back to the first one.
  f->CmboKasrBimeAzMaliat->setCurrentIndex(kasr >= 0 && kasr < f->CmboKasrBimeAzMaliat->count() ? kasr : 0);

  // Copies the saved amounts by element. An item whose element is not in the scratch table matches
  // no row and does not show up in the dialog.
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE ") + tempSql() +
                                    QStringLiteral(" AS S SET Value = I.Value FROM tbl_WContractItem AS I "
                                                   "WHERE I.ContractID = :c AND I.ElemntID = S.ElemntID"),
                                dm().TEMPADOConnection, {{QStringLiteral("c"), m_editID.toLongLong()}});
  // Read again, because the grids were filled before the UPDATE put the amounts in.
  openGrids();
}

QString THokm::Get_PayrollDataName(const QString& PID, Tkind knd) const {
  bool ok = false;
  const qint64 id = PID.trimmed().toLongLong(&ok);
  // A null code arrives as empty text and ends here without a query.
  if (!ok) return {};
  TADOQuery q;
  // the table is the program's own constant
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT CName FROM ") + TfrmSearchDataPayroll::TableOf(knd) +
                                   QStringLiteral(" WHERE ID = :id"),
                               dm().MainADOConnection, {{QStringLiteral("id"), id}});
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CName")).AsString();
}

void THokm::showSearch(TTolvanePNLValue* EditSearch, Tkind knd) {
  TfrmSearchDataPayroll frm;
  // Set before the form is shown, because it decides which table is searched.
  frm.kindData = knd;
  TGUI::ShowSearchForm(&frm, EditSearch->edValue);
  // A search closed without a choice empties the box, an earlier pick included, and sets the code
  // back to 0, which codeOf reads as none.
  if (frm.bResult) {
    EditSearch->sCodeValue = QString::number(frm.GID);
    EditSearch->edValue->setText(frm.GName);
  } else {
    EditSearch->sCodeValue = QStringLiteral("0");
    EditSearch->edValue->setText(QString());
  }
}

// ---------------------------------------------------------------- checks and save

bool THokm::refuse(const QString& text, QWidget* focus) {
  // The message comes first and the focus afterwards, so the cursor stands in the faulty field
  // once the message is closed. The constant false lets a check refuse in a single return.
  MessageService::alarm(text, ErrorMsg);
  if (focus) focus->setFocus();
  return false;
}

// Checks run from the cheap to the costly: the typed fields first, then the scratch table, then
// the server. The first failure ends them, so the user sees one message at a time.
bool THokm::ValidateForm() {
  TfrmNewHokm* f = frmNewHokm;
  const QString start = f->edStartDate->GetDateValue();
  const QString end = f->edEndDate->GetDateValue();
  if (start.isEmpty()) return refuse(kMsgNoStart, f->edStartDate->edDay);
  if (end.isEmpty()) return refuse(kMsgNoEnd, f->edEndDate->edDay);
  if (!TDateCls::IsSolarDate(start)) return refuse(kMsgBadStart, f->edStartDate->edDay);
  if (!TDateCls::IsSolarDate(end)) return refuse(kMsgBadEnd, f->edEndDate->edDay);
  // Plain text comparison follows the calendar because YYYY/MM/DD has a fixed width and starts
  // with the year: "1403/09/30" is less than "1403/10/01". Both dates have passed the calendar
  // check by now, and an end equal to the start is allowed.
  if (end < start) return refuse(kMsgEndBeforeStart, f->edEndDate->edDay);
  if (codeOf(f->edGharaddadKind) == 0) return refuse(kMsgNoKind, f->edGharaddadKind->edValue);

  TADOQuery q;
  // One amount above zero among the Kind 1 rows is enough. Rows without an amount are NULL and
  // count as 0. The grids have already written their accepted values, so the table is asked and
  // not the cells.
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT 1 FROM ") + tempSql() +
                                   QStringLiteral(" WHERE COALESCE(Value, 0) > 0 AND Kind = 1 LIMIT 1"),
                               dm().TEMPADOConnection);
  if (q.IsEmpty()) {
    // The grid's page must be in front before the focus goes there, since a widget on a hidden
    // page cannot take it.
    f->PageControl->setCurrentIndex(0);
    return refuse(kMsgNoBenefit, f->gridMazaya);
  }
  // An edited contract passes its own ID along, so that the server can tell it from the person's
  // others; a new one passes 0.
  dm().MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT FUN_PAR_ContractOverlaps(:p, :s, :e, :c) AS O"), dm().MainADOConnection,
      {{QStringLiteral("p"), GPersonelID.toLongLong()},
       {QStringLiteral("s"), start},
       {QStringLiteral("e"), end},
       {QStringLiteral("c"), DTMode == dEdit ? m_editID.toLongLong() : 0}});
  if (q.FieldByName(QStringLiteral("O")).AsBoolean()) return refuse(kMsgOverlap, f->edStartDate->edDay);
  return true;
}

bool THokm::SaveHokm(TDataMode DT, const QString& AInput_ContractID) {
  TfrmNewHokm* f = frmNewHokm;
  QString id, number;
  try {
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_SaveContract"));
    // iNEW_Edit is 0 for a new contract and 1 for a changed one, and a new one also sends 0 as its
    // ID. Boxes with nothing picked send 0. The amounts are not among the arguments: TEMPTable
    // names the scratch table that holds them.
    call.Arg(QStringLiteral("iNEW_Edit"), DT == dNew ? 0 : 1, QStringLiteral("integer"))
        .Arg(QStringLiteral("PersonelID"), GPersonelID.toLongLong(), QStringLiteral("integer"))
        .Arg(QStringLiteral("ContractID"), DT == dNew ? 0 : AInput_ContractID.toLongLong(), QStringLiteral("integer"))
        .Arg(QStringLiteral("SDate"), f->edStartDate->GetDateValue(), QStringLiteral("text"))
        .Arg(QStringLiteral("EDate"), f->edEndDate->GetDateValue(), QStringLiteral("text"))
        .Arg(QStringLiteral("GharardadKind"), codeOf(f->edGharaddadKind), QStringLiteral("integer"))
        .Arg(QStringLiteral("LocID"), codeOf(f->edLocation), QStringLiteral("integer"))
        .Arg(QStringLiteral("Cost"), codeOf(f->edCost), QStringLiteral("integer"))
        .Arg(QStringLiteral("JobID"), codeOf(f->edJob), QStringLiteral("integer"))
        .Arg(QStringLiteral("Ins7"), f->edINS7->Value(), QStringLiteral("numeric"))
        .Arg(QStringLiteral("Ins20"), f->edINS20->Value(), QStringLiteral("numeric"))
        .Arg(QStringLiteral("Ins3"), f->edINS3->Value(), QStringLiteral("numeric"))
        .Arg(QStringLiteral("KasrBimeAzTax"), f->CmboKasrBimeAzMaliat->currentIndex(), QStringLiteral("integer"))
        .Arg(QStringLiteral("TEMPTable"), m_tempTable, QStringLiteral("text"));
    call.Exec();
    // The procedure answers the ID and number of the contract; both are read here while the call
    // object still exists.
    id = call.Out(QStringLiteral("Return_ContractID")).AsString();
    number = call.Out(QStringLiteral("Return_Number")).AsString();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // the dialog stays open with what was typed
    MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    return false;
  }
  // The list is read again and placed on the saved contract by its ID, because a new contract or a
  // changed number may stand at another position.
  f->edNumber->SetValue(number);
  OpenList(id);
  return true;
}

// ---------------------------------------------------------------- delete and print

void THokm::DeleteHokm(const QString& AInput_ContractID) {
  if (AInput_ContractID.isEmpty()) return;
  if (!MessageService::askDestructive(kMsgDelete)) return;
  // Made outside the lambda, because its answers are read after the call has run.
  TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PAR_DeleteContract"));
  call.Arg(QStringLiteral("ContractID"), AInput_ContractID.toLongLong(), QStringLiteral("integer"));
  // Stops when the write did not go through, since there would be no Result to read.
  if (!RefusalMessage::Written(DbWork::Delete, [&call] { call.Exec(); })) return;
  // The procedure can also decline without raising an error: any Result but 1 comes with its own
  // text. The list is read again in both cases.
  if (call.Out(QStringLiteral("Result")).AsInteger() != 1)
    MessageService::alarm(call.Out(QStringLiteral("ResultMessage")).AsString(), ErrorMsg);
  OpenList();
}

void THokm::PrintHokm(const QString& PHokmID, bool PPreview) {
  if (PHokmID.isEmpty()) return;
  TfrmPrintReports print(this);
  // The query, its parameter and the report's name must be set before the last call, which uses
  // them. PPreview is true from the print button and false from the design command.
  print.sSQLReport = QStringLiteral("SELECT * FROM FUN_PAR_PrintHokm(:id)");
  print.SQLParams = {{QStringLiteral("id"), PHokmID.toLongLong()}};
  print.sReportFileName = QStringLiteral("HokmPrint.fr3");
  print.PrintPreview_Design(PPreview);
}
