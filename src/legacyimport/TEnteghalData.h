#pragma once
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

#include "db/SqlParams.h"
#include "db/TADOConnection.h"

class TADOQuery;
class TBatchInsert;

// The kinds of special general account of the older chart, in the order of
// the older account settings.
enum TkolKind { tBedehkar, tBestankar, tBank, tOtherBed, tOtherBes };

// The legacy import's worker: reads one financial-year database of the older
// program and writes its chart, account settings, goods, invoices, vouchers,
// checks and tax history into the company under one working year.
//
// Everything it writes goes in one transaction on a company connection of its
// own: the guard, the clearing, the six steps and the sequence restarts. Any
// error, or a stop, rolls all of it back. The older database is read through a
// connection of its own whose transaction is never committed; the mapping
// objects live there as temporary objects.
//
// Run in its own thread (start()), it reports to the dialog only through
// queued signals, and at the end through the dialog's two blocking-queued
// calls; Import() runs the same work in the calling thread.
class TEnteghalData : public QThread {
  Q_OBJECT
 public:
  // company: where the company database is reached (the program's login);
  // legacy: where the older database is reached (its own login), database
  // replaced by sDBNameSQL2000; yearCode: the working financial year.
  TEnteghalData(TADOConnection::Params company, TADOConnection::Params legacy, QString yearCode,
                QObject* parent = nullptr);
  ~TEnteghalData() override;

  QString sDBNameSQL2000;
  // The text of what stopped the import; empty after success.
  QString sErrorMessage;

  // The dialog that hears the end (closeprog / ShowError); null: nobody.
  void setDialog(QObject* dialog) { m_dialog = dialog; }
  // Asks the import to stop at its next row; it rolls back and reports nothing.
  void requestStop() { m_stop = true; }
  bool stopRequested() const { return m_stop; }

  // The whole import in the calling thread. True once it is committed;
  // otherwise sErrorMessage holds why (empty when it was stopped).
  bool Import();

  // Test hook: runs after each committed-to-be step with the step's number,
  // inside the transaction (a test makes a step fail by raising here).
  std::function<void(int step)> AfterStep;

  // The five special general-account codes of the older settings, "0" for a kind not used.
  QString GetKolCodeShenavar(TkolKind tKol);

  // The steps; public so that each can be driven alone inside a transaction.
  void ConvertBaseData_Hesab();
  void Convert_AccSetting(const QString& sKindCode, const QString& sSQl2000Field, bool isKol);
  void ConvertBaseData_Goods();
  void Convert_Factor();
  void Convert_Document();
  void Convert_check();
  void Convert_Movadian();

  // The connections while Import() runs (tests read the mapping views through the first).
  TADOConnection& Connection_SQL2000() { return m_legacy; }
  TADOConnection& CompanyConnection() { return m_company; }
  // Opens both connections and makes the mapping objects; Import() calls it.
  void OpenConnections();
  void CloseConnections();

 signals:
  void statusText(const QString& text);
  void stepDone(int step);  // 1..6
  void progressRange(int maximum);
  void progressValue(int value);
  void captionText(const QString& text);

 protected:
  void run() override;

 private:
  // The guard and the clearing, with the print formats kept aside.
  void prepareCompany();
  void restorePrintFormats();
  // Reads the old rows of sql forward, setting the progress range to their number.
  void openSource(TADOQuery& q, const QString& sql, const SqlParams& params = {});
  // One source row passed: the stop check and the progress.
  void rowDone(int row, const QString& caption = {});
  void exec(const QString& sql, const SqlParams& params = {});
  void restartSequence(const QString& name, qint64 next);
  void copySpecialCodes();

  TADOConnection::Params m_companyParams;
  TADOConnection::Params m_legacyParams;
  QString m_year;
  TADOConnection m_legacy;
  TADOConnection m_company;
  QPointer<QObject> m_dialog;
  std::atomic_bool m_stop{false};
  int m_progressMax = 0;
  int m_progressStep = 1;
  bool m_level3 = true;
  QString m_special[5];
};
