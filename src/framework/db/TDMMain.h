#pragma once
#include <QObject>
#include <QString>

#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "gui/TGUI.h"

// Name of the schema that stands in for the temporary database.
inline const QString kTempDatabaseName = QStringLiteral("TEMPTolvaneDB");

// The shared data module: the three connections, the SQL service and the
// working context that the shell fills and every subsystem reads.
class TDMMain : public QObject {
  Q_OBJECT
 public:
  explicit TDMMain(QObject* parent = nullptr);
  ~TDMMain() override;

  TADOConnection MainADOConnection;        // the company database now open
  TADO MainADOFun;                         // the program-wide SQL service
  TADOConnection TEMPADOConnection;        // same database, scratch-table schema first
  TADOConnection Companies_ADOConnection;  // the company list
  TGUI MainGUIFun;                         // the program-wide message service

  QString sReportFielPath;
  QString sFinancialYear_Code;
  QString sFinancialYear_Name;
  QString sFinancailYear_Title;
  QString sFinancailYear_StartDATE;
  QString sFinancailYear_EndDATE;
  QString sFinancialYear_Color;
  QString sCompamy_Name_ReportTitle;
  QString sCompamy_CodeMeli;
  QString sCompamy_ShenaseMeli;
  QString sCompamy_CodePosti;
  QString sCompamy_Tel;
  QString sCompamy_Address;
  QString sCompamy_Mobile;
  QString sCompamy_PersonTyp;
  QString GConnectedDataBase;

  void DataModuleCreate();
  // 1500 Hz for 400 ms.
  void Beep_Success();

  // Opens the company database on both the main and the scratch connection.
  bool ConnectCompany(const QString& dbName);

  // The colour text of a year row: "$00D2D2D2" when blank.
  static QString YearColorText(const QString& fColor);
};

// The one instance; created at start-up (tests create their own).
extern TDMMain* DMMain;
