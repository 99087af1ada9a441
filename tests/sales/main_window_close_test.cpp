// Closing the main window with feature windows open beside it: each closes as
// its own button closes it, or the program stays up and says which one did not.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "DateInput.h"
#include "InvoiceFixture.h"
#include "controls/TTolvaneCoding.h"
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

// An invoice is closed by Esc, by its window's button or with the program: with
// what the user typed in it (a row, or only a header with a customer and a
// description) each asks the question Esc asks, and the answer No keeps it and
// what was typed; with nothing typed only Esc asks.
TEST_F(MainWindowCloseTest, EveryWayToCloseAnInvoiceAsksAsEscWhenSomethingWasTyped) {
  const QString leave = "آیا از فاکتور خارج می شوید ؟";
  const struct Way {
    const char* name;
    std::function<void()> close;
    bool asksEvenUntyped;
  } ways[] = {
      {"Esc", [this] { QTest::keyClick(form()->DBGridFactor, Qt::Key_Escape); }, true},
      {"the window's button", [this] { form()->close(); }, false},
      {"the program", [this] { main->close(); }, false},
  };
  const struct Typed {
    const char* name;
    std::function<void()> type;
    bool anything;
  } typed[] = {
      {"a row", [this] { model()->AppendRow({{ffGoodsCode, "1001"}, {ffTedad, "1"}, {ffPrice, "5"}}); }, true},
      {"a header with a customer and a description",
       [this] {
         TfrmFactor_Detail* f = form();
         f->edHesabCoding->SetKolCode("103");
         f->edHesabCoding->SetMoeenCode("1");
         f->edHesabCoding->SetTaf1Code("1");
         f->edHesabCoding->SetTaf2Code(QString::number(seeded::kPartyAli));
         for (QChar c : QStringLiteral("فروش نقدی"))
           QTest::sendKeyEvent(QTest::Click, f->edFactorComment, Qt::Key_unknown, QString(c), Qt::NoModifier);
         EXPECT_EQ(f->edFactorComment->text(), QStringLiteral("فروش نقدی"));
       },
       true},
      {"nothing", [] {}, false},
  };
  for (const Way& w : ways)
    for (const Typed& t : typed)
      for (bool let : {false, true}) {
        SCOPED_TRACE(std::string(w.name) + ", " + t.name + (let ? ", let go" : ", kept"));
        const bool asks = t.anything || w.asksEvenUntyped;
        if (!asks && !let) continue;
        exec("DELETE FROM " + factorSql);  // no rows left from the case before
        open(1);
        form()->show();
        QApplication::setActiveWindow(form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
        t.type();
        const QString comment = form()->edFactorComment->text();
        const int rows = model()->rowCount();
        answers.entries.clear();
        answers.answers = {let};
        w.close();
        QApplication::processEvents();
        const QStringList said = answers.texts();
        EXPECT_EQ(said.isEmpty() ? QString() : said.first(), asks ? leave : QString());
        EXPECT_EQ(form() && form()->isVisible(), !let);
        if (!let && form()) {
          EXPECT_EQ(form()->edFactorComment->text(), comment);
          EXPECT_EQ(model()->rowCount(), rows);
          if (&w == &ways[1] && &t == &typed[1])
            testsupport::saveWithMessage(form(), leave, QuestionMsg, QStringLiteral("invoice_header_close_question"));
        }
        // what is left open goes, for the next case
        answers.answers = {true};
        if (form()) form()->close();
        factor.reset();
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
