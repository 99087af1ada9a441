#pragma once
#include <QString>
#include <functional>

#include "core/Money.h"
#include "db/SqlParams.h"
#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"
#include "taraz/TTarazAzmayeshi.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGrid;

// One level window of the trial balance: header with the range and the parent
// account, the grid of the level's accounts and the footer with the totals.
// The four levels differ only in their columns, captions and next action.
class TfrmTarazAzmayeshi_Level : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  TfrmTarazAzmayeshi_Level(TAccountLvl level, TTarazAzmayeshi* controller, QWidget* parent = nullptr);

  TAccountLvl Level;
  TTarazAzmayeshi* Controller;

  QLabel* lblTitle;
  QLabel* lblCostCenter;
  QLineEdit* edCostCenter;
  QLineEdit* edHesabCode;
  QLineEdit* edHesabName;
  QLineEdit* edSSanad;
  QLineEdit* edESanad;
  QLineEdit* edSDate;
  QLineEdit* edEDate;
  QPushButton* btnRefresh;
  QPushButton* btnNext;
  TDBGrid* DBGridTaraz;
  TADOQuery ADOQTaraz;
  QLabel* lblTotal;
  QLineEdit* edSumBed;
  QLineEdit* edSumBes;
  QLineEdit* edSumMondehBed;
  QLineEdit* edSumMondehBes;

  QMenu* PopupGrid;
  QAction* popNext;
  QAction* popExcel;
  QAction* popPrint;
  QAction* popPrintGardesh = nullptr;  // Kol window only
  QAction* popRefresh;
  QAction* popClose;

  // The query the window shows (and exports).
  QString sSQLQuery;
  SqlParams sSQLParams;

  // The totals computed when the window was opened.
  Money SumBed, SumBes, SumMondehBed, SumMondehBes;

  // Column form: Bed and Bes with their totals, and the name column's width.
  void SetFourColumn(bool bFourColumn);
  // Walks every row and adds the amounts (all four, or only the balances).
  void ComputeTotals(bool bFourColumn);
  void ShowCostCenter(const QString& sCostCode, const QString& sCostName);

  // The "next" action: the next level, or the account card.
  void NextAction();
  void RefreshAction();
  void ExportAction();
  // Comprehensive print (and, on the Kol window, the turnover-only print).
  void PrintAction();
  void PrintGardeshAction();
  // Caption of the next button for the current row.
  void UpdateNextCaption();

  // Field names of the code and name columns of this level.
  QString CodeField() const;
  QString NameField() const;
  // Width of the screen the column form is measured against.
  static int ScreenWidth();
  static void SetScreenWidthSource(std::function<int()> f);

  static int& MarkedColumn(TAccountLvl level);
  void TitleClick(int column);

 protected:
  void FormShow() override;

 private:
  QLineEdit* box(QWidget* parent, bool numeric);
};

class TfrmTarazAzmayeshi_Kol : public TfrmTarazAzmayeshi_Level {
  Q_OBJECT
 public:
  explicit TfrmTarazAzmayeshi_Kol(TTarazAzmayeshi* c, QWidget* parent = nullptr)
      : TfrmTarazAzmayeshi_Level(alKol, c, parent) {}
};

class TfrmTarazAzmayeshi_Moeen : public TfrmTarazAzmayeshi_Level {
  Q_OBJECT
 public:
  explicit TfrmTarazAzmayeshi_Moeen(TTarazAzmayeshi* c, QWidget* parent = nullptr)
      : TfrmTarazAzmayeshi_Level(alMoeen, c, parent) {}
};

class TfrmTarazAzmayeshi_FirstTaf : public TfrmTarazAzmayeshi_Level {
  Q_OBJECT
 public:
  explicit TfrmTarazAzmayeshi_FirstTaf(TTarazAzmayeshi* c, QWidget* parent = nullptr)
      : TfrmTarazAzmayeshi_Level(alFirstTaf, c, parent) {}
};

class TfrmTarazAzmayeshi_SecondTaf : public TfrmTarazAzmayeshi_Level {
  Q_OBJECT
 public:
  explicit TfrmTarazAzmayeshi_SecondTaf(TTarazAzmayeshi* c, QWidget* parent = nullptr)
      : TfrmTarazAzmayeshi_Level(alSecondTaf, c, parent) {}
};
