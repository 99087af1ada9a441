// Pictures of the date box as typed by keys, and of the question asked before
// typed data is dropped.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "TestEnv.h"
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
