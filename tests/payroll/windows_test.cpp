// The payroll windows as the user meets them, kept as pictures at 1600 x 1000
// in KELVARO_RENDER_DIR when it is set (to be looked at); skipped otherwise.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "PayrollFixture.h"
#include "ReportFakes.h"
#include "contracts/THokm.h"
#include "contracts/TfrmHokm.h"
#include "contracts/TfrmNewHokm.h"
#include "controls/TTolvanePNLValue.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "elements/TPayRollElemnt.h"
#include "elements/TPayRollelemntKarkard.h"
#include "elements/TfrmPayrollElemt.h"
#include "lists/TDataPayRoll.h"
#include "lists/TKargah.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmPersonel.h"
#include "monthdata/TMonthData.h"
#include "monthdata/TfrmDataEntryMonthData.h"
#include "monthdata/TfrmExcelFieldPreViewElemnt.h"
#include "monthdata/TfrmMonthlyData.h"
#include "report/ReportUi.h"
#include "temptables/TMakeTempTable.h"

using namespace payrolltest;

namespace {

// Opens the payroll windows on a small set of rows and saves a picture of each, mainly for the
// eye: few things are asserted beyond a window having appeared. Each test registers callbacks with
// whenShown, then opens a window through the launcher or a contract object, and the callback
// passes it to shot(). The contract test also prints one contract to a PDF. TearDown uses dir to
// tell whether the base fixture was ever set up.
class PayrollWindowsTest : public PayrollTest {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("KELVARO_RENDER_DIR");
    // Comes before the base SetUp, so a skipped run prepares no database. The macro returns from
    // this function.
    if (dir.isEmpty()) GTEST_SKIP() << "KELVARO_RENDER_DIR is not set";
    PayrollTest::SetUp();
    if (HasFatalFailure()) return;
    DateClock::setToday(TDateCls::MiladyOf("1403/05/10"));
    scratch = std::make_unique<TMakeTempTable>(dm.get());
    // PrintHokm needs the report files, which are taken from the source tree.
    dm->sReportFielPath = QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/");
    exec("INSERT INTO tbl_WKargah (Code, KargahName, Karfarma, RadifPeyman) VALUES "
         "(1, 'کارگاه مرکزی تهران', 'شرکت نمونه', '11'), (2, 'شعبه اصفهان', 'شرکت نمونه', '22')");
    exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, Father, CodeMeli, Active) VALUES "
         "(1, 1, 101, 'رضا', 'کریمی', 'علی', '0012345678', 0), (2, 1, 102, 'سارا', 'احمدی', 'حسن', '0087654321', 0), "
         "(3, 1, 103, 'نادر', 'رحیمی', 'محمد', '0011223344', 1), (4, 1, 104, 'مینا', 'صادقی', 'جواد', '0099887766', 0)");
    exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) VALUES "
         "(9, 'قسط وام', 2, 1, 2, 0), (10, 'پاداش', 1, 3, NULL, NULL), (11, 'جریمه تاخیر', 2, 3, NULL, NULL)");
    exec("INSERT INTO tbl_WJob (ID, CName) VALUES (1, 'حسابدار ارشد')");
    exec("INSERT INTO tbl_WKhedmatLocation (ID, CName) VALUES (1, 'دفتر مرکزی')");
    exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (7, 'واحد تولید')");
  }
  void TearDown() override {
    // The presenter set by the contract test is a local of the test body, so the pointer must not
    // stay behind for later tests.
    ReportUi::setPresenter(nullptr);
    DateClock::setToday(QDate());
    scratch.reset();
    // TearDown also runs after a skip, when the base SetUp was never called and there is nothing
    // of it to take down.
    if (!dir.isEmpty()) PayrollTest::TearDown();
  }

  void shot(QWidget* w, const QString& name) {
    // One fixed size for each window, whatever size it opened at.
    w->resize(1600, 1000);
    // Lets the resize and the new layout take effect before the window is grabbed.
    QApplication::processEvents();
    // save() does not create folders, so the one named in the variable has to exist.
    w->grab().save(QDir(dir).filePath(name + ".png"));
  }

  // Each call gives a new object for person 1 over the same temporary item table; the fields
  // repeat the rows from SetUp.
  std::unique_ptr<THokm> hokm() {
    auto h = std::make_unique<THokm>(scratch->sTEMPWContractItem, nullptr, dm.get());
    h->GPersonelID = "1";
    h->GPersonelName = QStringLiteral("رضا کریمی");
    h->GPersonelCode = "101";
    h->GKargahCode = "1";
    h->GKaraghName = QStringLiteral("کارگاه مرکزی تهران");
    return h;
  }

  // A contract of person 1 with its amounts, stored as the dialog stores it.
  void contract(const QString& start, const QString& end, const QStringList& amounts) {
    auto h = hokm();
    h->PrepareNewHokm();
    TfrmNewHokm* f = h->frmNewHokm;
    f->edStartDate->SetDateValue(start);
    f->edEndDate->SetDateValue(end);
    f->edGharaddadKind->sCodeValue = "1";
    f->edLocation->sCodeValue = "1";
    f->edJob->sCodeValue = "1";
    f->edCost->sCodeValue = "7";
    // The last amount is kept for the deduction. Of the five in "95000000" to "1500000", the first
    // four fill benefit rows 0 to 3 and 1500000 goes to the deduction row.
    QAbstractItemModel* m = f->gridMazaya->model();
    for (int r = 0; r < m->rowCount() && r < amounts.size() - 1; ++r)
      ASSERT_TRUE(m->setData(m->index(r, 1), amounts[r], Qt::EditRole));
    ASSERT_TRUE(f->gridKosorat->model()->setData(f->gridKosorat->model()->index(0, 1), amounts.last(), Qt::EditRole));
    ASSERT_TRUE(h->SaveHokm(dNew, "0"));
  }

  QString dir;
  std::unique_ptr<TMakeTempTable> scratch;
};

}  // namespace

TEST_F(PayrollWindowsTest, Contracts) {
  // The second contract starts the day after this one ends, so the two periods do not overlap.
  contract("1402/05/10", "1403/05/09", {"95000000", "9000000", "14000000", "5000000", "1500000"});
  contract("1403/05/10", "1404/05/09", {"115000000", "9000000", "14000000", "5000000", "2500000"});
  bool shown = false;
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    shot(list, "hokm_list");
    gotoRow(list->DBGridList, "Number", "102");
    whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
      shot(f, "hokm_edit");
      f->PageControl->setCurrentIndex(1);
      shot(f, "hokm_edit_other");
    });
    list->btnEdit->click();
    // Editing and adding show the same form type, so this callback is registered only after the
    // edit click has returned; earlier, it could have caught the edit dialog.
    whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) { shot(f, "hokm_new"); });
    list->btnNew->click();
  }, &shown);
  hokm()->show_HokmTitle();
  EXPECT_TRUE(shown);

  // Holds on to the prepared report, so the test can export it without a preview window.
  testsupport::RecordingPresenter presenter;
  ReportUi::setPresenter(&presenter);
  // Printing takes the contract's ID, not its number, so the ID is looked up by number 102.
  hokm()->PrintHokm(value("SELECT ID FROM tbl_WContract WHERE Number = 102"), true);
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->exportPdf(QDir(dir).filePath("hokm_print.pdf")));
}

TEST_F(PayrollWindowsTest, MonthlyData) {
  bool shown = false;
  whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) {
    shot(p, "kargah_select");
    gotoRow(p->DBGridList, "Code", "1");
  });
  whenShown<TfrmMonthlyData>([&](TfrmMonthlyData* f) {
    // Taken before the rows are inserted, to keep the look of a month without data.
    shot(f, "month_empty");
    f->btnInsertList->click();
    // Sets each row of the month: person 1 gets 27 for element 1, person 4 gets 30, and elements
    // not named are left empty.
    exec("UPDATE tbl_WMonthlyData SET EValue = CASE ElemntID WHEN 1 THEN 26 + PersonelID WHEN 2 THEN 8.3 "
         "WHEN 10 THEN 2500000 * PersonelID ELSE NULL END");
    // Goes over another index to force a reload, since setting the present index again sends no
    // signal and the grid would miss the update.
    f->cmboMonth->setCurrentIndex(0);
    f->cmboMonth->setCurrentIndex(4);
    shot(f, "month_grid");
    gotoRow(f->DBGridList, "WorkerCode", "102");
    whenShown<TfrmDataEntryMonthData>([&](TfrmDataEntryMonthData* d) { shot(d, "month_entry"); });
    f->btnDataEntry->click();
    TfrmExcelFieldPreViewElemnt preview(f);
    preview.Fill({QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"), QStringLiteral("پاداش"),
                  QStringLiteral("جریمه تاخیر")},
                 {QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"), QStringLiteral("پاداش"),
                  QStringLiteral("جریمه تاخیر")});
    // shot() only resizes and grabs, so this window, which no click has opened, is shown first.
    preview.show();
    shot(&preview, "month_excel_preview");
    preview.close();
  }, &shown);
  launcher->Show_monthData();
  EXPECT_TRUE(shown);
}

TEST_F(PayrollWindowsTest, Lists) {
  whenShown<TfrmKargah>([&](TfrmKargah* f) { shot(f, "list_kargah"); });
  launcher->Show_Kargah();
  // The persons window comes after the workshop picker, so the picker has to be answered with
  // workshop 1 before there is a list to picture.
  whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) { gotoRow(p->DBGridList, "Code", "1"); });
  whenShown<TfrmPersonel>([&](TfrmPersonel* f) { shot(f, "list_personel"); });
  launcher->Show_Personel();
  whenShown<TfrmDataPayRoll>([&](TfrmDataPayRoll* f) { shot(f, "list_jobs"); });
  launcher->Show_DatapayRoll(bkJob);
  whenShown<TfrmPayrollElemt>([&](TfrmPayrollElemt* f) { shot(f, "list_elements"); });
  launcher->Show_Elemnt();
  whenShown<TfrmPayRollElemntKarkard>([&](TfrmPayRollElemntKarkard* f) { shot(f, "list_karkard_items"); });
  launcher->Show_Elemnt_Karkard();
}
