#pragma once
#include <QString>

#include "forms/TfrmBaseSearch.h"

// The payroll base lists the search pop-up offers.
enum Tkind { kGharardad = 0, kLocation = 1, kJob = 2 };

// The pop-up search over a payroll base list: contract kinds, places of service
// or jobs, by title. The caller sets kindData, shows it (TGUI::ShowSearchForm)
// and on bResult reads GID and GName.
class TfrmSearchDataPayroll : public TfrmBaseSearch {
  Q_OBJECT
 public:
  explicit TfrmSearchDataPayroll(QWidget* parent = nullptr);

  Tkind kindData = kGharardad;
  qint16 GID = 0;
  QString GName;

  // The table of a kind.
  static QString TableOf(Tkind kind);

  void popSelectClick() override;

 protected:
  void FormShow() override;
  void edSearchChange() override;

 private:
  void openList(const QString& text);
};
