#pragma once
#include "forms/TfrmBaseDialog.h"

class QPushButton;
class TDBGrid;
class TMultiCompany;

// The company list at start-up and from the menu: enter, new, edit. The base
// dialog's own buttons are hidden; F2 and Esc still work.
class TfrmSelectCompany : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectCompany(TMultiCompany* owner, QWidget* parent = nullptr);

  TDBGrid* DBGridCompanies;
  QPushButton* btnEnterDB;
  QPushButton* btnNEW;
  QPushButton* btnEDIT;

  // Dataset row of the highlighted grid row (-1 with an empty list).
  int CurrentRow() const;
  // Shows the owner's rows again, standing on the given dataset row.
  void RefreshGrid(int datasetRow);

 public slots:
  // F2 and the enter button: True unless the list is empty.
  void btnOKClick() override;
  void btnEnterDBClick();

 private:
  TMultiCompany* m_owner;
};
