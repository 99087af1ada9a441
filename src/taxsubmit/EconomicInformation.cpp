/*
 * Looks up a taxpayer by economic code with one HTTPS POST and turns the JSON reply into objects.
 * The free function GetName is the short way through: it creates an action, which fills its
 * request, posts it, parses the reply and hands back a result whose trade name is then read. Each
 * failure leaves as an exception, with separate types for no answer, an HTTP error and unreadable
 * JSON. Request and reply objects own their nested parts through raw pointers that their
 * destructors delete.
 */
#include "EconomicInformation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "TTaxLibrarySettings.h"
#include "core/TJsonWriter.h"
#include "net/THttpChannel.h"

namespace {

// A member's text; null, a missing member or a non-text value give "".
QString text(const QJsonObject& o, const char* name) {
  const QJsonValue v = o.value(QLatin1String(name));
  // Numbers and booleans are turned into text as well, so a field the service sends unquoted is
  // not lost; only null, a missing member, an object or an array gives "".
  if (v.isString()) return v.toString();
  // 17 significant digits keep a double exact and a ten-digit code free of an exponent: 1234567890
  // stays "1234567890", while 0.1 becomes "0.10000000000000001".
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

}  // namespace

// ---------------------------------------------------------------- the request

TEconomicSendInfoPacket::TEconomicSendInfoPacket() : Data(new TEconomicSendInfoData) {}
TEconomicSendInfoPacket::~TEconomicSendInfoPacket() { delete Data; }

TEconomicSendInfo::TEconomicSendInfo() : Packet(new TEconomicSendInfoPacket) {}
TEconomicSendInfo::~TEconomicSendInfo() { delete Packet; }

// Packet must be set, while a null Data is tolerated and written as an empty code.
QString TEconomicSendInfo::ToJsonString() const {
  const TEconomicSendInfoPacket& p = *Packet;
  TJsonWriter w;
  w.BeginObject().Member("time", int(Time)).Key("packet").BeginObject();
  w.Member("uid", p.Uid).Member("packetType", p.PacketType).Member("retry", p.Retry);
  w.Key("data").BeginObject().Member("economicCode", p.Data ? p.Data->EconomicCode : QString()).EndObject();
  w.Member("encryptionKeyId", p.EncryptionKeyId)
      .Member("symmetricKey", p.SymmetricKey)
      .Member("iv", p.Iv)
      .Member("fiscalId", p.FiscalId)
      .Member("dataSignature", p.DataSignature);
  w.EndObject().EndObject();
  return w.Text();
}

// ---------------------------------------------------------------- the reply

TEconomicResultResult::~TEconomicResultResult() { delete data; }
TEconomicResult::~TEconomicResult() { delete result; }

// Either level may be missing, because FromJson creates it only when the reply holds a JSON object
// there; the message tells which one was absent.
QString TEconomicResult::GetName() const {
  if (!result) throw Exception(QStringLiteral("کلاس TEconomicResult.result تخصیص داده نشده است"));
  if (!result->data) throw Exception(QStringLiteral("کلاس Self.result.data تخصیص داده نشده است"));
  return result->data->nameTrade;
}

// Throws EJsonError for a body that does not parse, an empty one included, or whose top level is
// not an object. Missing members are no error: they become empty texts.
std::unique_ptr<TEconomicResult> TEconomicResult::FromJson(const QByteArray& body) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    throw EJsonError(QStringLiteral("The answer is not a JSON object: ") + err.errorString());
  const QJsonObject root = doc.object();
  auto r = std::make_unique<TEconomicResult>();
  r->signature = text(root, "signature");
  r->signatureKeyId = text(root, "signatureKeyId");
  if (root.value(QLatin1String("result")).isObject()) {
    const QJsonObject res = root.value(QLatin1String("result")).toObject();
    r->result = new TEconomicResultResult;
    r->result->uid = text(res, "uid");
    r->result->packetType = text(res, "packetType");
    r->result->encryptionKeyId = text(res, "encryptionKeyId");
    r->result->symmetricKey = text(res, "symmetricKey");
    r->result->iv = text(res, "iv");
    // An array here leaves data null. Error replies carry their messages in such an array, which
    // GetEconomicInformation reads from the body itself.
    if (res.value(QLatin1String("data")).isObject()) {
      const QJsonObject d = res.value(QLatin1String("data")).toObject();
      r->result->data = new TEconomicResultData;
      r->result->data->nameTrade = text(d, "nameTrade");
      r->result->data->taxpayerStatus = text(d, "taxpayerStatus");
      r->result->data->taxpayerType = text(d, "taxpayerType");
      r->result->data->postalcodeTaxpayer = text(d, "postalcodeTaxpayer");
      r->result->data->addressTaxpayer = text(d, "addressTaxpayer");
    }
  }
  return r;
}

// ---------------------------------------------------------------- the lookup

TEconomicSendInfoAction::TEconomicSendInfoAction() : SendInfo(new TEconomicSendInfo) {
  SendInfo->Time = 1;
  // Packet type and retry flag are set once here and stay for every lookup of this action; a
  // lookup replaces only the time and the code.
  SendInfo->Packet->PacketType = QStringLiteral("GET_ECONOMIC_CODE_INFORMATION");
  SendInfo->Packet->Retry = false;
}

TEconomicSendInfoAction::~TEconomicSendInfoAction() { delete SendInfo; }

// The returned pointer is never null, but its result or data may be, so callers check both or go
// through GetName.
std::unique_ptr<TEconomicResult> TEconomicSendInfoAction::GetEconomicInformation(const QString& ShenaseMelli) {
  SendInfo->Time = 1;
  SendInfo->Packet->Data->EconomicCode = ShenaseMelli;

  QString address = ApiAddress;
  QString caFile = CAFile;
  // The stored settings are read only when the action has no address of its own. With an own
  // address and an empty CAFile, the stored CA file is not used either.
  if (address.isEmpty()) {
    const TTaxLibrarySettings s = TTaxLibrarySettings::Load();
    address = s.ApiAddress;
    if (caFile.isEmpty()) caFile = s.CAFile;
  }
  address = address.trimmed();
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  // the name goes out only over a verified connection
  if (address.isEmpty() || QUrl(address).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    throw Exception(QStringLiteral("نشانی سامانه مودیان (https) در تنظیمات سامانه مودیان وارد نشده است"));

  THttpChannel channel;
  channel.Accept = "*/*";
  channel.ResponseTimeoutMs = kReadTimeoutMs;
  channel.ExtraCaFile = caFile.trimmed();
  const THttpReply reply =
      channel.Post(address + QLatin1String(kPath), SendInfo->ToJsonString().toUtf8(),
                   {{"Content-Type", "application/json; charset=utf-8"}});
  // No answer at all is told apart from an answer with a failing status, which keeps its code and
  // body for the caller.
  if (!reply.Answered) throw ESocketError(reply.ErrorText);
  if (!reply.Ok())
    throw EHttpProtocolError(reply.Status,
                             QStringLiteral("HTTP/1.1 %1 %2").arg(reply.Status).arg(reply.ReasonPhrase).trimmed(),
                             reply.Body);

  std::unique_ptr<TEconomicResult> result = TEconomicResult::FromJson(reply.Body);
  // A refusal can arrive with a successful HTTP status, so the packet type has to be checked as
  // well.
  if (result->result && result->result->packetType == QLatin1String("ERROR")) {
    // the service's own words first, then what they most likely mean
    const QJsonObject res = QJsonDocument::fromJson(reply.Body).object().value(QLatin1String("result")).toObject();
    // toArray and toObject give empty values for any other type, so an unexpected shape leaves msg
    // empty and the general hint is still shown.
    const QJsonArray list = res.value(QLatin1String("data")).toArray();
    const QString msg = list.isEmpty() ? QString() : text(list.first().toObject(), "msg");
    throw Exception(msg + QStringLiteral("\r\nاحتمالا شناسه مالیاتی صحیح نبوده یا در سامانه وجود ندارد"));
  }
  return result;
}

QString GetName(const QString& ShenaseMelli) {
  TEconomicSendInfoAction action;
  // The temporary result lives until the end of this statement, long enough for the name to be
  // copied into the return value.
  return action.GetEconomicInformation(ShenaseMelli)->GetName();
}
