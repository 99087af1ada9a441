// A company made through the company list can trade at once: with nothing but
// its starter chart and a goods item, a purchase and a sale with VAT are saved
// from the invoice window, no account is made by hand, and the vouchers post
// to the chart's party, purchase, sale and VAT accounts.
#include <QCoreApplication>
#include <QFile>

#include "TestEnv.h"
#include "WidgetDriver.h"
#include "controls/TTolvaneCoding.h"
#include "core/AppPaths.h"
#include "databases/DatabaseNames.h"
#include "databases/TMakeMainDatabase.h"
#include "databases/TMultiCompany.h"
#include "date/DateClock.h"
#include "db/TADO.h"
#include "goods/TSearchGoods.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "NewPartyDialog.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "launcher/TMainClass.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"
#include "security/TSecurity.h"
#include "temptables/TMakeTempTable.h"

namespace {

class NewCompanyTradeTest : public testsupport::DbTest, public testsupport::WidgetDriver {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    // the program folder with its database scripts; databases of this test's own names
    QFile::link(QStringLiteral(KELVARO_SOURCE_DIR "/database"), AppPaths::programDir() + QStringLiteral("/NULLSQL"));
    m_prefix = QStringLiteral("s4_%1_").arg(QCoreApplication::applicationPid());
    DatabaseNames::SetTestPrefix(m_prefix);
    hooks.install(&DateClock::setToday, QDate(2024, 8, 2));  // 1403/05/12
    hooks.set(TFactors::NowHHNN, [] { return QStringLiteral("10:30"); });
  }
  void TearDown() override {
    factor.reset();
    temp.reset();
    goods.reset();
    search.reset();
    security.reset();
    methods.reset();
    launcher.reset();
    dm->MainADOConnection.close();
    dm->TEMPADOConnection.close();
    dm->Companies_ADOConnection.close();
    DatabaseNames::SetTestPrefix(QString());
    TADOConnection server;
    if (server.open(testsupport::TestServer::get().params(QStringLiteral("postgres")))) {
      for (const QString& db :
           testsupport::queryRows(server, QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, :p)"),
                                  {{QStringLiteral("p"), m_prefix}}))
        testsupport::tryExec(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TADO::quoteIdentifier(db)));
    }
    DbTest::TearDown();
  }

  // One invoice of a title through its window: the party's four parts, one
  // row, the taxes of the title's rule, the window's save. The new FactorID.
  QString trade(int title, const QStringList& party, const QString& goodsCode, const QString& qty,
                const QString& price) {
    factor = std::make_unique<TFactors>(nullptr, dm.get(), temp->sTEMPFactorTableName, temp->sTEMPDealer);
    factor->FactorTitleCode = title;
    factor->Show_Factor_Detail(QStringLiteral("0"), fInsertMode, false, false);
    TfrmFactor_Detail* f = factor->frmFactor;
    if (!f) return {};
    f->edHesabCoding->SetKolCode(party[0]);
    f->edHesabCoding->SetMoeenCode(party[1]);
    f->edHesabCoding->SetTaf1Code(party[2]);
    f->edHesabCoding->SetTaf2Code(party[3]);
    factor->Rows()->AppendRow({{ffGoodsCode, goodsCode}, {ffTedad, qty}, {ffPrice, price}});
    factor->RecalcAllRowsTAX();
    bool saved = false;
    auto waiting = whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); },
                                                        &saved);
    f->SaveCommand();
    if (!saved) cancel(waiting);
    EXPECT_TRUE(saved) << answers.texts().join(" | ").toStdString();
    factor.reset();
    return value("SELECT max(FactorID) FROM tbl_Factor_Header WHERE TitleCode = :t", {{"t", title}});
  }
  // The lines of an invoice's voucher: "K-M-T1-T2 debit credit".
  QStringList voucher(const QString& factorID) {
    return rows("SELECT D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf || ' ' || D.Bed || ' ' || "
                "D.Bes FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = D.SanadID "
                "WHERE H.FactorID = :f ORDER BY 1",
                {{"f", factorID}});
  }

  QString m_prefix;
  std::unique_ptr<TMainClass> launcher;
  std::unique_ptr<TMainMethods> methods;
  std::unique_ptr<TSecurity> security;
  std::unique_ptr<TSearchHesab> search;
  std::unique_ptr<TSearchGoods> goods;
  std::unique_ptr<TMakeTempTable> temp;
  std::unique_ptr<TFactors> factor;
};

}  // namespace

TEST_F(NewCompanyTradeTest, APurchaseAndASaleWithVatAreSavedWithoutMakingAnAccount) {
  // the installation's databases, then a company made through the company list
  TMakeMainDatabase maker(nullptr, dm.get());
  ASSERT_TRUE(maker.MakeDatabase());
  launcher = std::make_unique<TMainClass>(nullptr, dm.get());
  ASSERT_TRUE(launcher->Companies_ConnectToDataBase());
  dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت اول");
  TMultiCompany multi(nullptr, dm.get());
  const QString db = multi.CreateCompany(QStringLiteral("فروشگاه نو"), QString());
  ASSERT_EQ(db, m_prefix + "TolvaneSoftDB02") << answers.texts().join(" | ").toStdString();
  dm->GConnectedDataBase = db;
  ASSERT_TRUE(launcher->Main_ConnectToDataBase(db));
  useFixtureDatabase(db);
  ASSERT_TRUE(launcher->Temp_ConnectToDataBase());

  // what the first start gives it: a year; and what a shop adds first: a goods item
  exec("INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate, FColor) "
       "VALUES (1, 1403, 'سال مالی 1403', '1403/01/01', '1403/12/30', '$00D2D2D2')");
  dm->sFinancialYear_Code = QStringLiteral("1");
  dm->sFinancialYear_Name = QStringLiteral("1403");
  dm->sFinancailYear_StartDATE = QStringLiteral("1403/01/01");
  dm->sFinancailYear_EndDATE = QStringLiteral("1403/12/30");
  exec("INSERT INTO tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) VALUES (1, 0, 0, 'خوراکی', 0)");
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, Tax, Price_1, IsService, isACTIVE) "
       "VALUES ('100', 'برنج', 1, 0, 0, 1, 10, 1500000, 0, 0)");
  const QString chart = QStringLiteral(
      "SELECT (SELECT count(*) FROM tbl_Kol) || ' ' || (SELECT count(*) FROM tbl_Moeen) || ' ' || "
      "(SELECT count(*) FROM tbl_First_Tafsili) || ' ' || (SELECT count(*) FROM tbl_Second_Tafsili) || ' ' || "
      "(SELECT count(*) FROM tbl_AccSetting WHERE KolCode = 0)");
  const QString chartBefore = value(chart);
  EXPECT_TRUE(chartBefore.endsWith(" 0")) << chartBefore.toStdString();  // every system account set

  methods = std::make_unique<TMainMethods>();
  security = std::make_unique<TSecurity>(dm.get());
  security->sUSER_ID = QStringLiteral("1");
  security->sUSER_NAME = QStringLiteral("admin");
  search = std::make_unique<TSearchHesab>();
  goods = std::make_unique<TSearchGoods>();
  temp = std::make_unique<TMakeTempTable>(dm.get());

  // a purchase from the occasional supplier, a sale to the walk-in customer
  const QString purchase = trade(2, {"201", "1", "1", "2"}, "100", "10", "1000000");
  ASSERT_FALSE(purchase.isEmpty());
  const QString sale = trade(1, {"102", "1", "1", "1"}, "100", "3", "1500000");
  ASSERT_FALSE(sale.isEmpty());
  EXPECT_EQ(voucher(purchase), (QStringList{"105-1-0-0 1000000 0", "201-1-1-2 0 11000000", "501-1-0-0 10000000 0"}));
  EXPECT_EQ(voucher(sale), (QStringList{"102-1-1-1 4950000 0", "202-1-0-0 0 450000", "401-1-0-0 0 4500000"}));
  EXPECT_EQ(value(chart), chartBefore);

  // a bank account to cash a check into: one of the banks' group under
  // 101-2-1, the card reader's first bank
  QString k, m, t1, t2;
  EXPECT_TRUE(methods->GetDefaultBank(k, m, t1, t2, 0));
  EXPECT_EQ(QStringList({k, m, t1, t2}).join('-'), "101-2-1-3");
  EXPECT_EQ(value("SELECT G.iType FROM tbl_Second_Tafsili AS S JOIN tbl_Second_Tafsili_Group AS G "
                  "ON G.Code = S.GroupCode WHERE S.Code = 3"),
            "2");

  // a supplier made in a purchase's new-customer dialog is a creditor, a
  // customer made in a sale's a debtor: the parties' group hangs under both
  const struct {
    int title;
    const char* name;
    const char* account;
  } sides[] = {{2, "تامین کننده تازه", "201-1-1-"}, {1, "مشتری تازه", "102-1-1-"}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.title);
    factor = std::make_unique<TFactors>(nullptr, dm.get(), temp->sTEMPFactorTableName, temp->sTEMPDealer);
    factor->FactorTitleCode = side.title;
    factor->Show_Factor_Detail(QStringLiteral("0"), fInsertMode, false, false);
    ASSERT_TRUE(factor->frmFactor);
    ASSERT_NO_FATAL_FAILURE(salestest::makePartyInTheDialog(*factor, side.name));
    const QString code = value("SELECT Code FROM tbl_Second_Tafsili WHERE CName = :n", {{"n", QString::fromUtf8(side.name)}});
    ASSERT_FALSE(code.isEmpty()) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(factor->frmFactor->edHesabCoding->GetCodeing(), QString::fromUtf8(side.account) + code);
    factor.reset();
  }
}
