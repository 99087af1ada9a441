#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/SqlParams.h"

class TADOQuery;
class TDMMain;
class TMainFilter;
class TfrmFltChooseKol;
class TfrmPrintReports;
class TfrmTarazAzmayeshi_Kol;
class TfrmTarazAzmayeshi_Moeen;
class TfrmTarazAzmayeshi_FirstTaf;
class TfrmTarazAzmayeshi_SecondTaf;
class TfrmTarazAzmayeshi_Level;

// The level of a trial balance.
enum TAccountLvl { alKol = 0, alMoeen, alFirstTaf, alSecondTaf };

// One statement of a level: its text with ":name" placeholders and the values.
struct TTarazStatement {
  QString sql;
  SqlParams params;
};

// The trial balance: the filter, the four stacked level windows with their
// drill-down, the Excel export of a level and the printed trial balances
// through the Kol chooser. Lives for one menu request.
class TTarazAzmayeshi : public QObject {
  Q_OBJECT
 public:
  explicit TTarazAzmayeshi(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TTarazAzmayeshi() override;

  bool FJustPrint = false;
  QString sReportFileName;
  QString sYearCode;
  QString sCostCode, sCostName;
  QString sSSanad, sESanad;
  QString sSDate, sEDate;
  // The last query built for each level, with its bound values beside it.
  QString sSQLQuery_Kol, sSQLQuery_Moeen, sSQLQuery_FirstTaf, sSQLQuery_SecondTaf;
  SqlParams sSQLParams_Kol, sSQLParams_Moeen, sSQLParams_FirstTaf, sSQLParams_SecondTaf;
  QString sWithoutZeroOpr;
  TMainFilter* MainFilter_OBJ = nullptr;
  QPointer<TfrmTarazAzmayeshi_Kol> frmTarazAz_Kol;
  QPointer<TfrmTarazAzmayeshi_Moeen> frmTarazAz_Moeen;
  QPointer<TfrmTarazAzmayeshi_FirstTaf> frmTarazAz_FirstTaf;
  QPointer<TfrmTarazAzmayeshi_SecondTaf> frmTarazAz_SecondTaf;
  QString sKolCode, sKolName, sMoeenCode, sMoeenName, sFirstTafCode, sFirstTafName, sSecondTafCode,
      sSecondTafName;
  QString sFillterHeader;
  bool bFourColumn_Report = true;

  // ---- entries
  void Show_FilterTaraz(bool bJustPrint);
  void Show_FilterExcel();
  void StartShowTaraz(QObject* Sender);
  void FillVariables();

  // ---- level windows (modal; each returns when its window closes)
  void Show_TarazAzmayeshi_Kol();
  void Show_TarazAzmayeshi_Moeen(const QString& sKolC, const QString& sKolN);
  void Show_TarazAzmayeshi_FirstTaf(const QString& sMoeenC, const QString& sMoeenN, const TADOQuery& ADOQuery_Moeen);
  void Show_TarazAzmayeshi_SecondTaf(const QString& sFirstTafC, const QString& sFirstTafN,
                                     const TADOQuery& ADOQuery_FirstTaf);
  void Show_AccountCard(const QString& sHesabName);

  void ExportTableToExcel(TAccountLvl tAccLvl, const QString& sSQLReport, const SqlParams& params);
  void ClearHesabCoding_Var(TAccountLvl level);

  // ---- printing
  void ShowFltChooseKol(TAccountLvl tKind, int iKolCode);
  void ViewRpt_TarazKol(bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr);
  void ViewRpt_TarazMoeen(bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr);
  void ViewRpt_TarazFirstTaf(bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr);
  void ViewRpt_TarazSecondTaf(bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr);
  // The print routine of a level.
  void ViewRpt(TAccountLvl level, bool bPreView, const QList<int>& lstKolCode, bool bWithoutZeroOpr);

  // ---- statements
  // The query of a level window from the fields (parents as the fields hold them).
  TTarazStatement LevelStatement(TAccountLvl level) const;
  // The export query of a whole level: every parent 0, no CountChildren.
  TTarazStatement ExcelStatement(TAccountLvl level) const;
  // The print query of a level for the chosen general accounts.
  TTarazStatement PrintStatement(TAccountLvl level, const QList<int>& lstKolCode, bool bWithoutZeroOpr) const;

  // Captions and sheet name of a level's export.
  static QStringList ExcelCaptions(TAccountLvl level);
  static QString ExcelSheetName(TAccountLvl level);
  // Template of a level's print: four-column or two-column form.
  static QString PrintTemplate(TAccountLvl level, bool bFourColumn);

  // What opens the account card of the chosen account (tests replace it; empty
  // restores the account card controller).
  static void SetAccountCardOpener(std::function<void(TTarazAzmayeshi&, const QString& sHesabName)> f);

  TDMMain& dm() const;

 private:
  TTarazStatement statement(TAccountLvl level, const QString& columns, const QString& order,
                            bool withParents) const;
  void runLevel(TfrmTarazAzmayeshi_Level& frm, TAccountLvl level);
  TDMMain* m_dm;
};
