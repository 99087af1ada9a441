/*
 * Connects the receipt and payment windows to the launcher and to the other treasury windows that
 * open them. RegisterPaymentEntries installs the functions as launcher entries and as static
 * hooks, so it must run before those are used. Each detail entry fills a TPayment with kind, mode
 * and invoice first and then shows the form, which works from these fields.
 */
#include <QString>

#include "TreasuryLauncher.h"
#include "accountcard/TAccountCard.h"
#include "core/Exceptions.h"
#include "doclist/TDocumentList.h"
#include "invoice/TFactors.h"
#include "launcher/TMainClass.h"
#include "lookups/TMainMethods.h"
#include "payment/TPayment.h"
#include "turnover/TRizGardeshHesab.h"

// The controller lives on the stack: it goes when its window closes, also when
// the window raises.
namespace TreasuryLauncher {

namespace {
// Blank and "0" both stand for no document, with or without spaces around them.
bool isSet(const QString& s) { return !s.trimmed().isEmpty() && s.trimmed() != QLatin1String("0"); }

void insertPayment(int payKind) {
  TPayment p;
  // Any kind other than pkPardakht is handled as a receipt.
  p.PayKind = payKind == int(pkPardakht) ? pkPardakht : pkDaryaft;
  p.PayMode = pmInsert;
  p.FactorID = QStringLiteral("0");
  p.ShowPayment_Detail_Form(QString());
}

void editPayment(int payKind, const QString& sPayID) {
  TPayment p;
  p.PayKind = payKind == int(pkPardakht) ? pkPardakht : pkDaryaft;
  p.PayMode = pmEdit;
  // Finds the invoice behind the document, with "0" for none. A text that is no number converts to
  // 0, so the segment changes only for a positive invoice id.
  p.FactorID = Main_MethodsOBJ ? Main_MethodsOBJ->GET_FactorID_From_PayID(sPayID) : QStringLiteral("0");
  if (p.FactorID.trimmed().toLongLong() > 0) p.SegmentKind = segFactor;
  p.ShowPayment_Detail_Form(sPayID);
}

// The ledger's windows open a document by its stored kind (1 receipt, 2 payment).
void openStored(int storedKind, const QString& payID) {
  // Goes through the launcher instead of calling editPayment directly; without a launcher nothing
  // opens.
  if (MainClassOBJ) MainClassOBJ->Show_Peyment_Edit(storedKind == 2 ? int(pkPardakht) : int(pkDaryaft), payID);
}

// A settlement makes or opens a receipt or payment: it asks what the launcher's
// entry for that document asks, with the same message.
bool settlementAllowed(const TFactorSettlement& s) {
  // Raises instead of answering false, which the caller could not tell from a refusal.
  if (!MainClassOBJ) throw Exception(QStringLiteral("The launcher does not exist"));
  const int kind = s.bPayment ? int(pkPardakht) : int(pkDaryaft);
  return isSet(s.sPAYID) ? MainClassOBJ->Entries.Show_Peyment_Edit.Allows(kind, s.sPAYID.trimmed())
                         : MainClassOBJ->Entries.Show_Peyment_Insert.Allows(kind);
}
}  // namespace

// Opens the existing document when the settlement names one, otherwise a new one, and passes on
// the form's result. The amount is rounded to whole units before the form sees it.
bool SettleFactor(const TFactorSettlement& s, TDMMain* dm) {
  TPayment p(nullptr, dm);
  p.currMoneyShouldPayRec = s.currMoneyShouldPayRec.rounded(0);
  p.FactorID = s.FactorID;
  p.sDefault_K = s.sDefault_K;
  p.sDefault_M = s.sDefault_M;
  p.sDefault_T1 = s.sDefault_T1;
  p.sDefault_T2 = s.sDefault_T2;
  p.sDefault_Cost = s.sDefault_Cost;
  p.sDefault_CosName = s.sDefault_CosName;
  p.SegmentKind = segFactor;
  p.PayKind = s.bPayment ? pkPardakht : pkDaryaft;
  if (isSet(s.sPAYID)) {
    p.PayMode = pmEdit;
    return p.ShowPayment_Detail_Form(s.sPAYID.trimmed());
  }
  p.PayMode = pmInsert;
  return p.ShowPayment_Detail_Form(QString());
}

void RegisterPaymentEntries(TMainClass& main) {
  main.Entries.Show_Peyment_Insert.Install(&insertPayment);
  main.Entries.Show_Peyment_Edit.Install(&editPayment);
  main.Entries.Show_Payment_List_Daryafty.Install([] {
    TPayment p;
    p.Show_Payment_List(1);
  });
  main.Entries.Show_Payment_List_Pardakhty.Install([] {
    TPayment p;
    p.Show_Payment_List(2);
  });
  // The && matters: the form is not opened when the launcher's entry refuses.
  TFactors::SettlementHook = [](const TFactorSettlement& s) { return settlementAllowed(s) && SettleFactor(s); };
  TDocumentList::ShowPaymentHook = &openStored;
  TAccountCard::ShowPaymentHook = &openStored;
  TRizGardeshHesab::ShowPaymentHook = &openStored;
}

}  // namespace TreasuryLauncher
