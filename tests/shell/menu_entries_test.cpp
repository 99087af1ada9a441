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
#include "security/TUsers.h"

namespace {
const QString kTopLevel[] = {"خرید و فروش", "دریافت و پرداخت", "انبارداری", "حسابداری", "حقوق و دستمزد",
                             "سامانه های مالیاتی", "اطلـاعات پایه", "امکانات", "تنظیمات", "راهنما"};
const int kTopTags[] = {1, 2, 3, 4, 7, 5, 6, 9, 10, 0};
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
    launcher->Entries.Show_Factor.Install([this](int title) { calls << QString("Show_Factor(%1)").arg(title); });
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
  // every feature of the menu is wired now
  const QStringList pending = TMainMenu::PendingEntries();
  EXPECT_TRUE(pending.isEmpty()) << pending.join(QStringLiteral("\n")).toStdString();
}

TEST_F(MenuTest, EntriesAndRibbonCallTheLauncher) {
  menu->Entry(path({"حسابداری", "کارت حساب"}))->trigger();
  menu->Entry(path({"حسابداری", "تراز آزمایشی", "تراز آزمایشی کل"}))->trigger();
  menu->RibbonButton("سند حسابداری")->trigger();
  menu->RibbonButton("جستجوی چک")->trigger();
  menu->Entry(path({"دریافت و پرداخت", "راس گیری چک ها"}))->trigger();
  menu->Entry(path({"دریافت و پرداخت", "سامانه راس گیری هوشمند"}))->trigger();
  menu->Entry(path({"خرید و فروش", "فاکتور فروش"}))->trigger();
  menu->Entry(path({"انبارداری", "ورود / خروج به انبار", "رسید انبار"}))->trigger();
  menu->Entry(path({"خرید و فروش", "لیست فاکتورها"}))->trigger();  // not built yet: nothing
  EXPECT_EQ(calls, QStringList({"Show_AccountCard", "Show_TarazAzmayeshi", "Show_Document_Detail", "Show_CheckSearch",
                                "RasGiriCheck", "IntelligenceRasGiri", "Show_Factor(1)", "Show_Factor(15)"}));
}

// Every role the program asks, from wherever it takes it, is a row among the
// roles: the rights editor shows only those, so a role without a row can never
// be refused. The sources are the program's own tables: the menu, the launcher
// entries (also those whose role depends on their arguments), the invoice
// titles' mapping over every code a title may have, and the roles features ask
// beside their entries.
TEST_F(MenuTest, EveryRoleTheProgramAsksIsAmongTheRoles) {
  QMap<QString, int> asked;  // where -> role
  QStringList p;
  for (const TMenuEntryDef& d : TMainMenu::Table()) {
    while (p.size() >= d.level) p.removeLast();
    p << QString::fromUtf8(d.caption);
    asked.insert("menu: " + p.join(TMainMenu::PathSeparator()), d.tag);
  }
  TMainClass::TEntries& e = launcher->Entries;
  for (int code = 0; code < 1000; ++code) {
    asked.insert(QString("title %1").arg(code), TSecurity::GET_FactorsTAG(code));
    asked.insert(QString("Show_Factor(%1)").arg(code), e.Show_Factor.RoleTag(code));
  }
  for (int k = 0; k < kReportKindCount; ++k)
    asked.insert(QString("ShowFactorReports(%1)").arg(k), e.ShowFactorReports.RoleTag(TReportKind(k)));
  for (const TReportCreatorType t : {rctFactorGoods, rctDocumentAccount})
    asked.insert(QString("ShowReportCreator(%1)").arg(int(t)), e.ShowReportCreator.RoleTag(t));
  for (TLauncherEntry<void()>* n :
       {&e.Show_CheckSearch, &e.RasGiriCheck, &e.IntelligenceRasGiri, &e.Show_HesabKolForm, &e.Show_TafsiliGroup,
        &e.Show_AccSettingForm, &e.Show_CostCenter, &e.Show_Comment, &e.Show_SearchHesab, &e.Show_Document_Detail,
        &e.Show_Document_List, &e.Show_PrintDocument, &e.Show_DocumentSearch, &e.Show_AccountCard,
        &e.Show_RizGardeshHesab, &e.Show_KarkardHesab, &e.Show_AccountCardGroup, &e.Show_ListBed, &e.Show_ListBes,
        &e.Show_ListBedBes, &e.Show_TarazAzmayeshi, &e.Show_PrintTarazAz, &e.Export_TarazToExcel,
        &e.Show_Report_DRozKolLevel, &e.Show_Report_DRoz, &e.Show_Report_DKol, &e.Show_Report_DAccountsKol,
        &e.Show_TarazCostCenter, &e.Show_TarazHesabGroup, &e.Show_DocListNoCostCenter, &e.Show_PrintHesabs,
        &e.Show_ExportExcelHesabs, &e.Show_AvalDore, &e.ShowDafater, &e.Show_Kargah, &e.Show_Personel,
        &e.Show_Elemnt, &e.Show_Elemnt_Karkard, &e.Show_monthData, &e.Show_CalcList, &e.Show_TaxRate,
        &e.ShowMobileReport, &e.ShowMoavdian, &e.ShowMovadianCSR, &e.Show_Factors, &e.Show_FactorKind,
        &e.Show_SearchGoods, &e.Show_GoodsGroup, &e.Show_StoreHouse, &e.Show_UnitsForm, &e.Show_FactorList,
        &e.ShowKardexGoods, &e.ShowKardexPerson, &e.Show_Payment_List_Daryafty, &e.Show_Payment_List_Pardakhty,
        &e.Show_CheckList_CycleDaryaftPardakht, &e.Show_CheckList_CycleDaryaftPardakht_Month, &e.ShowFormolTolid,
        &e.Show_Telephone, &e.Show_Manategh, &e.ConvertFromSQL2000})
    asked.insert(QString::fromLatin1(n->Name()), n->RoleTag());
  asked.insert("Show_Peyment_Insert", e.Show_Peyment_Insert.RoleTag(0));
  asked.insert("Show_Peyment_Edit", e.Show_Peyment_Edit.RoleTag(1, QStringLiteral("1")));
  asked.insert("Show_CheckList_Forward", e.Show_CheckList_Forward.RoleTag(false));
  asked.insert("the check reminder after login", TMainClass::kTreasuryRole);
  asked.insert("the tax settings", TMainClass::kTaxSetupRole);
  for (const TUsers::TAdministratorRole& r : TUsers::AdministratorRoles()) {
    asked.insert(QString("the administrator's %1").arg(r.tag), r.tag);
    asked.insert(QString("above the administrator's %1").arg(r.tag), r.aboveTag);
  }

  QVariantList tags;
  for (const int tag : asked) tags << tag;
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT TagID FROM tbl_Roles WHERE TagID = ANY(:tags::integer[])",
                              fixtureBeside(dm->MainADOConnection), {{"tags", tags}});
  QSet<int> rows;
  for (q.First(); !q.Eof(); q.Next()) rows << int(q.FieldByName("TagID").AsInteger());
  for (auto it = asked.cbegin(); it != asked.cend(); ++it)
    if (it.value() != 0) EXPECT_TRUE(rows.contains(it.value())) << it.key().toStdString() << " asks role " << it.value();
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

TEST_F(MenuTest, AKeyBelongsToTheFirstEntryInMenuOrderAndOnlyItShowsIt) {
  QAction* warehouseCard = menu->Entry(path({"انبارداری", "کارت انبار"}));
  QAction* goods = menu->Entry(path({"اطلـاعات پایه", "تعریف کالـا و خدمات"}));
  QAction* kardexPerson = menu->Entry(path({"انبارداری", "کاردکس اشخاص"}));
  QAction* amani = menu->Entry(path({"انبارداری", "گزارش کالـاهای امانی"}));
  // Ctrl+K is the goods definition's, beside which the menu shows it
  EXPECT_EQ(menu->ShortcutOwner("Ctrl+K"), goods);
  EXPECT_EQ(menu->ShortcutOwner("Ctrl+A"), kardexPerson);
  EXPECT_TRUE(goods->text().contains('\t'));
  EXPECT_TRUE(kardexPerson->text().contains('\t'));
  EXPECT_FALSE(warehouseCard->text().contains('\t'));
  // a later entry naming a taken key does not show it
  EXPECT_FALSE(amani->text().contains('\t'));

  QMap<QAction*, int> fired;
  for (QAction* a : {warehouseCard, goods, kardexPerson, amani})
    QObject::connect(a, &QAction::triggered, [&fired, a] { ++fired[a]; });

  // before login the keys do nothing
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  press("Ctrl+K");
  EXPECT_EQ(fired.value(goods), 0);

  login();
  press("Ctrl+K");
  press("Ctrl+A");
  EXPECT_EQ(fired.value(goods), 1);
  EXPECT_EQ(fired.value(kardexPerson), 1);
  EXPECT_EQ(fired.value(warehouseCard), 0);
  EXPECT_EQ(fired.value(amani), 0);

  // the first entry's menu denied: the key does nothing, even though the second is allowed
  deny(3);
  security->CheckSoftware_Granting(window->MainMenuTolvane);
  press("Ctrl+A");
  EXPECT_EQ(fired.value(kardexPerson), 1);
  EXPECT_EQ(fired.value(amani), 0);
  // and a key of a wired entry reaches the launcher
  press("Ctrl+C");
  EXPECT_EQ(calls, QStringList({"Show_HesabKolForm"}));
}

// ---------------------------------------------------------------- rights at every entry

namespace {

// One launcher entry as the table sees it: its name, its role tag and a call
// through it with sample arguments (what another window's drill-down does).
struct TrackedEntry {
  QString name;
  int tag = 0;
  std::function<void()> call;
};

// The menu's role for an entry: its own tag, else the nearest sub-menu's above
// it (the top-level menus' tags are not the features').
QHash<QString, int> menuRoles() {
  QHash<QString, int> roles;
  QList<int> tags;
  QStringList path;
  for (const TMenuEntryDef& d : TMainMenu::Table()) {
    while (path.size() >= d.level) {
      path.removeLast();
      tags.removeLast();
    }
    path << QString::fromUtf8(d.caption);
    tags << d.tag;
    int role = 0;
    for (int i = int(tags.size()) - 1; i >= 1 && role == 0; --i) role = tags[i];
    roles.insert(path.join(TMainMenu::PathSeparator()), role);
  }
  return roles;
}

}  // namespace

class EntryRightsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    TMainClass::TEntries& e = launcher->Entries;
    track(e.Show_CheckSearch, {});
    track(e.Show_CheckList_Forward, {false});
    track(e.Show_HesabKolForm, {});
    track(e.Show_HesabMoeenForm, {QStringLiteral("101"), QStringLiteral("x")});
    track(e.Show_HesabFirstTafsili, {QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("x")});
    track(e.Show_TafsiliGroup, {});
    track(e.Show_HesabSecondTafsili, {QStringLiteral("1"), QStringLiteral("x"), 1});
    track(e.Show_AccSettingForm, {});
    track(e.Show_CostCenter, {});
    track(e.Show_Comment, {});
    track(e.Show_SearchHesab, {});
    for (TLauncherEntry<void()>* n :
         {&e.Show_Document_Detail, &e.Show_Document_List, &e.Show_PrintDocument, &e.Show_DocumentSearch,
          &e.Show_AccountCard, &e.Show_RizGardeshHesab, &e.Show_KarkardHesab, &e.Show_AccountCardGroup,
          &e.Show_ListBed, &e.Show_ListBes, &e.Show_ListBedBes, &e.Show_TarazAzmayeshi, &e.Show_PrintTarazAz,
          &e.Export_TarazToExcel, &e.Show_Report_DRozKolLevel, &e.Show_Report_DRoz, &e.Show_Report_DKol,
          &e.Show_Report_DAccountsKol, &e.Show_TarazCostCenter, &e.Show_TarazHesabGroup,
          &e.Show_DocListNoCostCenter, &e.Show_PrintHesabs, &e.Show_ExportExcelHesabs, &e.Show_AvalDore,
          &e.ShowDafater, &e.Show_Kargah, &e.Show_Personel, &e.Show_Elemnt, &e.Show_Elemnt_Karkard,
          &e.Show_monthData, &e.Show_CalcList, &e.Show_TaxRate})
      track(*n, {});
    track(e.Show_DatapayRoll, {bkJob});
  }
  template <class... A>
  void track(TLauncherEntry<void(A...)>& e, std::tuple<std::decay_t<A>...> args) {
    const QString name = QString::fromLatin1(e.Name());
    e.Install([this, name](A...) { calls << name; });
    const int tag = std::apply([&e](const auto&... a) { return e.RoleTag(a...); }, args);
    tracked.insert(name, {name, tag, [&e, args] { std::apply(e, args); }});
  }
  // A user's restriction that denies the role, whether or not it has separate rights.
  void denyRole(int role) {
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 2");
    if (role != 0) deny(role);
  }
  int refusals() const { return int(answers.texts().count(TSecurity::RefusalText(gdView))); }

  QHash<QString, TrackedEntry> tracked;
};

// Every entry, each way it can be reached, for a user without its right: the
// feature never opens, and whatever reaches the launcher shows the rights
// message once. With the right, the same ways open it.
TEST_F(EntryRightsTest, EveryEntryIsRefusedTheSameWayFromMenuKeyRibbonAndDrillDown) {
  const QHash<QString, int> roles = menuRoles();
  QWidget modeless(nullptr, Qt::Window);  // a feature's own window, not modal
  modeless.resize(300, 200);
  QSet<QString> seen;
  QStringList path;
  for (const TMenuEntryDef& d : TMainMenu::Table()) {
    while (path.size() >= d.level) path.removeLast();
    path << QString::fromUtf8(d.caption);
    if (!d.launch) continue;
    const QString where = path.join(TMainMenu::PathSeparator());
    const QString name = QString::fromUtf8(d.opens).section('(', 0, 0);
    if (!tracked.contains(name)) continue;  // the shell's own dialogs: role 0, not entries
    SCOPED_TRACE(where.toStdString());
    seen << name;
    const TrackedEntry& entry = tracked[name];
    // the entry asks the role its menu entry carries
    EXPECT_EQ(entry.tag, roles.value(where)) << name.toStdString();
    if (entry.tag == 0) continue;
    QAction* item = menu->Entry(where);
    QString ribbonCaption;
    for (const TRibbonDef& r : TMainMenu::Ribbon())
      if (r.menuPath && QString::fromUtf8(r.menuPath) == where) ribbonCaption = QString::fromUtf8(r.caption);
    const bool ownsKey = d.shortcut && menu->ShortcutOwner(QString::fromLatin1(d.shortcut)) == item;

    for (const bool granted : {false, true}) {
      SCOPED_TRACE(granted ? "granted" : "denied");
      denyRole(granted ? 0 : entry.tag);
      rebuild();
      login();
      ASSERT_TRUE(item = menu->Entry(where));
      QAction* ribbon = ribbonCaption.isEmpty() ? nullptr : menu->RibbonButton(ribbonCaption);
      calls.clear();
      answers.entries.clear();
      // the menu: hidden without the right; a click that reaches the launcher is refused
      EXPECT_EQ(TMainMenu::EffectivelyVisible(item), granted);
      item->trigger();
      // its key, pressed in a modeless window: the main window's keys are not that window's
      if (ownsKey) {
        modeless.show();
        modeless.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&modeless));
        const QKeySequence k(QString::fromLatin1(d.shortcut), QKeySequence::PortableText);
        QTest::keyClick(&modeless, Qt::Key(k[0].key()), k[0].keyboardModifiers());
        QCoreApplication::processEvents();
        modeless.hide();
      }
      // the ribbon and another window's drill-down
      if (ribbon) ribbon->trigger();
      d.launch(*launcher);
      entry.call();
      calls.removeAll("Show_CheckList_Forward");  // the main window's first activation opens it
      const int reached = (item->isEnabled() ? 1 : 0) + (ribbon ? 1 : 0) + 2;
      if (granted) {
        EXPECT_EQ(calls.size(), reached);
        EXPECT_EQ(refusals(), 0);
      } else {
        EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
        EXPECT_EQ(refusals(), reached);
        EXPECT_EQ(answers.entries.size(), reached);
      }
    }
  }
  // the entries no menu entry names: the chart's lists opened from one another
  for (const char* name : {"Show_HesabMoeenForm", "Show_HesabFirstTafsili", "Show_HesabSecondTafsili"}) {
    SCOPED_TRACE(name);
    const TrackedEntry& entry = tracked[name];
    ASSERT_NE(entry.tag, 0);
    seen << name;
    denyRole(entry.tag);
    calls.clear();
    answers.entries.clear();
    entry.call();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(refusals(), 1);
  }
  // no entry is left out of the table
  for (const QString& name : tracked.keys()) {
    if (tracked[name].tag != 0) { EXPECT_TRUE(seen.contains(name)) << name.toStdString(); }
  }
}

// Entries with role 0 open for everybody; a key of an allowed entry acts only in
// the main window, never from a modeless window.
TEST_F(EntryRightsTest, KeysActOnlyInTheMainWindow) {
  login();
  QWidget modeless(nullptr, Qt::Window);
  modeless.resize(300, 200);
  modeless.show();
  modeless.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&modeless));
  for (const char* key : {"F4", "Ctrl+S", "Ctrl+T", "Ctrl+H"}) {
    const QKeySequence k(QString::fromLatin1(key), QKeySequence::PortableText);
    QTest::keyClick(&modeless, Qt::Key(k[0].key()), k[0].keyboardModifiers());
  }
  QCoreApplication::processEvents();
  calls.removeAll("Show_CheckList_Forward");  // the main window's first activation opens it
  EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
  modeless.hide();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  press("F4");
  press("Ctrl+H");
  calls.removeAll("Show_CheckList_Forward");
  EXPECT_EQ(calls, QStringList({"Show_AccountCard", "Show_SearchHesab"}));
  EXPECT_TRUE(answers.entries.isEmpty());
}

// The rights filter goes down every level: a fourth-level entry without its
// right is hidden, its allowed sibling stays, and a denied sub-menu hides what
// is under it whatever the entries' own rights.
TEST_F(EntryRightsTest, MenusAreFilteredAtEveryDepth) {
  QMenu* top = window->AddMenu("بالا", 0);
  QMenu* second = window->AddSubMenu(top, "دوم", 0);
  QMenu* third = window->AddSubMenu(second, "سوم", 0);
  QAction* deniedFourth = window->AddMenuEntry(third, "چهارم ممنوع", 7701, [] {});
  QAction* allowedFourth = window->AddMenuEntry(third, "چهارم مجاز", 7702, [] {});
  QMenu* deniedThird = window->AddSubMenu(second, "سوم ممنوع", 7703);
  QMenu* fourthMenu = window->AddSubMenu(deniedThird, "چهارم", 0);
  QAction* fifth = window->AddMenuEntry(fourthMenu, "پنجم", 0, [] {});
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 7701, 0, 0, 0, 0), (2, 7703, 0, 0, 0, 0)");
  security->CheckSoftware_Granting(window->MainMenuTolvane);
  EXPECT_FALSE(deniedFourth->isVisible());
  EXPECT_FALSE(deniedFourth->isEnabled());
  EXPECT_TRUE(allowedFourth->isVisible());
  EXPECT_TRUE(allowedFourth->isEnabled());
  EXPECT_TRUE(third->menuAction()->isVisible());
  EXPECT_FALSE(deniedThird->menuAction()->isVisible());
  EXPECT_TRUE(fifth->isVisible());  // its own role is everybody's; its menu above is hidden
  EXPECT_TRUE(fourthMenu->menuAction()->isVisible());
}
