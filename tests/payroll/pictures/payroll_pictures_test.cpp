// Pictures of the payroll's windows as the user meets them, at each screen
// size the suite runs them at: each opens at a size that fits the screen,
// shows every column and box it has, its Persian text right-aligned, readable
// and whole. The pictures go to <build>/pictures.
#include <QComboBox>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "PayrollFixture.h"
#include "PictureCheck.h"
#include "contracts/THokm.h"
#include "contracts/TfrmHokm.h"
#include "contracts/TfrmNewHokm.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "elements/TPayRollelemntKarkard.h"
#include "elements/TfrmPayrollElemt.h"
#include "lists/TDataPayRoll.h"
#include "lists/TKargah.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmPersonel.h"
#include "monthdata/TfrmDataEntryMonthData.h"
#include "monthdata/TfrmExcelFieldPreViewElemnt.h"
#include "monthdata/TfrmMonthlyData.h"
#include "temptables/TMakeTempTable.h"

using namespace payrolltest;
using testsupport::PictureCheck;

namespace {

// A central workshop of four persons, a second one, a contract-fixed loan
// instalment, a manual bonus and fine, and the base lists a contract names.
class PayrollPicturesTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    if (HasFatalFailure()) return;
    // The windows take today from this clock, so the pictures show the same dates on whatever day
    // the suite runs.
    DateClock::setToday(TDateCls::MiladyOf("1403/05/10"));
    scratch = std::make_unique<TMakeTempTable>(dm.get());
    exec("INSERT INTO tbl_WKargah (Code, KargahName, Karfarma, RadifPeyman, Address, AccountNumber) VALUES "
         "(1, 'کارگاه مرکزی تهران', 'شرکت نمونه', '11', 'تهران، خیابان آزادی', 'IR150120000000004567891234'), "
         "(2, 'شعبه اصفهان', 'شرکت نمونه', '22', 'اصفهان', '0123456789')");
    // Active is 1 for person 3, the only one with an end date, and 0 for the three without one.
    exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, Father, CodeMeli, BimeCode, StartDate, "
         "EndDate, Active) VALUES "
         "(1, 1, 101, 'رضا', 'کریمی', 'علی', '0012345679', '1234567', '1398/02/01', '', 0), "
         "(2, 1, 102, 'سارا', 'احمدی', 'حسن', '0087654326', '2345678', '1400/07/15', '', 0), "
         "(3, 1, 103, 'نادر', 'رحیمی', 'محمد', '0011223340', '3456789', '1395/01/10', '1402/12/29', 1), "
         "(4, 1, 104, 'مینا', 'صادقی', 'جواد', '0099887762', '4567890', '1401/11/01', '', 0)");
    // Class 1 is the contract-fixed instalment and Class 3 marks the two manual elements. Kind is
    // 1 for the bonus and 2 for the instalment and the fine. The instalment gives the contract's
    // deduction grid the row that contract() fills.
    exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) VALUES "
         "(9, 'قسط وام', 2, 1, 2, 0), (10, 'پاداش', 1, 3, NULL, NULL), (11, 'جریمه تاخیر', 2, 3, NULL, NULL)");
    // contract() refers to these rows by key: job 1, location 1 and cost centre 7. A key changed
    // here has to be changed there too.
    exec("INSERT INTO tbl_WJob (ID, CName) VALUES (1, 'حسابدار ارشد'), (2, 'انباردار')");
    exec("INSERT INTO tbl_WKhedmatLocation (ID, CName) VALUES (1, 'دفتر مرکزی')");
    exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (7, 'واحد تولید')");
  }
  void TearDown() override {
    // The clock is static and outlives the fixture, so a null date replaces the fixed one before
    // the next test.
    DateClock::setToday(QDate());
    // It was built on dm, so it goes before the base class takes down its own part.
    scratch.reset();
    PayrollTest::TearDown();
  }

  // The picture's name for this screen: the same window at each size.
  // The picture's name on this screen: the runs at each screen size go side
  // by side, and a window of one size at both must not share a file.
  static QString name(const QString& n) {
    // On a 1600 x 1000 screen, "month" becomes payroll_month_on1600x1000. The arg() calls are
    // chained, so n must not hold a place marker such as %2 itself, or the screen width would land
    // there.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("payroll_%1_on%2x%3").arg(n).arg(screen.width()).arg(screen.height());
  }

  // An entity list with its entry panel open on a new row.
  static void openPanel(TfrmBaseEntity* f) {
    // The key press goes to the widget with the focus, so the grid needs it before Insert is sent.
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    // A failed ASSERT returns from this helper only; the caller goes on with its own checks.
    ASSERT_TRUE(f->InEntryState());
  }

  // Makes the contract object for person 1 of workshop 1, with the fields filled by hand to match
  // the rows from SetUp. Each object made in a test works on the same temporary item table, whose
  // name comes from scratch. The caller owns the result.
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
    // This has to come first, as the form filled below is read from the object after it.
    h->PrepareNewHokm();
    TfrmNewHokm* f = h->frmNewHokm;
    f->edStartDate->SetDateValue(start);
    f->edEndDate->SetDateValue(end);
    f->edGharaddadKind->sCodeValue = "1";
    f->edLocation->sCodeValue = "1";
    f->edJob->sCodeValue = "1";
    f->edCost->sCodeValue = "7";
    // The amounts go to the benefits in row order, except the last, which is the deduction. With
    // five amounts, the first four go to rows 0 to 3 here and the fifth to row 0 of gridKosorat.
    QAbstractItemModel* m = f->gridMazaya->model();
    // Stops at the shorter of the two, so a benefit row without an amount is left as it was.
    // Column 1 holds the amount.
    for (int r = 0; r < m->rowCount() && r < amounts.size() - 1; ++r)
      ASSERT_TRUE(m->setData(m->index(r, 1), amounts[r], Qt::EditRole));
    // Needs at least one amount in the list, since last() may not be called on an empty one, and
    // at least one deduction row.
    ASSERT_TRUE(f->gridKosorat->model()->setData(f->gridKosorat->model()->index(0, 1), amounts.last(), Qt::EditRole));
    ASSERT_TRUE(h->SaveHokm(dNew, "0"));
  }

  // Made in SetUp once dm exists, because hokm() reads the name of its item table from here.
  std::unique_ptr<TMakeTempTable> scratch;
};

}  // namespace

TEST_F(PayrollPicturesTest, WorkshopsPersonsAndBaseLists) {
  // The checks are inside callbacks that run only if their window appears. Without this flag, a
  // window that never opened would let the test pass with nothing checked.
  bool shown = false;
  // Registered before the launcher call, since the window is shown and dealt with during that
  // call.
  whenShown<TfrmKargah>([&](TfrmKargah* f) {
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("workshops"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"کد کارگاه", "نام کارگاه", "نام کارفرما", "آدرس", "ردیف پیمان",
                                                    "شماره حساب یا شبا"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام کارگاه"));
    // The list alone is checked first, because the open panel changes what the window shows.
    openPanel(f);
    f->edName->SetValue(QStringLiteral("کارگاه تازه"));
    // The picture dates from the opening of the window, so it has to be renewed before the panel
    // is saved and checked.
    pic->Refresh();
    pic->save(name("workshops_entry"));
    // The casts give the braced list a single element type; with different widget pointers the
    // loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(f->edCode), static_cast<QWidget*>(f->edName),
                       static_cast<QWidget*>(f->edAccnum)})
      EXPECT_TRUE(pic->Visible(w));
    EXPECT_TRUE(pic->Readable(f->edName));
    EXPECT_TRUE(pic->NothingClipped());
  }, &shown);
  launcher->Show_Kargah();
  EXPECT_TRUE(shown);

  // Still true from the window before, so it is cleared to say something about the next one.
  shown = false;
  // One Show_Personel() call brings up two windows, first this picker and then the persons, so
  // both callbacks are registered before it.
  whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) {
    auto pic = PictureCheck::AsOpened(p);
    pic->save(name("workshop_picker"));
    EXPECT_TRUE(pic->ColumnsVisible(p->DBGridList, {"کد کارگاه", "نام کارگاه", "تعداد پرسنل", "ردیف پیمان", "آدرس"}));
    EXPECT_TRUE(pic->RightAligned(p->DBGridList, "نام کارگاه"));
    EXPECT_TRUE(pic->NothingClipped());
    // Workshop 1 is the one with the four persons; workshop 2 has none and would give an empty
    // list to picture.
    gotoRow(p->DBGridList, "Code", "1");
  });
  whenShown<TfrmPersonel>([&](TfrmPersonel* f) {
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("persons"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"کد پرسنلی", "نام و نام خانوادگی", "شماره بیمه", "کد ملی",
                                                    "شروع به کار", "ترک کار"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام و نام خانوادگی"));
    EXPECT_TRUE(pic->Visible(f->btnHokm));
    openPanel(f);
    f->edFName->SetValue(QStringLiteral("مریم"));
    pic->Refresh();
    pic->save(name("persons_entry"));
    for (QWidget* w : {static_cast<QWidget*>(f->edPersonelCode), static_cast<QWidget*>(f->edCodeMeli),
                       static_cast<QWidget*>(f->edBirthDate), static_cast<QWidget*>(f->edStartDate),
                       static_cast<QWidget*>(f->edEndDate), static_cast<QWidget*>(f->edUserName),
                       static_cast<QWidget*>(f->cmboActive)})
      EXPECT_TRUE(pic->Visible(w));
    EXPECT_TRUE(pic->Readable(f->edFName));
    EXPECT_TRUE(pic->NothingClipped());
  }, &shown);
  launcher->Show_Personel();
  EXPECT_TRUE(shown);

  shown = false;
  whenShown<TfrmDataPayRoll>([&](TfrmDataPayRoll* f) {
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("jobs"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"عنوان"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "عنوان"));
    EXPECT_TRUE(pic->NothingClipped());
  }, &shown);
  // The kind passed here selects which base list the window shows; the two rows of tbl_WJob from
  // SetUp fill this one.
  launcher->Show_DatapayRoll(bkJob);
  EXPECT_TRUE(shown);
}

// The elements, with the formula of a contract-fixed element and the rules of
// the insurance and the tax under the panel.
TEST_F(PayrollPicturesTest, ElementsAndTheirFormulas) {
  bool shown = false;
  whenShown<TfrmPayrollElemt>([&](TfrmPayrollElemt* f) {
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("elements"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"نام آیتم", "ضریب", "مبلغ ثابت", "طبقه", "نوع", "محاسبه مالیات",
                                                    "نوع مخرج", "مخرج", "مالیات", "بیمه"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام آیتم"));
    // The fixture does not insert these three elements; they are in the test database from the
    // start.
    for (const char* id : {"3", "7", "8"}) {
      SCOPED_TRACE(id);
      gotoRow(f->DBGridList, "ID", id);
      f->DBGridList->setFocus();
      // Ctrl+Enter opens the panel on the current row, where openPanel() uses Insert to start a
      // new one.
      key(Qt::Key_Return, Qt::ControlModifier);
      ASSERT_TRUE(f->InEntryState());
      pic->Refresh();
      // The id is part of the name, so the three pictures do not overwrite each other.
      pic->save(name(QStringLiteral("elements_formula_") + QLatin1String(id)));
      EXPECT_TRUE(pic->Visible(f->lblFormulaSurat));
      EXPECT_TRUE(pic->Visible(f->btnAmel));
      EXPECT_TRUE(pic->Visible(f->btnKarkerd));
      EXPECT_TRUE(pic->Visible(f->edCoding));
      EXPECT_TRUE(pic->NothingClipped());
      // Leaves the entry state, so that the next round can move to another row and open the panel
      // afresh.
      key(Qt::Key_Escape);
    }
  }, &shown);
  launcher->Show_Elemnt();
  EXPECT_TRUE(shown);

  shown = false;
  whenShown<TfrmPayRollElemntKarkard>([&](TfrmPayRollElemntKarkard* f) {
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("worktime_items"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"نام آیتم", "نوع کارکرد"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام آیتم"));
    EXPECT_TRUE(pic->NothingClipped());
  }, &shown);
  launcher->Show_Elemnt_Karkard();
  EXPECT_TRUE(shown);
}

TEST_F(PayrollPicturesTest, ContractsAndTheContractDialog) {
  // The two contracts follow each other without a gap or an overlap: the first ends on 1403/05/09
  // and the second starts on 1403/05/10, which is also the fixed today.
  contract("1402/05/10", "1403/05/09", {"95000000", "9000000", "14000000", "5000000", "1500000"});
  contract("1403/05/10", "1404/05/09", {"115000000", "9000000", "14000000", "5000000", "2500000"});
  bool shown = false;
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    auto pic = PictureCheck::AsOpened(list);
    pic->save(name("contracts"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(list->DBGridList, {"شماره", "تاریخ شروع", "تاریخ پایان", "سمت", "محل خدمت",
                                                       "نوع قرارداد"}));
    EXPECT_TRUE(pic->RightAligned(list->DBGridList, "سمت"));
    for (QWidget* w : {list->btnNew, list->btnEdit, list->btnDelete, list->btnPrint}) EXPECT_TRUE(pic->Visible(w));
    EXPECT_TRUE(pic->NothingClipped());
    // contract() sets no number on the form, so 102 is a number given on saving.
    gotoRow(list->DBGridList, "Number", "102");
    // Registered inside the list's callback, since the dialog appears only when btnEdit is clicked
    // below, while the list is still open.
    whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
      auto dialog = PictureCheck::AsOpened(f);
      dialog->save(name("contract_dialog"));
      EXPECT_TRUE(dialog->Titled());
      for (QWidget* w : {static_cast<QWidget*>(f->edStartDate), static_cast<QWidget*>(f->edEndDate),
                         static_cast<QWidget*>(f->edNumber), static_cast<QWidget*>(f->edGharaddadKind),
                         static_cast<QWidget*>(f->edLocation), static_cast<QWidget*>(f->edCost),
                         static_cast<QWidget*>(f->edJob)})
        EXPECT_TRUE(dialog->Visible(w));
      EXPECT_TRUE(dialog->ColumnsVisible(f->gridMazaya, {"مزایا  (قراردادی - ثابت)", "مبلغ"}));
      EXPECT_TRUE(dialog->ColumnsVisible(f->gridKosorat, {"کسورات (قراردادی - ثابت)", "مبلغ"}));
      EXPECT_TRUE(dialog->RightAligned(f->gridMazaya, "مزایا  (قراردادی - ثابت)"));
      EXPECT_TRUE(dialog->Readable(f->edNumber));
      EXPECT_TRUE(dialog->NothingClipped());
      // Widgets on a tab page that is not current are not visible, so the insurance fields can be
      // checked only after the switch and a new picture.
      f->PageControl->setCurrentIndex(1);
      dialog->Refresh();
      dialog->save(name("contract_dialog_other"));
      for (QWidget* w : {static_cast<QWidget*>(f->edINS7), static_cast<QWidget*>(f->edINS20),
                         static_cast<QWidget*>(f->edINS3), static_cast<QWidget*>(f->CmboKasrBimeAzMaliat)})
        EXPECT_TRUE(dialog->Visible(w));
      EXPECT_TRUE(dialog->Readable(f->edINS7));
      EXPECT_TRUE(dialog->NothingClipped());
    });
    list->btnEdit->click();
  }, &shown);
  // The temporary object lives until the end of this statement, so it lasts as long as the call
  // that shows the list.
  hokm()->show_HokmTitle();
  EXPECT_TRUE(shown);
}

// A month of the workshop with days, hours and minutes and amounts, one
// person's values and the check of a sheet's columns.
TEST_F(PayrollPicturesTest, MonthlyDataAndItsDialogs) {
  bool shown = false;
  whenShown<TfrmKargahSelect>([&](TfrmKargahSelect* p) { gotoRow(p->DBGridList, "Code", "1"); });
  whenShown<TfrmMonthlyData>([&](TfrmMonthlyData* f) {
    // Creates the month's rows, which the update below then fills; without them it would change
    // nothing.
    f->btnInsertList->click();
    // There is no WHERE, so each row of the table is set. Person 2 gets 26 + 2 = 28 for element 1,
    // 8.3 for element 2 and 5000000 for element 10. Elements not named, such as the fine 11,
    // become NULL and stay empty.
    exec("UPDATE tbl_WMonthlyData SET EValue = CASE ElemntID WHEN 1 THEN 26 + PersonelID WHEN 2 THEN 8.3 "
         "WHEN 10 THEN 2500000 * PersonelID ELSE NULL END");
    // The values were written straight to the table, so the window has to load them again. A combo
    // box sends no change signal when its present index is set again, hence the step over 0. Index
    // 4 is the fifth entry, matching month 05 of the fixed date.
    f->cmboMonth->setCurrentIndex(0);
    f->cmboMonth->setCurrentIndex(4);
    // Taken only now, unlike in the other tests, so that the picture holds the filled month.
    auto pic = PictureCheck::AsOpened(f);
    pic->save(name("month"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"کد پرسنلی", "نام و نام خانوادگی", "کارکرد روزانه", "اضافه کاری",
                                                    "پاداش", "جریمه تاخیر"}));
    EXPECT_TRUE(pic->RightAligned(f->DBGridList, "نام و نام خانوادگی"));
    for (QWidget* w : {static_cast<QWidget*>(f->edYear), static_cast<QWidget*>(f->cmboMonth),
                       static_cast<QWidget*>(f->btnInsertList), static_cast<QWidget*>(f->btnDataEntry),
                       static_cast<QWidget*>(f->pnlKargah)})
      EXPECT_TRUE(pic->Visible(w));
    EXPECT_TRUE(pic->Readable(f->edYear));
    EXPECT_TRUE(pic->NothingClipped());

    gotoRow(f->DBGridList, "WorkerCode", "102");
    // A flag of its own for the inner dialog: the outer one says only that the month window came
    // up. It is read right after the click, so the dialog has to be done by then.
    bool entered = false;
    whenShown<TfrmDataEntryMonthData>([&](TfrmDataEntryMonthData* d) {
      auto entry = PictureCheck::AsOpened(d);
      entry->save(name("month_entry"));
      EXPECT_TRUE(entry->ColumnsVisible(d->DBGridList, {"عنوان آیتم ها", "مقدار", "نوع"}));
      EXPECT_TRUE(entry->RightAligned(d->DBGridList, "عنوان آیتم ها"));
      EXPECT_TRUE(entry->Visible(d->pnlHeader));
      EXPECT_TRUE(entry->NothingClipped());
    }, &entered);
    f->btnDataEntry->click();
    EXPECT_TRUE(entered);

    // The window is built directly and filled by hand, so no sheet has to be read.
    TfrmExcelFieldPreViewElemnt preview(f);
    const QStringList items = {QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری"), QStringLiteral("پاداش"),
                               QStringLiteral("جریمه تاخیر")};
    // The same list on both sides, so each sheet column stands beside the element of the same
    // name.
    preview.Fill(items, items);
    auto sheet = PictureCheck::AsOpened(&preview);
    sheet->save(name("month_sheet_columns"));
    EXPECT_TRUE(sheet->Titled());
    EXPECT_TRUE(sheet->Visible(preview.lstExcel));
    EXPECT_TRUE(sheet->Visible(preview.lstElemnts));
    EXPECT_TRUE(sheet->NothingClipped());
    preview.close();
  }, &shown);
  launcher->Show_monthData();
  EXPECT_TRUE(shown);
}
