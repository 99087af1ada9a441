// The rights editor: deny rows, single rights, the details panel, staying on
// the same row.
#include <QLabel>
#include <QPushButton>

#include "PictureCheck.h"
#include "ShellTest.h"
#include "controls/TDBGrid.h"
#include "security/TfrmRoles_Detail.h"
#include "security/TfrmRoles_MainMenu.h"
#include "security/TUsers.h"

class RightsEditorTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    addUser(2, "clerk", "clerk1");
    // the administrator gives the rights
    security->sUSER_ID = "1";
  }
  static int rowOfTag(TDBGrid* g, const QString& tag) {
    TADOQuery* q = g->DataSet();
    for (int r = 0; r < q->RecordCount(); ++r)
      if (q->Value(r, q->FieldIndex("TagID")).toString() == tag) return g->Model()->viewRow(r);
    return -1;
  }
  static QString currentTag(TDBGrid* g) { return g->DataSet()->FieldByName("TagID").AsString(); }

  TUsers users;
};

TEST_F(RightsEditorTest, DenyGrantAndSingleRightsInTheDetailWindow) {
  TfrmRoles_Detail w(&users, "2", "4", "حسابداری");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "جزئیات اختیارات - حسابداری");
  EXPECT_EQ(w.pnlHeader->text(), "حسابداری");
  EXPECT_FALSE(w.btnOK->isVisible());

  // the panel of the four rights only on entries with separate rights
  const int voucherRow = rowOfTag(w.DBGridList, "4001");
  const int listRow = rowOfTag(w.DBGridList, "4002");
  ASSERT_GE(voucherRow, 0);
  ASSERT_GE(listRow, 0);
  w.DBGridList->GotoViewRow(listRow);
  EXPECT_FALSE(w.pnlGrantDetail->isVisible());
  w.DBGridList->GotoViewRow(voucherRow);
  EXPECT_TRUE(w.pnlGrantDetail->isVisible());

  // each step: the stored row, then the five pictures "مجوز, دیدن, جدید, اصلاح, حذف"
  // (0 tick, 1 cross, -1 none: a role granted as a whole has no new, edit or
  // delete right to show) by the rules the program follows
  struct Step {
    const char* name;
    int viewRow;
    QPushButton* button;
    int role;
    QString row;    // view,new,edit,delete after the click
    QString icons;  // what the window shows for it
  } steps[] = {
      {"granting an entry without a row changes nothing", listRow, w.btnGRANT, 4002, "<none>", "0,0,-1,-1,-1"},
      {"deny inserts four false rights", listRow, w.btnNOT_GRANT, 4002, "0,0,0,0", "1,1,-1,-1,-1"},
      {"grant deletes the row", listRow, w.btnGRANT, 4002, "<none>", "0,0,-1,-1,-1"},
      {"view on a role without a row: all granted, then view cleared", voucherRow, w.btnView, 4001, "0,1,1,1",
       "1,1,0,0,0"},
      {"delete cleared", voucherRow, w.btnDelete, 4001, "0,1,1,0", "1,1,0,0,1"},
      {"view given back: only delete denied, the entry itself allowed", voucherRow, w.btnView, 4001, "1,1,1,0",
       "0,0,0,0,1"},
      {"deny keeps a row that holds some rights", voucherRow, w.btnNOT_GRANT, 4001, "1,1,1,0", "0,0,0,0,1"},
      {"new cleared", voucherRow, w.btnNEW, 4001, "1,0,1,0", "0,0,1,0,1"},
      {"edit cleared", voucherRow, w.btnEdit, 4001, "1,0,0,0", "0,0,1,1,1"},
  };
  const auto icons = [&](int viewRow) {
    const int ds = w.DBGridList->Model()->datasetRow(viewRow);
    QStringList l;
    for (const char* c : {"GRANT", "View", "New", "Edit", "Delete"}) l << QString::number(w.IconIndex(ds, c));
    return l.join(',');
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    w.DBGridList->GotoViewRow(s.viewRow);
    const QString tag = currentTag(w.DBGridList);
    s.button->click();
    EXPECT_EQ(rightsRow(2, s.role), s.row);
    EXPECT_EQ(icons(s.viewRow), s.icons);
    // the same row stays current
    EXPECT_EQ(w.DBGridList->CurrentViewRow(), s.viewRow);
    EXPECT_EQ(currentTag(w.DBGridList), tag);
  }
  EXPECT_EQ(icons(rowOfTag(w.DBGridList, "4005")), "0,0,-1,-1,-1");

  // the rows really restrict the user
  ASSERT_TRUE(security->ValidateUser("clerk", "clerk1"));
  EXPECT_TRUE(security->Check_Grant("4001", false));
  EXPECT_FALSE(security->Check_Grant_Modify("4001", gdNew, false));
  EXPECT_TRUE(security->Check_Grant("4002", false));
  // rights rows of other users are untouched
  EXPECT_EQ(value("SELECT count(*) FROM tbl_UserRoles WHERE UserID <> 2"), "0");
}

// The web reporting panel's roles: its upload and its connection as a whole,
// its users with the four rights; the window is titled by the menu it shows.
TEST_F(RightsEditorTest, ThePanelsUploadAndUsersAreRolesOfTheirOwn) {
  TfrmRoles_Detail w(&users, "2", "8", "پنل اندروید");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "جزئیات اختیارات - پنل اندروید");
  QStringList names;
  for (int r = 0; r < w.DBGridList->RowCount(); ++r) names << w.DBGridList->model()->index(r, 0).data().toString();
  EXPECT_EQ(names, QStringList({"ارسال اطلاعات", "کاربران موبایل", "تنظیمات اتصال و ثبت دستگاه"}));
  // a role granted as a whole shows its grant and no new, edit or delete box
  const auto icons = [&](const char* tag) {
    const int ds = w.DBGridList->Model()->datasetRow(rowOfTag(w.DBGridList, tag));
    QStringList l;
    for (const char* c : {"GRANT", "View", "New", "Edit", "Delete"}) l << QString::number(w.IconIndex(ds, c));
    return l.join(',');
  };
  for (const char* whole : {"8001", "8003"}) {
    w.DBGridList->GotoViewRow(rowOfTag(w.DBGridList, whole));
    EXPECT_FALSE(w.pnlGrantDetail->isVisible()) << whole;
  }
  EXPECT_EQ(icons("8001"), "0,0,-1,-1,-1");
  EXPECT_EQ(icons("8003"), "0,0,-1,-1,-1");
  EXPECT_EQ(icons("8002"), "0,0,0,0,0");
  testsupport::PictureCheck pic(&w, QSize(1600, 1000));
  pic.save(QStringLiteral("rights_detail_panel"));
  EXPECT_TRUE(pic.ColumnsVisible(w.DBGridList, {"مجوز", "دیدن", "جدید", "اصلاح", "حذف"}));
  w.DBGridList->GotoViewRow(rowOfTag(w.DBGridList, "8002"));
  EXPECT_TRUE(w.pnlGrantDetail->isVisible());
  w.btnDelete->click();
  EXPECT_EQ(rightsRow(2, 8002), "1,1,1,0");
  ASSERT_TRUE(security->ValidateUser("clerk", "clerk1"));
  EXPECT_TRUE(security->Check_Grant("8002", false));
  EXPECT_FALSE(security->Check_Grant_Modify("8002", gdDelete, false));
}

TEST_F(RightsEditorTest, SpaceGrantsShiftSpaceDeniesEscCloses) {
  TfrmRoles_Detail w(&users, "2", "1", "خرید و فروش");
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.DBGridList->setFocus();
  w.DBGridList->GotoViewRow(rowOfTag(w.DBGridList, "1007"));
  key(Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(rightsRow(2, 1007), "0,0,0,0");
  key(Qt::Key_Space);
  EXPECT_EQ(rightsRow(2, 1007), "<none>");
  key(Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(RightsEditorTest, TopLevelWindowDeniesWholeMenusAndOpensTheirEntries) {
  TfrmRoles_MainMenu w(&users, "2", "clerk");
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.pnlHeader->text(), "clerk");
  EXPECT_FALSE(w.btnOK->isVisible());
  // top-level entries in the menu's order, payroll among them, by name with a
  // tick each (no raw user or role numbers)
  QStringList tags, names;
  for (int r = 0; r < w.DBGridList->RowCount(); ++r) {
    const int ds = w.DBGridList->Model()->datasetRow(r);
    tags << w.ADOQRolesMain.Value(ds, w.ADOQRolesMain.FieldIndex("TagID")).toString();
    names << w.DBGridList->model()->index(r, 0).data().toString();
    EXPECT_TRUE(TUsers::RightShown(w.ADOQRolesMain, ds, gdView)) << tags.last().toStdString();
  }
  EXPECT_EQ(tags, QStringList({"1", "2", "3", "4", "7", "5", "6", "9", "10", "8"}));
  EXPECT_EQ(names[4], "حقوق و دستمزد");
  EXPECT_EQ(names[9], "پنل اندروید");
  QStringList titles;
  for (int c = 0; c < w.DBGridList->model()->columnCount(); ++c)
    titles << w.DBGridList->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QStringList({"منوی های نرم افزار", "مجوز", "جزئیات"}));

  const int acc = rowOfTag(w.DBGridList, "4");
  w.DBGridList->GotoViewRow(acc);
  EXPECT_TRUE(w.btnOpen->isVisible());
  w.btnNOT_GRANT->click();
  EXPECT_EQ(rightsRow(2, 4), "0,0,0,0");
  EXPECT_FALSE(TUsers::RightShown(w.ADOQRolesMain, w.DBGridList->CurrentRecord(), gdView));
  EXPECT_EQ(w.DBGridList->CurrentViewRow(), acc);
  EXPECT_EQ(w.ADOQRolesMain.FieldByName("RoleID").AsString(), "4");
  ASSERT_TRUE(security->ValidateUser("clerk", "clerk1"));
  EXPECT_FALSE(security->Check_Grant("4", false));
  w.btnGRANT->click();
  EXPECT_EQ(rightsRow(2, 4), "<none>");
  EXPECT_TRUE(security->Check_Grant("4", false));

  // Enter opens the entries under the current top-level entry
  w.DBGridList->setFocus();
  EXPECT_TRUE(drive<TfrmRoles_Detail>(
      [&](TfrmRoles_Detail* d) {
        EXPECT_EQ(d->smyParentTAG, "4");
        EXPECT_EQ(d->smyUserID, "2");
        EXPECT_EQ(d->pnlHeader->text(), "حسابداری");
        EXPECT_GE(rowOfTag(d->DBGridList, "4001"), 0);
        EXPECT_LT(rowOfTag(d->DBGridList, "1001"), 0);
      },
      [&] { key(Qt::Key_Return); }));
}

// The entries under a menu are a step of the top-level window: "بازگشت" and Esc
// both go back to it, which stays open on the same menu.
TEST_F(RightsEditorTest, TheDetailWindowGoesBackToTheMenusWindow) {
  TfrmRoles_MainMenu w(&users, "2", "clerk");
  w.show();
  const int acc = rowOfTag(w.DBGridList, "4");
  for (const char* way : {"بازگشت", "Esc"}) {
    SCOPED_TRACE(way);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DBGridList->GotoViewRow(acc);
    w.DBGridList->setFocus();
    bool back = false;
    EXPECT_TRUE(drive<TfrmRoles_Detail>(
        [&](TfrmRoles_Detail* d) {
          // the dialog's window has the menus' window as its parent, which
          // counts as active already: wait for the dialog's own activation
          ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 5000));
          ASSERT_TRUE(d->btnCancel->isVisible());
          EXPECT_EQ(d->btnCancel->text(), "بازگشت");
          EXPECT_FALSE(d->btnOK->isVisible());
          d->DBGridList->setFocus();
          if (QString(way) == "Esc") key(Qt::Key_Escape);
          else QTest::mouseClick(d->btnCancel, Qt::LeftButton);
          back = !d->isVisible();
        },
        [&] { key(Qt::Key_Return); }));
    EXPECT_TRUE(back);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DBGridList->CurrentViewRow(), acc);
  }
}
