// The smart ras schedule of TRasGiriCheck.
#include <QTableView>

#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/TDMMain.h"
#include "gui/TfrmAlarm.h"
#include "ras/TRasGiri.h"
#include "ras/TRasGiriCheck.h"
#include "ras/TRasRowsModel.h"
#include "ras/TfrmListRasCheck.h"
#include "ras/TfrmRasIntelligence.h"

namespace {

const QString kSmartComment = QStringLiteral("لیست چک های راس گیری شده با سامانه هوشمند");
const QString kMsgBadCount = QStringLiteral("تعداد چک ها را لطفا بدرستی وارد کنید!");
const QString kMsgCountOverRas = QStringLiteral("تعداد چک ها باید کمتر یا مساوی تعداد روز راس باشند!");
const QString kMsgBadTotal = QStringLiteral("مبلغ کل را لطفا بدرستی وارد کنید!");
const QString kMsgSaved = QStringLiteral("لیست چک ها ذخیره شد.");
const QString kMsgError = QStringLiteral("خطا: ");

// A whole number from a box; EConvertError as for any other text that is not one.
int wholeNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

}  // namespace

void TRasGiriCheck::ShowIntelligence(bool bFromHeader) {
  TfrmRasIntelligence frm(bFromHeader ? frmListRasCheck : nullptr);
  frm.OnCalc = [this, &frm] { CalcIntelligence(&frm); };
  frm.OnSave = [this, &frm] { SaveListIntelligence(&frm); };
  try {
    AddNewIntelligence(&frm);
    if (bFromHeader && frmListRasCheck) frmListRasCheck->hide();
    frm.edBaseDate->SetFocus();
    frm.exec();
  } catch (...) {
    try {
      CloseIntelligence(&frm);
    } catch (...) {
    }
    throw;
  }
  CloseIntelligence(&frm);
  if (bFromHeader && frmListRasCheck) {
    FillADOQ_Header();
    frmListRasCheck->show();
  }
}

void TRasGiriCheck::AddNewIntelligence(TfrmRasIntelligence* frm) {
  // keys typed at the message over the list saved never reach the new one
  TfrmAlarm::DocumentStarts(frm);
  const QString base = today();
  frm->edBaseDate->SetDateValue(base);
  frm->edCountChk->SetValue(QStringLiteral("0"));
  frm->edTotalMoney->SetValue(QStringLiteral("0"));
  frm->edRas->SetValue(QStringLiteral("0"));
  frm->Rows.Clear();
  frm->RowsModel->ClearSort();
  frm->RowsChanged();
  iIntelligenceListID = Db().NewList(kSmartComment, base);
}

void TRasGiriCheck::CalcIntelligence(TfrmRasIntelligence* frm) {
  const int R = wholeNumber(frm->edRas->Value());
  bool countOk = false;
  const int N = frm->edCountChk->Value().trimmed().toInt(&countOk);
  const Money T = Money::parse(frm->edTotalMoney->Value());
  if (!countOk || N <= 0) {
    dm().MainGUIFun.Alarm(kMsgBadCount, ErrorMsg);
    frm->edCountChk->setFocus();
    return;
  }
  if (R < N) {
    dm().MainGUIFun.Alarm(kMsgCountOverRas, ErrorMsg);
    frm->edCountChk->setFocus();
    return;
  }
  if (T <= Money(N) || T <= Money(0)) {
    dm().MainGUIFun.Alarm(kMsgBadTotal, ErrorMsg);
    frm->edTotalMoney->setFocus();
    return;
  }
  if (!frm->edBaseDate->ConfirmDate(true)) return;
  const QString base = frm->edBaseDate->GetDateValue();

  Money each;
  const int k = TRasGiri::CalcIntelligence(base, T, N, R, each);
  // an earlier computation's rows go; the new ones are whole amounts
  TRasRows& rows = frm->Rows;
  rows.Clear();
  frm->RowsModel->ClearSort();
  const Money whole = each.truncated();
  for (int i = 1; i <= N; ++i) {
    const qint64 days = qint64(i) * k;
    rows.Append(TDateCls::MoveShamsiDate(base, days), int(days), whole);
  }
  // The whole amounts and the floored interval leave the ras short of R by X
  // days of one check: X checks, from the first on and round again, fall due a
  // day later. Their ToDay follows their date.
  using i128 = __int128;
  const i128 shortfall = i128(T.raw()) * R - i128(rows.SumTotal().raw());
  const qint64 moves = each.isZero() ? 0 : qint64(shortfall / each.raw());
  for (qint64 m = 0; m < moves; ++m) {
    const int row = int(m % rows.Count());
    const TRasRow& r = rows.At(row);
    rows.Edit(row, TDateCls::MoveShamsiDate(r.SarResid_Date, 1), r.ToDay + 1, r.cMoney);
  }
  frm->RowsChanged();
  frm->DBGridRows->setFocus();
}

void TRasGiriCheck::SaveListIntelligence(TfrmRasIntelligence* frm) {
  if (frm->Rows.IsEmpty()) return;
  if (!frm->edBaseDate->ConfirmDate(true)) return;
  const QString base = frm->edBaseDate->GetDateValue();
  const int R = wholeNumber(frm->edRas->Value());
  if (!Db().TryLock(iIntelligenceListID)) {
    dm().MainGUIFun.Alarm(
        QStringLiteral("این لیست در حال حاضر توسط سیستمی دیگر در حال اصلاح است. امکان تداخل در داده ها وجود دارد!"),
        ErrorMsg);
    return;
  }
  try {
    // the sentence tells the wanted ras
    Db().SaveSmartList(iIntelligenceListID, base, RasGiri_OBJ->Ras_Text(base, R), frm->Rows);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    dm().MainGUIFun.Alarm(kMsgError + QLatin1Char('\n') + DbErrors::said(e, DbWork::Save), ErrorMsg);
    return;
  }
  Db().Unlock(iIntelligenceListID);
  iIntelligenceListID = 0;
  dm().MainGUIFun.Alarm(kMsgSaved, InfoMsg);
  AddNewIntelligence(frm);
  frm->edBaseDate->SetFocus();
}

void TRasGiriCheck::CloseIntelligence(TfrmRasIntelligence* frm) {
  frm->Rows.Clear();
  frm->RowsChanged();
  const qint64 id = iIntelligenceListID;
  if (!id) return;
  iIntelligenceListID = 0;
  // a list this connection no longer holds is someone else's now
  if (!Db().TryLock(id)) return;
  try {
    Db().DeleteList(id);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    dm().MainGUIFun.Alarm(kMsgError + QLatin1Char('\n') + e.message(), ErrorMsg);
  }
  Db().Unlock(id);
}
