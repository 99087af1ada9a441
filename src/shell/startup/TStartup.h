#pragma once
#include <QString>
#include <functional>
#include <memory>

class QProgressBar;
class TDMMain;
class TMainClass;
class TMainMenu;
class TMainMethods;
class TMakeTempTable;
class TSecurity;
class TSingleInstance;
class TfrmMain;
class TfrmSplash;

// The company database and company name chosen at start-up.
extern QString s_Tolvane_DBName;
extern QString s_Default_CompanyName;

// The program's start-up: the single-instance guard, the splash window, the
// main window and the program-wide services, the databases, the company, the
// connections (the company list and the company brought up to the program's
// database scripts), the scratch tables, the company's name when it has none,
// the working year, the update check, the first-start administrator password
// and the company's properties; then the main window and its message loop. Each failure ends the start-up with its
// message and exit code 0; no later step runs.
//
// The object owns what it makes; the program keeps it until the process ends,
// tests free it at the end of the test.
class TStartup {
 public:
  TStartup();
  ~TStartup();

  // ---- what the program adds before Prepare
  // Step 7, after the rights service: the lookups of the subsystems built on the
  // shell (the account and goods lookups) and their launcher entries.
  std::function<void()> CreateSubsystemServices;
  // The update step (default: Update_StartupCheck with the splash's bar). It
  // raises EAbort when an update is under way (the swap script waits for this
  // program to end): start-up then ends; any other failure is ignored.
  std::function<void(QProgressBar*)> UpdateCheck;

  // Steps 1 to 21. True when the main window should run; false when start-up
  // ended (the exit code is then 0).
  bool Prepare();
  // Step 22: closes the splash window and shows the main window maximised.
  void ShowMainWindow();
  // Prepare, then the message loop; the exit code.
  int Run();

  // ---- what start-up made (null until made)
  std::unique_ptr<TSingleInstance> MutexHandle;
  std::unique_ptr<TfrmSplash> Splash;
  std::unique_ptr<TfrmMain> MainWindow;
  std::unique_ptr<TDMMain> DataModule;
  std::unique_ptr<TMainClass> MainClass;
  std::unique_ptr<TMainMethods> MainMethods;
  std::unique_ptr<TSecurity> Security;
  std::unique_ptr<TMakeTempTable> TempTables;
  TMainMenu* Menu = nullptr;  // owned by the main window

  // The message of a second copy.
  static QString MsgAlreadyRunning();
  static QString MsgNoYear();
  // The update's leftovers deleted from the program folder at start.
  static QStringList UpdateLeftovers();

 private:
  bool end();
  void deleteUpdateLeftovers();
  void wireFramework();
};

// The report designer's right: the logged-in user is the administrator. Shows
// the refusal itself.
bool ReportDesignAllowed();
