/*
 * Runs a check list for one action kind: it shows the matching checks, collects ticks and applies
 * the action to the ticked ones. actKind must be set before ShowCheckList, which builds the base
 * query; search, filter and requery all go through open, which adds their condition to it. Ticks
 * are kept by CheckID with their amounts, apart from the rows shown. CheckAction then either
 * copies the checks into a payment's table or takes the dialog's values into members, from which
 * ActingChecks makes its server call.
 */
#include "checkaction/TCheckAction.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "checkaction/TfrmCheckAction.h"
#include "common/TreasuryInput.h"
#include "checkaction/TfrmCheckList_Action.h"
#include "checkfilter/TfrmFilterCheckList.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "date/DocumentDate.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "payment/TPayment.h"
#include "security/TSecurity.h"

// When set, it is called instead of showing the dialog. It has to leave bResult true for the run
// to go ahead.
std::function<void(TfrmCheckAction&)> TCheckAction::DialogHook;

namespace {
// CheckID settles the order of checks due on the same day. The leading blank is needed because the
// text is joined straight onto the condition.
const QString kOrder = QStringLiteral(" ORDER BY SarResid_Date,CheckID");
// Gives code fields a number to send: " 12 " becomes "12" and a blank text becomes "0".
QString orZero(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }
QString money(const Money& m) { return m.format(QStringLiteral("#,0")); }
}  // namespace

TCheckAction::TCheckAction(QObject* owner, TDMMain* dm) : QObject(owner), m_dm(dm) {}

TCheckAction::~TCheckAction() {
  // The filter window was built on the list window, so it goes first.
  if (frmFilter) delete frmFilter.data();
  if (frmList) delete frmList.data();
}

TDMMain& TCheckAction::dm() const {
  // The module given to the constructor wins over the global one, which is looked up at each call.
  // With neither present this throws, so callers can use the reference without a test.
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("The data module does not exist"));
  return *d;
}

TMainMethods& TCheckAction::methods() const {
  if (!Main_MethodsOBJ) throw Exception(QStringLiteral("The lookup service does not exist"));
  return *Main_MethodsOBJ;
}

QString TCheckAction::today() const {
  // Uses the shared date object when there is one and a local one otherwise, so a date is
  // available even without the lookup service.
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

QString TCheckAction::GET_CheckStatus() const { return QString::number(ActionKindInfo(actKind).newStatus); }

bool TCheckAction::Get_CheckActivation() const { return ActionKindInfo(actKind).active; }

// ---------------------------------------------------------------- the list

void TCheckAction::ShowCheckList(bool show) {
  // Ticks belong to this object and not to the window, so without this a second list would start
  // with those of the first.
  OFFTIK();
  if (frmList) delete frmList.data();
  frmList = new TfrmCheckList_Action(nullptr);
  TfrmCheckList_Action* f = frmList;
  const TActionKindInfo& info = ActionKindInfo(actKind);
  const bool edit = IsEditKind(actKind);
  f->setWindowTitle(info.title);
  f->lblTitle->setText(info.title);
  if (info.titleColor.isValid()) FormStyle::setTextColor(f->lblTitle, info.titleColor);
  f->btnAction->setText(info.button);
  f->popAction->setText(info.button);
  f->btnEditCheck->setVisible(edit);
  f->btnDeleteCheck->setVisible(edit);
  // the correction lists have nothing to delete a check with yet
  f->btnDeleteCheck->setEnabled(false);
  if (edit) {
    f->popAction->setEnabled(false);
    f->popSelect->setEnabled(false);
    f->btnAction->hide();
    // The columns are changed in a copy and set back as a whole; the tick column is hidden because
    // the correction lists act on the current row.
    QList<TGridColumn> cols = f->DBGridList->Model()->columns();
    for (TGridColumn& c : cols)
      if (c.field == QLatin1String("CheckBox")) c.visible = false;
    f->DBGridList->SetColumns(cols);
  }
  // The grid asks by row, but the answer goes by CheckID. A check ticked on row 3 is therefore
  // still ticked when a search moves it to row 0.
  f->IsRowTicked = [this](int r) {
    const int fi = frmList ? frmList->ADOQList.FieldIndex(QStringLiteral("CheckID")) : -1;
    return fi >= 0 && m_ticks.contains(frmList->ADOQList.Value(r, fi).toLongLong());
  };
  f->SearchChanged = [this] {
    if (frmList) SearchCheck(frmList->edSearch->Value());
  };
  f->TickClicked = [this] { SelectRow(false); };
  connect(f->popSelect, &QAction::triggered, this, [this] { SelectRow(true); });
  connect(f->btnAction, &QPushButton::clicked, this, [this] { CheckAction(); });
  connect(f->sbtnFilter, &QPushButton::clicked, this, [this] { FilterChecks(false); });
  connect(f->sbtnDeleteFilter, &QPushButton::clicked, this, [this] { FilterChecks(true); });
  connect(f->btnEditCheck, &QPushButton::clicked, this, [this] {
    TfrmCheckList_Action* l = frmList;
    const int r = l ? l->DBGridList->CurrentRecord() : -1;
    // Without a current row there is nothing to edit.
    if (r < 0) return;
    Edit_Check(l->ADOQList.FieldByName(QStringLiteral("CheckID")).AsString(),
               l->ADOQList.FieldByName(QStringLiteral("Check_Kind")).AsInteger());
  });

  // the register's rows with the owner by the party's own name
  sSQLMain =
      QStringLiteral("SELECT *,SUM(Check_Money) OVER() AS SumMoney FROM FUN_PM_CheckLists() WHERE ") + info.condition;
  open(QString(), {});
  refreshTickPanel();
  // Without show the list is built and filled but no modal loop starts, so the caller can go on
  // working with it.
  if (show) {
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->exec();
  }
}

void TCheckAction::open(const QString& extra, const SqlParams& params) {
  TfrmCheckList_Action* f = frmList;
  if (!f) return;
  // Remembered so that Requery can repeat the same narrowing. Only one such condition is kept: a
  // search replaces a filter and the other way round.
  m_extra = extra;
  m_extraParams = params;
  dm().MainADOFun.FillADOQuery(f->ADOQList, sSQLMain + extra + kOrder, dm().MainADOConnection, params);
  f->RefreshList();
  f->ShowHistory();
  refreshSums();
}

void TCheckAction::Requery(qint64 keepCheckID) {
  open(m_extra, m_extraParams);
  // Reloading loses the current row, so it is looked up again by its id. Zero means that there is
  // no row to return to.
  if (keepCheckID && frmList) frmList->DBGridList->Locate(QStringLiteral("CheckID"), QString::number(keepCheckID));
}

void TCheckAction::refreshSums() {
  TfrmCheckList_Action* f = frmList;
  if (!f) return;
  const bool empty = f->ADOQList.IsEmpty();
  // An empty result has no row to carry the total, hence the fixed "0".
  f->edSumMondeh->setText(
      empty ? QStringLiteral("0") : money(Money::parse(f->ADOQList.Value(0, f->ADOQList.FieldIndex(QStringLiteral("SumMoney"))).toString())));
}

void TCheckAction::refreshTickPanel() {
  TfrmCheckList_Action* f = frmList;
  // OFFTIK also runs before the first window exists, so a missing list is normal here.
  if (!f) return;
  f->edCountTik->setText(QString::number(iSumTedadTiked));
  f->edSumChecked->setText(money(cSumRowTiked));
  f->pnlTik->setVisible(cSumRowTiked > Money());
  // The ticks are not part of the dataset, so the grid learns nothing of a change and has to be
  // repainted.
  f->DBGridList->viewport()->update();
}

void TCheckAction::OFFTIK() {
  m_ticks.clear();
  cSumRowTiked = Money();
  iSumTedadTiked = 0;
  refreshTickPanel();
}

// ---------------------------------------------------------------- ticks

bool TCheckAction::toggle(int r) {
  TfrmCheckList_Action* f = frmList;
  const TADOQuery& q = f->ADOQList;
  const qint64 id = q.Value(r, q.FieldIndex(QStringLiteral("CheckID"))).toLongLong();
  if (m_ticks.contains(id)) {
    // Subtracts the amount remembered at ticking, not the one now in the row, so the sum stays
    // right if the row has changed since. With 1,000 and 2,500 ticked the sum is 3,500; unticking
    // the first leaves 2,500 and a count of 1.
    cSumRowTiked = cSumRowTiked - m_ticks.take(id);
    --iSumTedadTiked;
    return true;
  }
  // Only ticking gets this far, as unticking has returned above. A check whose number is already
  // in the payment's table is refused, and the sums stay as they were.
  if (actKind == act_Temp_Vagozary &&
      IsExist_Check_INTEMP_Vagozary(q.Value(r, q.FieldIndex(QStringLiteral("Check_Number"))).toString())) {
    MessageService::alarm(QStringLiteral("این چک در  این رسید  ثبت شده است"), ErrorMsg);
    return false;
  }
  const Money amount = Money::parse(q.Value(r, q.FieldIndex(QStringLiteral("Check_Money"))).toString());
  m_ticks.insert(id, amount);
  cSumRowTiked = cSumRowTiked + amount;
  ++iSumTedadTiked;
  return true;
}

void TCheckAction::SelectRow(bool bNEXT) {
  TfrmCheckList_Action* f = frmList;
  if (!f || IsEditKind(actKind)) return;
  const int r = f->DBGridList->CurrentRecord();
  if (r >= 0) {
    toggle(r);
    // The menu action moves on to the next row, so repeated use ticks a run of checks; a click on
    // the tick box stays where it is.
    if (bNEXT) f->DBGridList->Next();
  }
  refreshTickPanel();
}

bool TCheckAction::TickCheck(qint64 checkID) {
  TfrmCheckList_Action* f = frmList;
  if (!f || !f->DBGridList->Locate(QStringLiteral("CheckID"), QString::number(checkID))) return false;
  // This toggles: a check that was already ticked loses its tick and the result is false. The
  // result is also false when the tick was refused.
  SelectRow(false);
  return m_ticks.contains(checkID);
}

// ---------------------------------------------------------------- search and filter

bool TCheckAction::SearchCheck(const QString& sInput) {
  try {
    // Clearing the search box brings back the whole list of this kind.
    if (sInput.isEmpty()) {
      open(QString(), {});
      return true;
    }
    // The three conditions share one parameter list, so each needs a parameter name of its own.
    const TextSearch::Condition n = TextSearch::startsWith(QStringLiteral("Check_Number"), sInput, QStringLiteral("s_num"));
    const TextSearch::Condition s = TextSearch::startsWith(QStringLiteral("Sayad_Number"), sInput, QStringLiteral("s_sayad"));
    const TextSearch::Condition h = TextSearch::contains(QStringLiteral("HesabName"), sInput, QStringLiteral("s_name"));
    SqlParams p;
    p.append(n.params).append(s.params).append(h.params);
    // The brackets keep the three alternatives together. Without them AND would bind first, and a
    // match on the second number or the owner would bring in checks that do not meet the kind's
    // condition.
    open(QStringLiteral(" AND (") + n.sql + QStringLiteral(" OR ") + s.sql + QStringLiteral(" OR ") + h.sql +
             QLatin1Char(')'),
         p);
    return true;
  } catch (const EConnectionLost&) {
    // A lost connection is passed to the caller and not reported as a failed search. This handler
    // must stand first, because the first one that matches is taken.
    throw;
  } catch (const Exception& e) {
    MessageService::alarm(QStringLiteral("جستجوی چک با خطا مواجه شد") + QLatin1Char('\n') + e.message(), ErrorMsg);
    return false;
  }
}

void TCheckAction::FilterChecks(bool bRemoveFilter) {
  if (bRemoveFilter) {
    Filter = TCheckFilterState();
    open(QString(), {});
    return;
  }
  // Built on first use only. Later calls reuse the window and hand it the current Filter, which is
  // empty after a removal.
  if (!frmFilter) {
    frmFilter = new TfrmFilterCheckList(frmList);
    frmFilter->SetDefaults(TCheckFilterDefaults::OfYear());
    frmFilter->HideTickGroup();
    Filter = frmFilter->State();
  }
  // If the window is not accepted, the list stays as it is.
  if (!frmFilter->Execute(Filter)) return;
  // the action lists narrow by due date, amount, owner and description
  const TCheckFilterSql c = CheckFilterConditions(Filter, cfDates | cfMoney | cfOwner | cfComment);
  open(c.sql, c.params);
}

// ---------------------------------------------------------------- the action

void TCheckAction::prepareDialog(TfrmCheckAction& d) {
  const TActionKindInfo& info = ActionKindInfo(actKind);
  d.setWindowTitle(info.title);
  d.lblTitle->setText(info.button);
  d.SetAccountShown(info.hasAccount);
  d.lbDate->setText(info.dateLabel);
  if (info.hasAccount) d.lbHesab->setText(info.accountLabel);
  // The callbacks hold this object and not copies of its data. That works because the dialog is a
  // local of CheckAction and ends before this object does.
  d.AccountRefusal = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return TreasuryInput::AccountRefusal(dm(), k, m, t1, t2);
  };
  d.HesabName = [this](const QString& k, const QString& m, const QString& t1, const QString& t2) {
    return methods().GetHesab_Name(k, m, t1, t2);
  };
  d.DateRefusal = [this](const QString& box, const QString& date) { return TreasuryInput::YearDate(dm(), box, date); };
  // both dates are days of the working year: a year typed into them is one of the year's
  for (TEditDate2* box : {d.edSanadDate, d.edActionDate}) DocumentDate::KeepTo(box, DocumentDate::Bounds(dm()));
  // the number this run's voucher is going to take (unless another computer takes it first)
  TADOQuery next;
  dm().MainADOFun.FillADOQuery(next, QStringLiteral("SELECT FUN_GETMAX_SanadNumber(:y::bigint) AS SN"),
                               dm().MainADOConnection, {{QStringLiteral("y"), orZero(dm().sFinancialYear_Code)}});
  // For display only; the number reported after the run is the one the server call returns.
  d.edSanadNum->setText(next.FieldByName(QStringLiteral("SN")).AsString());
  d.edSanadDate->SetDateValue(today());
  d.edActionDate->SetDateValue(today());
  if (actKind == actJaraynVosol) {
    // the collection account lies under the in-collection system account, which may name its general account only
    QString hint;
    const bool whole = TreasuryInput::PresetSystemAccount(dm(), hDarjaryanVosol, d.edHesabAction, &hint);
    d.ShowAccountName();
    d.edHesbName->setPlaceholderText(hint);
    const QString k = d.edHesabAction->KolCode();
    // A code of "0" means that no general account is set, and then the choice is not restricted.
    d.RequiredKol = k == QLatin1String("0") ? QString() : k;
    d.RequiredKolName = TreasuryInput::CodeText(k) + QStringLiteral(" «") + methods().GetHesabKol_Name(k) +
                        QStringLiteral("»");
    // The focus goes to the first part still to be filled: the second-level code if it is "0",
    // otherwise the first detail code.
    if (!whole) d.FirstFocus = d.edHesabAction->MoeenCode() == QLatin1String("0") ? d.edHesabAction->edMoeenCode
                                                                                   : d.edHesabAction->edTaf1;
  }
  // Copied into the handler below, which runs long after this function has returned.
  const QString kolFilter = d.RequiredKol;
  connect(d.edHesabAction, &TTolvaneCoding::OnClickSearchBtn, &d, [&d, kolFilter] {
    if (TreasuryInput::SearchAccount(d.edHesabAction, kolFilter)) d.ShowAccountName();
  });
  connect(d.edCost, &TTolvanePNLValue::OnClickSearchBtn, &d, [this, &d] { methods().SearchCost(d.edCost); });
}

void TCheckAction::CheckAction() {
  TfrmCheckList_Action* f = frmList;
  if (!f || IsEditKind(actKind)) return;
  if (!IsTiked()) {
    MessageService::alarm(QStringLiteral("چکی انتخاب نشده است"), ErrorMsg);
    return;
  }
  // Spent checks need no dialog and no voucher here. Closing the list ends its modal loop and
  // takes control back to the payment.
  if (actKind == act_Temp_Vagozary) {
    Insertchecks_tblTemp_Payment_Vagozry();
    f->close();
    return;
  }
  TfrmCheckAction d(f);
  prepareDialog(d);
  // while the dialog is open the list shows the checks it acts on
  QVariantList ids;
  // The ids travel as one array parameter, so the statement is the same for one check or a
  // hundred.
  for (qint64 id : m_ticks.keys()) ids << id;
  open(QStringLiteral(" AND CheckID = ANY(:tik::bigint[])"), {{QStringLiteral("tik"), ids}});
  if (DialogHook) DialogHook(d);
  else d.exec();
  if (d.bResult) {
    // ActingChecks reads members and not the dialog, so the values are copied out before the
    // dialog is destroyed.
    sSanadDate = d.edSanadDate->GetDateValue();
    sActionDate = d.edActionDate->GetDateValue();
    sSanadComment = d.edSanadComment->text();
    sCostCode = orZero(d.edCost->sCodeValue);
    if (d.AccountShown()) {
      sACT_K = orZero(d.edHesabAction->KolCode());
      sACT_M = orZero(d.edHesabAction->MoeenCode());
      sACT_T1 = orZero(d.edHesabAction->Taf1Code());
      sACT_T2 = orZero(d.edHesabAction->Taf2Code());
    } else {
      // The members live on between runs; zeroing them keeps an earlier account out of an action
      // that has none.
      sACT_K = sACT_M = sACT_T1 = sACT_T2 = QStringLiteral("0");
    }
    ActingChecks();
  }
  // the filter goes either way, as the run's new states do not fit it any more
  Filter = TCheckFilterState();
  // Runs after success, failure and cancel alike, since the list was narrowed to the ticked checks
  // for the dialog. After a failure the ticks are still there for another try.
  open(QString(), {});
}

bool TCheckAction::ActingChecks() {
  // Kinds 10 to 12 post no voucher and are turned away before any server call.
  if (!IsRunKind(actKind)) return false;
  if (!IsTiked()) {
    MessageService::alarm(QStringLiteral("چکی انتخاب نشده است"), ErrorMsg);
    return false;
  }
  QVariantList ids;
  for (qint64 id : m_ticks.keys()) ids << id;
  // With nobody signed in, or an empty id, a null goes to the server and not a user number 0.
  const QVariant user = Security_OBJ && !Security_OBJ->sUSER_ID.isEmpty() ? QVariant(Security_OBJ->sUSER_ID.toInt())
                                                                          : QVariant();
  try {
    TTransaction tr(dm().MainADOConnection);
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_PM_CheckAction"));
    // ActKind is sent as the enumerator's ordinal, so the order of TActionKind is part of the
    // agreement with the procedure and cannot be changed on this side alone.
    call.Arg(QStringLiteral("iYearCode"), dm().sFinancialYear_Code, QStringLiteral("bigint"))
        .Arg(QStringLiteral("ActKind"), int(actKind), QStringLiteral("integer"))
        .Arg(QStringLiteral("CheckIDs"), ids, QStringLiteral("bigint[]"))
        .Arg(QStringLiteral("Sanad_Date"), sSanadDate, QStringLiteral("text"))
        .Arg(QStringLiteral("ActionDate"), sActionDate, QStringLiteral("text"))
        .Arg(QStringLiteral("SanadComment"), sSanadComment, QStringLiteral("text"))
        .Arg(QStringLiteral("CostCode"), orZero(sCostCode), QStringLiteral("bigint"))
        .Arg(QStringLiteral("ACT_K"), orZero(sACT_K), QStringLiteral("bigint"))
        .Arg(QStringLiteral("ACT_M"), orZero(sACT_M), QStringLiteral("bigint"))
        .Arg(QStringLiteral("ACT_T1"), orZero(sACT_T1), QStringLiteral("bigint"))
        .Arg(QStringLiteral("ACT_T2"), orZero(sACT_T2), QStringLiteral("bigint"))
        .Arg(QStringLiteral("UserID_Reg"), user, QStringLiteral("integer"))
        .Arg(QStringLiteral("DateTime_REG"), today(), QStringLiteral("text"));
    call.Exec();
    tr.Commit();
    // Read after the commit, so the voucher's id and number keep their former values if the call
    // or the commit throws.
    sSanadID = call.Out(QStringLiteral("MAXSanad_ID")).AsString();
    sSanadNumber = call.Out(QStringLiteral("Sanad_Num")).AsString();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    // the ticks stay; the dialog's values went with it
    MessageService::alarm(DbErrors::said(e, DbWork::Record), ErrorMsg);
    return false;
  }
  MessageService::alarm(QStringLiteral("در سند حسابداری ") + sSanadNumber + QStringLiteral(" با موفقیت ثبت شد"), InfoMsg);
  // Only a successful run clears the ticks; the checks now have a new status.
  OFFTIK();
  return true;
}

// ---------------------------------------------------------------- spent checks

bool TCheckAction::IsExist_Check_INTEMP_Vagozary(const QString& sCHK_NUM) {
  // Without a payment table there is nothing to compare with, and no check counts as taken.
  if (sVagozaryTableSql.isEmpty()) return false;
  TADOQuery q;
  // The table name is joined into the text because an identifier cannot be bound, while the number
  // goes as a parameter. Trimming both sides makes "123 " equal to "123".
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT 1 FROM ") + sVagozaryTableSql +
                                   QStringLiteral(" WHERE btrim(Check_Num) = btrim(:n) LIMIT 1"),
                               dm().TEMPADOConnection, {{QStringLiteral("n"), sCHK_NUM}});
  return !q.IsEmpty();
}

void TCheckAction::Insertchecks_tblTemp_Payment_Vagozry() {
  // Ticking compared check numbers; the insert below compares GUIDs, so it also leaves out a check
  // that came into the table after it was ticked.
  if (sVagozaryTableSql.isEmpty() || m_ticks.isEmpty()) return;
  QVariantList ids;
  for (qint64 id : m_ticks.keys()) ids << id;
  // one statement; a check already in the table (by its GUID) is not copied twice
  dm().MainADOFun.ExecuteSQLCmd(
      QStringLiteral("INSERT INTO ") + sVagozaryTableSql +
          QStringLiteral(" (CheckGUID, Check_Num, SarResid_Date, BankName, Check_Money, HesabName) "
                         "SELECT C.CheckGUID, C.Check_Number, C.SarResid_Date, C.BankName, C.Check_Money, C.HesabName "
                         "FROM FUN_PM_CheckLists() AS C WHERE C.CheckID = ANY(:ids::bigint[]) AND NOT EXISTS "
                         "(SELECT 1 FROM ") +
          sVagozaryTableSql +
          QStringLiteral(" AS S WHERE S.CheckGUID = C.CheckGUID) ORDER BY C.SarResid_Date, C.CheckID"),
      dm().TEMPADOConnection, {{QStringLiteral("ids"), ids}});
}

// ---------------------------------------------------------------- correction

void TCheckAction::Edit_Check(const QString& CheckID, int iKINDCheck) {
  TPayment p(this, m_dm);
  // Kind 2 is the issued check, as in the list conditions; any other number is handled as a
  // received one.
  p.PayKind = iKINDCheck == 2 ? pkPardakht : pkDaryaft;
  p.EditCheck(CheckID);
  // Reloads with the search or filter still in force and returns to the edited check, whether or
  // not the editor changed it.
  Requery(CheckID.toLongLong());
}
