// The date box's parts as the user sees them after a refusal said by the
// program's message box: the one part the keys go to is shown selected, no
// other, and none while the focus is in another box.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include "DisplayTypist.h"
#include "HookGuard.h"
#include "PictureCheck.h"
#include "date/TEditDate2.h"
#include "forms/TfrmBaseDialog.h"
#include "gui/MessageService.h"

using testsupport::DisplayTypist;
using testsupport::FocusTo;
using testsupport::PictureCheck;
using testsupport::TypeAtScreen;

namespace {

QStringList selectedParts(TEditDate2* date, const QImage& img, const QWidget* window) {
  date->edYear->setObjectName(QStringLiteral("year"));
  date->edMonth->setObjectName(QStringLiteral("month"));
  date->edDay->setObjectName(QStringLiteral("day"));
  return PictureCheck::ShownSelected(img, window, {date->edYear, date->edMonth, date->edDay});
}

// A day refused and left empty, the user back in the year, then a command of
// the window: the box says the day again and puts the user on it, and the
// year is no longer shown selected; after a message that sends the focus to
// another box, no part is shown selected.
TEST(DateBoxSelectionPictures, OnePartSelectedAfterARefusalAndNoneWhenTheFocusIsElsewhere) {
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(nullptr));  // the program's box
  TfrmBaseDialog d;
  d.setWindowTitle(QStringLiteral("رسید دریافت"));
  auto* form = new QFormLayout;
  auto* date = new TEditDate2(d.pnlMain);
  auto* party = new QLineEdit(d.pnlMain);
  form->addRow(QStringLiteral("تاریخ رسید :"), date);
  form->addRow(QStringLiteral("دریافت از :"), party);
  d.Body()->addLayout(form);
  d.resize(420, 200);
  d.show();
  ASSERT_TRUE(FocusTo(&d));
  date->SetFocus();
  // Esfand 30 of a common year: the day is refused as typed and left empty
  EXPECT_EQ(TypeAtScreen([](DisplayTypist& keys) { keys.type(QStringLiteral("14041230"), 60); }).size(), 1);
  ASSERT_TRUE(FocusTo(&d));
  ASSERT_EQ(date->edDay->text(), "");
  // the user clicks into the year, then gives a command of the window: the
  // day is said again, and the user put on it
  QTest::mouseClick(date->edYear, Qt::LeftButton);
  QTest::qWait(20);
  ASSERT_TRUE(date->edYear->hasSelectedText());
  const QStringList said = TypeAtScreen([](DisplayTypist& keys) { keys.press(Qt::Key_S, Qt::ControlModifier); });
  EXPECT_EQ(said.size(), 1);
  auto pic = std::make_unique<PictureCheck>(&d, d.size());
  pic->save(QStringLiteral("date_box_refused_day"));
  // the day, empty, is where the keys go: no other part is shown selected
  EXPECT_EQ(selectedParts(date, pic->Image(), &d), QStringList()) << "before the window is active again";
  ASSERT_TRUE(FocusTo(&d));
  EXPECT_TRUE(date->edDay->hasFocus());
  pic->Refresh();
  EXPECT_EQ(selectedParts(date, pic->Image(), &d), QStringList());

  // a whole date, the user in its year: a command of the window says a message
  // and sends the focus to another box while the message had it
  date->SetDateValue(QStringLiteral("1403/02/05"));
  date->SetFocus();
  pic->Refresh();
  EXPECT_EQ(selectedParts(date, pic->Image(), &d), QStringList{"year"});
  auto* command = new QShortcut(QKeySequence(Qt::Key_F9), &d);
  QObject::connect(command, &QShortcut::activated, &d, [party] {
    MessageService::alarm(QStringLiteral("حساب معتبر نیست"), ErrorMsg);
    party->setFocus();
  });
  EXPECT_EQ(TypeAtScreen([](DisplayTypist& keys) { keys.press(Qt::Key_F9, Qt::NoModifier); }),
            QStringList{QStringLiteral("حساب معتبر نیست")});
  ASSERT_TRUE(FocusTo(&d));
  EXPECT_TRUE(party->hasFocus());
  pic->Refresh();
  pic->save(QStringLiteral("date_box_focus_elsewhere"));
  EXPECT_EQ(selectedParts(date, pic->Image(), &d), QStringList());
}

}  // namespace
