/*
 * Asks the server function FUN_ACC_DocMemory about a scratch table and turns its output values
 * into a TDocMemory, then words the Persian messages for it. The text methods use only the fields
 * Read filled and do not check Origin, so the caller picks the one that fits.
 */
#include "vouchers/TDocMemory.h"

#include "db/ServerCall.h"

TDocMemory TDocMemory::Read(TADOConnection& conn, const QString& tempTable) {
  TServerCall call(conn, QStringLiteral("FUN_ACC_DocMemory"));
  call.Arg("TEMPDocTable", tempTable, "text");
  call.Exec();
  TDocMemory m;
  const QString origin = call.Out(QStringLiteral("Origin")).AsString();
  // An origin text that matches none of these leaves Origin at its default, omEmpty.
  if (origin == QLatin1String("new")) m.Origin = omNew;
  else if (origin == QLatin1String("viewed")) m.Origin = omViewed;
  else if (origin == QLatin1String("edited")) m.Origin = omEdited;
  else if (origin == QLatin1String("gone")) m.Origin = omGone;
  else if (origin == QLatin1String("unknown")) m.Origin = omUnknown;
  m.SanadID = call.Out(QStringLiteral("SanadID")).AsInteger();
  m.SanadNum = call.Out(QStringLiteral("Sanad_Num")).AsInteger();
  m.YearCode = call.Out(QStringLiteral("YearCode")).AsInteger();
  m.YearName = call.Out(QStringLiteral("YearName")).AsString();
  m.Stamp = call.Out(QStringLiteral("Stamp")).AsString();
  m.ChangedSince = call.Out(QStringLiteral("ChangedSince")).AsBoolean();
  return m;
}

QString TDocMemory::EditQuestion() const {
  // The longer question also warns that saving these edits replaces the change made elsewhere.
  if (ChangedSince)
    return QStringLiteral("سند شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ این سند در این فاصله در جای "
                          "دیگری نیز تغییر کرده و ذخیره این اصلاحات جای آن تغییر را می گیرد. آیا اصلاح آن را تکمیل "
                          "می نمایید ؟")
        .arg(SanadNum);
  return QStringLiteral("سند شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است، آیا اصلاح آن را تکمیل می نمایید ؟")
      .arg(SanadNum);
}

QString TDocMemory::OtherYearQuestion() const {
  // %2 stands twice in the text and one arg() call fills both places, so the year name is passed
  // once.
  return QStringLiteral("سند شماره %1 سال مالی %2 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ تکمیل آن تنها در سال "
                        "مالی %2 ممکن است. آیا این اصلاحات کنار گذاشته شود ؟")
      .arg(SanadNum)
      .arg(YearName);
}

QString TDocMemory::GoneText() const {
  // The text reports the edits as already dropped, but this method only builds it; the dropping is
  // up to the caller.
  return QStringLiteral("سند شماره %1 که در حال اصلاح بود در این فاصله حذف شده است؛ اصلاحات ذخیره نشده آن کنار گذاشته شد.")
      .arg(SanadNum);
}
