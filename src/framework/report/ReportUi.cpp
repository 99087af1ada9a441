#include "report/ReportUi.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "gui/MessageService.h"
#include "report/TReport.h"
#include "report/TReportDesigner.h"

namespace {

class RealPresenter : public IReportPresenter {
 public:
  void preview(TReport& report, QWidget* parent) override {
    auto prepared = report.PrepareReport();
    QPrinter printer(QPrinter::HighResolution);
    prepared->setupPrinter(printer);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("پیش نمایش گزارش"));
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [prepared](QPrinter* p) { prepared->print(*p); });
    if (auto* bar = dlg.findChild<QToolBar*>()) {
      bar->addSeparator();
      QAction* pdf = bar->addAction(QStringLiteral("PDF"));
      pdf->setToolTip(QStringLiteral("ذخیره به صورت PDF"));
      QObject::connect(pdf, &QAction::triggered, &dlg, [prepared, &dlg] {
        const QString path = QFileDialog::getSaveFileName(&dlg, QStringLiteral("ذخیره PDF"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        QString err;
        if (!prepared->exportPdf(path, &err)) MessageService::answerer().alarm(err, ErrorMsg, false);
      });
    }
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

void setPresenter(IReportPresenter* p) { g_presenter = p; }

void setDesignAccessCheck(std::function<bool()> check) { g_designCheck = std::move(check); }

QString designRefusedText() { return QStringLiteral("شما مجاز به استفاده از این قسمت نمی باشید"); }

bool checkDesignAccess() {
  if (g_designCheck) return g_designCheck();
  MessageService::answerer().alarm(designRefusedText(), ErrorMsg, false);
  return false;
}

}  // namespace ReportUi
