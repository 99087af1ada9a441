/*
 * Runs one accounting voucher from opening to save or delete, with its lines in a scratch table
 * and its header in Header. Lines are changed in the table, read into m_lines by Requery, and
 * summed by CALC_SUM_BedBes, so a step that alters the table must keep that order. A voucher
 * starts through startNew, Fill_Document or Resume_Document, which set DocMode and the values that
 * later tell whether anything was typed. Saving and deleting go through server functions that are
 * given the scratch table's name, and both end on an empty new voucher.
 */
#include "vouchers/TDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMimeData>
#include <QRegularExpression>
#include <QTableView>

#include "controls/TextLengthGuard.h"
#include "core/Exceptions.h"
#include "date/DocumentDate.h"
#include "date/TDateCls.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "forms/WindowStacking.h"
#include "forms/UnsavedChanges.h"
#include "forms/WorkMemory.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "gui/TfrmAlarm.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TfrmDocument_Detail.h"
#if __has_include("temptables/TMakeTempTable.h")
#include "temptables/TMakeTempTable.h"
#define KELVARO_HAVE_TEMPTABLES 1
#endif

// These three are shared by all controllers and stay empty until something is assigned, so their
// users test them before calling.
std::function<void(TDocument*, const QString&, int)> TDocument::ShowChecksHook;
std::function<void(int, const QString&)> TDocument::ShowFactorHook;
std::function<QString()> TDocument::NowHHNN;

namespace {
const QString kTag = QStringLiteral("4001");
QString defaultTempTable() {
#ifdef KELVARO_HAVE_TEMPTABLES
  if (TempTable_OBJ && !TempTable_OBJ->sTEMPDocumentTABLeName.isEmpty()) return TempTable_OBJ->sTEMPDocumentTABLeName;
#endif
  return QLatin1Char('[') + TMainMethods::GET_ComputerName() + QStringLiteral("DocDetail]");
}
}  // namespace

TDocument::TDocument(QObject* owner, TDMMain* dm, const QString& tempTable)
    : QObject(owner), m_dm(dm), m_tempTable(tempTable.isEmpty() ? defaultTempTable() : tempTable) {
  // The constructor's dm parameter hides the method, and may be null; this->dm() reaches the
  // method that falls back to DMMain. m_tempTable is already set here, which TempTableSql needs.
  m_lines = new TDocLinesModel(this->dm().MainADOFun, this->dm().TEMPADOConnection, TempTableSql(), this);
  connect(m_lines, &TDocLinesModel::linesChanged, this, [this] { CALC_SUM_BedBes(); });
}

TDocument::~TDocument() {
  // frmDoc_Detail is a QPointer, so it reads as null once the window has been destroyed elsewhere,
  // and a second delete cannot happen.
  if (!frmDoc_Detail) return;
  // a window that goes with its owner (a closed list) leaves no lines behind,
  // as closing it would not
  try {
    // Runs inside a destructor, where an exception that got out would end the program; hence the
    // catch around it.
    frmDoc_Detail->ReleaseLines();
  } catch (const Exception&) {
    // the connection is gone; the lines are the next start's question
  }
  delete frmDoc_Detail.data();
}

// The module given to the constructor wins over the program-wide one. Callers get a reference and
// need no null check, but must expect the exception when neither exists.
TDMMain& TDocument::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

QString TDocument::TempTableSql() const {
  // The stored name has brackets, which the program's own SQL cannot use: [PC1DocDetail] becomes
  // the quoted name PC1DocDetail behind the quoted database name. Server functions are given
  // m_tempTable as it stands, brackets included.
  QString bare = m_tempTable;
  bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  return TADO::quoteIdentifier(kTempDatabaseName) + QLatin1Char('.') + TADO::quoteIdentifier(bare);
}

QString TDocument::today() const {
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

QString TDocument::userID() const { return Security_OBJ ? Security_OBJ->sUSER_ID : QString(); }

void TDocument::Show_Document_Detail(const QString& DocNum, TDocMod myDocMode, bool show) {
  // This flag is set only at the end of a successful opening, so an opening that the user or the
  // memory check turns down leaves it as it was.
  if (Main_MethodsOBJ && Main_MethodsOBJ->bShowingDocumentForm) return;
  if (frmDoc_Detail) return;
  // The window exists before the voucher is loaded, because selectArticle selects a row in it and
  // the loading steps pass it to TfrmAlarm. Each refused opening below therefore has to delete it
  // again, which also empties the QPointer and lets a later call open a new one.
  frmDoc_Detail = new TfrmDocument_Detail(this);
  // its date is a day of the working year: a year typed into it is one of the year's
  DocumentDate::KeepTo(frmDoc_Detail->edSanadDate, DocumentDate::Bounds(dm()));
  m_lines->Requery();
  CALC_SUM_BedBes();
  DocMode = myDocMode;
  if (myDocMode == dInsertMode) {
    if (!NewDocument(false)) {
      delete frmDoc_Detail.data();
      return;
    }
  } else {
    // a list, a search, a card, a report's row or an invoice: asked first, as a new voucher asks
    if (!WorkMemory::OpenAtSaved(readMemory(), workWindow(), [this] { startNew(); },
                                 [this, &DocNum] {
                                   Fill_Document(DocNum);
                                   // Comes after Fill_Document, as it searches the lines that call
                                   // has just read.
                                   selectArticle();
                                 })) {
      delete frmDoc_Detail.data();
      return;
    }
  }
  frmDoc_Detail->HeaderToWidgets();
  if (show) {
    WindowStacking::ShowOnTop(frmDoc_Detail, true);
    frmDoc_Detail->DBGridDoc->setFocus();
  }
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingDocumentForm = true;
}

// Looks for the first line that agrees with all six values, not only the filled ones. Codes are
// compared as text, so an unset code matches only a line without that code. With Kol 11, Bed 500
// and the rest empty, a line with Kol 11, Bed 500 and a null Bes is selected.
void TDocument::selectArticle() {
  const QStringList want = {sSelArticle_K, sSelArticle_M, sSelArticle_T1, sSelArticle_T2, sSelArticle_BED,
                            sSelArticle_BES};
  bool any = false;
  for (const QString& s : want) any = any || !s.isEmpty();
  // With all six values empty the search is skipped; otherwise it would settle on a blank line.
  if (any) {
    const QStringList fields = {"Kol", "Moeen", "FirstTaf", "SecondTaf", "Bed", "Bes"};
    for (int r = 0; r < m_lines->rowCount(); ++r) {
      bool same = true;
      for (int i = 0; i < fields.size() && same; ++i) {
        const QString have = m_lines->Field(r, fields[i]).toString();
        if (i >= 4) {
          // Amounts are compared as Money with empty read as 0, so a null amount and a zero one
          // are equal. An amount that cannot be parsed matches nothing.
          Money a, b;
          same = Money::tryParse(have.isEmpty() ? "0" : have, &a) &&
                 Money::tryParse(want[i].isEmpty() ? "0" : want[i], &b) && a == b;
        } else {
          same = have == want[i];
        }
      }
      if (same) {
        frmDoc_Detail->SelectRow(r);
        break;
      }
    }
  }
}

bool TDocument::NewDocument(bool bResetTemp) {
  if (bResetTemp) {
    Clear_DocMemory();
  } else {
    // Resumed returns without startNew, which would put a new voucher's header over the one taken
    // up. Kept returns false so that the caller drops the window. The other two results go on to a
    // new voucher.
    switch (WorkMemory::TakeUp(readMemory(), workWindow())) {
      case WorkMemory::TTakeUp::Resumed: return true;
      case WorkMemory::TTakeUp::Kept: return false;
      case WorkMemory::TTakeUp::Start:
      case WorkMemory::TTakeUp::Load: break;
    }
  }
  startNew();
  return true;
}

// The offered number is stored twice: Header.sNumber may be changed by the user, while
// m_proposedNumber stays for Save_Document to compare. ClearDocumentForm resets the other header
// fields but leaves the number alone.
void TDocument::startNew() {
  DocMode = dInsertMode;
  Header.sNumber = GETMAX_SanadNum();
  m_proposedNumber = Header.sNumber;
  // whatever lines stay are the new voucher's
  TWorkMemory::StartNew(dm().MainADOConnection, {m_tempTable}, QString(), dm().sFinancialYear_Code);
  m_lines->Requery();
  // Lines that were kept still count as unsaved: in insert mode HasUnsavedLines looks at the lines
  // themselves and not at this flag.
  m_lines->bChanged = false;
  CALC_SUM_BedBes();
  ClearDocumentForm();
}

TWorkMemory TDocument::readMemory() {
  return TWorkMemory::Read(dm().MainADOConnection, QStringLiteral("acc"), {m_tempTable}, dm().sFinancialYear_Code,
                           QString());
}

TWorkWindow TDocument::workWindow() {
  TWorkWindow w;
  w.DocName = [](const QString&) { return QStringLiteral("سند"); };
  w.YearCode = dm().sFinancialYear_Code;
  w.NewQuestion = QStringLiteral("یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟");
  // Both callbacks hold this controller's pointer, so the returned value must not be used after
  // the controller is destroyed.
  w.Clear = [this] { Clear_DocMemory(); };
  w.Resume = [this](const TWorkMemory& m) { return Resume_Document(m); };
  return w;
}

// Unlike Fill_Document it does not ask the server to fill the scratch table, since the edited
// lines are already there and a fill would replace them. Only the header comes from the saved
// voucher. When that voucher no longer exists, it returns before anything in the controller has
// changed.
bool TDocument::Resume_Document(const TWorkMemory& memory) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT * FROM tbl_Document_Header WHERE SanadID = :id"),
                               dm().MainADOConnection, {{"id", memory.DocID}});
  if (q.IsEmpty()) return false;
  loadHeader(q);
  m_lines->Requery();
  m_lines->bChanged = true;  // unsaved: leaving it asks first
  CALC_SUM_BedBes();
  MakeDocument_Editable(true);
  Header.bNumberEnabled = false;
  emit headerChanged();
  return true;
}

void TDocument::Clear_DocMemory() {
  TWorkMemory::Clear(dm().MainADOConnection, {m_tempTable});
  m_lines->Requery();
  m_lines->bChanged = false;
  CALC_SUM_BedBes();
}

void TDocument::ClearDocumentForm() {
  // keys typed at a message over the voucher before never reach this one
  TfrmAlarm::DocumentStarts(frmDoc_Detail);
  sSanadID.clear();
  sFactorID.clear();
  Header.bNumberEnabled = true;
  DocMode = dInsertMode;
  iSanadKind = 1;
  MakeDocument_Editable(true);
  Header.sKindName = GET_SanadKIND_Name(1);
  // Today, or the working year's nearest day when the year is another one (last
  // year's vouchers entered after the new year): a date the save accepts.
  Header.sDate = DocumentDate::Nearest(today(), DocumentDate::Bounds(dm()));
  Header.sComment.clear();
  Header.sUserReg.clear();
  Header.sUserEdit.clear();
  Header.sDateReg.clear();
  Header.sDateEdit.clear();
  // Taken after the date and description have been set, so a fresh voucher with its suggested date
  // does not count as typed input.
  m_filledDate = Header.sDate;
  m_filledComment = Header.sComment;
  emit headerChanged();
}

void TDocument::MakeDocument_Editable(bool bEditable) {
  ViewDocMode = bEditable ? vEditableMode : vViewMode;
  emit editableChanged(bEditable);
}

// The header is looked up first, and three outcomes follow. A voucher that is found is loaded for
// viewing; a number without one, and text that is no number such as 12a, both give a new voucher
// carrying the text as its number.
void TDocument::Fill_Document(const QString& sSN, bool bDropUnsaved) {
  TADOQuery q;
  bool ok = false;
  const qlonglong sn = sSN.trimmed().toLongLong(&ok);
  if (ok)
    dm().MainADOFun.FillADOQuery(
        q, QStringLiteral("SELECT * FROM tbl_Document_Header WHERE Sanad_Num = :sn AND YearCode = :y::integer"),
        dm().MainADOConnection, {{"sn", sn}, {"y", dm().sFinancialYear_Code}});
  if (ok && !q.IsEmpty()) {
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_ACC_FillDocument"));
    call.Arg("SN", sn, "bigint").Arg("iYearCode", dm().sFinancialYear_Code, "bigint").Arg("TEMPDocTable", m_tempTable);
    if (bDropUnsaved) call.Arg("bDropUnsaved", true, "boolean");
    // Runs before loadHeader: if the server refuses, the exception leaves with the old header,
    // mode and lines still in place.
    call.Exec();
    loadHeader(q);
    m_lines->Requery();
    m_lines->bChanged = false;
    CALC_SUM_BedBes();
    MakeDocument_Editable(false);
  } else {
    Header.sNumber = sSN;
    // a number without a voucher: what the table holds is the new voucher's
    TWorkMemory::StartNew(dm().MainADOConnection, {m_tempTable}, QString(), dm().sFinancialYear_Code);
    ClearDocumentForm();
  }
  // Must follow ClearDocumentForm, which turns the number field on. Here the number was chosen by
  // the caller, so it is locked in both branches and the header is announced again.
  Header.bNumberEnabled = false;
  emit headerChanged();
}

// Puts the controller in edit mode, which makes HasUnsavedLines rely on the model's bChanged;
// callers set that flag after their Requery. It emits nothing itself, so callers announce the
// header once the rest is ready.
void TDocument::loadHeader(const TADOQuery& q) {
  TfrmAlarm::DocumentStarts(frmDoc_Detail);
  DocMode = dEditMode;
  sSanadID = q.FieldByName("SanadID").AsString();
  sFactorID = q.FieldByName("FactorID").AsString();
  Header.sNumber = q.FieldByName("Sanad_Num").AsString();
  Header.sDate = q.FieldByName("Sanad_Date").AsString();
  Header.sComment = q.FieldByName("SanadComment").AsString();
  iSanadKind = int(q.FieldByName("SanadKind").AsInteger());
  Header.sKindName = GET_SanadKIND_Name(iSanadKind);
  Header.sUserReg = Security_OBJ ? Security_OBJ->GET_UserNameByUserID(q.FieldByName("UserID_REG").AsString()) : QString();
  Header.sUserEdit = Security_OBJ ? Security_OBJ->GET_UserNameByUserID(q.FieldByName("UserID_Edit").AsString()) : QString();
  Header.sDateReg = q.FieldByName("DateTime_REG").AsString();
  Header.sDateEdit = q.FieldByName("DateTime_Edit").AsString();
  bCAN_Edit_Document = q.FieldByName("Editable").AsInteger() != 0;
  m_filledDate = Header.sDate;
  m_filledComment = Header.sComment;
}

// Returns debit minus credit with its sign, and refreshes bSanad_Taraz, which Validate_BeforSave
// and Save_Document read. It works from the model alone, so the model must be requeried first when
// the table was changed by SQL.
Money TDocument::CALC_SUM_BedBes() {
  // The model holds every line of the table; summing it saves a query per change.
  Money bed, bes;
  bool anyBed = false, anyBes = false, anyLine = false;
  for (const TDocLine& l : m_lines->Lines()) {
    if (!l.Bed.isNull()) { bed = bed + Money::fromVariant(l.Bed); anyBed = true; }
    if (!l.Bes.isNull()) { bes = bes + Money::fromVariant(l.Bes); anyBes = true; }
    anyLine = anyLine || !TDocLinesModel::IsBlank(l);
  }
  // No amount at all shows as empty text, while amounts that add up to zero show as a zero.
  Header.sSumBed = anyBed ? bed.toString() : QString();
  Header.sSumBes = anyBes ? bes.toString() : QString();
  const Money diff = bed - bes;
  // A voucher without amounts is balanced by this test, as zero equals zero; the state's name
  // stays empty until some line is not blank.
  bSanad_Taraz = diff.isZero();
  // the state of the lines on screen, as their save would store it
  Header.sTarazName = anyLine ? GET_SanadTaraz_Name(bSanad_Taraz) : QString();
  // The amount is shown without its sign, and a trailing dash marks a larger credit: Bed 500 and
  // Bes 700 give 200 followed by the dash.
  Header.sDiff = TGUI::ConvertTextToComma(diff.abs().toString()) + (bes > bed ? QStringLiteral(" - ") : QString());
  emit headerChanged();
  return diff;
}

QString TDocument::GET_SanadKIND_Name(int iK) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT KindName FROM tbl_DocKind WHERE iKind = :k"),
                               dm().MainADOConnection, {{"k", iK}});
  return q.IsEmpty() ? QString() : q.FieldByName("KindName").AsString();
}

QString TDocument::GET_SanadTaraz_Name(bool bSanadTaraz) {
  return bSanadTaraz ? QStringLiteral("تراز") : QStringLiteral("یادداشت");
}

QString TDocument::GETMAX_SanadNum() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FUN_GETMAX_SanadNumber(:y::bigint) AS SN"),
                               dm().MainADOConnection, {{"y", dm().sFinancialYear_Code}});
  return q.IsEmpty() ? QStringLiteral("1") : q.FieldByName("SN").AsString();
}

// What counts as unsaved depends on the mode. A voucher being viewed has nothing to lose, an
// edited one has lost something only if its lines changed, and a new one as soon as one line is
// not blank.
bool TDocument::HasUnsavedLines() {
  if (ViewDocMode == vViewMode) return false;
  if (DocMode == dEditMode) return m_lines->bChanged;
  for (const TDocLine& l : m_lines->Lines())
    if (!TDocLinesModel::IsBlank(l)) return true;
  return false;
}

// linesGo is false for a step that leaves the lines in place, and then only the date and
// description count. Spaces around the date are ignored, but in the description they are a change.
bool TDocument::HasUnsavedInput(bool linesGo) {
  if (ViewDocMode == vViewMode) return false;
  return (linesGo && HasUnsavedLines()) || Header.sDate.trimmed() != m_filledDate.trimmed() ||
         Header.sComment != m_filledComment;
}

bool TDocument::ConfirmDiscard(bool linesGo) {
  if (!HasUnsavedInput(linesGo)) return true;
  return UnsavedChanges::AskDrop(QStringLiteral("از تکمیل سند انصراف می دهید ؟"));
}

bool TDocument::ConfirmLeaveWindow() {
  if (!HasUnsavedInput(true)) return true;
  return UnsavedChanges::AskDrop(QStringLiteral("آیا از سند خارج می شوید ؟"));
}

// Relies on m_lines and bSanad_Taraz being current, which Save_Document sees to beforehand. The
// permission asked for depends on DocMode: new for an insert, edit otherwise.
bool TDocument::Validate_BeforSave() {
  if (!Security_OBJ || !Security_OBJ->Check_Grant_Modify(kTag, DocMode == dInsertMode ? gdNew : gdEdit, true))
    return false;
  bool any = false;
  for (const TDocLine& l : m_lines->Lines()) any = any || !TDocLinesModel::IsBlank(l);
  if (!any) {
    MessageService::alarm(QStringLiteral("هیچ آرتیکلی در سند حسابداری وارد نشده"), ErrorMsg);
    return false;
  }
  // An unbalanced voucher is not refused. The user's answer decides, and the save then sends
  // SanadTaraz as 0.
  if (!bSanad_Taraz) return MessageService::alarm(QStringLiteral("سند تراز نیست ، ادامه می دهید؟"), QuestionMsg);
  return true;
}

bool TDocument::CheckSanadDate(const QString& sSanadDate) {
  // the server checks the same again; a date that does not exist is said as such
  const QString refused = DocumentDate::Refusal(sSanadDate, DocumentDate::Bounds(dm()), QStringLiteral("تاریخ سند"));
  if (refused.isEmpty()) return true;
  MessageService::alarm(refused, ErrorMsg);
  return false;
}

bool TDocument::Save_Document(const QString& sSanadNum, const QString& sSanadDate, const QString& sSanadComment) {
  m_lines->Requery();  // the totals and checks see what the table holds
  CALC_SUM_BedBes();
  // The date is checked before Validate_BeforSave so that nobody answers the balance question for
  // a voucher whose date is going to be refused.
  if (!CheckSanadDate(sSanadDate)) return false;
  if (!Validate_BeforSave()) return false;
  bool ok = false;
  const qlonglong num = sSanadNum.trimmed().toLongLong(&ok);
  if (!ok || num <= 0) {
    MessageService::alarm(QStringLiteral("شماره سند معتبر نیست"), ErrorMsg);
    return false;
  }
  // With 125 offered, a save under 125 is marked as proposed and one under 130 is not. Going
  // through the parsed number makes 0125 equal to 125. An edit is not marked, whatever its number.
  const bool proposed = DocMode == dInsertMode && QString::number(num) == m_proposedNumber.trimmed();
  const QString now = NowHHNN ? NowHHNN() : QTime::currentTime().toString(QStringLiteral("hh:mm"));
  const QString day = today();
  // Without a signed-in user the server is given null and not the number 0, which toInt would make
  // of an empty text.
  const QVariant user = userID().isEmpty() ? QVariant() : QVariant(userID().toInt());
  qlonglong saved = num;
  try {
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_ACC_SaveDocument"));
    call.Arg("iNEW_Edit", DocMode == dInsertMode ? 0 : 1)
        .Arg("Sanad_Num", num, "bigint")
        .Arg("iYearCode", dm().sFinancialYear_Code, "bigint")
        .Arg("Sanad_Date", sSanadDate.trimmed(), "text")
        .Arg("SanadComment", sSanadComment, "text")
        .Arg("SanadTaraz", bSanad_Taraz ? 1 : 0)
        .Arg("UserID_Reg", user, "integer")
        .Arg("DateTime_Reg", day, "text")
        .Arg("UserID_Edit", user, "integer")
        .Arg("DateTime_Edit", day, "text")
        .Arg("Time_REG", now, "text")
        .Arg("Time_EDIT", now, "text")
        .Arg("TEMPDocTable", m_tempTable, "text")
        .Arg("bNumberProposed", proposed ? 1 : 0);
    call.Exec();
    saved = call.Out(QStringLiteral("Saved_Sanad_Num")).AsInteger();
  } catch (const EConnectionLost&) {
    // A lost connection goes on to the caller and is not shown as a refused save; callers have to
    // be ready for it.
    throw;
  } catch (const EDatabaseError& e) {
    // Nothing was written; the typed lines stay in the scratch table.
    MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    return false;
  }
  m_lines->Requery();
  // The server reports the number it really used. If 125 was sent and 126 comes back, the second
  // message names both, so the user learns the voucher's real number.
  if (saved == num)
    MessageService::alarm(QStringLiteral("سند حسابداری با موفقیت ذخیره شد"), InfoMsg);
  else
    MessageService::alarm(QStringLiteral("شماره %1 در این فاصله به سند دیگری داده شد؛ سند حسابداری با شماره %2 با "
                                         "موفقیت ذخیره شد")
                              .arg(num)
                              .arg(saved),
                          InfoMsg);
  // After a save the window no longer holds the saved voucher: the scratch table is emptied and a
  // new number is offered. A failed save returns earlier and keeps everything for another try.
  NewDocument(true);
  return true;
}

// Permission is checked before the question, so a user without the right is not asked to confirm.
// The number goes to the server as trimmed text and is not parsed here, so a bad one is left for
// the server to refuse.
bool TDocument::Delete_Document_Manulay(const QString& sSanadNumber) {
  if (!Security_OBJ || !Security_OBJ->Check_Grant_Modify(kTag, gdDelete, true)) return false;
  if (!MessageService::askDestructive(QStringLiteral("از حذف سند حسابداری اطمینان دارید؟"))) return false;
  const QVariant user = userID().isEmpty() ? QVariant() : QVariant(userID().toInt());
  try {
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_ACC_DeleteDocument"));
    call.Arg("iYearCode", dm().sFinancialYear_Code, "bigint")
        .Arg("Sanad_Num", sSanadNumber.trimmed(), "bigint")
        .Arg("UserID_Delete", user, "integer")
        .Arg("DateTime_Delete", today(), "text")
        .Arg("TEMPDocTable", m_tempTable, "text");
    call.Exec();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Delete), ErrorMsg);
    return false;
  }
  m_lines->Requery();
  MessageService::alarm(QStringLiteral("سند حسابداری با موفقیت حذف شد"), InfoMsg);
  NewDocument(true);
  return true;
}

// The copy lives in the controller's own strings, not on the clipboard, so it can be pasted
// repeatedly. A row out of range leaves the previous copy in place. Cost code, tick and check link
// are not taken along.
void TDocument::CopyArticle(int row) {
  if (row < 0 || row >= m_lines->rowCount()) return;
  const TDocLine& l = m_lines->Line(row);
  sCopy_K = l.Kol.toString();
  sCopy_M = l.Moeen.toString();
  sCopy_T1 = l.FirstTaf.toString();
  sCopy_T2 = l.SecondTaf.toString();
  sCopy_Hesab = l.HesabName;
  sCopy_Bed = l.Bed.toString();
  sCopy_Bes = l.Bes.toString();
  sCopy_Comment = l.Comment;
}

void TDocument::PasteArticle() {
  // Turns the empty strings that CopyArticle made from nulls back into nulls. A debit line pasted
  // again thus has a null credit and not an empty text in an amount column.
  auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  m_lines->AppendLine({{"Kol", v(sCopy_K)}, {"Moeen", v(sCopy_M)}, {"FirstTaf", v(sCopy_T1)},
                       {"SecondTaf", v(sCopy_T2)}, {"HesabName", sCopy_Hesab}, {"Bed", v(sCopy_Bed)},
                       {"Bes", v(sCopy_Bes)}, {"Comment", sCopy_Comment}});
}

void TDocument::JoinSimillarAccounts() {
  // Three lines of one account with debits 100 and 50 and a credit of 30 become a debit line of
  // 150 and a credit line of 30. An account with a single line is left alone, as is a group whose
  // sums are both zero. Description, cost code, tick and check link are not carried into the
  // joined lines.
  const QString t = TempTableSql();
  // One statement: the group's lines go, one debit and one credit line come
  // after the untouched lines. Lines of one account with different names
  // (IS NOT DISTINCT FROM) are different groups, as blank names are one group.
  rewriteLines(
      QStringLiteral(
          "WITH g AS ("
          " SELECT kol, moeen, firsttaf, secondtaf, hesabname, SUM(bed) AS sumbed, 0::numeric AS sumbes, 1 AS side"
          " FROM %1 GROUP BY kol, moeen, firsttaf, secondtaf, hesabname HAVING COUNT(id) > 1 AND SUM(bed) > 0"
          " UNION ALL"
          " SELECT kol, moeen, firsttaf, secondtaf, hesabname, 0, SUM(bes), 2"
          " FROM %1 GROUP BY kol, moeen, firsttaf, secondtaf, hesabname HAVING COUNT(id) > 1 AND SUM(bes) > 0),"
          " d AS (DELETE FROM %1 AS x USING g WHERE x.kol IS NOT DISTINCT FROM g.kol"
          " AND x.moeen IS NOT DISTINCT FROM g.moeen AND x.firsttaf IS NOT DISTINCT FROM g.firsttaf"
          " AND x.secondtaf IS NOT DISTINCT FROM g.secondtaf AND x.hesabname IS NOT DISTINCT FROM g.hesabname)"
          " INSERT INTO %1 (kol, moeen, firsttaf, secondtaf, hesabname, bed, bes)"
          " SELECT kol, moeen, firsttaf, secondtaf, hesabname, sumbed, sumbes FROM g"
          " ORDER BY side, kol, moeen, firsttaf, secondtaf")
          .arg(t));
}

void TDocument::SortArticleBedBes() {
  // Lines with a null credit come first in their old order, then the rest by rising credit: null,
  // 500, null, 0 becomes null, null, 0, 500. Any column to be kept must stand in both column
  // lists, since the old rows are deleted.
  const QString t = TempTableSql();
  // New ids in the new order; tick and check link travel with their line.
  rewriteLines(QStringLiteral("WITH d AS (DELETE FROM %1 RETURNING *)"
                               " INSERT INTO %1 (kol, moeen, firsttaf, secondtaf, hesabname, comment, costcode, bed,"
                               " bes, tik, checkguid)"
                               " SELECT kol, moeen, firsttaf, secondtaf, hesabname, comment, costcode, bed, bes, tik,"
                               " checkguid FROM d ORDER BY bes NULLS FIRST, id")
                   .arg(t));
}

// If the statement fails, the exception leaves before the model or the flag is touched. The flag
// is set after Requery so that the rewritten lines of an edited voucher count as unsaved.
void TDocument::rewriteLines(const QString& sql) {
  dm().MainADOFun.ExecuteSQLCmd(sql, dm().TEMPADOConnection);
  m_lines->Requery();
  m_lines->bChanged = true;
  CALC_SUM_BedBes();
  emit linesRewritten();
}

// Walks the line once, holding the mark that opened a quoted part. Only the same mark closes it,
// so "it's" in double quotes keeps its apostrophe, and a tab inside quotes stays in the cell. The
// quote marks are dropped, and an unclosed one runs to the end of the line.
QStringList TDocument::SplitSpreadsheetLine(const QString& line) {
  QStringList cells;
  QString cur;
  QChar quote;
  bool inQuote = false;
  auto flush = [&] {
    if (!cur.isEmpty()) cells << cur;
    cur.clear();
  };
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (inQuote) {
      if (c == quote) inQuote = false;
      else cur += c;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      inQuote = true;
      quote = c;
    } else if (c == QLatin1Char('\t')) {
      flush();
    } else {
      cur += c;
    }
  }
  flush();
  return cells;
}

void TDocument::PasteClipboardRowsToADOQuery(TDocLinesModel* ATargetQuery, bool ASkipHeader) {
  if (!ATargetQuery) throw Exception(QStringLiteral("ATargetQuery is not assigned."));
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) {
    MessageService::plain(QStringLiteral(
        "کلیپبورد متن خالی است یا دادهٔ متنی ندارد. لطفاً در اکسل ردیفها را انتخاب کرده و Ctrl+C بزنید."));
    return;
  }
  const QString text = mime->text();
  if (text.isEmpty()) {
    MessageService::plain(QStringLiteral("کلیپبورد خالی است."));
    return;
  }
  PasteRowsText(ATargetQuery, text, ASkipHeader);
}

void TDocument::PasteRowsText(TDocLinesModel* ATargetQuery, const QString& text, bool ASkipHeader) {
  if (!ATargetQuery) throw Exception(QStringLiteral("ATargetQuery is not assigned."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor puts the cursor back on every way out, including the exceptions thrown for a
  // bad row.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  static const QRegularExpression digit(QStringLiteral("[0-9]"));
  // The two-character line end is tried first, so it is taken as one break and not two.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // All rows or none: every row is checked before the first is written.
  QList<QList<QPair<QString, QVariant>>> rows;
  bool first = true;
  for (const QString& raw : lines) {
    if (raw.trimmed().isEmpty()) continue;
    const QStringList cells = SplitSpreadsheetLine(raw);
    if (cells.isEmpty()) continue;
    // Only the first row with content can be a heading, and only if its first cell has no digit 0
    // to 9: Kol is skipped, 11 is kept as data.
    if (first && ASkipHeader) {
      first = false;
      if (!cells.first().contains(digit)) continue;
    }
    first = false;
    auto cell = [&](int i) { return i < cells.size() ? cells.at(i).trimmed() : QString(); };
    QList<QPair<QString, QVariant>> row;
    const char* codes[] = {"Kol", "Moeen", "FirstTaf", "SecondTaf"};
    for (int i = 0; i < 4; ++i) {
      const QString c = cell(i);
      bool ok = true;
      // The conversion is only a test; the text itself is stored, so 011 keeps its zero. An empty
      // code becomes null, and anything else that is not a whole number stops the paste before a
      // row is written.
      if (!c.isEmpty()) c.toLongLong(&ok);
      if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
      row.append({QString::fromLatin1(codes[i]), c.isEmpty() ? QVariant() : QVariant(c)});
    }
    // a description its column cannot hold is refused with the row it would take
    const QString comment = cell(4);
    // The row number in the message is the place the line would have had: with 3 lines present and
    // 2 rows already accepted, it is 6.
    if (comment.size() > kLineCommentLength)
      throw EConvertError(TextLengthGuard::TooLong(
          QStringLiteral("شرح ردیف %1").arg(ATargetQuery->rowCount() + rows.size() + 1), kLineCommentLength));
    row.append({QStringLiteral("Comment"), comment});
    // Spreadsheets show whole Rials with thousands separators: "1,000" is one thousand.
    for (int i = 5; i <= 6; ++i) {
      QString c = cell(i);
      c.remove(QLatin1Char(','));
      Money m;
      // An empty or unreadable amount becomes zero, so pasted lines have no null in Bed or Bes,
      // unlike lines from PasteArticle.
      if (c.isEmpty() || !Money::tryParse(c, &m)) m = Money();
      row.append({i == 5 ? QStringLiteral("Bed") : QStringLiteral("Bes"), m.toString()});
    }
    rows.append(row);
  }
  // Opened on the scratch table's connection, the one the model was given, so that a failed row
  // takes the rows before it back too.
  TTransaction tr(dm().TEMPADOConnection);
  try {
    for (const auto& r : rows) ATargetQuery->AppendLine(r);
    tr.Commit();
  } catch (...) {
    tr.Rollback();
    // The model may already show appended lines that the rollback has removed; reading the table
    // again brings the two together before the error goes on.
    ATargetQuery->Requery();
    throw;
  }
  CALC_SUM_BedBes();
}

void TDocument::ShowCheclList() {
  // A new voucher has no id until it is saved, so there is nothing to list checks for.
  if (sSanadID.isEmpty()) return;
  if (ShowChecksHook) ShowChecksHook(this, sSanadID, frmDoc_Detail ? frmDoc_Detail->height() : 600);
}

void TDocument::Show_Factor() {
  // Both an empty id and 0 mean that no invoice belongs to the voucher. The lookup's answer is
  // held to the same test below before the hook is called.
  if (sFactorID.isEmpty() || sFactorID == QLatin1String("0") || !Main_MethodsOBJ) return;
  const QString title = Main_MethodsOBJ->GET_FactorNumberandName(sFactorID, 2);
  if (title.isEmpty() || title == QLatin1String("0")) return;
  const QString number = Main_MethodsOBJ->GET_FactorNumberandName(sFactorID, 0);
  if (ShowFactorHook) ShowFactorHook(title.toInt(), number);
}
