// The receipt and payment windows driven offscreen: lines by keys, the check
// clipboard, saving, a refused save, the view/edit states, the settlement of an
// invoice, the list and the printed receipt.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include "DateInput.h"
#include "PaymentFixture.h"
#include "PictureCheck.h"
#include "ReportFakes.h"
#include "TestFiles.h"
#include "TextBoxInput.h"
#include "TreasuryLauncher.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "date/TEditDate2.h"
#include "accountcard/TAccountCard.h"
#include "checkaction/TfrmCheckAction.h"
#include "doclist/TDocumentList.h"
#include "forms/TPagedListModel.h"
#include "gui/TGUI.h"
#include "factorlist/TFactoreList.h"
#include "factorlist/TfrmFactorr_List.h"
#include "filter/TMainFilter.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmFactor_Detail.h"
#include "turnover/TRizGardeshHesab.h"
#include "payment/TfrmFilterPaymentList.h"
#include "payment/TfrmPayCashDaryaft.h"
#include "payment/TfrmPayCheckDaryaft.h"
#include "payment/TfrmPayPOSDaryaft.h"
#include "payment/TfrmPayment_Detail.h"
#include "payment/TfrmPayment_List.h"
#include "report/ReportUi.h"


inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// With KELVARO_SHOTS set, the window at 1600x1000 (dialogs at their own size) into a PNG there.
void shot(QWidget* w, const char* name, bool full = true) {
  const QString dir = qEnvironmentVariable("KELVARO_SHOTS");
  if (dir.isEmpty()) return;
  if (full) w->resize(1600, 1000);
  QApplication::processEvents();
  w->grab().save(dir + "/" + QString::fromLatin1(name) + ".png");
}

class PaymentWindowTest : public paytest::PaymentTest {
 protected:
  void TearDown() override {
    pay.reset();
    PaymentTest::TearDown();
  }
  // A document window made and shown without blocking (new: empty PayID).
  TfrmPayment_Detail* open(TPayKind kind, const QString& payID = QString()) {
    pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
    pay->PayKind = kind;
    pay->PayMode = payID.isEmpty() ? pmInsert : pmEdit;
    pay->ShowPayment_Detail_Form(payID, false);
    TfrmPayment_Detail* f = pay->frmPay;
    f->show();
    QApplication::setActiveWindow(f);
    (void)QTest::qWaitForWindowActive(f);
    return f;
  }
  TfrmPayment_Detail* form() const { return pay->frmPay; }
  void setParty(int k, int m, qint64 t1, qint64 t2) {
    TTolvaneCoding* c = form()->edCustomer;
    c->SetKolCode(QString::number(k));
    c->SetMoeenCode(QString::number(m));
    c->SetTaf1Code(QString::number(t1));
    c->SetTaf2Code(QString::number(t2));
    pay->PartyCodeEdited();
  }
  // A key to the document window (given back its activation after a dialog).
  void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TfrmPayment_Detail* f = form();
    if (!QApplication::activeModalWidget() && QApplication::activeWindow() != f) {
      QApplication::setActiveWindow(f);
      (void)QTest::qWaitForWindowActive(f);
    }
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : f, Qt::Key(k), m);
  }
  // The clerk (user 7) given or refused the treasury menu "دریافت و پرداخت".
  void treasuryRight(bool granted) {
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID = 2");
    if (!granted)
      exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
           "VALUES (7, 2, 0, 0, 0, 0)");
  }
  // The launcher with the start-up's receipt and payment entries; the hooks
  // they set are put back after the test.
  void usePaymentEntries() {
    hooks.set(TFactors::SettlementHook, TFactors::SettlementHook);
    hooks.set(TDocumentList::ShowPaymentHook, TDocumentList::ShowPaymentHook);
    hooks.set(TAccountCard::ShowPaymentHook, TAccountCard::ShowPaymentHook);
    hooks.set(TRizGardeshHesab::ShowPaymentHook, TRizGardeshHesab::ShowPaymentHook);
    useLauncher();
    TreasuryLauncher::RegisterPaymentEntries(*launcher);
  }
  static QString tabText(TfrmPayment_Detail* f, QWidget* tab) { return f->TabSheetMain->tabText(f->TabSheetMain->indexOf(tab)); }

  std::unique_ptr<TPayment> pay;
};

TEST_F(PaymentWindowTest, CashAndTwoChecksByKeysThenSave) {
  TfrmPayment_Detail* f = open(pkDaryaft);
  setParty(103, 1, 1, seeded::kPartyAli);
  bool cashShown = false, firstCheck = false, secondCheck = false;
  whenShown<TfrmPayCashDaryaft>([](TfrmPayCashDaryaft* d) {
    // a new cash line starts on the cash box
    EXPECT_EQ(d->edCustomer->GetCodeing(), "101-1-0-0");
    EXPECT_EQ(d->lbCoding->text(), "واریز به :");
    d->edMoney->SetValue("5000000");
    d->edFish->setText("4411");
    shot(d, "pay_cash_dialog", false);
    key(Qt::Key_F2);
  }, &cashShown);
  press(Qt::Key_F1);
  ASSERT_TRUE(cashShown);

  whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
    EXPECT_EQ(d->edSayad->text(), "");  // a first check's Sayad number starts empty
    EXPECT_EQ(d->edCheckNum->text(), "");
    EXPECT_EQ(d->edTarafCode->GetCodeing(), "103-2-0-0");
    EXPECT_FALSE(d->edHesabCode->isVisible());
    d->edCheckNum->setText("00123");
    d->edSayad->setText("1234567890123456");
    d->edMonay->SetValue("3000000");
    d->edBankName->setText("ملت آزادی");
    d->edHesab_Number->setText("1111");
    key(Qt::Key_F2);
  }, &firstCheck);
  press(Qt::Key_F3);
  ASSERT_TRUE(firstCheck);
  whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
    // the clipboard: the next number, Sayad + 1, the same amount, bank and account number
    EXPECT_EQ(d->edCheckNum->text(), "00124");
    EXPECT_EQ(d->edSayad->text(), "1234567890123457");
    EXPECT_EQ(d->edMonay->Value(), "3000000");
    EXPECT_EQ(d->edBankName->text(), "ملت آزادی");
    EXPECT_EQ(d->edHesab_Number->text(), "1111");
    EXPECT_FALSE(d->lbHorof->text().isEmpty());
    d->edMonay->SetValue("4000000");
    shot(d, "pay_check_dialog", false);
    key(Qt::Key_F2);
  }, &secondCheck);
  press(Qt::Key_F3);
  ASSERT_TRUE(secondCheck);

  EXPECT_EQ(gridColumn(f->DBGrid_Check, "Check_Number"), (QStringList{"00123", "00124"}));
  EXPECT_EQ(tabText(f, f->TabSheet_Check), "چک ها (2)");
  EXPECT_EQ(tabText(f, f->TabSheet_Cash), "نقدی (1)");
  EXPECT_EQ(f->edSUM_Cash->text(), "5,000,000");
  EXPECT_EQ(f->edSUM_Check->text(), "7,000,000");
  EXPECT_EQ(f->edSUM_Daryaft->text(), "12,000,000");
  f->TabSheetMain->setCurrentWidget(f->TabSheet_Check);
  shot(f, "pay_detail_receipt");

  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), "با موفقیت ثبت شد");
  EXPECT_TRUE(f->bResult);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(rows("SELECT PayKind, Kol, Moeen, Taf1, Taf2, PayDate, Time_REG FROM tbl_Payment_Header WHERE PayID = 3"),
            QStringList{"1|103|1|1|1|1403/02/01|10:30"});
  EXPECT_EQ(rows("SELECT Check_Number, Sayad_Number, Check_Money, BankName, AccountNumber FROM tbl_Check "
                 "WHERE PayID = 3 ORDER BY CheckID"),
            (QStringList{"00123|1234567890123456|3000000|ملت آزادی|1111", "00124|1234567890123457|4000000|ملت آزادی|1111"}));
  EXPECT_EQ(f->edSanadNUM->text(), "6");
  EXPECT_EQ(scratchRows(), 0);
}

// A line's dialog, confirmed or not, gives the user back to the lines of its
// tab, whatever box had the focus when its key was pressed (the date's year,
// selected, as the walk found it): a digit typed on lands in no box of the
// header, and the date and the party stay as they were.
TEST_F(PaymentWindowTest, ALineDialogGivesTheUserBackToItsLines) {
  struct Case {
    const char* name;
    int key;
    bool confirm;
  };
  const Case cases[] = {
      {"cash, confirmed", Qt::Key_F1, true},   {"cash, cancelled", Qt::Key_F1, false},
      {"card, confirmed", Qt::Key_F2, true},   {"card, cancelled", Qt::Key_F2, false},
      {"check, confirmed", Qt::Key_F3, true},  {"check, cancelled", Qt::Key_F3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearScratch();
    TfrmPayment_Detail* f = open(pkDaryaft);
    setParty(103, 1, 1, seeded::kPartyAli);
    f->edPayDate->SetFocus();
    ASSERT_TRUE(f->edPayDate->edYear->hasFocus());
    bool shown = false;
    if (c.key == Qt::Key_F1)
      whenShown<TfrmPayCashDaryaft>([&](TfrmPayCashDaryaft* d) {
        if (c.confirm) d->edMoney->SetValue("5000000");
        key(c.confirm ? Qt::Key_F2 : Qt::Key_Escape);
      }, &shown);
    else if (c.key == Qt::Key_F2)
      whenShown<TfrmPayPOSDaryaft>([&](TfrmPayPOSDaryaft* d) {
        if (c.confirm) {
          d->SetAccount("101", "1", "0", "0", QString());
          d->edMoney->SetValue("2000000");
        }
        key(c.confirm ? Qt::Key_F2 : Qt::Key_Escape);
      }, &shown);
    else
      whenShown<TfrmPayCheckDaryaft>([&](TfrmPayCheckDaryaft* d) {
        if (c.confirm) {
          d->edCheckNum->setText("00777");
          d->edMonay->SetValue("3000000");
        }
        key(c.confirm ? Qt::Key_F2 : Qt::Key_Escape);
      }, &shown);
    press(c.key);
    ASSERT_TRUE(shown);
    QWidget* grid = c.key == Qt::Key_F1 ? f->DBGrid_Cash : c.key == Qt::Key_F2 ? f->DBGrid_POS : f->DBGrid_Check;
    EXPECT_TRUE(f->TabSheetMain->currentWidget()->isAncestorOf(grid));
    // the window's own focus: the offscreen platform gives the window its activation back at the next key
    QWidget* now = f->focusWidget();
    EXPECT_TRUE(now == grid || grid->isAncestorOf(now)) << (now ? now->metaObject()->className() : "no focus");
    for (int k : {Qt::Key_9, Qt::Key_0, Qt::Key_5}) press(k);
    EXPECT_EQ(f->edPayDate->GetDateValue(), "1403/02/01");
    EXPECT_EQ(f->edCustomer->GetCodeing(), QStringLiteral("103-1-1-%1").arg(seeded::kPartyAli));
    EXPECT_EQ(scratchRows(), c.confirm ? 1 : 0);
    pay.reset();
  }
}

// A new receipt or payment opens on its first tab, the cash lines, and one
// that takes up lines a document not finished left opens on the tab that
// holds them; a check added and not yet saved (by its dialog, or left in the
// scratch table) shows its state as a saved one does.
TEST_F(PaymentWindowTest, ADocumentOpensOnItsFirstTabAndAnAddedCheckShowsItsState) {
  const struct Case {
    const char* name;
    TPayKind kind;
    bool byDialog;
    const char* state;
  } cases[] = {{"a receipt's check added", pkDaryaft, true, "در صندوق"},
               {"a payment's check left unsaved", pkPardakht, false, "پاس نشده"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearScratch();
    if (!c.byDialog) {
      check(2, "88", "1234567890123456", "1000000");
      asNewDocument(2);
    }
    TfrmPayment_Detail* f = open(c.kind);
    EXPECT_EQ(f->TabSheetMain->currentWidget(), c.byDialog ? f->TabSheet_Cash : f->TabSheet_Check);
    if (c.byDialog) {
      setParty(103, 1, 1, seeded::kPartyAli);
      bool added = false;
      whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
        d->edCheckNum->setText("77");
        d->edSayad->setText("1234567890123456");
        d->edMonay->SetValue("1000000");
        d->edBankName->setText("ملت");
        key(Qt::Key_F2);
      }, &added);
      press(Qt::Key_F3);
      ASSERT_TRUE(added);
    }
    ASSERT_EQ(f->DBGrid_Check->RowCount(), 1);
    const QAbstractItemModel* m = f->DBGrid_Check->model();
    int column = -1;
    for (int i = 0; i < m->columnCount(); ++i)
      if (m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString() == "وضعیت چک") column = i;
    ASSERT_GE(column, 0);
    EXPECT_EQ(m->index(0, column).data().toString(), c.state);
    answers.answers = {true, true};
    f->close();
    pay.reset();
  }
}

TEST_F(PaymentWindowTest, ARefusedSaveShowsTheServersTextAndKeepsTheLines) {
  check(1, "555", "", "3000000", "1403/03/10", 999, 9);
  TfrmPayment_Detail* f = open(pkDaryaft);
  setParty(103, 1, 1, seeded::kPartyAli);
  EXPECT_EQ(f->DBGrid_Check->RowCount(), 1) << "a new receipt opens on what the scratch tables hold";
  answers.entries.clear();
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.texts(),
            (QStringList{"خطایی در عملیات  رخ داد", "متن خطا:   حساب 999-9-0-0 (طرف حساب چک) وجود ندارد"}));
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->bResult);
  EXPECT_EQ(scratchRows(), 1);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Payment_Header"), "2");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Check WHERE Check_Number = '555'"), "0");
}

// The window says what the server would, before it sends: a receipt's date and
// a check's due date that are no whole Solar dates (of the year, for the receipt)
// are refused with the lines and the dialog's boxes kept, and a date that does
// not exist says why on its own line. Dates that do not exist
// are put into the boxes' parts directly: the boxes' setters refuse them.
TEST_F(PaymentWindowTest, BadDatesAreRefusedBeforeSending) {
  struct Case {
    const char* date;
    const char* message;
  };
  const Case receiptDates[] = {
      {"1402/12/01", "تاریخ رسید در محدوده سال مالی نیست"},
      {"1404/01/01", "تاریخ رسید در محدوده سال مالی نیست"},
      {"1403/12/31", "تاریخ رسید معتبر نیست\nروزها  در شش ماه دوم سال ۳۱ روزه نیست."},
  };
  cash(1, 1, 101, 1, 0, 0, "500");
  TfrmPayment_Detail* f = open(pkDaryaft);
  setParty(103, 1, 1, seeded::kPartyAli);
  for (const Case& k : receiptDates) {
    SCOPED_TRACE(k.date);
    testsupport::putDateParts(f->edPayDate, QString::fromUtf8(k.date));
    EXPECT_FALSE(pay->Save_Payment("0"));
    EXPECT_EQ(answers.last(), QString::fromUtf8(k.message));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scratchRows(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Payment_Header"), "2");
  }
  const Case dueDates[] = {
      {"1404/12/30", "تاریخ سررسید معتبر نیست\nسال 1404 کبیسه نیست و 12/29 معتبر است"},
      {"1403/13/01", "تاریخ سررسید معتبر نیست\nفرمت ماه ورودی اشتباه است."},
  };
  for (const Case& k : dueDates) {
    SCOPED_TRACE(k.date);
    bool shown = false;
    whenShown<TfrmPayCheckDaryaft>([&](TfrmPayCheckDaryaft* d) {
      d->edCheckNum->setText("4501");
      d->edMonay->SetValue("1000");
      testsupport::putDateParts(d->edDate, QString::fromUtf8(k.date));
      d->btnOKClick();
      EXPECT_FALSE(d->bResult);
      EXPECT_EQ(answers.last(), QString::fromUtf8(k.message));
      EXPECT_EQ(d->edCheckNum->text(), "4501") << "what the user typed stays";
      d->btnCancelClick();
    }, &shown);
    pay->Check(opInsert);
    EXPECT_TRUE(shown);
    EXPECT_EQ(scratchRows(), 1);
  }
}

// The Sayad box takes a Sayad number and nothing else, whichever way it comes:
// a key or a paste that cannot be part of one is turned away whole and said at
// once; a Persian keyboard's digits are digits; blanks or a line's end around a
// pasted number are not its; a number short of 16 digits is refused on OK. The
// next check's Sayad number keeps its leading zeros.
TEST_F(PaymentWindowTest, TheSayadBoxTakesOnlyASayadNumber) {
  const QString notDigits = "شماره صیادی باید فقط شامل عدد باشد";
  const QString sixteen = "شماره صیادی باید 16 رقم باشد";
  using testsupport::typedInto, testsupport::pastedInto;
  struct Way {
    const char* name;
    QString before;
    std::function<void(QLineEdit*)> put;
    QString after, said;
  };
  const QList<Way> ways = {
      {"a letter typed", "12", typedInto("a"), "12", notDigits},
      {"a blank typed", "12", typedInto(" "), "12", notDigits},
      {"a 17th digit typed", "1234567890123456", typedInto("7"), "1234567890123456", sixteen},
      {"a paste with a dash", "", pastedInto("1234-5678"), "", notDigits},
      {"a paste of 32 digits", "", pastedInto("12345678901234561234567890123456"), "", sixteen},
      {"a paste over 8 digits that makes 20", "12345678", pastedInto("123456789012"), "12345678", sixteen},
      {"a paste of Persian digits", "", pastedInto("۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶"), "1234567890123456", ""},
      {"a number copied from a sheet's cell, a line's end after it", "", pastedInto("1234567890123456\n"),
       "1234567890123456", ""},
      {"a paste with blanks around the number", "12", pastedInto(" 34 "), "1234", ""},
      {"a paste with a blank inside", "", pastedInto("1234 5678"), "", notDigits},
      {"a paste whose letter stands past a long run of blanks", "",
       pastedInto("1234567890123456" + QString(100, ' ') + "x"), "", notDigits},
      {"digits typed", "", typedInto("0012345678901234"), "0012345678901234", ""},
      {"a longer stored number shown: said on OK, not before", "12345678901234567890", [](QLineEdit*) {},
       "12345678901234567890", ""},
      {"a digit added to a longer stored number", "12345678901234567890", typedInto("1"), "12345678901234567890",
       sixteen},
      {"a longer stored number shortened to be mended", "12345678901234567890", [](QLineEdit* e) {
         QTest::keyClick(e, Qt::Key_Backspace);
       }, "1234567890123456789", ""},
      {"a stored text that is no number mended a character at a time", "12-AB", [](QLineEdit* e) {
         QTest::keyClick(e, Qt::Key_Backspace);
       }, "12-A", ""},
      {"a whole number replaced by a shorter paste of letters", "1234567890123456", [](QLineEdit* e) {
         e->selectAll();
         pastedInto("ab")(e);
       }, "1234567890123456", notDigits},
  };
  open(pkDaryaft);
  setParty(103, 1, 1, seeded::kPartyAli);
  bool first = false, second = false;
  whenShown<TfrmPayCheckDaryaft>([&](TfrmPayCheckDaryaft* d) {
    d->edCheckNum->setText("00123");
    d->edMonay->SetValue("3000000");
    for (const Way& w : ways) {
      SCOPED_TRACE(w.name);
      d->edSayad->setText(w.before);
      d->edSayad->setFocus();
      answers.entries.clear();
      w.put(d->edSayad);
      QApplication::processEvents();
      EXPECT_EQ(d->edSayad->text(), w.after);
      EXPECT_EQ(answers.texts(), w.said.isEmpty() ? QStringList() : QStringList{w.said});
    }
    // short of a whole number: OK says so and the dialog keeps what was typed
    d->edSayad->setText("123456789012345");
    answers.entries.clear();
    key(Qt::Key_F2);
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(answers.texts(), QStringList{sixteen});
    EXPECT_EQ(d->edSayad->text(), "123456789012345");
    d->edSayad->setText("0012345678901234");
    key(Qt::Key_F2);
    EXPECT_FALSE(d->isVisible());
  }, &first);
  press(Qt::Key_F3);
  ASSERT_TRUE(first);
  whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
    EXPECT_EQ(d->edSayad->text(), "0012345678901235");
    d->btnCancelClick();
  }, &second);
  press(Qt::Key_F3);
  ASSERT_TRUE(second);
  EXPECT_EQ(rows("SELECT Sayad_Number FROM " + checkSql), QStringList{"0012345678901234"});
}

// Each box of a text a save stores stops at what its column holds: a paste
// that would pass it is refused whole and said in the save's words, the box
// keeping what it held; a paste to the length is taken whole. A document's and
// a check action's descriptions hold what their vouchers keep.
TEST_F(PaymentWindowTest, TheTextBoxesStopAtTheirColumnsAndSayWhatTheyRefuse) {
  cash(1, 1, 101, 1, 0, 0, "5000000");
  TfrmPayment_Detail* f = open(pkDaryaft);
  setParty(103, 1, 1, seeded::kPartyAli);
  testsupport::ExpectHoldsToItsLength({f->edSanadComment, 500, "شرح سند بیش از 500 حرف است"}, answers);
  {
    TfrmCheckAction action;
    TfrmPayCheckDaryaft check(pkDaryaft);
    TfrmPayCashDaryaft cashLine(pkDaryaft);
    TfrmPayPOSDaryaft cardLine(pkPardakht);
    const struct {
      QWidget* window;
      testsupport::TextLengthCase box;
    } boxes[] = {
        {&action, {action.edSanadComment, 500, "شرح سند بیش از 500 حرف است"}},
        {&check, {check.edCheckNum, 100, "شماره چک بیش از 100 حرف است"}},
        {&check, {check.edHesab_Number, 50, "شماره حساب چک بیش از 50 حرف است"}},
        {&check, {check.edBankName, 255, "بانک چک بیش از 255 حرف است"}},
        {&check, {check.edComment, 255, "شرح چک بیش از 255 حرف است"}},
        {&cashLine, {cashLine.edComment, 255, "توضیحات بیش از 255 حرف است"}},
        {&cashLine, {cashLine.edFish, 17, "شماره فیش بیش از 17 حرف است"}},
        {&cardLine, {cardLine.edTarakonesh, 17, "شماره تراکنش بیش از 17 حرف است"}},
    };
    for (const auto& b : boxes) {
      b.window->show();
      QApplication::setActiveWindow(b.window);
      (void)QTest::qWaitForWindowActive(b.window);
      testsupport::ExpectHoldsToItsLength(b.box, answers);
    }
  }
  // the description as long as the voucher's is saved whole, and shown whole again
  const QString typed = f->edSanadComment->text();
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), "با موفقیت ثبت شد");
  EXPECT_EQ(rows("SELECT char_length(P.SanadComment) || '|' || char_length(D.SanadComment) FROM tbl_Payment_Header "
                 "AS P JOIN tbl_Document_Header AS D ON D.PayID = P.PayID WHERE P.PayID = 3"),
            QStringList{"500|500"});
  EXPECT_TRUE(open(pkDaryaft, "3")->edSanadComment->text() == typed);
}

// A saved check opened for an edit shows its amount in words and its Sayad
// number as stored; kept unchanged, the register holds both as before.
TEST_F(PaymentWindowTest, ASavedCheckEditedShowsItsWordsAndKeepsItsSayadNumber) {
  check(1, "00123", "0012345678901234", "250000");
  const QString id = save(0, 0, 1).section('|', 0, 0);
  const QString stored = "SELECT Check_Number || '|' || Sayad_Number || '|' || Check_Money FROM tbl_Check WHERE PayID = " + id;
  ASSERT_EQ(rows(stored), QStringList{"00123|0012345678901234|250000"});
  TfrmPayment_Detail* f = open(pkDaryaft, id);
  press(Qt::Key_Return, Qt::ControlModifier);
  bool shown = false;
  whenShown<TfrmPayCheckDaryaft>([](TfrmPayCheckDaryaft* d) {
    EXPECT_EQ(d->edMonay->text(), "250,000");
    EXPECT_EQ(d->lbHorof->text(), TGUI::ConvertAdadToHoroof("250000"));
    EXPECT_TRUE(d->lbHorof->text().contains("پنجاه")) << d->lbHorof->text().toStdString();
    EXPECT_EQ(d->edSayad->text(), "0012345678901234");
    {
      auto pic = testsupport::PictureCheck::AsOpened(d);
      pic->save(QStringLiteral("check_edit_words"));
      EXPECT_TRUE(pic->Readable(d->lbHorof));
      EXPECT_TRUE(pic->NotClipped(d->lbHorof));
    }
    key(Qt::Key_F2);
    EXPECT_FALSE(d->isVisible());
  }, &shown);
  pay->Check(opEdit);
  ASSERT_TRUE(shown);
  EXPECT_EQ(rows("SELECT Sayad_Number || '|' || Check_Money FROM " + checkSql), QStringList{"0012345678901234|250000"});
  ASSERT_TRUE(pay->Save_Payment(id));
  EXPECT_EQ(rows(stored), QStringList{"00123|0012345678901234|250000"});
  (void)f;
}

// A payment's total is what it pays.
TEST_F(PaymentWindowTest, TheTotalSaysWhatTheDocumentDoes) {
  EXPECT_EQ(open(pkDaryaft)->lbSUM_Daryaft->text(), "جمع  دریافتی :");
  EXPECT_EQ(open(pkPardakht)->lbSUM_Daryaft->text(), "جمع  پرداختی :");
  shot(form(), "payment_form");
}

// The edge cases of the document window, one row each.
TEST_F(PaymentWindowTest, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const QList<Case> cases = {
      {"a saved document opens in view state; Ctrl+Enter shows the buttons",
       [this] {
         check(1, "00123", "", "3000000");
         const QString id = save(0, 0, 1).section('|', 0, 0);
         TfrmPayment_Detail* f = open(pkDaryaft, id);
         EXPECT_EQ(f->DBGrid_Check->RowCount(), 1);
         for (QWidget* w : std::initializer_list<QWidget*>{f->btnSaveDoc, f->btnDelete, f->btnCash, f->btnPOS, f->btnCheck})
           EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
         EXPECT_EQ(f->lbOperation->text(), "مشاهده رسید");
         EXPECT_FALSE(f->panelHeader->isEnabled());
         press(Qt::Key_Return, Qt::ControlModifier);
         EXPECT_TRUE(f->btnSaveDoc->isVisible());
         EXPECT_TRUE(f->btnCheck->isVisible());
         EXPECT_TRUE(f->panelHeader->isEnabled());
         f->close();
         EXPECT_EQ(scratchRows(), 0) << "closing an existing document empties the scratch tables";
       }},
      {"a receipt never shows the spent-check tab",
       [this] {
         TfrmPayment_Detail* f = open(pkDaryaft);
         const int tab = f->TabSheetMain->indexOf(f->TabSheet_CheckVagozary);
         EXPECT_FALSE(f->TabSheetMain->isTabVisible(tab));
         pay->ChangeForminEditMode(true);
         EXPECT_FALSE(f->TabSheetMain->isTabVisible(tab));
         EXPECT_FALSE(f->btnVagozary->isVisible());
         TfrmPayment_Detail* p = open(pkPardakht);
         EXPECT_TRUE(p->TabSheetMain->isTabVisible(p->TabSheetMain->indexOf(p->TabSheet_CheckVagozary)));
         EXPECT_TRUE(p->btnVagozary->isVisible());
       }},
      {"the card-reader dialog steps through the default banks",
       [this] {
         open(pkDaryaft);
         bool shown = false;
         whenShown<TfrmPayPOSDaryaft>([](TfrmPayPOSDaryaft* d) {
           EXPECT_EQ(d->edCustomer->Taf2Code(), "3");
           d->StepBank(1);
           EXPECT_EQ(d->edCustomer->Taf2Code(), "4");
           EXPECT_EQ(d->iSort, 1);
           d->StepBank(1);  // no bank at position 2: nothing changes
           EXPECT_EQ(d->edCustomer->Taf2Code(), "4");
           EXPECT_EQ(d->iSort, 1);
           key(Qt::Key_PageDown);
           EXPECT_EQ(d->edCustomer->Taf2Code(), "3");
           EXPECT_EQ(d->iSort, 0);
           d->StepBank(-1);  // never below 0
           EXPECT_EQ(d->iSort, 0);
           EXPECT_FALSE(d->edkarmozd->isEnabled()) << "a receipt's card line has no fee";
         }, &shown);
         press(Qt::Key_F2);
         EXPECT_TRUE(shown);
       }},
      {"a check number of another year's check asks before it goes on",
       [this] {
         exec("INSERT INTO tbl_Check (CheckGUID, YearCode, Check_Number, Check_Kind, Check_Money) "
              "VALUES (nextval('seq_CheckGUID'), 2, '999001', 1, 5)");
         open(pkDaryaft);
         setParty(103, 1, 1, seeded::kPartyAli);
         answers.answers = {false};
         whenShown<TfrmPayCheckDaryaft>([this](TfrmPayCheckDaryaft* d) {
           d->edCheckNum->setText("999001");
           d->edMonay->SetValue("10");
           key(Qt::Key_F2);
           EXPECT_TRUE(d->isVisible());
           EXPECT_EQ(answers.last(), "چکی با این شماره در سیستم وجود دارد ادامه می دهید ؟");
         });
         press(Qt::Key_F3);
         EXPECT_EQ(scratchRows(), 0);
       }},
      {"a Sayad number other than digits is refused in the dialog",
       [this] {
         open(pkDaryaft);
         setParty(103, 1, 1, seeded::kPartyAli);
         whenShown<TfrmPayCheckDaryaft>([this](TfrmPayCheckDaryaft* d) {
           d->edCheckNum->setText("88");
           d->edSayad->setText("12-AB");
           d->edMonay->SetValue("10");
           key(Qt::Key_F2);
           EXPECT_TRUE(d->isVisible());
           EXPECT_EQ(answers.last(), "شماره صیادی باید فقط شامل عدد باشد");
         });
         press(Qt::Key_F3);
         EXPECT_EQ(scratchRows(), 0);
       }},
      {"a new receipt after an unsaved one shows its lines; a creditor's remaining grows more negative",
       [this] {
         cash(1, 1, 101, 1, 0, 0, "5000");
         TfrmPayment_Detail* f = open(pkDaryaft);
         EXPECT_EQ(f->DBGrid_Cash->RowCount(), 1);
         setParty(201, 1, 1, seeded::kPartyAlpha);
         const Money balance = methods->GET_HesabMande("201", "1", "1", "2");
         ASSERT_LT(balance.sign(), 0);
         EXPECT_EQ(f->edStatus->text(), "بستانکار");
         EXPECT_EQ(f->edFinalMande->text(), (balance - Money(5000)).format("#,0"));
         // the minus in front, held there by its mark in the right-to-left box
         EXPECT_TRUE(f->edFinalMande->text().startsWith(QStringLiteral("\u200E-")));
       }},
      {"a check line with an action can be neither edited nor deleted",
       [this] {
         check(1, "00123", "", "3000000");
         exec("UPDATE " + checkSql + " SET Check_Status = 2");
         TfrmPayment_Detail* f = open(pkDaryaft);
         f->TabSheetMain->setCurrentWidget(f->TabSheet_Check);
         f->DBGrid_Check->setFocus();
         pay->Check(opEdit);
         EXPECT_EQ(answers.last(),
                   "امکان اصلاح این چک نمی باشد چون روی این چک عملیات انجام شده ، از قسمت اصلاح چک ها اقدام نمایید");
         pay->DeleteTransaction(trCheck);
         EXPECT_EQ(answers.last(), "روی این چک عملیات انجام شده امکان حذف نمی باشد");
         EXPECT_EQ(scratchRows(), 1);
       }},
      {"a settlement opened from a list shows an amount due of 0",
       [this] {
         pay = std::make_unique<TPayment>(nullptr, dm.get(), cashTable, checkTable, spentTable);
         pay->PayKind = pkDaryaft;
         pay->PayMode = pmEdit;
         pay->FactorID = methods->GET_FactorID_From_PayID(QString::number(seeded::kPayForSale1));
         pay->SegmentKind = segFactor;
         pay->ShowPayment_Detail_Form(QString::number(seeded::kPayForSale1), false);
         EXPECT_EQ(pay->FactorID, "102");
         EXPECT_EQ(pay->frmPay->lbMande->text(), "فاکتور : ");
         EXPECT_EQ(pay->frmPay->edMandeHesab->text(), "0");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    pay.reset();
    exec("DELETE FROM " + cashSql);
    exec("DELETE FROM " + checkSql);
    exec("DELETE FROM " + spentSql);
  }
}

TEST_F(PaymentWindowTest, ASettlementPresetsTheInvoiceAndTheListShowsIt) {
  usePaymentEntries();
  ASSERT_TRUE(bool(TFactors::SettlementHook));
  TFactorSettlement s;
  s.bPayment = false;
  s.currMoneyShouldPayRec = Money::parse("1155000.4");
  s.FactorID = QString::number(seeded::kFactorSale2);
  s.sDefault_K = "103";
  s.sDefault_M = "1";
  s.sDefault_T1 = "1";
  s.sDefault_T2 = QString::number(seeded::kPartyAlpha);
  s.sDefault_Cost = "1";
  s.sDefault_CosName = "دفتر مرکزی";
  bool shown = false;
  whenShown<TfrmPayment_Detail>([this](TfrmPayment_Detail* f) {
    EXPECT_EQ(f->edCustomer->GetCodeing(), "103-1-1-2");
    EXPECT_EQ(f->edHesbName->text(), methods->GetHesab_Name("103", "1", "1", "2"));
    EXPECT_EQ(f->edCost->edValue->text(), "دفتر مرکزی");
    EXPECT_EQ(f->lbMande->text(), "فاکتور : ");
    EXPECT_EQ(f->edMandeHesab->text(), "1,155,000");
    EXPECT_FALSE(f->panelHeader->isEnabled());
    EXPECT_FALSE(f->edDiscont_Total->isVisible());
    EXPECT_TRUE(f->lbTitle->text().contains("فاکتور فروش 2")) << f->lbTitle->text().toStdString();
    shot(f, "pay_settlement");
    whenShown<TfrmPayCashDaryaft>([](TfrmPayCashDaryaft* d) {
      d->edMoney->SetValue("1155000");
      key(Qt::Key_F2);
    });
    key(Qt::Key_F1);
    EXPECT_EQ(f->edFinalMande->text(), "0");
    key(Qt::Key_S, Qt::ControlModifier);
  }, &shown);
  EXPECT_TRUE(TFactors::SettlementHook(s));
  EXPECT_TRUE(shown);
  EXPECT_EQ(rows("SELECT PayID, FactorID, Kol, Moeen, Taf1, Taf2, CostCode FROM tbl_Payment_Header WHERE FactorID = 103"),
            QStringList{"3|103|103|1|1|2|1"});

  // the list, within the filter's dates, shows the invoice of each document
  auto list = [this](const QString& to) {
    QStringList ids, invoices;
    whenShown<TfrmFilterPaymentList>([to](TfrmFilterPaymentList* f) {
      EXPECT_EQ(f->pnlHeader->text(), "رسید های دریافتی");
      if (!to.isEmpty()) f->edEDate->SetDateValue(to);
      shot(f, "pay_filter", false);
      key(Qt::Key_F2);
    });
    whenShown<TfrmPayment_List>([&](TfrmPayment_List* l) {
      EXPECT_EQ(l->lbHeaderCaption->text(), "لیست رسیدهای دریافتی");
      // titled by its caption, nowhere by the base list's placeholder
      EXPECT_EQ(l->windowTitle(), "لیست رسیدهای دریافتی");
      for (const QLabel* label : l->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == "فرم نمایش اطلـاعات") << label->objectName().toStdString();
      ids = gridColumn(l->DBGridList, "PayID");
      testsupport::PictureCheck pic(l, QSize(1600, 1000));
      pic.save(QStringLiteral("receipt_list"));
      EXPECT_TRUE(pic.Titled());
      EXPECT_TRUE(pic.Visible(l->lbHeaderCaption));
      shot(l, "pay_list");
      invoices = gridColumn(l->DBGridList, "Factor_View");
    });
    launcher->Show_Payment_List_Daryafty();
    return ids.join(',') + "/" + invoices.join(',');
  };
  EXPECT_EQ(list(QString()), "1,2,3/فاکتور فروش 1,,فاکتور فروش 2");
  EXPECT_EQ(list("1403/01/20"), "1/فاکتور فروش 1");

  // the ledger's windows open a receipt through the launcher
  for (auto* hook : {&TDocumentList::ShowPaymentHook, &TAccountCard::ShowPaymentHook, &TRizGardeshHesab::ShowPaymentHook}) {
    QString opened;
    whenShown<TfrmPayment_Detail>([&](TfrmPayment_Detail* f) { opened = f->sPayID + "|" + f->windowTitle(); });
    (*hook)(1, QString::number(seeded::kPayAlone));
    EXPECT_EQ(opened, "2|رسید دریافت");
  }
}

// A receipt or payment stands under the treasury menu's right wherever it is
// opened from: a clerk refused "دریافت و پرداخت" is shown the rights message by
// the voucher list's button, the account card and the detailed turnover, and
// no document opens, so none is edited or deleted; given the menu, each opens
// the document.
TEST_F(PaymentWindowTest, ADocumentOpenedFromTheLedgersWindowsAsksTheTreasurysRight) {
  usePaymentEntries();
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  const QString payID = QString::number(seeded::kPayAlone);
  TDocumentList list(nullptr, dm.get());
  list.FData[dkYearCode] = QString::number(seeded::kYear);
  list.FData[dkSDocNum] = "0";
  list.FData[dkEDocNum] = "0";
  list.ReadDocumentList();
  TfrmDocument_List* w = list.FForm_DocumentList;
  ASSERT_TRUE(w->btnShowPayment->isVisibleTo(w));
  const auto toDocument = [&] {
    for (int r = 0; r < w->Model->rowCount(); ++r)
      if (w->Model->Field(r, "PayID").toString() == payID) w->GotoRow(r);
    ASSERT_EQ(list.CurrentField("PayID"), payID);
  };
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"the voucher list's button", [&] {
         toDocument();
         w->btnShowPayment->click();
       }},
      {"the account card", [&] { TAccountCard::ShowPaymentHook(1, payID); }},
      {"the detailed turnover", [&] { TRizGardeshHesab::ShowPaymentHook(1, payID); }},
  };
  const QString documents = "SELECT PayID || '|' || PayKind || '|' || PayDate || '|' || COALESCE(SanadComment, '') "
                            "FROM tbl_Payment_Header ORDER BY PayID";
  const QStringList before = rows(documents);
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    treasuryRight(granted);
    for (const auto& [name, open] : ways) {
      SCOPED_TRACE(name);
      answers.entries.clear();
      QString opened;
      const QPointer<QTimer> wait =
          whenShown<TfrmPayment_Detail>([&](TfrmPayment_Detail* f) { opened = f->sPayID; });
      open();
      cancel(wait);
      EXPECT_EQ(opened, granted ? payID : QString());
      EXPECT_EQ(answers.texts(), granted ? QStringList() : QStringList{TSecurity::RefusalText(gdView)});
    }
  }
  EXPECT_EQ(rows(documents), before);
}

// A settlement makes or opens a receipt, so it asks the right the receipt
// window asks: a clerk refused "دریافت و پرداخت" who presses "تسویه فاکتور" in
// the invoice window or in the invoice list, on an unsettled invoice or on one
// settled before, is shown the rights message and no receipt opens or is
// written; given the right, each opens the receipt.
TEST_F(PaymentWindowTest, ASettlementAsksTheRightTheReceiptAsks) {
  hooks.install(&TMainFilter::SetZoomSource, [] { return 1.0; });
  hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
  usePaymentEntries();
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  QStringList said;  // what the settlement said, before its window closes
  const auto byWindow = [&](const QString& number) {
    auto f = std::make_unique<TFactors>(nullptr, dm.get(), factorTable, dealerTable);
    f->FactorTitleCode = 1;
    f->Show_Factor_Detail(number, fEditMode, false, false);
    ASSERT_TRUE(f->frmFactor);
    ASSERT_TRUE(f->frmFactor->btnTasvieh->isVisibleTo(f->frmFactor));
    f->frmFactor->btnTasvieh->click();
    said = answers.texts();
    answers.answers = {true};  // leaving the loaded invoice
    f->frmFactor->close();
  };
  const auto byList = [&](const QString& number) {
    TData d;
    d[dkYearCode] = QString::number(seeded::kYear);
    d[dkTitleCode] = "1";
    d[dkTitleName] = "فاکتور فروش";
    d[dkSFactDate] = "1403/01/01";
    d[dkEFactDate] = "1403/12/30";
    d[dkSFactNum] = "0";
    d[dkEFactNum] = "0";
    TFactoreList l(nullptr, dm.get());
    l.SetValues(d);
    ASSERT_TRUE(l.OpenList(false));
    l.FData = d;
    l.FillADOQuery();
    TfrmFactorr_List* w = l.FForm_FactoreList;
    w->GotoRow(w->Model->FindLocate(number));
    ASSERT_EQ(l.CurrentField("Factor_Num"), number);
    ASSERT_TRUE(w->btnTasvieh->isVisibleTo(w));
    w->btnTasvieh->click();
    said = answers.texts();
  };
  const struct {
    const char* name;
    std::function<void(const QString&)> settle;
    const char* number;  // sale 1 was settled by receipt 1, sale 2 not yet
  } ways[] = {
      {"the invoice window, an unsettled invoice", byWindow, "2"},
      {"the invoice window, a settled invoice", byWindow, "1"},
      {"the invoice list, an unsettled invoice", byList, "2"},
      {"the invoice list, a settled invoice", byList, "1"},
  };
  const QString documents = "SELECT PayID || '|' || PayKind || '|' || COALESCE(FactorID, 0) FROM tbl_Payment_Header "
                            "ORDER BY PayID";
  const QStringList before = rows(documents);
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    treasuryRight(granted);
    for (const auto& w : ways) {
      SCOPED_TRACE(w.name);
      answers.entries.clear();
      said.clear();
      bool opened = false;
      const QPointer<QTimer> wait = whenShown<TfrmPayment_Detail>([&](TfrmPayment_Detail*) { opened = true; });
      w.settle(QString::fromUtf8(w.number));
      cancel(wait);
      EXPECT_EQ(opened, granted);
      if (!granted) {
        EXPECT_EQ(said, QStringList{"شما مجاز به استفاده از این قسمت نمی باشید"});
      }
      EXPECT_EQ(rows(documents), before);
      exec("DELETE FROM " + cashSql);
      exec("DELETE FROM " + checkSql);
      exec("DELETE FROM " + spentSql);
    }
  }
}

TEST_F(PaymentWindowTest, ThePrintedReceipt) {
  cash(1, 1, 101, 1, 0, 0, "5000000");
  cash(1, 2, 101, 2, 1, seeded::kBankMellat, "2000000");
  check(1, "00123", "1001", "3000000");
  check(1, "00124", "1002", "4000000", "1403/04/10");
  const QString id = save(0, 0, 1, Party(), "100000").section('|', 0, 0);
  testsupport::RecordingPresenter presenter;
  hooks.install(&ReportUi::setPresenter, &presenter);
  TPayment p(nullptr, dm.get(), cashTable, checkTable, spentTable);
  p.PrintPreview_Resid(id, true);
  ASSERT_TRUE(presenter.prepared);
  EXPECT_EQ(presenter.calls, QStringList{"preview"});
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join("\n").toStdString();
  QTemporaryDir dir;
  const QString pdf = qEnvironmentVariableIsSet("KELVARO_KEEP_PDF") ? qEnvironmentVariable("KELVARO_KEEP_PDF")
                                                                     : dir.filePath("resid.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  QString text = testsupport::pdfText(pdf);
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  for (const char* expected : {"رسیددریافت", "1403/02/01", "00123", "00124", "5,000,000", "2,000,000", "3,000,000",
                               "4,000,000", "7,000,000", "100,000", "14,000,000", "علیرضایی"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

}  // namespace
