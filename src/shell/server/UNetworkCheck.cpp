/*
 * Checks IPv4 addresses given as text and tests whether a server accepts a TCP connection.
 * TrySplitIPv4 and IsValidIPv4 share the same splitting and parsing but fail differently: for a
 * bad segment the first returns false and the second throws. IsHostReachable builds on these,
 * trying the configured port first and then an optional second one.
 */
#include "server/UNetworkCheck.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>

#include "core/Exceptions.h"
#include "db/TADO.h"

namespace UNetworkCheck {

// Writes value only on success. For " -$1F" the blank, the sign and the prefix are skipped in that
// order, then 1 * 16 + 15 = 31 gives -31. A trailing blank fails as a non-digit.
bool ParseInteger(const QString& text, qint64& value) {
  int i = 0;
  const int n = int(text.size());
  while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < n && text.at(i) == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
             (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // Catches empty text and a sign or prefix with no digit after it.
  if (i >= n) return false;
  qint64 v = 0;
  for (; i < n; ++i) {
    const QChar c = text.at(i);
    int d;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d = c.unicode() - '0';
    else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f')) d = c.unicode() - 'a' + 10;
    else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F')) d = c.unicode() - 'A' + 10;
    else return false;
    v = v * base + d;
    // Tested after each digit, so v cannot overflow 64 bits however long the text is. 4294967295
    // passes and 4294967296 does not.
    if (v > 0xFFFFFFFFLL) return false;  // beyond a 32-bit integer
  }
  value = negative ? -v : v;
  return true;
}

namespace {
// The three-dot split: exactly four non-empty segments.
bool splitFour(const QString& ip, QStringList& parts) {
  // split keeps empty parts, so "1..2.3" has four parts and is refused by the loop, not by the
  // count.
  parts = ip.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString& p : parts)
    if (p.isEmpty()) return false;
  return true;
}

// A single "0" is allowed; "01" and "0x1F" are not.
bool leadingZero(const QString& seg) { return seg.size() >= 2 && seg.at(0) == QLatin1Char('0'); }
}  // namespace

bool TrySplitIPv4(const QString& AIP, uint8_t& A1, uint8_t& A2, uint8_t& A3, uint8_t& A4) {
  A1 = A2 = A3 = A4 = 0;
  QStringList parts;
  if (!splitFour(AIP, parts)) return false;
  uint8_t* out[4] = {&A1, &A2, &A3, &A4};
  for (int i = 0; i < 4; ++i) {
    qint64 v = 0;
    // The range is tested before the cast to a byte, which would turn 256 into 0.
    if (!ParseInteger(parts[i], v) || v < 0 || v > 255 || leadingZero(parts[i])) return false;
    *out[i] = uint8_t(v);
  }
  return true;
}

bool IsValidIPv4(const QString& AIP) {
  QStringList parts;
  if (!splitFour(AIP, parts)) return false;
  for (const QString& seg : parts) {
    qint64 v = 0;
    // The range comes first, so "0300" is reported as an invalid segment and not as a leading
    // zero.
    if (!ParseInteger(seg, v) || v < 0 || v > 255) throw EConvertError(QStringLiteral("Invalid IPv4 segment"));
    if (leadingZero(seg)) throw EConvertError(QStringLiteral("Leading zero not allowed"));
  }
  return true;
}

uint16_t EchoPort() { return uint16_t(TADO::readInstanceSettings().port); }

bool TcpPortOpen(const QString& AIP, uint16_t APort, uint32_t ATimeoutMs) {
  if (APort == 0) return false;
  QHostAddress address;
  // Only a literal IPv4 address gets through, so no host name is ever looked up.
  if (!address.setAddress(AIP) || address.protocol() != QAbstractSocket::IPv4Protocol) return false;
  QTcpSocket socket;
  socket.connectToHost(address, APort);
  // Qt takes -1 as waiting without limit. The cap keeps a time-out such as 0xFFFFFFFF from turning
  // into that.
  const bool ok = socket.waitForConnected(int(qMin<uint32_t>(ATimeoutMs, 0x7FFFFFFF)));
  socket.abort();
  return ok;
}

bool PingHost(const QString& AIP, uint32_t ATimeoutMs, uint16_t APayloadSize) {
  Q_UNUSED(APayloadSize);
  if (!IsValidIPv4(AIP)) return false;
  return TcpPortOpen(AIP, EchoPort(), ATimeoutMs);
}

// The tests run one after the other, so with a second port a call can take twice the time-out,
// 1600 ms for 800.
bool IsHostReachable(const QString& AIP, uint32_t ATimeoutMs, uint16_t APayloadSize, uint16_t ATryTcpPort) {
  if (!IsValidIPv4(AIP)) return false;
  if (PingHost(AIP, ATimeoutMs, APayloadSize)) return true;
  return ATryTcpPort != 0 && TcpPortOpen(AIP, ATryTcpPort, ATimeoutMs);
}

}  // namespace UNetworkCheck
