// Saved ras lists: rows held in the window until a save, one transaction per
// change of a list, the list lock of the holder's connection, print and Excel.
#include <QFile>
#include <QLabel>

#include "RasFixture.h"
#include "ServerRefusal.h"
#include "TestFiles.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "db/Transaction.h"
#include "ras/TRasListDb.h"

namespace {

using rastest::RasTest;

const QString kInUse =
    "این لیست در حال حاضر توسط سیستمی دیگر در حال اصلاح است. امکان تداخل در داده ها وجود دارد!";
const QString kSaved = "لیست چک ها ذخیره شد.";

TEST_F(RasTest, RowsGetTheirDaysFromTheBaseDateAndAreStoredOnSave) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  ASSERT_EQ(c.iListID, 1);
  EXPECT_EQ(value("SELECT InUse || '|' || BaseDate || '|' || Comment FROM tbl_CheckRasHeader"),
            "1|1403/02/01|لیست آزمایشی");
  struct Case {
    const char* due;
    const char* money;
    int toDay;
  } cases[] = {{"1403/02/10", "1000000", 9}, {"1403/01/25", "3000000", -7}, {"1403/02/01", "500", 0},
               {"1404/02/01", "2000", 366}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.due);
    EXPECT_EQ(TRasGiriCheck::DefDate("1403/02/01", k.due), k.toDay);
    c.InsertRow(k.due, k.money);
  }
  TfrmDetailRasList& f = *c.frmDetailRasList;
  EXPECT_EQ(gridRows(f), (QStringList{"1403/02/10|9|1000000", "1403/01/25|-7|3000000", "1403/02/01|0|500",
                                      "1404/02/01|366|2000"}));
  // nothing is written before the save; new rows have keys of their own in the engine
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasDetail"), "0");
  EXPECT_EQ(c.RasGiri_OBJ->lstCheckIndex, (QList<qint64>{-1, -2, -3, -4}));
  // (9 x 1000000 - 7 x 3000000 + 366 x 2000) / 4002500 = -2.8 -> -3
  EXPECT_EQ(f.lblRasText->text(), "3 روز قبل ( معادل با 3 روز قبل است.)");
  EXPECT_EQ(f.lblRasDate->text(), "1403/01/29");
  EXPECT_EQ(f.edSumTotal->text(), QStringLiteral("\u200E-11,268,000"));
  EXPECT_EQ(f.edSumMoney->text(), "4,002,500");
  EXPECT_EQ(f.edSumToDay->text(), "368");

  ASSERT_TRUE(c.Save());
  EXPECT_EQ(answers.last(), kSaved);
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|9|1000000", "1403/01/25|-7|3000000", "1403/02/01|0|500",
                                        "1404/02/01|366|2000"}));
  EXPECT_EQ(value("SELECT Ras FROM tbl_CheckRasHeader WHERE CheckRasID = 1"), f.lblRasText->text());
  // after the save the engine knows the rows by their ids
  EXPECT_EQ(c.RasGiri_OBJ->lstCheckIndex.size(), 4);
  EXPECT_GT(c.RasGiri_OBJ->lstCheckIndex.first(), 0);

  c.EndDetailList();
  EXPECT_EQ(value("SELECT InUse FROM tbl_CheckRasHeader WHERE CheckRasID = 1"), "0");
}

TEST_F(RasTest, EditingARowMovesTheThreeTotals) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  c.InsertRow("1403/02/20", "7000");  // 19 days
  c.InsertRow("1403/02/06", "1000");  // 5 days x 1,000
  TfrmDetailRasList& f = *c.frmDetailRasList;
  EXPECT_EQ(f.Rows.SumTotal(), Money(19 * 7000 + 5000));
  f.SetCurrentRow(1);
  c.EditRow("1403/02/09", "2000");  // 8 days x 2,000
  EXPECT_EQ(f.Rows.SumTotal(), Money(19 * 7000 + 16000));  // moved by 16,000 - 5,000
  EXPECT_EQ(f.Rows.SumMoney(), Money(9000));
  EXPECT_EQ(f.Rows.SumToDay(), 27);
  EXPECT_EQ(f.edSumTotal->text(), "149,000");
  EXPECT_EQ(c.RasGiri_OBJ->GetCheck(f.Rows.At(1).Key).cMoney, Money(2000));
  EXPECT_EQ(c.RasGiri_OBJ->Ras_DayNum("1403/02/01"), 149000 / 9000);

  // delete asks first; "no" keeps the row
  answers.answers = {false, true};
  c.DeleteRow();
  EXPECT_EQ(f.Rows.Count(), 2);
  EXPECT_EQ(answers.last(), "آیا میخواهید این ردیف را پاک کنید؟");
  c.DeleteRow();
  EXPECT_EQ(f.Rows.Count(), 1);
  EXPECT_EQ(f.Rows.SumTotal(), Money(19 * 7000));
  EXPECT_EQ(c.RasGiri_OBJ->Count(), 1);
  EXPECT_EQ(f.lblRasText->text(), "19روز (معادل با 19 روز است.)");

  // an amount that is not a number changes nothing
  EXPECT_THROW(c.InsertRow("1403/02/09", "12a"), EConvertError);
  EXPECT_EQ(f.Rows.Count(), 1);
  c.EndDetailList();
}

TEST_F(RasTest, HeldChangesAreAppliedTogetherAndDroppedOnClose) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  c.InsertRow("1403/02/11", "100");
  c.InsertRow("1403/02/21", "200");
  c.InsertRow("1403/03/01", "300");
  ASSERT_TRUE(c.Save());
  c.EndDetailList();

  // edit, delete and add in one opening, then close without saving: nothing changes
  openExisting(c, 1);
  TfrmDetailRasList* f = c.frmDetailRasList;
  f->SetCurrentRow(0);
  c.EditRow("1403/02/12", "150");
  f->SetCurrentRow(1);
  c.DeleteRow();
  c.InsertRow("1403/04/01", "400");
  c.EndDetailList();
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/11|10|100", "1403/02/21|20|200", "1403/03/01|31|300"}));

  // the same, saved: all three kinds of change at once
  openExisting(c, 1);
  f = c.frmDetailRasList;
  f->SetCurrentRow(0);
  c.EditRow("1403/02/12", "150");
  f->SetCurrentRow(1);
  c.DeleteRow();
  c.InsertRow("1403/04/01", "400");
  ASSERT_TRUE(c.Save());
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/12|11|150", "1403/03/01|31|300", "1403/04/01|62|400"}));
  EXPECT_EQ(gridRows(*f), storedRows(1));
  c.EndDetailList();
}

TEST_F(RasTest, ANewBaseDateRewritesEveryRow) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01", "اول");
  c.InsertRow("1403/02/10", "1000");
  c.InsertRow("1403/01/25", "1000");
  ASSERT_TRUE(c.Save());
  c.EndDetailList();
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|9|1000", "1403/01/25|-7|1000"}));

  // reopened with a new base date in the header dialog
  openExisting(c, 1, "1403/01/20", "دوم");
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|21|1000", "1403/01/25|5|1000"}));
  EXPECT_EQ(value("SELECT BaseDate || '|' || Comment || '|' || Ras FROM tbl_CheckRasHeader"),
            "1403/01/20|دوم|13روز (معادل با 13 روز است.)");
  EXPECT_EQ(gridRows(*c.frmDetailRasList), storedRows(1));
  EXPECT_EQ(c.frmDetailRasList->lblRasDate->text(), "1403/02/02");
  c.EndDetailList();

  // the comment alone
  openExisting(c, 1, QString(), "سوم");
  EXPECT_EQ(value("SELECT BaseDate || '|' || Comment FROM tbl_CheckRasHeader"), "1403/01/20|سوم");

  // refresh from the window's boxes: save, then the new base date
  TfrmDetailRasList& f = *c.frmDetailRasList;
  c.InsertRow("1403/03/01", "2000");
  f.edBaseDate->SetDateValue("1403/03/01");
  f.edComment->SetValue("چهارم");
  c.RefreshDetailRasList();
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|-22|1000", "1403/01/25|-38|1000", "1403/03/01|0|2000"}));
  EXPECT_EQ(gridRows(f), storedRows(1));
  EXPECT_EQ(value("SELECT BaseDate || '|' || Comment FROM tbl_CheckRasHeader"), "1403/03/01|چهارم");
  EXPECT_EQ(f.lblRasText->text(), "15 روز قبل ( معادل با 15 روز قبل است.)");
  c.EndDetailList();
}

TEST_F(RasTest, RefusalsBeforeASaveAndOnAnEmptyList) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  EXPECT_FALSE(c.Save());
  EXPECT_EQ(answers.last(), "لیست نمیتواند خالی باشد!");
  c.InsertRow("1403/02/10", "1000");
  EXPECT_FALSE(c.Excel());
  EXPECT_EQ(answers.last(), "لطفا ابتدا لیست را ذخیره کنید!");
  EXPECT_EQ(excelUi.dialogs, 0);
  // a held deletion that empties a stored list is refused too
  ASSERT_TRUE(c.Save());
  c.frmDetailRasList->SetCurrentRow(0);
  c.DeleteRow();
  EXPECT_FALSE(c.Save());
  EXPECT_EQ(answers.last(), "لیست نمیتواند خالی باشد!");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasDetail"), "1");
  c.EndDetailList();
}

// The server refusing a save or a delete for another's work at the same moment
// or a full lock table: each says what it did not do and what to do, and the
// list stays as it was, in the window and stored.
TEST_F(RasTest, ARefusedSaveOrDeleteSaysItsOwnSentenceAndKeepsTheList) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites(QStringLiteral("tbl_CheckRasDetail"), QStringLiteral("INSERT"));
  server.onWrites(QStringLiteral("tbl_CheckRasHeader"), QStringLiteral("DELETE"));
  const QString conflict =
      "این کار هم زمان با کار کاربر دیگری روی همین اطلاعات انجام شد و سرور آن را متوقف کرد؛ ";
  const QString lockTable = "حافظه قفل های سرور پایگاه داده برای این کار کافی نبود و سرور آن را متوقف کرد؛ ";
  const struct {
    const char* state;
    QString save, remove;
  } refusals[] = {
      {"40P01", conflict + "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید.",
       conflict + "چیزی حذف نشد. دوباره حذف کنید."},
      {"40001", conflict + "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. دوباره ذخیره کنید.",
       conflict + "چیزی حذف نشد. دوباره حذف کنید."},
      {"53200", lockTable + "چیزی ثبت نشد و آنچه وارد کرده اید باقی است. کمی بعد دوباره ذخیره کنید.",
       lockTable + "چیزی حذف نشد. کمی بعد دوباره حذف کنید."},
  };
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  c.InsertRow("1403/02/10", "1000");
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.state);
    server.refuse(r.state);
    EXPECT_FALSE(c.Save());
    EXPECT_EQ(answers.last(), "خطا: \n" + r.save);
    EXPECT_EQ(gridRows(*c.frmDetailRasList), QStringList{"1403/02/10|9|1000"});
    EXPECT_EQ(storedRows(1), QStringList{});
  }
  server.refuse(QString());
  ASSERT_TRUE(c.Save());
  c.EndDetailList();
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.state);
    server.refuse(r.state);
    c.DeleteRasList(1);
    EXPECT_EQ(answers.last(), "خطا در حذف: " + r.remove);
    EXPECT_EQ(storedRows(1), QStringList{"1403/02/10|9|1000"});
  }
}

TEST_F(RasTest, ANewListNeverSavedLeavesNothing) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  c.InsertRow("1403/02/10", "1000");
  c.EndDetailList();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "0");
  EXPECT_EQ(advisoryLocks(), "0");
}

TEST_F(RasTest, PrintAndExcelOfASavedList) {
  TRasGiriCheck c(nullptr, dm.get());
  dm->sCompamy_Name_ReportTitle = "شرکت آزمایشی";
  openNew(c, "1403/02/01", "چک های فروردین");
  c.InsertRow("1403/02/10", "1000000");
  c.InsertRow("1403/01/25", "3000000");
  ASSERT_TRUE(c.Save());

  c.PrintList(true);
  ASSERT_EQ(presenter.calls, QStringList{"preview"});
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join('\n').toStdString();
  const QString pdf = files.filePath("ras.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  if (const QString dir = qEnvironmentVariable("KELVARO_SHOT_DIR"); !dir.isEmpty())
    presenter.prepared->exportPdf(dir + "/RasCheckList.pdf");
  const QString text = testsupport::pdfText(pdf);
  for (const QString& v : {QStringLiteral("شرکت آزمایشی"), QStringLiteral("لیست چک های راس گیری شده"),
                           QStringLiteral("1403/02/10"), QStringLiteral("1,000,000"), QStringLiteral("1403/01/29"),
                           QStringLiteral("4,000,000")})
    EXPECT_TRUE(text.contains(v)) << v.toStdString() << "\n" << text.toStdString();
  // signs and the sentence as the page holds them (the PDF's text order is visual)
  const QString page = presenter.prepared->pageText(0);
  for (const QString& v : {QStringLiteral("-21,000,000"), QStringLiteral("-12,000,000"),
                           QStringLiteral("3 روز قبل ( معادل با 3 روز قبل است.)"), QStringLiteral("1403/02/01")})
    EXPECT_TRUE(page.contains(v)) << v.toStdString() << "\n" << page.toStdString();
  c.PrintList(false);
  EXPECT_EQ(presenter.calls, (QStringList{"preview", "design"}));

  ASSERT_TRUE(c.Excel());
  const QString sheet = QString::fromUtf8(testsupport::zipMember(excelUi.fileName, "xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:H3\"/>"));
  for (const char* v : {"ردیف", "تاریخ مبنا", "سررسید", "به روز", "مبلغ", "جمع", "راس", "توضیحات", "1403/01/25",
                        "چک های فروردین", "3 روز قبل ( معادل با 3 روز قبل است.)"})
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t>") + QString::fromUtf8(v) + QStringLiteral("</t>"))) << v;
  // the amount as a number the sheet can add up
  EXPECT_TRUE(sheet.contains(QStringLiteral("<v>-21000000</v>"))) << sheet.toStdString();
  EXPECT_TRUE(QString::fromUtf8(testsupport::zipMember(excelUi.fileName, "xl/workbook.xml"))
                  .contains("لیست چک های راس گیری شده"));
  c.EndDetailList();
}

// ---------------------------------------------------------------- two connections

class RasTwoConnectionsTest : public RasTest {
 protected:
  void SetUp() override {
    RasTest::SetUp();
    if (HasFatalFailure()) return;
    other = std::make_unique<TDMMain>();
    other->MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
    ASSERT_TRUE(other->ConnectCompany(database->name()));
  }
  void TearDown() override {
    other.reset();
    RasTest::TearDown();
  }
  // Ends the first connection's session from the second, as a program that dies would.
  void killMainConnection() {
    const qint64 pid = programPid();
    other->MainADOFun.ExecuteSQLCmd("SELECT pg_terminate_backend(:p::int, 5000)", other->MainADOConnection, {{"p", pid}});
    // the program starts again on a new session
    dm->MainADOConnection.close();
    ASSERT_TRUE(dm->ConnectCompany(database->name()));
  }
  std::unique_ptr<TDMMain> other;
};

TEST_F(RasTwoConnectionsTest, OnlyTheFirstToOpenAListMayChangeIt) {
  {
    TRasGiriCheck c(nullptr, dm.get());
    openNew(c, "1403/02/01", "مشترک");
    c.InsertRow("1403/02/10", "1000");
    ASSERT_TRUE(c.Save());
    c.EndDetailList();
  }
  TRasGiriCheck a(nullptr, dm.get());
  TRasGiriCheck b(nullptr, other.get());
  openExisting(a, 1);
  EXPECT_FALSE(a.bInUseByAnother);
  EXPECT_EQ(value("SELECT InUse FROM tbl_CheckRasHeader"), "1");
  // the second sees the list, keeps the stored header and may change its rows in the window
  openExisting(b, 1, "1403/01/01", "دیگر");
  EXPECT_TRUE(b.bInUseByAnother);
  EXPECT_TRUE(b.Db().LockedByAnother(1));
  EXPECT_FALSE(a.Db().LockedByAnother(1));
  EXPECT_EQ(b.sBaseDate, "1403/02/01");
  EXPECT_EQ(value("SELECT BaseDate || '|' || Comment FROM tbl_CheckRasHeader"), "1403/02/01|مشترک");
  b.InsertRow("1403/03/01", "5000");
  EXPECT_FALSE(b.Save());
  EXPECT_EQ(answers.last(), kInUse);
  EXPECT_TRUE(b.frmDetailRasList->lblWarning->isVisibleTo(b.frmDetailRasList));
  answers.entries.clear();
  b.RefreshDetailRasList();
  EXPECT_EQ(answers.texts(), QStringList{kInUse});
  EXPECT_EQ(storedRows(1), QStringList{"1403/02/10|9|1000"});
  // nor can it be deleted from the cards
  b.DeleteRasList(1);
  EXPECT_EQ(answers.last(), "این لیست توسط کاربری دیگر درحال استفاده است، نمیتوانید آن را پاک کنید!");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "1");
  // the second's closing leaves the first's lock alone
  b.EndDetailList();
  EXPECT_EQ(value("SELECT InUse FROM tbl_CheckRasHeader"), "1");

  // the first may
  a.InsertRow("1403/02/20", "3000");
  ASSERT_TRUE(a.Save());
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|9|1000", "1403/02/20|19|3000"}));

  // a program that dies leaves no lock behind
  killMainConnection();
  openExisting(b, 1);
  EXPECT_FALSE(b.bInUseByAnother);
  b.InsertRow("1403/03/01", "5000");
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(storedRows(1).size(), 3);
  b.EndDetailList();
}

TEST_F(RasTwoConnectionsTest, DeletingAFreeListTakesItsRowsAlong) {
  TRasGiriCheck c(nullptr, dm.get());
  openNew(c, "1403/02/01");
  c.InsertRow("1403/02/10", "1000");
  ASSERT_TRUE(c.Save());
  c.EndDetailList();
  TRasGiriCheck b(nullptr, other.get());
  answers.answers = {false};
  b.DeleteRasList(1);
  EXPECT_EQ(answers.last(), "آیا میخواهید این لیست راس گیری را پاک کنید؟");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "1");
  b.DeleteRasList(1);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasDetail"), "0");
  EXPECT_EQ(advisoryLocks(), "0");
}

TEST_F(RasTwoConnectionsTest, TwoComputersCreatingListsGetDifferentNumbers) {
  // The first takes a number and keeps its transaction open; the second must
  // wait for it and then take the next number.
  TRasListDb first(dm->MainADOFun, dm->MainADOConnection);
  TTransaction tr(dm->MainADOConnection);
  const qint64 a = first.NewList("A", "1403/02/01");
  qint64 b = 0;
  const OtherComputer second = anotherComputer(
      [&](TADOConnection& conn) {
        TADO ado;
        b = TRasListDb(ado, conn).NewList("B", "1403/02/01");
      },
      [&] { tr.Commit(); });
  EXPECT_FALSE(second.finishedBeforeRelease) << "the second connection did not wait for the first";
  EXPECT_EQ(second.error, QString());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(rows("SELECT CheckRasID || '|' || Comment FROM tbl_CheckRasHeader ORDER BY 1"), (QStringList{"1|A", "2|B"}));
}

}  // namespace

TEST_F(RasTwoConnectionsTest, AListOpenInAnotherCompanyDoesNotLockThisOne) {
  {
    TRasGiriCheck c(nullptr, dm.get());
    openNew(c, "1403/02/01");
    c.InsertRow("1403/02/10", "1000");
    ASSERT_TRUE(c.Save());
    c.EndDetailList();
  }
  // list 1 of a second company on the same server, held open there
  testsupport::TestDatabase elsewhere;
  TDMMain there;
  there.MainADOFun.SQLSYSTEMADMIN = testsupport::TestServer::get().password;
  ASSERT_TRUE(there.ConnectCompany(elsewhere.name()));
  there.MainADOFun.ExecuteSQLCmd("SELECT pg_advisory_lock(hashtext('Kelvaro.CheckRasList'), 1)", there.MainADOConnection);

  TRasGiriCheck a(nullptr, dm.get());
  openExisting(a, 1);
  EXPECT_FALSE(a.bInUseByAnother);
  EXPECT_FALSE(a.Db().LockedByAnother(1));
  a.InsertRow("1403/02/20", "3000");
  EXPECT_TRUE(a.Save());
  a.EndDetailList();
  there.MainADOConnection.close();
}
