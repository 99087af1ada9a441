#pragma once
// Shared set-up of the legacy import's tests: a fresh company with one working
// year, copies of the older year databases, the import run in the test's
// thread, and a fingerprint of everything the import may touch.
#include <QStringList>
#include <memory>

#include "TestEnv.h"
#include "TEnteghalData.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "legacy/LegacyDatabase.h"

namespace legacytest {

using testsupport::LegacyDatabase;

class LegacyTest : public testsupport::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    exec("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor)"
         " VALUES (1, 1402, 'سال مالی 1402', '1402/01/01', '1402/12/29', NULL)");
    dm->sFinancialYear_Code = QStringLiteral("1");
  }

  // A worker over the company and the older database, not started.
  std::unique_ptr<TEnteghalData> worker(const QString& oldDb, const QString& password = QStringLiteral("5829")) {
    auto w = std::make_unique<TEnteghalData>(dm->MainADOConnection.params(),
                                             testsupport::legacyParams(oldDb, password), dm->sFinancialYear_Code);
    w->sDBNameSQL2000 = oldDb;
    return w;
  }
  // The whole import in this thread; the error text on failure ("" on success).
  QString import(const QString& oldDb, const std::function<void(TEnteghalData&)>& prepare = {}) {
    auto w = worker(oldDb);
    if (prepare) prepare(*w);
    if (w->Import()) return {};
    return w->sErrorMessage.isEmpty() ? QStringLiteral("(stopped)") : w->sErrorMessage;
  }

  // Every table, setting and sequence the import may touch, each as one line.
  QStringList fingerprint() {
    static const char* const tables[] = {
        "tbl_Kol", "tbl_Moeen", "tbl_First_Tafsili", "tbl_Second_Tafsili_Group", "tbl_Second_Tafsili",
        "tbl_HesabRelation", "tbl_AccSetting", "tbl_Units", "tbl_GoodsGroup", "tbl_Goods", "tbl_StoreHouse",
        "tbl_CostCenter", "tbl_FactorKind", "tbl_FactorPrint", "tbl_Factor_Header", "tbl_Factor_Detail",
        "tbl_Document_Header", "tbl_Document_Detail", "tbl_Check", "tbl_Movadian", "tbl_Telephone",
        "tbl_FormolTolid", "tbl_Setting", "tbl_Payment_Header"};
    QStringList out;
    for (const char* t : tables)
      out << QString::fromLatin1(t) + ": " +
                 value(QStringLiteral("SELECT count(*) || ' ' || COALESCE(md5(string_agg(x::text, '|' ORDER BY"
                                      " x::text)), '-') FROM %1 x")
                           .arg(QLatin1String(t)));
    for (const char* s : {"seq_FactorID", "seq_DocumentID"})
      out << QString::fromLatin1(s) + ": " +
                 value(QStringLiteral("SELECT last_value || ' ' || is_called FROM %1").arg(QLatin1String(s)));
    return out;
  }
};

}  // namespace legacytest
