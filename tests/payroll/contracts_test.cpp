// Employment contracts: the proposed dates, the dialog's checks, numbers,
// saving through the scratch table, refusals of the server, delete and print.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "DateInput.h"
#include "PayrollFixture.h"
#include "ServerRefusal.h"
#include "ReportFakes.h"
#include "TestFiles.h"
#include "common/PayrollValues.h"
#include "contracts/HokmDates.h"
#include "contracts/THokm.h"
#include "contracts/TfrmHokm.h"
#include "contracts/TfrmNewHokm.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "gui/TfrmAlarm.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"
#include "lists/TfrmPersonel.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmSearchDataPayroll.h"
#include "report/ReportUi.h"
#include "temptables/TMakeTempTable.h"

using namespace payrolltest;

namespace {

// Fixes the day the program thinks it is, for one scope.
struct SolarToday {
  // The override is a static of DateClock, not part of this object, so it reaches every form
  // opened in the scope. Make the object before preparing a dialog, because the proposed dates are
  // worked out from the day set here.
  explicit SolarToday(const QString& solar) { DateClock::setToday(TDateCls::MiladyOf(solar)); }
  // A null date is handed back, not the day that was set before. Two of these nested in one
  // another would therefore lose the outer day as soon as the inner one ends.
  ~SolarToday() { DateClock::setToday(QDate()); }
};

// A new fixed contract saved straight through the server on a connection of
// its own, with the rows already in the temp table; its number.
QString saveContractCall(TADOConnection& conn, int person, const QString& start, const QString& end,
                         const QString& table) {
  // The arguments go to the procedure by name and type. iNEW_Edit 0 with ContractID 0 is a new
  // contract, and GharardadKind is fixed at 1, so a caller chooses just the person, the dates and
  // the table holding the amounts.
  TServerCall call(conn, QStringLiteral("SP_PAR_SaveContract"));
  call.Arg("iNEW_Edit", 0, "integer").Arg("PersonelID", person, "integer").Arg("ContractID", 0, "integer")
      .Arg("SDate", start, "text").Arg("EDate", end, "text").Arg("GharardadKind", 1, "integer")
      .Arg("LocID", 0, "integer").Arg("Cost", 0, "integer").Arg("JobID", 0, "integer").Arg("Ins7", "7", "numeric")
      .Arg("Ins20", "20", "numeric").Arg("Ins3", "3", "numeric").Arg("KasrBimeAzTax", 0, "integer")
      .Arg("TEMPTable", table, "text");
  // A refusal by the server leaves Exec as an EDatabaseError, so the number below is read only
  // when the contract was stored. Callers on a second connection get that error through the helper
  // that runs them.
  call.Exec();
  return call.Out("Return_Number").AsString();
}

// Workshop 1 with persons 1 (Reza, 101) and 2 (Sara, 102); the shipped
// contract-fixed benefits 3-6 and a contract-fixed deduction 9.
class ContractsTest : public PayrollTest {
 protected:
  // A fatal failure in the base SetUp returns from that function alone, so it is asked for here.
  // Without the check the lines below would run on a dm that may not be there.
  void SetUp() override {
    PayrollTest::SetUp();
    if (HasFatalFailure()) return;
    scratch = std::make_unique<TMakeTempTable>(dm.get());
    exec("INSERT INTO tbl_WKargah (Code, KargahName, Karfarma) VALUES (1, 'مرکزی', 'کارفرما')");
    exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode, FName, LName, Father, CodeMeli) VALUES "
         "(1, 1, 101, 'رضا', 'کریمی', 'علی', '0012345679'), (2, 1, 102, 'سارا', 'احمدی', 'حسن', '0087654326')");
    // Kind 2 makes the element a deduction and Class 1 contract-fixed, so it gets a row in the
    // dialog's second grid. MakhrajType 2 takes its denominator from the days of the month, which
    // is why Makhraj may be 0.
    exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) "
         "VALUES (9, 'قسط وام', 2, 1, 2, 0)");
    exec("INSERT INTO tbl_WJob (ID, CName) VALUES (1, 'حسابدار')");
    exec("INSERT INTO tbl_WKhedmatLocation (ID, CName) VALUES (1, 'دفتر مرکزی')");
  }
  // The presenter is a plain pointer to a local of the print test, already gone by now, so it is
  // cleared first. The scratch table was built on dm and has to go before the base class takes the
  // database down.
  void TearDown() override {
    ReportUi::setPresenter(nullptr);
    scratch.reset();
    PayrollTest::TearDown();
  }

  // Fills the person and workshop fields that the personnel list would otherwise supply. A person
  // other than "1" gets Sara's name and code 102. Each call makes a new object, but they all work
  // on the same scratch table.
  std::unique_ptr<THokm> hokm(const QString& person = "1") {
    auto h = std::make_unique<THokm>(scratch->sTEMPWContractItem, nullptr, dm.get());
    h->GPersonelID = person;
    h->GPersonelName = person == "1" ? QStringLiteral("رضا کریمی") : QStringLiteral("سارا احمدی");
    h->GPersonelCode = person == "1" ? "101" : "102";
    h->GKargahCode = "1";
    h->GKaraghName = QStringLiteral("مرکزی");
    return h;
  }

  // Types a value into the row of the element (by name) in one of the grids.
  static bool typeAmount(QTableView* grid, const QString& element, const QString& text) {
    // Column 0 holds the element's name and column 1 its amount. The value goes in through setData
    // with the edit role, so the model's own checks run, and false is returned when it refuses the
    // text.
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString() == element) return m->setData(m->index(r, 1), text, Qt::EditRole);
    // A missing row also returns false, which a caller expecting a refusal would take for success.
    // The failure recorded here keeps a misspelt element name from passing unnoticed.
    ADD_FAILURE() << "no row " << element.toStdString();
    return false;
  }
  // Put into the boxes' parts directly: their setters refuse a day that does not
  // exist, and the dialog's own checks are what is shown here.
  static void setDates(TfrmNewHokm* f, const QString& start, const QString& end) {
    testsupport::putDateParts(f->edStartDate, start);
    testsupport::putDateParts(f->edEndDate, end);
  }
  // Sets the code and the visible text together, as a choice in the search window would. The text
  // is "دائم" for every id except 0, which fits id 1; id 2 would need "موقت". Id 0 leaves the box
  // empty, meaning no kind chosen.
  static void setKind(TfrmNewHokm* f, const QString& id) {
    f->edGharaddadKind->sCodeValue = id;
    f->edGharaddadKind->edValue->setText(id == "0" ? QString() : QStringLiteral("دائم"));
  }

  // A contract stored as the dialog stores it: the scratch rows, then the procedure.
  QString saveContract(const QString& person, const QString& start, const QString& end, const QString& amount,
                       TADOConnection* conn = nullptr) {
    // Preparing the dialog fills the scratch table, and typeAmount then puts the base pay into it.
    // Both ways of saving below read the amounts from there, so this part is needed even when the
    // dialog itself is not saved.
    auto h = hokm(person);
    h->PrepareNewHokm();
    setDates(h->frmNewHokm, start, end);
    setKind(h->frmNewHokm, "1");
    EXPECT_TRUE(typeAmount(h->frmNewHokm->gridMazaya, QStringLiteral("حقوق پایه"), amount));
    // With a connection given, the procedure is called directly on it, inside whatever transaction
    // the caller holds open there. The dates and kind set in the dialog play no part then; they
    // are passed or fixed in the call.
    if (conn) return saveContractCall(*conn, person.toInt(), start, end, scratch->sTEMPWContractItem);
    EXPECT_TRUE(h->SaveHokm(dNew, "0"));
    // The number is looked up by person and start date. That finds one row, because two contracts
    // of one person may not overlap and so cannot start on the same day.
    return value("SELECT Number FROM tbl_WContract WHERE PersonelID = :p AND StartDate = :s",
                 {{"p", person.toInt()}, {"s", start}});
  }

  // Its table name is what ties the dialog's grids to the save procedure. Preparing a dialog again
  // refills the table rather than adding to it: the second round of the proposal test still counts
  // four benefits.
  std::unique_ptr<TMakeTempTable> scratch;
};

}  // namespace

TEST(HokmDatesTest, ANewContractProposesOneYearOrTheMonthsLastDay) {
  // The end keeps the month and day of the start and moves down only if that day is missing a year
  // later. 1403/12/30 would give 1404/12/30, which does not exist, so it becomes 1404/12/29.
  // 1402/12/29 stays on the 29th although Esfand 1403 has 30 days. A month without its leading
  // zero counts as no date and gives an empty text.
  const struct {
    const char* today;
    const char* end;
  } cases[] = {
      {"1403/05/10", "1404/05/10"},
      {"1403/12/30", "1404/12/29"},  // 1404 is a common year
      {"1402/12/29", "1403/12/29"},
      {"1403/06/31", "1404/06/31"},
      {"1403/5/10", ""},  // no date
  };
  for (const auto& c : cases) EXPECT_EQ(HokmDates::ProposedEndDate(c.today), c.end) << c.today;
}

TEST_F(ContractsTest, TheNewDialogProposesTodayAndAYearLater) {
  for (const auto& [today, end] : {std::pair{"1403/05/10", "1404/05/10"}, std::pair{"1403/12/30", "1404/12/29"}}) {
    // The day is fixed inside the loop body, so the first override has ended before the second is
    // set. It must come before PrepareNewHokm, which reads today's date to fill both boxes.
    SolarToday fixed(today);
    auto h = hokm();
    h->PrepareNewHokm();
    TfrmNewHokm* f = h->frmNewHokm;
    EXPECT_EQ(f->edStartDate->GetDateValue(), today);
    EXPECT_EQ(f->edEndDate->GetDateValue(), end);
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("حکم جدید رضا کریمی"));
    // The three percentages are the defaults of a new contract. Number 0 means none has been given
    // yet; the server assigns it on saving.
    EXPECT_EQ(QStringList({f->edINS7->Value(), f->edINS20->Value(), f->edINS3->Value(), f->edNumber->Value()}),
              QStringList({"7", "20", "3", "0"}));
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    // one scratch row per contract-fixed element, benefits and deductions apart
    EXPECT_EQ(f->gridMazaya->model()->rowCount(), 4);
    EXPECT_EQ(f->gridKosorat->model()->rowCount(), 1);
    EXPECT_EQ(f->gridKosorat->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("کسورات (قراردادی - ثابت)"));
  }
}

// Each check of the dialog, in one table; the stored contract of person 1
// runs 1403/01/01 to 1403/06/15 (number 101).
TEST_F(ContractsTest, TheDialogChecksInOrder) {
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/06/15", "10000000"), "101");
  // This contract is written past the dialog, with a number of its own, so that person 2 has one
  // that lies later than the dates tried. It shows both that a contract before it is accepted and
  // that one reaching its first day is not.
  exec("INSERT INTO tbl_WContract (Number, PersonelID, StartDate, EndDate, GharardadKindID) "
       "VALUES (150, 2, '1404/01/01', '1404/12/29', 1)");
  const QString ok;
  // Both ends of a contract belong to it, so two overlap when each starts no later than the other
  // ends. Against 1403/01/01 to 1403/06/15, a start on 1403/06/15 is refused and one on 1403/06/16
  // is accepted. Person 2 may have 1403/01/01 to 1403/06/31 although person 1 is under contract
  // then, because the rule is kept per person.
  const struct Case {
    const char* name;
    const char* person;
    bool edit;
    const char* start;
    const char* end;
    const char* kind;
    const char* benefit;  // amount of the base pay
    QString message;      // empty: accepted
  } cases[] = {
      {"no start", "1", false, "", "1404/01/01", "1", "5", THokm::kMsgNoStart},
      {"no end", "1", false, "1403/07/01", "", "1", "5", THokm::kMsgNoEnd},
      {"no kind", "1", false, "1403/07/01", "1404/01/01", "0", "5", THokm::kMsgNoKind},
      {"only a 0 benefit", "1", false, "1403/07/01", "1404/01/01", "1", "0", THokm::kMsgNoBenefit},
      {"end before start", "1", false, "1403/07/01", "1403/06/30", "1", "5", THokm::kMsgEndBeforeStart},
      {"a day that does not exist", "1", false, "1403/07/31", "1404/01/01", "1", "5", THokm::kMsgBadStart},
      {"Esfand 30 of a common year starts", "1", false, "1404/12/30", "1405/06/01", "1", "5", THokm::kMsgBadStart},
      {"Esfand 30 of a common year ends", "1", false, "1405/01/01", "1405/12/30", "1", "5", THokm::kMsgBadEnd},
      {"Esfand 30 of a leap year", "1", false, "1403/07/01", "1403/12/30", "1", "5", ok},
      {"starts on the stored end", "1", false, "1403/06/15", "1404/01/01", "1", "5", THokm::kMsgOverlap},
      {"starts the day after", "1", false, "1403/06/16", "1404/01/01", "1", "5", ok},
      {"lies inside the stored one", "1", false, "1403/02/01", "1403/03/01", "1", "5", THokm::kMsgOverlap},
      {"covers the stored one", "1", false, "1402/01/01", "1404/01/01", "1", "5", THokm::kMsgOverlap},
      {"ends before the stored start", "1", false, "1402/01/01", "1402/12/29", "1", "5", ok},
      {"an edit is not blocked by its own row", "1", true, "1403/01/01", "1403/06/31", "1", "5", ok},
      {"a later contract leaves an earlier one", "2", false, "1403/01/01", "1403/06/31", "1", "5", ok},
      {"a later contract blocks a touching one", "2", false, "1403/07/01", "1404/01/01", "1", "5", THokm::kMsgOverlap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages of earlier rows would otherwise still be found by last(). With the list emptied, an
    // accepted row has to leave it empty, which equals the empty message in the table.
    answers.entries.clear();
    auto h = hokm(c.person);
    TfrmHokm list;
    if (c.edit) {
      // An edit needs a list to take its row from: PrepareEditHokm works on the row the grid
      // stands on. The list is filled without being shown, and the cursor is put on contract 101
      // first.
      h->frmHokm = &list;
      h->OpenList();
      gotoRow(list.DBGridList, "Number", "101");
      ASSERT_TRUE(h->PrepareEditHokm());
    } else {
      h->PrepareNewHokm();
    }
    TfrmNewHokm* f = h->frmNewHokm;
    setDates(f, c.start, c.end);
    setKind(f, c.kind);
    // The base pay gets the row's amount and the housing allowance is emptied. In the row with a 0
    // benefit no other amount may be left, or the check for a missing benefit would rightly pass.
    ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حقوق پایه"), c.benefit));
    ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حق مسکن"), ""));
    EXPECT_EQ(h->ValidateForm(), c.message.isEmpty());
    EXPECT_EQ(answers.last(), c.message);
    // The list was made after h and is destroyed before it. Clearing the pointer keeps h from
    // holding on to a form that no longer exists.
    h->frmHokm = nullptr;
  }
}

// The dialog through the list: a new contract takes 101 and its amounts, an
// edit keeps its number and replaces the amounts.
TEST_F(ContractsTest, NewAndEditedContractsFromTheList) {
  SolarToday fixed("1403/05/10");
  exec("INSERT INTO tbl_CostCenter (Code, CName) VALUES (7, 'تولید')");
  // A script that never ran would take its expectations with it and the test would still pass.
  // These flags are set when the windows come up and are checked at the end.
  bool listShown = false, dialogShown = false, searchShown = false;
  // The windows are modal, so the click or call that opens one returns only after it has closed.
  // Its script therefore has to be registered beforehand, which is why the scripts are nested in
  // the order the windows appear.
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    EXPECT_EQ(list->lblPersonelName->text(), QStringLiteral("رضا کریمی"));
    EXPECT_EQ(list->lblPersonelCode->text(), "101");
    EXPECT_EQ(list->lblKargah->text(), QStringLiteral("مرکزی"));
    EXPECT_FALSE(list->edSearch->isVisible());
    EXPECT_TRUE(list->DBGridList->IsEmpty());
    whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
      whenShown<TfrmSearchDataPayroll>([&](TfrmSearchDataPayroll* s) {
        gotoRow(s->DBGridSearch, "ID", "2");
        key(Qt::Key_Return);
      }, &searchShown);
      f->edGharaddadKind->btnSearch->click();
      EXPECT_EQ(f->edGharaddadKind->sCodeValue, "2");
      EXPECT_EQ(f->edGharaddadKind->edValue->text(), QStringLiteral("موقت"));
      // Job and cost centre get just their codes here. Their names are checked when the contract
      // is reopened for editing, which shows that they are looked up from the stored codes.
      f->edJob->sCodeValue = "1";
      f->edCost->sCodeValue = "7";
      // typing into the grid: Persian digits, then Enter
      f->gridMazaya->setFocus();
      f->gridMazaya->setCurrentIndex(f->gridMazaya->model()->index(0, 1));
      f->gridMazaya->edit(f->gridMazaya->currentIndex());
      // An item view creates its cell editor as a child of the viewport, so it is looked for there
      // once edit() has opened it. The Persian digits typed into it must come out as 12,000,000.
      auto* editor = f->gridMazaya->viewport()->findChild<QLineEdit*>();
      ASSERT_TRUE(editor);
      type(editor, QStringLiteral("۱۲۰۰۰۰۰۰"));
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();  // the view takes the value after the key
      EXPECT_EQ(f->gridMazaya->model()->index(0, 1).data().toString(), "12,000,000");
      ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حق مسکن"), "2,500,000"));
      ASSERT_TRUE(typeAmount(f->gridKosorat, QStringLiteral("قسط وام"), "1000000"));
      // Both refusals must leave the 1,000,000 typed just before in place. The stored row
      // 9|1000000.00 at the end confirms it, and the two messages are checked in this order.
      EXPECT_FALSE(typeAmount(f->gridKosorat, QStringLiteral("قسط وام"), "-5"));
      EXPECT_FALSE(typeAmount(f->gridKosorat, QStringLiteral("قسط وام"), "abc"));
      f->CmboKasrBimeAzMaliat->setCurrentIndex(1);
      key(Qt::Key_F2);
      EXPECT_FALSE(f->isVisible());
    }, &dialogShown);
    list->btnNew->click();
    EXPECT_EQ(gridColumn(list->DBGridList, "Number"), QStringList{"101"});
    EXPECT_EQ(gridColumn(list->DBGridList, "GharardadName"), QStringList{QStringLiteral("موقت")});

    // This script has no flag of its own. If it did not run, the end date read after btnEdit would
    // still be the proposed 1404/05/10 and the test would fail there.
    whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
      EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("اصلـاح حکم رضا کریمی"));
      EXPECT_EQ(f->edNumber->Value(), "101");
      EXPECT_EQ(f->edStartDate->GetDateValue(), "1403/05/10");
      EXPECT_EQ(f->edCost->edValue->text(), QStringLiteral("تولید"));
      EXPECT_EQ(f->edJob->edValue->text(), QStringLiteral("حسابدار"));
      EXPECT_EQ(f->CmboKasrBimeAzMaliat->currentIndex(), 1);
      EXPECT_EQ(f->gridMazaya->model()->index(1, 1).data().toString(), "2,500,000");
      // An emptied amount takes the element out of the contract: the housing allowance has no row
      // among the stored items at the end, while the grocery allowance added here has one.
      ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حق مسکن"), ""));
      ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("بن خواربار"), "1100000"));
      f->edEndDate->SetDateValue("1403/12/30");
      key(Qt::Key_F2);
    });
    list->btnEdit->click();
    EXPECT_EQ(gridColumn(list->DBGridList, "EndDate"), QStringList{"1403/12/30"});
  }, &listShown);
  // The object returned by hokm() lives until the end of this statement, which covers the whole
  // time the list and its dialogs are open.
  hokm()->show_HokmTitle();
  EXPECT_TRUE(listShown && dialogShown && searchShown);
  EXPECT_EQ(answers.texts(), QStringList({PayrollValues::kMsgNegative, PayrollValues::kMsgNotNumber}));
  // One row proves that the edit changed the stored contract and did not add another. KhedmatID is
  // empty because no place of work was chosen.
  EXPECT_EQ(rows("SELECT Number, StartDate, EndDate, GharardadKindID, JobID, KhedmatID, CostCenterCode, Ins7, "
                 "Ins20, Ins3, KasrBimeAzTax FROM tbl_WContract"),
            QStringList{"101|1403/05/10|1403/12/30|2|1||7|7.00|20.00|3.00|1"});
  EXPECT_EQ(rows("SELECT ElemntID, Value FROM tbl_WContractItem ORDER BY ElemntID"),
            QStringList({"3|12000000.00", "5|1100000.00", "9|1000000.00"}));
}

// What the server refuses keeps the dialog open with what was typed; nothing is written.
TEST_F(ContractsTest, ARefusedSaveKeepsTheDialogAndTheAmounts) {
  SolarToday fixed("1403/05/10");
  auto h = hokm();
  TfrmHokm list;
  h->frmHokm = &list;
  bool shown = false;
  whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
    // The dates are left as the dialog proposed them for the fixed day, so the percentage entered
    // below is the one thing the server can object to.
    setKind(f, "1");
    ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حقوق پایه"), "9000000"));
    // The dialog's own checks let 150 through; the limit of 100 is the server's. That makes this
    // value reach the save procedure and come back as a refusal.
    f->edINS20->SetValue("150");
    key(Qt::Key_F2);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(answers.last(), QStringLiteral("درصد سهم کارفرما باید بین 0 و 100 باشد"));
    EXPECT_EQ(f->gridMazaya->model()->index(0, 1).data().toString(), "9,000,000");
    EXPECT_EQ(f->edINS20->Value(), "150");
    // mended, the same dialog stores it
    f->edINS20->SetValue("23");
    key(Qt::Key_F2);
    EXPECT_FALSE(f->isVisible());
  }, &shown);
  // NewHokm returns once the dialog has closed, so the refused attempt and the successful one both
  // happen in the script above, within a single call.
  h->NewHokm();
  EXPECT_TRUE(shown);
  // The number is 101 although it was the second attempt, so a refused save uses up no number.
  EXPECT_EQ(rows("SELECT Number, Ins20 FROM tbl_WContract"), QStringList{"101|23.00"});
  h->frmHokm = nullptr;
}

// A date typed into the dialog ends as typed or is refused as it is typed:
// Esfand 30 of the common year 1404 is said at once, kept out of the saved
// contract, and never taken as the 3rd.
TEST_F(ContractsTest, ATypedEndDateIsSavedAsTypedOrRefusedAsTyped) {
  SolarToday fixed("1404/01/10");
  const QString commonYear = QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است");
  // Turns each character into its key code, '4' into Key_0 + 4, and sends it to whatever has the
  // focus. The eight digits fill year, month and day in one run, as the box moves the focus on by
  // itself.
  auto typeDigits = [](const char* digits) {
    for (const char* c = digits; *c; ++c) key(Qt::Key_0 + (*c - '0'));
  };
  auto h = hokm();
  TfrmHokm list;
  h->frmHokm = &list;
  bool shown = false;
  whenShown<TfrmNewHokm>([&](TfrmNewHokm* f) {
    setKind(f, "1");
    ASSERT_TRUE(typeAmount(f->gridMazaya, QStringLiteral("حقوق پایه"), "9000000"));
    f->edEndDate->SetFocus();
    // Lets the focus change take effect before the first digit is sent. The messages are cleared
    // after it, so those counted below come from typing and saving alone.
    QApplication::processEvents();
    answers.entries.clear();
    typeDigits("14041230");
    EXPECT_EQ(answers.texts(), QStringList{commonYear});
    // the day left to be typed: the one it held beside the month typed is a date nobody typed
    EXPECT_EQ(f->edEndDate->GetDateValue(), "1404/12/");
    key(Qt::Key_F2);  // no date the user did not type is saved: the day is typed anew first
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(answers.texts(), (QStringList{commonYear, commonYear}));
    // The refused save puts the focus into the missing day, so the two digits typed next complete
    // 1404/12/29 without year and month being typed again.
    ASSERT_TRUE(f->edEndDate->edDay->hasFocus());
    typeDigits("29");
    key(Qt::Key_F2);
    EXPECT_FALSE(f->isVisible());
  }, &shown);
  h->NewHokm();
  EXPECT_TRUE(shown);
  EXPECT_EQ(rows("SELECT StartDate, EndDate FROM tbl_WContract"), QStringList{"1404/01/10|1404/12/29"});
  h->frmHokm = nullptr;
}

// The procedure repeats every check and writes nothing when it refuses.
TEST_F(ContractsTest, TheSaveProcedureRefusesAndWritesNothing) {
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/06/15", "10000000"), "101");
  auto h = hokm();
  h->PrepareNewHokm();
  // One benefit of 5 is enough to pass the check for a missing benefit, so each case fails for the
  // reason it names. It is changed only by the cases that bring SQL of their own.
  ASSERT_TRUE(typeAmount(h->frmNewHokm->gridMazaya, QStringLiteral("حقوق پایه"), "5"));
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    int kind;
    const char* ins7;
    const char* benefitSql;  // run on the scratch table first, or null
    QString message;
  } cases[] = {
      {"no start", "", "1404/01/01", 1, "7", nullptr, THokm::kMsgNoStart},
      {"no end", "1403/07/01", "", 1, "7", nullptr, THokm::kMsgNoEnd},
      {"not a date", "1403/7/1", "1404/01/01", 1, "7", nullptr, THokm::kMsgBadStart},
      {"letters", "abc", "1404/01/01", 1, "7", nullptr, THokm::kMsgBadStart},
      {"no Esfand 30 in 1404", "1404/12/30", "1405/06/01", 1, "7", nullptr, THokm::kMsgBadStart},
      {"no Esfand 30 in 1405", "1405/01/01", "1405/12/30", 1, "7", nullptr, THokm::kMsgBadEnd},
      {"no Mehr 31", "1403/07/01", "1403/07/31", 1, "7", nullptr, THokm::kMsgBadEnd},
      {"end before start", "1403/07/01", "1403/06/30", 1, "7", nullptr, THokm::kMsgEndBeforeStart},
      {"no kind", "1403/07/01", "1404/01/01", 0, "7", nullptr, THokm::kMsgNoKind},
      {"percent above 100", "1403/07/01", "1404/01/01", 1, "101", nullptr,
       QStringLiteral("درصد سهم بیمه شده باید بین 0 و 100 باشد")},
      {"negative percent", "1403/07/01", "1404/01/01", 1, "-1", nullptr,
       QStringLiteral("درصد سهم بیمه شده نمی تواند منفی باشد")},
      {"percent beyond its column", "1403/07/01", "1404/01/01", 1, "1000", nullptr,
       QStringLiteral("درصد سهم بیمه شده بیش از حد بزرگ است")},
      {"overlap", "1403/06/15", "1404/01/01", 1, "7", nullptr, THokm::kMsgOverlap},
      {"negative", "1403/07/01", "1404/01/01", 1, "7", "UPDATE %1 SET Value = -1 WHERE ElemntID = 9",
       QStringLiteral("مبلغ «قسط وام» نمی تواند منفی باشد")},
      {"no benefit", "1403/07/01", "1404/01/01", 1, "7", "UPDATE %1 SET Value = CASE WHEN Kind = 2 THEN 5 END",
       THokm::kMsgNoBenefit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes to the scratch table stay for the cases after them, so the order of the table
    // matters. The last statement has no ELSE: it gives deductions 5, which also replaces the -1
    // of the case before, and sets the benefits to NULL. A case needing a benefit cannot follow
    // it.
    if (c.benefitSql) exec(QString::fromUtf8(c.benefitSql).arg(TMakeTempTable::SqlName(scratch->sTEMPWContractItem)));
    // The procedure is called without the dialog, so none of the dialog's checks can catch the
    // value first. The refusal has to come from the server.
    TServerCall call(dm->MainADOConnection, QStringLiteral("SP_PAR_SaveContract"));
    call.Arg("iNEW_Edit", 0, "integer").Arg("PersonelID", 1, "integer").Arg("ContractID", 0, "integer")
        .Arg("SDate", c.start, "text").Arg("EDate", c.end, "text").Arg("GharardadKind", c.kind, "integer")
        .Arg("LocID", 0, "integer").Arg("Cost", 0, "integer").Arg("JobID", 0, "integer").Arg("Ins7", c.ins7, "numeric")
        .Arg("Ins20", "20", "numeric").Arg("Ins3", "3", "numeric").Arg("KasrBimeAzTax", 0, "integer")
        .Arg("TEMPTable", scratch->sTEMPWContractItem, "text");
    try {
      call.Exec();
      // Reached only if the server accepted the values. Without this line a case that raises no
      // error would pass.
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // The one contract and its one amount are those saved at the start of the test; a refused call
  // that had written part of its rows would raise either count.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WContract"), "1");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WContractItem"), "1");
}

// Numbers are whole numbers: 99 and 100 stored, the next is 101; two
// connections saving at once get different numbers.
TEST_F(ContractsTest, NumbersAreTakenUnderALock) {
  // 99 and 100 show that the highest number is found by value. Compared as texts, "99" would come
  // after "100", and the next number would be 100 again instead of 101.
  exec("INSERT INTO tbl_WContract (Number, PersonelID, StartDate, EndDate) VALUES "
       "(99, 2, '1390/01/01', '1390/06/31'), (100, 2, '1391/01/01', '1391/06/31')");
  ASSERT_EQ(saveContract("2", "1392/01/01", "1392/06/31", "5"), "101");
  // With the table empty the numbering starts at 101 again, which gives the two connections below
  // known numbers to expect.
  exec("DELETE FROM tbl_WContract");

  // A saves and keeps its transaction open; B must wait for it.
  TTransaction tr(dm->MainADOConnection);
  // Saved on the connection that holds the transaction, so the contract and the lock on the
  // numbers stay pending until tr.Commit(). Without that lock the other connection could not see
  // this row and would take 101 as well.
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/12/30", "5", &dm->MainADOConnection), "101");
  QString numberB;
  const QString table = scratch->sTEMPWContractItem;
  // The first function runs on the second connection and the other one releases it by committing.
  // The second connection reads the same scratch rows by table name, so both contracts get the
  // base pay of 5.
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) {
        numberB = saveContractCall(conn, 2, "1403/01/01", "1403/12/30", table);
      },
      [&] { tr.Commit(); });
  EXPECT_FALSE(other.finishedBeforeRelease) << "the second connection did not wait for the first";
  EXPECT_EQ(other.error, QString());
  EXPECT_EQ(numberB, "102");
}

// The same person from two connections: the second save finds the first's
// contract once it may look.
TEST_F(ContractsTest, TwoConnectionsCannotOverlapOnePerson) {
  TTransaction tr(dm->MainADOConnection);
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/12/30", "5", &dm->MainADOConnection), "101");
  const QString table = scratch->sTEMPWContractItem;
  // The period asked for here begins on 1403/06/01, inside the contract still uncommitted on the
  // main connection. It can be refused only if the procedure looks for overlaps after it has
  // waited for the commit.
  const OtherComputer other = anotherComputer(
      [&](TADOConnection& conn) {
        saveContractCall(conn, 1, "1403/06/01", "1404/05/31", table);
      },
      [&] { tr.Commit(); });
  EXPECT_EQ(other.error, THokm::kMsgOverlap);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WContract"), "1");
}

TEST_F(ContractsTest, DeletingAsksAndKeepsAContractResultsUse) {
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/06/15", "10000000"), "101");
  ASSERT_EQ(saveContract("1", "1403/07/01", "1403/12/30", "11000000"), "102");
  // A calculated result now points to contract 101 by its ID, while 102 has none. This is what
  // makes one delete fail and the other succeed.
  exec("INSERT INTO tbl_WCalculation (PersonelID, Year, Month, ElemntID, ContractID, Value, Kind, KargahCode) "
       "SELECT 1, 1403, 2, 3, ID, 1, 1, 1 FROM tbl_WContract WHERE Number = 101");
  bool shown = false;
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    gotoRow(list->DBGridList, "Number", "102");
    // One "no" is prepared, for the first question. The two questions after it go through as yes:
    // the server then refuses to delete 101, and 102 is deleted.
    answers.answers = {false};
    list->btnDelete->click();
    EXPECT_EQ(list->DBGridList->RowCount(), 2);
    gotoRow(list->DBGridList, "Number", "101");
    list->btnDelete->click();
    EXPECT_EQ(list->DBGridList->RowCount(), 2);
    gotoRow(list->DBGridList, "Number", "102");
    list->btnDelete->click();
    EXPECT_EQ(gridColumn(list->DBGridList, "Number"), QStringList{"101"});
  }, &shown);
  hokm()->show_HokmTitle();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answers.texts(), QStringList({THokm::kMsgDelete, THokm::kMsgDelete,
                                          QStringLiteral("حقوق با این حکم محاسبه شده است، امکان حذف وجود ندارد"),
                                          THokm::kMsgDelete}));
  // The LEFT JOIN keeps a contract that has lost its amounts in the result with a count of 0, so
  // "101|1" says that both the contract and its item are still there.
  EXPECT_EQ(rows("SELECT C.Number, count(I.ID) FROM tbl_WContract AS C LEFT JOIN tbl_WContractItem AS I "
                 "ON I.ContractID = C.ID GROUP BY C.Number"),
            QStringList{"101|1"});
}

// The server refusing a contract's delete for another's work at the same
// moment or a full lock table: the user reads that nothing was deleted, and
// the contract stays, with its rows, in the list and stored.
TEST_F(ContractsTest, ARefusedDeleteSaysNothingWasDeletedAndKeepsTheContract) {
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/06/15", "10000000"), "101");
  testsupport::ServerRefusal server(*fixture);
  // Refusals are set up for DELETE on this table alone, so the contract can be saved and listed as
  // usual.
  server.onWrites("tbl_WContract", "DELETE");
  const QString stored = "SELECT C.Number, count(I.ID) FROM tbl_WContract AS C LEFT JOIN tbl_WContractItem AS I "
                         "ON I.ContractID = C.ID GROUP BY C.Number";
  bool shown = false;
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    // The script deletes the row and returns the numbers the list then shows; "101" is what must
    // remain while the server refuses. The stored rows are read by the function beside it.
    testsupport::expectRefusals(
        [&](const QString& state) { server.refuse(state); }, answers,
        {
            {"a contract deleted from the list", testsupport::refusedDelete,
             [&] {
               gotoRow(list->DBGridList, "Number", "101");
               list->btnDelete->click();
               return gridColumn(list->DBGridList, "Number").join(',');
             },
             "101", [&] { return rows(stored); }, {THokm::kMsgDelete}},
        });
  }, &shown);
  hokm()->show_HokmTitle();
  EXPECT_TRUE(shown);
  // The contract is gone at the end, so the same delete succeeds once the server no longer refuses
  // it.
  EXPECT_TRUE(rows(stored).isEmpty());
}

// The delete question as the user meets it in "احکام حقوقی", in the
// program's own message box: it opens on "خیر", so one Enter keeps the
// contract; "بلی" chosen on purpose deletes it.
TEST_F(ContractsTest, EnterOnTheDeleteQuestionKeepsTheContract) {
  ASSERT_EQ(saveContract("1", "1403/01/01", "1403/06/15", "10000000"), "101");
  // Other tests have their questions answered by the recording answerer. With none installed the
  // question comes up in the real TfrmAlarm, where focus and keys can be tried.
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));
  bool shown = false;
  whenShown<TfrmHokm>([&](TfrmHokm* list) {
    gotoRow(list->DBGridList, "Number", "101");
    bool asked = false;
    // The click on btnDelete does not return while the box is open, so the script for the box is
    // registered before it. The same holds for the second box, answered with btnYes.
    whenShown<TfrmAlarm>(
        [&](TfrmAlarm* box) {
          EXPECT_EQ(box->LbMessage->text(), THokm::kMsgDelete);
          EXPECT_EQ(QApplication::focusWidget(), box->btnCancel);
          key(Qt::Key_Return);
        },
        &asked);
    list->btnDelete->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(list->DBGridList->RowCount(), 1);
    whenShown<TfrmAlarm>([&](TfrmAlarm* box) { box->btnYes->click(); });
    list->btnDelete->click();
    EXPECT_EQ(list->DBGridList->RowCount(), 0);
  }, &shown);
  hokm()->show_HokmTitle();
  EXPECT_TRUE(shown);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WContract"), "0");
}

TEST_F(ContractsTest, ThePrintHoldsThePersonTheDatesAndEveryAmount) {
  dm->sReportFielPath = QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/");
  auto h = hokm();
  h->PrepareNewHokm();
  TfrmNewHokm* f = h->frmNewHokm;
  setDates(f, "1403/02/01", "1404/01/31");
  setKind(f, "1");
  f->edLocation->sCodeValue = "1";
  // The deduction goes to its own grid, the two benefits to the other. Comparing with a
  // std::string compares the letters and not the addresses of the two literals.
  for (const auto& [element, amount] : {std::pair{"حقوق پایه", "12000000"}, std::pair{"حق مسکن", "2500000"},
                                        std::pair{"قسط وام", "750000"}})
    ASSERT_TRUE(typeAmount(element == std::string("قسط وام") ? f->gridKosorat : f->gridMazaya,
                           QString::fromUtf8(element), amount));
  // PrintHokm is given a contract's ID, so the contract has to be stored before it can be printed.
  // It is the only one, which is why the query below needs no condition.
  ASSERT_TRUE(h->SaveHokm(dNew, "0"));
  const QString id = value("SELECT ID FROM tbl_WContract");

  testsupport::RecordingPresenter presenter;
  // The presenter records what would be shown and opens no window. It is a local, so the pointer
  // set here is good only until the test body ends; TearDown clears it.
  ReportUi::setPresenter(&presenter);
  h->PrintHokm(id, true);
  ASSERT_TRUE(presenter.prepared);
  EXPECT_EQ(presenter.calls, QStringList{"preview"});
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("hokm.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  QString text = testsupport::pdfText(pdf);
  // Text read back from a PDF does not keep its spacing dependably, so whitespace is dropped and
  // the expected texts are written without it, such as "رضاکریمی".
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  // Two of the amounts were not typed but are sums: 12,000,000 + 2,500,000 = 14,500,000 of
  // benefits, and less the 750,000 deducted 13,750,000.
  for (const char* expected : {"رضاکریمی", "1403/02/01", "1404/01/31", "12,000,000", "2,500,000", "750,000",
                               "14,500,000", "13,750,000", "مرکزی", "دفترمرکزی", "دائم"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// The personnel list's contract button opens the contracts of the row.
TEST_F(ContractsTest, ThePersonnelListOpensTheContracts) {
  // Registered before the list opens, because btnHokm is expected to be enabled as soon as the
  // list is up.
  PayrollLauncher::RegisterHokmOpener();
  bool shown = false;
  whenShown<TfrmKargahSelect>([&](TfrmKargahSelect*) {});
  whenShown<TfrmPersonel>([&](TfrmPersonel* f) {
    EXPECT_TRUE(f->btnHokm->isEnabled());
    // Sara's row is chosen by her code, and the contract list must show her name. This proves that
    // the button passes on the current row.
    gotoRow(f->DBGridList, "WorkerCode", "102");
    whenShown<TfrmHokm>([&](TfrmHokm* list) { EXPECT_EQ(list->lblPersonelName->text(), QStringLiteral("سارا احمدی")); },
                        &shown);
    f->btnHokm->click();
  });
  launcher->Show_Personel();
  EXPECT_TRUE(shown);
}
