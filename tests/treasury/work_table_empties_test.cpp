// Every server function that empties a computer's work tables asks one guard
// first: the loads, the deletes, the saves and the windows' own emptying. A
// delete takes its own document's lines along and leaves another document's
// unsaved lines alone, whoever typed them (a second copy of the program under
// the same computer name too) and whichever year they belong to; a load over
// unsaved lines is refused in Persian with nothing touched; whatever is
// emptied is emptied whole, also while another connection is typing a line.
#include <memory>

#include "PaymentFixture.h"
#include "db/Transaction.h"
#include "forms/WorkMemory.h"

namespace {

enum Window { kVoucher, kInvoice, kReceipt };

// What a door does.
enum Door {
  kLoad,     // SP_ACC_FillDocument, SP_SAL_FillFactor, SP_PM_FillPayment of the door's document
  kDelete,   // SP_ACC_DeleteDocument, SP_SAL_DeleteFactor, SP_PM_DeletePayment of the door's document
  kDiscard,  // SP_PM_DeletePayment with PayID 0: the new receipt given up
  kDrop,     // the window's emptying once the user dropped the lines (FUN_WorkClear)
  kSave,     // SP_SAL_SaveFactor, SP_PM_SavePayment of a new document from the tables
};

// What the work tables hold when the door is used. The door's document is
// voucher 1, sale 3 or receipt 2; another document is voucher 6, sale 2 or
// receipt 1.
enum Held {
  kNothing,
  kNewLines,          // 40 lines of a new document typed in the working year
  kOtherEdit,         // an unsaved edit of another saved document
  kOwnEdit,           // an unsaved edit of the door's document
  kOtherYear,         // 40 lines of a new document typed in the other year
  kSecondConnection,  // 40 lines of a new document typed by a second copy of the
                      // program under this computer's name, a 41st still being typed
};

// What must come of it.
enum Outcome {
  kDone,     // the door did its work: the document loaded, deleted or saved
  kRefused,  // refused in Persian, the document as it was
};
enum After {
  kAsHeld,       // the tables hold what they held, every line
  kEmpty,        // nothing
  kTheDocument,  // the lines of the document loaded or saved
};

struct Case {
  const char* id;
  Window window;
  Door door;
  Held held;
  Outcome outcome;
  After after;
};

std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.id; }

const Case kCases[] = {
    {"VoucherLoadOverNothing", kVoucher, kLoad, kNothing, kDone, kTheDocument},
    {"VoucherLoadOverNewLines", kVoucher, kLoad, kNewLines, kRefused, kAsHeld},
    {"VoucherLoadOverAnotherEdit", kVoucher, kLoad, kOtherEdit, kRefused, kAsHeld},
    {"VoucherLoadOverItsOwnEdit", kVoucher, kLoad, kOwnEdit, kRefused, kAsHeld},
    {"VoucherLoadOverAnotherYear", kVoucher, kLoad, kOtherYear, kRefused, kAsHeld},
    {"VoucherLoadOverASecondCopy", kVoucher, kLoad, kSecondConnection, kRefused, kAsHeld},
    {"VoucherDeleteOverNothing", kVoucher, kDelete, kNothing, kDone, kEmpty},
    {"VoucherDeleteOverNewLines", kVoucher, kDelete, kNewLines, kDone, kAsHeld},
    {"VoucherDeleteOverAnotherEdit", kVoucher, kDelete, kOtherEdit, kDone, kAsHeld},
    {"VoucherDeleteOverItsOwnEdit", kVoucher, kDelete, kOwnEdit, kDone, kEmpty},
    {"VoucherDeleteOverAnotherYear", kVoucher, kDelete, kOtherYear, kDone, kAsHeld},
    {"VoucherDeleteOverASecondCopy", kVoucher, kDelete, kSecondConnection, kDone, kAsHeld},
    {"VoucherDroppedWhileASecondCopyTypes", kVoucher, kDrop, kSecondConnection, kDone, kEmpty},

    {"InvoiceLoadOverNothing", kInvoice, kLoad, kNothing, kDone, kTheDocument},
    {"InvoiceLoadOverNewLines", kInvoice, kLoad, kNewLines, kRefused, kAsHeld},
    {"InvoiceLoadOverAnotherEdit", kInvoice, kLoad, kOtherEdit, kRefused, kAsHeld},
    {"InvoiceLoadOverItsOwnEdit", kInvoice, kLoad, kOwnEdit, kRefused, kAsHeld},
    {"InvoiceLoadOverAnotherYear", kInvoice, kLoad, kOtherYear, kRefused, kAsHeld},
    {"InvoiceLoadOverASecondCopy", kInvoice, kLoad, kSecondConnection, kRefused, kAsHeld},
    {"InvoiceDeleteOverNothing", kInvoice, kDelete, kNothing, kDone, kEmpty},
    {"InvoiceDeleteOverNewLines", kInvoice, kDelete, kNewLines, kDone, kAsHeld},
    {"InvoiceDeleteOverAnotherEdit", kInvoice, kDelete, kOtherEdit, kDone, kAsHeld},
    {"InvoiceDeleteOverItsOwnEdit", kInvoice, kDelete, kOwnEdit, kDone, kEmpty},
    {"InvoiceDeleteOverAnotherYear", kInvoice, kDelete, kOtherYear, kDone, kAsHeld},
    {"InvoiceDeleteOverASecondCopy", kInvoice, kDelete, kSecondConnection, kDone, kAsHeld},
    {"InvoiceSavedWhileASecondCopyTypes", kInvoice, kSave, kSecondConnection, kDone, kTheDocument},

    {"ReceiptLoadOverNothing", kReceipt, kLoad, kNothing, kDone, kTheDocument},
    {"ReceiptLoadOverNewLines", kReceipt, kLoad, kNewLines, kRefused, kAsHeld},
    {"ReceiptLoadOverAnotherEdit", kReceipt, kLoad, kOtherEdit, kRefused, kAsHeld},
    {"ReceiptLoadOverItsOwnEdit", kReceipt, kLoad, kOwnEdit, kRefused, kAsHeld},
    {"ReceiptLoadOverAnotherYear", kReceipt, kLoad, kOtherYear, kRefused, kAsHeld},
    {"ReceiptLoadOverASecondCopy", kReceipt, kLoad, kSecondConnection, kRefused, kAsHeld},
    {"ReceiptDeleteOverNothing", kReceipt, kDelete, kNothing, kDone, kEmpty},
    {"ReceiptDeleteOverNewLines", kReceipt, kDelete, kNewLines, kDone, kAsHeld},
    {"ReceiptDeleteOverAnotherEdit", kReceipt, kDelete, kOtherEdit, kDone, kAsHeld},
    {"ReceiptDeleteOverItsOwnEdit", kReceipt, kDelete, kOwnEdit, kDone, kEmpty},
    {"ReceiptDeleteOverAnotherYear", kReceipt, kDelete, kOtherYear, kDone, kAsHeld},
    {"ReceiptDeleteOverASecondCopy", kReceipt, kDelete, kSecondConnection, kDone, kAsHeld},
    // a new receipt's own lines are its new lines, whichever copy typed them
    {"ReceiptDiscardOverNothing", kReceipt, kDiscard, kNothing, kDone, kEmpty},
    {"ReceiptDiscardOverItsNewLines", kReceipt, kDiscard, kNewLines, kDone, kEmpty},
    {"ReceiptDiscardOverAnotherEdit", kReceipt, kDiscard, kOtherEdit, kDone, kAsHeld},
    {"ReceiptDiscardOverAnotherYear", kReceipt, kDiscard, kOtherYear, kDone, kAsHeld},
    {"ReceiptDiscardWhileASecondCopyTypes", kReceipt, kDiscard, kSecondConnection, kDone, kEmpty},
    {"ReceiptSavedWhileASecondCopyTypes", kReceipt, kSave, kSecondConnection, kDone, kEmpty},
};

const char kRefusal[] =
    "یک سند ذخیره نشده در حافظه است؛ باز کردن سند دیگری آن را پاک می کند. ابتدا آن را ذخیره کنید یا کنار بگذارید";

class WorkTableEmptiesTest : public paytest::PaymentTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    if (HasFatalFailure()) return;
    docTable = temp->sTEMPDocumentTABLeName;
    // an editable voucher besides voucher 1
    exec("INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, "
         "Editable, UserID_REG) VALUES (1, 6, '1403/01/28', 'سند دیگر', 1, 1, 1, 1)");
    exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, Comment, Bed, Bes) "
         "SELECT 1, H.SanadID, L.k, L.m, 0, 0, L.c, L.bed, L.bes FROM tbl_Document_Header AS H, "
         "(VALUES (601, 1, 'ضایعات', 300000, 0), (101, 1, 'ضایعات', 0, 300000)) AS L (k, m, c, bed, bes) "
         "WHERE H.YearCode = 1 AND H.Sanad_Num = 6");
  }

  QStringList tables(Window w) const {
    switch (w) {
      case kVoucher: return {docTable};
      case kInvoice: return {factorTable, dealerTable};
      case kReceipt: return {cashTable, checkTable, spentTable};
    }
    return {};
  }
  // The tables' lines in order, on a connection.
  static QStringList contentOn(TADOConnection& conn, const QStringList& list) {
    QStringList out;
    for (const QString& t : list)
      out << testsupport::queryRows(conn, "SELECT (to_jsonb(W) - 'id')::text FROM " + TMakeTempTable::SqlName(t) +
                                              " AS W ORDER BY W.id");
    return out;
  }
  QStringList content(Window w) { return contentOn(*fixture, tables(w)); }
  // Lines as printed when they differ.
  static std::string text(const QStringList& lines) {
    return QString::number(lines.size()).toStdString() + " lines:\n" + lines.join("\n").toStdString();
  }

  // The place of a new document of the window.
  static QString scope(Window w) { return w == kVoucher ? "" : w == kInvoice ? "1" : "1/0"; }
  // A line of the window's document, the n-th typed.
  QString lineSql(Window w, int n) const {
    const QString money = QString::number(1000 * n);
    switch (w) {
      case kVoucher:
        return "INSERT INTO " + TMakeTempTable::SqlName(docTable) +
               " (Kol, Moeen, FirstTaf, SecondTaf, Bed, Bes, Comment) VALUES (101, 1, 0, 0, " + money +
               ", 0, 'سطر " + QString::number(n) + "')";
      case kInvoice:
        return "INSERT INTO " + factorSql + " (StoreCode, GoodsCode, Tedad, Price) VALUES (1, '1002', 1, " + money + ")";
      case kReceipt:
        return "INSERT INTO " + cashSql + " (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind) VALUES (1, 101, 1, "
               "0, 0, " + money + ", 1)";
    }
    return QString();
  }
  // 40 lines of a new document typed in a year, on a connection.
  void typeNew(TADOConnection& conn, Window w, int year) {
    ASSERT_EQ(testsupport::tryExec(conn, "SELECT FUN_WorkClear(:t::text[])", {{"t", arrayOf(tables(w))}}), "");
    ASSERT_EQ(testsupport::tryExec(conn, "SELECT FUN_WorkOriginSet(:t::text[], 0, NULL, NULL, :s, :y)",
                      {{"t", arrayOf(tables(w))}, {"s", scope(w)}, {"y", year}}),
              "");
    for (int n = 1; n <= 40; ++n) ASSERT_EQ(testsupport::tryExec(conn, lineSql(w, n)), "");
  }
  static QString arrayOf(const QStringList& list) {
    QStringList quoted;
    for (const QString& t : list) quoted << "\"" + t + "\"";
    return "{" + quoted.join(",") + "}";
  }

  // The door's document (own) or another saved one, as the load gives it.
  static qint64 number(Window w, bool own) {
    switch (w) {
      case kVoucher: return own ? 1 : 6;
      case kInvoice: return own ? 3 : 2;
      case kReceipt: return own ? seeded::kPayAlone : seeded::kPayForSale1;
    }
    return 0;
  }
  void load(TADOConnection& conn, Window w, qint64 n, bool dropped) {
    std::unique_ptr<TServerCall> call;
    switch (w) {
      case kVoucher:
        call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_ACC_FillDocument"));
        call->Arg("SN", n, "bigint").Arg("iYearCode", 1, "bigint").Arg("TEMPDocTable", docTable, "text");
        break;
      case kInvoice:
        call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_SAL_FillFactor"));
        call->Arg("Factor_NUM", n, "bigint").Arg("TitleCode", 1, "integer").Arg("iYearCode", 1, "bigint")
            .Arg("TEMPFactorTable", factorTable, "text").Arg("TEMPDealer", dealerTable, "text");
        break;
      case kReceipt:
        call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_PM_FillPayment"));
        call->Arg("PayID", n, "bigint").Arg("TEMP_Cash", cashTable, "text").Arg("TEMP_Check", checkTable, "text")
            .Arg("TEMP_Vagozary", spentTable, "text");
        break;
    }
    if (dropped) call->Arg("bDropUnsaved", true, "boolean");
    call->Exec();
  }
  // A saved document loaded and changed in the tables, as its window edits it.
  void edit(Window w, bool own) {
    load(dm->MainADOConnection, w, number(w, own), true);
    switch (w) {
      case kVoucher:
        exec("UPDATE " + TMakeTempTable::SqlName(docTable) + " SET Comment = 'اصلاح شده' WHERE id = (SELECT min(id) "
             "FROM " + TMakeTempTable::SqlName(docTable) + ")");
        break;
      case kInvoice:
        exec("UPDATE " + factorSql + " SET Tedad = Tedad + 1");
        break;
      case kReceipt:
        // receipt 1 holds no line of its own: the edit adds one
        exec(lineSql(w, 7));
        break;
    }
  }

  void hold(Window w, Held h) {
    switch (h) {
      case kNothing: exec("SELECT FUN_WorkClear(:t::text[])", {{"t", arrayOf(tables(w))}}); break;
      case kNewLines: typeNew(*fixture, w, seeded::kYear); break;
      case kOtherEdit: edit(w, false); break;
      case kOwnEdit: edit(w, true); break;
      case kOtherYear: typeNew(*fixture, w, seeded::kEmptyYear); break;
      case kSecondConnection: break;  // on its own connection, below
    }
  }

  // The door, on a connection.
  void use(TADOConnection& conn, Window w, Door d) {
    std::unique_ptr<TServerCall> call;
    switch (d) {
      case kLoad: load(conn, w, number(w, true), false); return;
      case kDrop: TWorkMemory::Clear(conn, tables(w)); return;
      case kDelete:
      case kDiscard:
        switch (w) {
          case kVoucher:
            call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_ACC_DeleteDocument"));
            call->Arg("iYearCode", 1, "bigint").Arg("Sanad_Num", number(w, true), "bigint")
                .Arg("UserID_Delete", 1, "integer").Arg("DateTime_Delete", "1403/02/05", "text")
                .Arg("TEMPDocTable", docTable, "text");
            break;
          case kInvoice:
            call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_SAL_DeleteFactor"));
            call->Arg("iYearCode", 1, "bigint").Arg("Factor_Num", number(w, true), "bigint")
                .Arg("TitleCode", 1, "integer").Arg("UserID_Delete", 1, "integer")
                .Arg("Date_Delete", "1403/02/05", "text").Arg("Time_Delete", "11:00", "text")
                .Arg("TEMPFactorTable", factorTable, "text").Arg("TEMPDealer", dealerTable, "text");
            break;
          case kReceipt:
            call = std::make_unique<TServerCall>(conn, QStringLiteral("SP_PM_DeletePayment"));
            call->Arg("iYearCode", 1, "bigint").Arg("PayID", d == kDiscard ? 0 : number(w, true), "bigint")
                .Arg("UserID_Delete", 1, "integer").Arg("Date_Delete", "1403/02/05", "text")
                .Arg("Time_Delete", "12:00", "text").Arg("TEMP_Cash", cashTable, "text")
                .Arg("TEMP_Check", checkTable, "text").Arg("TEMP_Vagozary", spentTable, "text");
            break;
        }
        call->Exec();
        return;
      case kSave:
        if (w == kInvoice) {
          salestest::Header h;
          h.comment = QStringLiteral("ذخیره شده");
          salestest::SalesTest::saveOn(conn, h, 0, factorTable, dealerTable);
        } else {
          paytest::PaymentTest::saveOn(conn, 0, 0, 1, Party(), "0", cashTable, checkTable, spentTable);
        }
        return;
    }
  }

  // Whether the door's document still stands (for a save: the document saved).
  QString documentLines(Window w, Door d) {
    if (d == kSave)
      return w == kInvoice
                 ? value("SELECT count(*) FROM tbl_Factor_Detail AS D JOIN tbl_Factor_Header AS H ON H.FactorID = "
                         "D.FactorID WHERE H.FactorComment = 'ذخیره شده'")
                 : value("SELECT count(*) FROM tbl_Payment_Detail WHERE PayID > 2");
    switch (w) {
      case kVoucher:
        return value("SELECT count(*) FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num = :n",
                     {{"n", number(w, true)}});
      case kInvoice:
        return value("SELECT count(*) FROM tbl_Factor_Header WHERE YearCode = 1 AND TitleCode = 1 AND Factor_Num = :n",
                     {{"n", number(w, true)}});
      case kReceipt:
        return value("SELECT count(*) FROM tbl_Payment_Header WHERE PayID = :n", {{"n", number(w, true)}});
    }
    return QString();
  }

  QString docTable;
};

TEST_P(WorkTableEmptiesTest, EveryDoorThatEmptiesTheWorkTablesAsksTheOneGuard) {
  const Case& c = GetParam();
  hold(c.window, c.held);
  if (HasFatalFailure()) return;
  // a second copy of the program: its lines typed, one more on its way
  std::unique_ptr<TADOConnection> second;
  std::unique_ptr<TTransaction> typing;
  if (c.held == kSecondConnection) {
    second = std::make_unique<TADOConnection>();
    ASSERT_TRUE(second->open(testsupport::TestServer::get().params(database->name())));
    typeNew(*second, c.window, seeded::kYear);
    if (HasFatalFailure()) return;
    typing = std::make_unique<TTransaction>(*second);
    ASSERT_EQ(testsupport::tryExec(*second, lineSql(c.window, 41)), "");
  }
  // what the user typed, as the one who typed it sees it
  const QStringList held = second ? contentOn(*second, tables(c.window)) : content(c.window);
  if (c.held != kNothing) {
    ASSERT_FALSE(held.isEmpty());
  }
  const QString before = documentLines(c.window, c.door);

  const OtherComputer door = anotherComputer([&](TADOConnection& conn) { use(conn, c.window, c.door); },
                                             [&] {
                                               if (typing) typing->Commit();
                                             });
  if (c.outcome == kRefused) {
    EXPECT_EQ(door.error.toStdString(), kRefusal);
    EXPECT_EQ(documentLines(c.window, c.door), before);
  } else {
    ASSERT_EQ(door.error.toStdString(), "");
    if (c.door == kDelete) {
      EXPECT_EQ(documentLines(c.window, c.door), "0") << "not deleted";
    }
    if (c.door == kSave) {
      EXPECT_EQ(documentLines(c.window, c.door), "41") << "not every line typed was saved";
    }
  }
  switch (c.after) {
    case kAsHeld: EXPECT_EQ(text(content(c.window)), text(held)); break;
    case kEmpty: EXPECT_EQ(text(content(c.window)), text({})); break;
    case kTheDocument: {
      const QStringList now = content(c.window);
      EXPECT_FALSE(now.isEmpty());
      if (c.door == kSave) {
        EXPECT_EQ(now.size(), 41);
      }
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Doors, WorkTableEmptiesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.id); });

}  // namespace
