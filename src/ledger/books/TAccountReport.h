#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include "db/SqlParams.h"

class QWidget;
class TDMMain;
class TExcelOprations_Thread;
class TMainFilter;
class TReport;
class TfrmFltRptDRozKolLevel;
class TfrmPrintReports;

// The books and summary prints this controller serves.
enum TAccountKindFillter {
  kfDKol = 0,
  kfDRoz,
  kfDRozKolLvl,
  kfDAccountsKol,
  kfTarazCostCenter,
  kfTarazHesabGroup,
  kfDocListNoCost
};

// The accounting books (general ledger, journal, journal at general-account
// level, book of the general accounts) and the balances per cost centre and
// detail group, with the list of lines without a cost centre. One controller per
// menu request: ShowFilterReport shows the kind's filter (or the journal's own
// dialog), every OK prints while it stays open, and returns when it closes.
class TAccountReport : public QObject {
  Q_OBJECT
 public:
  explicit TAccountReport(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TAccountReport() override;

  QString sSQLReport;  // the query of the last print, which the export sends
  SqlParams SQLParams; // its bound values
  QString sReportFileName;
  QString sYearCode;
  QString sKolCode, sKolName;
  QString sCostCode, sCostName;
  QString sSSanad, sESanad;
  QString sSDate, sEDate;
  TMainFilter* MainFilter_OBJ = nullptr;
  TfrmFltRptDRozKolLevel* frmDRozKolLevel = nullptr;
  TAccountKindFillter KindFlt = kfDKol;
  TExcelOprations_Thread* ExcelOBJ = nullptr;  // the last export

  void ShowFilterReport(TAccountKindFillter tKind);
  // The set-up of ShowFilterReport without showing: the filter of the kind, or
  // for the journal at general-account level its dialog. Tests drive them.
  void PrepareFilter(TAccountKindFillter tKind);
  void PrepareKolLevelDialog(QWidget* parent = nullptr);
  // Frees the filter or the dialog.
  void CloseFilter();

  void PrintReport(QObject* Sender);
  void DesignReport(QObject* Sender);
  void FillVariables();

  // The print routines: true previews, false opens the template designer.
  void ViewRptDKol(bool bPreview);
  void ViewRptDRoozname(bool bPreview);
  void ViewRptDRooznameKolLevel(bool bPreview);
  void ViewRptDAccountsKol(bool bPreview);
  void ViewRptTarazCost(bool bPreview);
  void ViewRptTarazHesabGroup(bool bPreview);
  void ViewDocListNoCostCenter(bool bPreview);

  void ExportTableToExcel(QObject* Sender);

  // The sheet name and captions an export of the current choices would use.
  QString ExcelSheetName() const;
  QStringList ExcelCaptions() const;

  // Template texts of a dataset field and of a group condition over it.
  static QString FieldExpr(const QString& field);
  static QString GroupExpr(const QString& field);

 private:
  TDMMain& dm() const;
  QWidget* parentWidget() const;
  // Opens the query into a new print form (freed by the caller); forward: its
  // rows are read as the preview's pages fill (TfrmPrintReports::OpenReportRows).
  TfrmPrintReports* openPrint(const QString& sql, const SqlParams& params, const QString& templateName,
                              bool loadTemplateFirst, bool forward = false);
  void showOrDesign(TfrmPrintReports* form, bool bPreview);
  void setRange(TReport& r);
  void enableFilterExcel();
  void setupExcelEntries();
  TDMMain* m_dm;
};
