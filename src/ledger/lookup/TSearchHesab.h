#pragma once
#include <QObject>
#include <QString>

#include "db/SqlParams.h"
#include "forms/TfrmBaseTolvane.h"
#include "db/TADOQuery.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDBGrid;
class TEditBox;

// The scope of the account lookup.
enum TShowKind { kTotal = 0, kKol = 1, kMoeen = 2, kTafsili = 3 };

class TSearchHesab;

// The account lookup's dialog. Enter picks, Ctrl+Enter edits the account,
// Ctrl+C empties the search, F3 opens the chart, Esc closes.
class TfrmSearchHesab : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmSearchHesab(TSearchHesab* service, QWidget* parent = nullptr);
  ~TfrmSearchHesab() override;

  QLabel* pnlHeader;
  TDBGrid* DBGridList;
  QWidget* pnlMande;
  TEditBox* edMande;
  TEditBox* edStatus;
  QWidget* pnlTelMobile;
  TEditBox* edMobile;
  TEditBox* edTel;
  TEditBox* edComment;
  QLabel* lb_Address;
  QPlainTextEdit* edAddress;
  TEditBox* edSearch1;
  TEditBox* edSearch2;
  TEditBox* edSearch3;
  QPushButton* tglMande;  // checked: the balance is shown
  QPushButton* btnSelect;
  QMenu* PopupMenu;
  QAction* popSelect;
  QAction* popEdit;
  QAction* popClear;
  QAction* popDefine;
  QAction* popClose;

  TADOQuery ADOQList;
  int iSearchIndex = 0;  // the search box changed last (1..3), 0 at first
  bool bResult = false;

  // Sets the toggle's state and look and shows or hides the balance.
  void SetMandeOn(bool on);
  bool MandeOn() const;
  // Shows the current row's contact data and balance.
  void RowChanged();
  // The list was read again: shows its rows from the first one, or at a row.
  void RefreshList(int recNo = 0);

 public slots:
  void popSelectClick();
  void popCloseClick();
  void popClearClick();
  void popDefineClick();
  void tglMandeClick();

 protected:
  void FormShow() override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void searchChanged(int index);
  TSearchHesab* m_service;
  bool m_settingLoaded = false;
};

// The account lookup service (one instance, SearchHesab_OBJ). A caller sets the
// scope fields, calls ShowShearch, and on True reads the picked account from the
// result fields. Neither scope nor results are cleared between calls.
class TSearchHesab : public QObject {
  Q_OBJECT
 public:
  explicit TSearchHesab(QObject* owner = nullptr);
  ~TSearchHesab() override;

  QString sSQL;       // the scope's query, without ordering
  QString sOrderSQL;  // " ORDER BY Kol,Moeen,FirstTafsili,SecondTafsili,HesabName"
  QString sKolCode, sMoeenCode, sTaf1Code, sTaf2Code;
  QString sKol_Filter, sMoeen_Filter, sTaf1_Filter;
  QString sHesabName;

  // The open dialog, during ShowShearch.
  TfrmSearchHesab* frmSearchHesab = nullptr;

  // Shows the lookup for the scope; True when an account was picked. A scope
  // value that is not a code raises EConvertError before the dialog shows.
  bool ShowShearch(TShowKind Show_Kind);
  // Reads the dialog's list again: the scope and the first iSearchNumber words.
  void SearchHesab(int iSearchNumber, const QString& sSearch1 = QString(), const QString& sSearch2 = QString(),
                   const QString& sSearch3 = QString());
  // Shows or hides the balance of the current row, by the toggle.
  void ViewMande();
  // Opens the account editor on the current row; a save reads the list again.
  void EditHesab();

  // The general codes of the debtors' and creditors' system accounts, read once
  // per dialog.
  QString sBedehkarKol, sBestankarKol;

  // The setting that keeps the balance toggle between calls.
  static QString MandeSettingTitle() { return QStringLiteral("frmSearchHesabShowMande"); }

 private:
  SqlParams m_scopeParams;
};

// The program-wide instance, made at start-up (tests make their own).
extern TSearchHesab* SearchHesab_OBJ;
