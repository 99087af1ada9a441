#pragma once
#include <QStringList>

#include "forms/TfrmBaseDialog.h"

class QListWidget;

// Before a sheet is imported: its item columns beside the items they must
// match, in order. Confirming checks that they do; a mismatch is said and the
// dialog closes without a result.
class TfrmExcelFieldPreViewElemnt : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmExcelFieldPreViewElemnt(QWidget* parent = nullptr);

  QListWidget* lstExcel;    // "ستون های کارکرد EXCEL"
  QListWidget* lstElemnts;  // "آیتم های کارکرد"

  void Fill(const QStringList& excelTitles, const QStringList& elemnts);
  // Same number and, position by position, the same names (blanks at the ends
  // and Arabic kaf and yeh do not count).
  static bool Matches(const QStringList& excelTitles, const QStringList& elemnts);

  static inline const QString kMsgMismatch = QStringLiteral("ستون های اکسل با آیتم های کارکرد منطبق نیست");

 public slots:
  void btnOKClick() override;
};
