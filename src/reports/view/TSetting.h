#pragma once
#include <QObject>
#include <QString>

#include "report/FieldNameInfo.h"

class TfrmReportView;

enum TPrintKind { pkWeb = 0, pkFastReport = 1 };
enum TDataVisual { dvGrid = 0, dvChart = 1 };
// The Enter action on a report row.
enum TOpenForm_PressEtner { opKarkardHesab = 0, opGoodsKardex, opFactorList, opFactorDetail, opCustom, opNothing };

// How a report configures its window. The setters also change the window;
// the other fields are written directly by the report.
class TSetting : public QObject {
  Q_OBJECT
 public:
  explicit TSetting(TfrmReportView* AOwner);

  TfrmReportView* FOwner;
  TPrintKind FPrintKind = pkFastReport;
  TDataVisual FDataVisual = dvGrid;
  TOpenForm_PressEtner FPressEnter = opKarkardHesab;
  TAccountInfo FAccountFieldName_Info;
  TGoodsInfo FGoodsFieldName_Info;
  TFactorInfo FFactorFieldName_Info;
  QString FMainFieldName;  // the column that takes the free width
  QString FFieldSearch;    // the field the search box searches
  bool FCanSearch = false;
  bool FCanChangePrintKind = true;
  bool FCanChangeWidthOfColumn = true;
  bool FCanChangeOrdering = true;
  bool FReportHasChart = false;
  bool FSearchByFillADOQ = false;  // search on the server, else in the loaded rows
  bool FEnableChooseColumn = false;

  void SetDataVisual(TDataVisual v);
  void SetPrintKind(TPrintKind v);
  void SetPressEnter(TOpenForm_PressEtner v);
  void SetReportHasChart(bool v);
  void SetFCanChangePrintKind(bool v);
  void SetEnableChooseColumn(bool v);
};
