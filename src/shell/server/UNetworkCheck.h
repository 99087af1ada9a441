#pragma once
#include <QString>
#include <cstdint>

// Stateless checks over IPv4 addresses given as text, and the reachability test
// of the database server.
namespace UNetworkCheck {

// Splits a dotted quad. All outputs start at 0; each segment's byte is stored as
// soon as it passes, so on a failure the earlier ones keep their values.
bool TrySplitIPv4(const QString& AIP, uint8_t& A1, uint8_t& A2, uint8_t& A3, uint8_t& A4);

// False for a missing or extra dot or an empty segment. A segment that does not
// parse as 0..255 raises EConvertError "Invalid IPv4 segment"; two or more
// characters beginning with "0" raise EConvertError "Leading zero not allowed".
bool IsValidIPv4(const QString& AIP);

// The integer parse the segment checks use: leading blanks, a sign and a
// hexadecimal prefix ("$", "x", "0x") are taken; the whole text must be read.
bool ParseInteger(const QString& text, qint64& value);

// The echo test. Here it is a TCP connect to the database port (the port of the
// settings file) within the time-out; the payload size has no meaning for it.
bool PingHost(const QString& AIP, uint32_t ATimeoutMs, uint16_t APayloadSize);

// A TCP connect to the address and port within the time-out. Every failure is False.
bool TcpPortOpen(const QString& AIP, uint16_t APort, uint32_t ATimeoutMs);

// False for an invalid address; else the echo test, then (when it failed and a
// port other than 0 is given) the TCP test with the same time-out.
bool IsHostReachable(const QString& AIP, uint32_t ATimeoutMs, uint16_t APayloadSize, uint16_t ATryTcpPort);

// The port the echo test connects to.
uint16_t EchoPort();

}  // namespace UNetworkCheck
