#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

#include "db/SqlParams.h"
#include "db/TADOConnection.h"
#include "gui/MessageService.h"
#include "mobile/TMobileTypes.h"
#include "net/THttpChannel.h"
#include "upload/CMobileData.h"

class TADOQuery;
class TMobile;

// The upload of the twenty-one tables to the web reporting service, on a
// thread of its own with its own database connection and HTTP channel. It
// counts the rows, deletes the service's copy of each table (voucher lines
// first), then posts each table page by page as JSON arrays (settings first),
// and ends with a row in tbl_MobileSendHistoy, also when it fails.
//
// Everything it reads is read in one read-only REPEATABLE READ transaction,
// page after page by the table's unique order key, so what others save
// meanwhile can neither shift a page nor change the counts.
//
// It touches the service window and its TMobile only through the hand-overs
// below, each run on the interface thread while the worker waits. Closing the
// window asks it to stop (CheckTerminate); it is never terminated. The thread
// object is deleted on the interface thread after it finished (TMobile).
class TThreadCallAPI : public QThread {
  Q_OBJECT
 public:
  // mobile: the client whose window shows the upload and whose data module
  // gives the connection and the working year. ACreateConnectionDB: open an own
  // connection (a worker without one stops at once with an error).
  TThreadCallAPI(TMobile& mobile, const QString& AAccessToken, const QString& ADeviceID, const QString& ADeviceAPIKey,
                 bool ACreateConnectionDB, int APageSize);
  ~TThreadCallAPI() override;

  // The pause after each table's deletion and upload; tests set 0.
  static std::atomic<int> PauseMs;
  // The words the progress caption's "%s" takes.
  static const QString kDeleteWord;
  static const QString kSendWord;
  // "ارتباط متوقف شد!": the user closed the window during the upload.
  static const QString kStopped;

  TSedingInfo FSedingInfo;
  QString FAccessToken;
  QString FDeviceID;
  QString FDeviceAPIKey;
  qint32 FPageSize;
  int FYearCode;

  // ---- the request texts (pure, used by the worker and the tests)
  // The next page of a table: its rows after AAfterKey (the order key's values
  // of the last row sent; empty for the first page), at most FPageSize of them.
  // The values go into AParams.
  QString BuildPagedQuery(const TableDescriptor& ADescriptor, const QVector<QVariant>& AAfterKey,
                          SqlParams& AParams) const;
  // Authorization, X-Device-Token, X-Api-Key, Accept and, when asked, Content-Type.
  THttpHeaders BuildHeaders(bool IncludeContentType) const;
  static void AddHeader(THttpHeaders& Headers, const QByteArray& Name, const QByteArray& Value);
  // The order key's columns of a descriptor.
  static QStringList KeyFields(const TableDescriptor& ADescriptor);

  // ---- the JSON object of the query's current row, one builder per table
  // (compact, every character outside U+0020..U+007F written as "\u").
  static QString BuildItem(TTableKind AKind, const TADOQuery& Q);
  static QString BuildAccSettingItem(const TADOQuery& Q);
  static QString BuildCostCenterItem(const TADOQuery& Q);
  static QString BuildKolItem(const TADOQuery& Q);
  static QString BuildMoeenItem(const TADOQuery& Q);
  static QString BuildFirstTafsiliItem(const TADOQuery& Q);
  static QString BuildSecondGroupItem(const TADOQuery& Q);
  static QString BuildHesabRelationItem(const TADOQuery& Q);
  static QString BuildSecondTafsiliItem(const TADOQuery& Q);
  static QString BuildTelephoneItem(const TADOQuery& Q);
  static QString BuildUnitsItem(const TADOQuery& Q);
  static QString BuildStoreHouseItem(const TADOQuery& Q);
  static QString BuildGoodsGroupItem(const TADOQuery& Q);
  static QString BuildGoodsItem(const TADOQuery& Q);
  static QString BuildFactorKindItem(const TADOQuery& Q);
  static QString BuildFactorHeaderItem(const TADOQuery& Q);
  static QString BuildFactorDetailItem(const TADOQuery& Q);
  static QString BuildPaymentHeaderItem(const TADOQuery& Q);
  static QString BuildPaymentDetailItem(const TADOQuery& Q);
  static QString BuildCheckItem(const TADOQuery& Q);
  static QString BuildDocumentHeaderItem(const TADOQuery& Q);
  static QString BuildDocumentDetailItem(const TADOQuery& Q);

  // A decimal column's exact text as a JSON number: "12.50" gives "12.5",
  // "9.000" gives "9", NULL gives "0".
  static QString DecimalText(const QVariant& v);

 protected:
  void run() override;

 private:
  // The upload itself (on the worker thread).
  void Execute();
  int GetTotalCount(const QString& ACountSQL, bool AHasYearFilter);
  bool DeleteTable(const TableDescriptor& ADescriptor);
  bool InsertTable(const TableDescriptor& ADescriptor);
  void PostJson(const QString& AEndpoint, const QByteArray& APayload, THttpReply& AResponse);
  // Sends one request; a 401 refreshes the access token once through the
  // sign-in and sends the request again.
  THttpReply SendWithRefresh(const QByteArray& AMethod, const QString& AUrl, const QByteArray& ABody, bool AJson);
  // The sign-in refreshes the access token; empty when it could not.
  QString RefreshAccessToken();
  void Pause();
  [[noreturn]] void Stop();
  // The message with every token and key this upload knew put out of sight.
  QString Scrub(QString AMessage) const;

  // ---- hand-overs: run on the interface thread while the worker waits
  void Synchronize(const std::function<void()>& f);
  void ShowProgressBar(int AMaxValue);
  void UpdateProgress(int AProgress);
  void UpdateProgressBarCaption(const QString& AMessage, const QString& AKeyWord);
  void FinishAPI(bool ACheckTerminate);
  void SaveDetail();
  void ErrorRaised(const QString& AMessage);
  void ShowMessage(const QString& Text, TAlarmKind AType);
  // True once the user asked to close the window: the upload ends (the window
  // may close as soon as this returned).
  bool CheckTerminate();
  // Writes the history row of this upload and shows it in the window.
  void AddHistory(bool ASuccess, const QString& AErrorMessage);

  TMobile& m_mobile;
  QString m_baseUrl;
  bool m_createConnection;
  TADOConnection::Params m_dbParams;
  QStringList m_spentTokens;  // access tokens replaced during the upload
  QHash<int, int> m_counts;   // rows of each table (by kind) in the snapshot
  bool m_stopped = false;

  // Made and freed on the worker thread.
  std::unique_ptr<TADOConnection> FADOConnection;
  std::unique_ptr<TADOQuery> FADOQuery;
  std::unique_ptr<THttpChannel> FHttpClient;
};
