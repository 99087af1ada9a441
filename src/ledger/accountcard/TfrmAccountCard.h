#pragma once
#include <QDialog>

#include "TAccountCard.h"
#include "db/SqlParams.h"
#include "db/TADOQuery.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TDBGrid;

// One account card window: header with the account and the dates, the card's
// rows with their running balance, the footer totals and the ticked totals.
// Modeless; closing it only hides it (the controller frees it).
class TfrmAccountCard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAccountCard(TAccountCard* owner);
  ~TfrmAccountCard() override;

  TAccountCard* Owner;
  TAccountCardParams Params;
  QString sSQL;                // the card query without condition and order
  QString sCondition;          // the in-card filter's condition (empty: none)
  SqlParams ConditionParams;   // its bound values
  TADOQuery ADOQList;          // the card's rows

  QLabel* pnlHeader;
  QLabel* lblHesabName;
  QLabel* lblSDate;
  QLabel* lblEDate;
  QWidget* pnlContact;
  QLabel* lblMobile;
  QLabel* lblAddress;
  TDBGrid* DBGridList;
  QLineEdit* edSumBed;
  QLineEdit* edSumBes;
  QLineEdit* edMande;
  QLineEdit* edMandeType;
  QWidget* pnlTik;
  QLineEdit* edTikBed;
  QLineEdit* edTikBes;
  QLineEdit* edTikMande;
  QLineEdit* edTikType;
  QPushButton* btnResid;
  QPushButton* btnFactor;
  QPushButton* btnSanad;
  QPushButton* btnChecks;
  QPushButton* btnFilter;
  QPushButton* btnRemoveFilter;
  QPushButton* btnPrint;
  QPushButton* btnExcel;
  QMenu* PopupMain;
  QAction* popFactor;
  QAction* popSanad;
  QAction* popResid;
  QAction* popChecks;
  QAction* popTik;
  QAction* popFilter;
  QAction* popPrint;
  QAction* popExcel;
  QAction* popDesign;
  QAction* popExit;

  // The card query now: the query, the condition and the order clause; the
  // grid's query the same rows with the columns the window reads.
  QString CardQueryText() const;
  QString GridQueryText() const;
  SqlParams CardQueryParams() const;
  // Runs the card query and shows its rows; keeps the current row's place
  // when a field and value are given and found, else goes to the last row.
  void OpenCard(const QString& keepField = QString(), const QString& keepValue = QString());
  // A field of the current row as text; empty without rows.
  QString CurrentField(const QString& field) const;
  int CurrentRecord() const;
  // Redraws one dataset row after its values changed in place.
  void RowChanged(int datasetRow);
  // Shows the invoice and receipt drill-downs only where their windows exist.
  void UpdateDrillDowns();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void buildActions();
};
