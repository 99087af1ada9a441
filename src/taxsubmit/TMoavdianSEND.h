#pragma once
#include <QString>

// The program's binding of the tax library's submission exports. Every
// method empties its out-values first; the library's own strings are freed
// here. Each returns whether the library call ran to its end (a call that
// could not run, no connection or an unreadable reply, gives false and its
// error text in s_ERROR when the library had one).
class TMoavdianSEND {
 public:
  static bool SEND_SORATHESAB(const QString& crt, const QString& s_PivateKEY, const QString& s_Jason,
                              const QString& s_FactorSerial, const QString& s_FactorDate, const QString& s_Yekta,
                              QString& s_TAXID, QString& s_Status, QString& StringList_Errors, QString& s_REFID,
                              QString& s_UID, QString& s_ERROR);
  static bool EstelamSoratHesab_BYREFID(const QString& s_REFID, const QString& s_PivateKEY, const QString& s_Yekta,
                                        QString& s_Status, QString& StringList_Errors, QString& s_ERROR);
  // True when the fiscal memory answered "ok".
  static bool EstelamEmza(const QString& s_Yekta, const QString& s_PivateKEY, QString& s_tins, QString& s_ERROR);

  // Sets one named option of the library (tax_set_option); false when the
  // library refused the name or value.
  static bool SetOption(const QString& name, const QString& value);
};
