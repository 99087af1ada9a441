#pragma once
#include <functional>

#include "db/SqlParams.h"
#include "forms/TfrmBaseDialog.h"

class QCheckBox;
class QLineEdit;
class QScrollArea;
class QToolButton;
class TTolvanePNLValue;

enum TAccountKind { akKol = 0, akMoeen, akFirstTaf, akSecondTaf };

// One panel of the dialog that folds open and shut under its caption.
class TAccountCardPanel : public QWidget {
  Q_OBJECT
 public:
  TAccountCardPanel(const QString& caption, QWidget* parent);
  QToolButton* btnCaption;
  QWidget* Body;
  bool Expanded() const;
  void SetExpanded(bool on);
 signals:
  void Expanding();
  void Collapsing();
};

// The group account card: the account cards of a range of accounts at one
// level of the chart, printed in one report. The dialog collects the range and
// the two options; the rows come from SP_ACC_AccountCardGroup.
class TfrmAccountCardGroup : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmAccountCardGroup(QWidget* parent = nullptr);

  QString sYearCode;
  bool bCanCollacps = true;

  TAccountCardPanel* pnlMoeen;
  TAccountCardPanel* pnlFirstTaf;
  TAccountCardPanel* pnlSecondTaf;
  QScrollArea* ScrollBox;

  TTolvanePNLValue* edKolCode1;
  QLineEdit* edKolName1;
  TTolvanePNLValue* edSMoeenCode;
  TTolvanePNLValue* edEMoeenCode;

  TTolvanePNLValue* edKolCode2;
  QLineEdit* edKolName2;
  TTolvanePNLValue* edMoeenCode2;
  QLineEdit* edMoeenName2;
  TTolvanePNLValue* edSFirstTafCode;
  TTolvanePNLValue* edEFirstTafCode;

  TTolvanePNLValue* edKolCode3;
  QLineEdit* edKolName3;
  TTolvanePNLValue* edMoeenCode3;
  QLineEdit* edMoeenName3;
  TTolvanePNLValue* edFirstTafCode3;
  QLineEdit* edFirstTafName3;
  TTolvanePNLValue* edSSecondTafCode;
  TTolvanePNLValue* edESecondTafCode;

  QCheckBox* chkBox_NewPage;
  QCheckBox* chkBox_NoZeroMonde;
  QAction* popDesign;

  // The account lookup of one box; true when the user chose.
  bool SeachForm(TAccountKind akKind, TTolvanePNLValue* edEdit, const QString& sKol, const QString& sMoeen,
                 const QString& sFirstTaf, QString& ResultName);
  // Validation, query and print (preview, or the designer).
  void Print(bool bPreview);
  void ClearInput(TTolvanePNLValue* edEditCode, QLineEdit* edEditName);
  void PutFormCenter();

  // The statement Print runs for the expanded panel and its bound values;
  // false when the panel's boxes are not all filled.
  bool BuildStatement(QString& sql, SqlParams& params, QString& kolName) const;
  // A lookup runner tests replace: shows the pop-up, true when chosen.
  static std::function<bool(QDialog*, QWidget*)>& LookupRunner();

 public slots:
  void btnOKClick() override;

 protected:
  void FormShow() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void expand(TAccountCardPanel* p);
  void searchButton(TTolvanePNLValue* box);
};
