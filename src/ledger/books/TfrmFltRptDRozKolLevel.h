#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class TAccountReport;
class TEditBox;
class TEditDate2;
class TRadioGroup;

// The dialog of the journal at general-account level: voucher and date range,
// per voucher / day / month, rows per page and the monthly options. It stays
// open across prints; any change of the range or the kind disables the export
// until the next print.
class TfrmFltRptDRozKolLevel : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmFltRptDRozKolLevel(TAccountReport* report, QWidget* parent = nullptr);

  TEditBox* edSSanad;
  TEditBox* edESanad;
  TEditDate2* edSDate;
  TEditDate2* edEDate;
  TRadioGroup* radgReportKind;
  TRadioGroup* radgRowNum;
  QPushButton* lblOptionTitle;
  QPushButton* btnOpenOption;
  QWidget* pnlSetMonthlyTitle;  // the title row of the monthly options
  QWidget* pnlSetMonthly;       // the options themselves, closed at first
  TRadioGroup* radgSetMonthly;
  QPushButton* btnExport;
  QAction* popExcel;
  QAction* popDesign;
  int iOptionImageIndex = 1;  // 0 open, 1 closed

  // The year's first and last voucher date and number.
  QString sStartDate, sEndDate, sStartDoc, sEndDoc;

  void SetYearBounds(const QString& firstDoc, const QString& lastDoc, const QString& firstDate,
                     const QString& lastDate);
  void OpenOption();
  void PutFormCenter_DRozKolLevel();
  void SetExcelEnabled(bool bEnable);
  void radgReportKindClick();
  void radgSetMonthlyClick();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  TAccountReport* m_report;
};
