#pragma once
#include <QString>
#include <functional>

class QWidget;
class TReport;

// Where a report is shown: the real presenter opens the preview window and the
// designer; tests install one that records what was asked.
class IReportPresenter {
 public:
  virtual ~IReportPresenter() = default;
  virtual void preview(TReport& report, QWidget* parent) = 0;
  virtual void design(TReport& report, QWidget* parent) = 0;
};

namespace ReportUi {
IReportPresenter& presenter();
// Installs a presenter (not owned); nullptr restores the real one.
void setPresenter(IReportPresenter* p);

// Opening the designer overwrites shared templates, so it needs a right. The
// shell installs the check (it shows its own refusal); without one the designer
// is refused with the rights message.
void setDesignAccessCheck(std::function<bool()> check);
bool checkDesignAccess();
// Text shown when the designer is refused and no check is installed.
QString designRefusedText();
}  // namespace ReportUi
