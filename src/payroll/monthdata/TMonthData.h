#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "db/TADOQuery.h"

class TDMMain;
class TExcelSheet;
class TfrmMonthlyData;
struct TMonthItem;

// The monthly work data of one workshop: the grid of a month, generating its
// empty rows, one person's values, copying a month into another, deleting a
// month, and the Excel export and import. Year and month travel as text: the
// year box's text and the month's position + 1. Filling a month (generation,
// paste, import) is one transaction that first checks, under a lock on the
// workshop and month, that the month is still empty.
class TMonthData : public QObject {
  Q_OBJECT
 public:
  explicit TMonthData(QObject* owner = nullptr, TDMMain* dm = nullptr);
  ~TMonthData() override;

  QString GKargahCode;  // the workshop picked at opening
  QString GKargahName;
  // The rows of the copied month, kept while the window is open.
  std::unique_ptr<TADOQuery> ADOQ_ClipBoard;
  // The window while it is shown.
  TfrmMonthlyData* frmMonthlyData = nullptr;

  // Picks the workshop and shows its window modally (current Solar year and
  // month, the grid empty until a month is chosen).
  void ShowListMonthData();
  // The grid of that month: a row per person, a column per item.
  void FillGrid(const QString& PYear, const QString& PMonth);
  // Rows for every person of the workshop and item, only into an empty month.
  void Insert_MonthList_withPersonelAndKarkerd(const QString& PYear, const QString& PMonth);
  // The values of one person in that month, in a dialog over the grid.
  void DataEnrtyMonthData(const QString& AYear, const QString& AMonth, const QString& APersonelID);
  void CopyToClipBoard(const QString& PYear, const QString& PMonth);
  void PastToClipBoard(const QString& PYear, const QString& PMonth);
  // After two yes answers.
  void DeleteMonthlyData(const QString& PYear, const QString& PMonth);
  void ExportToExcel();
  // Worksheet "Sheet1": column 1 personnel codes, column 2 free, then one
  // column per item in ID order titled by the item's name. All rows or none.
  void ImportFromExcel(const QString& PYear, const QString& PMonth, const QString& AExcelFile);
  // The person's ID by personnel code over all workshops; empty when none.
  QString GetPersonelID_FromWorkerCode(const QString& AWorkerCode);

  // Asks for the workbook and imports it into the window's month.
  void btnImportClick();
  // The items every person has a value of each month, in column order.
  QList<TMonthItem> MonthItems() const;
  // The file types the import offers: .xls and .xlsx together.
  static inline const QString kExcelFilter = QStringLiteral("کاربرگ اکسل (*.xls *.xlsx *.XLS *.XLSX)");

  static inline const QString kMsgCopied = QStringLiteral("در حافظه کپی شد");
  static inline const QString kMsgClipboardEmpty = QStringLiteral("حافظه خالی است");
  static inline const QString kMsgMonthFilled = QStringLiteral("اطلاعات کارکرد ماهانه برای این ماه از قبل وارد شده");
  static inline const QString kMsgPasted = QStringLiteral("اطلاعات با موفقیت منتقل شد");
  static inline const QString kMsgDelete1 = QStringLiteral("از حذف کامل کارکرد این ماه اطمینان دارید ؟");
  static inline const QString kMsgDelete2 = QStringLiteral("کارکرد در آستانه حذف ادامه می دهید ؟");
  static inline const QString kMsgImported = QStringLiteral("با موفقیت درج شد");
  static inline const QString kMsgBadMonth = QStringLiteral("سال را درست وارد نمایید");
  static inline const QString kMsgNoRows = QStringLiteral("کاربرگ Sheet1 ردیفی برای انتقال ندارد");
  // %1: the sheet row; %2: the personnel code
  static inline const QString kMsgUnknownCode = QStringLiteral("ردیف %1 کاربرگ: کد پرسنلی %2 وجود ندارد");
  static inline const QString kMsgRepeatedCode = QStringLiteral("ردیف %1 کاربرگ: کد پرسنلی %2 تکراری است");
  // %1: the sheet row; %2: the column title; %3: the reason
  static inline const QString kMsgBadCell = QStringLiteral("ردیف %1 کاربرگ، ستون «%2»: %3");

 private:
  TDMMain& dm() const;
  bool monthOf(const QString& PYear, const QString& PMonth, int& year, int& month) const;
  // Writes rows into an empty month; false (with the message) when it had rows.
  bool insertRows(int year, int month, const QVariantList& persons, const QVariantList& items,
                  const QVariantList& kinds, const QVariantList& values);
  void refill(const QString& PYear, const QString& PMonth);

  TDMMain* m_dm;
};
