#pragma once
#include <QString>
#include <memory>

#include "core/Exceptions.h"

// The taxpayer lookup: an unsigned HTTPS POST to the tax authority's public
// taxpayer service that answers the registered name (and state) of a national
// id. Made by the program itself, not by the tax library.

// ---------------------------------------------------------------- the request

class TEconomicSendInfoData {
 public:
  QString EconomicCode;
};

class TEconomicSendInfoPacket {
 public:
  TEconomicSendInfoPacket();
  ~TEconomicSendInfoPacket();
  QString Uid;
  QString PacketType;
  bool Retry = false;
  TEconomicSendInfoData* Data;  // owned
  QString EncryptionKeyId;
  QString SymmetricKey;
  QString Iv;
  QString FiscalId;
  QString DataSignature;
};

class TEconomicSendInfo {
 public:
  TEconomicSendInfo();
  ~TEconomicSendInfo();
  qint32 Time = 1;
  TEconomicSendInfoPacket* Packet;  // owned

  // The request body: every member in its order, empty strings written too.
  QString ToJsonString() const;
};

// ---------------------------------------------------------------- the reply

class TEconomicResultData {
 public:
  QString nameTrade;
  QString taxpayerStatus;
  QString taxpayerType;
  QString postalcodeTaxpayer;
  QString addressTaxpayer;
};

class TEconomicResultResult {
 public:
  ~TEconomicResultResult();
  QString uid;
  QString packetType;
  TEconomicResultData* data = nullptr;  // owned; null when the reply had none
  QString encryptionKeyId;
  QString symmetricKey;
  QString iv;
};

class TEconomicResult {
 public:
  ~TEconomicResult();
  QString signature;
  QString signatureKeyId;
  TEconomicResultResult* result = nullptr;  // owned; null when the reply had none

  // nameTrade as the service sent it (blanks kept); raises when the reply
  // had no "result" or no "data".
  QString GetName() const;
  // The reply text read into a new tree; members missing from the text stay
  // empty. Raises EJsonError when the text is not a JSON object.
  static std::unique_ptr<TEconomicResult> FromJson(const QByteArray& text);
};

// ---------------------------------------------------------------- failures

// No answer came: no connection, a time-out, a refused certificate.
class ESocketError : public Exception {
 public:
  explicit ESocketError(QString m) : Exception(std::move(m), QStringLiteral("ESocketError")) {}
};
// The service answered with an HTTP error status (its body kept for its words).
class EHttpProtocolError : public Exception {
 public:
  EHttpProtocolError(int status, QString m, QByteArray body = {})
      : Exception(std::move(m), QStringLiteral("EHttpProtocolError")), Status(status), Body(std::move(body)) {}
  int Status;
  QByteArray Body;
};
// The answer is not the JSON that was expected.
class EJsonError : public Exception {
 public:
  explicit EJsonError(QString m) : Exception(std::move(m), QStringLiteral("EJsonError")) {}
};

// ---------------------------------------------------------------- the lookup

class TEconomicSendInfoAction {
 public:
  TEconomicSendInfoAction();
  ~TEconomicSendInfoAction();

  TEconomicSendInfo* SendInfo;  // owned

  // Where and with which further authority the request goes; empty: this
  // computer's tax settings (the tax API address and its CA file).
  QString ApiAddress;
  QString CAFile;

  // Looks the national id up; the reply belongs to the caller. A reply of
  // packet type "ERROR" raises the server's first message, CR LF and a hint.
  std::unique_ptr<TEconomicResult> GetEconomicInformation(const QString& ShenaseMelli);

  static constexpr const char* kPath = "/req/api/tsp/sync/GET_ECONOMIC_CODE_INFORMATION";
  static constexpr int kReadTimeoutMs = 5000;
};

// The registered name of a national id, through one lookup.
QString GetName(const QString& ShenaseMelli);
