/*
 * Lays out the dialog that asks for the balancing account and the date of the opening voucher, and
 * lets OK through only when both hold. The account is typed as four code parts or taken from the
 * shared account search, which fills the parts and the name together. OK checks the account first
 * and the date second, and only then passes the click on to the base dialog.
 */
#include "opening/TfrmAvalDore_Question.h"

#include <QGridLayout>
#include <QLineEdit>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "gui/MessageService.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"

TfrmAvalDore_Question::TfrmAvalDore_Question(QWidget* parent) : TfrmBaseDialog(parent) {
  setWindowTitle(QStringLiteral("ثبت سند حسابداری اول دوره"));
  auto* grid = new QGridLayout;
  edHesabTarazCode = new TTolvaneCoding(pnlMain);
  edHesabTarazCode->setObjectName(QStringLiteral("edHesabTarazCode"));
  edHesbName = new QLineEdit(pnlMain);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  LedgerUi::MakeReadOnly(edHesbName);
  edSanad_Date = new TEditDate2(pnlMain);
  edSanad_Date->setObjectName(QStringLiteral("edSanad_Date"));
  // The voucher number starts at 1 and the box is read-only, so it is shown but not asked.
  edSanad_Num = new QLineEdit(QStringLiteral("1"), pnlMain);
  edSanad_Num->setObjectName(QStringLiteral("edSanad_Num"));
  LedgerUi::MakeReadOnly(edSanad_Num);
  LedgerUi::Row(grid, 0, QStringLiteral("کد حساب تراز  افتتاحیه :"), edHesabTarazCode);
  LedgerUi::Row(grid, 1, QStringLiteral("نام حساب :"), edHesbName);
  LedgerUi::Row(grid, 2, QStringLiteral("تاریخ سند حسابداری : "), edSanad_Date);
  LedgerUi::Row(grid, 3, QStringLiteral("شماره سند حسابداری :"), edSanad_Num);
  Body()->addLayout(grid);
  connect(edHesabTarazCode, &TTolvaneCoding::OnClickSearchBtn, this, [this] { searchAccount(); });
}

void TfrmAvalDore_Question::searchAccount() {
  // Without a search object, or when the search reports no choice, the account already entered
  // stays as it is.
  if (!SearchHesab_OBJ || !SearchHesab_OBJ->ShowShearch(kTotal)) return;
  const TSearchHesab& s = *SearchHesab_OBJ;
  edHesabTarazCode->SetKolCode(s.sKolCode);
  edHesabTarazCode->SetMoeenCode(s.sMoeenCode);
  edHesabTarazCode->SetTaf1Code(s.sTaf1Code);
  edHesabTarazCode->SetTaf2Code(s.sTaf2Code);
  edHesbName->setText(s.sHesabName);
}

void TfrmAvalDore_Question::btnOKClick() {
  // a balancing line on no account, or a voucher without a date, would spoil the books
  if (!LedgerDb::Methods().Check_Hesab_Validate(edHesabTarazCode->KolCode(), edHesabTarazCode->MoeenCode(),
                                                 edHesabTarazCode->Taf1Code(), edHesabTarazCode->Taf2Code())) {
    MessageService::alarm(QStringLiteral("کد حساب اشتباه می باشد"), ErrorMsg);
    edHesabTarazCode->edKolCode->setFocus();
    return;
  }
  // A refused date returns before the base handler runs, so the dialog stays open with its
  // entries.
  if (!edSanad_Date->ConfirmDate(true)) return;
  TfrmBaseDialog::btnOKClick();
}
