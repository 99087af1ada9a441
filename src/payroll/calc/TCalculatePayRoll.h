#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class TADOConnection;
class TDMMain;
class TfrmCalculation;

// The monthly calculation of one workshop. For every listed person it picks
// the contract that covers the whole month and asks the server for each
// benefit and deduction; the server does the arithmetic. The whole run, with
// the replacing delete, is one transaction under a lock on the workshop and
// month: a failure leaves the earlier results as they were.
class TCalculatePayRoll : public QObject {
  Q_OBJECT
 public:
  explicit TCalculatePayRoll(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TCalculatePayRoll() override;

  QString GKargahCode;  // the workshop picked at opening
  QString GKargahName;
  // The window while it is shown.
  TfrmCalculation* frmCalculation = nullptr;

  // Picks the workshop and shows its window modally (current Solar year and month).
  void ShowListCalculation();
  // The workshop's persons with monthly data in that month, into the window's list.
  void FillQuery(const QString& AYear, const QString& AMonth);
  // The contract of the person that covers the whole month (starts on or
  // before its first day, ends on or after its last); the earliest start wins
  // where contracts overlap. 0 when there is none.
  int GET_ContractID(int APersonelID, int AYear, int AMonth);
  // Calculates the listed month (the list's year and month, not the boxes').
  void CalcPAYROLL();

  // The persons of the last calculation that got no rows for want of a contract.
  QStringList NoContract;

  static inline const QString kMsgNoData = QStringLiteral("برای این ماه کارکرد وارد نشده");
  static inline const QString kMsgReplace =
      QStringLiteral("محاسبات از قبل انجام شده آیا محاسبات جدید را جایگزین محاسبات قبل می نمایید ؟");
  static inline const QString kMsgWaiting = QStringLiteral("در حال محاسبه حقوق پرسنل");
  // %1: the names, one a line
  static inline const QString kMsgNoContract =
      QStringLiteral("برای این پرسنل قراردادی که تمام ماه را پوشش دهد ثبت نشده و حقوق آنها محاسبه نشد :\n%1");
  // %1: the year
  static inline const QString kMsgNoTaxRates =
      QStringLiteral("نرخ های مالیات حقوق سال %1 تعریف نشده؛ مالیات پلکانی صفر محاسبه شد");

 private:
  TDMMain& dm() const;
  TADOConnection& conn() const;
  bool needsTaxRates(int year);

  TDMMain* m_dm;
};
