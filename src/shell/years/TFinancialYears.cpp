/*
 * Keeps the company's financial years in the database and switches the working year. The list's
 * operations and the first-year dialog both save through InsertYear or UpdateYear, which open a
 * transaction, take a shared lock, let the server check the values and only then write. Start-up
 * and the year picker put the chosen code into the data module and pass it to the lookup service;
 * ShowWorkingYear then paints the main window from the data module.
 */
#include "years/TFinancialYears.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QWidget>
#include <memory>

#include "SolarCalendar.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "main/ColorText.h"
#include "main/TfrmMain.h"
#include "years/TfrmFinancialYears.h"
#include "years/TfrmMakeYear.h"
#include "years/TfrmSelectFinancialYear.h"

namespace {
// Everything here reaches the database through this function, so a data module that is not there
// raises a readable error instead of dereferencing null.
TDMMain& dmm() {
  if (!DMMain) throw Exception(QStringLiteral("The data module does not exist"));
  return *DMMain;
}

void exec(const QString& sql, const SqlParams& params = {}) {
  dmm().MainADOFun.ExecuteSQLCmd(sql, dmm().MainADOConnection, params);
}

}  // namespace

TFinancialYears::TFinancialYears(QObject* parent) : TBaseEntity(parent) {}

TfrmFinancialYears* TFinancialYears::f() const { return form<TfrmFinancialYears>(); }

QString TFinancialYears::MsgYearDigits() { return QStringLiteral("سال  باید چهارراقمی وارد شود"); }
QString TFinancialYears::YearTitle(int yearName) { return QStringLiteral("سال مالی ") + QString::number(yearName); }
QString TFinancialYears::FollowedTitle(const QString& title, int before, int year) {
  // With before 1402 and year 1403, the offered title for 1402 becomes the one for 1403. Any other
  // text comes back unchanged, including its outer spaces.
  return title.trimmed() == YearTitle(before) ? YearTitle(year) : title;
}
QString TFinancialYears::MsgYearInUse() {
  return QStringLiteral("این سال مالی دارای سند، فاکتور یا دریافت و پرداخت است و حذف نمی شود");
}

bool TFinancialYears::CheckExist_Year() {
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT Code FROM tbl_FinancialYears LIMIT 1"),
                                dmm().MainADOConnection);
  return !q.IsEmpty();
}

int TFinancialYears::GET_MAXCode() {
  TADOQuery q;
  // MAX over an empty table is NULL, which COALESCE turns into 0, so the first code is 1. No lock
  // is held here, so the number is only a forecast; InsertYear reads it again under its lock.
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 AS M FROM tbl_FinancialYears"),
                                dmm().MainADOConnection);
  return int(q.FieldByName(QStringLiteral("M")).AsInteger());
}

QString TFinancialYears::GET_Color(int code) {
  // Codes 2 to 20 cycle through four colours by their remainder: 7 % 5 = 2 takes the first.
  // Remainder 1 (6, 11, 16) has no case and falls through to the last colour, as do code 1 and
  // codes above 20.
  if (code >= 2 && code <= 20) {
    switch (code % 5) {
      case 2: return QStringLiteral("$00D8EBEB");
      case 3: return QStringLiteral("$00C7C78D");
      case 4: return QStringLiteral("$00FFDC93");
      case 0: return QStringLiteral("$00E4C9C9");
      default: break;
    }
  }
  return QStringLiteral("$00D2D2D2");
}

// The year is padded to four digits, so 987 gives "0987/01/01" and the texts sort in date order.
QString TFinancialYears::YearStartDate(int year) { return QStringLiteral("%1/01/01").arg(year, 4, 10, QLatin1Char('0')); }

QString TFinancialYears::YearEndDate(int year) {
  // the leap day belongs to its year: a fixed 12/29 would leave it outside every year
  return QStringLiteral("%1/12/%2").arg(year, 4, 10, QLatin1Char('0')).arg(solar::IsLeapYear(year) ? 30 : 29);
}

int TFinancialYears::CurrentSolarYear() {
  QString y, m, d;
  // Without the shared date service a local one answers, so the current year does not depend on
  // the lookup object being there.
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) {
    Main_MethodsOBJ->DateOBJ->GetTodayShamsiYYMMDD(y, m, d);
  } else {
    TDateCls date;
    date.GetTodayShamsiYYMMDD(y, m, d);
  }
  return y.toInt();
}

int TFinancialYears::NextYearName() {
  TADOQuery q;
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT MAX(YearName) AS Newest FROM tbl_FinancialYears"),
                                dmm().MainADOConnection);
  const TFieldValue newest = q.FieldByName(QStringLiteral("Newest"));
  // NULL means the table has no years. Otherwise the largest year name counts, not the latest
  // code: with 1403 as the newest, 1404 is offered.
  return newest.IsNull() ? CurrentSolarYear() : int(newest.AsInteger()) + 1;
}

void TFinancialYears::CheckYear(int code, int yearName, const QString& title, const QString& startDate,
                                const QString& endDate) {
  // The answer of the SELECT is not looked at: the server function refuses by raising an error, so
  // a normal return means the year was accepted.
  exec(QStringLiteral("SELECT FUN_CheckFinancialYear(:code, :year, :title, :start, :end)"),
       {{QStringLiteral("code"), code},
        {QStringLiteral("year"), yearName},
        {QStringLiteral("title"), title},
        {QStringLiteral("start"), startDate},
        {QStringLiteral("end"), endDate}});
}

bool TFinancialYears::YearAccepted(int code, int yearName, const QString& title, const QString& startDate,
                                   const QString& endDate, QString* refusal) {
  try {
    CheckYear(code, yearName, title, startDate, endDate);
    return true;
  } catch (const EDatabaseError& e) {
    // Only PostgreSQL's check violation (23514) and unique violation (23505) are refusals of the
    // input. Anything else, such as a lost connection, goes on to the caller and is not shown as a
    // typing mistake.
    if (e.sqlState() != QLatin1String("23514") && e.sqlState() != QLatin1String("23505")) throw;
    if (refusal) *refusal = e.message();
    MessageService::answerer().alarm(e.message(), ErrorMsg, false);
    return false;
  }
}

namespace {
// Years are numbered and checked one computer at a time.
void lockYears() { exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbl_FinancialYears'))")); }
}  // namespace

void TFinancialYears::UpdateYear(int code, int yearName, const QString& title, const QString& startDate,
                                 const QString& endDate) {
  TTransaction t(dmm().MainADOConnection);
  // The advisory lock lasts until the transaction ends, so it must be taken inside one; outside,
  // it would be gone right after its own statement. It comes before the check so that no other
  // computer taking the same lock can add or rename a year between the check and the write.
  lockYears();
  CheckYear(code, yearName, title, startDate, endDate);
  exec(QStringLiteral("UPDATE tbl_FinancialYears SET YearName = :year, Title = :title, StartDate = :start, "
                      "EndDate = :end WHERE Code = :code"),
       {{QStringLiteral("year"), yearName},
        {QStringLiteral("title"), title.trimmed()},
        {QStringLiteral("start"), startDate},
        {QStringLiteral("end"), endDate},
        {QStringLiteral("code"), code}});
  t.Commit();
}

int TFinancialYears::InsertYear(int yearName, const QString& title, const QString& startDate,
                                const QString& endDate) {
  TTransaction t(dmm().MainADOConnection);
  lockYears();
  CheckYear(0, yearName, title, startDate, endDate);
  TADOQuery q;
  // Read under the lock, so two computers cannot get the same number. Codes 1, 2, 5 give 6: gaps
  // are not filled, but once 5 is deleted the next code is 3. The query is repeated here because
  // GET_MAXCode is not static and this method is.
  dmm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 AS M FROM tbl_FinancialYears"),
                                dmm().MainADOConnection);
  const int code = int(q.FieldByName(QStringLiteral("M")).AsInteger());
  exec(QStringLiteral("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
                      "VALUES (:code, :year, :title, :start, :end, :color)"),
       {{QStringLiteral("code"), code},
        {QStringLiteral("year"), yearName},
        {QStringLiteral("title"), title.trimmed()},
        {QStringLiteral("start"), startDate},
        {QStringLiteral("end"), endDate},
        {QStringLiteral("color"), GET_Color(code).trimmed()}});
  t.Commit();
  return code;
}

bool TFinancialYears::Make_FirstYear() {
  TfrmMakeYear dialog;
  frmMakeYear = &dialog;
  // The global pointer refers to a local dialog. The guard is declared after the dialog and so is
  // destroyed before it, clearing the pointer on every way out, exceptions included.
  struct Reset {
    ~Reset() { frmMakeYear = nullptr; }
  } reset;
  dialog.exec();
  if (!dialog.bResult) return false;
  try {
    const int year = dialog.edYear->value();
    // The dialog's year alone sets both dates: the first year always covers the whole Solar year.
    InsertYear(year, dialog.edTitleName->Value(), YearStartDate(year), YearEndDate(year));
  } catch (const std::exception& e) {
    // The program's own exceptions get a wording for a failed recording; other standard exceptions
    // show their plain text.
    const auto* ex = dynamic_cast<const Exception*>(&e);
    // the dialog is closed: a refusal says nothing was recorded
    dmm().MainGUIFun.Alarm(ex ? DbErrors::said(*ex, DbWork::Record) : QString::fromUtf8(e.what()), ErrorMsg);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the list

void TFinancialYears::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // Sorted by code, so an earlier year that is entered later stands at the end of the list.
  OpenList(QStringLiteral("SELECT * FROM tbl_FinancialYears ORDER BY Code"));
  // a short list: no search, no printing
  f()->lblSearch->hide();
  f()->edSearch->hide();
  f()->btnFind->setVisible(false);
  f()->popSearch->setEnabled(false);
  f()->popPrintpreview->setEnabled(false);
  f()->btnPrint->setVisible(false);
}

void TFinancialYears::InsertRow() {
  TBaseEntity::InsertRow();
  // The dates come from the boxes and are not derived from the year, so a financial year may
  // differ from the Solar year of its name.
  InsertYear(f()->edYear->value(), f()->edTitleName->Value(), f()->edDateS->GetDateValue(),
             f()->edDateE->GetDateValue());
}

void TFinancialYears::EditRow() {
  TBaseEntity::EditRow();
  // The code is taken from the list's current row, so the list must still stand on the row being
  // edited.
  UpdateYear(int(f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()), f()->edYear->value(),
             f()->edTitleName->Value(), f()->edDateS->GetDateValue(), f()->edDateE->GetDateValue());
}

void TFinancialYears::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // A refusal by the base class stands, and the server is not asked.
  if (!bResalut) return;
  const int code =
      DataEntryMode == tEdit ? int(f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()) : 0;
  QString refusal;
  // This check holds no lock; it only keeps the user in the form with a message. InsertYear and
  // UpdateYear check again under the lock, which catches a year of the same name saved elsewhere
  // in the meantime.
  bResalut = YearAccepted(code, f()->edYear->value(), f()->edTitleName->Value(), f()->edDateS->GetDateValue(),
                          f()->edDateE->GetDateValue(), &refusal);
  // the box the refusal names takes the focus; what was typed stays
  if (!bResalut) f()->FocusRefusedBox(refusal);
}

void TFinancialYears::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edYear->setValue(int(q.FieldByName(QStringLiteral("YearName")).AsInteger()));
  f()->edTitleName->SetValue(q.FieldByName(QStringLiteral("Title")).AsString());
  // Trimmed so that padding from the database does not reach the date box.
  f()->edDateS->SetDateValue(q.FieldByName(QStringLiteral("StartDate")).AsString().trimmed());
  f()->edDateE->SetDateValue(q.FieldByName(QStringLiteral("EndDate")).AsString().trimmed());
  f()->ShowColor(q.FieldByName(QStringLiteral("FColor")).AsString());
}

void TFinancialYears::DeleteRow() {
  TBaseEntity::DeleteRow();
  try {
    // Nothing is counted beforehand: the database's foreign keys decide, and 23503 is their
    // violation. That case ends with the message, so this method returns normally although the row
    // is still there; other errors go on to the caller.
    exec(QStringLiteral("DELETE FROM tbl_FinancialYears WHERE Code = :code"),
         {{QStringLiteral("code"), f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger()}});
  } catch (const EDatabaseError& e) {
    // vouchers, invoices or payments of the year hold on to it
    if (e.sqlState() != QLatin1String("23503")) throw;
    f()->MyGUI.Alarm(MsgYearInUse(), ErrorMsg);
  }
}

void TFinancialYears::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // Only a new year gets offered values; when editing, the boxes keep what they hold. If 1403 is
  // the newest year, the offer is 1404 with its title and its first and last day.
  if (DataEntryMode == tInsert) {
    const int year = NextYearName();
    f()->edYear->setValue(year);
    f()->edTitleName->SetValue(YearTitle(year));
    f()->edDateS->SetDateValue(YearStartDate(year));
    f()->edDateE->SetDateValue(YearEndDate(year));
    // The colour follows from the code, which InsertYear settles only when saving, so there is no
    // colour text to pass yet.
    f()->ShowColor(QString());
  }
  f()->edYear->setFocus();
  f()->edYear->selectAll();
}

// ---------------------------------------------------------------- start-up and menu

bool TFinancialYears::SET_StartupYear() {
  if (!Main_MethodsOBJ) throw Exception(QStringLiteral("The lookup service does not exist"));
  const QString code = Main_MethodsOBJ->GET_MAXFinancialYear().trimmed();
  // Both an empty answer and "0" count as no year, and the data module is then left untouched.
  if (code.isEmpty() || code == QLatin1String("0")) return false;
  dmm().sFinancialYear_Code = code;
  Main_MethodsOBJ->SET_FinancialYear_Variable(code);
  return true;
}

bool TFinancialYears::SelectWorkingYear() {
  TfrmSelectFinancialYear picker;
  frmSelectFinancialYear = &picker;
  struct Reset {
    ~Reset() { frmSelectFinancialYear = nullptr; }
  } reset;
  picker.LoadYears(dmm().sFinancialYear_Code);
  picker.exec();
  const QString code = picker.SelectedCode();
  // Confirming without a chosen year is treated like going back.
  if (!picker.bResult || code.isEmpty()) return false;
  if (!Main_MethodsOBJ) throw Exception(QStringLiteral("The lookup service does not exist"));
  // a year that cannot be loaded leaves the working year as it was
  const QString previous = dmm().sFinancialYear_Code;
  // The code is set before the call that loads the year, so a failure there must put the previous
  // code back before the error goes on.
  dmm().sFinancialYear_Code = code;
  try {
    Main_MethodsOBJ->SET_FinancialYear_Variable(code);
  } catch (...) {
    dmm().sFinancialYear_Code = previous;
    throw;
  }
  return true;
}

void TFinancialYears::ShowWorkingYear(TfrmMain* window) {
  // Tested before the data module is fetched, so a call without a window does nothing, even when
  // that module does not exist.
  if (!window) return;
  const TDMMain& d = dmm();
  // Name and colour are read from the data module as they stand, so the working year must have
  // been set before this call.
  window->lbYearName->setText(d.sFinancialYear_Name);
  window->lbDESKTOP_YearName->setText(QStringLiteral("سال مالی ") + d.sFinancialYear_Name);
  FormStyle::setTextColor(window->lbDESKTOP_YearName, QColor(128, 128, 128));
  window->lbDESKTOP_YearName->show();
  window->ImageDesktop->hide();
  const QColor color = ColorText::ToColor(TDMMain::YearColorText(d.sFinancialYear_Color));
  FormStyle::setBackground(window, color);
  // The central widget covers the window's own surface, so it needs the colour as well.
  if (window->centralWidget()) FormStyle::setBackground(window->centralWidget(), color);
  // the footer always shows the working year's colour
  window->SetFooterColor(d.sFinancialYear_Color);
}
