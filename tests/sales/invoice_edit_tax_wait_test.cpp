// A saved invoice whose tax send awaits the authority's answer is not opened
// for editing: the edit command says why at once, as the delete does, and the
// invoice stays in view as it was, by every way in to the command. The save
// still asks the server, which another computer's send may have changed since.
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include "InvoiceFixture.h"

using namespace salestest;

namespace {

class InvoiceEditTaxWaitTest : public InvoiceTest {
 protected:
  // The shown window with saved sale number n in view.
  void show(qint64 n) {
    open(1, QString::number(n), fEditMode);
    form()->show();
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    form()->DBGridFactor->setFocus();
  }
};

TEST_F(InvoiceEditTaxWaitTest, TheEditCommandIsRefusedAtOnceWhileTheSendAwaitsItsAnswer) {
  put({{seeded::kGoodsMilk, "2", "1000000"}});
  const qint64 n = save(Header{});
  const QString f = factorID(n, 1);
  struct State {
    const char* name;
    QVariant status;
    const char* uid;
    bool refused;
  };
  const QList<State> states = {
      {"sent and waiting", QStringLiteral("PENDING"), "u-1", true},
      {"sent, no answer came", QStringLiteral("NO_ANSWER"), "u-2", true},
      {"never sent", QVariant(), "", false},
      {"refused by the authority", QStringLiteral("FAILED"), "u-3", false},
  };
  struct Way {
    const char* name;
    std::function<void()> press;
  };
  const QList<Way> ways = {
      {"the tool bar's button",
       [this] { QTest::mouseClick(form()->ToolBar->widgetForAction(form()->actEdit), Qt::LeftButton); }},
      {"Ctrl+Enter", [] { press(Qt::Key_Return, Qt::ControlModifier); }},
      {"Ctrl+Enter of the keypad", [] { press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier); }},
      {"the menu's entry", [this] { form()->actEdit->trigger(); }},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    exec("DELETE FROM tbl_Movadian");
    exec("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Serial, Mozo, KindSorat, Olgo, Tasvieh, Status, "
         "UID, TIK) VALUES (1, :f, '1403/02/01', 1, 1, 1, 1, 1, :s, NULLIF(:u, ''), 0)",
         {{"f", f.toLongLong()}, {"s", s.status}, {"u", QString::fromLatin1(s.uid)}});
    // the sentence the save gives, the invoice put in editing behind the command's back
    QString refusal;
    if (s.refused) {
      show(n);
      ASSERT_FALSE(HasFatalFailure());
      factor->MakeFactor_Editable(true);
      answers.entries.clear();
      form()->SaveCommand();
      ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
      refusal = answers.last();
      EXPECT_TRUE(refusal.contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << refusal.toStdString();
      form()->close();
      factor.reset();
    }
    for (const Way& w : ways) {
      SCOPED_TRACE(w.name);
      show(n);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(factor->FactorViewMode, fViewMode);
      answers.entries.clear();
      w.press();
      QApplication::processEvents();
      if (s.refused) {
        ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
        EXPECT_EQ(answers.last().toStdString(), refusal.toStdString());
        EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
        // in view as it was: nothing can be typed, nothing saved or deleted
        EXPECT_EQ(factor->FactorViewMode, fViewMode);
        EXPECT_FALSE(form()->actSave->isEnabled());
        EXPECT_FALSE(form()->actDelete->isEnabled());
        EXPECT_FALSE(form()->edFactorComment->isEnabled());
        EXPECT_EQ(factor->FactorDataMode, fEditMode);
        EXPECT_EQ(model()->rowCount(), 1);
      } else {
        EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(factor->FactorViewMode, fEditableMode);
        EXPECT_TRUE(form()->actSave->isEnabled());
      }
      form()->close();
      factor.reset();
    }
  }
}

}  // namespace
