/*
 * Sets up the shared data module, registers the first instance made as DMMain, and points the main
 * and scratch connections at a company's database.
 */
#include "db/TDMMain.h"

#include "core/AppPaths.h"
#include "sound/ToneService.h"

TDMMain* DMMain = nullptr;

TDMMain::TDMMain(QObject* parent) : QObject(parent) {
  // the scratch connection keeps its schema first whenever it is (re)opened
  TEMPADOConnection.setSearchPath({kTempDatabaseName});
  DataModuleCreate();
  if (!DMMain) DMMain = this;
}

TDMMain::~TDMMain() {
  // Another instance may be the registered one, so the pointer is cleared only by its holder.
  if (DMMain == this) DMMain = nullptr;
}

void TDMMain::DataModuleCreate() { sReportFielPath = AppPaths::reportDir(); }

void TDMMain::Beep_Success() { ToneService::play(1500, 400); }

bool TDMMain::ConnectCompany(const QString& dbName) {
  if (!MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(MainADOConnection, dbName)) return false;
  if (!MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(TEMPADOConnection, dbName)) return false;
  // The name is recorded only after both connections have opened.
  GConnectedDataBase = dbName;
  return true;
}

QString TDMMain::YearColorText(const QString& fColor) {
  const QString c = fColor.trimmed();
  return c.isEmpty() ? QStringLiteral("$00D2D2D2") : c;
}
