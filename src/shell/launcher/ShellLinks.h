#pragma once
#include <QString>

// Web pages the shell opens in the default browser. Each is a setting of the
// settings file (section "Links") with a built-in default.
namespace ShellLinks {
// The product's web page (the about box's picture).
QString ProductPage();
// The support-chat page (the main window's support button).
QString SupportChatPage();
}  // namespace ShellLinks
