// The invoice's date as a bookkeeper types it into the shown window: a digit
// the calendar refuses is said at once, and neither Enter nor Ctrl+S turns what
// is left into another date that is then saved.
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include "InvoiceFixture.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"

using namespace salestest;

namespace {

class InvoiceDateTypingTest : public InvoiceTest {
 protected:
  // The common year 1404 is the working year.
  void useCommonYear() {
    dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
    dm->sFinancialYear_Name = "1404";
    dm->sFinancailYear_StartDATE = "1404/01/01";
    dm->sFinancailYear_EndDATE = "1404/12/29";
  }
  // A new sale of milk to Ali in the shown window, ready for its date.
  void startSale() {
    put({{seeded::kGoodsMilk, "2", "1000", "0", "200"}});
    asNewInvoice(1);
    open(1);
    form()->edHesabCoding->SetKolCode("103");
    form()->edHesabCoding->SetMoeenCode("1");
    form()->edHesabCoding->SetTaf1Code("1");
    form()->edHesabCoding->SetTaf2Code(QString::number(seeded::kPartyAli));
    form()->show();
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
  }
};

}  // namespace

TEST_F(InvoiceDateTypingTest, ARefusedDigitIsSaidAndNoOtherDateIsSaved) {
  useCommonYear();
  startSale();
  TEditDate2* date = form()->edFactor_Date;
  const QString written = footprint();
  // a day refused after the month typed over 1404/01/10 is left to be typed: the
  // day the box held beside the month typed would be a date nobody typed, so it
  // is typed anew before the date goes on
  struct Case {
    const char* keys;
    QString message;
    const char* shown;
  } cases[] = {
      {"14041230", QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است"), "1404/12/"},
      {"14040731", QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست."), "1404/07/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    date->SetDateValue("1404/01/10");
    date->SetFocus();
    QApplication::processEvents();
    answers.entries.clear();
    typeKeys(QString::fromLatin1(c.keys));
    EXPECT_EQ(answers.texts(), QStringList{c.message});
    ASSERT_EQ(date->GetDateValue(), c.shown);
    // Enter says it again and stays; so does Ctrl+S, which writes nothing
    press(Qt::Key_Return);
    EXPECT_EQ(answers.texts(), (QStringList{c.message, c.message}));
    EXPECT_TRUE(date->edDay->hasFocus());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers.texts(), (QStringList{c.message, c.message, c.message}));
    EXPECT_EQ(date->GetDateValue(), c.shown);
    EXPECT_EQ(footprint(), written);
  }
  // saved by Ctrl+S, the sale not settled: the dates of the year's invoices
  const auto saved = [this] {
    whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
    press(Qt::Key_S, Qt::ControlModifier);
    return value("SELECT string_agg(Factor_Date, ',' ORDER BY FactorID) FROM tbl_Factor_Header WHERE YearCode = :y",
                 {{"y", seeded::kEmptyYear}});
  };
  // the date typed anew is the one saved
  date->SetFocus();
  QApplication::processEvents();
  typeKeys("14041229");
  EXPECT_EQ(saved(), "1404/12/29") << answers.texts().join("\n").toStdString();

  // a month refused over the date the user had leaves that date: Enter goes on
  // and Ctrl+S saves it, with nothing more to say
  startSale();
  date = form()->edFactor_Date;
  date->SetDateValue("1404/01/10");
  date->SetFocus();
  QApplication::processEvents();
  answers.entries.clear();
  typeKeys("140413");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("فرمت ماه ورودی اشتباه است.")});
  EXPECT_EQ(date->GetDateValue(), "1404/01/10");
  press(Qt::Key_Return);
  EXPECT_TRUE(date->edDay->hasFocus());
  answers.entries.clear();
  EXPECT_EQ(saved(), "1404/12/29,1404/01/10") << answers.texts().join("\n").toStdString();
}

TEST_F(InvoiceDateTypingTest, AMonthTypedOverA31stIsRefusedAsItIsTyped) {
  // Shahrivar 31 proposed, the month clicked and typed 07: refused at once and
  // said (no 31st of Mehr is ever shown, and the day is not emptied for it); the
  // date stays the proposed one and nothing is written
  useCommonYear();
  startSale();
  TEditDate2* date = form()->edFactor_Date;
  const QString written = footprint();
  const QString half = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
  date->SetDateValue("1404/06/31");
  QTest::mouseClick(date->edMonth, Qt::LeftButton);
  QApplication::processEvents();
  answers.entries.clear();
  typeKeys("07");
  EXPECT_EQ(answers.texts(), QStringList{half});
  EXPECT_EQ(date->GetDateValue(), "1404/06/31");
  EXPECT_TRUE(date->edMonth->hasFocus());
  EXPECT_EQ(footprint(), written);
}
