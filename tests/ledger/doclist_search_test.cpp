// The article search: the lines of the filter with their totals, the
// description search, opening a voucher, Excel and print.
#include <QLineEdit>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "doclist/TDocumentSearch.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "report/ReportUi.h"
#include "report/TReport.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

using ledgertest::LedgerTest;

namespace {

struct FakeExcelUi : IExcelExportUi {
  QString fileName;
  QString askSaveFileName() override { return fileName; }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString&) override { return true; }
};

struct RecordingPresenter : IReportPresenter {
  QStringList calls;
  std::shared_ptr<TPreparedReport> prepared;
  void preview(TReport& r, QWidget*) override {
    calls << "preview";
    prepared = r.PrepareReport();
  }
  void design(TReport& r, QWidget*) override {
    calls << "design";
    prepared = r.PrepareReport();
  }
};

// The filter values of one search; amounts and codes "0" when open.
struct Values {
  QString k = "0", m = "0", t1 = "0", t2 = "0";
  QString sNum = "0", eNum = "0", sDate, eDate;
  QString sMoney = "0", eMoney = "0";
};

class DocSearchTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت آزمایشی");
    ReportUi::setPresenter(&presenter);
    ExcelExportUi::setUi(&excelUi);
    search = std::make_unique<TDocumentSearch>(nullptr, dm.get());
  }
  void TearDown() override {
    search.reset();
    ExcelExportUi::setUi(nullptr);
    ReportUi::setPresenter(nullptr);
    TDocumentSearch::ShowAccountCardHook = nullptr;
    LedgerTest::TearDown();
  }
  // Reads the lines for the values, as the window does after the filter's OK.
  void read(const Values& v, bool unbalancedOnly = false) {
    TData& d = search->FData;
    d[dkYearCode] = "1";
    d[dkAccKCode] = v.k, d[dkAccMCode] = v.m, d[dkAccT1Code] = v.t1, d[dkAccT2Code] = v.t2;
    d[dkSDocNum] = v.sNum, d[dkEDocNum] = v.eNum, d[dkSDocDate] = v.sDate, d[dkEDocDate] = v.eDate;
    d[dkSMoney] = v.sMoney, d[dkEMoney] = v.eMoney;
    search->FFilter_OBJ->FillCheckBox({QStringLiteral("جستجو فقط بر روی اسناد غیر موازنه صورت گیرد.")});
    search->FFilter_OBJ->SetCheckBox(unbalancedOnly ? "1" : "0", 0);
    search->CreateForm();
    search->ReadArticles(false);
  }
  TADOQuery& lines() { return search->Form_DocumentSearch->ADOQList; }
  // "num:kol-moeen-t1-t2:bed:bes" of every line read.
  QStringList got() {
    QStringList out;
    TADOQuery& q = lines();
    for (q.First(); !q.Eof(); q.Next())
      out << QStringLiteral("%1:%2-%3-%4-%5:%6:%7")
                 .arg(q.FieldByName("Sanad_Num").AsString(), q.FieldByName("Kol").AsString(),
                      q.FieldByName("Moeen").AsString(), q.FieldByName("FirstTaf").AsString(),
                      q.FieldByName("SecondTaf").AsString(), q.FieldByName("Bed").AsString(),
                      q.FieldByName("Bes").AsString());
    return out;
  }
  // The same lines straight from the tables for a condition on D and H.
  QStringList expected(const QString& where) {
    return rows("SELECT H.Sanad_Num || ':' || D.Kol || '-' || D.Moeen || '-' || D.FirstTaf || '-' || D.SecondTaf || "
                "':' || D.Bed || ':' || D.Bes FROM tbl_Document_Detail D JOIN tbl_Document_Header H ON H.SanadID = "
                "D.SanadID WHERE D.YearCode = 1 AND (" + where + ") ORDER BY H.Sanad_Num, D.ID");
  }

  std::unique_ptr<TDocumentSearch> search;
  RecordingPresenter presenter;
  FakeExcelUi excelUi;
};

TEST_F(DocSearchTest, EveryLineOfTheYearWithItsVoucherAndAccount) {
  read({});
  EXPECT_EQ(got(), expected("true"));
  ASSERT_EQ(lines().RecordCount(), 14);
  // the line of Ali's sale: full names, voucher state, registering user and time
  TADOQuery& q = lines();
  q.SetRecNo(7);
  EXPECT_EQ(q.FieldByName("Sanad_Num").AsString(), "3");
  EXPECT_EQ(q.FieldByName("Comment").AsString(), "فروش به علی رضایی");
  EXPECT_TRUE(q.FieldByName("HesabName").AsString().contains("علی رضایی")) << q.FieldByName("HesabName").AsString().toStdString();
  EXPECT_EQ(q.FieldByName("SanadTaraz_Farsi").AsString(), "تراز");
  EXPECT_EQ(q.FieldByName("TIK").AsString(), "0");
  EXPECT_EQ(q.FieldByName("FactorNum").AsString(), "1");
  EXPECT_EQ(q.FieldByName("UserTime").AsString().section(' ', 0, 0), "admin");
  // the check line of voucher 5 carries the check's number, the cost-centre line its name
  EXPECT_EQ(value("SELECT Check_Number FROM FUN_ACC_ArticleOfDocuments(1) WHERE Sanad_Num = 5 AND Kol = 103 AND Moeen = 2"),
            "123456");
  EXPECT_FALSE(value("SELECT CostName FROM FUN_ACC_ArticleOfDocuments(1) WHERE Kol = 601").isEmpty());
  // the footer holds the totals of every row, whichever row is current
  const QString sum = value("SELECT SUM(Bed) FROM tbl_Document_Detail WHERE YearCode = 1");
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text().remove(','), sum);
  EXPECT_EQ(search->Form_DocumentSearch->edSumBes->text().remove(','), sum);
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text(), "631,300,000");
  // the empty year has nothing and totals of 0
  search->FData[dkYearCode] = "2";
  search->ReadArticles(false);
  EXPECT_TRUE(lines().IsEmpty());
  EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text(), "0");
}

TEST_F(DocSearchTest, FilterValuesChooseTheLines) {
  struct Case {
    const char* name;
    Values v;
    const char* where;
  };
  auto acc = [](const char* k, const char* m, const char* t1, const char* t2) {
    Values v;
    v.k = k, v.m = m, v.t1 = t1, v.t2 = t2;
    return v;
  };
  auto money = [](const char* s, const char* e) {
    Values v;
    v.sMoney = s, v.eMoney = e;
    return v;
  };
  Values nums;
  nums.sNum = "2", nums.eNum = "4";
  Values dates;
  dates.sDate = "1403/01/10", dates.eDate = "1403/01/12";
  const Case cases[] = {
      {"Kol 0 ignores the other parts", acc("0", "1", "1", "1"), "true"},
      {"one whole general account", acc("103", "0", "0", "0"), "D.Kol = 103"},
      {"one subsidiary account", acc("103", "1", "0", "0"), "D.Kol = 103 AND D.Moeen = 1"},
      {"one party", acc("103", "1", "1", "2"), "D.Kol = 103 AND D.Moeen = 1 AND D.FirstTaf = 1 AND D.SecondTaf = 2"},
      {"number range", nums, "H.Sanad_Num BETWEEN 2 AND 4"},
      {"date range", dates, "H.Sanad_Date BETWEEN '1403/01/10' AND '1403/01/12'"},
      {"lower amount on either side", money("1650000", "0"), "D.Bed >= 1650000 OR D.Bes >= 1650000"},
      {"upper amount on both sides", money("0", "1650000"), "D.Bed <= 1650000 AND D.Bes <= 1650000"},
      {"both amounts", money("900000", "1000000"),
       "(D.Bed >= 900000 OR D.Bes >= 900000) AND D.Bed <= 1000000 AND D.Bes <= 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read(c.v);
    const QStringList want = expected(c.where);
    EXPECT_FALSE(want.isEmpty());
    EXPECT_EQ(got(), want);
    // the footer's totals follow the filter
    const QString sum = value("SELECT COALESCE(SUM(D.Bed), 0) FROM tbl_Document_Detail D JOIN tbl_Document_Header H "
                              "ON H.SanadID = D.SanadID WHERE D.YearCode = 1 AND (" + QString::fromUtf8(c.where) + ")");
    EXPECT_EQ(search->Form_DocumentSearch->edSumBed->text().remove(','), sum);
  }
  // only the unbalanced vouchers
  exec("UPDATE tbl_Document_Header SET SanadTaraz = 0 WHERE YearCode = 1 AND Sanad_Num = 2");
  read({}, true);
  EXPECT_EQ(got(), expected("H.Sanad_Num = 2"));
  EXPECT_EQ(lines().FieldByName("SanadTaraz_Farsi").AsString(), "یادداشت");
}

TEST_F(DocSearchTest, DescriptionSearchAtEveryChangeTakesTextLiterally) {
  read({});
  TfrmDocumentSearch* f = search->Form_DocumentSearch;
  f->show();
  f->edSearch->setFocus();
  type(f->edSearch, "دریافت");
  EXPECT_EQ(got(), expected("D.Comment LIKE '%دریافت%'"));
  // Arabic yeh typed finds the Persian one
  f->edSearch->setText(QString::fromUtf8("علي"));
  search->SearchTextChanged();
  EXPECT_EQ(got(), expected("D.Comment LIKE '%علی%'"));
  for (const QString& text : {QStringLiteral("'"), QStringLiteral("x' OR '1'='1"), QStringLiteral("%"),
                              QStringLiteral("_")}) {
    SCOPED_TRACE(text.toStdString());
    f->edSearch->setText(text);
    search->SearchTextChanged();
    EXPECT_TRUE(lines().IsEmpty());
  }
  exec("UPDATE tbl_Document_Detail SET Comment = 'O''Neil 50%' WHERE ID = (SELECT MIN(ID) FROM tbl_Document_Detail)");
  f->edSearch->setText("O'Neil 50%");
  search->SearchTextChanged();
  EXPECT_EQ(lines().RecordCount(), 1);
  f->edSearch->setText(QString());
  search->SearchTextChanged();
  EXPECT_EQ(lines().RecordCount(), 14);
  f->close();
}

TEST_F(DocSearchTest, OpensTheLinesVoucherAndItsAccountCard) {
  read({});
  TfrmDocumentSearch* f = search->Form_DocumentSearch;
  ASSERT_TRUE(f->DBGridList->Locate("Comment", "خرید از شرکت آلفا"));
  search->ShowDocument();
  ASSERT_NE(search->Document(), nullptr);
  EXPECT_EQ(search->Document()->parent(), search.get());
  EXPECT_EQ(search->Document()->Header.sNumber, "2");
  search->Document()->frmDoc_Detail->close();
  // the account card is offered once installed, with the line's account and the filter's dates
  EXPECT_FALSE(TDocumentSearch::AccountCardOffered());
  QStringList asked;
  TDocumentSearch::ShowAccountCardHook = [&](const QString& y, const QString& k, const QString& m, const QString& t1,
                                             const QString& t2, const QString& name, const QString& s,
                                             const QString& e) { asked << y << k << m << t1 << t2 << name << s << e; };
  search->FData[dkSDocDate] = "1403/01/01";
  search->FData[dkEDocDate] = "1403/06/31";
  search->ShowAccountCard();
  ASSERT_EQ(asked.size(), 8);
  EXPECT_EQ(asked.mid(0, 5), (QStringList{"1", "201", "1", "1", "2"}));
  EXPECT_TRUE(asked[5].contains("آلفا"));
  EXPECT_EQ(asked.mid(6), (QStringList{"1403/01/01", "1403/06/31"}));
}

TEST_F(DocSearchTest, ExcelAndPrintTakeTheSameLines) {
  Values v;
  v.k = "101";
  read(v);
  QTemporaryDir dir;
  excelUi.fileName = dir.filePath("lines.xlsx");
  ASSERT_TRUE(search->ExportToExcel());
  EXPECT_TRUE(QFileInfo::exists(excelUi.fileName));

  search->FData[dkSDocNum] = "1";
  search->FData[dkEDocNum] = "5";
  search->FData[dkSDocDate] = "1403/01/01";
  search->FData[dkEDocDate] = "1403/12/30";
  ASSERT_TRUE(search->PrintList(true));
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  QString all;
  for (int i = 0; i < presenter.prepared->pageCount(); ++i) all += presenter.prepared->pageText(i) + "\n";
  EXPECT_TRUE(all.contains("شرکت آزمایشی"));
  EXPECT_TRUE(all.contains("1403/12/30"));
  EXPECT_TRUE(all.contains("آورده نقدی"));
  EXPECT_FALSE(all.contains("خرید کالا"));  // not an account under 101
}

TEST_F(DocSearchTest, OpensThroughTheFilterAndNeedsItsRight) {
  bool shown = false;
  auto t1 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnOK->click(); });
  auto t2 = whenShown<TfrmDocumentSearch>([&](TfrmDocumentSearch* w) {
    shown = true;
    EXPECT_EQ(w->ADOQList.RecordCount(), 14);
    w->close();
  });
  search->Show_DocumentSearch();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());  // freed when it closed

  auto t3 = whenShown<TfrmMainFilter>([](TfrmMainFilter* d) { d->btnCancel->click(); });
  search->Show_DocumentSearch();
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());

  restrictUser("(7, 4004, 0, NULL, NULL, NULL)");
  search->Show_DocumentSearch();
  EXPECT_TRUE(search->Form_DocumentSearch.isNull());
  EXPECT_FALSE(answers.entries.isEmpty());
}

}  // namespace
