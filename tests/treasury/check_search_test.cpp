// The check search and a check's history: quick and full search, the
// advanced panel, the one-account mode from the account activity, and the
// history of a check that went through the action vouchers, with its print.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CheckFixture.h"
#include "PictureCheck.h"
#include "TestFiles.h"
#include "TextBoxInput.h"
#include "checksearch/TCheckSearch.h"
#include "checksearch/TfrmCheckCycle.h"
#include "checksearch/TfrmCheckSearch.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "payment/TSayadEdit.h"
#include "turnover/TKarkardHesab.h"
#include "turnover/TfrmKarkardHesab.h"

namespace {

using checktest::CheckTest;

// The searches are driven through TCheckSearch and read from the window's dataset. Histories need
// vouchers that the fixture does not provide, so the tests post their own through actionVoucher.
class CheckSearchTest : public CheckTest {
 protected:
  // Walks the dataset by record number and leaves it on the last record. A test that needs a
  // certain check afterwards has to select its row again.
  static QStringList found(TCheckSearch& c) {
    QStringList out;
    TfrmCheckSearch* f = c.frmCheckSearch;
    for (int r = 0; r < f->ADOQList.RecordCount(); ++r) {
      f->ADOQList.SetRecNo(r);
      out << f->ADOQList.FieldByName("CheckID").AsString();
    }
    return out;
  }

  // A voucher of kind 4 as the check actions post it: two lines per check,
  // each carrying the check's GUID and the action's description.
  void actionVoucher(qint64 sanadID, qint64 number, const QString& date, qint64 guid, const QString& text,
                     int dk, int dm_, qint64 dt1, qint64 dt2, int ck, int cm) {
    // The header goes in first, since both lines refer to its SanadID. The amount is 300,000 on
    // either side whichever check is meant; dk to dt2 fill the account of the debit line, ck and
    // cm that of the credit line.
    exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, "
         "SanadTaraz, Editable, UserID_REG) VALUES (:id, 1, :n, :d, 'عملیات چک', 4, 1, 0, 1)",
         {{"id", sanadID}, {"n", number}, {"d", date}});
    exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, "
         "Bed, Bes, CheckGUID) VALUES (1, :id, :dk, :dm, :dt1, :dt2, 0, :c, 300000, 0, :g), "
         "(1, :id, :ck, :cm, 0, 0, 0, :c, 0, 300000, :g)",
         {{"id", sanadID}, {"dk", dk}, {"dm", dm_}, {"dt1", dt1}, {"dt2", dt2}, {"ck", ck}, {"cm", cm}, {"c", text},
          {"g", guid}});
  }
};

// ---------------------------------------------------------------- search

TEST_F(CheckSearchTest, QuickSearchFindsContainingNumbersAndChecksWithoutOne) {
  TCheckSearch c(nullptr, dm.get());
  c.OpenSearch(false);
  TfrmCheckSearch* f = c.frmCheckSearch;
  EXPECT_TRUE(f->pnlAdvanced->isHidden());
  EXPECT_EQ(f->lblAdvanced->text(), "جستجوی پیشرفته");
  EXPECT_EQ(f->ADOQList.RecordCount(), 0);  // empty until the first search
  struct Case {
    const char* box;
    QString text;
    QStringList ids;
  };
  // The results come in due-date order with both kinds mixed, so 21 stands before 14. Check 14 has
  // no number and turns up in every search by number, even for "%", which no number contains. "10"
  // matches as a part of the rows 101 to 104.
  const QList<Case> cases = {
      {"number", "12", {"11", "13", "14"}},  // 1201, 3120 and the check without a number
      {"number", "900", {"21", "14", "22", "23", "24"}},
      {"row", "10", {"21", "22", "23", "24"}},
      {"sayad", "000000019", {"19"}},
      {"number", "%", {"14"}},  // taken literally
  };
  for (const Case& k : cases) {
    // The boxes are emptied first because the search combines what they hold; a number left over
    // from the last case would narrow the next one.
    f->edNumber->setText({});
    f->edRow->setText({});
    f->edSayad->setText({});
    // The boxes are of different classes, so the casts give the branches of the choice one common
    // type.
    QLineEdit* box = QString(k.box) == "row" ? static_cast<QLineEdit*>(f->edRow)
                     : QString(k.box) == "sayad" ? static_cast<QLineEdit*>(f->edSayad)
                                                 : f->edNumber;
    box->setText(k.text);
    c.SearchAuto();
    EXPECT_EQ(found(c), k.ids) << k.box << " " << k.text.toStdString();
  }
}

// The Sayad box takes a whole Sayad number, or any part of one as it is typed
// (its leading zeros kept), and finds the checks whose number contains it; what
// is no part of a Sayad number is refused whole and said, the search kept.
TEST_F(CheckSearchTest, TheSayadBoxSearchesAWholeNumberOrAnyPartOfIt) {
  TCheckSearch c(nullptr, dm.get());
  c.OpenSearch(false);
  TfrmCheckSearch* f = c.frmCheckSearch;
  // The input goes to the box as real key strokes and pastes, so the window must be shown and
  // active before the box can take the focus.
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QLineEdit* box = f->edSayad;
  box->setFocus();
  const QString notDigits = "شماره صیادی باید فقط شامل عدد باشد";
  const QString sixteen = "شماره صیادی باید 16 رقم باشد";
  using testsupport::typedInto, testsupport::pastedInto;
  // All thirteen checks in due-date order. "555" begins each Sayad number, so a refused input that
  // leaves "555" in the box must leave this full list too.
  const QStringList all{"11", "12", "21", "13", "14", "22", "15", "23", "16", "17", "24", "18", "19"};
  struct Case {
    const char* what;
    QString before;
    testsupport::BoxInput put;
    QString after;
    QStringList ids;
    QString said;
  };
  // A part counts wherever it stands: ten zeros and a 1 fit 5550000000000011 up to ...19, but not
  // ...21, where a 2 follows the zeros. "555" plus the 14 pasted digits would make 17, so the
  // whole paste is refused and not cut to 16.
  const QList<Case> cases = {
      {"a whole number typed", "", typedInto("5550000000000019"), "5550000000000019", {"19"}, ""},
      {"a whole number pasted in Persian digits", "", pastedInto("۵۵۵۰۰۰۰۰۰۰۰۰۰۰۲۳"), "5550000000000023", {"23"}, ""},
      {"a whole number copied from a sheet's cell", "", pastedInto("5550000000000019\r\n"), "5550000000000019",
       {"19"}, ""},
      {"a part with its leading zeros", "", typedInto("00000000001"), "00000000001",
       {"11", "12", "13", "14", "15", "16", "17", "18", "19"}, ""},
      {"a 17th digit typed", "5550000000000019", typedInto("1"), "5550000000000019", {"19"}, sixteen},
      {"a paste that makes 17 digits", "555", pastedInto("00000000000019"), "555", all, sixteen},
      {"a letter typed", "555", typedInto("a"), "555", all, notDigits},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    box->setText(k.before);
    // The cursor goes to the end with nothing selected, so the input is added to the text and does
    // not replace it.
    box->end(false);
    QApplication::processEvents();
    // Cleared after the starting text is in place, so that only messages caused by the input
    // itself are compared.
    answers.entries.clear();
    k.put(box);
    QApplication::processEvents();
    EXPECT_EQ(box->text().toStdString(), k.after.toStdString());
    // No search is called here: the change in the box has to start it.
    EXPECT_EQ(found(c).join(',').toStdString(), k.ids.join(',').toStdString());
    EXPECT_EQ(answers.texts().join('\n').toStdString(), k.said.toStdString());
  }
  // F3's full search takes the whole number too
  box->setText("5550000000000019");
  // With the panel open, typing no longer searches, so the key is what has to do it.
  c.ShowAdvanced(true);
  QTest::keyClick(box, Qt::Key_F3);
  EXPECT_EQ(found(c), QStringList{"19"});
}

TEST_F(CheckSearchTest, AdvancedPanelWaitsForF3AndNarrowsByAmountDatesAndOwner) {
  TCheckSearch c(nullptr, dm.get());
  c.OpenSearch(false);
  TfrmCheckSearch* f = c.frmCheckSearch;
  c.ShowAdvanced(true);
  EXPECT_EQ(f->lblAdvanced->text(), "جستجوی ساده");
  f->edNumber->setText("12");
  c.SearchAuto();  // typing does not search while the panel is shown
  EXPECT_EQ(f->ADOQList.RecordCount(), 0);
  struct Case {
    const char* what;
    std::function<void()> set;
    QStringList ids;
  };
  // The cases build on each other: "12" stays in the number box for the first three, which narrows
  // 11, 13 and 14 to one check by amount or by due date. The owner case empties it, and its
  // account stays set until the last case clears it.
  const QList<Case> cases = {
      {"number", [] {}, {"11", "13", "14"}},
      {"amount", [f] { f->edMoney->setText("300000"); }, {"13"}},
      {"due date", [f] { f->edSarResid->SetDateValue("1403/02/05"); }, {"11"}},
      {"owner Alpha by its parts",
       [f] {
         f->edNumber->setText("");
         f->edAccount->SetKolCode("103");
         f->edAccount->SetMoeenCode("1");
         f->edAccount->SetTaf1Code("1");
         f->edAccount->SetTaf2Code("2");
       },
       {"15"}},
      {"owner cleared", [f] { f->btnClearAccount->click(); },
       {"11", "12", "21", "13", "14", "22", "15", "23", "16", "17", "24", "18", "19"}},
  };
  for (const Case& k : cases) {
    // Amount and due date are reset before each case, while number and owner are left as they are
    // on purpose.
    f->edMoney->setText({});
    f->edSarResid->ClearAll();
    k.set();
    c.SearchComplete();
    EXPECT_EQ(found(c), k.ids) << k.what;
  }
  // Clearing sets the account's parts to "0" and not to empty text.
  EXPECT_EQ(f->edAccount->KolCode(), "0");
  EXPECT_EQ(f->edAccount->Taf2Code(), "0");
}

TEST_F(CheckSearchTest, OneAccountModeOpensFilledFromTheAccountActivity) {
  QStringList seen;
  bool locked = false;
  // Must be set up before the button is pressed, because the window appears during that call. The
  // rows and the locked state are read while it is open, and closing it lets the call return.
  auto t = whenShown<TfrmCheckSearch>([&](TfrmCheckSearch* w) {
    for (int r = 0; r < w->ADOQList.RecordCount(); ++r) {
      w->ADOQList.SetRecNo(r);
      seen << w->ADOQList.FieldByName("CheckID").AsString();
    }
    // The account is fixed in this mode: neither its parts nor the clear button may be used, and
    // the money panel is away.
    locked = !w->edAccount->isEnabled() && !w->btnClearAccount->isEnabled() && w->pnlMoney->isHidden() &&
             w->edAccountName->text() == "شرکت آلفا";
    w->close();
  });
  hooks.set(TKarkardHesab::ShowCheckListHook, nullptr);
  CheckSearchEntries::Install(nullptr);
  ASSERT_TRUE(bool(TKarkardHesab::ShowCheckListHook));
  TKarkardHesab karkard(nullptr, dm.get());
  // These are Alpha's four parts, the same that find check 15 in the advanced search.
  karkard.SetValues("103", "1", "1", "2", "شرکت آلفا");
  karkard.Button_ShowCheckList();
  EXPECT_EQ(seen, QStringList{"15"});
  EXPECT_TRUE(locked);
}

TEST_F(CheckSearchTest, AccountActivityShowsItsCheckListButtonOnceInstalled) {
  hooks.set(TKarkardHesab::ShowCheckListHook, nullptr);
  {
    // The form is built while no handler is set and hides the button; a new form is built after
    // the installation to see it shown.
    TKarkardHesab k(nullptr, dm.get());
    TfrmKarkardHesab f(&k);
    EXPECT_TRUE(f.btnCheckList->isHidden());
  }
  CheckSearchEntries::Install(nullptr);
  TKarkardHesab k(nullptr, dm.get());
  TfrmKarkardHesab f(&k);
  EXPECT_FALSE(f.btnCheckList->isHidden());
}

// ---------------------------------------------------------------- history

TEST_F(CheckSearchTest, HistoryOfALifecycleCheckHasOneLinePerVoucherWithItsActionAndAccount) {
  // check 13 (number 3120, due 1403/02/15): put in collection, back, then cashed
  const qint64 guid = 5013;
  // The vouchers are posted in the order 40, 42, 41, so the history has to sort them itself to
  // come out by number and date.
  actionVoucher(951, 40, "1403/02/03", guid, "درجریان وصول چک به شماره 3120 سررسید 1403/02/15 به حساب بانک ملت", 103,
                3, 0, 0, 103, 2);
  actionVoucher(953, 42, "1403/02/09", guid, "وصول چک به شماره 3120 سررسید 1403/02/15 به حساب بانک ملت", 101, 2, 1, 3,
                103, 3);
  actionVoucher(952, 41, "1403/02/05", guid, "عودت چک در جریان وصل به شماره 3120 سررسید 1403/02/15", 103, 2, 0, 0,
                103, 3);
  // a line of another check's voucher that mentions no number
  exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, "
       "Bes, CheckGUID) VALUES (1, 951, 101, 1, 0, 0, 0, 'دریافت نقدی', 1, 0, :g)",
       {{"g", guid}});
  TCheckSearch c(nullptr, dm.get());
  c.OpenSearch(false);
  c.frmCheckSearch->edNumber->setText("3120");
  c.SearchAuto();
  ASSERT_EQ(found(c), (QStringList{"13", "14"}));  // 14 has no number
  // Reading the results moved the dataset to its last record. The first row, check 13, must be
  // current again because the history opens for the current check.
  c.frmCheckSearch->DBGridList->GotoViewRow(0);
  ASSERT_TRUE(c.OpenDetails());
  TfrmCheckCycle* h = c.frmCheckCycle;
  EXPECT_TRUE(h->lblTitle->text().startsWith(" گردش چک بنام: ")) << h->lblTitle->text().toStdString();
  EXPECT_TRUE(h->lblTitle->text().contains("علی رضایی")) << h->lblTitle->text().toStdString();
  EXPECT_EQ(h->edKind->text(), "دریافتی");
  EXPECT_EQ(h->edCoding->text(), "103-1-1-1");
  EXPECT_EQ(h->edMoney->text(), "300,000");
  QStringList lines;
  for (int r = 0; r < h->ADOQList.RecordCount(); ++r) {
    h->ADOQList.SetRecNo(r);
    auto f = [&](const char* n) { return h->ADOQList.FieldByName(n).AsString(); };
    lines << f("Sanad_Num") + "|" + f("Sanad_Date") + "|" + f("Action") + "|" + f("Hesab");
  }
  // The two lines of a voucher share one text and become one entry. The extra line on voucher 40
  // has a text of its own, so it stays a second entry, with action and account empty because it
  // names no number. Voucher 41's text ends with the due date and leaves no account.
  EXPECT_EQ(lines, (QStringList{"40|1403/02/03||", "40|1403/02/03|درجریان وصول چک|به حساب بانک ملت",
                                "41|1403/02/05|عودت چک در جریان وصل|",
                                "42|1403/02/09|وصول چک|به حساب بانک ملت"}));

  // Prints the history that is open, so it has to follow OpenDetails.
  ASSERT_TRUE(c.Print(true));
  ASSERT_TRUE(presenter.prepared);
  EXPECT_TRUE(presenter.prepared->warnings.isEmpty()) << presenter.prepared->warnings.join(" | ").toStdString();
  const QString pdf = files.filePath("cycle.pdf");
  ASSERT_TRUE(presenter.prepared->exportPdf(pdf));
  const QString text = testsupport::pdfText(pdf);
  for (const char* t : {"گردش چک", "علی رضایی", "3120", "1403/02/15", "دریافتی", "وصول چک", "به حساب بانک ملت"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(CheckSearchTest, HistoryParsingFollowsTheNumberAndTheDueDate) {
  struct Case {
    QString comment;
    QString action, hesab;
  };
  // check 11: number 1201, due 1403/02/05
  const QList<Case> cases = {
      {"وصول چک به شماره 1201 سررسید 1403/02/05 به حساب صندوق", "وصول چک", "به حساب صندوق"},
      {"برگشت چک دریافتنی به شماره 1201 سررسید 1403/02/05", "برگشت چک دریافتنی", ""},
      {"چک به شماره 12010 سررسید 1403/02/05 x", "چک", "x"},  // the number is followed at once: as it is found
      {"متن بی ربط", "", ""},
      {"پرداخت به شماره 999 سررسید 1403/02/06", "", ""},
  };
  qint64 id = 960;
  for (const Case& k : cases) {
    // Only the lines are deleted, so the query returns the one entry of the current case. The
    // headers stay, which is why each case takes a new voucher ID.
    exec("DELETE FROM tbl_Document_Detail WHERE CheckGUID = 5011");
    actionVoucher(id, id, "1403/02/02", 5011, k.comment, 101, 1, 0, 0, 103, 2);
    ++id;
    // A NULL on either side would make the joined value NULL, so "|" for an unmatched text also
    // proves that both parts are empty strings.
    EXPECT_EQ(value("SELECT Action || '|' || Hesab FROM FUN_PM_CheckHistory(5011)"), k.action + "|" + k.hesab)
        << k.comment.toStdString();
  }
}

TEST_F(CheckSearchTest, WindowPicturesOfTheSearchAndTheHistory) {
  TCheckSearch c(nullptr, dm.get());
  c.OpenSearch(false);
  // Check 11, number 1201, contains a 0 and has the earliest due date, so it heads the result; the
  // voucher below is posted for its GUID.
  c.frmCheckSearch->edNumber->setText("0");
  c.SearchComplete();
  testsupport::PictureCheck pic(c.frmCheckSearch, QSize(1600, 1000));
  pic.save("treasury_check_search");
  EXPECT_TRUE(pic.ColumnsVisible(c.frmCheckSearch->DBGridList, {"ردیف", "شماره چک", "مبلغ", "صاحب چک"}));
  EXPECT_TRUE(pic.RightAligned(c.frmCheckSearch->DBGridList, "صاحب چک"));
  actionVoucher(951, 40, "1403/02/03", 5011, "وصول چک به شماره 1201 سررسید 1403/02/05 به حساب بانک ملت", 101, 2, 1,
                3, 103, 2);
  // Row 0 is check 11, whose history now has the voucher just posted, so the action and account
  // columns have something to show.
  c.frmCheckSearch->DBGridList->GotoViewRow(0);
  ASSERT_TRUE(c.OpenDetails());
  testsupport::PictureCheck hist(c.frmCheckCycle, QSize(1600, 1000));
  hist.save("treasury_check_history");
  EXPECT_TRUE(hist.Readable(c.frmCheckCycle->edKind));
  EXPECT_TRUE(hist.ColumnsVisible(c.frmCheckCycle->DBGridList, {" شرح عملیات", " حساب"}));
}

}  // namespace
