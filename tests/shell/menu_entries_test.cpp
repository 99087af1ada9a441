// The main menu and the ribbon: one table, filtered by the user's rights three
// levels deep; the ribbon follows the rights of its menu entries; a key belongs
// to the first entry in menu order.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "ShellTest.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"

namespace {
const QString kTopLevel[] = {"خرید و فروش", "دریافت و پرداخت", "انبارداری", "حسابداری", "حقوق و دستمزد",
                             "سامانه های مالیاتی", "اطلـاعات پایه", "امکانات", "تنظیمات", "راهنما"};
const int kTopTags[] = {1, 2, 3, 4, 0, 5, 6, 9, 10, 0};
QString path(std::initializer_list<const char*> parts) {
  QStringList p;
  for (const char* s : parts) p << QString::fromUtf8(s);
  return p.join(TMainMenu::PathSeparator());
}
}  // namespace

class MenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launcher = std::make_unique<TMainClass>(nullptr, dm.get());
    // the window's activation runs no login dialog: login() below does its part
    launcher->LoginRunner = [] { return true; };
    window = std::make_unique<TfrmMain>();
    menu = new TMainMenu(window.get(), launcher.get());
    launcher->Entries.Show_Document_Detail.Install([this] { calls << "Show_Document_Detail"; });
    launcher->Entries.Show_AccountCard.Install([this] { calls << "Show_AccountCard"; });
    launcher->Entries.Show_TarazAzmayeshi.Install([this] { calls << "Show_TarazAzmayeshi"; });
    launcher->Entries.Show_CheckSearch.Install([this] { calls << "Show_CheckSearch"; });
    launcher->Entries.Show_HesabKolForm.Install([this] { calls << "Show_HesabKolForm"; });
    launcher->Entries.RasGiriCheck.Install([this] { calls << "RasGiriCheck"; });
    launcher->Entries.IntelligenceRasGiri.Install([this] { calls << "IntelligenceRasGiri"; });
    security->sUSER_ID = "2";
    security->sUSER_NAME = "clerk";
    addUser(2, "clerk", "12345");
  }
  void TearDown() override {
    window.reset();
    launcher.reset();
    ShellTest::TearDown();
  }
  // A fresh window and menu, as at the start of the program.
  void rebuild() {
    window.reset();
    window = std::make_unique<TfrmMain>();
    menu = new TMainMenu(window.get(), launcher.get());
  }
  void deny(int role) {
    exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
         "VALUES (2, :r, 0, 0, 0, 0)",
         {{"r", role}});
  }
  // The login's part: menu attached, filtered by the user's rights, ribbon shown.
  void login() {
    window->setMenuBar(window->MainMenuTolvane);
    security->CheckSoftware_Granting(window->MainMenuTolvane);
    window->pnlRibbon->show();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void press(const char* key) {
    const QKeySequence k(QString::fromLatin1(key), QKeySequence::PortableText);
    QTest::keyClick(window.get(), Qt::Key(k[0].key()), k[0].keyboardModifiers());
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TMainClass> launcher;
  std::unique_ptr<TfrmMain> window;
  TMainMenu* menu = nullptr;
  QStringList calls;
};

TEST_F(MenuTest, TenTopLevelEntriesWithTheirTagsAndEntriesUnderEach) {
  const QList<QAction*> tops = window->MainMenuTolvane->actions();
  ASSERT_EQ(tops.size(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(TMainMenu::Caption(tops[i]), kTopLevel[i]);
    EXPECT_EQ(TSecurity::MenuTag(tops[i]), kTopTags[i]) << kTopLevel[i].toStdString();
    ASSERT_TRUE(tops[i]->menu());
    EXPECT_FALSE(tops[i]->menu()->actions().isEmpty()) << kTopLevel[i].toStdString();
  }
  // each entry of the table is in the menu, under its parents, with its tag
  int entries = 0;
  QStringList p;
  for (const TMenuEntryDef& d : TMainMenu::Table()) {
    while (p.size() >= d.level) p.removeLast();
    p << QString::fromUtf8(d.caption);
    QAction* a = menu->Entry(p.join(TMainMenu::PathSeparator()));
    ASSERT_TRUE(a) << p.join(" / ").toStdString();
    EXPECT_EQ(TSecurity::MenuTag(a), d.tag);
    ++entries;
  }
  EXPECT_GT(entries, 150);
  // the texts keep their own blanks and the key shows after a tab
  QAction* net = menu->Entry(path({"خرید و فروش", "گزارش خالص فروش - خرید "}));
  ASSERT_TRUE(net);
  EXPECT_EQ(TMainMenu::Caption(net), "گزارش خالص فروش - خرید ");
  QAction* voucher = menu->Entry(path({"حسابداری", "صدور/اصلـاح سند حسابداری"}));
  ASSERT_TRUE(voucher);
  EXPECT_TRUE(voucher->text().endsWith("\t" + QKeySequence("Ctrl+S").toString(QKeySequence::NativeText)));
  // disabled in the design; the backup is enabled
  EXPECT_FALSE(menu->Entry(path({"حقوق و دستمزد", "گزارش جامع"}))->isEnabled());
  EXPECT_FALSE(menu->Entry(path({"حقوق و دستمزد", "وام"}))->isEnabled());
  EXPECT_TRUE(menu->Entry(path({"امکانات", "تهیه کپی پشتیبان"}))->isEnabled());
  // the ribbon, top to bottom
  QStringList ribbon;
  for (QAction* a : window->pnlRibbon->actions()) ribbon << TMainMenu::Caption(a);
  EXPECT_EQ(ribbon, QStringList({"فاکتور فروش", "رسید دریافت", "کارت حساب", "ریزگردش حساب", "جستجوی چک",
                                 "سامانه مودیان", "سند حسابداری", "رسید پرداخت", "پنل اندروید"}));
  // features of subsystems not built yet are listed, not wired
  const QStringList pending = TMainMenu::PendingEntries();
  EXPECT_TRUE(pending.contains(path({"خرید و فروش", "فاکتور فروش"}) + " -> Show_Factor(1)"));
  for (const QString& s : pending) EXPECT_FALSE(s.contains("Show_AccountCard")) << s.toStdString();
}

TEST_F(MenuTest, EntriesAndRibbonCallTheLauncher) {
  menu->Entry(path({"حسابداری", "کارت حساب"}))->trigger();
  menu->Entry(path({"حسابداری", "تراز آزمایشی", "تراز آزمایشی کل"}))->trigger();
  menu->RibbonButton("سند حسابداری")->trigger();
  menu->RibbonButton("جستجوی چک")->trigger();
  menu->Entry(path({"دریافت و پرداخت", "راس گیری چک ها"}))->trigger();
  menu->Entry(path({"دریافت و پرداخت", "سامانه راس گیری هوشمند"}))->trigger();
  menu->Entry(path({"خرید و فروش", "فاکتور فروش"}))->trigger();  // not built yet: nothing
  EXPECT_EQ(calls, QStringList({"Show_AccountCard", "Show_TarazAzmayeshi", "Show_Document_Detail", "Show_CheckSearch",
                                "RasGiriCheck", "IntelligenceRasGiri"}));
}

// Denied roles at each of the three levels, and what the ribbon and the keys do.
TEST_F(MenuTest, RightsFilterThreeLevelsAndTheRibbonAndKeysFollow) {
  struct Case {
    const char* name;
    QList<int> denied;
    QStringList hidden;       // entries (paths) hidden
    QStringList shown;        // entries still shown
    QStringList ribbonHidden;
    const char* key;          // a key and whether it opens its entry
    bool keyOpens;
  } cases[] = {
      {"nothing denied", {}, {}, {path({"حسابداری"}), path({"حسابداری", "تراز آزمایشی", "تراز آزمایشی کل"})}, {}, "Ctrl+T", true},
      {"the accounting menu", {4},
       {path({"حسابداری"})},
       {path({"اطلـاعات پایه"})},
       {"کارت حساب", "ریزگردش حساب", "سند حسابداری"}, "F4", false},
      {"the trial-balance sub-menu", {4013},
       {path({"حسابداری", "تراز آزمایشی"})},
       {path({"حسابداری"}), path({"حسابداری", "کارت حساب"})},
       {}, "Ctrl+T", false},
      {"one entry", {4005},
       {path({"حسابداری", "کارت حساب"})},
       {path({"حسابداری", "صدور/اصلـاح سند حسابداری"})},
       {"کارت حساب"}, "F4", false},
      {"a role with separate rights, view granted", {}, {}, {path({"حسابداری", "صدور/اصلـاح سند حسابداری"})}, {},
       "Ctrl+S", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 2");
    for (int r : c.denied) deny(r);
    if (QString(c.name).contains("separate"))
      exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
           "VALUES (2, 4001, 1, 0, 0, 0)");
    login();
    for (const QString& p : c.hidden) EXPECT_FALSE(TMainMenu::EffectivelyVisible(menu->Entry(p))) << p.toStdString();
    for (const QString& p : c.shown) EXPECT_TRUE(TMainMenu::EffectivelyEnabled(menu->Entry(p))) << p.toStdString();
    for (QAction* b : window->pnlRibbon->actions()) {
      const bool hide = c.ribbonHidden.contains(TMainMenu::Caption(b));
      EXPECT_EQ(b->isVisible(), !hide) << TMainMenu::Caption(b).toStdString();
    }
    QAction* owner = menu->ShortcutOwner(c.key);
    ASSERT_TRUE(owner);
    int fired = 0;
    auto conn = QObject::connect(owner, &QAction::triggered, [&] { ++fired; });
    press(c.key);
    QObject::disconnect(conn);
    EXPECT_EQ(fired, c.keyOpens ? 1 : 0) << c.key;
    rebuild();
  }
}

TEST_F(MenuTest, AKeyBelongsToTheFirstEntryInMenuOrder) {
  QAction* warehouseCard = menu->Entry(path({"انبارداری", "کارت انبار"}));
  QAction* goods = menu->Entry(path({"اطلـاعات پایه", "تعریف کالـا و خدمات"}));
  QAction* kardexPerson = menu->Entry(path({"انبارداری", "کاردکس اشخاص"}));
  QAction* amani = menu->Entry(path({"انبارداری", "گزارش کالـاهای امانی"}));
  EXPECT_EQ(menu->ShortcutOwner("Ctrl+K"), warehouseCard);
  EXPECT_EQ(menu->ShortcutOwner("Ctrl+A"), kardexPerson);
  // both show their key
  EXPECT_TRUE(goods->text().contains('\t'));
  EXPECT_TRUE(amani->text().contains('\t'));

  QMap<QAction*, int> fired;
  for (QAction* a : {warehouseCard, goods, kardexPerson, amani})
    QObject::connect(a, &QAction::triggered, [&fired, a] { ++fired[a]; });

  // before login the keys do nothing
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  press("Ctrl+K");
  EXPECT_EQ(fired.value(warehouseCard), 0);

  login();
  press("Ctrl+K");
  press("Ctrl+A");
  EXPECT_EQ(fired.value(warehouseCard), 1);
  EXPECT_EQ(fired.value(kardexPerson), 1);
  EXPECT_EQ(fired.value(goods), 0);
  EXPECT_EQ(fired.value(amani), 0);

  // the first entry's menu denied: the key does nothing, even though the second is allowed
  deny(3);
  security->CheckSoftware_Granting(window->MainMenuTolvane);
  EXPECT_TRUE(TMainMenu::EffectivelyEnabled(goods));
  press("Ctrl+K");
  EXPECT_EQ(fired.value(warehouseCard), 1);
  EXPECT_EQ(fired.value(goods), 0);
  // and a key of a wired entry reaches the launcher
  press("Ctrl+C");
  EXPECT_EQ(calls, QStringList({"Show_HesabKolForm"}));
}
