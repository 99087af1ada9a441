// The advanced edit as a user's desktop shows it: on a real X server with a
// window manager that frames it. Refused, it comes back with what was typed,
// and stands where it stood, frame and all, under the mouse the user left
// there: each refusal never moves it.
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "FramedScreen.h"
#include "TaxSubmitFixture.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"

using namespace taxsubmittest;
using testsupport::FramedScreen;
using testsupport::WidgetDriver;

namespace {

TEST(AdvancedEditFramed, ARefusalNeverMovesTheDialog) {
  if (FramedScreen::InChild()) GTEST_SKIP() << "the child's own run";
  FramedScreen screen(QSize(1600, 1000));
  ASSERT_TRUE(screen.Started());
  EXPECT_TRUE(screen.RunChild(QStringLiteral("AdvancedEditFramedChild.*")));
}

class AdvancedEditFramedChild : public TaxSubmitTest {
 protected:
  void SetUp() override {
    if (!FramedScreen::InChild()) GTEST_SKIP() << "runs as the child of AdvancedEditFramed";
    TaxSubmitTest::SetUp();
  }
  void TearDown() override {
    if (FramedScreen::InChild()) TaxSubmitTest::TearDown();
  }
};

TEST_F(AdvancedEditFramedChild, ARefusalNeverMovesTheDialog) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(f);
  // a main accepted by hand with a tax id one letter short, three times:
  // refused each time, the dialog back with it
  QList<QRect> frames;
  std::function<void(TfrmMovadian_AdvancEdit*)> script = [&](TfrmMovadian_AdvancEdit* d) {
    EXPECT_TRUE(FramedScreen::WaitFramed(d));
    frames << FramedScreen::Frame(d);
    if (frames.size() == 4) {
      WidgetDriver::key(Qt::Key_Escape);
      return;
    }
    d->cmbStatus->setCurrentIndex(d->cmbStatus->findText(QStringLiteral("SUCCESS")));
    d->edTAXID->setText(QStringLiteral("A11216049D2000000000A"));
    WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>(script);
    WidgetDriver::key(Qt::Key_F2);
  };
  WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>(script);
  c.Movadian_AdvanceEdit(id.toLongLong());
  ASSERT_EQ(frames.size(), 4) << answers.texts().join('|').toStdString();
  for (int i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[0]) << "shown again " << i;
  EXPECT_TRUE(answers.texts().join('|').contains(QStringLiteral("طول شماره مالیاتی باید 22 کاراکتر باشد")))
      << answers.texts().join('|').toStdString();
  EXPECT_EQ(field(id, "COALESCE(Status, '-')"), "-");
}

}  // namespace
