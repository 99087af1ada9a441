// Pictures of the shell's windows, the report designer and the report filter
// as a user meets them: each opens at a size that fits the screen and shows
// every column and box, with Persian titles and headers.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "SeededCompany.h"
#include "backup/BackupStorage.h"
#include "backup/TUserBackup.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/AppPaths.h"
#include "filter/TMainFilter.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "main/TfrmMain.h"
#include "filter/TfrmMainFilter.h"
#include "report/TReport.h"
#include "report/TReportDesigner.h"
#include "security/TSecurity.h"
#include "security/TUsers.h"
#include "security/TfrmChangePassword.h"
#include "security/TfrmRoles_Detail.h"
#include "security/TfrmRoles_MainMenu.h"
#include "security/TfrmUsers.h"

using testsupport::PictureCheck;

namespace {

// Shows real windows of the program and judges them by their pictures. Most of the work runs
// through opened(), which shows a window, checks its size against the screen and returns a
// PictureCheck that the tests then ask about titles, columns and clipping. The menu test does
// without it and hands each collected QMenu to a static check. Dialogs that block their caller are
// examined from a zero-delay timer queued before the call, and a flag read afterwards proves that
// those checks ran. The ink helpers compare the text a combo box painted with the same path drawn
// separately.
QSize screenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

// The window at the size it opens with; it must fit the screen.
std::unique_ptr<PictureCheck> opened(QWidget* w) {
  // The size is read only after show() and a round of events, because a widget that was never
  // shown may still report a default size instead of the one its layout gives it.
  w->show();
  QApplication::processEvents();
  const QSize own = w->size();
  EXPECT_LE(own.width(), screenSize().width()) << w->objectName().toStdString();
  EXPECT_LE(own.height(), screenSize().height()) << w->objectName().toStdString();
  // A window that is too large fails the two checks above, but the test goes on. Its picture is
  // then cut to the screen in each direction separately: 1300x700 on a 1280x800 screen is taken at
  // 1280x700.
  return std::make_unique<PictureCheck>(w, own.boundedTo(screenSize()));
}

// A drive of our own for the backup dialog.
class OneDrive : public IBackupStorage {
 public:
  QString internal, external;
  QStringList FixedDrives() override { return {internal}; }
  QStringList RemovableDrives() override { return {external}; }
  QStringList UserFolders() override { return {internal}; }
  // Gives the same answer for any path: 100 GiB in all and 40 GiB free.
  TDriveSpace Space(const QString&) override {
    TDriveSpace s;
    s.ok = true;
    s.drive = QStringLiteral("disk");
    // The cast comes before the shift because 100 << 30 does not fit in a 32-bit int.
    s.total = qint64(100) << 30;
    s.totalFree = s.availableToUser = qint64(40) << 30;
    return s;
  }
};

// Which pixels of a picture are ink (far from the colour of its corner).
QImage inkMask(const QImage& img) {
  const QColor bg = PictureCheck::Background(img, img.rect());
  // A new QImage has undefined contents, so the loops below must write every pixel. In a mono
  // image setPixel takes the index 0 or 1, not a colour.
  QImage mask(img.size(), QImage::Format_Mono);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // The distance is the sum over the three channels, from 0 to 765. On white, black text
      // scores 765 and counts as ink, while a pale edge pixel of 200,200,200 scores 165 and does
      // not, so faint smoothing around the letters is left out.
      const int d = qAbs(c.red() - bg.red()) + qAbs(c.green() - bg.green()) + qAbs(c.blue() - bg.blue());
      mask.setPixel(x, y, d > 200 ? 1 : 0);
    }
  return mask;
}

// Which columns of the ink's bounds hold ink, from its left edge.
QVector<bool> inkColumns(const QImage& img) {
  // Columns are counted from the left edge of the ink, so two pictures of one text compare equal
  // even when the text starts at a different place in each. Empty bounds give an empty vector,
  // which callers have to check for.
  const QRect r = PictureCheck::InkBounds(img, img.rect());
  const QImage mask = inkMask(img);
  QVector<bool> cols(r.width(), false);
  // The inner loop stops at the first ink pixel, so a column records only whether it holds ink,
  // not how much or at what height.
  for (int x = 0; x < r.width(); ++x)
    for (int y = r.top(); y <= r.bottom() && !cols[x]; ++y) cols[x] = mask.pixelIndex(r.left() + x, y) != 0;
  return cols;
}

// The share of columns whose ink differs between two texts' pictures (1 when
// their widths differ by more than a few pixels).
double columnDifference(const QVector<bool>& a, const QVector<bool>& b) {
  // Small width differences are let through and only the shared columns are compared: widths of
  // 120 and 122 compare the first 120, and 12 mismatches there give 0.1. Nothing is shifted to
  // find a better match.
  if (qAbs(a.size() - b.size()) > 3 || a.isEmpty()) return 1.0;
  int diff = 0;
  const int n = qMin(a.size(), b.size());
  for (int i = 0; i < n; ++i) diff += a[i] != b[i];
  return double(diff) / n;
}

// The text as a left-to-right line in the box's font.
QImage written(const QWidget* box, const QString& text, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(box->font());
  p.setPen(Qt::black);
  p.setLayoutDirection(Qt::LeftToRight);
  // A path starts with a slash, which has no direction of its own and would move to the other end
  // in a right-to-left line. Forcing the direction keeps it at the left.
  p.drawText(img.rect(), int(Qt::AlignLeft | Qt::AlignVCenter) | int(Qt::TextForceLeftToRight), text);
  // The return value is made before p's destructor runs, so painting has to be ended by hand while
  // img is still here.
  p.end();
  return img;
}

}  // namespace

class ShellWindowsTest : public testsupport::SeededDbTest {
 protected:
  // The base class goes first because dm is used straight after it. TearDown goes the other way
  // round, so that security is gone before the base class takes its own things down.
  void SetUp() override {
    SeededDbTest::SetUp();
    security = std::make_unique<TSecurity>(dm.get());
    security->sUSER_ID = "1";  // the administrator: the users window is his
  }
  void TearDown() override {
    security.reset();
    SeededDbTest::TearDown();
  }
  std::unique_ptr<TSecurity> security;
};

TEST_F(ShellWindowsTest, UserListAndRightsEditorShowEveryColumn) {
  TUsers users;
  users.sTitle = QStringLiteral("تعریف کاربران سیستم");
  bool shown = false;
  // ListForm holds the test in the dialog's own event loop, so the checks are queued beforehand
  // and fire inside that loop. Closing the dialog at the end of the callback lets ListForm return.
  // If another window or none is modal, shown stays false and the test fails below.
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmUsers*>(QApplication::activeModalWidget());
    if (!f) return;
    shown = true;
    auto pic = opened(f);
    pic->save(QStringLiteral("users"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->ColumnsVisible(f->DBGridList, {"نام کاربری", "نام و نام خانوادگی", "موبایل", "ارشد"}));
    f->close();
  });
  users.ListForm<TfrmUsers>();
  EXPECT_TRUE(shown);

  TfrmRoles_MainMenu main(&users, "1", "admin");
  auto mainPic = opened(&main);
  mainPic->save(QStringLiteral("rights_main"));
  EXPECT_TRUE(mainPic->Titled());
  EXPECT_TRUE(mainPic->ColumnsVisible(main.DBGridList, {"منوی های نرم افزار", "مجوز", "جزئیات"}));
  EXPECT_TRUE(mainPic->RightAligned(main.DBGridList, "منوی های نرم افزار"));
  EXPECT_TRUE(main.btnOpen->isVisible());
  EXPECT_TRUE(mainPic->NothingClipped());

  // Picks the lowest top-level tag that has at least one direct child with IsModify = 1. The inner
  // table goes by the alias c, so tbl_Roles.TagID inside the subquery means the outer row.
  const QString tag = value("SELECT min(TagID) FROM tbl_Roles WHERE ParentTagID IS NULL AND EXISTS "
                            "(SELECT 1 FROM tbl_Roles c WHERE c.ParentTagID = tbl_Roles.TagID AND c.IsModify = 1)");
  TfrmRoles_Detail detail(&users, "1", tag, QStringLiteral("حسابداری"));
  auto detailPic = opened(&detail);
  detailPic->save(QStringLiteral("rights_detail"));
  EXPECT_TRUE(detailPic->Titled());
  EXPECT_TRUE(detailPic->ColumnsVisible(detail.DBGridList, {"منوی های نرم افزار", "مجوز", "دیدن", "جدید", "اصلاح", "حذف"}));
  EXPECT_TRUE(detailPic->RightAligned(detail.DBGridList, "منوی های نرم افزار"));
  EXPECT_TRUE(detailPic->NothingClipped());

  // the password dialog: the disabled user name reads
  TfrmChangePassword pass;
  // The box needs an entry, or there would be no text whose readability could be judged.
  pass.cmboUsers->addItem(QStringLiteral("admin"));
  auto passPic = opened(&pass);
  passPic->save(QStringLiteral("change_password"));
  EXPECT_TRUE(passPic->Titled());
  EXPECT_FALSE(pass.cmboUsers->isEnabled());
  EXPECT_TRUE(passPic->Readable(pass.cmboUsers));
}

TEST_F(ShellWindowsTest, BackupDialogShowsItsFoldersSlashFirst) {
  QTemporaryDir internal, external;
  OneDrive drives;
  drives.internal = internal.path();
  drives.external = external.path();
  // The fake drives are installed before the backup object is built. They are also declared before
  // it, so they outlive it.
  hooks.install(&BackupStorage::set, &drives);
  TUserBackup backup(nullptr, dm.get());
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* f = qobject_cast<TfrmUserBackup*>(QApplication::activeModalWidget());
    if (!f) return;
    shown = true;
    backup.OpenStorageInfo();
    // the folders take a typed path: no caret or selection over the texts compared
    f->btnOK->setFocus();
    auto pic = opened(f);
    pic->save(QStringLiteral("backup"));
    EXPECT_TRUE(pic->Titled());
    EXPECT_TRUE(pic->NotClipped(f->pnlHeader));
    for (QComboBox* box : {f->ComboInternalPath_Backup, f->ComboExternalPath_Backup}) {
      SCOPED_TRACE(box->objectName().toStdString());
      EXPECT_TRUE(pic->Visible(box));
      // the box's text is the path as written left to right: "/tmp/..." (a
      // right-to-left layout would show "tmp/.../")
      QStyleOptionComboBox opt;
      // The style is asked for the text area alone, since the frame and the arrow would otherwise
      // count as ink. The option needs the box's own rectangle, state and direction, which
      // initFrom copies.
      opt.initFrom(box);
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
      // The field is given in the box's coordinates, while the picture uses the dialog's, so its
      // corner is mapped before the cut.
      const QImage shownText = pic->Image().copy(QRect(box->mapTo(f, field.topLeft()), field.size()));
      const QString path = box->currentText();
      const QVector<bool> shownCols = inkColumns(shownText);
      ASSERT_FALSE(shownCols.isEmpty());
      EXPECT_LT(columnDifference(shownCols, inkColumns(written(box, path, field.size()))), 0.1) << path.toStdString();
      // the same text with its slash moved to the end is told apart
      const QString mirrored = path.mid(1) + QLatin1Char('/');
      EXPECT_GT(columnDifference(shownCols, inkColumns(written(box, mirrored, field.size()))), 0.1);
    }
    // Ends the dialog's loop, so that ShowUserBackup returns.
    f->btnCancel->click();
  });
  backup.ShowUserBackup();
  EXPECT_TRUE(shown);
}

TEST_F(ShellWindowsTest, DesignerShowsTreePropertiesAndTheTruePageSize) {
  struct Case {
    const char* file;
    bool landscape;
    double width, height;
  } cases[] = {
      {"ReportDaftarKolPrint.fr3", true, 297, 210},
      {"KolPrint.fr3", false, 210, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // a copy: the designer may save what it shows
    QTemporaryDir work;
    const QString copy = work.filePath(QLatin1String(c.file));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARO_SOURCE_DIR "/ReportFiles/") + QLatin1String(c.file), copy));
    // The designer works on this report by reference, so the report is declared first and
    // destroyed last.
    TReport report;
    ASSERT_TRUE(report.LoadFromFile(copy));
    report.SetDataSet(QStringLiteral("RPT_DSList"), QStringList{QStringLiteral("Kol")}, {});
    TReportDesigner designer(report);
    auto pic = opened(&designer);
    // Only the part before the first dot is kept, as in "designer_KolPrint", which gives each case
    // its own picture.
    pic->save(QStringLiteral("designer_") + QString::fromLatin1(c.file).section('.', 0, 0));
    EXPECT_TRUE(pic->Titled());
    auto* tree = designer.findChild<QTreeWidget*>();
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_GE(tree->viewport()->width(), 200);
    // isVisible() is also true for a widget lying outside its parent's area, so both edges of the
    // tree are checked against the window.
    EXPECT_GE(tree->mapTo(&designer, QPoint(0, 0)).x(), 0);
    EXPECT_LE(tree->mapTo(&designer, QPoint(tree->width(), 0)).x(), designer.width());
    auto* landscape = designer.findChild<QCheckBox*>(QStringLiteral("prop_Landscape"));
    auto* width = designer.findChild<QDoubleSpinBox*>(QStringLiteral("prop_PaperWidth"));
    auto* height = designer.findChild<QDoubleSpinBox*>(QStringLiteral("prop_PaperHeight"));
    ASSERT_TRUE(landscape && width && height);
    EXPECT_EQ(landscape->isChecked(), c.landscape);
    EXPECT_EQ(width->value(), c.width);
    EXPECT_EQ(height->value(), c.height);
    for (QWidget* box : std::initializer_list<QWidget*>{landscape, width, height}) EXPECT_TRUE(pic->Visible(box));

    // turning the page shows its new sizes
    landscape->setChecked(!c.landscape);
    QApplication::processEvents();
    // The boxes are looked up again instead of reusing the old pointers, so the check holds even
    // if the change rebuilt the property panel.
    width = designer.findChild<QDoubleSpinBox*>(QStringLiteral("prop_PaperWidth"));
    height = designer.findChild<QDoubleSpinBox*>(QStringLiteral("prop_PaperHeight"));
    ASSERT_TRUE(width && height);
    // Width and height have changed places: 297 by 210 is now 210 by 297. Exact comparison works
    // because whole numbers of this size are exact in a double.
    EXPECT_EQ(width->value(), c.height);
    EXPECT_EQ(height->value(), c.width);
    // The change must reach the report that was passed in, not just the boxes on screen.
    EXPECT_EQ(report.Template().Page.Landscape, !c.landscape);
    designer.close();
  }
}

TEST_F(ShellWindowsTest, FilterOptionsShowTheirTicksAndNothingElse) {
  TMainFilter f;
  f.OrganizeFilterInputs(QStringLiteral("دفتر کل"), {ieDocumentNum, ieDocumentDate, ieCostCenter, ieOptions, ieCheckBox},
                         {}, {}, {}, TMainFilter::DefaultColor());
  f.FillCheckBox({QStringLiteral("نمایش نام حساب"), QStringLiteral("نمایش مرکز هزینه")});
  f.OrganizeScale();
  f.Pop_FoldAll(true);
  TfrmMainFilter* d = f.FForm_MainFilter;
  auto pic = opened(d);
  pic->save(QStringLiteral("filter_options"));
  EXPECT_TRUE(pic->Titled());
  EXPECT_FALSE(d->sboxOptions->verticalScrollBar()->isVisible());
  // A scroll bar can be hidden while the content is still cut off, so the visible height is also
  // compared with the whole list of options.
  EXPECT_GE(d->sboxOptions->viewport()->height(), d->chkOptions->height());
  EXPECT_TRUE(pic->Visible(d->chkOptions));
  d->close();
}

// Every menu and submenu of the main window shows each entry's key whole, the
// Persian names of Alt and Ctrl with the key after them.
TEST_F(ShellWindowsTest, MainMenuShowsEveryKeyWhole) {
  TMainClass launcher(nullptr, dm.get());
  launcher.LoginRunner = [] { return true; };
  TfrmMain window;
  new TMainMenu(&window, &launcher);
  window.setMenuBar(window.MainMenuTolvane);
  QList<QPair<QMenu*, QString>> menus;
  // A std::function, because the lambda has to call itself by name. Each call has its own counter,
  // which rises only for visible entries with a submenu, so the second submenu of the first menu
  // is named "main_menu_1_2".
  std::function<void(QMenu*, const QString&)> collect = [&](QMenu* m, const QString& name) {
    menus.append({m, name});
    int i = 0;
    for (QAction* a : m->actions())
      if (a->menu() && a->isVisible()) collect(a->menu(), name + QStringLiteral("_%1").arg(++i));
  };
  int i = 0;
  for (QAction* top : window.MainMenuTolvane->actions())
    if (top->menu()) collect(top->menu(), QStringLiteral("main_menu_%1").arg(++i));
  // Without this, the loop below would pass on an empty list having checked nothing.
  ASSERT_GT(menus.size(), 10);
  for (const auto& [m, name] : menus) EXPECT_TRUE(PictureCheck::KeysWhole(m, name)) << m->title().toStdString();
}
