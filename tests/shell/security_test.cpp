// Login rules, the password hash, rights questions and menu filtering.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include "ShellTest.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "security/TInstallation.h"
#include "security/TSecurity.h"

using testsupport::TestDatabase;

namespace {
// Checks login, password hashes, rights questions and menu filtering by writing users and rights
// rows into the test database and comparing the answers of TSecurity with fixed expectations. Most
// rights tests log in through ValidateUser first, because the questions are answered for the user
// id it leaves in security. Rights rows may be added after the login and still count. The messages
// below are compared with the entries collected in answers, and hashes with the output of a
// separate tool, so the program's own hashing is not used to prove itself.
const QString kNoUse = QStringLiteral("شما مجاز به استفاده از این قسمت نمی باشید");
// Texts are compared character by character: the two blanks in this one and the lengthening stroke
// in the next are part of what is expected.
const QString kNoNew = QStringLiteral("شما مجاز به  ثبت جدید نمی باشد");
const QString kNoEdit = QStringLiteral("شما مجاز به اصلـاح نمی باشید");
const QString kNoDelete = QStringLiteral("شما مجاز به حذف نمی باشید");

// sha256sum of the exact bytes, computed outside the program.
QString externalSha256(const QByteArray& bytes) {
  QProcess p;
  p.start(QStringLiteral("sha256sum"), {});
  p.waitForStarted();
  p.write(bytes);
  // sha256sum prints its result only at the end of its input; without this close the wait below
  // would run until its timeout.
  p.closeWriteChannel();
  p.waitForFinished();
  // The tool prints the hash, blanks and a file mark, so only the part before the first blank is
  // kept. If it could not run, the result is empty.
  return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}
}  // namespace

class SecurityTest : public ShellTest {};

TEST_F(SecurityTest, StoredHashIsSha256OfTrimmedPasswordAndInstallationId) {
  const QString id = security->InstallationID();
  ASSERT_FALSE(id.isEmpty());
  // The samples cover blanks around, letters and digits outside ASCII, and a blank inside: "\tab
  // cd\n" must hash as "ab cd", with the inner blank kept.
  for (const QString& typed : {QStringLiteral("  secret1 "), QStringLiteral("رمز۱۲۳"), QStringLiteral("\tab cd\n")}) {
    SCOPED_TRACE(typed.toStdString());
    const QString trimmed = typed.trimmed();
    // The id follows the password directly, with no separator, and the bytes are UTF-8; changing
    // either would make stored hashes stop matching.
    const QString expected = externalSha256((trimmed + id).toUtf8());
    // Stops on an empty or cut result of the outside tool, which would otherwise look like a fault
    // of GeneratePASS.
    ASSERT_EQ(expected.size(), 64);
    EXPECT_EQ(security->GeneratePASS(typed), expected);
  }
  // the hash a user gets stored is the same text, and logs in with blanks around
  addUser(5, QStringLiteral("reza"), QStringLiteral("pass12"));
  TADOQuery q;
  dm->MainADOFun.FillADOQuery(q, "SELECT Password FROM tbl_Users WHERE UserID = 5", fixtureBeside(dm->MainADOConnection));
  EXPECT_EQ(q.FieldByName("Password").AsString(), externalSha256(("pass12" + id).toUtf8()));
  EXPECT_TRUE(security->ValidateUser(QStringLiteral("reza"), QStringLiteral("  pass12  ")));
}

TEST_F(SecurityTest, InstallationIdIsSharedThroughTheCompanyListAndDiffersBetweenInstallations) {
  const QString first = security->InstallationID();
  // another computer of the same installation reads the same value
  TADOConnection other;
  ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(other, companies->name()));
  EXPECT_EQ(TInstallation::InstallationID(other), first);
  // The same connection object is used again below for another database, so it is closed first.
  other.close();

  // another installation hashes the same password differently, so a stored hash
  // of one does not log in on the other
  TestDatabase otherInstallation(QStringLiteral("tpl_companies"));
  ASSERT_TRUE(dm->MainADOFun._ConnectToTolvaneINSTANCE_DB_withSA(other, otherInstallation.name()));
  const QString second = TInstallation::InstallationID(other);
  other.close();
  EXPECT_NE(first, second);
  EXPECT_NE(TSecurity::HashPassword("same", first), TSecurity::HashPassword("same", second));

  // The stored hash is made with the second id, while ValidateUser hashes what is typed with the
  // first, so even the right password does not match.
  exec("INSERT INTO tbl_Users (UserID, UserName, Password) VALUES (7, 'u7', :p)",
       {{"p", TSecurity::HashPassword("same", second)}});
  EXPECT_FALSE(security->ValidateUser("u7", "same"));
}

TEST_F(SecurityTest, ValidateUserSetsTheUserOnlyOnAMatch) {
  addUser(3, QStringLiteral("Sara"), QStringLiteral("abcde"));
  struct Case {
    const char* name;
    QString user;
    QString pass;
    bool ok;
  } cases[] = {
      {"wrong password", "Sara", "abcdf", false},
      {"unknown user", "nobody", "abcde", false},
      {"admin without a password", "admin", "", false},
      {"blanks around", "Sara", " abcde\t", true},
      {"other case of the name", "sara", "abcde", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields are emptied for each case, so a refused login must leave them empty and cannot
    // pass on values from the case before.
    security->sUSER_ID.clear();
    security->sUSER_NAME.clear();
    EXPECT_EQ(security->ValidateUser(c.user, c.pass), c.ok);
    EXPECT_EQ(security->sUSER_ID, c.ok ? QStringLiteral("3") : QString());
    // The name is taken from the stored row, not from what was typed: "sara" logs in and gives
    // "Sara".
    EXPECT_EQ(security->sUSER_NAME, c.ok ? QStringLiteral("Sara") : QString());
  }
  // a failed try keeps the earlier user
  EXPECT_FALSE(security->ValidateUser("Sara", "nope1"));
  // The last case of the table logged in as user 3, so that is the id which must survive the
  // failed try.
  EXPECT_EQ(security->sUSER_ID, "3");
}

TEST_F(SecurityTest, UserNamesAreUniqueWhateverTheirCase) {
  addUser(3, QStringLiteral("Sara"), QStringLiteral("abcde"));
  // The ids 3 and 4 differ, so only the name can clash, and the clash comes up as a database
  // error.
  EXPECT_THROW(addUser(4, QStringLiteral("SARA"), QStringLiteral("other")), EDatabaseError);
}

TEST_F(SecurityTest, RightsRules) {
  addUser(2, "clerk", "abcde");
  ASSERT_TRUE(security->ValidateUser("clerk", "abcde"));
  // 4 (the accounting menu) has no separate rights; 4001 and 6001 have them
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) VALUES "
       "(2, 4, 1, 1, 1, 1), (2, 4001, 1, 1, NULL, 0), (2, 6001, NULL, 0, 1, NULL), (2, 6008, 0, 1, 1, 1)");
  // For a role without separate rights the row itself is the denial: 4 holds four ones and view is
  // still refused, while new, edit and delete follow the stored ones.
  struct Case {
    const char* name;
    QString tag;
    bool view, add, edit, del;
  } cases[] = {
      {"no row", "4002", true, true, true, true},
      {"row on a role without separate rights", "4", false, true, true, true},
      {"view 1, edit NULL, delete 0", "4001", true, true, false, false},
      {"view NULL grants, new 0, delete NULL", "6001", true, false, true, false},
      {"view 0", "6008", false, true, true, true},
      {"tag 0", "0", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // NULL is not read the same way everywhere: for 6001 a NULL view lets the user in, but its
    // NULL delete, like the NULL edit of 4001, refuses.
    EXPECT_EQ(security->Check_Grant(c.tag, false), c.view);
    EXPECT_EQ(security->Check_Grant_Modify(c.tag, gdNew, false), c.add);
    EXPECT_EQ(security->Check_Grant_Modify(c.tag, gdEdit, false), c.edit);
    EXPECT_EQ(security->Check_Grant_Modify(c.tag, gdDelete, false), c.del);
    // Asked for gdView, Check_Grant_Modify answers true even for 6008, whose view is 0; whether an
    // entry may be opened is the question of Check_Grant.
    EXPECT_TRUE(security->Check_Grant_Modify(c.tag, gdView, false));
  }
  // Every question above passed false, so even the refusals must show no message.
  EXPECT_TRUE(answers.entries.isEmpty());
}

TEST_F(SecurityTest, RefusalsShowTheirMessageOnlyWhenAsked) {
  addUser(2, "clerk", "abcde");
  ASSERT_TRUE(security->ValidateUser("clerk", "abcde"));
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (2, 4001, 1, 0, 0, 0), (2, 4, 0, 0, 0, 0)");
  EXPECT_FALSE(security->Check_Grant("4", true));
  EXPECT_TRUE(security->Check_Grant("4001", true));
  EXPECT_FALSE(security->Check_Grant_Modify("4001", gdNew, true));
  EXPECT_FALSE(security->Check_Grant_Modify("4001", gdEdit, true));
  EXPECT_FALSE(security->Check_Grant_Modify("4001", gdDelete, true));
  EXPECT_FALSE(security->Check_Grant_Modify("4001", gdDelete, false));
  // Six questions give four messages: the granted 4001 and the refusal asked with false add none.
  // The size is asserted before the texts and kinds are compared.
  ASSERT_EQ(answers.entries.size(), 4);
  EXPECT_EQ(answers.texts(), (QStringList{kNoUse, kNoNew, kNoEdit, kNoDelete}));
  for (const auto& e : answers.entries) EXPECT_EQ(e.kind, int(ErrorMsg));
}

TEST_F(SecurityTest, RightsQuestionsBeforeLoginOrWithBadTagsRaise) {
  // no user: the question cannot be answered, so nothing is granted silently
  EXPECT_THROW(security->Check_Grant("4", false), EConvertError);
  EXPECT_THROW(security->Check_Grant_Modify("4001", gdDelete, false), EConvertError);
  // Tag 0 is granted without needing a user, so it does not raise even before login.
  EXPECT_TRUE(security->Check_Grant("0", false));
  security->sUSER_ID = "1";
  // With a user now set, the error can only come from the tag: the whole text must convert to a
  // number, so this one is not read as 4.
  EXPECT_THROW(security->Check_Grant("4 OR 1=1", false), EConvertError);
  EXPECT_THROW(security->Check_Grant("", false), EConvertError);
}

TEST(SecurityRules, FactorTagsOfInvoiceTitles) {
  // The tags do not follow the codes in order (4 gives 1004, but 5 gives 1013), so each pair is
  // listed. Codes without a tag, such as 13 and 200, give 0, which the rights questions treat as
  // granted.
  const QList<QPair<int, int>> table = {{1, 1001},  {2, 1002},  {3, 1003},  {4, 1004},  {5, 1013},  {6, 3002},
                                        {7, 3003},  {8, 3005},  {9, 3006},  {10, 1005}, {11, 3004}, {12, 3010},
                                        {14, 3009}, {15, 3007}, {16, 3008}, {13, 0},    {0, 0},     {200, 0}};
  for (const auto& [code, tag] : table) EXPECT_EQ(TSecurity::GET_FactorsTAG(code), tag) << code;
}

TEST_F(SecurityTest, UserNameById) {
  addUser(9, "Nima", "abcde");
  EXPECT_EQ(security->GET_UserNameByUserID("9"), "Nima");
  EXPECT_EQ(security->GET_UserNameByUserID(" 9 "), "Nima");
  EXPECT_EQ(security->GET_UserNameByUserID("1"), "admin");
  // An empty, unknown or non-numeric id gives an empty name here and does not raise, unlike a bad
  // tag in Check_Grant.
  for (const QString& none : {QString(), QStringLiteral("  "), QStringLiteral("77"), QStringLiteral("x")})
    EXPECT_EQ(security->GET_UserNameByUserID(none), QString()) << none.toStdString();
}

// A menu three levels deep (plus a fourth) with tags; filtered by a user's rows.
TEST_F(SecurityTest, MenuFilteringAtEveryDepth) {
  addUser(2, "clerk", "abcde");
  ASSERT_TRUE(security->ValidateUser("clerk", "abcde"));
  // 4: accounting menu (no separate rights) -> hidden with all below it;
  // 4002: a second-level entry; 1005 with view 1 stays; 6003 hidden at level 3,
  // 6004 at level 4
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) VALUES "
       "(2, 4, 0, 0, 0, 0), (2, 1007, 0, 0, 0, 0), (2, 1005, 1, 0, 0, 0), (2, 6003, 0, 0, 0, 0), "
       "(2, 6004, 0, 0, 0, 0)");
  QMenuBar bar;
  // The filter finds an entry's role through the dynamic property "Tag". For a menu it is set on
  // menuAction(), the action that stands for the menu in its parent.
  auto tagged = [](QAction* a, int tag) {
    a->setProperty("Tag", tag);
    return a;
  };
  QMenu* sales = bar.addMenu("sales");
  tagged(sales->menuAction(), 1);
  QAction* preInvoice = tagged(sales->addAction("pre-invoice"), 1005);
  QAction* invoiceList = tagged(sales->addAction("list"), 1007);
  // Tag 0 is always granted, so this entry shows that a grant does not switch on an action that
  // was already disabled.
  QAction* disabledInDesign = tagged(sales->addAction("disabled"), 0);
  disabledInDesign->setEnabled(false);
  QAction* sep = sales->addSeparator();
  QMenu* acc = bar.addMenu("accounting");
  tagged(acc->menuAction(), 4);
  QAction* voucher = tagged(acc->addAction("voucher"), 4001);
  QMenu* base = bar.addMenu("base");
  tagged(base->menuAction(), 6);
  QMenu* settings = base->addMenu("settings");
  // The tag 0 here must let the filter go on into the submenu, or 6003 and 6004 below it would
  // stay visible.
  tagged(settings->menuAction(), 0);
  QAction* stores = tagged(settings->addAction("stores"), 6003);
  QAction* units = settings->addAction("units");  // no tag
  QMenu* deeper = settings->addMenu("deeper");
  tagged(deeper->menuAction(), 6005);
  QAction* fourth = tagged(deeper->addAction("fourth"), 6004);
  QAction* untagged = bar.addAction("about");

  security->CheckSoftware_Granting(&bar);

  struct Expect {
    const char* name;
    QAction* a;
    // These are each action's own flags, not what is on screen: voucher still counts as visible
    // although the accounting menu above it is hidden.
    bool visible, enabled;
  } expects[] = {
      {"sales", sales->menuAction(), true, true},
      {"pre-invoice (view 1 on a role with rights)", preInvoice, true, true},
      {"invoice list (denied)", invoiceList, false, false},
      {"disabled in design stays disabled", disabledInDesign, true, false},
      {"accounting (denied as a whole)", acc->menuAction(), false, false},
      {"voucher keeps its own state below a hidden menu", voucher, true, true},
      {"base", base->menuAction(), true, true},
      {"settings", settings->menuAction(), true, true},
      {"stores (third level, denied)", stores, false, false},
      {"units (no tag)", units, true, true},
      {"deeper", deeper->menuAction(), true, true},
      {"fourth level (denied)", fourth, false, false},
      {"untagged top entry", untagged, true, true},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.a->isVisible(), e.visible);
    EXPECT_EQ(e.a->isEnabled(), e.enabled);
  }
  EXPECT_TRUE(sep->isVisible());
  EXPECT_EQ(bar.layoutDirection(), Qt::RightToLeft);
}

TEST_F(SecurityTest, AUserWithoutRowsSeesTheWholeMenu) {
  addUser(2, "clerk", "abcde");
  ASSERT_TRUE(security->ValidateUser("clerk", "abcde"));
  QMenuBar bar;
  QMenu* acc = bar.addMenu("accounting");
  acc->menuAction()->setProperty("Tag", 4);
  QAction* v = acc->addAction("voucher");
  v->setProperty("Tag", 4001);
  // The tags 4 and 4001 are ones that rows can deny, but user 2 has no rows here, and a missing
  // row means granted.
  security->CheckSoftware_Granting(&bar);
  EXPECT_TRUE(acc->menuAction()->isVisible());
  EXPECT_TRUE(v->isVisible());
  EXPECT_TRUE(v->isEnabled());
}
