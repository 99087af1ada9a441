// Every box a length holds, in every window that has one: a paste one letter
// past the length is refused whole, said at once in Persian (the box named by
// its caption, or what the box takes when it has none) and the box keeps what
// it had; a paste to the length is taken whole; a letter typed then is refused
// and said again. A number box refuses a pasted eleventh digit, never cuts it.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cctype>
#include <functional>
#include <memory>

#include "PayrollLauncher.h"
#include "TextBoxInput.h"
#include "TfrmMovadianSetting.h"
#include "TfrmMovadian_Edit.h"
#include "TfrmMovaidanCSR.h"
#include "checkfilter/TfrmFilterCheckList.h"
#include "controls/TEditBox.h"
#include "databases/TfrmCompany.h"
#include "filter/TMainFilter.h"
#include "filter/TfrmMainFilter.h"
#include "goods/TfrmGoodsEditor.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"
#include "lists/TfrmKargahSelect.h"
#include "lists/TfrmPersonel.h"
#include "mobile/TfrmMobileLogin.h"
#include "print/TfrmAddPrintFactorFormat.h"
#include "sales/InvoiceFixture.h"
#include "server/TfrmSET_SERVERNAME.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "vouchers/TfrmFltDocumentPrint.h"

namespace {

using testsupport::TextLengthCase;
using Boxes = QList<TextLengthCase>;

// A box of digits: it starts with two of them and is filled with more.
TextLengthCase digits(QLineEdit* box, int length, const char* refusal, const char* start = "12") {
  // The refusal is Persian and is decoded as UTF-8, while the start and the filler are plain ASCII
  // digits.
  return {box, length, QString::fromUtf8(refusal), QString::fromLatin1(start), QLatin1Char('3')};
}

// The using lines make these fixture members public, because the lambdas in kWindows are not
// members and reach the fixture through a reference.
class BoxLengthsTest : public salestest::InvoiceTest {
 public:
  using InvoiceTest::answers;
  using InvoiceTest::dm;
  using InvoiceTest::exec;
  using InvoiceTest::factor;
  using InvoiceTest::form;
  using InvoiceTest::open;

  // The window's boxes, checked while it is up and active.
  void check(QWidget* window, const Boxes& boxes) {
    // Some cases come here with a window that its own code has already shown, others with one just
    // built.
    if (!window->isVisible()) window->show();
    window->activateWindow();
    // Where the window system does not activate the window within 500 ms, Qt is told directly
    // which one is active, since typing and focus depend on it.
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 500))
      QApplication::setActiveWindow(window);
    for (const TextLengthCase& b : boxes) {
      // A null box ends check() here, before the next line would use it. The boxes after it are
      // not tried, but the calling lambda goes on.
      ASSERT_NE(b.box, nullptr) << b.refusal.toStdString();
      // A box on a closed section or a hidden panel fails here; its refusal text tells which box
      // it was.
      EXPECT_TRUE(b.box->isVisible()) << b.refusal.toStdString();
      testsupport::ExpectHoldsToItsLength(b, answers);
    }
  }

 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    // A fatal failure in the base SetUp just returns from that function, so it has to be looked
    // for before the hooks go in.
    if (HasFatalFailure()) return;
    // Zoom and main window get fixed values, so the filter window does not depend on the screen of
    // the machine that runs the test.
    hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1400, 1000); });
  }
};

// One window to test. The function gets the fixture as an argument because the table is built
// before a fixture exists.
struct WindowCase {
  const char* name;
  std::function<void(BoxLengthsTest&)> run;  // opens the window and checks its boxes
};
// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The table is filled at program start, before there is a QApplication, so a window may be made
// only inside a lambda. A new window needs a new entry, with a name that stays unique once its
// punctuation is dropped.
const WindowCase kWindows[] = {
    {"goods editor",
     [](BoxLengthsTest& t) {
       TfrmGoodsEditor editor;
       // The handler is registered before the call that opens the window. The flag shows that it
       // ran; without the check at the end, a window that never came up would pass.
       bool shown = false;
       t.whenShown<TfrmGoodsEditor>(
           [&](TfrmGoodsEditor* f) {
             t.check(f, {{f->edCName, 255, "عنوان کالا بیش از 255 حرف است"},
                         {f->edCLatin, 255, "عنوان لاتین کالا بیش از 255 حرف است"},
                         digits(f->edOrderPoint_Min, 9, "نقطه سفارش (حداقل) بیش از 9 رقم است")});
           },
           &shown);
       editor.ShowGoodsEdit(QString::fromLatin1(seeded::kGoodsMilk));
       EXPECT_TRUE(shown);
     }},
    {"new customer",
     [](BoxLengthsTest& t) {
       // Comes first, because the customer window is built on the opened invoice's factor and
       // form.
       t.open(1);
       TfrmNewMoshtaryInFactor d(t.factor.get(), t.form());
       // The refusals end in two ways: the boxes made with digits() count "رقم" and the others
       // "حرف", edEtebar among them.
       t.check(&d, {{d.edName, 255, "نام مشتری بیش از 255 حرف است"},
                    {d.edMobile, 50, "تلفن همراه بیش از 50 حرف است"},
                    {d.edTel, 50, "تلفن ثابت بیش از 50 حرف است"},
                    digits(d.edCodeMeli, 12, "کد ملی بیش از 12 رقم است"),
                    digits(d.edShenaseMeli, 14, "شناسه ملی بیش از 14 رقم است"),
                    digits(d.edCodePosti, 10, "کد پستی بیش از 10 رقم است"),
                    digits(d.edCodeShobe, 50, "کد شعبه بیش از 50 رقم است"),
                    {d.edEtebar, 30, "سقف اعتبار بیش از 30 حرف است"},
                    {d.edComment, 255, "توضیحات بیش از 255 حرف است"}});
       d.close();
     }},
    {"invoice",
     [](BoxLengthsTest& t) {
       t.open(1);
       t.check(t.form(), {digits(t.form()->edFactor_Num, 10, "شماره فاکتور بیش از 10 رقم است")});
       // The form is the fixture's, so the case hides it and does not destroy it.
       t.form()->hide();
     }},
    {"voucher",
     [](BoxLengthsTest& t) {
       TDocument doc(nullptr, t.dm.get());
       doc.Show_Document_Detail(QStringLiteral("0"), dInsertMode, false);
       TfrmDocument_Detail* f = doc.frmDoc_Detail;
       // Read after the call that shows the window. A null pointer ends the lambda before the box
       // is touched.
       ASSERT_NE(f, nullptr);
       t.check(f, {digits(f->edSanadNum, 10, "شماره سند بیش از 10 رقم است")});
       f->hide();
     }},
    {"voucher print",
     [](BoxLengthsTest& t) {
       TfrmFltDocumentPrint f(nullptr, t.dm.get());
       // Both boxes hold 10 digits, so it is the caption in the refusal, "از سند" or "تا سند",
       // that shows the right box was named.
       t.check(&f, {digits(f.edSSanadNum, 10, "از سند بیش از 10 رقم است"),
                    digits(f.edESanadNum, 10, "تا سند بیش از 10 رقم است")});
       f.hide();
     }},
    {"report filter",
     [](BoxLengthsTest& t) {
       TMainFilter filter;
       // Asks for the two inputs whose boxes are checked below.
       filter.OrganizeFilterInputs(QStringLiteral("فیلتر"), {ieDocumentNum, ieComment}, {}, {}, {},
                                   TMainFilter::DefaultColor());
       bool shown = false;
       t.whenShown<TfrmMainFilter>(
           [&](TfrmMainFilter* f) {
             // Needed before check(), which fails on a box that is not visible.
             filter.ShowComment(true, false);  // its section opened
             t.check(f, {{f->edComment, 255, "توضیحات بیش از 255 حرف است"},
                         digits(f->edSDocNum, 10, "از سند بیش از 10 رقم است")});
           },
           &shown);
       filter.ShowFilter(QString(), QColor());
       EXPECT_TRUE(shown);
     }},
    {"invoice print format",
     [](BoxLengthsTest& t) {
       TfrmAddPrintFactorFormat f(nullptr);
       t.check(&f, {{f.edName, 17, "نام قالب بیش از 17 حرف است"}});
       f.hide();
     }},
    {"check filter",
     [](BoxLengthsTest& t) {
       TfrmFilterCheckList f(nullptr);
       t.check(&f, {{f.edComment, 250, "شرح چک بیش از 250 حرف است"}});
       f.hide();
     }},
    {"personnel",
     [](BoxLengthsTest& t) {
       // The workplace picker needs a row to choose, so this one goes in before the personnel
       // window is asked for.
       t.exec("INSERT INTO tbl_WKargah (Code, KargahName, RadifPeyman) VALUES (1, 'مرکزی', '11')");
       // Two windows come up in turn, the picker and then the personnel list. Each has its own
       // flag, so a failure tells which one was missing.
       bool picked = false, shown = false;
       t.whenShown<TfrmKargahSelect>([](TfrmKargahSelect* p) { BoxLengthsTest::gotoRow(p->DBGridList, "Code", "1"); },
                                     &picked);
       t.whenShown<TfrmPersonel>(
           [&](TfrmPersonel* f) {
             // The Insert key is meant for the grid, so the grid takes the focus first.
             f->DBGridList->setFocus();
             BoxLengthsTest::key(Qt::Key_Insert);
             // The boxes can be checked only in entry. A failure leaves this lambda alone, and the
             // code after Show_Personel() still runs.
             ASSERT_TRUE(f->InEntryState());
             t.check(f, {{f->edFName, 255, "نام بیش از 255 حرف است"},
                         {f->cmboCountry->lineEdit(), 100, "کشور بیش از 100 حرف است"},
                         {f->cmboBank->lineEdit(), 100, "نام بانک بیش از 100 حرف است"},
                         {f->edAddress, 500, "آدرس بیش از 500 حرف است"},
                         digits(f->edSabeghe, 9, "سابقه به ماه بیش از 9 رقم است")});
             // The yes must be waiting before Escape is sent, because the key brings up the
             // question.
             t.answers.answers = {true};  // leave the entry without it
             BoxLengthsTest::key(Qt::Key_Escape);
           },
           &shown);
       PayrollLauncher::Show_Personel();
       EXPECT_TRUE(picked);
       EXPECT_TRUE(shown);
     }},
    {"company",
     [](BoxLengthsTest& t) {
       TfrmCompany f(nullptr, t.dm.get());
       t.check(&f, {{f.edCompany, 50, "نام شرکت یا فروشگاه بیش از 50 حرف است"},
                    {f.edAddress, 500, "آدرس بیش از 500 حرف است"}});
       f.hide();
     }},
    {"server address, a box without a caption of its own",
     [](BoxLengthsTest& t) {
       TfrmSET_SERVERNAME f(nullptr);
       // Start and filler are given here: with "1" and "2" the box is full at "122", and a fourth
       // character is one too many.
       t.check(&f, {{f.Edit1, 3, "این خانه بیش از 3 حرف نمی پذیرد", QStringLiteral("1"), QLatin1Char('2')}});
       f.hide();
     }},
    {"mobile login",
     [](BoxLengthsTest& t) {
       TfrmMobileLogin f(nullptr, nullptr);
       // Starts with "09", so nine more digits fill the box: 09333333333.
       t.check(&f, {digits(f.edPhone, 11, "موبایل بیش از 11 رقم است", "09")});
       f.hide();
     }},
    {"tax connection settings",
     [](BoxLengthsTest& t) {
       TfrmMovadianSetting f(nullptr);
       t.check(&f, {{f.edYekta, 50, "شناسه یکتای حافظه مالیاتی بیش از 50 حرف است"}});
       f.hide();
     }},
    {"tax key request",
     [](BoxLengthsTest& t) {
       TfrmMovaidanCSR f(nullptr);
       t.check(&f, {{f.edtNameFarsi, 64, "نام به فارسی بیش از 64 حرف است"},
                    {f.edtEmail, 128, "پست الکترونیکی بیش از 128 حرف است"}});
       f.hide();
     }},
    {"tax invoice edit",
     [](BoxLengthsTest& t) {
       TfrmMovadian_Edit f(nullptr);
       f.SetOlgo(3);  // a contract: its number's box shows
       t.check(&f, {{f.edPeyman_Num, 50, "شماره قرارداد بیش از 50 حرف است"}});
       f.hide();
     }},
};

}  // namespace

// Adds the parameter to the fixture in a class of its own, so the table's lambdas can be written
// against BoxLengthsTest before this class is declared.
class WindowBoxLengthsTest : public BoxLengthsTest, public ::testing::WithParamInterface<WindowCase> {};

// One body serves the whole table. Each window runs as a test of its own with a fresh fixture, so
// one failing window does not stop the rest.
TEST_P(WindowBoxLengthsTest, EachBoxSaysWhatItRefusesAndKeepsWhatItHad) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Windows, WindowBoxLengthsTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           // Test names may hold just letters, digits and underscores, so "server
                           // address, a box" becomes "server_address_a_box".
                           std::string n;
                           // A space gives an underscore unless the name is still empty or already
                           // ends in one; other signs are dropped. The cast matters because
                           // isalnum() is undefined for negative char values.
                           for (const char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             else if (c == ' ' && !n.empty() && n.back() != '_') n += '_';
                           while (!n.empty() && n.back() == '_') n.pop_back();
                           return n;
                         });
