#pragma once
#include "forms/TfrmBaseDialog.h"

class QComboBox;
class TDMMain;
class TEditBox;

// The own company's properties, kept in "tbl_Company" of the company database.
class TfrmCompany : public TfrmBaseDialog {
  Q_OBJECT
 public:
  // dm: null means the program-wide DMMain.
  explicit TfrmCompany(QWidget* parent = nullptr, TDMMain* dm = nullptr);

  TEditBox* edCompany;
  TEditBox* edAddress;
  TEditBox* edTel;
  TEditBox* edCodePosti;
  TEditBox* edShanseMeli;
  TEditBox* edCodemeli;
  TEditBox* edOstan;
  TEditBox* edSahhr;
  TEditBox* edMobile;
  QComboBox* cmboType;

  // The four person types, in their order.
  static QStringList PersonTypes();

  // Fills the boxes from the company row.
  void LoadCompany();
  // Writes the boxes into the company row (inserted when the table is empty),
  // in one transaction. Raises on failure; nothing is half-written.
  void SaveCompany();

  // The company's own name as its row holds it (trimmed; empty when unnamed).
  static QString StoredName(TDMMain& dm);
  // A company that has no name yet (the first one of an installation) gets
  // one before anything else: this dialog opens (the splash closed first) and
  // does not close without a name. True when the company has a name;
  // false when the user went back.
  static bool NameUnnamedCompany(QWidget* splash = nullptr, TDMMain* dm = nullptr);

 public slots:
  // Saves, then closes; an empty name or a failed save leaves the dialog open
  // with what was typed.
  void btnOKClick() override;

 protected:
  void FormShow() override;

 private:
  TDMMain& dm() const;
  TDMMain* m_dm;
};
