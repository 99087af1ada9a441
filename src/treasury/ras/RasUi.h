#pragma once

class QWidget;
class TEditDate2;

// Small building blocks shared by the ras windows.
namespace RasUi {

// A Solar date box of the forms' size, its parts checked as the user leaves them.
TEditDate2* DateBox(QWidget* parent, const char* name);

}  // namespace RasUi
