#pragma once
#include <QString>

// The connection state the service window shows, in ordinal order; each
// state's picture is at MobileStatusIconPosition in the window's button images.
enum TStatusOfConnection {
  scNoInternet = 0,        // the internet cannot be reached
  scErrorSendingData = 1,  // the last upload failed
  scSendingData = 2,       // an upload is running
  scLogin = 3,             // the service answered, the sign-in is usable, no upload runs
  scNotLogin = 4,          // a login or registration is needed
  scTryConnecting = 5,     // connecting
  scServerBroken = 6,      // the service cannot be reached or answered with an error
};

// Position of a state's picture in the window's button images.
inline int MobileStatusIconPosition(TStatusOfConnection s) {
  static const int kPositions[] = {4, 8, 0, 2, 7, 3, 1};
  return kPositions[int(s)];
}

// The sign-in at the web reporting service; an empty text means absent.
struct TAuthRecord {
  QString FToken;                   // access token, sent as a bearer token
  QString FTokenExpiresUtc;         // ISO 8601, UTC
  QString FRefreshToken;
  QString FRefreshExpiresUtc;       // ISO 8601, UTC
  QString FDeviceId;                // this installation as a registered device
  QString FDeviceApiKey;
  QString FDeviceApiKeyExpiresUtc;  // ISO 8601, UTC
  QString FUserId;
  QString FEmail;
  QString FFirstName;
  QString FLastName;
  QString FRole;
  QString FPhone;                   // normalised
  QString FPassword;                // of the last successful login; in memory only, never stored
};

struct TRegistrationInfo {
  QString FirstName;
  QString LastName;
  QString Email;
  QString Phone;
  QString Password;
};

// The counts of one upload.
struct TSedingInfo {
  qint32 DocumentCount = 0;
  qint32 FactorCount = 0;
  qint32 PaymentCount = 0;
};

// The service's resources, joined to the base address with TMobile::BuildUrl.
inline constexpr const char* resTestConnection = "api/health";
inline constexpr const char* resLogin = "api/auth/login";
inline constexpr const char* resRefresh = "api/auth/refresh";
inline constexpr const char* resRegister = "api/auth/register";
inline constexpr const char* resRegisterDevice = "api/device/register";
// The internet-reachability address is a setting: NetworkSettings::InternetTestUrl().
