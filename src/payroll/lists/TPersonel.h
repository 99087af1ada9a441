#pragma once
#include <QString>

#include "entity/TBaseEntity.h"

class IHokmOpener;
class TfrmPersonel;

// Persons of one workshop (tbl_WPersonel). The list opens for the workshop
// picked in the workshop picker; personnel codes are unique over all workshops.
class TPersonel : public TBaseEntity {
  Q_OBJECT
 public:
  using TBaseEntity::TBaseEntity;

  QString GKargahCode;  // the workshop whose persons are listed
  QString GKargahName;
  // Opens a person's contracts; null leaves the contract commands disabled.
  IHokmOpener* HokmOpener = nullptr;

  // Without any workshop: the message, and the list does not open. Otherwise
  // the workshop picker chooses the workshop.
  bool CheckAccessibility() override;
  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  // Adds (tInsert) or writes (tEdit) the person of the entry panel.
  void Insert_Edit();
  // The contracts of the current person.
  void Show_Hokms();

  static inline const QString kMsgNoKargah = QStringLiteral("ابتدا کارگاه را تعریف نمایید");
  // The list's header for a workshop: "لیست پرسنل کارگاه " and its name, the
  // word not said twice when the name begins with it ("کارگاه دوم").
  static QString ListHeader(const QString& kargahName);

 private:
  TfrmPersonel* f() const;
  SqlParams panelValues() const;
};
