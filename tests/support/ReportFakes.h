#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "excel/TExcelOprations_Thread.h"
#include "report/ReportUi.h"
#include "report/TReport.h"

// Stand-ins for the print preview and the workbook dialogs: what a feature
// would have shown is kept for the test to read.
namespace testsupport {

// Keeps which of preview/design was asked and the report as it was prepared.
struct RecordingPresenter : IReportPresenter {
  QStringList calls;
  std::shared_ptr<TPreparedReport> prepared;
  void preview(TReport& r, QWidget*) override {
    calls << "preview";
    prepared = r.PrepareReport();
  }
  void design(TReport& r, QWidget*) override {
    calls << "design";
    prepared = r.PrepareReport();
  }
};

// Answers the save dialog with fileName and records what would be opened.
struct FakeExcelUi : IExcelExportUi {
  QString fileName;
  QStringList opened;
  int dialogs = 0;
  QString askSaveFileName() override {
    ++dialogs;
    return fileName;
  }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString& path) override {
    opened << path;
    return true;
  }
};

}  // namespace testsupport
