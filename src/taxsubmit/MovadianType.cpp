/*
 * Turns the stored text codes of a record into the enums that the packet builder branches on, and
 * turns enums and integer codes into Persian display texts. The parsers go from text to number to
 * enum and fold unlisted numbers into a default kind, while text that is no integer raises
 * EConvertError. The text functions answer an empty string for an unlisted code instead. No state
 * is kept, so the calls need no order.
 */
#include "MovadianType.h"

#include "core/Exceptions.h"

qint64 MovadianType::StrToInt(const QString& s) {
  bool ok = false;
  // Blanks around the number are accepted, though the message quotes the text untrimmed. Empty
  // text fails as well, so a caller with an optional code must test for blank first.
  const qint64 n = s.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
  return n;
}

TMozo MovadianType::GET_MozoType(const QString& s) {
  switch (StrToInt(s)) {
    case 2: return mEslahi;
    case 3: return mEbtali;
    case 4: return mBargasht;
    default: return mAsli;
  }
}

Tolgo MovadianType::GET_OLGOType(const QString& s) {
  switch (StrToInt(s)) {
    case 3: return oGold;
    case 4: return oPeymankari;
    case 6: return oBelit;
    case 7: return oSaderat;
    case 13: return oBime;
    // Codes 2 and 5 end here although OlgoText names them; only the stored code still tells them
    // from a plain sale.
    default: return oForosh;
  }
}

TPersonTYPE MovadianType::GET_PersonType(const QString& s) {
  bool ok = false;
  // The leading zero lets empty text read as 0, which gives pHaghighi. "2" becomes "02" and still
  // reads as 2, but "-1" becomes "0-1" and raises.
  const qint64 n = (QStringLiteral("0") + s.trimmed()).toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
  switch (n) {
    case 2: return pHoghoghi;
    case 3: return pMosharekat;
    case 4: return pAtba;
    default: return pHaghighi;
  }
}

QString MovadianType::GET_PersonType_Name(TPersonTYPE t) {
  switch (t) {
    case pHaghighi: return QStringLiteral("حقیقی");
    case pHoghoghi: return QStringLiteral("حقوقی");
    case pMosharekat: return QStringLiteral("مشارکت");
    case pAtba: return QStringLiteral("اتباع");
  }
  return QString();
}

QString MovadianType::MozoText(int code) {
  switch (code) {
    case 1: return QStringLiteral("اصلی");
    case 2: return QStringLiteral("اصلاحی");
    case 3: return QStringLiteral("ابطالی");
    case 4: return QStringLiteral("برگشت از فروش");
    default: return QString();
  }
}

QString MovadianType::KindSoratText(int code) {
  switch (code) {
    case 1: return QStringLiteral("نوع اول");
    case 2: return QStringLiteral("نوع دوم");
    default: return QString();
  }
}

QString MovadianType::OlgoText(int code) {
  switch (code) {
    case 1: return QStringLiteral("فروش");
    case 2: return QStringLiteral("فروش ارز");
    case 3: return QStringLiteral("صورت حساب طلا");
    case 4: return QStringLiteral("پیمان کاری");
    case 5: return QStringLiteral("قبوض خدماتی");
    case 6: return QStringLiteral("بلیط هواپیما");
    case 7: return QStringLiteral("صادرات");
    case 13: return QStringLiteral("خدمات بیمه ای");
    default: return QString();
  }
}

QString MovadianType::TasviehText(int code) {
  switch (code) {
    case 1: return QStringLiteral("نقدی");
    case 2: return QStringLiteral("نسیه");
    case 3: return QStringLiteral("نقدی/نسیه");
    default: return QString();
  }
}
