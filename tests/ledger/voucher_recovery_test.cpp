// What an abnormal end (a crash, a power cut) leaves in the voucher scratch
// table, and what the next new voucher makes of it, by the kind of voucher and
// the kind of change: a viewed voucher's lines go without a question, an edit
// of a saved voucher comes back as that edit, a new voucher's lines are offered
// back as a new voucher; nothing is posted twice. What happened meanwhile
// elsewhere, the year and the other windows: tests/treasury/
// work_tables_recovery_test.cpp.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "VoucherFixture.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

const QString kNewQuestion = QStringLiteral("یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟");
QString editQuestion(int number) {
  return QStringLiteral("سند شماره %1 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است، آیا اصلاح آن را تکمیل می نمایید ؟")
      .arg(number);
}

class VoucherRecoveryTest : public VoucherTest {
 protected:
  void TearDown() override {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    VoucherTest::TearDown();
  }
  // The voucher window as the user opens it (hidden).
  TfrmDocument_Detail* open(const QString& num, TDocMod mode) {
    doc->Show_Document_Detail(num, mode, false);
    return doc->frmDoc_Detail.data();
  }
  // The program ends without closing anything: no close event, no controller
  // clean-up; only what the scratch table holds survives. Then the program
  // starts again.
  void abnormalEnd() {
    if (doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    doc.reset();
    methods->bShowingDocumentForm = false;
    doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
  }
  std::string said() const { return answers.texts().join('\n').toStdString(); }
  // The saved voucher the scratch table's lines are said to come from (0: a
  // new voucher's), empty when nothing is said.
  QString origin() {
    return value("SELECT SourceID FROM \"TEMPTolvaneDB\".tbl_WorkOrigin WHERE WorkTable = 'TESTPCDocDetail'");
  }
  // Each case from an empty scratch table and no window.
  void fresh() {
    abnormalEnd();
    exec("DELETE FROM " + kTempSql);
    exec("DELETE FROM \"TEMPTolvaneDB\".tbl_WorkOrigin");
  }
  // What the books hold: vouchers, lines, and the debit total of every account.
  QString books() {
    return value("SELECT count(*) || '/' || (SELECT count(*) FROM tbl_Document_Detail) || '/' || "
                 "(SELECT string_agg(s, ';' ORDER BY s) FROM (SELECT Kol || '.' || Moeen || '.' || FirstTaf || '.' || "
                 "SecondTaf || '=' || SUM(Bed) || '-' || SUM(Bes) AS s FROM tbl_Document_Detail "
                 "GROUP BY Kol, Moeen, FirstTaf, SecondTaf) AS a) FROM tbl_Document_Header");
  }
};

// One case per origin of the lines left behind: the voucher opened and what
// was done to it before the end, what the next new voucher asks, and where its
// save goes.
TEST_F(VoucherRecoveryTest, WhatANewVoucherMakesOfTheLinesLeftByAnAbnormalEnd) {
  enum Change { kNone, kEditCommand, kForcedEdit, kTyped };
  struct Case {
    const char* name;
    QString number;  // the voucher opened; "0" a new voucher
    Change change;   // what was done to its lines before the end
    QString question;
    TDocMod mode;    // after the question's default answer
    int lines;
  } cases[] = {
      {"a viewed invoice voucher, untouched", "3", kNone, QString(), dInsertMode, 0},
      {"a viewed editable voucher, untouched", "1", kNone, QString(), dInsertMode, 0},
      {"a viewed payment voucher with a check, untouched", "5", kNone, QString(), dInsertMode, 0},
      {"an editable voucher changed", "1", kEditCommand, editQuestion(1), dEditMode, 5},
      {"a payment voucher changed through the forced edit", "5", kForcedEdit, editQuestion(5), dEditMode, 3},
      {"a new voucher unsaved", "0", kTyped, kNewQuestion, dInsertMode, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const QString before = books();
    TfrmDocument_Detail* f = open(c.number, c.number == "0" ? dInsertMode : dEditMode);
    ASSERT_NE(f, nullptr);
    if (c.change == kTyped) {
      doc->Lines()->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "700"},
                                {"Bes", "0"}, {"Comment", "نقد"}});
      doc->Lines()->AppendLine({{"Kol", 301}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "0"},
                                {"Bes", "700"}, {"Comment", "سرمایه"}});
    } else if (c.change != kNone) {
      if (c.change == kForcedEdit) f->ForcedEdit();
      else f->EditToggle();
      answers.entries.clear();
      ASSERT_EQ(doc->ViewDocMode, vEditableMode);
      doc->Lines()->SetField(0, "Comment", "اصلاح شده");
    }
    ASSERT_GT(scratchRows().size(), 0);
    abnormalEnd();

    answers.entries.clear();
    f = open("0", dInsertMode);
    ASSERT_NE(f, nullptr);
    if (c.question.isEmpty()) {
      EXPECT_EQ(said(), "");
    } else {
      ASSERT_EQ(said(), c.question.toStdString());
      EXPECT_EQ(answers.entries[0].kind, int(QuestionMsg));
      EXPECT_FALSE(answers.entries[0].noFirst) << "the default loses the lines";
    }
    EXPECT_EQ(doc->DocMode, c.mode);
    EXPECT_EQ(doc->Lines()->rowCount(), c.lines);
    EXPECT_EQ(scratchRows().size(), c.lines);
    EXPECT_EQ(doc->ViewDocMode, vEditableMode);
    f->HeaderToWidgets();
    EXPECT_EQ(f->edSanadNum->text(), c.mode == dEditMode ? c.number : QStringLiteral("6"));
    EXPECT_EQ(f->edSanadNum->isEnabled(), c.mode == dInsertMode);
    // the save posts nothing twice: nothing, the edit in place, or the new voucher once
    answers.entries.clear();
    const bool saved = doc->Save_Document(doc->Header.sNumber, "1403/02/01", "شرح");
    EXPECT_EQ(saved, c.lines > 0) << said();
    if (c.lines == 0) {
      EXPECT_EQ(books(), before);
    } else if (c.mode == dEditMode) {
      EXPECT_EQ(books(), before);  // the same amounts: only a description changed
      EXPECT_EQ(savedLines(c.number.toInt()).value(0).section('|', 6), "اصلاح شده");
      EXPECT_EQ(doc->DocMode, dInsertMode);
    } else {
      EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header"), QString::number(before.section('/', 0, 0).toInt() + 1));
      EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|700|0|نقد", "301|1|0|0|0|700|سرمایه"}));
    }
  }
}

// Every way of changing a saved voucher's lines leaves them as its edit: the
// next new voucher offers them back as that voucher, as they were.
TEST_F(VoucherRecoveryTest, EveryChangeOfASavedVouchersLinesIsKeptAsItsEdit) {
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a line's amount", [this] { doc->Lines()->SetFields(4, {{"Bes", "20000001"}}); }},
      {"a line deleted", [this] { doc->Lines()->DeleteLine(4); }},
      {"a line added", [this] { doc->Lines()->AppendLine({{"Kol", 601}, {"Moeen", 1}, {"Bed", "5"}}); }},
      {"an empty line added", [this] { doc->Lines()->AppendLine(); }},
      {"the lines of one account joined", [this] { doc->JoinSimillarAccounts(); }},
      {"the lines sorted", [this] { doc->SortArticleBedBes(); }},
      {"rows pasted", [this] { doc->PasteRowsText(doc->Lines(), "601\t1\t0\t0\tضایعات\t5\t0", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    TfrmDocument_Detail* f = open("1", dEditMode);
    ASSERT_NE(f, nullptr);
    f->EditToggle();
    c.change();
    const QStringList edited = scratchRows();
    abnormalEnd();
    answers.entries.clear();
    open("0", dInsertMode);
    EXPECT_EQ(said(), editQuestion(1).toStdString());
    EXPECT_EQ(doc->DocMode, dEditMode);
    EXPECT_EQ(scratchRows(), edited);
    EXPECT_EQ(doc->Lines()->rowCount(), edited.size());
    // leaving the taken-up edit asks first
    EXPECT_TRUE(doc->HasUnsavedLines());
  }
}

// A saved voucher's lines left by a version that stamped the lines otherwise
// (their content made into json, without the mark stamps carry now): after the
// upgrade they are read as they were stamped, untouched lines as viewed and a
// change as the voucher's edit, not every such table taken for an edit.
TEST_F(VoucherRecoveryTest, LinesStampedByTheVersionBeforeAreReadAsTheyWereStamped) {
  struct Case {
    const char* name;
    bool changed;  // a line's description changed after the load
    QString question;
    int lines;     // in the scratch table once the new voucher opens
  } cases[] = {
      {"untouched", false, QString(), 0},
      {"a line's description changed", true, editQuestion(1), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    TfrmDocument_Detail* f = open("1", dEditMode);
    ASSERT_NE(f, nullptr);
    // the stamp as the version before wrote it at the load
    exec("UPDATE \"TEMPTolvaneDB\".tbl_WorkOrigin SET LinesStamp = (SELECT md5(COALESCE(string_agg((to_jsonb(W) - "
         "'id')::text, ';' ORDER BY W.id), '')) FROM " + kTempSql + " AS W) WHERE WorkTable = 'TESTPCDocDetail'");
    if (c.changed) {
      f->EditToggle();
      answers.entries.clear();
      doc->Lines()->SetField(0, "Comment", "اصلاح شده");
    }
    abnormalEnd();
    answers.entries.clear();
    f = open("0", dInsertMode);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(said(), c.question.toStdString());
    EXPECT_EQ(doc->DocMode, c.changed ? dEditMode : dInsertMode);
    EXPECT_EQ(scratchRows().size(), c.lines);
  }
}

// Lines an older version left (their origin was not written): those that
// equal a saved voucher's go without a question; others are offered as the
// unsaved new voucher they may be, and once kept they are its lines.
TEST_F(VoucherRecoveryTest, LinesOfUnknownOriginGoOnlyWhenASavedVoucherHoldsThemExactly) {
  struct Case {
    const char* name;
    QStringList lines;
    bool asked;
  } cases[] = {
      {"the lines of the invoice voucher 3", {"103,1,1,1,1650000,0,فروش به علی رضایی", "401,1,0,0,0,1650000,فروش کالا"},
       false},
      {"one amount differs", {"103,1,1,1,1650000,0,فروش به علی رضایی", "401,1,0,0,0,1650001,فروش کالا"}, true},
      {"one line fewer", {"103,1,1,1,1650000,0,فروش به علی رضایی"}, true},
      {"a description differs", {"103,1,1,1,1650000,0,فروش", "401,1,0,0,0,1650000,فروش کالا"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    scratch(c.lines);
    ASSERT_EQ(origin(), "");
    answers.entries.clear();
    answers.answers = {true};
    open("0", dInsertMode);
    EXPECT_EQ(said(), c.asked ? kNewQuestion.toStdString() : "");
    EXPECT_EQ(scratchRows().size(), c.asked ? c.lines.size() : 0);
    EXPECT_EQ(doc->DocMode, dInsertMode);
    // kept: a new voucher's lines from now on
    EXPECT_EQ(origin(), "0");
  }
}

}  // namespace
