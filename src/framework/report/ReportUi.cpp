/*
 * Sends preview and design requests to the installed presenter, or to a built-in one that runs
 * modal dialogs, and decides whether the designer may open.
 */
#include "report/ReportUi.h"

#include "gui/MessageService.h"
#include "report/TReport.h"
#include "report/TReportDesigner.h"
#include "report/TfrmReportPreview.h"

namespace {

class RealPresenter : public IReportPresenter {
 public:
  void preview(TReport& report, QWidget* parent) override {
    TfrmReportPreview dlg(report, parent);
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
  }

  void design(TReport& report, QWidget* parent) override {
    TReportDesigner designer(report, parent);
    designer.exec();
  }
};

IReportPresenter* g_presenter = nullptr;
std::function<bool()> g_designCheck;

}  // namespace

namespace ReportUi {

IReportPresenter& presenter() {
  static RealPresenter real;
  return g_presenter ? *g_presenter : real;
}

// The pointer is kept as it is, so the presenter must outlive its use here or be replaced first.
void setPresenter(IReportPresenter* p) { g_presenter = p; }

// An empty function removes the check, and checkDesignAccess then refuses.
void setDesignAccessCheck(std::function<bool()> check) { g_designCheck = std::move(check); }

QString designRefusedText() { return QStringLiteral("شما مجاز به استفاده از این قسمت نمی باشید"); }

bool checkDesignAccess() {
  if (g_designCheck) return g_designCheck();
  MessageService::answerer().alarm(designRefusedText(), ErrorMsg, false);
  return false;
}

}  // namespace ReportUi
