// The picture checks themselves: each finds the fault it is meant to find on a
// small window that has it, and passes the same window without it.
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "PictureCheck.h"

using testsupport::PictureCheck;

namespace {

struct Sample {
  QWidget window;
  QLineEdit* box;
  QLabel* label;
  QTableView* grid;
  QStandardItemModel model{3, 3};

  Sample() {
    window.setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    box = new QLineEdit(QStringLiteral("۱۲۳۴ سند"), &window);
    box->setReadOnly(true);
    label = new QLabel(QStringLiteral("تاریخ چاپ : 1403/01/05"), &window);
    row->addWidget(label);
    row->addWidget(box);
    v->addLayout(row);
    grid = new QTableView(&window);
    model.setHorizontalHeaderLabels({QStringLiteral("نام حساب"), QStringLiteral("بدهکار"), QStringLiteral("بستانکار")});
    for (int r = 0; r < 3; ++r) {
      model.setItem(r, 0, new QStandardItem(QStringLiteral("دارایی های جاری")));
      model.setItem(r, 1, new QStandardItem(QStringLiteral("1,000")));
      model.setItem(r, 2, new QStandardItem(QStringLiteral("0")));
    }
    grid->setModel(&model);
    v->addWidget(grid, 1);
  }
};

TEST(PictureCheckTest, FindsWhatAPictureShows) {
  Sample s;
  s.window.setWindowTitle(QStringLiteral("Kelvaro"));
  PictureCheck pic(&s.window, QSize(900, 500));
  EXPECT_EQ(pic.Image().size(), QSize(900, 500));
  EXPECT_FALSE(pic.Titled());
  EXPECT_TRUE(pic.Readable(s.box));
  EXPECT_TRUE(pic.NothingClipped());
  EXPECT_TRUE(pic.ColumnsVisible(s.grid, {"نام حساب", "بدهکار", "بستانکار"}));
  EXPECT_FALSE(pic.ColumnsVisible(s.grid, {"مانده"}));

  // Persian text pushed to the left of its cell
  for (int r = 0; r < 3; ++r)
    s.model.item(r, 0)->setTextAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
  s.grid->setColumnWidth(0, 400);
  pic.Refresh();
  EXPECT_FALSE(pic.RightAligned(s.grid, "نام حساب"));
  // a plain AlignRight would be mirrored to the left in a right-to-left grid
  for (int r = 0; r < 3; ++r)
    s.model.item(r, 0)->setTextAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
  pic.Refresh();
  EXPECT_TRUE(pic.RightAligned(s.grid, "نام حساب"));

  // a wide first column pushes the amounts out of sight
  s.grid->setColumnWidth(0, 2000);
  pic.Refresh();
  EXPECT_FALSE(pic.ColumnsVisible(s.grid, {"بدهکار"}));

  // grey text on a grey box
  s.box->setStyleSheet(QStringLiteral("QLineEdit { background: #BFBFBF; color: #A8A8A8; }"));
  pic.Refresh();
  EXPECT_FALSE(pic.Readable(s.box));
  s.box->setStyleSheet(QStringLiteral("QLineEdit { background: #BFBFBF; color: black; }"));
  pic.Refresh();
  EXPECT_TRUE(pic.Readable(s.box));

  // a caption cut short
  s.label->setFixedWidth(30);
  pic.Refresh();
  EXPECT_FALSE(pic.NotClipped(s.label));
  EXPECT_FALSE(pic.NothingClipped());

  s.window.setWindowTitle(QStringLiteral("کارت حساب"));
  EXPECT_TRUE(pic.Titled());
  // the sample has one size under every screen size the suite runs it at, and
  // those runs go side by side: each saves under its own name
  const QString path = pic.save(QStringLiteral("picture_check_sample_%1").arg(QCoreApplication::applicationPid()));
  EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  QFile::remove(path);
}

}  // namespace
