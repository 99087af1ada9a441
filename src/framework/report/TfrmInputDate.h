#pragma once
#include <QString>

#include "forms/TfrmBaseDialog.h"

class QAction;
class QLabel;
class QWidget;
class TEditDate2;

// Asks for one or two Solar dates before a report. Its hidden commands also let
// the user choose the template designer (Ctrl+D) instead of the preview.
class TfrmInputDate : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmInputDate(QWidget* parent = nullptr);

  bool bPreView = true;  // true: preview; false: the template designer

  QLabel* pnlHeader;
  QWidget* pnlData;
  QWidget* pnlDate1;
  QWidget* pnlDate2;
  QLabel* lblDate1;
  QLabel* lblDate2;
  TEditDate2* edDate1;
  TEditDate2* edDate2;
  QAction* popPrint;   // "چاپ", Ctrl+P
  QAction* popDesign;  // "طراحی گزارش", Ctrl+D

  // The title, the first date's label, whether the report commands work, whether
  // the shown dates start at today, and the second date's label (empty: one date).
  void PrepareEdit(const QString& sTitle, const QString& sLabelDate1, bool bIsReport, bool bSetToDay,
                   const QString& sLabelDate2);

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  void confirmDesign();
  // The dates shown are whole and exist; otherwise the refusal is said and the
  // user is put on the date to mend.
  bool datesAccepted();
};
