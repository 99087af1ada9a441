#pragma once
#include <QString>
#include <functional>

// This computer's name as the scratch tables use it. The host name (or the
// per-computer setting "COMPUTERNAME" of section "Connection" in the settings
// file, for two computers that share a host name) reduced to letters, digits,
// "_" and "-", and cut so that the name with the longest table suffix fits the
// server's 63-byte limit for names.
namespace ComputerName {

// The name for the scratch tables ("PC" when nothing usable is left).
QString ForTables();
// The host name as the operating system reports it (or the test source).
QString HostName();
// Reduces and cuts a name as above (empty when nothing usable is left).
QString Reduce(const QString& name);

// Bytes the longest scratch-table suffix leaves for the computer name.
constexpr int kMaxNameBytes = 63 - 15;

// Tests only: where the host name comes from; empty restores the system's.
void SetSource(std::function<QString()> source);

}  // namespace ComputerName
