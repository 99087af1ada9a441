// The voucher controller and its keyboard-driven window.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

#include "DateInput.h"
#include "LedgerFixture.h"
#include "ServerRefusal.h"
#include "VoucherFixture.h"
#include "db/QtPrint.h"
#include "gui/TGUI.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "settings/TComment.h"
#include "vouchers/TfrmARCComment.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

class VoucherControllerTest : public VoucherTest {};

TEST_F(VoucherControllerTest, ANewVoucherOffersTheLinesLeftFromBefore) {
  scratch({"101,1,0,0,10,0"});
  answers.answers = {true};
  doc->NewDocument(false);
  EXPECT_EQ(answers.last(), "یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟");
  EXPECT_EQ(doc->Lines()->rowCount(), 1);
  EXPECT_EQ(doc->Header.sNumber, "6");
  EXPECT_EQ(doc->Header.sKindName, "عمومی");
  EXPECT_EQ(doc->DocMode, dInsertMode);
  answers.answers = {false};
  doc->NewDocument(false);
  EXPECT_EQ(scratchRows().size(), 0);
  EXPECT_EQ(doc->Lines()->rowCount(), 0);
}

TEST_F(VoucherControllerTest, SaveChecksAskAndStore) {
  doc->NewDocument(true);
  EXPECT_FALSE(doc->Save_Document("6", "1403/02/01", "x"));
  EXPECT_EQ(answers.last(), "هیچ آرتیکلی در سند حسابداری وارد نشده");

  scratch({"101,1,0,0,100,0", "301,1,0,0,0,300"});
  doc->Lines()->Requery();
  EXPECT_FALSE(doc->CALC_SUM_BedBes().isZero());
  EXPECT_EQ(doc->Header.sDiff, "200 - ");
  answers.answers = {false};
  EXPECT_FALSE(doc->Save_Document("6", "1403/02/01", "x"));
  EXPECT_EQ(answers.last(), "سند تراز نیست ، ادامه می دهید؟");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE Sanad_Num = 6"), "0");

  // A number taken in the meantime: the server refuses, the lines stay.
  answers.answers = {true};
  EXPECT_FALSE(doc->Save_Document("3", "1403/02/01", "x"));
  EXPECT_TRUE(answers.last().contains("وجود دارد")) << answers.last().toStdString();
  EXPECT_EQ(scratchRows().size(), 2);

  answers.answers = {true};
  EXPECT_TRUE(doc->Save_Document("6", "1403/02/01", "یادداشت اول"));
  EXPECT_TRUE(answers.texts().contains("سند حسابداری با موفقیت ذخیره شد"));
  EXPECT_EQ(value("SELECT SanadTaraz || '|' || SanadComment || '|' || Time_REG FROM tbl_Document_Header "
                  "WHERE YearCode = 1 AND Sanad_Num = 6"),
            "0|یادداشت اول|10:30");
  EXPECT_EQ(scratchRows().size(), 0);
  EXPECT_EQ(doc->Header.sNumber, "7");

  doc->Fill_Document("6");
  EXPECT_EQ(doc->Header.sTarazName, "یادداشت");
  EXPECT_EQ(doc->Header.sUserReg, "admin");
  EXPECT_EQ(doc->DocMode, dEditMode);
  EXPECT_EQ(doc->ViewDocMode, vViewMode);
  EXPECT_TRUE(doc->bCAN_Edit_Document);
  EXPECT_FALSE(doc->Header.bNumberEnabled);
  EXPECT_EQ(doc->Header.sSumBed, "100");

  answers.answers = {true};
  EXPECT_TRUE(doc->Delete_Document_Manulay("6"));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE Sanad_Num = 6"), "0");
  EXPECT_EQ(doc->DocMode, dInsertMode);
}

// The server refuses the save or the delete for another's work at the same
// moment or a full lock table: each says what was not done and what to do;
// the typed lines stay for the save, the voucher stays for the delete.
TEST_F(VoucherControllerTest, ARefusedSaveOrDeleteSaysItsOwnSentence) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites(QStringLiteral("tbl_Document_Detail"), QStringLiteral("INSERT OR DELETE"));
  doc->NewDocument(true);
  scratch({"101,1,0,0,100,0", "301,1,0,0,0,100"});
  doc->Lines()->Requery();
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    answers.entries.clear();
    EXPECT_FALSE(doc->Save_Document("6", "1403/02/01", "x"));
    EXPECT_EQ(answers.texts(), QStringList({DbErrors::refusalText(QString::fromLatin1(state), DbWork::Save)}));
    EXPECT_EQ(scratchRows().size(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE Sanad_Num = 6"), "0");
  }
  server.refuse(QString());
  ASSERT_TRUE(doc->Save_Document("6", "1403/02/01", "x"));
  doc->Fill_Document("6");
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    answers.entries.clear();
    EXPECT_FALSE(doc->Delete_Document_Manulay("6"));
    EXPECT_EQ(answers.texts().value(1), DbErrors::refusalText(QString::fromLatin1(state), DbWork::Delete));
    EXPECT_EQ(savedLines(6).size(), 2);
  }
}

// A description longer than its column, new or edited, is refused by the
// server in Persian naming the box; the lines stay and nothing is written.
TEST_F(VoucherControllerTest, ADescriptionTooLongIsRefusedByNameAndTheLinesStay) {
  const QString count = "SELECT count(*) || '/' || (SELECT count(*) FROM tbl_Document_Detail) FROM tbl_Document_Header";
  const QString tooLong(TDocument::kSanadCommentLength + 1, QChar(0x06CC));
  doc->NewDocument(true);
  scratch({"101,1,0,0,100,0,نقد", "301,1,0,0,0,100,سرمایه"});
  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "an edit" : "a new voucher");
    const QString before = value(count);
    answers.entries.clear();
    EXPECT_FALSE(doc->Save_Document("6", "1403/02/01", tooLong));
    EXPECT_EQ(answers.texts().join('\n').toStdString(), "توضیحات سند بیش از 500 حرف است");
    EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
    EXPECT_EQ(scratchRows().size(), 2);
    EXPECT_EQ(value(count), before);
    if (!edit) {
      ASSERT_TRUE(doc->Save_Document("6", "1403/02/01", tooLong.left(TDocument::kSanadCommentLength)));
      doc->Fill_Document("6");
      ASSERT_EQ(doc->DocMode, dEditMode);
    }
  }
  EXPECT_EQ(value("SELECT char_length(SanadComment) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"),
            "500");
}

TEST_F(VoucherControllerTest, RightsGuardSaveAndDelete) {
  exec("INSERT INTO tbl_Users (UserID, UserName, ISADMIN) VALUES (7, 'clerk', 0)");
  exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
       "VALUES (7, 4001, 1, 0, 1, 0)");
  security->sUSER_ID = "7";
  doc->NewDocument(true);
  scratch({"101,1,0,0,100,0", "301,1,0,0,0,100"});
  EXPECT_FALSE(doc->Save_Document("6", "1403/02/01", "x"));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE Sanad_Num = 6"), "0");
  doc->Fill_Document("1", true);  // the refused voucher's lines dropped
  EXPECT_FALSE(doc->Delete_Document_Manulay("1"));
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE Sanad_Num = 1"), "1");
}

TEST_F(VoucherControllerTest, JoinAndSortGiveTheirOrder) {
  scratch({"101,1,0,0,100,0,الف", "301,1,0,0,0,120,سرمایه", "101,1,0,0,50,0,ب", "101,1,0,0,0,30,ج"});
  doc->Lines()->Requery();
  doc->JoinSimillarAccounts();
  EXPECT_EQ(scratchRows(), (QStringList{"301|1|0|0|0|120|سرمایه", "101|1|0|0|150|0|", "101|1|0|0|0|30|"}));

  exec("DELETE FROM " + kTempSql);
  scratch({"101,1,0,0,10,0,a", "301,1,0,0,0,50,b", "103,3,0,0,20,0,c", "301,1,0,0,0,5,d", "501,1,0,0,0,5,e"});
  doc->SortArticleBedBes();
  QStringList comments;
  for (const QString& r : scratchRows()) comments << r.section('|', 6);
  EXPECT_EQ(comments, (QStringList{"a", "c", "d", "e", "b"}));
}

TEST_F(VoucherControllerTest, SpreadsheetPasteIsAllOrNothing) {
  doc->Lines()->Requery();
  doc->PasteRowsText(doc->Lines(), "کل\tمعین\tتفصیلی\n101\t1\t0\t0\tشرح یک\t1,000\t0\r\n\n103\t3\t0\t0\t\"دو\tسه\"\t0\t2,500,000\n",
                     true);
  EXPECT_EQ(scratchRows(), (QStringList{"101|1|0|0|1000|0|شرح یک", "103|3|0|0|0|2500000|دو\tسه"}));
  EXPECT_EQ(doc->Header.sSumBed, "1000");

  // The fourth cell empty moves the description into SecondTaf: not a number, nothing pasted.
  EXPECT_THROW(doc->PasteRowsText(doc->Lines(), "601\t2\t1\t0\tخوب\t5\t0\n601\t2\t1\t\tبد\t7\t0", true), EConvertError);
  EXPECT_EQ(scratchRows().size(), 2);
  EXPECT_EQ(doc->Lines()->rowCount(), 2);

  // A description its column cannot hold: refused, naming the row it would take, nothing pasted.
  try {
    doc->PasteRowsText(doc->Lines(), "601\t2\t1\t0\tخوب\t5\t0\n601\t2\t1\t0\t" + QString(256, QChar(0x06CC)) + "\t7\t0",
                       true);
    ADD_FAILURE() << "a description of 256 letters was pasted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.message().toStdString(), "شرح ردیف 4 بیش از 255 حرف است");
  }
  EXPECT_EQ(scratchRows().size(), 2);
  EXPECT_EQ(doc->Lines()->rowCount(), 2);

  QApplication::clipboard()->setText(QString());
  doc->PasteClipboardRowsToADOQuery(doc->Lines(), true);
  EXPECT_FALSE(answers.texts().isEmpty());
  EXPECT_THROW(doc->PasteClipboardRowsToADOQuery(nullptr, true), Exception);
}

TEST_F(VoucherControllerTest, CopyAndPasteOfALine) {
  scratch({"103,1,1,1,0,700,بستانکار"});
  doc->Lines()->Requery();
  doc->CopyArticle(0);
  doc->PasteArticle();
  EXPECT_EQ(scratchRows(), (QStringList{"103|1|1|1|0|700|بستانکار", "103|1|1|1|0|700|بستانکار"}));
}

TEST_F(VoucherControllerTest, AProposedNumberTakenMeanwhileIsSavedUnderTheNextAndNamed) {
  doc->NewDocument(true);
  ASSERT_EQ(doc->Header.sNumber, "6");
  // another computer saves voucher 6 while this one is typed
  exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadKind) VALUES (1, 6, '1403/02/01', 1)");
  scratch({"101,1,0,0,100,0", "301,1,0,0,0,100"});
  EXPECT_TRUE(doc->Save_Document("6", "1403/02/01", "x"));
  EXPECT_EQ(answers.last(), "شماره 6 در این فاصله به سند دیگری داده شد؛ سند حسابداری با شماره 7 با موفقیت ذخیره شد");
  EXPECT_EQ(savedLines(7), (QStringList{"101|1|0|0|100|0|", "301|1|0|0|0|100|"}));
  EXPECT_EQ(doc->Header.sNumber, "8");
  EXPECT_EQ(scratchRows().size(), 0);

  // a number the user typed over the proposal is refused when taken
  scratch({"101,1,0,0,100,0", "301,1,0,0,0,100"});
  EXPECT_FALSE(doc->Save_Document("7", "1403/02/01", "x"));
  EXPECT_TRUE(answers.last().contains("وجود دارد")) << answers.last().toStdString();
  EXPECT_EQ(scratchRows().size(), 2);
}

TEST_F(VoucherControllerTest, ANewVoucherProposesADateOfTheWorkingYear) {
  // today inside the year is today; a year already over proposes its last day
  DateClock::setNow([] { return QDateTime(QDate(2024, 8, 2), QTime(9, 0)); });  // 1403/05/12
  doc->NewDocument(true);
  EXPECT_EQ(doc->Header.sDate, "1403/05/12");
  DateClock::setNow([] { return QDateTime(QDate(2025, 5, 1), QTime(9, 0)); });  // 1404/02/11
  doc->NewDocument(true);
  EXPECT_EQ(doc->Header.sDate, "1403/12/30");
  DateClock::setNow({});
}

// ---------------------------------------------------------------- the window

class VoucherEditorTest : public VoucherTest {
 protected:
  void SetUp() override {
    VoucherTest::SetUp();
    if (HasFatalFailure()) return;
    hooks.set(TfrmDocument_Detail::AccountLookup, [this](TDocLookupScope scope, const QString&, const QString&,
                                                         const QString&, TPickedHesab& out) {
      lookups << int(scope);
      out = {"101", "1", "0", "0", "صندوق"};
      return true;
    });
    hooks.set(TfrmDocument_Detail::CostLookup, [this](QWidget*, QString& code) {
      if (costAnswers.isEmpty()) return false;
      code = costAnswers.takeFirst();
      return true;
    });
    hooks.set(TfrmDocument_Detail::CommentDialog, [this](TfrmDocument_Detail*, qint64, QString& c) {
      c = comments.isEmpty() ? QString() : comments.takeFirst();
      return true;
    });
  }
  void TearDown() override {
    if (doc && doc->frmDoc_Detail) delete doc->frmDoc_Detail.data();
    TfrmDocument_Detail::CommentDialog = &TfrmDocument_Detail::ShowCommentDialog;
    VoucherTest::TearDown();
  }
  TfrmDocument_Detail* open(const QString& num, TDocMod mode) {
    doc->Show_Document_Detail(num, mode, false);
    auto* f = doc->frmDoc_Detail.data();
    f->show();
    f->DBGridDoc->setFocus();
    return f;
  }
  void keys(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
  }
  void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
  QList<int> lookups;
  QStringList costAnswers, comments;
};

TEST_F(VoucherEditorTest, AThreeLineVoucherTypedOnlyByKeys) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  QTableView* g = f->DBGridDoc;
  ASSERT_EQ(f->edSanadNum->text(), "6");
  enter(g);  // line entry on a first line
  EXPECT_TRUE(f->bLineEntry);
  enter(g);  // empty Kol: the lookup over all accounts
  EXPECT_EQ(lookups, QList<int>{lsTotal});
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cCostCode);
  enter(g);  // empty cost centre, lookup cancelled: on to the debit
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cBed);
  keys(g, "25");
  QTest::keyClick(g, Qt::Key_Space);
  EXPECT_EQ(f->Edit1->text(), "25,000");
  comments = {"اول", "دوم", "سوم"};
  enter(g);  // closes the line, asks for its description, starts the next
  EXPECT_EQ(doc->Lines()->rowCount(), 2);
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cKol);

  keys(g, "601");
  enter(g);
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cMoeen);
  keys(g, "2");
  enter(g);
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cFirstTaf);  // 601.2 has detail accounts
  keys(g, "1");
  enter(g);
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cCostCode);
  costAnswers = {"1"};
  enter(g);
  keys(g, "5000");
  enter(g);

  keys(g, "301");
  enter(g);
  keys(g, "1");
  enter(g);  // no detail accounts: zeros and the name, on to the cost centre
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cCostCode);
  enter(g);
  enter(g);  // empty debit: over to the credit
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cBes);
  keys(g, "30");
  QTest::keyClick(g, Qt::Key_Space);
  enter(g);
  EXPECT_EQ(f->edDiff->text(), "0");

  QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(answers.texts().contains("سند حسابداری با موفقیت ذخیره شد")) << answers.texts().join('\n').toStdString();
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|25000|0|اول", "601|2|1|0|5000|0|دوم", "301|1|0|0|0|30000|سوم"}));
  EXPECT_EQ(value("SELECT CostCode FROM tbl_Document_Detail WHERE Comment = 'دوم'"), "1");
  EXPECT_EQ(value("SELECT SanadTaraz FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), "1");
  EXPECT_EQ(f->edSanadNum->text(), "7");
  EXPECT_EQ(doc->Lines()->rowCount(), 0);
}

TEST_F(VoucherEditorTest, WrongCodesAreEmptiedWithTheirMessage) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  QTableView* g = f->DBGridDoc;
  enter(g);
  keys(g, "777");
  enter(g);
  EXPECT_EQ(answers.last(), "این حساب کل وجو ندارد");
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cKol);
  EXPECT_TRUE(doc->Lines()->Field(0, "Kol").isNull());
  keys(g, "101");
  enter(g);
  keys(g, "9");
  enter(g);
  EXPECT_EQ(answers.last(), "این حساب معین وجود ندارد");
  EXPECT_EQ(f->CurrentColumn(), TDocLinesModel::cMoeen);
}

TEST_F(VoucherEditorTest, TypedLinesAreNotDroppedWithoutAQuestion) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  QTableView* g = f->DBGridDoc;
  enter(g);
  enter(g);
  enter(g);
  keys(g, "9");
  QTest::keyClick(g, Qt::Key_Escape);
  answers.answers = {false, false, false};
  QTest::keyClick(g, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(g, Qt::Key_PageDown);
  f->edSanadNum->setText("3");
  f->NumberBoxExit();
  EXPECT_EQ(answers.texts().count("از تکمیل سند انصراف می دهید ؟"), 3);
  EXPECT_EQ(scratchRows(), QStringList{"101|1|0|0|9||"});
  EXPECT_EQ(doc->DocMode, dInsertMode);

  answers.answers = {true};
  QTest::keyClick(g, Qt::Key_PageDown);  // voucher 5, the year's last but one
  EXPECT_EQ(doc->DocMode, dEditMode);
  EXPECT_EQ(f->edSanadNum->text(), "5");
  EXPECT_EQ(doc->Lines()->rowCount(), 3);
  QTest::keyClick(g, Qt::Key_PageUp);
  EXPECT_EQ(answers.last(), "به آخرین سند حسابداری رسیدین!");
}

// A header typed is input as the lines are: a new voucher's description or
// date, or a saved voucher's description edited, is not dropped by a way to
// another voucher (PgUp, PgDn, Ctrl+N, a number typed) without the question.
// No keeps the voucher and what was typed; browsing with nothing typed asks nothing.
TEST_F(VoucherEditorTest, AHeaderTypedIsNotDroppedWithoutAQuestion) {
  const QString drop = "از تکمیل سند انصراف می دهید ؟";
  const struct Start {
    const char* name;
    const char* number;  // "0": a new voucher
    std::function<void(TfrmDocument_Detail*)> type;
  } starts[] = {
      {"a new voucher's description", "0",
       [this](TfrmDocument_Detail* f) {
         f->edSanadComment->setFocus();
         keys(f->edSanadComment, "rent");
       }},
      {"a new voucher's date", "0",
       [](TfrmDocument_Detail* f) {
         f->edSanadDate->edDay->setFocus(Qt::TabFocusReason);  // the day selected
         QTest::keyClicks(f->edSanadDate->edDay, "05");
         ASSERT_EQ(f->edSanadDate->edDay->text(), "05");
       }},
      {"a saved voucher's description edited", "1",
       [this](TfrmDocument_Detail* f) {
         QTest::keyClick(f->DBGridDoc, Qt::Key_Return, Qt::ControlModifier);
         f->edSanadComment->setFocus();
         keys(f->edSanadComment, "x");
       }},
      {"a new voucher untouched", "0", nullptr},
      {"a saved voucher viewed", "1", nullptr},
  };
  const struct Way {
    const char* name;
    std::function<void(TfrmDocument_Detail*)> go;
    const char* fromNew;  // the voucher it goes to from a new one; none: no way there
    const char* from1;    // and from voucher 1, the year's first
  } ways[] = {
      {"PgDn", [](TfrmDocument_Detail* f) { QTest::keyClick(f->DBGridDoc, Qt::Key_PageDown); }, "5", nullptr},
      {"PgUp", [](TfrmDocument_Detail* f) { QTest::keyClick(f->DBGridDoc, Qt::Key_PageUp); }, nullptr, "2"},
      {"Ctrl+N", [](TfrmDocument_Detail* f) { QTest::keyClick(f->DBGridDoc, Qt::Key_N, Qt::ControlModifier); }, "6",
       "6"},
      {"a number typed",
       [](TfrmDocument_Detail* f) {
         f->edSanadNum->setFocus();
         f->edSanadNum->selectAll();
         QTest::keyClicks(f->edSanadNum, "2");
         QTest::keyClick(f->edSanadNum, Qt::Key_Return);
       },
       "2", nullptr},  // a saved voucher's number box is shut
  };
  for (const Start& s : starts)
    for (const Way& w : ways)
      for (bool let : {false, true}) {
        const bool isNew = QString(s.number) == "0";
        const char* to = isNew ? w.fromNew : w.from1;
        if (!to || (!s.type && !let)) continue;
        SCOPED_TRACE(std::string(s.name) + ", " + w.name + (let ? ", let go" : ", kept"));
        exec("DELETE FROM " + kTempSql);
        TfrmDocument_Detail* f = open(s.number, isNew ? dInsertMode : dEditMode);
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        if (s.type) s.type(f);
        const QString number = f->edSanadNum->text(), date = f->edSanadDate->GetDateValue(),
                      comment = f->edSanadComment->text();
        answers.entries.clear();
        answers.answers = {let};
        w.go(f);
        QApplication::processEvents();
        const QStringList said = answers.texts();
        EXPECT_EQ(said.isEmpty() ? QString() : said.first(), s.type ? drop : QString());
        if (!let) {
          EXPECT_EQ(f->edSanadNum->text(), number);
          EXPECT_EQ(f->edSanadDate->GetDateValue(), date);
          EXPECT_EQ(f->edSanadComment->text(), comment);
        } else {
          EXPECT_EQ(f->edSanadNum->text(), to);
        }
        delete doc->frmDoc_Detail.data();
      }
}

// A cell clicked is the cell shown selected, and what is typed next goes into
// it: with an Enter first or not, from a line being entered or not. A debit
// clicked, then 600000 typed and Enter, is a debit of 600,000 with the line's
// description as it was (never the description taking the digits).
TEST_F(VoucherEditorTest, WhatIsTypedAfterAClickGoesIntoTheCellClicked) {
  QStringList asked;  // the descriptions the comment dialog was opened on
  hooks.set(TfrmDocument_Detail::CommentDialog, [&asked](TfrmDocument_Detail*, qint64, QString& c) {
    asked << c;
    return true;  // confirmed as it stands
  });
  const struct Case {
    const char* name;
    bool fromEntry;  // a line was being entered when the cell was clicked
    bool enterFirst;
    int column;
    const char* field;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"a debit, typed at once", false, false, TDocLinesModel::cBed, "Bed", "600000", "600000"},
      {"a debit, Enter first", false, true, TDocLinesModel::cBed, "Bed", "600000", "600000"},
      {"a debit clicked in a line being entered, Enter first", true, true, TDocLinesModel::cBed, "Bed", "600000",
       "600000"},
      {"a credit clicked in a line being entered", true, false, TDocLinesModel::cBes, "Bes", "7000", "7000"},
      {"a Moeen, Enter first", false, true, TDocLinesModel::cMoeen, "Moeen", "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmDocument_Detail* f = open("1", dEditMode);
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTableView* g = f->DBGridDoc;
    QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);  // editable
    ASSERT_EQ(doc->ViewDocMode, vEditableMode);
    if (c.fromEntry) enter(g);
    const QString comment = doc->Lines()->Line(0).Comment;
    asked.clear();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(doc->Lines()->index(0, c.column)).center());
    // the clicked cell is the one shown selected
    const QModelIndexList selected = g->selectionModel()->selectedIndexes();
    EXPECT_TRUE(selected.size() == 1 && selected.first().column() == c.column) << selected.size();
    if (c.enterFirst) enter(g);
    keys(g, c.typed);
    enter(g);
    EXPECT_EQ(doc->Lines()->Field(0, c.field).toString(), c.stored);
    EXPECT_EQ(doc->Lines()->Line(0).Comment, comment);
    // closed: the edit goes with the window, the next case loads the voucher as saved
    doc->frmDoc_Detail->close();
    delete doc->frmDoc_Detail.data();
  }
}

// The balance box beside the lines is the balance of the current line's
// account as the books hold it, whatever brought the lines there: another
// voucher by PgDn, an edit saved (while its message is up), the new voucher
// after the save. With no line current it shows none: never a figure of another
// voucher's line, nor one from before the save.
TEST_F(VoucherEditorTest, TheBalanceBoxIsTheCurrentLinesAccountAsTheBooksHoldIt) {
  testsupport::WhileSaidAnswerer said(QStringLiteral("سند حسابداری با موفقیت ذخیره شد"));
  hooks.install(&MessageService::setAnswerer, static_cast<IMessageAnswerer*>(&said));
  // empty when the box shows the books' balance of the current line's account
  const auto wrong = [this](TfrmDocument_Detail* f) -> std::string {
    QString books, type;
    if (const int row = f->CurrentRow(); row >= 0) {
      const TDocLine& l = doc->Lines()->Line(row);
      const Money mande = methods->GET_HesabMande(l.Kol.toString(), l.Moeen.toString(), l.FirstTaf.toString(),
                                                  l.SecondTaf.toString());
      books = TGUI::ConvertTextToComma(mande.abs().toString());
      type = TMainMethods::Get_MandeType(mande);
    }
    if (f->edMande->text() == books && f->lblMandeType->text() == type) return {};
    return (f->edMande->text() + " " + f->lblMandeType->text() + " != " + books + " " + type).toStdString();
  };
  const struct Case {
    const char* name;
    const char* number;
    bool save;  // the edit of voucher 1's cash line saved by Ctrl+S; else PgDn to voucher 1
  } cases[] = {{"another voucher by PgDn", "2", false}, {"an edit saved", "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmDocument_Detail* f = open(c.number, dEditMode);
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTableView* g = f->DBGridDoc;
    if (c.save) {
      QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);  // editable
      ASSERT_EQ(doc->ViewDocMode, vEditableMode);
      // 600,000 more cash brought in: the cash account's balance moves with the save
      doc->Lines()->SetField(0, "Bed", "500600000");
      doc->Lines()->SetField(2, "Bes", "600600000");
    }
    g->setCurrentIndex(doc->Lines()->index(0, TDocLinesModel::cKol));
    ASSERT_EQ(wrong(f), "");
    ASSERT_FALSE(f->edMande->text().isEmpty());
    if (c.save) {
      std::string atSaved = "the save was not said";
      said.whileSaid = [&] { atSaved = wrong(f); };
      QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
      said.whileSaid = nullptr;
      EXPECT_EQ(atSaved, "") << "while the save is said";
      EXPECT_EQ(value("SELECT Bed FROM tbl_Document_Detail D JOIN tbl_Document_Header H USING (SanadID) "
                      "WHERE H.YearCode = 1 AND H.Sanad_Num = 1 ORDER BY D.ID LIMIT 1"),
                "500600000");
      EXPECT_EQ(doc->DocMode, dInsertMode);
      EXPECT_EQ(wrong(f), "") << "the new voucher after the save";
    } else {
      QTest::keyClick(g, Qt::Key_PageDown);
      ASSERT_EQ(f->edSanadNum->text(), "1");
      EXPECT_EQ(wrong(f), "");
      // a line of its own made current: its account's balance
      g->setCurrentIndex(doc->Lines()->index(1, TDocLinesModel::cKol));
      EXPECT_EQ(wrong(f), "");
    }
    delete doc->frmDoc_Detail.data();
  }
}

// «وضعیت سند» is the state of the lines on screen, as their save would store
// it, whichever way they changed: typed, pasted, deleted, loaded, or brought
// back after an abnormal end (a new voucher's lines, an unsaved edit).
TEST_F(VoucherEditorTest, TheBalanceStateIsThatOfTheLinesOnScreen) {
  const QString taraz = "تراز", note = "یادداشت";
  TfrmDocument_Detail* f = open("0", dInsertMode);
  TDocLinesModel* lines = doc->Lines();
  EXPECT_EQ(f->edTaraz->text(), "") << "no line";
  const struct Step {
    const char* name;
    std::function<void()> change;
    QString state;
  } steps[] = {
      {"a debit typed", [&] { lines->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "250000"}}); }, note},
      {"its credit typed", [&] { lines->AppendLine({{"Kol", 301}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bes", "250000"}}); }, taraz},
      {"the debit line pasted", [&] { doc->CopyArticle(0); doc->PasteArticle(); }, note},
      {"the pasted line deleted", [&] { lines->DeleteLine(lines->rowCount() - 1); }, taraz},
      {"a saved voucher loaded", [&] { f->edSanadNum->setText("1"); f->NumberBoxExit(); }, taraz},
      {"its debit edited", [&] {
         f->EditToggle();
         lines->SetField(0, "Bed", (Money::fromVariant(lines->Field(0, "Bed")) + Money(50000)).toString());
       }, note},
  };
  answers.answers = {true};  // the new voucher's lines go at the load
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    EXPECT_EQ(f->edTaraz->text(), s.state);
  }
  ASSERT_EQ(doc->DocMode, dEditMode);

  // the program ends on the unbalanced edit: taken up, it shows unbalanced
  delete doc->frmDoc_Detail.data();
  doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
  answers.answers = {true};
  f = open("0", dInsertMode);
  ASSERT_EQ(doc->DocMode, dEditMode);
  EXPECT_EQ(f->edTaraz->text(), note) << "an edit brought back";
  delete doc->frmDoc_Detail.data();

  // a new voucher's unbalanced lines left from before
  exec("SELECT FUN_WorkClear(ARRAY[:t])", {{"t", kTemp}});
  scratch({"101,1,0,0,1000,0"});
  doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
  answers.answers = {true};
  f = open("0", dInsertMode);
  ASSERT_EQ(doc->Lines()->rowCount(), 1);
  EXPECT_EQ(f->edTaraz->text(), note) << "a new voucher's lines brought back";
}

// Leaving the voucher window (Esc on the lines, its close button) with
// something typed asks as the invoice asks; «بلی» leaves: a new voucher's lines
// stay and are offered at the next new voucher, an edit goes. «خیر» and Esc
// at the question keep the window as it was. With nothing typed it closes
// at once.
TEST_F(VoucherEditorTest, LeavingWithUnsavedLinesAsksAsTheInvoiceDoes) {
  const QString leave = "آیا از سند خارج می شوید ؟";
  const struct Start {
    const char* name;
    const char* number;  // "0": a new voucher
    bool type;           // a line typed or edited
    int linesAfter;      // in the work table once the window is left
  } starts[] = {{"a new voucher with a line", "0", true, 1},
                {"a saved voucher edited", "1", true, 0},
                {"a new voucher untouched", "0", false, 0},
                {"a saved voucher viewed", "1", false, 0}};
  const struct Way {
    const char* name;
    std::function<void(TfrmDocument_Detail*)> go;
  } ways[] = {{"Esc", [](TfrmDocument_Detail* f) { QTest::keyClick(f->DBGridDoc, Qt::Key_Escape); }},
              {"the close button", [](TfrmDocument_Detail* f) { f->close(); }}};
  const struct Reply {
    const char* name;
    testsupport::Answer answer;
    bool leaves;
  } replies[] = {{"«بلی»", true, true}, {"«خیر»", false, false}, {"Esc", TReply::NotNow, false}};
  for (const Start& s : starts)
    for (const Way& w : ways)
      for (const Reply& a : replies) {
        if (!s.type && !a.leaves) continue;
        SCOPED_TRACE(std::string(s.name) + ", " + w.name + ", " + a.name);
        exec("SELECT FUN_WorkClear(ARRAY[:t])", {{"t", kTemp}});
        doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
        TfrmDocument_Detail* f = open(s.number, QString(s.number) == "0" ? dInsertMode : dEditMode);
        if (s.type && QString(s.number) == "0")
          doc->Lines()->AppendLine({{"Kol", 101}, {"Moeen", 1}, {"FirstTaf", 0}, {"SecondTaf", 0}, {"Bed", "700"}});
        if (s.type && QString(s.number) != "0") {
          f->EditToggle();
          doc->Lines()->SetField(0, "Comment", "اصلاح شده");
        }
        const QStringList typed = scratchRows();
        answers.entries.clear();
        answers.answers = {a.answer};
        w.go(f);
        EXPECT_EQ(answers.texts(), s.type ? QStringList{leave} : QStringList{});
        if (!s.type || a.leaves) {
          EXPECT_FALSE(doc->frmDoc_Detail && doc->frmDoc_Detail->isVisible());
          EXPECT_EQ(scratchRows().size(), s.linesAfter);
        } else {
          ASSERT_TRUE(doc->frmDoc_Detail && doc->frmDoc_Detail->isVisible());
          EXPECT_EQ(scratchRows(), typed);
          delete doc->frmDoc_Detail.data();
          continue;
        }
        if (s.linesAfter == 0) continue;
        // offered at the next new voucher
        doc = std::make_unique<TDocument>(nullptr, dm.get(), kTemp);
        answers.entries.clear();
        answers.answers = {true};
        open("0", dInsertMode);
        EXPECT_EQ(answers.texts(),
                  QStringList{"یک سند ذخیره نشده در حافظه موجود می باشد، آیا آن را تکمیل می نمایید ؟"});
        EXPECT_EQ(scratchRows(), typed);
        delete doc->frmDoc_Detail.data();
      }
}

TEST_F(VoucherEditorTest, VouchersOfOtherSubsystemsNeedTheForcedEdit) {
  TfrmDocument_Detail* f = open("5", dEditMode);
  QTableView* g = f->DBGridDoc;
  EXPECT_EQ(doc->ViewDocMode, vViewMode);
  QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);
  // the sentence ends before the kind's name begins the next one
  EXPECT_EQ(answers.last(), "از این قسمت نمی توانید سند را اصلاح نمایید. دریافت و پرداخت را از قسمت مربوطه اصلاح کنید");
  EXPECT_EQ(doc->ViewDocMode, vViewMode);
  QTest::keyClick(g, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(doc->ViewDocMode, vEditableMode);
  f->DeleteGuard();
  EXPECT_EQ(answers.last(), "از این قسمت نمی توانید سند را حذف نمایید ! دریافت و پرداخت را از قسمت مربوطه حذف نمایید");

  // An invoice's voucher is never edited.
  delete doc->frmDoc_Detail.data();
  f = open("2", dEditMode);
  QTest::keyClick(f->DBGridDoc, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), "سند فاکتور تحت هیچ شرایطی قابل اصلاح نیست");
  EXPECT_EQ(doc->ViewDocMode, vViewMode);
}

// A voucher stored with a date that cannot exist (older data, a row made by
// hand): the window opens with the rest of the voucher and then says, once,
// which date it could not show; the recounts that follow each line's change say
// nothing more, and a date typed over it is saved.
TEST_F(VoucherEditorTest, AStoredDateThatCannotExistIsSaidOnceOverTheOpenedVoucher) {
  exec("UPDATE tbl_Document_Header SET Sanad_Date = '1403/07/31' WHERE YearCode = 1 AND Sanad_Num = 1");
  const auto said = [this] { return answers.texts().join(" | ").toStdString(); };
  answers.entries.clear();
  doc->Show_Document_Detail("1", dEditMode, false);
  TfrmDocument_Detail* f = doc->frmDoc_Detail.data();
  ASSERT_NE(f, nullptr);
  testsupport::settleEvents();
  EXPECT_EQ(said(), "") << "said before the voucher is on screen";
  f->show();
  testsupport::settleEvents();
  EXPECT_EQ(said(), "تاریخ 1403/07/31 معتبر نیست\nروزها  در شش ماه دوم سال ۳۱ روزه نیست.");
  EXPECT_EQ(f->edSanadComment->text(), "سند افتتاحیه");
  EXPECT_EQ(f->edSanadDate->GetDateValue(), "");
  EXPECT_EQ(doc->Lines()->rowCount(), 5);

  answers.entries.clear();
  QTest::keyClick(f->DBGridDoc, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(doc->ViewDocMode, vEditableMode);
  doc->CALC_SUM_BedBes();
  doc->CALC_SUM_BedBes();
  testsupport::settleEvents();
  EXPECT_EQ(said(), "");

  f->edSanadDate->SetDateValue("1403/01/06");
  QTest::keyClick(f->DBGridDoc, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), "سند حسابداری با موفقیت ذخیره شد");
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 1"), "1403/01/06");
}

TEST_F(VoucherEditorTest, OneWindowAtATimeAndTheLineOfTheAccountCard) {
  doc->sSelArticle_K = "101";
  doc->sSelArticle_M = "1";
  doc->sSelArticle_T1 = "0";
  doc->sSelArticle_T2 = "0";
  doc->sSelArticle_BED = "0";
  doc->sSelArticle_BES = "20000000";
  TfrmDocument_Detail* f = open("1", dEditMode);
  EXPECT_EQ(f->CurrentRow(), 4);
  TDocument other(nullptr, dm.get(), kTemp);
  other.Show_Document_Detail("0", dInsertMode, false);
  EXPECT_TRUE(other.frmDoc_Detail.isNull());
  // Closing a loaded voucher empties the scratch table.
  f->close();
  QApplication::processEvents();
  EXPECT_EQ(scratchRows().size(), 0);
  EXPECT_FALSE(methods->bShowingDocumentForm);
}

TEST_F(VoucherEditorTest, ASaveRefusesADateForItsTrueReasonAndKeepsTheLines) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  scratch({"101,1,0,0,100,0,نقد", "301,1,0,0,0,100,سرمایه"});
  doc->Lines()->Requery();
  const QString date = f->edSanadDate->GetDateValue();
  EXPECT_TRUE(date >= "1403/01/01" && date <= "1403/12/30") << date.toStdString();
  const QString notADate = QStringLiteral("تاریخ سند معتبر نیست\n");
  // what the box holds, put into its parts directly where its own rule would
  // refuse it first: a day that does not exist is said as such, never as a day
  // outside the year
  struct Case {
    const char* date;
    QString message;
  } cases[] = {
      {"1404/01/05", QStringLiteral("تاریخ سند در محدوده سال مالی نیست")},
      {"1403/07/31", notADate + QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.")},
      {"1403/13/01", notADate + QStringLiteral("فرمت ماه ورودی اشتباه است.")},
      {"1403/07/", notADate + QStringLiteral("فرمت روز ورودی اشتباه است.")},
      {"", notADate + QStringLiteral("تاریخ وارد شده خالی است!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    testsupport::putDateParts(f->edSanadDate, QString::fromLatin1(c.date));
    answers.entries.clear();
    QTest::keyClick(f->DBGridDoc, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers.texts(), QStringList{c.message});
    EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
    EXPECT_EQ(scratchRows(), (QStringList{"101|1|0|0|100|0|نقد", "301|1|0|0|0|100|سرمایه"}));
    EXPECT_EQ(doc->Lines()->rowCount(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), "0");
  }
  // typed in the box: Shahrivar 31 with the month typed over as 07: the box
  // says why at once, the day is not emptied for it and the date stays
  f->edSanadDate->SetDateValue("1403/06/31");
  QTest::mouseClick(f->edSanadDate->edMonth, Qt::LeftButton);
  QApplication::processEvents();
  answers.entries.clear();
  QTest::keyClicks(f->edSanadDate->edMonth, "07");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.")});
  EXPECT_TRUE(f->edSanadDate->edMonth->hasFocus());
  EXPECT_EQ(f->edSanadDate->GetDateValue(), "1403/06/31");
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), "0");

  // the same lines with a good date are saved
  f->edSanadDate->SetDateValue("1403/02/10");
  QTest::keyClick(f->DBGridDoc, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), "سند حسابداری با موفقیت ذخیره شد");
  EXPECT_EQ(value("SELECT Sanad_Date FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), "1403/02/10");
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|100|0|نقد", "301|1|0|0|0|100|سرمایه"}));

  // a loaded voucher shows its own date in the box
  f->edSanadNum->setText("3");
  f->NumberBoxExit();
  EXPECT_EQ(f->edSanadDate->GetDateValue(), "1403/01/10");
}

TEST_F(VoucherEditorTest, TheDateEndsAsTypedAndNothingReachesTheComment) {
  // Enter and Tab walk the date's parts as the date box does it; only the Enter
  // past the day goes on to the description ("\n" is Enter, "\t" Tab); the
  // dates are days of the voucher's year, the only year its date box takes
  struct Case {
    QString keys;
    const char* date;
    bool inComment;  // where the focus ends: the description, or still the day
  } cases[] = {
      {"1403\n12\n25", "1403/12/25", false},
      {"1403\t12\t25", "1403/12/25", false},
      {"1403\n12\n25\n", "1403/12/25", true},
      {"1403\n2\n9\n", "1403/02/09", true},  // parts full at one digit
  };
  TfrmDocument_Detail* f = open("0", dInsertMode);
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    f->edSanadDate->SetDateValue("1403/02/01");
    f->edSanadComment->clear();
    // the number box's Enter brings the user to the date
    f->edSanadNum->setFocus();
    enter(f->edSanadNum);
    ASSERT_TRUE(f->edSanadDate->edYear->hasFocus());
    for (const QChar k : c.keys) {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      if (k == QLatin1Char('\n')) enter(w);
      else if (k == QLatin1Char('\t')) QTest::keyClick(w, Qt::Key_Tab);
      else QTest::keyClick(w, k.toLatin1());
    }
    EXPECT_EQ(f->edSanadDate->GetDateValue(), c.date);
    EXPECT_EQ(f->edSanadComment->text(), "");
    EXPECT_TRUE(c.inComment ? f->edSanadComment->hasFocus() : f->edSanadDate->edDay->hasFocus());
  }
}

TEST_F(VoucherEditorTest, EnterOnAnEmptyCommentOpensTheStandardComments) {
  exec("INSERT INTO tbl_Comment (Comment) VALUES ('بابت اجاره'), ('بابت حقوق')");
  TfrmDocument_Detail::CommentDialog = &TfrmDocument_Detail::ShowCommentDialog;
  TfrmDocument_Detail* f = open("0", dInsertMode);
  QTableView* g = f->DBGridDoc;
  enter(g);  // line entry
  enter(g);  // the account lookup picks 101.1
  enter(g);  // no cost centre: on to the debit
  keys(g, "500");
  bool dialogShown = false, lookupShown = false;
  testsupport::WidgetDriver::whenShown<TfrmARCComment>(
      [&](TfrmARCComment* d) {
        EXPECT_TRUE(d->edComment->text().isEmpty());
        testsupport::WidgetDriver::whenShown<TfrmSearchComment>(
            [&](TfrmSearchComment* s) {
              ASSERT_TRUE(s->DBGridSearch->Locate("Comment", QStringLiteral("بابت حقوق")));
              s->popSelect->trigger();
            },
            &lookupShown);
        QTest::keyClick(d->edComment, Qt::Key_Return);
        EXPECT_EQ(d->edComment->text(), "بابت حقوق");
        EXPECT_TRUE(d->isVisible());
        // the offscreen platform does not give the focus back when the lookup closes
        QApplication::setActiveWindow(d);
        QTest::keyClick(d->edComment, Qt::Key_F2);
      },
      &dialogShown);
  enter(g);  // closes the line: the comment dialog
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(lookupShown);
  EXPECT_EQ(doc->Lines()->Line(0).Comment, "بابت حقوق");
  EXPECT_EQ(doc->Lines()->rowCount(), 2);
}

TEST_F(VoucherEditorTest, TheCommentDialogsButtons) {
  exec("INSERT INTO tbl_Comment (Comment) VALUES ('بابت اجاره')");
  scratch({"101,1,0,0,100,0,اول", "301,1,0,0,0,60,دوم", "601,2,1,0,0,40,سوم"});
  doc->Lines()->Requery();
  TfrmARCComment d(doc->Lines());
  d.sID_DocumentDetail = doc->Lines()->Line(1).ID;
  d.edComment->setText("دوم");
  d.show();
  // next and previous, as PgDn and PgUp
  d.btnNext->click();
  EXPECT_EQ(d.edComment->text(), "سوم");
  d.btnNext->click();  // the last line: nothing
  EXPECT_EQ(d.edComment->text(), "سوم");
  d.btnPrior->click();  // the first press: the line's account name
  EXPECT_EQ(d.edComment->text(), doc->Lines()->Line(2).HesabName);
  d.btnPrior->click();
  EXPECT_EQ(d.edComment->text(), "دوم");

  // Down opens the lookup too; cancelled, the box keeps its text
  bool shown = false;
  testsupport::WidgetDriver::whenShown<TfrmSearchComment>([](TfrmSearchComment* s) { s->popClose->trigger(); }, &shown);
  QTest::keyClick(d.edComment, Qt::Key_Down);
  EXPECT_TRUE(shown);
  EXPECT_EQ(d.edComment->text(), "دوم");
  // the search button: a choice replaces the text
  shown = false;
  testsupport::WidgetDriver::whenShown<TfrmSearchComment>([](TfrmSearchComment* s) { s->popSelect->trigger(); }, &shown);
  d.btnSearch->click();
  EXPECT_TRUE(shown);
  EXPECT_EQ(d.edComment->text(), "بابت اجاره");

  // the standard comments list opens and the dialog is there when it closes
  shown = false;
  testsupport::WidgetDriver::whenShown<TfrmComment>([](TfrmComment* list) { list->close(); }, &shown);
  d.btnDefine->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.edComment->text(), "بابت اجاره");
}

TEST_F(VoucherEditorTest, LeavingTheNumberBoxAfterASaveUnderARetypedNumberAsksNothing) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  ASSERT_EQ(f->edSanadNum->text(), "6");
  scratch({"101,1,0,0,100,0,نقد", "301,1,0,0,0,100,سرمایه"});
  doc->Lines()->Requery();
  testsupport::FocusTakingAnswerer boxes(answers);
  MessageService::setAnswerer(&boxes);
  struct Restore {
    testsupport::RecordingAnswerer* a;
    ~Restore() { MessageService::setAnswerer(a); }
  } restore{&answers};

  QApplication::setActiveWindow(f);
  f->edSanadNum->setFocus(Qt::OtherFocusReason);
  f->edSanadNum->selectAll();
  QTest::keyClicks(f->edSanadNum, "9");
  ASSERT_TRUE(f->edSanadNum->isModified());
  QTest::keyClick(f->edSanadNum, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.texts(), QStringList{"سند حسابداری با موفقیت ذخیره شد"});
  EXPECT_EQ(savedLines(9), (QStringList{"101|1|0|0|100|0|نقد", "301|1|0|0|0|100|سرمایه"}));

  QApplication::setActiveWindow(f);
  f->edSanadNum->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(f->edSanadNum, Qt::Key_Tab);
  EXPECT_EQ(answers.texts(), QStringList{"سند حسابداری با موفقیت ذخیره شد"});
  EXPECT_EQ(doc->DocMode, dInsertMode);
  EXPECT_EQ(f->edSanadNum->text(), "10");
}

// The description box keeps its editing keys: a paste goes into it and is saved
// with the voucher, and the lines are pasted, copied or read from a spreadsheet
// only from the grid.
TEST_F(VoucherEditorTest, APasteIntoTheDescriptionIsSavedWithTheVoucher) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  ASSERT_EQ(f->edSanadNum->text(), "6");
  scratch({"101,1,0,0,100,0,نقد", "301,1,0,0,0,100,سرمایه"});
  doc->Lines()->Requery();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->DBGridDoc->setFocus();
  QTest::keyClick(f->DBGridDoc, Qt::Key_C, Qt::ControlModifier);  // the first line, kept to paste
  ASSERT_EQ(doc->sCopy_K, "101");

  const QString text = QStringLiteral("اجاره اردیبهشت، طبق قرارداد");
  QApplication::clipboard()->setText(text);
  f->edSanadComment->setFocus();
  QTest::keyClick(f->edSanadComment, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f->edSanadComment->text(), text);
  QTest::keyClick(f->edSanadComment, Qt::Key_X, Qt::ControlModifier);  // nothing selected: nothing cut
  QTest::keyClick(f->edSanadComment, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(doc->Lines()->rowCount(), 2);
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();

  QTest::keyClick(f->edSanadComment, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.texts(), QStringList{"سند حسابداری با موفقیت ذخیره شد"});
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), text);
  EXPECT_EQ(savedLines(6), (QStringList{"101|1|0|0|100|0|نقد", "301|1|0|0|0|100|سرمایه"}));
}

// The description box stops at its column's length: a letter typed past it,
// or a paste or an insertion that would take it past, is refused whole and
// said at once in the server's words; the box keeps what it held, shortening
// is always taken, and what fits is saved with the voucher. The line's
// description in its dialog holds to its own column the same way.
TEST_F(VoucherEditorTest, TheDescriptionStopsAtItsColumnAndSaysWhatItRefuses) {
  TfrmDocument_Detail* f = open("0", dInsertMode);
  scratch({"101,1,0,0,100,0,نقد", "301,1,0,0,0,100,سرمایه"});
  doc->Lines()->Requery();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QLineEdit* box = f->edSanadComment;
  box->setFocus();
  const std::string refusal = "توضیحات سند بیش از 500 حرف است";
  const QString almost(499, QChar(0x06CC));
  // each way in, from a box of 499 letters; what it does, and what is said
  const struct {
    const char* what;
    std::function<void()> act;
    int length;      // the box afterwards
    bool said;
  } steps[] = {
      {"a paste of two letters", [&] {
         QApplication::clipboard()->setText("ab");
         QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
       }, 499, true},
      {"an insertion of two letters (a drop, an input method)", [&] { box->insert("ab"); }, 499, true},
      {"a letter typed", [&] { QTest::keyClick(box, Qt::Key_A); }, 500, false},
      {"one more letter typed", [&] { QTest::keyClick(box, Qt::Key_B); }, 500, true},
      {"a paste over a selection that fits", [&] {
         box->setSelection(0, 3);
         QApplication::clipboard()->setText("xyz");
         QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
       }, 500, false},
      {"a paste over a selection that does not", [&] {
         box->setSelection(0, 3);
         QApplication::clipboard()->setText("wxyz");
         QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
       }, 500, true},
      {"Backspace", [&] {
         box->end(false);
         QTest::keyClick(box, Qt::Key_Backspace);
       }, 499, false},
  };
  box->setText(almost);
  box->end(false);
  QString before = box->text();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    answers.entries.clear();
    step.act();
    QApplication::processEvents();
    EXPECT_EQ(box->text().size(), step.length);
    if (step.said) {
      EXPECT_EQ(box->text(), before) << "a refusal changes nothing";
      EXPECT_EQ(answers.texts().join('\n').toStdString(), refusal);
    } else {
      EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
    }
    before = box->text();
  }
  EXPECT_TRUE(box->text().startsWith("xyz"));
  answers.entries.clear();
  QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.texts(), QStringList{"سند حسابداری با موفقیت ذخیره شد"});
  EXPECT_EQ(value("SELECT SanadComment FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = 6"), before);

  TfrmARCComment d(doc->Lines());
  d.edComment->setText(QString(254, QChar(0x06CC)));
  answers.entries.clear();
  d.edComment->insert("ab");
  QApplication::processEvents();
  EXPECT_EQ(d.edComment->text().size(), 254);
  EXPECT_EQ(answers.texts().join('\n').toStdString(), "شرح ردیف سند بیش از 255 حرف است");
}

}  // namespace
