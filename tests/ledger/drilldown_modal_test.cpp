// Windows opened from a modal window: the voucher from the voucher list, the
// article search and the account card comes up on top and takes the keys; Esc
// returns to the window below; nothing it loaded stays in the scratch table.
#include <QApplication>
#include <QTest>

#include "LedgerFixture.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "doclist/TDocumentList.h"
#include "doclist/TDocumentSearch.h"
#include "filter/TMainFilter.h"
#include "forms/TPagedListModel.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

using namespace ledgertest;

class DrillDownTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    makeScratchTables(*dm);
  }
  static QString scratchTable() {
    return "\"TEMPTolvaneDB\"." + TADO::quoteIdentifier(TMainMethods::GET_ComputerName() + "DocDetail");
  }
  int scratchLines() { return value("SELECT count(*) FROM " + scratchTable()).toInt(); }

  // Inside the modal window `below`: the voucher that Enter opened is on top
  // and takes PgDn; Esc closes it and the window below is on top again.
  void voucherOnTop(QWidget* below, const std::function<TDocument*()>& document, const QString& number) {
    key(Qt::Key_Return);
    TDocument* doc = document();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->frmDoc_Detail);
    QWidget* voucher = doc->frmDoc_Detail;
    ASSERT_TRUE(QTest::qWaitFor([voucher] { return QApplication::activeModalWidget() == voucher; }, 2000));
    EXPECT_TRUE(voucher->isVisible());
    EXPECT_EQ(doc->Header.sNumber, number);
    EXPECT_GT(scratchLines(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(doc->Header.sNumber, QString::number(number.toInt() - 1));
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([below] { return QApplication::activeModalWidget() == below; }, 2000));
    EXPECT_EQ(scratchLines(), 0);
  }

  // After everything closed, a new voucher starts empty: no question about
  // lines left over, and saving finds no line.
  void newVoucherStartsEmpty() {
    EXPECT_EQ(scratchLines(), 0);
    answers.entries.clear();
    TDocument doc(nullptr, dm.get());
    doc.NewDocument(false);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.last().toStdString();
    EXPECT_EQ(doc.Lines()->rowCount(), 0);
    EXPECT_FALSE(doc.Save_Document(doc.Header.sNumber, "1403/02/01", "x"));
    EXPECT_EQ(answers.last(), "هیچ آرتیکلی در سند حسابداری وارد نشده");
  }
};

TEST_F(DrillDownTest, FromTheVoucherList) {
  TDocumentList list(nullptr, dm.get());
  list.FData[dkYearCode] = "1";
  list.FData[dkSDocNum] = "0";
  list.FData[dkEDocNum] = "0";
  list.ReadDocumentList();
  TfrmDocument_List* f = list.FForm_DocumentList;
  bool ran = false;
  auto t = whenShown<TfrmDocument_List>(
      [&](TfrmDocument_List* w) {
        w->GotoRow(w->Model->FindLocate("2"));
        w->DBGridList->setFocus();
        voucherOnTop(w, [&] { return list.Document(); }, "2");
        w->close();
      },
      &ran);
  f->exec();
  EXPECT_TRUE(ran);
  newVoucherStartsEmpty();
}

TEST_F(DrillDownTest, FromTheArticleSearch) {
  TDocumentSearch search(nullptr, dm.get());
  search.FData[dkYearCode] = "1";
  search.CreateForm();
  search.ReadArticles(false);
  TfrmDocumentSearch* f = search.Form_DocumentSearch;
  bool ran = false;
  auto t = whenShown<TfrmDocumentSearch>(
      [&](TfrmDocumentSearch* w) {
        for (int r = 0; r < w->Model->rowCount(); ++r)
          if (w->Model->Field(r, "Sanad_Num").toString() == "3") {
            w->GotoRow(r);
            break;
          }
        w->DBGridList->setFocus();
        voucherOnTop(w, [&] { return search.Document(); }, "3");
        // the account card of a line comes up on top as well
        search.ShowAccountCard();
        TAccountCard* card = search.LastAccountCard();
        ASSERT_NE(card, nullptr);
        QWidget* cardWindow = card->frmAccCard;
        ASSERT_TRUE(QTest::qWaitFor([cardWindow] { return QApplication::activeModalWidget() == cardWindow; }, 2000));
        cardWindow->close();
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeModalWidget() == w; }, 2000));
        delete card;
        w->close();
      },
      &ran);
  f->exec();
  EXPECT_TRUE(ran);
  newVoucherStartsEmpty();
}

TEST_F(DrillDownTest, FromTheAccountCardOverItsFilter) {
  // the card opened while a modal window is up (its filter dialog, say)
  QDialog modal;
  modal.setWindowTitle(QStringLiteral("فیلتر کارت حساب"));
  TAccountCard card(nullptr, dm.get());
  bool ran = false;
  auto t = whenShown<QDialog>(
      [&](QDialog* d) {
        if (d != &modal) return;
        card.Show_AccountCard_ByParams(accSimple, "1", "101", "1", "0", "0", "0", QString(), "1403/01/01",
                                       "1403/12/30");
        TfrmAccountCard* w = card.frmAccCard;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeModalWidget() == w; }, 2000));
        // a code without a name still heads the card with the account's name
        EXPECT_EQ(w->lblHesabName->text(), "موجودی نقد و بانک - صندوق");
        ASSERT_TRUE(w->DBGridList->Locate("Sanad_Num", "4"));
        w->DBGridList->setFocus();
        key(Qt::Key_Return, Qt::ControlModifier);
        QWidget* voucher = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&voucher] {
              voucher = qobject_cast<TfrmDocument_Detail*>(QApplication::activeModalWidget());
              return voucher != nullptr;
            },
            2000));
        EXPECT_EQ(static_cast<TfrmDocument_Detail*>(voucher)->Doc()->Header.sNumber, "4");
        key(Qt::Key_PageDown);
        EXPECT_EQ(static_cast<TfrmDocument_Detail*>(voucher)->Doc()->Header.sNumber, "3");
        key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeModalWidget() == w; }, 2000));
        EXPECT_EQ(scratchLines(), 0);
        w->close();
        d->close();
      },
      &ran);
  modal.exec();
  EXPECT_TRUE(ran);
  newVoucherStartsEmpty();
}

TEST_F(DrillDownTest, AListClosedUnderItsVoucherLeavesNoLines) {
  auto list = std::make_unique<TDocumentList>(nullptr, dm.get());
  list->FData[dkYearCode] = "1";
  list->ReadDocumentList();
  TfrmDocument_List* f = list->FForm_DocumentList;
  f->GotoRow(f->Model->FindLocate("1"));
  list->ShowDocument();
  ASSERT_NE(list->Document(), nullptr);
  EXPECT_GT(scratchLines(), 0);
  list.reset();  // the voucher window goes with it
  newVoucherStartsEmpty();
}

}  // namespace
