#pragma once
#include <QString>

// Subject, pattern and buyer kinds of a submission record.
enum TMozo { mAsli = 0, mEslahi, mEbtali, mBargasht };
enum Tolgo { oForosh = 0, oGold, oPeymankari, oBelit, oSaderat, oBime };
enum TPersonTYPE { pHaghighi = 0, pHoghoghi, pMosharekat, pAtba };

// Maps the stored codes of a submission record to their kinds and texts.
class MovadianType {
 public:
  // The stored subject: 2 correction, 3 cancellation, 4 return, else main.
  // Raises EConvertError when the text is not an integer.
  static TMozo GET_MozoType(const QString& s);
  // The stored pattern: 3 gold, 4 contracting, 6 air ticket, 7 export,
  // 13 insurance, anything else a plain sale. Raises like GET_MozoType.
  static Tolgo GET_OLGOType(const QString& s);
  // The buyer's stored person type ("0" + text read as an integer): 2 legal,
  // 3 partnership, 4 foreign national, anything else (empty too) natural.
  static TPersonTYPE GET_PersonType(const QString& s);
  static QString GET_PersonType_Name(TPersonTYPE t);

  // Display texts of the stored codes; empty for an unknown code.
  static QString MozoText(int code);
  static QString KindSoratText(int code);
  static QString OlgoText(int code);
  static QString TasviehText(int code);

  // The text as an integer, or EConvertError "'x' is not a valid integer value".
  static qint64 StrToInt(const QString& s);
};
