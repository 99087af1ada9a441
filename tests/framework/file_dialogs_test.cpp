// The program's file dialogs: filters whose patterns read left to right in a
// right-to-left box, and a list whose kinds and dates are in Persian (a Solar
// date, not the system's month names).
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <functional>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "WidgetDriver.h"
#include "gui/FileDialogs.h"

TEST(FileDialogs, FiltersKeepTheirPatternsReadable) {
  const QString lrm = QStringLiteral("\u200E");
  const struct {
    QString filter;
    QString readable;
  } cases[] = {
      {QStringLiteral("متن (*.txt)"), QStringLiteral("متن ") + lrm + "(*.txt)"},
      {QStringLiteral("کاربرگ اکسل (*.xls *.xlsx);;همه (*)"),
       QStringLiteral("کاربرگ اکسل ") + lrm + "(*.xls *.xlsx);;" + QStringLiteral("همه ") + lrm + "(*)"},
      // made readable twice: the same
      {QStringLiteral("متن ") + lrm + "(*.txt)", QStringLiteral("متن ") + lrm + "(*.txt)"},
      // patterns alone have nothing to read past
      {QStringLiteral("*.fr3 *.xml"), QStringLiteral("*.fr3 *.xml")},
      {QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    EXPECT_EQ(FileDialogs::readableFilter(c.filter), c.readable);
  }
  // Qt still reads the patterns: a dialog lists only the files they match
  QFileDialog dialog;
  FileDialogs::prepare(dialog, QStringLiteral("متن (*.txt)"));
  EXPECT_EQ(dialog.nameFilters().value(0), QStringLiteral("متن ") + lrm + "(*.txt)");
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST(FileDialogs, TheListShowsPersianKindsAndSolarDates) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("پوشه یک")));
  QFile f(dir.filePath(QStringLiteral("a.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("12345");
  f.close();
  QFileSystemModel fs;
  QWidget owner;
  QAbstractProxyModel* proxy = FileDialogs::makePersianModel(&owner);
  proxy->setSourceModel(&fs);
  QSignalSpy loaded(&fs, &QFileSystemModel::directoryLoaded);
  const QModelIndex root = fs.setRootPath(dir.path());
  ASSERT_TRUE(loaded.wait(5000));
  ASSERT_EQ(fs.rowCount(root), 2);
  QMap<QString, QStringList> rows;
  const QModelIndex proot = proxy->mapFromSource(root);
  for (int r = 0; r < proxy->rowCount(proot); ++r)
    rows[proxy->index(r, 0, proot).data().toString()] = {proxy->index(r, 2, proot).data().toString(),
                                                          proxy->index(r, 3, proot).data().toString(),
                                                          proxy->index(r, 1, proot).data().toString()};
  EXPECT_EQ(rows.value(QStringLiteral("پوشه یک")).value(0), QStringLiteral("پوشه"));
  EXPECT_EQ(rows.value(QStringLiteral("a.txt")).value(0), QStringLiteral("پرونده txt"));
  EXPECT_EQ(rows.value(QStringLiteral("a.txt")).value(2), QStringLiteral("5 بایت"));
  // "1405/09/23 01:37": a Solar date of this century and a time
  static const QRegularExpression solar(QStringLiteral("^1[34]\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));
  for (const QStringList& row : std::as_const(rows)) EXPECT_TRUE(solar.match(row.value(1)).hasMatch()) << row.value(1).toStdString();
}

TEST(FileDialogs, PictureOfASaveDialog) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("گزارش.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QFileDialog dialog(nullptr, QStringLiteral("ذخیره یادداشت"), dir.path());
  FileDialogs::prepare(dialog, QStringLiteral("متن (*.txt);;همه پرونده ها (*)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setViewMode(QFileDialog::Detail);
  testsupport::PictureCheck pic(&dialog, QSize(1600, 1000));
  QTest::qWait(300);
  pic.Refresh();
  pic.save(QStringLiteral("file_dialog"));
  EXPECT_TRUE(pic.Titled());
  // the date and kind columns show their whole texts
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(tree, nullptr);
  const QModelIndex first = tree->model()->index(0, 0, tree->rootIndex());
  for (int c : {2, 3}) {
    const QString text = first.siblingAtColumn(c).data().toString();
    ASSERT_FALSE(text.isEmpty()) << c;
    EXPECT_GE(tree->header()->sectionSize(c), tree->fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
}

// Every label of a save dialog shows its whole text at the size the dialog
// opens with (the file name's "نام پرونده:" too), whatever the screen.
TEST(FileDialogs, ASaveDialogsLabelsShowWhole) {
  QFileDialog dialog(nullptr, QStringLiteral("ذخیره در اکسل"));
  FileDialogs::prepare(dialog, QStringLiteral("کاربرگ اکسل (*.xlsx)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  auto pic = testsupport::PictureCheck::AsOpened(&dialog);
  QTest::qWait(200);
  pic->Refresh();
  pic->save(QStringLiteral("file_dialog_save_labels"));
  for (const char* name : {"fileNameLabel", "fileTypeLabel", "lookInLabel"}) {
    SCOPED_TRACE(name);
    auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(pic->NotClipped(label));
    EXPECT_TRUE(pic->Visible(label));
    // no letter drawn apart from its word to be underlined
    EXPECT_FALSE(label->text().contains(QLatin1Char('&'))) << label->text().toStdString();
  }
}

// A dialog given no folder, or only a file's name, opens in the user's own
// folder, never in the folder the program was started from.
TEST(FileDialogs, ADialogWithoutAFolderOpensInTheUsersOwnFolder) {
  const QString own = QDir(FileDialogs::userFolder()).absolutePath();
  ASSERT_NE(own, QDir::currentPath());
  const struct {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"a file to open", [] { FileDialogs::openFile(nullptr, QStringLiteral("باز کردن"), QString(), QString()); }},
      {"a file to save by its name",
       [] { FileDialogs::saveFile(nullptr, QStringLiteral("ذخیره فاکتور"), QStringLiteral("Factor.pdf"), QString()); }},
      {"a folder", [] { FileDialogs::folder(nullptr, QStringLiteral("انتخاب پوشه"), QString()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString opened;
    bool shown = false;
    testsupport::WidgetDriver::whenShown<QFileDialog>(
        [&](QFileDialog* d) {
          opened = d->directory().absolutePath();
          d->reject();
        },
        &shown);
    c.open();
    ASSERT_TRUE(shown);
    EXPECT_EQ(opened, own);
  }
}
