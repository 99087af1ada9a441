// Closing the main window with feature windows open beside it: each closes as
// its own button closes it, or the program stays up and says which one did not.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "InvoiceFixture.h"
#include "WidgetDriver.h"
#include "launcher/ProgramEnd.h"
#include "main/TfrmMain.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

class MainWindowCloseTest : public salestest::InvoiceTest, public testsupport::WidgetDriver {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    if (HasFatalFailure()) return;
    ProgramEnd::Reset();
    hooks.install(&ProgramEnd::SetAction, [this] { ++ends; });
    main = std::make_unique<TfrmMain>();
    main->show();
  }
  void TearDown() override {
    voucher.reset();
    main.reset();
    ProgramEnd::Reset();
    InvoiceTest::TearDown();
  }
  // A new voucher's window and a sale with one typed row, both open beside the main window.
  void openBoth() {
    voucher = std::make_unique<TDocument>(nullptr, dm.get());
    voucher->Show_Document_Detail(QString(), dInsertMode);
    ASSERT_TRUE(voucher->frmDoc_Detail);
    ASSERT_TRUE(voucher->frmDoc_Detail->isVisible());
    open(1);
    model()->AppendRow({{ffGoodsCode, "1001"}, {ffTedad, "1"}, {ffPrice, "5"}});
    form()->show();
  }

  std::unique_ptr<TfrmMain> main;
  std::unique_ptr<TDocument> voucher;
  int ends = 0;
};

TEST_F(MainWindowCloseTest, EveryWindowClosesAsItsOwnButtonClosesItOrTheProgramStays) {
  const QString leave = "آیا از فاکتور خارج می شوید ؟";
  const struct {
    const char* name;
    bool leaveTheInvoice;
  } cases[] = {{"the invoice let go", true}, {"the invoice kept", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openBoth());
    const QString invoiceTitle = form()->windowTitle();
    const int rows = model()->rowCount();
    answers.entries.clear();
    answers.answers = {c.leaveTheInvoice};
    ends = 0;
    const bool closed = main->close();
    EXPECT_EQ(closed, c.leaveTheInvoice);
    EXPECT_EQ(main->isVisible(), !c.leaveTheInvoice);
    EXPECT_EQ(ends, c.leaveTheInvoice ? 1 : 0);
    EXPECT_EQ(form() && form()->isVisible(), !c.leaveTheInvoice);
    if (c.leaveTheInvoice) {
      EXPECT_FALSE(voucher->frmDoc_Detail && voucher->frmDoc_Detail->isVisible());
      EXPECT_EQ(answers.texts(), QStringList{leave});
    } else {
      EXPECT_EQ(answers.texts(), (QStringList{leave, "برنامه بسته نشد: پنجره «" + invoiceTitle + "» باز است"}));
      EXPECT_EQ(model()->rowCount(), rows) << "the typed rows stay";
    }
    // what is left open goes, for the next case
    answers.answers = {true};
    if (form()) form()->close();
    factor.reset();
    voucher.reset();
    main->show();
  }
}

// A window that waits for its answer is not closed under its caller: the
// program stays up and says which window is waiting.
TEST_F(MainWindowCloseTest, AWindowWaitingForItsAnswerKeepsTheProgramUp) {
  QDialog waiting;
  waiting.setWindowTitle("جستجوی چک");
  bool ran = false;
  whenShown<QDialog>([&](QDialog* d) {
    answers.entries.clear();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(answers.texts(), QStringList{"برنامه بسته نشد: پنجره «جستجوی چک» باز است"});
    d->reject();
  }, &ran);
  waiting.exec();
  EXPECT_TRUE(ran);
  EXPECT_EQ(ends, 0);
}

}  // namespace
