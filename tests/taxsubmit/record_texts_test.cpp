// Every text the tax submission's server functions store is checked against
// its column: one letter too many is refused with the shared check's Persian
// sentence naming the box, writing nothing; as many as the column holds go.
#include "TaxSubmitFixture.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"

namespace {

using namespace taxsubmittest;

class RecordTextsTest : public TaxSubmitTest {
 protected:
  // Everything the functions below may write, as one text.
  QString written() {
    return value("SELECT md5(concat((SELECT string_agg(M::text, ',' ORDER BY M.ID) FROM tbl_Movadian AS M), "
                 "(SELECT string_agg(D::text, ',' ORDER BY D.ID) FROM tbl_Factor_Detail AS D), "
                 "(SELECT string_agg(S::text, ',' ORDER BY S.ID) FROM tbl_MovadianSetting AS S)))");
  }
};

TEST_F(RecordTextsTest, EachTextIsCheckedAgainstItsColumnNamingItsBox) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const qint64 id = record(f).toLongLong();
  const qint64 row = value("SELECT ID FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", f.toLongLong()}}).toLongLong();
  exec("UPDATE tbl_Movadian SET UID = 'u-1' WHERE ID = :id", {{"id", id}});

  using Call = std::function<void(TServerCall&, const QString&)>;
  struct Case {
    const char* function;
    const char* box;
    int letters;
    Call call;  // the function's arguments, the text in its place
  };
  // The text t for the argument named `which`; for any other, `otherwise` (nullptr: a null text).
  const auto textOf = [](const char* which, const QString& t) {
    return [which, t](const char* name, const char* otherwise = nullptr) {
      return QString::fromLatin1(name) == which ? t : otherwise ? QString::fromLatin1(otherwise) : QString();
    };
  };
  const auto editRecord = [id, textOf](const char* which) {
    return [id, which, textOf](TServerCall& s, const QString& t) {
      const auto text = textOf(which, t);
      s.Arg("iID", id, "bigint").Arg("KindSorat", 1, "integer").Arg("Olgo", 1, "integer").Arg("Tasvieh", 1, "integer")
          .Arg("Belit_FlightKind", QVariant(), "integer")
          .Arg("Peyman_Num", text("Peyman_Num"), "text").Arg("Saderat_Parvaneh", text("Saderat_Parvaneh"), "text")
          .Arg("Saderat_Gomrok", text("Saderat_Gomrok"), "text").Arg("Saderat_KotajNum", text("Saderat_KotajNum"), "text")
          .Arg("Saderat_KotajDate", text("Saderat_KotajDate"), "text").Arg("Bime_Num", text("Bime_Num"), "text")
          .Arg("Bime_Elhagh", text("Bime_Elhagh"), "text");
    };
  };
  const auto storeAnswer = [id, textOf](const char* which) {
    return [id, which, textOf](TServerCall& s, const QString& t) {
      const auto text = textOf(which, t);
      s.Arg("iID", id, "bigint").Arg("sBefore", QVariant(), "text").Arg("sAskedRefID", QVariant(), "text")
          .Arg("sAskedUID", QVariant(), "text").Arg("sStatus", text("sStatus", "PENDING"), "text")
          .Arg("sError", "", "text").Arg("sTaxID", text("sTaxID", "A11216"), "text")
          .Arg("sRefID", text("sRefID", "ref-1"), "text").Arg("sUID", text("sUID", "u-1"), "text")
          .Arg("sDate", QVariant(), "text").Arg("sTime", QVariant(), "text").Arg("bSend", false, "boolean");
    };
  };
  const auto saveSetting = [textOf](const char* which) {
    return [which, textOf](TServerCall& s, const QString& t) {
      const auto text = textOf(which, t);
      s.Arg("Yekta", text("Yekta", kFiscalId), "text").Arg("VerKind", 2, "integer").Arg("OlgoDefault", 1, "integer")
          .Arg("TasviehDefault", 1, "integer").Arg("NewKey", QVariant(), "text").Arg("CSR", "", "text")
          .Arg("CodeECO", text("CodeECO", kSellerCode), "text");
    };
  };
  const QList<Case> cases = {
      {"SP_MOVADIAN_EditRecord", "شماره قرارداد", 50, editRecord("Peyman_Num")},
      {"SP_MOVADIAN_EditRecord", "شماره پروانه", 50, editRecord("Saderat_Parvaneh")},
      {"SP_MOVADIAN_EditRecord", "کد گمرک", 50, editRecord("Saderat_Gomrok")},
      {"SP_MOVADIAN_EditRecord", "شماره کوتاژ", 50, editRecord("Saderat_KotajNum")},
      {"SP_MOVADIAN_EditRecord", "تاریخ کوتاژ", 50, editRecord("Saderat_KotajDate")},
      {"SP_MOVADIAN_EditRecord", "شماره بیمه", 50, editRecord("Bime_Num")},
      {"SP_MOVADIAN_EditRecord", "شماره بیمه الحاقیه", 50, editRecord("Bime_Elhagh")},
      {"SP_MOVADIAN_EditSaderat", "نوع ارز", 50,
       [id, row](TServerCall& s, const QString& t) {
         s.Arg("iID", id, "bigint").Arg("iRowID", row, "bigint").Arg("Vazn", "1", "numeric").Arg("Arz", "1", "numeric")
             .Arg("ArzKind", t, "text").Arg("ArzRate", "1", "numeric").Arg("ArzeshRiali", "1", "numeric")
             .Arg("ArzeshArzi", "1", "numeric");
       }},
      {"SP_MOVADIAN_AdvanceEdit", "شماره مالیاتی مرجع", 100,
       [id](TServerCall& s, const QString& t) {
         s.Arg("iID", id, "bigint").Arg("sSeen", "", "text").Arg("bRemove", false, "boolean").Arg("sStatus", "", "text")
             .Arg("iSerial", QVariant(), "bigint").Arg("sMarja", t, "text").Arg("sDate", "", "text");
       }},
      {"FUN_MOVADIAN_StoreAnswer", "وضعیت پاسخ", 50, storeAnswer("sStatus")},
      {"FUN_MOVADIAN_StoreAnswer", "شماره مالیاتی پاسخ", 100, storeAnswer("sTaxID")},
      {"FUN_MOVADIAN_StoreAnswer", "شماره پیگیری پاسخ", 255, storeAnswer("sRefID")},
      {"FUN_MOVADIAN_StoreAnswer", "کد رهگیری پاسخ", 255, storeAnswer("sUID")},
      {"FUN_MOVADIAN_WriteCorrection", "شماره مالیاتی مرجع", 100,
       [f](TServerCall& s, const QString& t) {
         s.Arg("iFactorID", f.toLongLong(), "bigint").Arg("sKept", t, "text").Arg("bSaved", true, "boolean")
             .Arg("iYearCode", 1, "integer");
       }},
      {"SP_MOVADIAN_SaveSetting", "شناسه یکتای حافظه مالیاتی", 50, saveSetting("Yekta")},
      {"SP_MOVADIAN_SaveSetting", "کد اقتصادی فروشنده", 50, saveSetting("CodeECO")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.function) + ": " + k.box);
    const auto run = [&](int letters) {
      TTransaction tr(*fixture);
      TServerCall s(*fixture, QString::fromLatin1(k.function));
      // letters, not bytes: a Persian letter takes two bytes
      k.call(s, QString(letters, QChar(0x0628)));
      s.Exec();
      tr.Commit();
    };
    // the fiscal id box checked as the first fiscal id: once set, it never changes
    const bool fiscal = QString::fromUtf8(k.box) == QStringLiteral("شناسه یکتای حافظه مالیاتی");
    if (fiscal) exec("UPDATE tbl_MovadianSetting SET Yekta = NULL");
    const QString before = written();
    try {
      run(k.letters + 1);
      ADD_FAILURE() << "one letter too many was stored";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("%1 بیش از %2 حرف است").arg(QString::fromUtf8(k.box)).arg(k.letters));
      EXPECT_EQ(e.sqlState(), "23514");
    }
    EXPECT_EQ(written(), before);
    EXPECT_NO_THROW(run(k.letters));
    // the record waits again for the next case
    exec("UPDATE tbl_Movadian SET Status = NULL, UID = 'u-1', REFID = NULL WHERE ID = :id", {{"id", id}});
    if (fiscal) exec("UPDATE tbl_MovadianSetting SET Yekta = :y", {{"y", kFiscalId}});
  }
}

// What a sale's save keeps of its goods items comes from its own rows: a
// goods code the sale does not hold (a caller's, longer than any code) is
// never kept and never ends the save in a raw error.
TEST_F(RecordTextsTest, ASalesKeptGoodsAreItsRowsWhateverItIsGiven) {
  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  const QString code = value("SELECT GoodsCode FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", f.toLongLong()}});
  TServerCall s(*fixture, QStringLiteral("FUN_MOVADIAN_KeepSale"));
  s.Arg("iFactorID", f.toLongLong(), "bigint")
      .Arg("sGoods", QStringList{QString(300, QChar(0x0628)), code}, "text[]")
      .Arg("nRates", QVariantList{QStringLiteral("10"), QStringLiteral("9")}, "numeric[]");
  EXPECT_NO_THROW(s.Exec());
  EXPECT_EQ(rows("SELECT GoodsCode, trim_scale(Tax) FROM tbl_MovadianSaleGoods WHERE FactorID = :f",
                 {{"f", f.toLongLong()}}),
            QStringList{code + "|9"});
}

}  // namespace
