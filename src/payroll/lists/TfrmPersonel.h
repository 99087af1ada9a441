#pragma once
#include "entity/TfrmBaseEntity.h"

class QComboBox;
class QPushButton;
class TEditBox;
class TEditDate2;
class TIconColumn;

// The personnel list of one workshop, shown maximised. A button over the
// selected row's last cell opens the person's contracts.
class TfrmPersonel : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmPersonel(TBaseEntity* owner);

  TEditBox* edPersonelCode;
  TEditBox* edFName;
  TEditBox* edLName;
  TEditBox* edFather;
  TEditBox* edCodeMeli;
  TEditBox* edBimeNum;
  TEditBox* edShenasname;
  TEditDate2* edBirthDate;
  TEditBox* edBirthLoc;
  QComboBox* cmboMeliat;
  QComboBox* cmboCountry;
  QComboBox* cmboJensiat;
  QComboBox* cmboSarbazi;
  TEditBox* edSabeghe;
  QComboBox* cmboMarity;
  TEditBox* edChild;
  TEditBox* edAddress;
  QComboBox* cmboBimeKind;
  TEditBox* edBimeComment;
  QComboBox* cmboMadrak;
  TEditBox* edReshte;
  TEditDate2* edStartDate;
  QComboBox* cmboBank;
  TEditBox* edAccNum;
  QComboBox* cmboActive;
  TEditDate2* edEndDate;
  TEditBox* edUserName;

  TIconColumn* CalActive;
  QPushButton* btnHokm;
  QAction* popHokm;  // "حکم های حقوقی" (Enter)

  // The contract commands work only when the contracts can be opened.
  void SetHokmEnabled(bool enabled);

  // The image of a row's Active value: 0 check mark (active), 1 cross.
  static int ActiveImage(const QVariant& active);

 public slots:
  void btnHokmClick();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Puts btnHokm over the "Hokm" cell of the selected row.
  void placeHokmButton();
};
