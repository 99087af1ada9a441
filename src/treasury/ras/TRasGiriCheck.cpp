/*
 * Runs the saved lists of due dates and amounts: browsing them, opening one under a lock, changing
 * its rows, working out their average due date, then storing, printing or exporting them.
 * BeginDetailList, AcceptHeader and EndDetailList must run in that order, because each relies on
 * the list id and flags set by the one before. The window's rows and the engine hold the same
 * items, tied by the row key, so a change to one needs the same change in the other before RasGiri
 * shows the result. Changed rows stay in memory until Save writes them.
 */
#include "ras/TRasGiriCheck.h"

#include <QFileInfo>
#include <QLabel>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "gui/TGUI.h"
#include "ras/TRasGiri.h"
#include "ras/TRasRowsModel.h"
#include "ras/TfrmDetailRasList.h"
#include "ras/TfrmHeaderRasList.h"
#include "ras/TfrmInputCheck.h"
#include "ras/TfrmListRasCheck.h"
#include "ras/TfrmSearchChecks.h"
#include "report/TfrmPrintReports.h"

namespace {

const QString kMsgInUse =
    QStringLiteral("این لیست در حال حاضر توسط سیستمی دیگر در حال اصلاح است. امکان تداخل در داده ها وجود دارد!");
const QString kMsgEmptyList = QStringLiteral("لیست نمیتواند خالی باشد!");
const QString kMsgSaved = QStringLiteral("لیست چک ها ذخیره شد.");
const QString kMsgError = QStringLiteral("خطا: ");
const QString kAskDeleteRow = QStringLiteral("آیا میخواهید این ردیف را پاک کنید؟");
const QString kAskDeleteList = QStringLiteral("آیا میخواهید این لیست راس گیری را پاک کنید؟");
const QString kMsgListBusy = QStringLiteral("این لیست توسط کاربری دیگر درحال استفاده است، نمیتوانید آن را پاک کنید!");
const QString kMsgDeleteError = QStringLiteral("خطا در حذف: ");
const QString kMsgSaveFirst = QStringLiteral("لطفا ابتدا لیست را ذخیره کنید!");
const QString kTemplate = QStringLiteral("RasCheckList.fr3");

}  // namespace

// m_db is built through dm(), which reads m_dm, so m_dm has to stay declared before m_db in the
// class. With neither an argument nor the program-wide module, dm() throws and no controller is
// made.
TRasGiriCheck::TRasGiriCheck(QObject* owner, TDMMain* dm)
    : QObject(owner),
      RasGiri_OBJ(new TRasGiri(this)),
      m_dm(dm ? dm : DMMain),
      m_db(this->dm().MainADOFun, this->dm().MainADOConnection) {}

TRasGiriCheck::~TRasGiriCheck() {
  // a controller that goes while a list is open gives its locks back
  try {
    // An exception must not leave a destructor, so a failing unlock is swallowed. EndDetailList
    // sets iListID to 0 when it finishes, so the second unlock is only for a list that was not
    // closed that way.
    if (iIntelligenceListID) m_db.Unlock(iIntelligenceListID);
    if (iListID && !bInUseByAnother) m_db.Unlock(iListID);
  } catch (...) {
  }
  // Both pointers are QPointers: if the parent window has already destroyed the dialog they read
  // null, and deleting null does nothing.
  delete frmInputCheck.data();
  delete frmDetailRasList.data();
}

TDMMain& TRasGiriCheck::dm() const {
  if (!m_dm) throw Exception(QStringLiteral("TRasGiriCheck: no data module"));
  return *m_dm;
}

QString TRasGiriCheck::today() const { return TDateCls().GetTodayShamsiDate(); }

int TRasGiriCheck::DefDate(const QString& sBaseDate, const QString& sSarResid) {
  return TRasListDb::DefDate(sBaseDate, sSarResid);
}

void TRasGiriCheck::alarmInUse() { dm().MainGUIFun.Alarm(kMsgInUse, ErrorMsg); }

// ---------------------------------------------------------------- card browser

void TRasGiriCheck::ShowHeaderRasList() {
  TfrmListRasCheck frm;
  // frm lives on the stack of this call while other methods test this pointer to see whether a
  // browser is open, so it is set back to null on both the normal and the throwing way out.
  frmListRasCheck = &frm;
  frm.OnNew = [this] { ShowDetialList(true, 0, today(), QString()); };
  frm.OnDetail = [this](qint64 id) {
    TADOQuery& q = frmListRasCheck->ADOQ_Header;
    QString base, comment;
    // The card hands over only its id; the base date and comment come from the browser's own
    // query. If no record matches, both stay empty and are passed on like that.
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName(QStringLiteral("CheckRasID")).AsInteger() == id) {
        base = q.FieldByName(QStringLiteral("BaseDate")).AsString().trimmed();
        comment = q.FieldByName(QStringLiteral("Comment")).AsString();
        break;
      }
    ShowDetialList(false, id, base, comment);
  };
  frm.OnDelete = [this](qint64 id) { DeleteRasList(id); };
  try {
    FillADOQ_Header();
    frm.exec();
  } catch (...) {
    frmListRasCheck = nullptr;
    throw;
  }
  frmListRasCheck = nullptr;
}

void TRasGiriCheck::FillADOQ_Header() {
  if (!frmListRasCheck) return;
  m_db.FillHeaders(frmListRasCheck->ADOQ_Header);
  frmListRasCheck->FillCards();
}

void TRasGiriCheck::DeleteRasList(qint64 id) {
  // The question comes before the lock, so the list is not held while the user thinks it over.
  if (id <= 0 || !MessageService::askDestructive(kAskDeleteList)) return;
  // the lock is taken for the deletion itself, so nobody opens the list meanwhile
  if (!m_db.TryLock(id)) {
    dm().MainGUIFun.Alarm(kMsgListBusy, ErrorMsg);
    return;
  }
  // A lost connection goes up to the caller at once, skipping the unlock and the refill. Any other
  // database error is reported here, and the lock is still given back.
  try {
    m_db.DeleteList(id);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    dm().MainGUIFun.Alarm(kMsgDeleteError + DbErrors::said(e, DbWork::Delete), ErrorMsg);
  }
  m_db.Unlock(id);
  FillADOQ_Header();
}

// ---------------------------------------------------------------- one list

void TRasGiriCheck::ShowDetialList(bool bNewList_, qint64 iListID_, const QString& sBaseDate_,
                                   const QString& sComment_) {
  BeginDetailList(bNewList_, iListID_);
  try {
    TfrmHeaderRasList header(frmDetailRasList);
    header.Prepare(bNewList_, bNewList_ ? today() : sBaseDate_, sComment_);
    header.exec();
    // When the header dialog is cancelled, AcceptHeader never runs: a new list then has no header
    // row and id 0, and EndDetailList finds nothing to delete or unlock.
    if (header.bResult) {
      AcceptHeader(header.edBaseDate->GetDateValue(), header.edComment->Value(), sBaseDate_, sComment_);
      if (frmListRasCheck) frmListRasCheck->hide();
      frmDetailRasList->exec();
    }
  } catch (...) {
    // The list is closed on the way out of a failure too. A second error raised while closing is
    // dropped, so that the caller gets the first one.
    try {
      EndDetailList();
    } catch (...) {
    }
    throw;
  }
  EndDetailList();
}

void TRasGiriCheck::BeginDetailList(bool bNewList_, qint64 iListID_) {
  delete frmDetailRasList.data();
  frmDetailRasList = new TfrmDetailRasList(frmListRasCheck);
  TfrmDetailRasList* f = frmDetailRasList;
  bNewList = bNewList_;
  // A new list has id 0 until AcceptHeader creates its header row. The id must be set before the
  // CheckInUse call below, which reads it from the member.
  iListID = bNewList_ ? 0 : iListID_;
  bNewListOpened = false;
  bSaved = false;
  bInUseByAnother = bNewList_ ? false : CheckInUse(false);

  f->OnAdd = [this] { ShowInputCheck(false); };
  f->OnEdit = [this] { ShowInputCheck(true); };
  f->OnDelete = [this] { DeleteRow(); };
  f->OnSave = [this] { Save(); };
  f->OnRefresh = [this] { RefreshDetailRasList(); };
  f->OnExcel = [this] { Excel(); };
  f->OnPrint = [this](bool preview) { PrintList(preview); };
  f->OnFirstActivate = [this] {
    if (bNewList) ShowInputCheck(false);
  };
}

void TRasGiriCheck::AcceptHeader(const QString& sNewBaseDate, const QString& sNewComment,
                                 const QString& sStoredBaseDate, const QString& sStoredComment) {
  delete frmInputCheck.data();
  frmInputCheck = new TfrmInputCheck(frmDetailRasList);
  TfrmInputCheck* in = frmInputCheck;
  // Answers false when the date is not confirmed, before any row is touched. Add or edit is
  // decided at the moment of confirming, from the dialog's current mode.
  in->OnConfirm = [this] {
    TfrmInputCheck* f = frmInputCheck;
    if (!f->edSarResid->ConfirmDate(true)) return false;
    const QString date = f->edSarResid->GetDateValue();
    if (f->bEditMode) EditRow(date, f->edMoney->Value());
    else InsertRow(date, f->edMoney->Value());
    return true;
  };
  in->OnSearch = [this] {
    QString date, money;
    if (SearchChecks(frmInputCheck->edMoney, date, money)) {
      frmInputCheck->edSarResid->SetDateValue(date);
      frmInputCheck->edMoney->SetValue(money);
    }
  };
  RasGiri_OBJ->Clear();

  QString comment = sNewComment;
  if (bNewList) {
    sBaseDate = sNewBaseDate;
    iListID = m_db.NewList(sNewComment, sNewBaseDate);
    bNewListOpened = true;
  } else if (bInUseByAnother) {
    // A list held elsewhere keeps its stored base date and comment; whatever was entered in the
    // header dialog is ignored and nothing is written.
    sBaseDate = sStoredBaseDate;
    comment = sStoredComment;
  } else {
    // The member is set first because UpdateBaseDate writes sBaseDate, not an argument. A changed
    // date writes date and comment together, a changed comment writes only itself, and no change
    // writes nothing. The rows need no second reading here, as InitializeDetail follows.
    sBaseDate = sNewBaseDate;
    if (sNewBaseDate != sStoredBaseDate) UpdateBaseDate(sNewComment, false, false);
    else if (sNewComment != sStoredComment) UpdateBaseDate(sNewComment, true, false);
  }
  InitializeDetail(comment);
}

void TRasGiriCheck::EndDetailList() {
  if (frmInputCheck) frmInputCheck->hide();
  // Only a lock this opening took is given back: not that of a list held elsewhere, nor for a new
  // list whose header was never accepted. A new list without a successful save is deleted first,
  // while its lock still keeps others out.
  if (!bInUseByAnother && (!bNewList || bNewListOpened) && iListID) {
    if (bNewList && !bSaved) {
      try {
        m_db.DeleteList(iListID);
      } catch (const EConnectionLost&) {
        throw;
      } catch (const Exception& e) {
        dm().MainGUIFun.Alarm(kMsgError + QLatin1Char('\n') + e.message(), ErrorMsg);
      }
    }
    m_db.Unlock(iListID);
  }
  iListID = 0;
  if (frmListRasCheck) {
    FillADOQ_Header();
    frmListRasCheck->show();
  }
  delete frmInputCheck.data();
  delete frmDetailRasList.data();
}

bool TRasGiriCheck::CheckInUse(bool bJustCheck) {
  if (bJustCheck) return m_db.LockedByAnother(iListID);
  // An answer of false means the lock is now held here and has to be released later, which
  // EndDetailList does.
  return !m_db.TryLock(iListID);
}

void TRasGiriCheck::rebuildEngine() {
  RasGiri_OBJ->Clear();
  RasGiri_OBJ->sBaseDate = sBaseDate;
  // The row's key becomes the engine's key; EditRow and DeleteRow depend on this to find the
  // matching item.
  for (const TRasRow& r : frmDetailRasList->Rows.Rows()) RasGiri_OBJ->AddCheck(r.Key, r.cMoney, r.SarResid_Date, QString());
}

void TRasGiriCheck::InitializeDetail(const QString& sComment) {
  TfrmDetailRasList* f = frmDetailRasList;
  f->edBaseDate->SetDateValue(sBaseDate);
  f->edComment->SetValue(sComment);
  bSaved = false;
  // A list just created has no stored rows, so the window is emptied instead of read. Either way
  // the rows must be in place before the engine is rebuilt from them, and the engine before
  // RasGiri reads it.
  if (bNewListOpened) {
    f->Rows.Clear();
    f->RowsChanged();
  } else {
    FillADOQ_Detail();
  }
  rebuildEngine();
  RasGiri();
}

void TRasGiriCheck::FillADOQ_Detail() {
  TfrmDetailRasList* f = frmDetailRasList;
  // The engine is not touched here, so each caller must follow with rebuildEngine; otherwise it
  // would still hold the items of the rows just replaced.
  f->Rows.Load(m_db.ReadRows(iListID));
  f->RowsModel->ClearSort();
  f->RowsChanged();
}

void TRasGiriCheck::InsertRow(const QString& sSarResid, const QString& sMoney) {
  TfrmDetailRasList* f = frmDetailRasList;
  // The amount is parsed before anything is added, so a text that is no number throws with window
  // and engine both unchanged.
  const Money money = Money::parse(sMoney);
  const int row = f->Rows.Append(sSarResid, DefDate(sBaseDate, sSarResid), money);
  RasGiri_OBJ->AddCheck(f->Rows.At(row).Key, money, sSarResid, QString());
  f->RowsChanged();
  f->SetCurrentRow(row);
  RasGiri();
}

void TRasGiriCheck::EditRow(const QString& sSarResid, const QString& sMoney) {
  TfrmDetailRasList* f = frmDetailRasList;
  const int row = f->CurrentRow();
  if (f->Rows.IsEmpty() || row < 0) return;
  const Money money = Money::parse(sMoney);
  // The key is taken from the row so that the same engine item is changed, whatever its position
  // there.
  const qint64 key = f->Rows.At(row).Key;
  f->Rows.Edit(row, sSarResid, DefDate(sBaseDate, sSarResid), money);
  if (money.isZero()) {
    // the engine keeps an amount it is given as zero; the row is zero now
    RasGiri_OBJ->DeleteCheck(key);
    // The item goes to the end of the engine under its old key. The engine's order may then differ
    // from the window's, which does no harm: lookups go by key and the average does not depend on
    // order.
    RasGiri_OBJ->AddCheck(key, money, sSarResid, QString());
  } else {
    RasGiri_OBJ->EditCheck(key, money, sSarResid, QString());
  }
  f->RowsChanged();
  RasGiri();
}

void TRasGiriCheck::DeleteRow() {
  TfrmDetailRasList* f = frmDetailRasList;
  const int row = f->CurrentRow();
  if (f->Rows.IsEmpty() || row < 0) return;
  if (!MessageService::askDestructive(kAskDeleteRow)) return;
  // The engine goes first because the key is read from the row, which the next step removes.
  RasGiri_OBJ->DeleteCheck(f->Rows.At(row).Key);
  f->Rows.Remove(row);
  f->RowsChanged();
  RasGiri();
}

void TRasGiriCheck::RasGiri() {
  TfrmDetailRasList* f = frmDetailRasList;
  // Without items there is no average, hence the dashes. Otherwise the days are weighted by
  // amount: 100 due after 10 days and 300 due after 30 days give (1000 + 9000) / 400 = 25 days
  // from the base date.
  if (RasGiri_OBJ->Count() == 0) {
    f->ShowRas(QStringLiteral("-"), QStringLiteral("-"));
    return;
  }
  QString days, text, date;
  RasGiri_OBJ->Ras_All(sBaseDate, days, text, date);
  f->ShowRas(date, text);
}

void TRasGiriCheck::UpdateBaseDate(const QString& sComment, bool bJustComment, bool bFillAgain) {
  if (bInUseByAnother || !m_db.TryLock(iListID)) {
    // From here on the list counts as held elsewhere: later saves are refused, and EndDetailList
    // neither unlocks nor deletes it.
    bInUseByAnother = true;
    alarmInUse();
    return;
  }
  if (bJustComment) {
    m_db.UpdateComment(iListID, sComment);
    return;
  }
  m_db.UpdateBaseDate(iListID, sBaseDate, sComment);
  if (bFillAgain) {
    FillADOQ_Detail();
    rebuildEngine();
    RasGiri();
  }
}

bool TRasGiriCheck::Save() {
  TfrmDetailRasList* f = frmDetailRasList;
  if (f->Rows.IsEmpty()) {
    dm().MainGUIFun.Alarm(kMsgEmptyList, ErrorMsg);
    return false;
  }
  // the lock is looked at again: a connection that was lost and made again holds none
  if (bInUseByAnother || !m_db.TryLock(iListID)) {
    bInUseByAnother = true;
    alarmInUse();
    f->lblWarning->show();
    return false;
  }
  try {
    // The stored sentence comes from the engine while the stored rows come from the window, so
    // both must agree at this point. The 0 asks for the computed average, not a given number of
    // days.
    m_db.SaveList(iListID, RasGiri_OBJ->Ras_Text(sBaseDate, 0), f->Rows);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    dm().MainGUIFun.Alarm(kMsgError + QLatin1Char('\n') + DbErrors::said(e, DbWork::Save), ErrorMsg);
    return false;
  }
  // the new rows have their ids now
  FillADOQ_Detail();
  rebuildEngine();
  RasGiri();
  dm().MainGUIFun.Alarm(kMsgSaved, InfoMsg);
  // Excel requires this flag, and it keeps EndDetailList from deleting a new list.
  bSaved = true;
  return true;
}

void TRasGiriCheck::RefreshDetailRasList() {
  TfrmDetailRasList* f = frmDetailRasList;
  if (bInUseByAnother) {
    alarmInUse();
    return;
  }
  if (f->Rows.IsEmpty()) return;
  if (!f->edBaseDate->ConfirmDate(true)) return;
  const QString newBase = f->edBaseDate->GetDateValue();
  // The rows are saved while sBaseDate still holds the old date, which their day counts were made
  // with. Only after that succeeds does the new date take over, so a refused save leaves the base
  // date as it was.
  if (!Save()) return;
  sBaseDate = newBase;
  UpdateBaseDate(f->edComment->Value(), false, true);
}

void TRasGiriCheck::PrintList(bool bPreview) {
  TfrmDetailRasList* f = frmDetailRasList;
  // Held in a member, so the report form outlives this call; the next print replaces it.
  m_print = std::make_unique<TfrmPrintReports>(this);
  TfrmPrintReports& p = *m_print;
  const QString path = p.ReportFilePath(kTemplate);
  QString err;
  if (!p.frxReportMain.LoadFromFile(path, &err)) {
    // the designer may start the template anew; the preview needs it
    if (bPreview || QFileInfo::exists(path)) {
      dm().MainGUIFun.Alarm(err, ErrorMsg);
      return;
    }
    p.frxReportMain.SetTemplate(TfrmPrintReports::NewTemplate());
    p.frxReportMain.SetFileName(path);
  }
  const QStringList fields = {QStringLiteral("RowNum"),   QStringLiteral("ID"),       QStringLiteral("CheckRasID"),
                              QStringLiteral("SarResid_Date"), QStringLiteral("ToDay"), QStringLiteral("Money"),
                              QStringLiteral("Jam"),      QStringLiteral("SumToDay"), QStringLiteral("SumMoney"),
                              QStringLiteral("SumTotal")};
  QVector<QVector<QVariant>> rows;
  const TRasRows& held = f->Rows;
  rows.reserve(held.Count());
  for (int i = 0; i < held.Count(); ++i) {
    const TRasRow& r = held.At(i);
    // Values must stand in the order of the field names above. The last three are totals of the
    // whole list, repeated on each row. Rows come from the window, so changes not yet saved are
    // printed as well.
    rows.append({i + 1, r.ID, iListID, r.SarResid_Date, r.ToDay, r.cMoney.toString(), r.Jam().toString(),
                 held.SumToDay(), held.SumMoney().toString(), held.SumTotal().toString()});
  }
  TReport& rep = p.frxReportMain;
  rep.SetDataSet(QStringLiteral("RPT_DSList"), fields, rows);
  rep.SetMemoLiteral(QStringLiteral("memoTitle"), dm().sCompamy_Name_ReportTitle);
  rep.SetMemoLiteral(QStringLiteral("memoRasDate"), f->lblRasDate->text());
  rep.SetMemoLiteral(QStringLiteral("memoRasComplete"), f->lblRasText->text());
  rep.SetMemoLiteral(QStringLiteral("memoSumTotal"), f->edSumTotal->Value());
  rep.SetMemoLiteral(QStringLiteral("memoSumMoney"), f->edSumMoney->Value());
  rep.SetMemoLiteral(QStringLiteral("memoSumToDay"), f->edSumToDay->Value());
  rep.SetMemoLiteral(QStringLiteral("memoToDay"), today());
  rep.SetMemoLiteral(QStringLiteral("memoBaseDate"), sBaseDate);
  if (bPreview) rep.ShowReport(f);
  else rep.DesignReport(f);
}

bool TRasGiriCheck::Excel() {
  // The workbook is filled by a query on the stored tables, not from the window's rows, so a save
  // during this opening is required first.
  if (!bSaved) {
    dm().MainGUIFun.Alarm(kMsgSaveFirst, WarrningMsg);
    return false;
  }
  TExcelOprations_Thread excel(this);
  // Captions match the selected columns by position: eight of each, in the same order.
  const QStringList captions = {QStringLiteral("ردیف"),  QStringLiteral("تاریخ مبنا"), QStringLiteral("سررسید"),
                                QStringLiteral("به روز"), QStringLiteral("مبلغ"),       QStringLiteral("جمع"),
                                QStringLiteral("راس"),   QStringLiteral("توضیحات")};
  return excel.Start(QStringLiteral("SELECT ROW_number() OVER(ORDER BY RD.ID) RowNum, RH.BaseDate, RD.SarResid_Date, "
                                    "RD.ToDay, RD.Money, (RD.ToDay * RD.Money) AS SumTotal, RH.Ras, RH.Comment "
                                    "FROM tbl_CheckRasHeader AS RH LEFT JOIN tbl_CheckRasDetail AS RD "
                                    "ON RH.CheckRasID = RD.CheckRasID WHERE RH.CheckRasID = :id ORDER BY RD.ID"),
                     {{QStringLiteral("id"), iListID}}, QStringLiteral("لیست چک های راس گیری شده"), captions,
                     dm().MainADOConnection);
}

bool TRasGiriCheck::SearchChecks(QWidget* box, QString& sSarResid, QString& sMoney) {
  TfrmSearchChecks picker(dm(), box ? box->window() : nullptr);
  TGUI::ShowSearchForm(&picker, box);
  // On cancel both output texts are left as the caller passed them.
  if (!picker.bResult) return false;
  sSarResid = picker.sSarResid_Date;
  sMoney = picker.sCheck_Money;
  return true;
}

void TRasGiriCheck::ShowInputCheck(bool bEdit) {
  TfrmDetailRasList* f = frmDetailRasList;
  TfrmInputCheck* in = frmInputCheck;
  // The row dialog exists only between AcceptHeader and EndDetailList; outside that span the call
  // does nothing.
  if (!f || !in) return;
  if (bEdit) {
    const int row = f->CurrentRow();
    if (row < 0) return;
    in->PrepareEdit(f->Rows.At(row).SarResid_Date, f->Rows.At(row).cMoney.toString());
  } else {
    in->PrepareAdd(today());
  }
  in->ShowBeside();
}
