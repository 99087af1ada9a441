// The filter's values: exchange with TData and the Get/Set pair of every input.
#include "filter/TMainFilter.h"

#include <QComboBox>
#include <QListWidget>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Money.h"
#include "date/TEditDate2.h"
#include "filter/TFlowLayout.h"
#include "filter/TMainFilter_p.h"
#include "filter/TRadioGroup.h"

using namespace mainfilter;

// ================================================================ values

void TMainFilter::ExportData(TData& AData) {
  // The five strings are reused for every section. That works because each getter called here
  // assigns all its outputs before they are stored. The getters read the controls of
  // FForm_MainFilter directly, so the form has to exist before this call.
  QString a, b, c, d, e;
  GetComment(a);
  AData[dkComment] = a;
  GetCost(a, b);
  AData[dkCostCode] = a, AData[dkCostName] = b;
  GetCheckSaresid(a, b);
  AData[dkSCheckSaresid] = a, AData[dkECheckSaresid] = b;
  GetCheckRow(a, b);
  AData[dkSCheckRow] = a, AData[dkECheckRow] = b;
  GetDate(a, b);
  AData[dkSDate] = a, AData[dkEDate] = b;
  GetDocDate(a, b);
  AData[dkSDocDate] = a, AData[dkEDocDate] = b;
  GetDocNumber(a, b);
  AData[dkSDocNum] = a, AData[dkEDocNum] = b;
  GetFactDate(a, b);
  AData[dkSFactDate] = a, AData[dkEFactDate] = b;
  // Three outputs in a fixed order: the text of edFactKind, then the code and the name held by
  // pnlFactKind. Swapping two of them would still compile, because all are strings, but would
  // store the values under the wrong kinds.
  GetFactKind(a, b, c);
  AData[dkFactKindCode] = a, AData[dkTitleCode] = b, AData[dkTitleName] = c;
  GetFactNumber(a, b);
  AData[dkSFactNum] = a, AData[dkEFactNum] = b;
  // The value of pnlFloatAcc travels under the dkHesabT2 kinds. pnlHesabFloatAcc is a different
  // input and takes no part in this exchange.
  GetFloatAcc(a, b);
  AData[dkHesabT2Code] = a, AData[dkHesabT2Name] = b;
  // This is the overload with two outputs, so the unit names kept beside the goods do not enter
  // AData.
  GetGoods(a, b);
  AData[dkGoodsCode] = a, AData[dkGoodsName] = b;
  GetGoodsGroup1(a, b);
  AData[dkG1Code] = a, AData[dkG1Name] = b;
  GetGoodsGroup2(a, b);
  AData[dkG2Code] = a, AData[dkG2Name] = b;
  GetGoodsGroup3(a, b);
  AData[dkG3Code] = a, AData[dkG3Name] = b;
  // The four codes are stored just as the coding control returns them. Unlike the picked values,
  // they do not pass through zeroIfEmpty on the way out.
  GetAccount(a, b, c, d, e);
  AData[dkAccKCode] = a, AData[dkAccMCode] = b, AData[dkAccT1Code] = c, AData[dkAccT2Code] = d,
  AData[dkAccountName] = e;
  GetSeller(a, b, c, d, e);
  AData[dkSellerKCode] = a, AData[dkSellerMCode] = b, AData[dkSellerT1Code] = c, AData[dkSellert2Code] = d,
  AData[dkSellerName] = e;
  GetKol(a, b);
  AData[dkHesabKCode] = a, AData[dkHesabKName] = b;
  GetMarketer(a, b);
  AData[dkMarketerCode] = a, AData[dkMarketerName] = b;
  GetMoeen(a, b);
  AData[dkHesabMCode] = a, AData[dkHesabMName] = b;
  GetMoney(a, b);
  AData[dkSMoney] = a, AData[dkEMoney] = b;
  GetNumber(a, b);
  AData[dkSNumber] = a, AData[dkENumber] = b;
  GetStore(a, b);
  AData[dkStoreCode] = a, AData[dkStoreName] = b;
  GetTaf1(a, b);
  AData[dkHesabT1Code] = a, AData[dkHesabT1Name] = b;
  GetTruck(a, b);
  AData[dkTruckCode] = a, AData[dkTruckName] = b;
  GetUser(a, b);
  AData[dkUserID] = a, AData[dkUserName] = b;
}

// Writes stored values back into the inputs, either all sections or just those named by the
// necessary kinds of AData. The reverse of ExportData: a kind added to one needs its counterpart
// in the other and a case in importKind.
void TMainFilter::ImportData(const TData& AData, bool AJustNecessary) {
  if (AJustNecessary) {
    // A section is written whole even if just one of its kinds is in the set. With dkSDate alone
    // in it, importKind calls SetDate with both the start and the end date of AData, so the end
    // date input is replaced too.
    for (TDataKind k : AData.FNecessaryDataTypes) importKind(AData, k);
    return;
  }
  // From here on every section is overwritten, whatever its inputs held before. FRelatedDataTypes
  // is not consulted.
  const TData& D = AData;
  SetComment(D[dkComment]);
  SetCost(D[dkCostCode], D[dkCostName]);
  SetCheckSaresid(D[dkSCheckSaresid], D[dkECheckSaresid]);
  SetCheckRow(D[dkSCheckRow], D[dkECheckRow]);
  SetDate(D[dkSDate], D[dkEDate]);
  SetDocDate(D[dkSDocDate], D[dkEDocDate]);
  SetDocNumber(D[dkSDocNum], D[dkEDocNum]);
  SetFactDate(D[dkSFactDate], D[dkEFactDate]);
  SetFactKind(D[dkFactKindCode], D[dkTitleCode], D[dkTitleName]);
  SetFactNumber(D[dkSFactNum], D[dkEFactNum]);
  SetFloatAcc(D[dkHesabT2Code], D[dkHesabT2Name]);
  // TData import carries no unit names into the goods section, so the two empty strings reset the
  // unit names remembered by an earlier SetGoods.
  SetGoods(D[dkGoodsCode], D[dkGoodsName], QString(), QString());
  SetGoodsGroup1(D[dkG1Code], D[dkG1Name]);
  SetGoodsGroup2(D[dkG2Code], D[dkG2Name]);
  SetGoodsGroup3(D[dkG3Code], D[dkG3Name]);
  SetAccount(D[dkAccKCode], D[dkAccMCode], D[dkAccT1Code], D[dkAccT2Code], D[dkAccountName]);
  SetSeller(D[dkSellerKCode], D[dkSellerMCode], D[dkSellerT1Code], D[dkSellert2Code], D[dkSellerName]);
  SetKol(D[dkHesabKCode], D[dkHesabKName]);
  SetMarketer(D[dkMarketerCode], D[dkMarketerName]);
  SetMoeen(D[dkHesabMCode], D[dkHesabMName]);
  SetMoney(D[dkSMoney], D[dkEMoney]);
  SetNumber(D[dkSNumber], D[dkENumber]);
  SetStore(D[dkStoreCode], D[dkStoreName]);
  SetTaf1(D[dkHesabT1Code], D[dkHesabT1Name]);
  SetTruck(D[dkTruckCode], D[dkTruckName]);
  SetUser(D[dkUserID], D[dkUserName]);
}

// Sets the section of one kind with every value of the section.
void TMainFilter::importKind(const TData& D, TDataKind k) {
  // Kinds of one section share a case, because the setters take the whole section at once. If a
  // set holds both dkSMoney and dkEMoney, SetMoney simply runs twice with the same values. There
  // is no default branch, so a compiler that checks enum switches can report a kind that was added
  // without a case.
  switch (k) {
    case dkComment: SetComment(D[dkComment]); break;
    case dkCostCode:
    case dkCostName: SetCost(D[dkCostCode], D[dkCostName]); break;
    case dkSDocDate:
    case dkEDocDate: SetDocDate(D[dkSDocDate], D[dkEDocDate]); break;
    case dkSDocNum:
    case dkEDocNum: SetDocNumber(D[dkSDocNum], D[dkEDocNum]); break;
    case dkSFactDate:
    case dkEFactDate: SetFactDate(D[dkSFactDate], D[dkEFactDate]); break;
    case dkSFactNum:
    case dkEFactNum: SetFactNumber(D[dkSFactNum], D[dkEFactNum]); break;
    case dkSMoney:
    case dkEMoney: SetMoney(D[dkSMoney], D[dkEMoney]); break;
    case dkSNumber:
    case dkENumber: SetNumber(D[dkSNumber], D[dkENumber]); break;
    case dkFactKindCode:
    case dkTitleCode:
    case dkTitleName: SetFactKind(D[dkFactKindCode], D[dkTitleCode], D[dkTitleName]); break;
    case dkSCheckRow:
    case dkECheckRow: SetCheckRow(D[dkSCheckRow], D[dkECheckRow]); break;
    case dkSCheckSaresid:
    case dkECheckSaresid: SetCheckSaresid(D[dkSCheckSaresid], D[dkECheckSaresid]); break;
    case dkSellerKCode:
    case dkSellerMCode:
    case dkSellerT1Code:
    case dkSellert2Code:
    case dkSellerName:
      SetSeller(D[dkSellerKCode], D[dkSellerMCode], D[dkSellerT1Code], D[dkSellert2Code], D[dkSellerName]);
      break;
    case dkG1Code:
    case dkG1Name: SetGoodsGroup1(D[dkG1Code], D[dkG1Name]); break;
    case dkG2Code:
    case dkG2Name: SetGoodsGroup2(D[dkG2Code], D[dkG2Name]); break;
    case dkG3Code:
    case dkG3Name: SetGoodsGroup3(D[dkG3Code], D[dkG3Name]); break;
    case dkGoodsCode:
    case dkGoodsName: SetGoods(D[dkGoodsCode], D[dkGoodsName], QString(), QString()); break;
    case dkMarketerCode:
    case dkMarketerName: SetMarketer(D[dkMarketerCode], D[dkMarketerName]); break;
    case dkStoreCode:
    case dkStoreName: SetStore(D[dkStoreCode], D[dkStoreName]); break;
    case dkHesabKCode:
    case dkHesabKName: SetKol(D[dkHesabKCode], D[dkHesabKName]); break;
    case dkHesabMCode:
    case dkHesabMName: SetMoeen(D[dkHesabMCode], D[dkHesabMName]); break;
    case dkHesabT1Code:
    case dkHesabT1Name: SetTaf1(D[dkHesabT1Code], D[dkHesabT1Name]); break;
    case dkHesabT2Code:
    case dkHesabT2Name: SetFloatAcc(D[dkHesabT2Code], D[dkHesabT2Name]); break;
    case dkAccountName:
    case dkAccKCode:
    case dkAccMCode:
    case dkAccT1Code:
    case dkAccT2Code:
      SetAccount(D[dkAccKCode], D[dkAccMCode], D[dkAccT1Code], D[dkAccT2Code], D[dkAccountName]);
      break;
    case dkTruckCode:
    case dkTruckName: SetTruck(D[dkTruckCode], D[dkTruckName]); break;
    case dkUserID:
    case dkUserName: SetUser(D[dkUserID], D[dkUserName]); break;
    case dkSDate:
    case dkEDate: SetDate(D[dkSDate], D[dkEDate]); break;
    case dkFlowtAccName:
    case dkFlowtAccCode:
    case dkGUnitName:
    case dkGUnitNameFari:
    case dkYearCode:
      break;  // no section
  }
}

// Creates the target when the pointer is null and hands it to the caller, who then owns it. An
// existing target is reused, so pointers to it stay valid and the kinds that the other overload
// skips keep their values.
void TMainFilter::CloneData(const TData& ASourceData, TData*& ATargetData) {
  if (!ATargetData) ATargetData = new TData;
  CloneData(ASourceData, *ATargetData);
}

// Copies value by value instead of assigning the whole object, so the target keeps its own related
// and necessary sets. The loop relies on the kinds being numbered from 0 to kDataKindCount - 1
// without gaps.
void TMainFilter::CloneData(const TData& ASourceData, TData& ATargetData) {
  for (int i = 0; i < kDataKindCount; ++i) {
    const auto k = TDataKind(i);
    // These are the same five kinds that have no section in importKind. The target keeps what it
    // already had for them, the year code included. Keep both lists in step when a kind is added.
    if (k == dkFlowtAccName || k == dkFlowtAccCode || k == dkGUnitName || k == dkGUnitNameFari || k == dkYearCode)
      continue;
    ATargetData[k] = ASourceData[k];
  }
}

// Resets a TData object and leaves the inputs on the form alone; ClearFilter is the counterpart
// for those. The order matters: related kinds are emptied first, then the ranges and the dates get
// their starting values, and the year code is written last.
void TMainFilter::ClearData(TData& AData, bool AClearNecessary, bool AClearYearCode) {
  // The year is read before the loop, because dkYearCode may itself be among the related kinds and
  // would be emptied there. The last line of the method writes this copy back.
  const QString year = AClearYearCode ? kZero : AData[dkYearCode];
  for (TDataKind k : AData.FRelatedDataTypes) {
    // Necessary kinds survive unless the caller asks for them to be cleared. With dkStoreCode and
    // dkGoodsCode related and just dkStoreCode necessary, a call with AClearNecessary false
    // empties the goods code and keeps the store code.
    if (!AClearNecessary && AData.FNecessaryDataTypes.contains(k)) continue;
    AData[k] = TData::EmptyValue(k);
  }
  // The ranges go back to the primary limits kept in the FStart and FEnd fields, not to empty
  // values. This has to follow the loop, which could otherwise overwrite them with EmptyValue.
  // Numbers pass through zeroIfEmpty, dates are taken as they are.
  AData[dkSDocDate] = FStartDocDate, AData[dkEDocDate] = FEndDocDate;
  AData[dkSDocNum] = zeroIfEmpty(FStartDocNum), AData[dkEDocNum] = zeroIfEmpty(FEndDocNum);
  AData[dkSFactDate] = FStartFactDate, AData[dkEFactDate] = FEndFactDate;
  AData[dkSFactNum] = zeroIfEmpty(FStartFactNum), AData[dkEFactNum] = zeroIfEmpty(FEndFactNum);
  AData[dkSCheckSaresid] = FStartCheckSaresid, AData[dkECheckSaresid] = FEndCheckSaresid;
  AData[dkSCheckRow] = zeroIfEmpty(FStartCheckRow), AData[dkECheckRow] = zeroIfEmpty(FEndCheckRow);
  // Read once, so the start and the end date are equal even if midnight passes between the two
  // assignments.
  const QString t = today();
  AData[dkSDate] = t, AData[dkEDate] = t;
  AData[dkYearCode] = year;
}

// Resets the inputs on the form, then puts the necessary values back if the caller passed them.
// With a null pointer everything stays at its starting value.
void TMainFilter::ClearFilter(const TData* AKeepNecessaryData) {
  TfrmMainFilter* f = FForm_MainFilter;
  // The six ranges with stored primary limits return to those limits instead of zero. The limits
  // therefore have to be in their fields before this call.
  SetDocDate_Primary();
  SetDocNumber_Primary();
  SetFactDate_Primary();
  SetFactNumber_Primary();
  SetCheckRow_Primary();
  SetCheckSaresid_Primary();
  const QString t = today();
  SetDate(t, t);
  SetStore(kZero, QString());
  // Besides the code and the name, this empties the remembered unit names, which have no input of
  // their own.
  SetGoods(kZero, QString(), QString(), QString());
  SetGoodsGroup1(kZero, QString());
  SetGoodsGroup2(kZero, QString());
  SetGoodsGroup3(kZero, QString());
  SetKol(kZero, QString());
  SetMoeen(kZero, QString());
  SetTaf1(kZero, QString());
  SetFloatAcc(kZero, QString());
  SetFactKind(kZero, kZero, QString());
  SetCost(kZero, QString());
  SetNumber(kZero, kZero);
  SetUser(kZero, QString());
  SetAccount(kZero, kZero, kZero, kZero, QString());
  SetSeller(kZero, kZero, kZero, kZero, QString());
  SetMarketer(kZero, QString());
  SetMoney(kZero, kZero);
  SetTruck(kZero, QString());
  // This input has no data kind, so neither ExportData nor ImportData touches it and the import at
  // the end cannot restore it. The same holds for the two radio groups, the combo box and the
  // check list below.
  SetHesabFloatAcc(kZero, QString());
  // Selects the first option. A group without items is left alone, because SetRadioFirst ignores
  // an index outside the items.
  SetRadioFirst(0);
  SetRadioSecond(0);
  SetComment(QString());
  // An empty combo box has no entry 0 to select, so it is skipped and its current index stays -1.
  if (f->cmbOptions->count() > 0) f->cmbOptions->setCurrentIndex(0);
  for (int i = 0; i < f->chkOptions->count(); ++i) f->chkOptions->item(i)->setCheckState(Qt::Unchecked);
  // Has to come last, since the resets above would wipe the restored values. The values come from
  // the object passed in, not from the form, so the caller must have filled it before calling
  // ClearFilter.
  if (AKeepNecessaryData) ImportData(*AKeepNecessaryData, true);
}

// ================================================================ accessors

void TMainFilter::setPicked(TTolvanePNLValue* pnl, const QString& code, const QString& name) {
  // The code lives in a member of the panel, while the edit box shows just the name. Both are set
  // together here so that they describe the same choice. The code goes through zeroIfEmpty, so
  // callers may pass an empty string for no choice.
  pnl->sCodeValue = zeroIfEmpty(code);
  pnl->edValue->SetValue(name);
}

void TMainFilter::getPicked(TTolvanePNLValue* pnl, QString& code, QString& name) const {
  // Normalised again on reading, so a code that was emptied on the panel directly, without
  // setPicked, is still reported in the same form.
  code = zeroIfEmpty(pnl->sCodeValue);
  name = pnl->edValue->text();
}

void TMainFilter::GetCost(QString& ACostCode, QString& ACostName) { getPicked(FForm_MainFilter->pnlCost, ACostCode, ACostName); }
void TMainFilter::SetCost(const QString& ACostCode, const QString& ACostName) {
  setPicked(FForm_MainFilter->pnlCost, ACostCode, ACostName);
}

// Combines two controls: edFactKind holds the factor kind as text, and pnlFactKind holds the title
// code with its name. SetFactKind writes the same two, and its arguments come in the same order.
void TMainFilter::GetFactKind(QString& AFactorKind, QString& ATitleCode, QString& AFactKindName) {
  AFactorKind = zeroIfEmpty(FForm_MainFilter->edFactKind->text());
  getPicked(FForm_MainFilter->pnlFactKind, ATitleCode, AFactKindName);
}
void TMainFilter::SetFactKind(const QString& AFactorKind, const QString& ATitleCode, const QString& AFactKindName) {
  FForm_MainFilter->edFactKind->setText(zeroIfEmpty(AFactorKind));
  setPicked(FForm_MainFilter->pnlFactKind, ATitleCode, AFactKindName);
}

namespace {
// Shared by the three date ranges. The date controls give and take strings, and no zeroIfEmpty is
// applied, so an empty date is passed on as the control reports it. Nothing checks that the start
// is before the end.
void getDates(TEditDate2* s, TEditDate2* e, QString& a, QString& b) {
  a = s->GetDateValue();
  b = e->GetDateValue();
}
void setDates(TEditDate2* s, TEditDate2* e, const QString& a, const QString& b) {
  s->SetDateValue(a);
  e->SetDateValue(b);
}
// Shared by the number ranges, money included. An empty box is handled by zeroIfEmpty, so callers
// do not have to test for an empty string before using the limit.
void getNumbers(TEditBox* s, TEditBox* e, QString& a, QString& b) {
  a = zeroIfEmpty(s->Value());
  b = zeroIfEmpty(e->Value());
}
// Normalises on writing as well, which is why the Set calls for primary numbers can pass their
// fields unprepared. The order of the two limits is not checked or swapped.
void setNumbers(TEditBox* s, TEditBox* e, const QString& a, const QString& b) {
  s->SetValue(zeroIfEmpty(a));
  e->SetValue(zeroIfEmpty(b));
}
}  // namespace

// From here each pair of accessors just names its two controls and leaves the work to the helpers
// above. Getter and setter must name the same controls, start first, or an export followed by an
// import would move values between inputs.
void TMainFilter::GetDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSDate, FForm_MainFilter->edEDate, ASDate, AEDate); }
void TMainFilter::SetDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSDate, FForm_MainFilter->edEDate, ASDate, AEDate); }
void TMainFilter::GetDocDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSDocDate, FForm_MainFilter->edEDocDate, ASDate, AEDate); }
void TMainFilter::SetDocDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSDocDate, FForm_MainFilter->edEDocDate, ASDate, AEDate); }
void TMainFilter::GetDocNumber(QString& ASNum, QString& AENum) { getNumbers(FForm_MainFilter->edSDocNum, FForm_MainFilter->edEDocNum, ASNum, AENum); }
void TMainFilter::SetDocNumber(const QString& ASNum, const QString& AENum) { setNumbers(FForm_MainFilter->edSDocNum, FForm_MainFilter->edEDocNum, ASNum, AENum); }
void TMainFilter::GetFactDate(QString& ASDate, QString& AEDate) { getDates(FForm_MainFilter->edSFactDate, FForm_MainFilter->edEFactDate, ASDate, AEDate); }
void TMainFilter::SetFactDate(const QString& ASDate, const QString& AEDate) { setDates(FForm_MainFilter->edSFactDate, FForm_MainFilter->edEFactDate, ASDate, AEDate); }
void TMainFilter::GetFactNumber(QString& ASNum, QString& AENum) { getNumbers(FForm_MainFilter->edSFactNum, FForm_MainFilter->edEFactNum, ASNum, AENum); }
void TMainFilter::SetFactNumber(const QString& ASNum, const QString& AENum) { setNumbers(FForm_MainFilter->edSFactNum, FForm_MainFilter->edEFactNum, ASNum, AENum); }
void TMainFilter::GetCheckRow(QString& ASRow, QString& AERow) { getNumbers(FForm_MainFilter->edSCheckRow, FForm_MainFilter->edECheckRow, ASRow, AERow); }
void TMainFilter::SetCheckRow(const QString& ASRow, const QString& AERow) { setNumbers(FForm_MainFilter->edSCheckRow, FForm_MainFilter->edECheckRow, ASRow, AERow); }
// These are date controls, so the pair uses the date helpers, while GetCheckRow just above uses
// the number helpers.
void TMainFilter::GetCheckSaresid(QString& ASSaresid, QString& AESaresid) { getDates(FForm_MainFilter->edSCheckSaresid, FForm_MainFilter->edECheckSaresid, ASSaresid, AESaresid); }
void TMainFilter::SetCheckSaresid(const QString& ASSaresid, const QString& AESaresid) { setDates(FForm_MainFilter->edSCheckSaresid, FForm_MainFilter->edECheckSaresid, ASSaresid, AESaresid); }
void TMainFilter::GetMoney(QString& ASMoney, QString& AEMoney) { getNumbers(FForm_MainFilter->edSMoney, FForm_MainFilter->edEMoney, ASMoney, AEMoney); }
void TMainFilter::SetMoney(const QString& ASMoney, const QString& AEMoney) { setNumbers(FForm_MainFilter->edSMoney, FForm_MainFilter->edEMoney, ASMoney, AEMoney); }
void TMainFilter::GetNumber(QString& ASNumber, QString& AENumber) { getNumbers(FForm_MainFilter->edSNumber, FForm_MainFilter->edENumber, ASNumber, AENumber); }
void TMainFilter::SetNumber(const QString& ASNumber, const QString& AENumber) { setNumbers(FForm_MainFilter->edSNumber, FForm_MainFilter->edENumber, ASNumber, AENumber); }

void TMainFilter::GetGoods(QString& AGoodsCode, QString& AGoodsName) { getPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName); }
// Adds the unit names to the code and name on the panel. They come from fields that SetGoods
// fills, so they belong to the goods set last through that method and are empty after an import or
// a reset.
void TMainFilter::GetGoods(QString& AGoodsCode, QString& AGoodsName, QString& AGUnitName, QString& AGUnitNameFari) {
  getPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName);
  AGUnitName = FGoodsUnitName;
  AGUnitNameFari = FGoodsUnitNameFari;
}
// The only setter of a picked value that also keeps something outside the panel. Code that changes
// pnlGoods directly leaves the two unit fields as they were.
void TMainFilter::SetGoods(const QString& AGoodsCode, const QString& AGoodsName, const QString& AGUnitName,
                           const QString& AGUnitNameFari) {
  setPicked(FForm_MainFilter->pnlGoods, AGoodsCode, AGoodsName);
  FGoodsUnitName = AGUnitName;
  FGoodsUnitNameFari = AGUnitNameFari;
}

void TMainFilter::GetGoodsGroup1(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup1, c, n); }
void TMainFilter::SetGoodsGroup1(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup1, c, n); }
void TMainFilter::GetGoodsGroup2(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup2, c, n); }
void TMainFilter::SetGoodsGroup2(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup2, c, n); }
void TMainFilter::GetGoodsGroup3(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlGGroup3, c, n); }
void TMainFilter::SetGoodsGroup3(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlGGroup3, c, n); }

namespace {
// Reads an account that is split into four codes, plus the name from a separate edit box. It
// serves both the account and the seller, which have the same structure but their own controls.
void getCoding(TTolvaneCoding* c, TEditBox* name, QString& k, QString& m, QString& t1, QString& t2, QString& n) {
  k = c->KolCode();
  m = c->MoeenCode();
  t1 = c->Taf1Code();
  t2 = c->Taf2Code();
  n = name->text();
}
void setCoding(TTolvaneCoding* c, TEditBox* name, const QString& k, const QString& m, const QString& t1,
               const QString& t2, const QString& n) {
  // Each level is normalised on its own, so a partly given account is allowed. For the levels 11,
  // 2, empty and empty, the last two are passed on as zeroIfEmpty returns them.
  c->SetKolCode(zeroIfEmpty(k));
  c->SetMoeenCode(zeroIfEmpty(m));
  c->SetTaf1Code(zeroIfEmpty(t1));
  c->SetTaf2Code(zeroIfEmpty(t2));
  name->SetValue(n);
}
}  // namespace

// The fourth code, named AFloatAcc here, is the Taf2 code of the coding control. ExportData stores
// it under dkAccT2Code, and the seller variant stores it under dkSellert2Code.
void TMainFilter::GetAccount(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName) {
  getCoding(FForm_MainFilter->codeAccount, FForm_MainFilter->edAccountName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::SetAccount(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                             const QString& AHesabName) {
  setCoding(FForm_MainFilter->codeAccount, FForm_MainFilter->edAccountName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::GetSeller(QString& AKol, QString& AMoeen, QString& ATaf1, QString& AFloatAcc, QString& AHesabName) {
  getCoding(FForm_MainFilter->codeSeller, FForm_MainFilter->edSellerName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}
void TMainFilter::SetSeller(const QString& AKol, const QString& AMoeen, const QString& ATaf1, const QString& AFloatAcc,
                            const QString& AHesabName) {
  setCoding(FForm_MainFilter->codeSeller, FForm_MainFilter->edSellerName, AKol, AMoeen, ATaf1, AFloatAcc, AHesabName);
}

void TMainFilter::GetKol(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlKol, c, n); }
void TMainFilter::SetKol(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlKol, c, n); }
void TMainFilter::GetMoeen(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlMoeen, c, n); }
void TMainFilter::SetMoeen(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlMoeen, c, n); }
void TMainFilter::GetTaf1(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlTaf1, c, n); }
void TMainFilter::SetTaf1(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlTaf1, c, n); }
void TMainFilter::GetFloatAcc(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlFloatAcc, c, n); }
void TMainFilter::SetFloatAcc(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlFloatAcc, c, n); }
// Reads pnlHesabFloatAcc, not the pnlFloatAcc used by GetFloatAcc. The names are close, but the
// two inputs hold separate values.
void TMainFilter::GetHesabFloatAcc(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlHesabFloatAcc, c, n); }
void TMainFilter::SetHesabFloatAcc(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlHesabFloatAcc, c, n); }
void TMainFilter::GetMarketer(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlMarketer, c, n); }
void TMainFilter::SetMarketer(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlMarketer, c, n); }
void TMainFilter::GetStore(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlStore, c, n); }
void TMainFilter::SetStore(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlStore, c, n); }
void TMainFilter::GetTruck(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlTruck, c, n); }
void TMainFilter::SetTruck(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlTruck, c, n); }
void TMainFilter::GetUser(QString& c, QString& n) { getPicked(FForm_MainFilter->pnlUser, c, n); }
void TMainFilter::SetUser(const QString& c, const QString& n) { setPicked(FForm_MainFilter->pnlUser, c, n); }

// Free text, so an empty comment stays empty and is not turned into a zero like the codes.
void TMainFilter::GetComment(QString& AComment) { AComment = FForm_MainFilter->edComment->text(); }
void TMainFilter::SetComment(const QString& AComment) { FForm_MainFilter->edComment->SetValue(AComment); }

// Reports "1" for a checked option and kZero otherwise. An index outside the list gives a null
// item, which also counts as not checked, and so does a partially checked one.
void TMainFilter::GetCheckBox(QString& ATrueOne_FalseZero, int AItemIndex) {
  QListWidgetItem* it = FForm_MainFilter->chkOptions->item(AItemIndex);
  ATrueOne_FalseZero = it && it->checkState() == Qt::Checked ? QStringLiteral("1") : kZero;
}
// Just the exact text "1" checks the option; any other text, such as "01" or "true", unchecks it.
// An index outside the list does nothing.
void TMainFilter::SetCheckBox(const QString& ATrueOne_FalseZero, int AItemIndex) {
  if (QListWidgetItem* it = FForm_MainFilter->chkOptions->item(AItemIndex))
    it->setCheckState(ATrueOne_FalseZero == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
}
// Gives -1 while nothing is selected, for example in an empty combo box.
void TMainFilter::GetCombo(int& AItemIndex) { AItemIndex = FForm_MainFilter->cmbOptions->currentIndex(); }
void TMainFilter::SetCombo(int AItemIndex) { FForm_MainFilter->cmbOptions->setCurrentIndex(AItemIndex); }
void TMainFilter::GetRadioFirst(int& ASelectedIndex) { ASelectedIndex = FForm_MainFilter->rgFirst->ItemIndex(); }
// The range test also stops -1, which TRadioGroup::SetItemIndex would take as a request to clear
// the selection. A selection can thus be changed through this method but not removed, and a -1
// read by GetRadioFirst is not written back.
void TMainFilter::SetRadioFirst(int ASelectedIndex) {
  if (ASelectedIndex >= 0 && ASelectedIndex < FForm_MainFilter->rgFirst->Count())
    FForm_MainFilter->rgFirst->SetItemIndex(ASelectedIndex);
}
void TMainFilter::GetRadioSecond(int& ASelectedIndex) { ASelectedIndex = FForm_MainFilter->rgSecond->ItemIndex(); }
void TMainFilter::SetRadioSecond(int ASelectedIndex) {
  if (ASelectedIndex >= 0 && ASelectedIndex < FForm_MainFilter->rgSecond->Count())
    FForm_MainFilter->rgSecond->SetItemIndex(ASelectedIndex);
}
// An index outside the items gives an empty string, because TRadioGroup::Item looks it up with a
// default value.
QString TMainFilter::GetRadioFirst_Item(int AIndex) { return FForm_MainFilter->rgFirst->Item(AIndex); }
QString TMainFilter::GetRadipSecond_Item(int AIndex) { return FForm_MainFilter->rgSecond->Item(AIndex); }

// The primary getters read the stored limits, not the inputs, so they work without the form and
// ignore what the user has typed.
void TMainFilter::GetDocDate_Primary(QString& AStart, QString& AEnd) { AStart = FStartDocDate, AEnd = FEndDocDate; }
void TMainFilter::GetDocNumber_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartDocNum), AEnd = zeroIfEmpty(FEndDocNum);
}
void TMainFilter::GetFactDate_Primary(QString& AStart, QString& AEnd) { AStart = FStartFactDate, AEnd = FEndFactDate; }
void TMainFilter::GetFactNumber_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartFactNum), AEnd = zeroIfEmpty(FEndFactNum);
}
void TMainFilter::GetCheckRow_Primary(QString& AStart, QString& AEnd) {
  AStart = zeroIfEmpty(FStartCheckRow), AEnd = zeroIfEmpty(FEndCheckRow);
}
void TMainFilter::GetCheckSaresid_Primary(QString& AStart, QString& AEnd) {
  AStart = FStartCheckSaresid, AEnd = FEndCheckSaresid;
}
// Writes the stored limits into the inputs through the normal setters, and so needs the form.
// ClearFilter calls all six of these.
void TMainFilter::SetDocDate_Primary() { SetDocDate(FStartDocDate, FEndDocDate); }
void TMainFilter::SetDocNumber_Primary() { SetDocNumber(FStartDocNum, FEndDocNum); }
void TMainFilter::SetFactDate_Primary() { SetFactDate(FStartFactDate, FEndFactDate); }
void TMainFilter::SetFactNumber_Primary() { SetFactNumber(FStartFactNum, FEndFactNum); }
void TMainFilter::SetCheckRow_Primary() { SetCheckRow(FStartCheckRow, FEndCheckRow); }
void TMainFilter::SetCheckSaresid_Primary() { SetCheckSaresid(FStartCheckSaresid, FEndCheckSaresid); }

// Hands out a pointer to the filter's own list, not a copy. The caller may change the list through
// it but must not delete it, and must not use it after the filter is gone.
void TMainFilter::GetGoodsList(QStringList*& AListGoodsCodes) { AListGoodsCodes = &FlstGoodsCode; }

// Joins the goods codes with commas for use in a query. An empty list gives an empty string, which
// the caller has to expect.
QString TMainFilter::GetGoodsList_Spilited(bool AWithQuot) const {
  QStringList out;
  for (QString c : FlstGoodsCode) {
    // Works on a copy, so the stored codes do not change. Quotes inside a code are doubled before
    // the outer ones are added: the codes 12 and O'5 become '12','O''5'.
    if (AWithQuot) c = QLatin1Char('\'') + c.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    out << c;
  }
  return out.join(QLatin1Char(','));
}
