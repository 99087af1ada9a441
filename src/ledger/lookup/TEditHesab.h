#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TEditBox;

// The level of an account in the chart.
enum THesabLevel { hlK = 0, hlM, hlT1, hlT2 };

// The extra data a second detail account carries in the account editor: party
// data under the debtors' or creditors' general account, bank data under the
// banks' general account, none otherwise.
namespace EditHesabKind {
enum THesabKind { hkBedBes = 0, hkBank, hkOthers };
}

// The account editor's dialog.
class TfrmEditHesab : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmEditHesab(QWidget* parent = nullptr);

  QWidget* pnlHeader;
  QWidget* pnlKol;
  QWidget* pnlMoeen;
  QWidget* pnlTaf1;
  QWidget* pnlTaf2;
  TEditBox* edKol;
  TEditBox* edMoeen;
  TEditBox* edTaf1;
  TEditBox* edTaf2;
  QLabel* lblHesabName;
  TEditBox* edHesabName;
  QWidget* fpnlPerson;
  TEditBox* edMobile;
  TEditBox* edTel;
  QComboBox* cmboType;
  TEditBox* edCodeMeli;
  TEditBox* edShenaseMeli;
  TEditBox* edCodePosti;
  TEditBox* edCodeShobe;
  TEditBox* edEtebar;
  TEditBox* edComment;
  QPlainTextEdit* mmoAddress;
  QWidget* fpnlBank;
  TEditBox* edBankHesabNumber;
  TEditBox* edBankTeminal;
  QPlainTextEdit* mmoBankAddress;

  // Set by the editor: OK saves through it and closes only when it saved.
  std::function<bool()> onSave;

 public slots:
  void btnOKClick() override;
};

// Edits one account of any level: its name and, for parties and banks, their
// contact, tax or bank data. The caller re-reads its list when it answers True.
class TEditHesab : public QObject {
  Q_OBJECT
 public:
  explicit TEditHesab(QObject* owner = nullptr);
  ~TEditHesab() override;

  TfrmEditHesab* Form_EditHesab = nullptr;  // while the dialog is shown
  QString sKol, sMoeen, sTaf1, sTaf2;
  QString sHesabName;
  THesabLevel hlLevel = hlK;
  EditHesabKind::THesabKind hkKind = EditHesabKind::hkOthers;
  bool bRes = false;

  // Shows the dialog for the account; True when the account was saved.
  bool ShowEditHesab(const QString& sKolCode, const QString& sMoeenCode, const QString& sT1Code,
                     const QString& sT2Code, const QString& sHName);
  // Validates and saves what the dialog shows (one transaction); False keeps it open.
  bool SaveData();

  // The level and kind of an account, given the general codes of the banks',
  // debtors' and creditors' system accounts.
  static THesabLevel LevelOf(const QString& k, const QString& m, const QString& t1, const QString& t2);
  static EditHesabKind::THesabKind KindOf(THesabLevel level, const QString& k, const QString& bankKol,
                                          const QString& debtorKol, const QString& creditorKol);

 private:
  void OrgenizeEditHesab();
  void FillADOQuery();
  void FillDataEntry();
  bool ValidateFormValue();
  // Writes what the dialog shows, in one transaction.
  void write();
  QString loadedName;  // CName of the row as it was read
  bool rowFound = false;
};
