// The Excel export's save dialog as a user's desktop shows it: on a real X
// server with a window manager (whose style gives dialog buttons icons), its
// buttons show their whole words with no icon crowding them, and the
// modification date's column «تاریخ تغییر» shows its title and every date
// whole, inside the list. The screen's picture goes to <build>/pictures.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "PictureCheck.h"
#include "WidgetDriver.h"
#include "app/ProgramLook.h"
#include "excel/TExcelOprations_Thread.h"

using testsupport::FramedScreen;
using testsupport::PictureCheck;

namespace {

TEST(ExcelSaveDialogFramed, ButtonsAndDatesShowWhole) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen;
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("ExcelSaveDialogFramedChild.*")));
}

TEST(ExcelSaveDialogFramedChild, ButtonsAndDatesShowWhole) {
  if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of ExcelSaveDialogFramed";
  ProgramLook::InstallFonts();
  // the user's settings of this run, and a folder of exports to save among
  QTemporaryDir settings, exports;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro")).setValue(QStringLiteral("FileDialogs/ExcelExport"),
                                                                         exports.path());
  ASSERT_TRUE(QDir(exports.path()).mkdir(QStringLiteral("بایگانی")));
  for (const QString& name : {QStringLiteral("کارت حساب صندوق.xlsx"),
                              QStringLiteral("گزارش فروش کالاها به تفکیک مشتری در سال ۱۴۰۳ نسخه نهایی.xlsx")}) {
    QFile f(QDir(exports.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(150000, 'x'));
  }
  QWidget report(nullptr, Qt::Window);
  report.setWindowTitle(QStringLiteral("کارت حساب"));
  report.resize(1000, 600);
  report.show();
  ASSERT_TRUE(FramedScreen::WaitFramed(&report));
  report.activateWindow();
  bool shown = false;
  testsupport::WidgetDriver::whenShown<QFileDialog>(
      [&](QFileDialog* d) {
        ASSERT_TRUE(FramedScreen::WaitFramed(d));
        auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // the folder's list is read in the background
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 3; }, 5000));
        QTest::qWait(300);
        FramedScreen::Save(FramedScreen::GrabScreen(), QStringLiteral("excel_save_dialog_framed"));
        PictureCheck pic(d, d->size());
        for (QPushButton* b : d->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
          if (!b->isVisible()) continue;
          SCOPED_TRACE(b->text().toStdString());
          EXPECT_TRUE(b->icon().isNull()) << "an icon beside the word";
          EXPECT_FALSE(b->text().contains(QLatin1Char('&'))) << "a letter drawn apart from its word";
          EXPECT_TRUE(pic.NotClipped(b));
        }
        // the date column: its title and its dates whole, inside the list
        QHeaderView* h = tree->header();
        const int date = 3;
        int need = h->fontMetrics().horizontalAdvance(tree->model()->headerData(date, Qt::Horizontal).toString());
        for (int r = 0; r < tree->model()->rowCount(tree->rootIndex()); ++r)
          need = qMax(need, tree->fontMetrics().horizontalAdvance(
                                tree->model()->index(r, date, tree->rootIndex()).data().toString()));
        EXPECT_GE(h->sectionSize(date), need + 8);
        const int at = h->sectionViewportPosition(date);
        EXPECT_GE(at, 0) << "the dates run past the list's edge";
        EXPECT_LE(at + h->sectionSize(date), tree->viewport()->width()) << "the dates run past the list's edge";
        d->reject();
      },
      &shown);
  EXPECT_EQ(ExcelExportUi::ui().askSaveFileName(), QString());
  EXPECT_TRUE(shown);
}

}  // namespace
