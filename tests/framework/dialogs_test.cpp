#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/TEditBox.h"
#include "dialogs/TfrmProgressBar.h"
#include "dialogs/TfrmValue.h"
#include "dialogs/TfrmWaiting.h"

namespace {

// Records what a widget showed each time it was painted.
class PaintSpy : public QObject {
 public:
  PaintSpy(QWidget* w, std::function<QString()> what) : m_what(std::move(what)) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted << m_what();
    return false;
  }
  QStringList painted;

 private:
  std::function<QString()> m_what;
};

}  // namespace

TEST(WaitingWindow, PaintsAtOnceAndNeverShowsAnOldMessage) {
  TfrmWaiting w;
  EXPECT_EQ(w.pnlMain->text(), QStringLiteral("لطفـا شکیبا بـاشید..."));
  EXPECT_EQ(w.size(), QSize(419, 205));
  PaintSpy spy(w.lbMessage, [&] { return w.lbMessage->text(); });

  w.sMSG = QStringLiteral("درحال ساخت پایگاه داده");
  w.ShowAndPaint();
  // painted before control came back to the caller, who now works without an event loop
  ASSERT_FALSE(spy.painted.isEmpty());
  EXPECT_EQ(spy.painted.last(), w.sMSG);

  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.lbMessage->text().isEmpty());

  spy.painted.clear();
  w.sMSG = QStringLiteral("پیام دوم");
  w.show();  // a caller that shows it the plain way gets the new text too
  EXPECT_EQ(w.lbMessage->text(), QStringLiteral("پیام دوم"));
  w.Repaint();
  EXPECT_FALSE(spy.painted.contains(QStringLiteral("درحال ساخت پایگاه داده")));
  EXPECT_EQ(spy.painted.last(), QStringLiteral("پیام دوم"));
  w.hide();
  EXPECT_TRUE(w.lbMessage->text().isEmpty());

  // the program-wide instance
  EXPECT_EQ(WaitingWindow(), WaitingWindow());
  delete frmWaiting;
  frmWaiting = nullptr;
}

TEST(ProgressWindow, IgnoresCloseRequestsAndPaintsEachStep) {
  auto* owner = new QWidget;
  auto* p = new TfrmProgressBar(owner);
  EXPECT_EQ(p->lblTitle->text(), QStringLiteral("در حال ارسال اطلاعات"));
  EXPECT_EQ(p->ProgBarMain->minimum(), 0);
  EXPECT_EQ(p->ProgBarMain->maximum(), 3);
  EXPECT_EQ(p->Progress(), 0);

  PaintSpy spy(p->ProgBarMain, [&] { return QString::number(p->ProgBarMain->value()); });
  p->ProgBarMain->setMaximum(10);
  p->ShowAndPaint();
  for (int i = 1; i <= 3; ++i) {
    p->SetProgress(i);  // the interface thread is busy between the steps
    ASSERT_FALSE(spy.painted.isEmpty());
    EXPECT_EQ(spy.painted.last(), QString::number(i));
  }
  p->StepIt();
  EXPECT_EQ(p->Progress(), 4);

  // Alt+F4 / the close box, a call to close, Esc: it stays
  QCloseEvent ce;
  QApplication::sendEvent(p, &ce);
  EXPECT_FALSE(ce.isAccepted());
  EXPECT_FALSE(p->close());
  QTest::keyClick(p, Qt::Key_Escape);
  p->reject();
  EXPECT_TRUE(p->isVisible());

  // its owner frees it
  QPointer<TfrmProgressBar> guard(p);
  delete owner;
  EXPECT_TRUE(guard.isNull());
}

TEST(ValueDialog, KindsNegativeBoxAndResult) {
  struct Case {
    TValueKind kind;
    QString typed;
    bool tick;
    bool negativeOffered;
    QString expected;
  } cases[] = {
      {tvManfi, "12", true, true, "-12"},
      {tvManfi, "12", false, true, "12"},
      {tvManfi, "12.5", true, true, "-12.5"},
      {tvNumber, "12", true, false, "12"},  // the box is not offered, a tick cannot count
      {tvNumberFloat, "7.25", false, false, "7.25"},
      {tvText, "  نام کالا  ", false, false, QStringLiteral("نام کالا")},
      {tvCurrency, "25 ", false, false, "25000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("kind %1 %2").arg(int(c.kind)).arg(c.typed).toStdString());
    TfrmValue frm;
    frm.ValueKind = c.kind;
    frm.GLableCaption = QStringLiteral("تعداد :");
    frm.show();
    EXPECT_FALSE(frm.bResult);
    EXPECT_EQ(frm.Label1->text(), QStringLiteral("تعداد :"));
    EXPECT_EQ(frm.chkMines->isVisible(), c.negativeOffered);
    EXPECT_EQ(frm.chkMines->text(), QStringLiteral("عدد منفی"));
    // typed key by key (the test library types ASCII only)
    for (QChar ch : c.typed) {
      if (ch.unicode() < 128) QTest::keyClick(frm.edValue, ch.toLatin1());
      else frm.edValue->insert(QString(ch));
    }
    frm.chkMines->setChecked(c.tick);
    frm.N1->trigger();  // F2
    EXPECT_TRUE(frm.bResult);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.GValue, c.expected);
  }
  // cancelling leaves GValue unset
  TfrmValue frm;
  frm.ValueKind = tvManfi;
  frm.GValue = "unchanged";
  frm.show();
  QTest::keyClicks(frm.edValue, "5");
  frm.N2->trigger();  // Esc
  EXPECT_FALSE(frm.bResult);
  EXPECT_EQ(frm.GValue, "unchanged");
}
