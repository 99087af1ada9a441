#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "checklist/CheckListTypes.h"
#include "db/TADOQuery.h"

class TDMMain;
class TMainClass;
class TMainFilter;
class TfrmPrintReports;

// The check flow report: the open received and issued checks by due date, with
// what each brings in or takes out of the banks and the running balance; the
// monthly form sums them per Solar month. The filter dialog stays open and each
// OK shows the report.
class TCheckCycle_DaryaftPardakht : public QObject {
  Q_OBJECT
 public:
  explicit TCheckCycle_DaryaftPardakht(QObject* AOwner = nullptr, TDMMain* dm = nullptr);
  ~TCheckCycle_DaryaftPardakht() override;

  TCheckList Kind = clCycleDaryaftPardakht;
  QString sTemplate;
  QString sBankK = QStringLiteral("0"), sBankM = QStringLiteral("0"), sBankT1 = QStringLiteral("0"),
          sBankT2 = QStringLiteral("0");
  QString sSDate, sEDate;
  bool bPreview = true;
  TADOQuery ADOQList;
  TMainFilter* FFilter_OBJ = nullptr;
  std::unique_ptr<TfrmPrintReports> frmPrint;

  static QString Title(TCheckList kind);
  static QString TemplateName(TCheckList kind);

  // The filter dialog of the kind (13 daily, 14 monthly).
  void ShowCheckCycle(TCheckList AKind);
  // Reads the rows of the kind for the dates into ADOQList.
  void FillRows(TCheckList AKind, const QString& ASDate, const QString& AEDate);
  // The report for the dates: preview, or the designer once design was asked.
  bool Report(const QString& ASDate, const QString& AEDate);
  void Design();

  TDMMain& dm() const;

 private:
  TDMMain* m_dm;
};

namespace CheckCycleEntries {
void Install(TMainClass* main);
}
