// What each state of a submission record means, through every place that
// reads it: the tick, the list's status filter, its caption and colour, the
// send and the inquiry asking about it, the invoice's edit and delete, and
// the states the advanced edit offers.
#include <QComboBox>
#include <QUuid>
#include <set>

#include "TaxSubmitFixture.h"
#include "TfrmMovadian.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "WidgetDriver.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using testsupport::WidgetDriver;

struct StateCase {
  const char* status;  // nullptr: NULL
  const char* caption;
  QColor ink;          // invalid: the list's own black
  bool sendable;       // may be ticked
  bool awaits;         // asked about; its invoice is neither edited nor deleted
  bool goesWithInvoice;
  std::set<int> filters;     // the status filter's positions that list it
  bool byHand;               // offered by the advanced edit
  const char* afterInquiry;  // what an inquiry the authority cannot answer leaves (nullptr: unchanged)
};

class StatesTest : public TaxSubmitTest {
 protected:
  // The record's row in the list model, -1 when not listed.
  static int rowOf(const TMovadianListModel& m, const QString& id) {
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RecordID(r) == id.toLongLong()) return r;
    return -1;
  }
};

TEST_F(StatesTest, EveryStateMeansTheSameToEveryReader) {
  const QList<StateCase> cases = {
      {nullptr, "آماده ارسال", QColor(), true, false, true, {0, 1, 2}, false, nullptr},
      {"", "آماده ارسال", QColor(), true, false, true, {0, 1, 2}, false, nullptr},
      {"SUCCESS", "ارسال موفق", QColor(0x00, 0x80, 0x00), false, false, false, {1, 6}, true, nullptr},
      {"FAILED", "خطا در ارسال", QColor(0xFF, 0x00, 0x00), true, false, true, {0, 1, 3}, true, nullptr},
      {"PENDING", "منتظر استعلام", QColor(0x00, 0x00, 0xFF), false, true, false, {0, 1, 4}, true, nullptr},
      {"IN_PROGRESS", "درحال بررسی", QColor(0x80, 0x00, 0x80), false, true, false, {0, 1, 4}, false, nullptr},
      {"NOT_FOUND", "پیدا نشد", QColor(0x80, 0x00, 0x00), false, true, false, {0, 1, 4, 5}, false, nullptr},
      // its sender is gone: it went without an answer
      {"SENDING", "در حال ارسال", QColor(0xC0, 0x60, 0x00), false, true, false, {0, 1, 4}, false, "NO_ANSWER"},
      {"NO_ANSWER", "بدون پاسخ", QColor(0xC0, 0x60, 0x00), false, true, false, {0, 1, 4}, true, nullptr},
      // typed by hand or brought by an import: it may be with the authority
      {"QUEUED", "QUEUED", QColor(), false, true, false, {0, 1, 4}, false, nullptr},
      // a line's end or a tab left around a status (an import, a hand edit)
      // is no part of it: the advanced edit offers each state once
      {"FAILED\t", "خطا در ارسال", QColor(0xFF, 0x00, 0x00), true, false, true, {0, 1, 3}, false, nullptr},
      {"NO_ANSWER\r\n", "بدون پاسخ", QColor(0xC0, 0x60, 0x00), false, true, false, {0, 1, 4}, false, "NO_ANSWER"},
      // a no-break space (a sheet's cell) and a vertical tab are white space too
      {"PENDING\u00A0", "منتظر استعلام", QColor(0x00, 0x00, 0xFF), false, true, false, {0, 1, 4}, false, "PENDING"},
      {"SUCCESS\v", "ارسال موفق", QColor(0x00, 0x80, 0x00), false, false, false, {1, 6}, false, nullptr},
      // a letter v is part of a status, not white space: not a state's
      {"vSUCCESS", "vSUCCESS", QColor(), false, true, false, {0, 1, 4}, false, nullptr},
  };
  // one sale each, its main record set to the state, with a reference
  // number and a uid the authority does not know
  QStringList ids, invoices;
  QList<qint64> numbers;
  for (int i = 0; i < cases.size(); ++i) {
    numbers << saleTo(seeded::kPartyAli, QStringLiteral("1403/02/%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    invoices << factorID(numbers.last(), 1);
  }
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  for (int i = 0; i < cases.size(); ++i) {
    ids << record(invoices[i]);
    // each with the tax id it went under: an accepted one's follow-ups name it
    exec("UPDATE tbl_Movadian SET Status = :s, REFID = :r, UID = :u, TAXID = :t, TIK = 0 WHERE ID = :id",
         {{"s", cases[i].status ? QVariant(QString::fromUtf8(cases[i].status)) : QVariant(QMetaType(QMetaType::QString))},
          {"t", QStringLiteral("A11216049D20000000%1").arg(i, 4, 10, QLatin1Char('0'))},
          {"r", QStringLiteral("ref-unknown-%1").arg(i)},
          {"u", QUuid::createUuid().toString(QUuid::WithoutBraces)},
          {"id", ids[i].toLongLong()}});
  }
  const QString wayOut = kWayOut;
  ASSERT_TRUE(wayOut.contains(QStringLiteral("ویرایش پیشرفته"))) << wayOut.toStdString();

  for (int i = 0; i < cases.size(); ++i) {
    const StateCase& k = cases[i];
    const QString& id = ids[i];
    const QString& f = invoices[i];
    SCOPED_TRACE(k.status ? k.status : "NULL");

    c.TIK_Factor(id.toLongLong(), true);
    EXPECT_EQ(tick(c, id), k.sendable ? "1" : "0") << "the tick";
    c.TIK_Factor(id.toLongLong(), false);

    for (int filter = 0; filter <= 6; ++filter) {
      TMovadianFilter shown = c.Filter;
      shown.StatusIndex = filter;
      c.OpenList(shown);
      TMovadianListModel m;
      m.setDataSet(&c.ADOQMovadian);
      EXPECT_EQ(rowOf(m, id) >= 0, k.filters.count(filter) == 1) << "the status filter at " << filter;
      if (filter == 1) {
        const int row = rowOf(m, id);
        ASSERT_GE(row, 0);
        const QModelIndex cell = m.index(row, TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status")));
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(k.caption)) << "the caption";
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), k.ink.isValid() ? k.ink : QColor(Qt::black))
            << "the colour";
        // the send asks the listed subject's waiting records
        EXPECT_EQ(c.SendingRecords().contains(id.toLongLong()), k.awaits) << "asked by the send";
      }
    }

    int subject = 0;
    c.checkStatus_INFactor(f, subject);
    EXPECT_EQ(subject == TFactors::kTaxAnswerAwaited, k.awaits) << "the invoice window's tax box";

    // the authority does not know it: a waiting record keeps its state, is
    // asked again and says what to do should it never be known
    fake->ClearLog();
    const TMovadianInquiry asked = c.ESTELAM_SORATHESAB(id.toLongLong());
    EXPECT_EQ(asked.Asked, k.awaits) << "asked by F3";
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByRef).size(), k.awaits ? 1u : 0u);
    const QString after = k.afterInquiry ? QString::fromLatin1(k.afterInquiry)
                                         : (k.status ? QString::fromUtf8(k.status) : QString());
    EXPECT_EQ(field(id, "Status"), after);
    if (k.awaits) {
      const QString said = TMovadian_ListFactors::InquiryText(asked);
      EXPECT_TRUE(said.contains(kNotKnownYet) && said.contains(wayOut)) << said.toStdString();
    }

    // the invoice's edit and delete, on the server
    put({{"1002", "2", "210000", "0", "42000"}});
    salestest::Header edit;
    edit.number = numbers[i];
    edit.ht2 = seeded::kPartyAli;
    edit.date = QStringLiteral("1403/02/%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    if (k.awaits) {
      EXPECT_THROW(save(edit, 1), EDatabaseError) << "the invoice's edit";
      EXPECT_THROW(remove(numbers[i], 1), EDatabaseError) << "the invoice's delete";
      EXPECT_EQ(field(id, "Status"), after);
    } else {
      EXPECT_NO_THROW(save(edit, 1)) << "the invoice's edit";
      EXPECT_NO_THROW(remove(numbers[i], 1)) << "the invoice's delete";
      EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}}),
                k.goesWithInvoice ? "0" : "1")
          << "goes with its invoice";
    }
  }

  // the advanced edit offers the states that may be set by hand
  QStringList offered, expected;
  for (const StateCase& k : cases)
    if (k.byHand) expected << QString::fromLatin1(k.status);
  exec("INSERT INTO tbl_Movadian (YearCode, Mozo, Serial, Status, TIK) VALUES (1, 1, 99990, 'FAILED', 0)");
  const qint64 any = value("SELECT ID FROM tbl_Movadian WHERE Serial = 99990").toLongLong();
  WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
    for (int i = 0; i < d->cmbStatus->count(); ++i) offered << d->cmbStatus->itemText(i);
    WidgetDriver::key(Qt::Key_Escape);
  });
  c.Movadian_AdvanceEdit(any);
  EXPECT_EQ(offered, expected);
}

// The advanced edit on the server takes only what the hand may set: a status
// other than the one the dialog showed, a state it does not offer, or a
// waiting state with nothing to ask the authority by is refused, writing
// nothing; a state it does not offer that the record holds already is kept.
TEST_F(StatesTest, TheAdvancedEditRefusesWhatTheHandMayNotSetAndWritesNothing) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const qint64 id = record(f).toLongLong();
  struct Case {
    const char* what;
    const char* stored;
    bool askable;  // it has a uid
    const char* seen;
    const char* status;
    const char* sqlState;  // nullptr: it goes
    QString said;
  };
  const QList<Case> cases = {
      {"a status changed since it was shown", "FAILED", true, "", "SUCCESS", "55000",
       QStringLiteral("در این فاصله")},
      {"a state the hand may not set", "FAILED", true, "FAILED", "IN_PROGRESS", "23514",
       QStringLiteral("را نمی توان به دست داد")},
      {"a waiting state with nothing to ask by", "FAILED", false, "FAILED", "PENDING", "23514",
       QStringLiteral("شماره پیگیری و کد رهگیری ندارد")},
      {"a waiting state with a uid", "FAILED", true, "FAILED", "PENDING", nullptr, QString()},
      {"a state not offered, kept as it is", "IN_PROGRESS", true, "IN_PROGRESS", "IN_PROGRESS", nullptr, QString()},
      {"a waiting state kept with nothing to ask by", "NO_ANSWER", false, "NO_ANSWER", "NO_ANSWER", nullptr,
       QString()},
      {"none", "FAILED", false, "FAILED", "", nullptr, QString()},
      // shown as the program reads it: the white space around it is no part of it
      {"a waiting state with a no-break space after it", "PENDING\u00A0", true, "PENDING", "FAILED", nullptr,
       QString()},
  };
  const auto row = [&] { return value("SELECT M::text FROM tbl_Movadian AS M WHERE M.ID = :id", {{"id", id}}); };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    exec("UPDATE tbl_Movadian SET Status = :s, UID = :u, REFID = NULL, Error = '' WHERE ID = :id",
         {{"s", QString::fromUtf8(k.stored)},
          {"u", k.askable ? QVariant(QStringLiteral("u-1")) : QVariant(QMetaType(QMetaType::QString))},
          {"id", id}});
    const QString before = row();
    try {
      TTransaction tr(*fixture);
      setStatusByHand(*fixture, id, k.seen, k.status);
      tr.Commit();
      EXPECT_EQ(k.sqlState, nullptr) << "taken";
      EXPECT_EQ(field(QString::number(id), "Status"), k.status);
    } catch (const EDatabaseError& e) {
      ASSERT_NE(k.sqlState, nullptr) << e.message().toStdString();
      EXPECT_EQ(e.sqlState(), k.sqlState);
      EXPECT_TRUE(e.message().contains(k.said)) << e.message().toStdString();
      EXPECT_EQ(row(), before);
    }
  }
}

}  // namespace
