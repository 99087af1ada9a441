// The account activity's keys beside its buttons: Shift+F4 opens the party's
// goods card, Shift+F5 the account's checks, both for the account the window
// shows.
#include "SalesFixture.h"
#include "factorlist/FactorListEntries.h"
#include "forms/TPagedListModel.h"
#include "filter/TMainFilter.h"
#include "kardex/TfrmKardexGoodsPerson.h"
#include "launcher/TMainClass.h"
#include "turnover/TKarkardHesab.h"
#include "turnover/TfrmKarkardHesab.h"

namespace {

using salestest::SalesTest;

class AccountActivityKeysTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.install(&TMainFilter::SetMainWindowSource, [] { return QRect(0, 0, 1600, 1000); });
    hooks.set(TKarkardHesab::ShowCheckListHook, nullptr);
  }
};

TEST_F(AccountActivityKeysTest, ShiftF4AndShiftF5OpenThePartyCardAndTheChecksOfTheAccount) {
  TMainClass launcher(nullptr, dm.get());
  FactorListEntries::Register(launcher);
  // the checks' window belongs to the treasury; here it records what it was asked
  QStringList checksAsked;
  TKarkardHesab::ShowCheckListHook = [&](const QString& k, const QString& m, const QString& t1, const QString& t2,
                                         const QString& name) {
    checksAsked << QStringList{k, m, t1, t2, name}.join('|');
  };

  TKarkardHesab karkard(nullptr, dm.get());
  karkard.SetValues("103", "1", "1", "2", "شرکت آلفا");
  QStringList goods;
  bool cardShown = false;
  auto t = whenShown<TfrmKarkardHesab>([&](TfrmKarkardHesab* w) {
    whenShown<TfrmKardexGoodsPerson>(
        [&](TfrmKardexGoodsPerson* card) {
          for (int r = 0; r < card->Model->rowCount(); ++r) goods << card->Model->Field(r, "GoodsName").toString();
        },
        &cardShown);
    key(Qt::Key_F4, Qt::ShiftModifier);
    // the card closed; the activity is on top again
    EXPECT_EQ(QApplication::activeModalWidget(), w);
    key(Qt::Key_F5, Qt::ShiftModifier);
  });
  karkard.ShowKarkard(false);
  EXPECT_TRUE(cardShown);
  EXPECT_EQ(goods, QStringList({"مانده از قبل", "ماست", "شیر پاستوریزه"}));
  EXPECT_EQ(checksAsked, QStringList{"103|1|1|2|شرکت آلفا"});
}

}  // namespace
