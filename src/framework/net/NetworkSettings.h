#pragma once
#include <QString>

// Network addresses and files the program reads from its settings file
// (AppPaths::settingsIniPath()), each with a built-in default. Read at each
// use, so a changed setting applies at once.
namespace NetworkSettings {
// A PEM file of further CA certificates trusted beside the system's
// ("Network/CA_FILE"; empty: the system's only).
QString ExtraCaFile();
// The web reporting service's dashboard, without a trailing "/"
// ("Web/DASHBOARD_URL").
QString DashboardUrl();
// A public address read to tell whether the internet can be reached at all
// ("Web/INTERNET_TEST_URL").
QString InternetTestUrl();

// The keys, for the settings dialogs and the tests.
inline constexpr const char* kCaFileKey = "Network/CA_FILE";
inline constexpr const char* kDashboardKey = "Web/DASHBOARD_URL";
inline constexpr const char* kInternetTestKey = "Web/INTERNET_TEST_URL";
}  // namespace NetworkSettings
