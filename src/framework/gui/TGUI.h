#pragma once
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include "gui/MessageService.h"

class Exception;
class QAbstractItemView;
class QAbstractScrollArea;
class QApplication;
class QChar;
class QDialog;
class QLabel;
class QListWidget;
class QMenuBar;
class QPainter;
class QRect;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;

// Role under which a grid model's horizontal header gives a column's field name.
inline constexpr int kFieldNameRole = Qt::UserRole + 77;

// The user-interface service: the message box and the helpers the forms share.
// The program-wide instance is DMMain->MainGUIFun; forms may own their own.
// Interface thread only (the message box hands a worker's call to that thread).
class TGUI : public QObject {
  Q_OBJECT
 public:
  explicit TGUI(QObject* parent = nullptr) : QObject(parent) {}

  // Opens every question box of this instance with the focus on "No" while set.
  bool bSetCancelFocuse_Alarm = false;

  // The message box: True only for Yes (questions) and OK (the other kinds).
  bool Alarm(const QString& SMessage, TAlarmKind Kind);

  // Places the pop-up against the edit box (right edges aligned, below it when
  // it fits on the screen, else above) and shows it modally.
  static void ShowSearchForm(QDialog* frmSearch, QWidget* Editsearch);
  static QPoint SearchFormPosition(const QPoint& editTopLeft, const QSize& editSize, const QSize& formSize,
                                   int screenHeight);

  // Text helpers.
  static QString ConvertTextToComma(const QString& Num);
  static QString ConvertAdadToHoroof(const QString& Str);  // throws EConvertError on non-digits
  static void Get3Raghami(const QString& Sub, QString& SubBeHoroof);
  static bool IsNumeric(const QString& Str);
  static QString NormalizeArabicToPersian(const QString& S);

  // Grids: a column's field name is the model's header data under kFieldNameRole.
  static int GETDBGrid_INDEX(QAbstractItemView* Grid, const QString& sFieldName);
  static void MakeWaterMarkDBGRID(QAbstractScrollArea* DBGRD, QLabel* MYLabel, const QString& MSG);
  // Draws a check box frame into a grid cell (shrunk by one pixel), ticked when checked.
  static void CheckBoxInDBGrid(QPainter* painter, const QRect& cellRect, bool checked, QWidget* grid);

  // Controls of a form or panel.
  static void ClearAllControls(QWidget* winCntrl);
  static void ClearAllEditableControl(QWidget* winCntrl) { ClearAllControls(winCntrl); }
  static void ReadOnlyAllControl(QWidget* frmMyForm, bool bReadOnly);
  static void EnableAllControl(QWidget* WinCntrl, bool Enable);
  static void DisableForViewData(QWidget* WinCntrl, bool Enable);
  static void SaveAllData(QWidget* WinCntrl);
  static void FillAllEdit(QWidget* WinCntrl);
  static QWidget* SetFirstCntrFocuse(QWidget* WinCntrl);
  static QWidget* GetFirstControl(QWidget* WinCntrl);
  static void LeftToRigth(QWidget* winCntrl);
  static void AnchorControl(QWidget* frmMyForm);
  static void OneChecked_ListBox(QListWidget* ChkLst);

  // Menus and tool bars. A menu item's Tag is its "Tag" property.
  static void EnableMenue(QMenuBar* MainMenue, QWidget* pnlBar, QToolBar* myToolBar, bool bEnabled);
  static void ManagMenue(QMenuBar* MainMenue);
  static void SetToolbarIndent(QToolBar* ToolBar);

  // Calendar words.
  static QString GetPersianMounthName(int iMounth);
  static QString GetEnglishMounthName(int iMounth);
  static int GET_Fasl(int imonth);
  static void GET_Fasl_Date(int iFasl, QString& sMin, QString& sMax);

  // Trees and lists.
  static QString TreeviewText(const QString& sTopic, QTreeWidget* tree);
  static void SaveTreeviewToTextfile(const QString& sFileName, const QString& sTopic, QTreeWidget* tree);
  static void PrintTreeviewToTextfile(const QString& sTopic, QTreeWidget* tree);
  static void ExpandAllNodeOfTreeView(QTreeView* Tv);
  static void AddRec_InListView(QTreeWidget* LVMylistview, const QString& SField, const QString& SValue);

  // Folders.
  static int ReadDirectoryNames(const QString& ParentDirectory, QStringList& DirectoryList);
  static QString SlashSep(const QString& Path, const QString& S);
  static void GetFolderList(const QString& Directory, QStringList& itm);
  static QString GetMyDocumentPath();

  // Keyboard.
  static void PostKeyEx32(int key, Qt::KeyboardModifiers shift, bool specialkey);
  static void DropMenuDown();
  static void ChangeKeyBoardLang();
  static void GetKeyboardLang() {}
  static void AcceptONLYNumber(QChar& Key);

  // Screen: the whole screen to the clipboard, or to "screenshot.bmp" in the
  // program's writable folder; returns the file written (empty for the clipboard).
  static QString TakeScreenshot(bool bCopyClipboard);

  // Tab pages and frames (a frame is the first QFrame child of a page).
  static void SetColorOfFrame(QWidget*) {}
  static bool IsPageExist(QTabWidget* pgCtrlMyPage, const QString& SPageName, int& Index);
  QWidget* AddTabPage(QTabWidget* pgCtrlMyPage, const QString& SPageCaption, const QString& SPageName);
  void AddPage(QWidget* fraMyFrame, QTabWidget* pgCtrlMyPage, const QString& SPageCaption, const QString& SPageName);
  static void NextPage(QTabWidget* pgCtrlMyPage);
  static void PreviousPage(QTabWidget* pgCtrlMyPage);
  static void ClosePage(QTabWidget* pgCtrlMyPage, QWidget*& FramyFram);
  static bool IsPageActive(QTabWidget* pgCtrlMyPage, const QString& SPageName);
  static void CloseTabsheetAndFreeFrame(QTabWidget* pgCtrlMyPage);
  static void AddPageOnPage(QWidget* FraOwnerPage, QWidget* FraChildFrame);
  static QWidget* GetFrameOfTabsheet(QWidget* Tabsh);

  // The application's exception event of this service (the shell installs its own).
  void ApplicationInit(QApplication* App, const QString& SHelpFilePath);
  void OnApplicationException(QObject* Sender, const Exception& E);
};
