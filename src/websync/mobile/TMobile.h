#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "mobile/TMobileTypes.h"
#include "net/THttpChannel.h"
#include "security/TSecurity.h"

class TADOQuery;
class TDMMain;
class TSecretStore;
class TThreadCallAPI;
class TfrmMobile;

// The program's client of the web reporting service: the service's address
// and the sign-in (kept in the company's tbl_MobileSetting, tokens and key
// encrypted), registration and login, the device registration, the access
// token kept fresh, and the reachability of the internet and the service, shown
// on the service window TfrmMobile. One lives while that window is open
// (Mobile_OBJ); everything runs on the interface thread.
class TMobile : public QObject {
  Q_OBJECT
 public:
  // dm: the data module; null means the program-wide DMMain at each call.
  // secrets: where tokens are encrypted; null means the program-wide store.
  explicit TMobile(QObject* owner = nullptr, TDMMain* dm = nullptr, TSecretStore* secrets = nullptr);
  ~TMobile() override;

  QPointer<TThreadCallAPI> FThreadSendTables;  // the upload running or last started; it goes when it ends
  TStatusOfConnection scStatusConn = scTryConnecting;
  TfrmMobile* FFormMobile = nullptr;            // the window, owned while ShowMobile runs
  bool FCloseRequset = false;                   // the user asked to close the window
  bool FCanExit = true;                         // no upload runs; the window may close
  TAuthRecord FAuthentication;

  // ---- the window
  // Creates the window, fills it (Initialize), shows it modally and frees it,
  // also when an exception passes.
  void ShowMobile();
  // Creates the window into FFormMobile without showing it (ShowMobile's first step).
  TfrmMobile* CreateForm();
  void Initialize();
  // The upload and the users list, once the user's right, the state and the
  // sign-in allow a request.
  void ShowSendData();
  void ShowUsers();
  // The logged-in user's right on one of the panel's roles, refused with the
  // rights message (Security_OBJ; without it the wiring is wrong and it raises).
  static bool Granted(const QString& sTAG, TGrant_Detail grant = gdView);
  // Waits, keeping the interface thread's events going (the upload hands its
  // steps over to it), until the running upload has ended. The window's close
  // and this object's end wait here, so the upload's last hand-over finds both.
  void WaitForUpload();
  // Reads the upload history into the window again and goes to its last row.
  void RefreshHistory();
  // The data module this client works on.
  TDMMain& DataModule() const { return dm(); }
  // Registration, login and device registration on the user's request: the
  // phone and password are asked once and serve all three. Asks the
  // connection's role first.
  void RegisterOrLogin_RegDevice();
  // Repeats the check that fits the state (the connection button).
  void Refresh();
  // False (with its message) in scNoInternet and scServerBroken.
  bool CheckStatus();
  // Makes the sign-in usable, asking the user when needed; a sign-in that asks
  // the user is the connection's and asks its role first.
  bool CheckAuthentication();
  // Start the asynchronous health and internet checks.
  void IsServerConnected();
  void IsInternetConnected();
  void SetStatusConn(TStatusOfConnection AStatusConn);
  // The busy look of the window.
  void ChangeProcessStyle(bool AProcess, bool AEffectOnStatus);
  // The connection settings dialog (the connection's role first); a confirmed
  // address is stored at once.
  void ShowMobileSettig();
  // The web dashboard's login page in the default browser.
  void ShowWebSite();

  // ---- requests
  // The bearer header on the synchronous channel for the later requests.
  void SetAuthHeaders(const QString& ATokenType);
  // AMain and APath joined by exactly one "/".
  static QString BuildUrl(const QString& AMain, const QString& APath);
  // Reads a token reply (a JSON object, or the bare token); the sign-in's user
  // fields are written directly. True when an access token came.
  bool TryParseTokenEx(const QString& AText, QString& AAccess, QString& ARefresh, QString& AExpiresUtc,
                       QString& ATokenType, int& AExpiresInSec);
  bool Collect_RegistrationInfo(TRegistrationInfo& AInfo);
  bool Collect_LoginCredentials(QString& AIdentifier, QString& APassword);
  bool RegisterUser(TRegistrationInfo& ARegInfo);
  bool PerformLogin(const QString& AIdentifier, const QString& APassword, bool ASaveInDB);
  bool TrySilentRefresh();
  // True when the access token is usable, refreshing it first when needed.
  bool EnsureAccessBeforeCall();
  // True when the device is registered; with AForceRegister it logs in again
  // and registers anew.
  bool EnsureDeviceRegistration(bool AForceRegister);
  // Registers this installation as a device anew, with the sign-in at hand.
  bool RegisterDevice();
  // Posts a JSON body on the synchronous channel; True for a status 2xx.
  // AResponse.Answered is false when no answer came.
  bool PostJSONAuth(const QString& AUrl, const QByteArray& AJSONBody, THttpReply& AResponse);

  // ---- storage of the sign-in (the lowest-ID row of tbl_MobileSetting)
  void SaveAuthToDB();
  bool LoadAuthFromDB();

  // ---- error replies (null: no reply object)
  void ShowRegisterError(const THttpReply* AResponse);
  void ShowLoginError(const THttpReply* AResponse);
  void ShowRefreshError(const THttpReply* AResponse);

  // ---- typed column reads for the upload: the value, or the empty text, 0,
  // 0.0 or False when the field is null or missing; the text is trimmed.
  static QString FieldAsString(const TADOQuery& Query, const QString& FieldName);
  static qint32 FieldAsInt(const TADOQuery& Query, const QString& FieldName);
  static qint64 FieldAsInt64(const TADOQuery& Query, const QString& FieldName);
  static double FieldAsFloat(const TADOQuery& Query, const QString& FieldName);
  static bool FieldAsBool(const TADOQuery& Query, const QString& FieldName);

  // True when the text is empty, not an ISO 8601 instant, or not later than
  // now (DateClock, in UTC) plus the skew.
  static bool IsNearExpiry(const QString& AISO8601Utc, int ASkewMinutes);

  // Whether a refresh token is stored for this company, usable here or not: a
  // stored one means a login, no registration, is needed.
  bool RefreshTokenStored() const { return m_refreshStored; }

  // The role tags: the panel itself (the launcher's entry asks it), its upload,
  // the service's users (view, and new, edit and delete of its own), and the
  // connection: the settings dialog and every sign-in that stores the company's
  // account (registration, login, device), which only the administrator and
  // whom he gives it may do.
  static constexpr const char* kRolePanel = "8";
  static constexpr const char* kRoleUpload = "8001";
  static constexpr const char* kRoleUsers = "8002";
  static constexpr const char* kRoleConnection = "8003";

  // The encryption context of the stored tokens and key.
  static constexpr const char* kSecretContext = "websync";

 private:
  // Every writer of tbl_MobileSetting takes this lock in its transaction, so
  // two computers never both insert the first row.
  static constexpr const char* kSettingLockSql = "SELECT pg_advisory_xact_lock(hashtext('tbl_MobileSetting'))";

  TDMMain& dm() const;
  void setBusyControls(bool enabled);
  void showError(const QString& text);
  void showInfo(const QString& text);

  TDMMain* m_dm;
  TSecretStore* m_secrets;
  bool m_refreshStored = false;
};

// The one TMobile while the service window is open.
extern TMobile* Mobile_OBJ;
// The base address of the service (scheme, address and port).
extern QString sMainURL;
