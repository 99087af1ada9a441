// Pictures of the date box as typed by keys, and of the question asked before
// typed data is dropped.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "TestEnv.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "date/TEditDate2.h"
#include "forms/TfrmBaseDialog.h"
#include "forms/UnsavedChanges.h"
#include "gui/TfrmAlarm.h"

using testsupport::PictureCheck;

namespace {

void typeIntoFocus(const QString& keys) {
  for (QChar c : keys) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key(Qt::Key_0 + c.digitValue()));
  }
}

TEST(DateBoxPictures, ADateTypedInReadingOrder) {
  testsupport::HookGuard hooks;
  testsupport::RecordingAnswerer answers;
  hooks.install(&MessageService::setAnswerer, &answers);
  TfrmBaseDialog d;
  d.setWindowTitle(QStringLiteral("چک دریافتی"));
  auto* form = new QFormLayout;
  auto* number = new QLineEdit(d.pnlMain);
  auto* date = new TEditDate2(d.pnlMain);
  date->SetCheckDateInExit(true);
  auto* account = new QLineEdit(d.pnlMain);
  form->addRow(QStringLiteral("شماره چک :"), number);
  form->addRow(QStringLiteral("تاریخ سررسید :"), date);
  form->addRow(QStringLiteral("شماره حساب :"), account);
  d.Body()->addLayout(form);
  d.resize(420, 220);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  date->SetFocus();
  typeIntoFocus(QStringLiteral("14031229"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  typeIntoFocus(QStringLiteral("4150"));
  EXPECT_EQ(date->GetDateValue(), "1403/12/29");
  EXPECT_EQ(account->text(), "4150");

  auto pic = PictureCheck::AsOpened(&d);
  pic->save(QStringLiteral("date_box_typed"));
  for (QWidget* part : {date->edYear, date->edMonth, date->edDay}) EXPECT_TRUE(pic->Readable(part));
  // year, month and day from left to right in a right-to-left window
  EXPECT_LT(date->edYear->mapTo(&d, QPoint()).x(), date->edMonth->mapTo(&d, QPoint()).x());
  EXPECT_LT(date->edMonth->mapTo(&d, QPoint()).x(), date->edDay->mapTo(&d, QPoint()).x());
  EXPECT_TRUE(pic->Visible(date));
  EXPECT_TRUE(pic->NothingClipped());
}

// The ink columns of a widget's part of a picture of the box: first and last.
std::pair<int, int> inkSpan(const QImage& img, const QRect& r) {
  int first = -1, last = -1;
  for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
      if (qGray(img.pixel(x, y)) < 140) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Year, separator, month, separator, day: the blank between each number and
// the separator beside it is the same on both sides of both separators (the
// box read as "1405 / 09 / 25", never "1405/ 09/25"), every part is whole, and
// the date stands in the middle of its box, also of one a layout made wider.
TEST(DateBoxPictures, TheSeparatorsStandEvenlyBetweenTheNumbers) {
  testsupport::HookGuard hooks;
  testsupport::RecordingAnswerer answers;
  hooks.install(&MessageService::setAnswerer, &answers);
  struct Box {
    const char* name;
    QWidget* box;
    QList<QWidget*> parts;  // year, separator, month, separator, day
  };
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* two = new TEditDate2(&window);
  two->move(10, 10);
  two->SetDateValue("1405/09/25");
  auto* one = new TEditDate(&window);
  one->move(10, 60);
  one->SetValue("1405/09/25");
  // as wide as a form's column makes them
  auto* twoWide = new TEditDate2(&window);
  twoWide->setGeometry(10, 120, 260, twoWide->height());
  twoWide->SetDateValue("1405/09/25");
  auto* oneWide = new TEditDate(&window);
  oneWide->setGeometry(10, 170, 260, oneWide->height());
  oneWide->SetValue("1405/09/25");
  auto* elsewhere = new QLineEdit(&window);  // the focus away from the dates: no part selected
  elsewhere->move(10, 90);
  window.resize(300, 210);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  elsewhere->setFocus();
  const Box boxes[] = {
      {"the date box", two, {two->edYear, two->lblSpil2, two->edMonth, two->lblSpil1, two->edDay}},
      {"the older date box", one, {one->EditSal, one->LbSep2, one->EditMah, one->LbSep1, one->EditDay}},
      {"the date box, wider", twoWide,
       {twoWide->edYear, twoWide->lblSpil2, twoWide->edMonth, twoWide->lblSpil1, twoWide->edDay}},
      {"the older date box, wider", oneWide,
       {oneWide->EditSal, oneWide->LbSep2, oneWide->EditMah, oneWide->LbSep1, oneWide->EditDay}},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    const QImage img = b.box->grab().toImage();
    QList<std::pair<int, int>> ink;
    for (QWidget* p : b.parts) {
      ink << inkSpan(img, p->geometry());
      ASSERT_GE(ink.last().first, 0) << "no ink in a part";
      EXPECT_TRUE(b.box->rect().contains(p->geometry())) << "a part outside the box";
    }
    QList<int> gaps;
    for (int i = 0; i + 1 < ink.size(); ++i) gaps << ink[i + 1].first - ink[i].second;
    const auto [lo, hi] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LE(*hi - *lo, 1) << gaps[0] << " " << gaps[1] << " " << gaps[2] << " " << gaps[3];
    // the numbers themselves are whole: none runs into the edge of its part
    for (int i : {0, 2, 4}) {
      const QRect r = b.parts[i]->geometry();
      EXPECT_GT(ink[i].first, r.left()) << i;
      EXPECT_LT(ink[i].second, r.right()) << i;
    }
    // as much blank before the year as after the day
    const int before = ink.first().first, after = b.box->width() - 1 - ink.last().second;
    EXPECT_LE(std::abs(before - after), 2) << before << " " << after;
  }
  auto pic = std::make_unique<PictureCheck>(&window, window.size());
  pic->save(QStringLiteral("date_box_separators"));
}

TEST(DateBoxPictures, TheQuestionBeforeTypedDataIsDropped) {
  TfrmAlarm a;
  a.SetMessage(UnsavedChanges::DefaultQuestion(), QuestionMsg, true);
  auto pic = PictureCheck::AsOpened(&a);
  pic->save(QStringLiteral("unsaved_question"));
  EXPECT_TRUE(pic->Readable(a.LbMessage));
  EXPECT_TRUE(pic->NothingClipped());
  // the answer a hurried Enter gives keeps the data
  EXPECT_TRUE(a.btnCancel->hasFocus() || a.btnCancel->isDefault());
  EXPECT_TRUE(a.btnYes->isVisible());
}

}  // namespace
