#pragma once
#include "core/Money.h"
#include "entity/TBaseEntity.h"
#include "entity/TfrmBaseEntity.h"

class QPushButton;
class TDMMain;
class TEditBox;
class TTolvaneCoding;

// The visitor list of the invoice being edited: account, commission percent
// and amount, over this computer's visitor work table.
class TfrmDealer : public TfrmBaseEntity {
  Q_OBJECT
 public:
  explicit TfrmDealer(TBaseEntity* owner);

  TTolvaneCoding* edHesabCoding;
  TEditBox* edHesbName;
  TEditBox* edPercent;
  TEditBox* edMoney;
  QPushButton* btnCalc;

 protected:
  void FormShow() override;
};

// The visitors (sales agents) of an invoice and their commission; the invoice's
// save stores them with it and its load puts them back.
class TDealer : public TBaseEntity {
  Q_OBJECT
 public:
  // dealerTable: the bracketed visitor work-table name.
  TDealer(QObject* owner, TDMMain* dm, const QString& dealerTable);

  // The invoice's net amount when the list was opened.
  Money cKhalesFator;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;

  // percent / 100 x the invoice's net, to four decimals.
  Money CalcDealerMoney(const Money& percent) const;
  // The amount box from the percent box ("محاسبه پورسانت").
  void CalcButton();

 private:
  TfrmDealer* f() const { return form<TfrmDealer>(); }
  TDMMain& dm() const;
  QString tableSql() const;
  TDMMain* m_dm;
  QString m_table;
};
