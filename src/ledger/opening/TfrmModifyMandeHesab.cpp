/*
 * Edits the opening balance of one account after another in a single dialog. Whenever a code is
 * settled, by leaving the code panel, by the account search or by opening the dialog with a code
 * already set, the stored balance is read from tbl_AvalDore into the amount and side boxes. OK
 * checks the account and leaves the saving to the owner, and ClearEntry makes the dialog ready for
 * the next account.
 */
#include "opening/TfrmModifyMandeHesab.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "db/TADOQuery.h"
#include "forms/UnsavedChanges.h"
#include "gui/MessageService.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"
#include "opening/TAvalDore.h"

TfrmModifyMandeHesab::TfrmModifyMandeHesab(TAvalDore* owner, QWidget* parent)
    : TfrmBaseDialog(parent), m_owner(owner) {
  setWindowTitle(QStringLiteral("مانده اول دوره"));
  btnOK->setText(QStringLiteral("ثبت (F2)"));
  auto* grid = new QGridLayout;
  edCustomer = new TTolvaneCoding(pnlMain);
  edCustomer->setObjectName(QStringLiteral("edCustomer"));
  edHesbName = new QLineEdit(pnlMain);
  edHesbName->setObjectName(QStringLiteral("edHesbName"));
  LedgerUi::MakeReadOnly(edHesbName);
  edMoney = LedgerUi::Edit(pnlMain, "edMoney", IntKama, 17);
  cmboKind = LedgerUi::Combo(pnlMain, "cmboKind", {QStringLiteral("بدهکار"), QStringLiteral("بستانکار")});
  cmboKind->setCurrentIndex(0);
  LedgerUi::Row(grid, 0, QStringLiteral("کد حساب :"), edCustomer);
  LedgerUi::Row(grid, 1, QStringLiteral("نام حساب :"), edHesbName);
  LedgerUi::Row(grid, 2, QStringLiteral("مبلغ مانده :"), edMoney);
  LedgerUi::Row(grid, 3, QStringLiteral("نوع مانده:"), cmboKind);
  Body()->addLayout(grid);
  connect(edCustomer, &TTolvaneCoding::OnClickSearchBtn, this, [this] { searchAccount(); });
  // leaving the code panel shows the balance stored for the code it holds
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // The signal reports focus moves of the whole application, so only a move that starts in the
    // code panel and ends outside it counts. Going from one code part to the next reads nothing,
    // while going from the panel to the amount box reads the balance. A null target, as when
    // another application takes the focus, also counts as leaving.
    if (!isVisible() || !old || !edCustomer->isAncestorOf(old)) return;
    if (now && edCustomer->isAncestorOf(now)) return;
    ReadStoredMande();
  });
}

void TfrmModifyMandeHesab::FormShow() {
  TfrmBaseDialog::FormShow();
  // A general code of "0" is taken as no account yet, so the user starts at the code; otherwise
  // the balance is loaded and the amount comes first.
  if (edCustomer->KolCode() != QLatin1String("0")) {
    ReadStoredMande();
    edMoney->setFocus();
  } else {
    edCustomer->edKolCode->setFocus();
  }
}

void TfrmModifyMandeHesab::searchAccount() {
  if (!SearchHesab_OBJ || !SearchHesab_OBJ->ShowShearch(kTotal)) return;
  const TSearchHesab& s = *SearchHesab_OBJ;
  edCustomer->SetKolCode(s.sKolCode);
  edCustomer->SetMoeenCode(s.sMoeenCode);
  edCustomer->SetTaf1Code(s.sTaf1Code);
  edCustomer->SetTaf2Code(s.sTaf2Code);
  edHesbName->setText(s.sHesabName);
  ReadStoredMande();
}

void TfrmModifyMandeHesab::ReadStoredMande() {
  const QString K = edCustomer->KolCode(), M = edCustomer->MoeenCode(), T1 = edCustomer->Taf1Code(),
                T2 = edCustomer->Taf2Code();
  SqlParams codes;
  try {
    // All four parts are converted before a box is touched, so a half-typed code leaves the name
    // and amount as they were.
    codes = {{"k", LedgerDb::Code(K)}, {"m", LedgerDb::Code(M)}, {"t1", LedgerDb::Code(T1)}, {"t2", LedgerDb::Code(T2)}};
  } catch (const EConvertError&) {
    return;  // not a code (yet): OK tells the user
  }
  edHesbName->setText(LedgerDb::Methods().GetHesab_Name(K, M, T1, T2));
  TADOQuery q;
  LedgerDb::Fill(q,
                 QStringLiteral("SELECT Bed, Bes FROM tbl_AvalDore WHERE Kol = :k AND Moeen = :m AND Taf1 = :t1 "
                                "AND Taf2 = :t2"),
                 codes);
  // An account with no stored row shows 0 on the debit side, so the amount of the account shown
  // before does not linger.
  if (q.IsEmpty()) {
    edMoney->SetValue(QStringLiteral("0"));
    cmboKind->setCurrentIndex(0);
    return;
  }
  const QString bed = q.FieldByName(QStringLiteral("Bed")).AsString();
  // The side follows from the column that holds the amount: Bed 500 shows 500 as debit, while Bed
  // 0 with Bes 300 shows 300 as credit. A row with 0 in both shows 0 as credit.
  if (Money::parse(bed) > Money()) {
    edMoney->SetValue(bed);
    cmboKind->setCurrentIndex(0);
  } else {
    edMoney->SetValue(q.FieldByName(QStringLiteral("Bes")).AsString());
    cmboKind->setCurrentIndex(1);
  }
  edMoney->selectAll();
}

void TfrmModifyMandeHesab::ClearEntry() {
  edCustomer->Clear();
  edMoney->SetValue(QString());
  edHesbName->clear();
  cmboKind->setCurrentIndex(0);
  edCustomer->edKolCode->setFocus();
  // what was just stored is not asked about when Esc closes the dialog
  if (Unsaved()) Unsaved()->MarkClean();
}

void TfrmModifyMandeHesab::btnOKClick() {
  if (!LedgerDb::Methods().Check_Hesab_Validate(edCustomer->KolCode(), edCustomer->MoeenCode(), edCustomer->Taf1Code(),
                                                 edCustomer->Taf2Code())) {
    MessageService::alarm(QStringLiteral("کد حساب اشتباه می باشد"), ErrorMsg);
    edCustomer->edKolCode->setFocus();
    return;
  }
  // The base handler is not called here, which is how the dialog stays open after a save.
  m_owner->POST_Mande();
}
