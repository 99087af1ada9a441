// The ras windows as the user meets them: from the menu through the card
// browser, the header dialog, the list window with its row dialog and check
// picker, and the smart schedule window.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "DateInput.h"
#include "RasFixture.h"
#include "TreasuryLauncher.h"
#include "controls/TEditBox.h"
#include "date/TEditDate2.h"
#include "launcher/TMainClass.h"
#include "ras/TfrmHeaderRasList.h"
#include "ras/TfrmInputCheck.h"
#include "ras/TfrmListRasCheck.h"
#include "ras/TfrmRasIntelligence.h"
#include "ras/TfrmSearchChecks.h"

namespace {

using rastest::RasTest;

// With KELVARO_SHOT_DIR set, each window is kept as a picture at 1600x1000.
void shot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KELVARO_SHOT_DIR");
  if (dir.isEmpty()) return;
  const QSize old = w->size();
  if (w->isWindow() && (w->width() > 1000 || qobject_cast<TfrmListRasCheck*>(w) || qobject_cast<TfrmDetailRasList*>(w)))
    w->resize(1600, 1000);
  QApplication::processEvents();
  w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
  w->resize(old);
}

class RasWindowsTest : public RasTest {};

TEST_F(RasWindowsTest, ANewListFromTheCardBrowserToTheCard) {
  bool browserShown = false, headerShown = false, listShown = false, pickerShown = false;
  // the list window: the row dialog is already open beside it
  whenShown<TfrmDetailRasList>(
      [&](TfrmDetailRasList* w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->findChild<TfrmInputCheck*>() && w->findChild<TfrmInputCheck*>()->isVisible(); }, 2000));
        TfrmInputCheck* in = w->findChild<TfrmInputCheck*>();
        EXPECT_EQ(in->btnOK->text(), " افزودن (F2)");
        EXPECT_EQ(in->edSarResid->GetDateValue(), "1403/02/01");
        EXPECT_FALSE(in->isModal());
        shot(in, "ras_input_check");
        in->edSarResid->SetDateValue("1403/02/10");
        in->edMoney->SetValue("1000000");
        in->btnOK->click();
        EXPECT_TRUE(in->isVisible());  // add mode stays for the next row
        // the picker fills the next row from a check of the register
        whenShown<TfrmSearchChecks>(
            [&](TfrmSearchChecks* p) {
              EXPECT_EQ(p->ADOQList.RecordCount(), 3);
              p->edSearch->setFocus();
              type(p->edSearch, "6543");
              EXPECT_EQ(p->ADOQList.RecordCount(), 1);
              shot(p, "ras_search_checks");
              key(Qt::Key_Return);
            },
            &pickerShown);
        in->btnSearch->click();
        EXPECT_EQ(in->edSarResid->GetDateValue(), "1403/03/01");
        EXPECT_EQ(in->edMoney->Value(), "2500000");
        in->btnOK->click();
        in->close();
        EXPECT_FALSE(in->isVisible());
        EXPECT_EQ(gridRows(*w), (QStringList{"1403/02/10|9|1000000", "1403/03/01|31|2500000"}));
        EXPECT_EQ(w->lblRasText->text(), "24روز (معادل با 24 روز است.)");
        EXPECT_EQ(w->lblRasDate->text(), "1403/02/25");
        shot(w, "ras_detail_list");
        w->popSave->trigger();
        EXPECT_EQ(answers.last(), "لیست چک ها ذخیره شد.");
        // edit the current row through the dialog: it closes after OK
        w->SetCurrentRow(0);
        w->popEdit->trigger();
        EXPECT_EQ(in->btnOK->text(), " اصلاح (F2)");
        EXPECT_EQ(in->edMoney->Value(), "1000000");
        in->edMoney->SetValue("1500000");
        in->btnOK->click();
        EXPECT_FALSE(in->isVisible());
        EXPECT_EQ(w->Rows.At(0).cMoney, Money(1500000));
        w->popSave->trigger();
      },
      &listShown);
  whenShown<TfrmHeaderRasList>(
      [&](TfrmHeaderRasList* h) {
        EXPECT_EQ(h->pnlHeader->text(), "مشخصات لیست راس گیری (جدید)");
        EXPECT_EQ(h->edBaseDate->GetDateValue(), "1403/02/01");
        h->edComment->SetValue("چک های اردیبهشت");
        shot(h, "ras_header");
        key(Qt::Key_F2);
      },
      &headerShown);
  whenShown<TfrmListRasCheck>(
      [&](TfrmListRasCheck* b) {
        EXPECT_TRUE(b->lblEmpty->isVisible());
        EXPECT_EQ(b->lblEmpty->text(), "لیست خالی است!");
        shot(b, "ras_cards_empty");
        key(Qt::Key_Insert);
        // back from the list: one card
        EXPECT_TRUE(b->isVisible());
        ASSERT_EQ(b->Cards.size(), 1);
        EXPECT_FALSE(b->lblEmpty->isVisible());
        EXPECT_EQ(b->CardTexts(0), (QStringList{"4,000,000", "22روز (معادل با 22 روز است.)", "چک های اردیبهشت",
                                                "1403/02/01", "2"}));
        shot(b, "ras_cards");
        key(Qt::Key_Escape);
      },
      &browserShown);
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowHeaderRasList();
  EXPECT_TRUE(browserShown && headerShown && listShown && pickerShown);
  EXPECT_EQ(storedRows(1), (QStringList{"1403/02/10|9|1500000", "1403/03/01|31|2500000"}));
  EXPECT_EQ(value("SELECT InUse || '|' || Comment FROM tbl_CheckRasHeader"), "0|چک های اردیبهشت");
  EXPECT_EQ(advisoryLocks(), "0");
}

TEST_F(RasWindowsTest, ADateThatCannotExistIsNeitherTheBaseDateNorARowsDate) {
  // the base date: the month clicked and typed 07, then 31 for the day: refused
  // at the 1 and said, the day left to be typed (the day it held beside the
  // month typed would be a date nobody typed); F2 then says it again and keeps
  // the dialog and what was typed until the day is typed
  const QString half = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
  // straight to the part with the focus: the row dialog is not the modal window on top
  const auto typeKeys = [](const char* keys) {
    for (const char* k = keys; *k; ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + (*k - '0')));
      QCoreApplication::processEvents();
    }
  };
  bool headerShown = false, listShown = false;
  whenShown<TfrmHeaderRasList>(
      [&](TfrmHeaderRasList* h) {
        answers.entries.clear();
        QTest::mouseClick(h->edBaseDate->edMonth, Qt::LeftButton);
        testsupport::settleEvents();
        typeKeys("0731");
        EXPECT_EQ(answers.texts(), QStringList{half});
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), (QStringList{half, half}));
        EXPECT_TRUE(h->isVisible());
        EXPECT_EQ(h->edBaseDate->GetDateValue(), "1403/07/");
        EXPECT_TRUE(h->edBaseDate->edDay->hasFocus());
        testsupport::saveWithMessage(h, half, ErrorMsg, QStringLiteral("ras_header_refusal"));
        h->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h));
        h->edBaseDate->edMonth->setFocus();
        typeKeys("0231");
        key(Qt::Key_F2);
      },
      &headerShown);
  // a row's due date: pasted or typed, a date that cannot exist adds no row
  whenShown<TfrmDetailRasList>(
      [&](TfrmDetailRasList* w) {
        EXPECT_EQ(w->edBaseDate->GetDateValue(), "1403/02/31");
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->findChild<TfrmInputCheck*>() && w->findChild<TfrmInputCheck*>()->isVisible(); }, 2000));
        TfrmInputCheck* in = w->findChild<TfrmInputCheck*>();
        in->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(in));
        in->edMoney->SetValue("1000000");
        in->edSarResid->SetDateValue("1403/02/31");
        answers.entries.clear();
        testsupport::pasteInto(in->edSarResid->edMonth, "07");
        testsupport::dropOnto(in->edSarResid->edYear, "1404/12/30");
        EXPECT_EQ(answers.texts(), (QStringList{half, QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است")}));
        EXPECT_EQ(in->edSarResid->GetDateValue(), "1403/02/31");
        // a month typed over it: refused at once and said; the day is not emptied
        // for it, and the date stays the one the row had
        QTest::mouseClick(in->edSarResid->edMonth, Qt::LeftButton);
        testsupport::settleEvents();
        answers.entries.clear();
        typeKeys("07");
        EXPECT_EQ(answers.texts(), QStringList{half});
        EXPECT_EQ(in->edSarResid->GetDateValue(), "1403/02/31");
        EXPECT_TRUE(in->edSarResid->edMonth->hasFocus());
        EXPECT_TRUE(in->isVisible());
        EXPECT_EQ(gridRows(*w), QStringList{});
        in->close();
      },
      &listShown);
  whenShown<TfrmListRasCheck>([&](TfrmListRasCheck*) {
    key(Qt::Key_Insert);
    key(Qt::Key_Escape);
  });
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowHeaderRasList();
  EXPECT_TRUE(headerShown && listShown);
}

TEST_F(RasWindowsTest, ACancelledHeaderOpensNothing) {
  whenShown<TfrmHeaderRasList>([&](TfrmHeaderRasList*) { key(Qt::Key_Escape); });
  whenShown<TfrmListRasCheck>([&](TfrmListRasCheck*) {
    key(Qt::Key_Insert);
    key(Qt::Key_Escape);
  });
  TRasGiriCheck c(nullptr, dm.get());
  c.ShowHeaderRasList();
  EXPECT_EQ(value("SELECT count(*) FROM tbl_CheckRasHeader"), "0");
}

TEST_F(RasWindowsTest, TheCheckPickerSearchesNumbersLiterally) {
  TfrmSearchChecks p(*dm);
  struct Case {
    const char* text;
    int rows;
  } cases[] = {{"", 3}, {"654", 1}, {"77", 1}, {"%", 0}, {"1", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    p.FillChecks(QString::fromUtf8(k.text));
    EXPECT_EQ(p.DBGridSearch->RowCount(), k.rows);
  }
  p.FillChecks("654321");
  EXPECT_EQ(gridColumn(p.DBGridSearch, "ActiveName"), QStringList{"فعال  "});
  p.popSelectClick();
  EXPECT_TRUE(p.bResult);
  EXPECT_EQ(p.sCheck_Number, "654321");
  EXPECT_EQ(p.sCheck_Money, "2500000");
  EXPECT_EQ(p.sSarResid_Date, "1403/03/01");
  EXPECT_FALSE(p.sCheckGUID.isEmpty());
  // nothing to choose: nothing chosen
  TfrmSearchChecks empty(*dm);
  empty.FillChecks("999999");
  empty.popSelectClick();
  EXPECT_FALSE(empty.bResult);
}

TEST_F(RasWindowsTest, TheLauncherOpensBothWindows) {
  TMainClass launcher(nullptr, dm.get());
  TreasuryLauncher::RegisterTreasury();
  ASSERT_TRUE(launcher.Entries.RasGiriCheck.Installed());
  ASSERT_TRUE(launcher.Entries.IntelligenceRasGiri.Installed());
  bool cards = false, smart = false;
  whenShown<TfrmListRasCheck>([&](TfrmListRasCheck*) { key(Qt::Key_Escape); }, &cards);
  launcher.RasGiriCheck();
  whenShown<TfrmRasIntelligence>(
      [&](TfrmRasIntelligence* w) {
        w->edTotalMoney->SetValue("10000000");
        w->edCountChk->SetValue("3");
        w->edRas->SetValue("45");
        w->btnCalc->click();
        shot(w, "ras_intelligence");
        key(Qt::Key_F2);
        EXPECT_EQ(answers.last(), "لیست چک ها ذخیره شد.");
        EXPECT_TRUE(w->isVisible());
        key(Qt::Key_Escape);
      },
      &smart);
  launcher.IntelligenceRasGiri();
  EXPECT_TRUE(cards && smart);
  EXPECT_EQ(rows("SELECT CheckRasID || '|' || InUse FROM tbl_CheckRasHeader"), QStringList{"1|0"});
  EXPECT_EQ(storedRows(1).size(), 3);
}

}  // namespace
