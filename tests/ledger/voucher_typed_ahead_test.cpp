// Keys typed on in the voucher window while one of its messages stands, given
// as a display gives them: they go to the box they were typed for, in the
// same voucher, or nowhere; never into the next voucher the window starts.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include "DisplayTypist.h"
#include "VoucherFixture.h"
#include "gui/TfrmAlarm.h"
#include "vouchers/TfrmDocument_Detail.h"

using testsupport::DisplayTypist;
using testsupport::FocusTo;
using testsupport::TypeAtScreen;

namespace {

class VoucherTypedAheadTest : public VoucherTest {
 protected:
  void SetUp() override {
    VoucherTest::SetUp();
    if (HasFatalFailure()) return;
    // the program's own message box, as on the desktop
    hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&TAlarmAnswerer::instance()));
  }
  void TearDown() override {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    VoucherTest::TearDown();
  }
  // Every text the window shows: its boxes and its lines' cells.
  QStringList windowTexts() const {
    QStringList all;
    for (QLineEdit* e : doc->frmDoc_Detail->findChildren<QLineEdit*>()) all << e->text();
    QAbstractItemModel* m = doc->frmDoc_Detail->DBGridDoc->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) all << m->index(r, c).data().toString();
    return all;
  }
};

// Each message of the window, raised by a key, with the user typing on at
// once: what the window holds afterwards. A message after which the window
// starts the next voucher leaves nothing typed in it; one after which the
// voucher stays gives the keys of an information to the box they were typed
// in; an error's keys go nowhere. What went nowhere is said.
TEST_F(VoucherTypedAheadTest, KeysTypedWhileAMessageStandsNeverReachTheNextVoucher) {
  const QString saved = QStringLiteral("سند حسابداری با موفقیت ذخیره شد");
  // what was typed on and went nowhere, said once the message is answered
  const QString lost = QStringLiteral("آنچه پیش از خواندن پیام تایپ شد وارد نشد:\nqz7");
  struct Case {
    const char* name;
    QStringList lines;  // the voucher's lines in the scratch table
    int key;            // the command that raises the message
    Qt::KeyboardModifiers modifiers;
    QStringList said;   // the messages shown
    bool nextVoucher;   // the window starts the next voucher after them
    QString comment;    // the description box, where the focus was, afterwards
  };
  const Case cases[] = {
      {"saved: an information, then the next voucher", {"101,1,0,0,5000,0", "301,1,0,0,0,5000"}, Qt::Key_S,
       Qt::ControlModifier, {saved, lost}, true, QString()},
      {"not balanced, saved on yes: a question, an information, the next voucher",
       {"101,1,0,0,5000,0", "301,1,0,0,0,4000"}, Qt::Key_S, Qt::ControlModifier,
       {QStringLiteral("سند تراز نیست ، ادامه می دهید؟"), saved, lost}, true, QString()},
      {"no lines: an error, the voucher stays", {}, Qt::Key_S, Qt::ControlModifier,
       {QStringLiteral("هیچ آرتیکلی در سند حسابداری وارد نشده"), lost}, false, QString()},
      {"past the last voucher: an information, the voucher stays", {}, Qt::Key_PageUp, Qt::NoModifier,
       {QStringLiteral("به آخرین سند حسابداری رسیدین!")}, false, QStringLiteral("qz7")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM " + kTempSql);
    doc->Show_Document_Detail("0", dInsertMode, false);
    TfrmDocument_Detail* f = doc->frmDoc_Detail.data();
    ASSERT_NE(f, nullptr);
    // the lines as typed
    scratch(c.lines);
    doc->Lines()->Requery();
    doc->CALC_SUM_BedBes();
    f->show();
    ASSERT_TRUE(FocusTo(f));
    const QString number = f->edSanadNum->text();
    f->edSanadComment->setFocus();
    const QStringList said = TypeAtScreen([&](DisplayTypist& keys) {
      keys.press(c.key, c.modifiers);
      keys.type(QStringLiteral("qz7"), 60, 60);
    });
    EXPECT_EQ(said, c.said);
    if (c.nextVoucher) {
      EXPECT_EQ(f->edSanadNum->text(), QString::number(number.toInt() + 1));
      EXPECT_EQ(doc->Lines()->rowCount(), 0);
    } else {
      EXPECT_EQ(f->edSanadNum->text(), number);
    }
    EXPECT_EQ(f->edSanadComment->text(), c.comment);
    // the keys are nowhere else in the window either
    for (const QString& t : windowTexts())
      if (t != f->edSanadComment->text()) EXPECT_FALSE(t.contains(QStringLiteral("qz"))) << t.toStdString();
    delete f;
  }
}

}  // namespace
