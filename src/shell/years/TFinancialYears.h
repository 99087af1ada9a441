#pragma once
#include <QString>

#include "entity/TBaseEntity.h"

class TfrmFinancialYears;
class TfrmMain;

// The company's financial years (tbl_FinancialYears): the entity of the year
// list, the first year of a new company, and the working year's choice.
class TFinancialYears : public TBaseEntity {
  Q_OBJECT
 public:
  explicit TFinancialYears(QObject* parent = nullptr);

  // True when the company has at least one year.
  bool CheckExist_Year();
  // The code a new year gets: the largest code + 1 (1 for the first year).
  int GET_MAXCode();
  // The colour text of a new year by its code.
  static QString GET_Color(int code);
  // The first-year dialog and its insert. False when the user went back or the
  // insert failed (its error is shown).
  bool Make_FirstYear();

  // A Solar year's first and last day: the last is 12/30 in a leap year (by
  // the date service's rule), 12/29 otherwise.
  static QString YearStartDate(int year);
  static QString YearEndDate(int year);
  // The current Solar year of the program's date service.
  static int CurrentSolarYear();
  // The year a new year is offered: the one after the newest year, or the
  // current Solar year for a company without years.
  static int NextYearName();
  // The rules of a year, kept on the server (FUN_CheckFinancialYear): a year
  // of four digits, a title, whole Solar start and end dates with the end not
  // before the start, no other year of the same name. code: the year being
  // changed, 0 for a new one. Raises EDatabaseError with the Persian message.
  static void CheckYear(int code, int yearName, const QString& title, const QString& startDate,
                        const QString& endDate);
  // The same, for a window: shows the refusal and answers false.
  static bool YearAccepted(int code, int yearName, const QString& title, const QString& startDate,
                           const QString& endDate, QString* refusal = nullptr);
  // Adds a year with the next code and that code's colour, in one transaction
  // under a lock, so two computers never take the same code. Refuses what
  // CheckYear refuses, writing nothing. Answers the code.
  static int InsertYear(int yearName, const QString& title, const QString& startDate, const QString& endDate);
  // Changes a year's name, title and dates (the colour stays with the code),
  // under the same lock and rules.
  static void UpdateYear(int code, int yearName, const QString& title, const QString& startDate,
                         const QString& endDate);

  // ---- the list (entity operations)
  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  // ---- the working year (the launcher's entries are in TMainClass_Years.cpp)
  // Start-up's working year: the year with the largest name (not the largest
  // code) into DMMain's year context. False when the company has no usable
  // year (start-up then shows "سال مالی وجود ندارد" and ends).
  static bool SET_StartupYear();
  // The year picker: on confirm the chosen year becomes the working year
  // (DMMain's year context). False when the user went back.
  static bool SelectWorkingYear();
  // The main window after a year change: the footer's year and colour, the
  // year's name on the desktop in grey instead of the picture, and the
  // window's background in the year's colour.
  static void ShowWorkingYear(TfrmMain* window);

  // The messages of this class.
  static QString MsgYearDigits();
  static QString MsgYearInUse();
  static QString YearTitle(int yearName);
  // The title a box should show once its year changed from before to year:
  // the offered title follows the year, one the user wrote stays.
  static QString FollowedTitle(const QString& title, int before, int year);

 private:
  TfrmFinancialYears* f() const;
};
