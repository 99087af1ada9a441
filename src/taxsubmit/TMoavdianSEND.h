#pragma once
#include <QString>

// The program's binding of the tax library's submission exports. Every
// method empties its out-values first; the library's own strings are freed
// here. Each returns whether the library call ran to its end (a call that
// could not run, no connection or an unreadable reply, gives false and its
// error text in s_ERROR when the library had one). A send whose packet went
// out without an answer ends with its tax id and uid, no reference number and
// no status: the authority may have queued it.
//
// Called from the interface thread, the call itself runs on a thread of its
// own while the interface thread keeps painting its windows (keys and clicks
// wait until the call is over): the exchange takes seconds.
class TMoavdianSEND {
 public:
  // s_UIDToUse and issueTimeMs: the packet uid (a GUID text) and issue time
  // (milliseconds since the epoch) the library is to give the invoice,
  // recorded beforehand with the tax id they make, so the packet is known
  // whatever becomes of the answer; empty and -1: the library chooses them.
  // Nothing is sent when the library refuses either.
  static bool SEND_SORATHESAB(const QString& crt, const QString& s_PivateKEY, const QString& s_Jason,
                              const QString& s_FactorSerial, const QString& s_FactorDate, const QString& s_Yekta,
                              QString& s_TAXID, QString& s_Status, QString& StringList_Errors, QString& s_REFID,
                              QString& s_UID, QString& s_ERROR, const QString& s_UIDToUse = QString(),
                              qint64 issueTimeMs = -1);
  static bool EstelamSoratHesab_BYREFID(const QString& s_REFID, const QString& s_PivateKEY, const QString& s_Yekta,
                                        QString& s_Status, QString& StringList_Errors, QString& s_ERROR);
  // The inquiry by the packet uid (get_result_by_uid), for an invoice whose
  // reference number never reached the records.
  static bool EstelamSoratHesab_BYUID(const QString& s_UID, const QString& s_PivateKEY, const QString& s_Yekta,
                                      QString& s_Status, QString& StringList_Errors, QString& s_ERROR);
  // True when the fiscal memory answered "ok".
  static bool EstelamEmza(const QString& s_Yekta, const QString& s_PivateKEY, QString& s_tins, QString& s_ERROR);

  // Sets one named option of the library (tax_set_option); false when the
  // library refused the name or value.
  static bool SetOption(const QString& name, const QString& value);

  // Waits ms milliseconds; on the interface thread its windows keep painting.
  static void WaitPainting(int ms);
};
