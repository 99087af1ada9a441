#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "filter/TData.h"
#include "filter/TSQL.h"

class TADOQuery;

class QTableView;
class TDMMain;
class TExcelOprations_Thread;
class TMainFilter;
class TPagedListModel;
class TfrmKardexGoodsPerson;

enum TKindKardex { kkGoods = 0, kkPerson = 1 };

// The two stock cards over the invoice rows of one year: the goods card (one
// goods item in and out, with party, price and running balance, optionally
// counted in its sub-unit) and the party card (the goods moved on one party's
// invoices). Rows come from FUN_SAL_KardexGoods / FUN_SAL_KardexPerson, a page
// at a time (the goods card straight from its function, the party card from
// its rows kept in a table of the session); ticked rows are kept in a file per
// card between openings.
class TKardexGoodsPerson : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain.
  explicit TKardexGoodsPerson(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TKardexGoodsPerson() override;

  TKindKardex kkKind = kkGoods;
  QPointer<TfrmKardexGoodsPerson> frmKardex;
  TMainFilter* FFilter_OBJ;
  TData FData;
  // The card's statement: the main text with the function's bound arguments,
  // and the search condition.
  TSQL tsql;
  QString sFieldSearch;
  QString sReportFileName;
  QString sDontCalcMondeh = QStringLiteral("0");
  QString sCalcBy_UnitFari = QStringLiteral("0");
  QString sUniName, sUniNameFari;  // set by a caller that knows the item's units
  QList<qint32> lstCheckedRows;
  bool bCanSearch = true;
  int iNumShowDataPanel = 0;

  // AData null: the filter dialog first (cancel: nothing opens); otherwise its
  // values (the caller keeps them). Then the modal card; the ticks are written
  // to the kind's file when it closes.
  void ShowKardex(TKindKardex tKind, const TData* AData);
  // The same up to the read card in its window, not shown; false when the
  // filter was cancelled.
  bool OpenKardex(TKindKardex tKind, const TData* AData);
  // The tick list into the kind's file.
  void WriteTicks();

  // ---- what the window's commands run
  void OrgenizeFields_Filter();
  void OrgenizeFields_RptView();
  // Reads the options, lays out the header and reads the card; last row current.
  void RefreshKardex();
  void ShowFactor();
  void Pop_Tik(bool moveNext = true);
  void FilterAgain();
  void RemoveFilter();
  bool PrintKardex(bool bPreview);
  bool ExportToExcel();
  void SearchTextChanged();

  bool IsChecked(qint64 id) const { return lstCheckedRows.contains(qint32(id)); }
  QString CurrentField(const QString& field) const;
  // The tick file of a kind ("lstKardexGoods_Chk.dat" or "lstKardexPerson_Chk.dat").
  static QString TickFileName(TKindKardex kind);
  TExcelOprations_Thread* Excel() const { return FExcel; }
  TDMMain& dm() const;

  // The function call with its bound arguments, from the filter values.
  static QString KardexArguments(TKindKardex kind, const TData& d, const QString& dontCalcMondeh,
                                 const QString& calcByUnitFari, const QString& unitName, const QString& unitNameFari,
                                 SqlParams& params);
  // The goods card's row count and sums (FUN_SAL_KardexGoodsTotals) with its
  // bound arguments, from the filter values.
  static QString GoodsTotalsCall(const TData& d, const QString& dontCalcMondeh, SqlParams& params);

 private:
  void setUpKind();
  void fillCard();
  void readCard();
  void readGoodsCard();
  void showSums(const TADOQuery& q);
  void dropCard();
  TDMMain* m_dm;
  TExcelOprations_Thread* FExcel = nullptr;
  bool m_ticksRead = false;
  bool m_filterReady = false;
  QString m_scratch;       // this session's table of the party card's rows
  QString m_args;          // "FUN(...)" with placeholders
  SqlParams m_argParams;
};
