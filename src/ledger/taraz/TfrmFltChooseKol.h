#pragma once
#include <QList>
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseDialog.h"
#include "taraz/TTarazAzmayeshi.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TDBGrid;
class TEditBox;
class TTolvanePNLValue;

// The Kol chooser of the printed trial balance: collects the general accounts
// to print, by range or one by one, and prints them at its level on OK while it
// stays open.
class TfrmFltChooseKol : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFltChooseKol(TTarazAzmayeshi* controller, QWidget* parent = nullptr);

  TTarazAzmayeshi* Controller;
  TAccountLvl alAccountKind = alKol;
  int iKolCode_EnterFrom = 0;
  QList<int> lKolList;

  QLabel* pnlHeader;
  QTabWidget* PageControl;
  QWidget* tabSingle;
  QWidget* tabRange;
  TDBGrid* DBGridKol;
  TADOQuery ADOQKol;      // the grid of single choice and the search
  TADOQuery ADOQKolAll;   // every Kol, for the range choice
  QLineEdit* edSearch;
  QPushButton* btnAdd;
  TTolvanePNLValue* pnlSKol;
  TTolvanePNLValue* pnlEKol;
  QLineEdit* edSKolName;
  QLineEdit* edEKolName;
  QPushButton* btnAddRange;
  QLabel* lblList;
  QListWidget* lstKol;
  QPushButton* btnAddAll;
  QPushButton* btnErase;
  QPushButton* btnSort;
  QCheckBox* chkWithoutZero;
  QStatusBar* StatusBar1;
  QAction* popDesign;      // Ctrl+D: the template designer
  QAction* popAddAllList;  // F1 in the list: every Kol
  QAction* popErase;       // Del
  QAction* popSort;        // F5
  QAction* popSelectAllList;
  QAction* popAddToList;   // grid: Enter
  QAction* popSearch;      // grid: F3
  QAction* popSelectAllGrid;

  // ---- the three ways of adding; each skips a code already listed
  void AddAll();
  void AddSingle();
  void AddRange();
  void EraseSelected();
  void SortList();
  void Search(const QString& text);
  // Prints at the chosen level (preview) or opens the designer.
  void Print(bool bPreView);

  // The code of a list line: the text before its first "-", trimmed.
  static QString CodeOfLine(const QString& line);

  static int& MarkedColumn();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  void addKol(int code, const QString& name);
  void selectLast();
  void pickRangeEnd(TTolvanePNLValue* pnl, QLineEdit* nameBox, QWidget* next);
};
