#pragma once
#include <QString>

class QAbstractProxyModel;
class QFileDialog;
class QWidget;

// The program's file and folder dialogs, all alike and all in Persian: the
// kind of an entry and its date in Persian (a Solar date, not the system's
// "Dec 14"), and the filters' patterns readable inside right-to-left text.
// Every file dialog of the program is made here. A dialog given no folder, or
// a bare file name, opens in the user's own folder (userFolder()).
namespace FileDialogs {

// The chosen file, or empty when cancelled. filter in Qt's form: "متن (*.txt);;...".
QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// The chosen file name (as typed: no extension added), or empty when cancelled.
QString saveFile(QWidget* parent, const QString& caption, const QString& preset, const QString& filter);
// The chosen folder, or empty when cancelled.
QString folder(QWidget* parent, const QString& caption, const QString& start);

// The folder a save dialog for one kind of file opens in: the folder last
// used for that kind (remembered under the key for this user), else the
// user's documents folder, else the home folder; never the program's own
// working folder.
QString startFolder(const QString& key);
// The user's own folder: the documents folder, else the home folder.
QString userFolder();
// Remembers the folder of the chosen file for the next dialog of that kind.
void rememberFolder(const QString& key, const QString& chosenFile);

// Sets up a dialog made elsewhere the same way (its filters set through it).
void prepare(QFileDialog& dialog, const QString& filter);

// A filter whose patterns read left to right in a right-to-left box: a
// left-to-right mark before each "(...)" (Qt still reads the patterns).
QString readableFilter(const QString& filter);

// The list's texts as the dialogs show them: a folder or a file kind, a Solar
// date and time. A proxy over the dialog's file model.
QAbstractProxyModel* makePersianModel(QWidget* owner);

}  // namespace FileDialogs
