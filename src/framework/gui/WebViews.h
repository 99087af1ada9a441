#pragma once

class QWebEngineView;
class QWidget;

// Every web view of the program (the charts, the html table and its print) is
// made here, so each one starts the same way and none can end the program.
namespace WebViews {

// The browser refuses to start as root without its sandbox switch and ends the
// whole process; running as root, the switch is set (once, before the first
// browser starts). The program calls it before its application object.
void PrepareSandbox();

// A new web view in parent that reads local pages only (local files yes, the
// network no). When the browser cannot start here (its helper program is
// missing) the user is told in Persian and nullptr comes back; when a page's
// process ends abnormally the user is told and the program runs on.
QWebEngineView* Make(QWidget* parent);

// The Persian texts of both cases.
extern const char* const kMsgNoBrowser;
extern const char* const kMsgPageEnded;

}  // namespace WebViews
