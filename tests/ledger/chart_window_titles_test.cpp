// The chart's lists and the system accounts carry their feature's name in
// the title bar, not the program's.
#include "LedgerFixture.h"
#include "chart/TKol.h"
#include "chart/TMoeen.h"
#include "chart/TTafsiliGroup.h"
#include "entity/TfrmBaseEntity.h"
#include "forms/WindowLook.h"
#include "settings/TAccSetting.h"
#include "settings/TComment.h"
#include "settings/TCostCenter.h"

using namespace ledgertest;

// The test runs on the plain ledger fixture, which does not start the launcher by itself, so
// `useLauncher` has to come before any case is opened.
TEST_F(LedgerTest, ChartListsAreTitledByTheirFeature) {
  useLauncher();
  // The subsidiary list's title is built from its feature name and the account name passed in, so
  // that case checks both parts.
  const struct {
    const char* name;
    std::function<void()> open;
    QString title;
  } cases[] = {
      {"general accounts", [this] { launcher->Show_HesabKolForm(); }, QStringLiteral("حساب های کل")},
      {"subsidiary accounts", [this] { launcher->Show_HesabMoeenForm("101", QStringLiteral("موجودی نقد و بانک")); },
       QStringLiteral("حساب های معین - موجودی نقد و بانک")},
      {"detail groups", [this] { launcher->Show_TafsiliGroup(); }, QStringLiteral("تعریف گروه تفصیلی شناور")},
      {"system accounts", [this] { launcher->Show_AccSettingForm(); }, QStringLiteral("تنظیم کدهای حسابداری")},
      {"comments", [this] { launcher->Show_Comment(); }, QStringLiteral("تعریف شرح های آماده")},
      {"cost centres, titled by their own caption", [this] { launcher->Show_CostCenter(); },
       QStringLiteral("تعریف مرکز هزینه")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The title is copied while the window is open and compared after the call returns.
    QString shown;
    // Tells a window that never opened from one with an empty title.
    bool ran = false;
    whenShown<TfrmBaseEntity>([&](TfrmBaseEntity* f) { shown = f->windowTitle(); }, &ran);
    c.open();
    EXPECT_TRUE(ran);
    EXPECT_EQ(shown, c.title);
    // Guards against the expected title and the program's caption ever being the same text, which
    // would make the comparison above prove nothing.
    EXPECT_NE(shown, WindowLook::programCaption());
  }
}
