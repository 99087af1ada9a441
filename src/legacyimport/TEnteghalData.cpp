/*
 * Copies an older accounting database into the company database on a worker thread. Import() opens
 * both connections, creates the mapping objects, locks and empties the company tables, runs six
 * steps and commits once at the end, so a failure or stop before that commits nothing. A step
 * usually opens its rows with openSource(), converts them one at a time into a TBatchInsert and
 * calls rowDone(), which reports progress and carries out a stop by throwing. The order of the
 * steps matters: the first fills the mapping that invoices, vouchers and checks are translated
 * with, and the last reads the invoices written by the third.
 */
#include "TEnteghalData.h"

#include <QMetaObject>

#include "LegacyGuard.h"
#include "LegacyMapping.h"
#include "LegacyRules.h"
#include "TBatchInsert.h"
#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/SqlParams.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "gui/TGUI.h"

namespace {

// One text per step, in the order of the steps array in Import(), which uses the same index for
// both.
const char* const kStepTexts[] = {
    "درحال انتقال حساب ها ...",      "در حال انتقال کالـاها ...",         "درحال انتقال فاکتورها ...",
    "درحال انتقال اسناد حسابداری ...", "درحال انتقال چک ها ...", "انتقال سابقه مودیان",
};

// Null stays null instead of turning into an empty text. Voucher comments go through here too, not
// just names.
QVariant name(const QVariant& v) {
  if (v.isNull()) return QVariant();
  return TGUI::NormalizeArabicToPersian(v.toString());
}
// A yes/no of the older database: null reads as 0.
int bit(const QVariant& v) { return !v.isNull() && v.toString().trimmed() != QLatin1String("0") ? 1 : 0; }
QVariant f(const TADOQuery& q, const char* field) { return q.FieldByName(QLatin1String(field)).Value(); }

// The company tables the import empties, in an order the keys allow.
const char* const kClearedTables[] = {
    "tbl_Movadian",    "tbl_Factor_Detail",  "tbl_Factor_Header",  "tbl_FactorKind",
    "tbl_Document_Detail", "tbl_Document_Header", "tbl_Check",     "tbl_HesabRelation",
    "tbl_Telephone",   "tbl_Second_Tafsili", "tbl_Second_Tafsili_Group", "tbl_First_Tafsili",
    "tbl_Moeen",       "tbl_Kol",            "tbl_FormolTolid",    "tbl_Goods",
    "tbl_GoodsGroup",
};

}  // namespace

// Keeps the parameters and opens nothing; the connections are opened by the run itself.
TEnteghalData::TEnteghalData(TADOConnection::Params company, TADOConnection::Params legacy, QString yearCode,
                             QObject* parent)
    : QThread(parent), m_companyParams(std::move(company)), m_legacyParams(std::move(legacy)), m_year(std::move(yearCode)) {}

// The flag is set before the wait, otherwise the wait would last until the whole import had ended.
// The worker notices it at its next row or step. Waiting here also keeps the members alive while
// the thread still uses them.
TEnteghalData::~TEnteghalData() {
  m_stop = true;
  wait();
}

// Runs on the company connection, so what it changes belongs to the transaction Import() holds
// open.
void TEnteghalData::exec(const QString& sql, const SqlParams& params) { TADO().ExecuteSQLCmd(sql, m_company, params); }

// ---------------------------------------------------------------------------
// The run

void TEnteghalData::run() {
  const bool ok = Import();
  // A blocking queued call returns only after the dialog's thread has run the slot. A dialog that
  // has asked for the stop and waits for this thread would never get to it, and both would hang.
  if (m_stop || !m_dialog) return;  // stopped by the dialog: nobody to tell
  if (ok)
    QMetaObject::invokeMethod(m_dialog, "closeprog", Qt::BlockingQueuedConnection);
  else
    QMetaObject::invokeMethod(m_dialog, "ShowError", Qt::BlockingQueuedConnection,
                              Q_ARG(QString, sErrorMessage));
}

void TEnteghalData::OpenConnections() {
  // Works on a copy, because only the database name differs from the parameters given.
  TADOConnection::Params lp = m_legacyParams;
  lp.database = sDBNameSQL2000;
  TDbError err;
  if (!m_legacy.open(lp, &err)) {
    QString text = err.text();
    // The text ends up in the message shown to the user, so the password is masked. The test for
    // an empty password is needed because QString::replace() with an empty search text would put
    // the stars between all the characters.
    if (!lp.password.isEmpty()) text.replace(lp.password, QStringLiteral("****"));
    throw EDatabaseError(text, err.sqlState);
  }
  if (!m_company.open(m_companyParams, &err)) {
    QString text = err.text();
    if (!m_companyParams.password.isEmpty()) text.replace(m_companyParams.password, QStringLiteral("****"));
    throw EDatabaseError(text, err.sqlState);
  }
}

// Called once the transactions are over: after the commit and rollback on success, and after the
// try block has destroyed both transaction objects on failure.
void TEnteghalData::CloseConnections() {
  m_legacy.close();
  m_company.close();
}

// Returns true only after the commit. False with an empty sErrorMessage means the import was
// stopped; false with a text means it failed.
bool TEnteghalData::Import() {
  sErrorMessage.clear();
  try {
    OpenConnections();
    // The older database's transaction is never committed: whatever happens
    // there (the temporary mapping objects) ends with it.
    TTransaction legacyTx(m_legacy);
    // PostgreSQL accepts this only before the first query of the transaction, so it comes ahead of
    // the mapping objects. From then on the reads share one snapshot: the row count in
    // openSource() agrees with the rows that follow, and invoices agree with vouchers, even if
    // someone works in the older database meanwhile.
    TADO().ExecuteSQLCmd(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"), m_legacy);
    LegacyMapping::MakeObjects(m_legacy);

    // Starts after the mapping objects are made, so the company tables are not locked while that
    // could still fail.
    TTransaction tx(m_company);
    prepareCompany();
    const std::function<void()> steps[] = {
        [this] { ConvertBaseData_Hesab(); }, [this] { ConvertBaseData_Goods(); }, [this] { Convert_Factor(); },
        [this] { Convert_Document(); },      [this] { Convert_check(); },        [this] { Convert_Movadian(); },
    };
    for (int i = 0; i < 6; ++i) {
      // Catches a stop asked for after a step's last row, or during a step that had no rows to
      // check it on.
      if (m_stop) throw EAbort();
      emit statusText(QString::fromUtf8(kStepTexts[i]));
      steps[i]();
      // Index 2 is the invoice step. The formats can return only now, because their titles have
      // just been written.
      if (i == 2) restorePrintFormats();
      // An optional hook that receives the step number counted from 1. An exception thrown in it
      // ends the import like one thrown in a step.
      if (AfterStep) AfterStep(i + 1);
      emit stepDone(i + 1);
    }
    // The last point at which a stop still undoes everything; once the next line has run, the
    // import stands.
    if (m_stop) throw EAbort();
    tx.Commit();
    legacyTx.Rollback();
    CloseConnections();
    return true;
  } catch (const EAbort&) {
    // A stop is not an error, so the message is left empty.
    sErrorMessage.clear();
  } catch (const Exception& e) {
    sErrorMessage = DbErrors::said(e, DbWork::Import);
  } catch (const std::exception& e) {
    sErrorMessage = QString::fromUtf8(e.what());
  }
  CloseConnections();
  return false;
}

void TEnteghalData::prepareCompany() {
  // The stock of every year first, whole, as an invoice save takes its
  // year's before anything else: a save under way is waited for, and one
  // that comes later waits holding nothing. The averages' upkeep of the rows
  // written then needs no goods locks.
  exec(QStringLiteral("SELECT FUN_INV_AvgLockYears(ARRAY(SELECT Code FROM tbl_FinancialYears), false)"));
  // Nobody else writes these tables until the import ends. The invoices'
  // first, in the order a tax send holds them.
  QStringList locked{QStringLiteral("tbl_Factor_Header"), QStringLiteral("tbl_Factor_Detail")};
  // Skips the two invoice tables already at the front, so that they keep their place in the lock
  // order.
  for (const char* t : kClearedTables)
    if (!locked.contains(QLatin1String(t))) locked << QLatin1String(t);
  // These tables are not in the cleared list, but the import checks or changes them as well, so
  // they need the same lock.
  locked << QStringLiteral("tbl_Payment_Header") << QStringLiteral("tbl_Payment_Detail")
         << QStringLiteral("tbl_FactorPrint") << QStringLiteral("tbl_AccSetting") << QStringLiteral("tbl_Units")
         << QStringLiteral("tbl_StoreHouse") << QStringLiteral("tbl_CostCenter");
  // EXCLUSIVE mode lets others go on with plain reads but holds back their writes until this
  // transaction ends.
  exec(QStringLiteral("LOCK TABLE ") + locked.join(QStringLiteral(", ")) + QStringLiteral(" IN EXCLUSIVE MODE"));

  // Asked after the locks are taken: a voucher saved since the user was asked is found here, and
  // none can be added between this check and the deletes.
  if (const QString why = LegacyGuard::CompanyRefusal(m_company); !why.isEmpty()) throw Exception(why);

  // The print formats go with their titles; those whose title comes back
  // are put back after the invoice step.
  exec(QStringLiteral("CREATE TEMP TABLE kept_FactorPrint ON COMMIT DROP AS SELECT * FROM tbl_FactorPrint"));
  // Follows the order of the list, in which rows that refer to others go before the rows they
  // refer to. Sorting the list differently could make a foreign key refuse a delete.
  for (const char* t : kClearedTables) exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  // The ids start again below: what the work tables keep of the documents just
  // gone stays theirs, never the imported ones' that take the same ids.
  exec(QStringLiteral("SELECT FUN_WorkSourcesGone()"));
  // The system accounts pointed into the chart just emptied; those the older
  // settings do not bring stay unset rather than name an account of the older
  // chart that means something else (or none).
  exec(QStringLiteral("UPDATE tbl_AccSetting SET KolCode = 0, MoeenCode = 0, FirstTafasiliCode = 0,"
                      " SecondTafsiliCode = 0"));
}

// Puts back the formats whose title exists again under the same code; the others are dropped with
// the temporary table. A format that is already there is left as it is. SELECT * fits because the
// temporary table was made with the columns of this one.
void TEnteghalData::restorePrintFormats() {
  exec(QStringLiteral("INSERT INTO tbl_FactorPrint SELECT * FROM kept_FactorPrint k"
                      " WHERE EXISTS (SELECT 1 FROM tbl_FactorKind t WHERE t.Code = k.FactorTitleCode)"
                      " ON CONFLICT DO NOTHING"));
}

// Opens the rows of one source and sets up the progress bar for them. The query is wrapped in a
// count first, so it must be a single SELECT without a closing semicolon. The parameters are used
// twice, for the count and for the rows.
void TEnteghalData::openSource(TADOQuery& q, const QString& sql, const SqlParams& params) {
  TADOQuery count;
  count.Open(m_legacy, QStringLiteral("SELECT count(*) AS n FROM (") + sql + QStringLiteral(") AS src"), params);
  m_progressMax = int(count.FieldByName(QStringLiteral("n")).AsInteger());
  // Limits the signals to roughly 500 per source: 20000 rows give a step of 40. With fewer than
  // 500 rows the division gives 0, and rowDone() would divide by zero without the lower bound of
  // 1.
  m_progressStep = qMax(1, m_progressMax / 500);
  emit progressRange(m_progressMax);
  emit progressValue(0);
  // The rows are read forward in one pass, so a caller that needs them again has to open the
  // source again.
  q.OpenForward(m_legacy, sql, params);
}

// Call it once per source row, counted from 1, also for rows that are not written; otherwise the
// bar would fall short of the end.
void TEnteghalData::rowDone(int row, const QString& caption) {
  // Throwing is how a stop leaves the nested loops: Import() catches it, and nothing is committed.
  if (m_stop) throw EAbort();
  // Every row advances the bar; the dialog hears every few rows.
  if (row % m_progressStep == 0 || row == m_progressMax) {
    // The last row is reported even when it is no multiple of the step, so the bar reaches its
    // maximum.
    emit progressValue(row);
    if (!caption.isEmpty()) emit captionText(caption);
  }
}

// Callers pass the highest id they wrote plus 1. Without rows that is 0 + 1, so the sequence
// begins at 1.
void TEnteghalData::restartSequence(const QString& seqName, qint64 next) {
  // Rolls back with the transaction, unlike setval()
  exec(QStringLiteral("SELECT FUN_IMP_RestartSequence(:s, :n)"),
       {{QStringLiteral("s"), seqName}, {QStringLiteral("n"), qMax<qint64>(next, 1)}});
}

// ---------------------------------------------------------------------------
// Step 1: chart of accounts and account settings

QString TEnteghalData::GetKolCodeShenavar(TkolKind tKol) {
  // The enum value is the index, so this list has to stay in the order of TkolKind.
  static const char* const columns[] = {"Bed_K", "Jary_K", "Bank_K", "OtherBed_K", "OtherBes_K"};
  TADOQuery q;
  q.Open(m_legacy, QStringLiteral("SELECT * FROM tbl_Accsetting LIMIT 1"));
  // No settings row, a null and a blank all read as "0", which ConvertBaseData_Hesab takes as no
  // special account of that kind.
  if (q.IsEmpty()) return QStringLiteral("0");
  const TFieldValue v = q.FieldByName(QLatin1String(columns[tKol]));
  const QString s = v.IsNull() ? QString() : v.AsString().trimmed();
  return s.isEmpty() ? QStringLiteral("0") : s;
}

// Fills the mapping tables first and then writes the chart from the top down: general accounts,
// subsidiaries, first details, groups, floating accounts and their links, so that a row finds its
// parent already there. Accounts under a special general account come from the mapping tables, the
// others from the old tables. The account settings come last.
void TEnteghalData::ConvertBaseData_Hesab() {
  for (int k = tBedehkar; k <= tOtherBes; ++k) m_special[k] = GetKolCodeShenavar(TkolKind(k));
  QVariantList special;
  QSet<int> mapped;
  // The new codes are handed out in the order of this loop, so the bank account's groups and
  // floating accounts get the lowest ones. Another order would give the same accounts other codes.
  for (TkolKind k : {tBank, tBedehkar, tOtherBed, tBestankar, tOtherBes}) {
    bool ok = false;
    const int code = m_special[k].toInt(&ok);
    // toInt() gives 0 for a text that is no number, which would pass for no account at all. The
    // import ends here instead.
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(m_special[k]));
    // Added before the skip below, so the list also holds zeros and repeats. A repeat changes
    // nothing in the filter; a 0 also leaves out old accounts under general code 0.
    special << code;
    // Two kinds on one general account are mapped once.
    if (code == 0 || mapped.contains(code)) continue;
    mapped.insert(code);
    LegacyMapping::SP_CodeMapping_NoGroupingMoeen(m_legacy, code);
    LegacyMapping::SP_CodeMapping_GroupingMoeen(m_legacy, code);
  }
  // PostgreSQL gathers no statistics on temporary tables by itself. The translating views look
  // this table up once per row or more, so the planner should know its size.
  TADO().ExecuteSQLCmd(QStringLiteral("ANALYZE __Second_Tafsili"), m_legacy);
  const SqlParams notSpecial{{QStringLiteral("special"), special}};
  // Keeps the accounts whose general account is none of the special ones; those others arrive
  // through the mapping tables in new form.
  const QString filter = QStringLiteral(" WHERE KolCode <> ALL (:special::int[])");

  TADOQuery q;
  {
    // The special general accounts are copied too, since their new subsidiaries are written under
    // them.
    TBatchInsert out(m_company, QStringLiteral("tbl_Kol"), {QStringLiteral("Code"), QStringLiteral("CName")});
    openSource(q, QStringLiteral("SELECT Code, CName FROM tbl_kol ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "Code"), name(f(q, "CName"))});
      rowDone(row);
    }
    out.flush();
  }
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Moeen"),
                     {QStringLiteral("KolCode"), QStringLiteral("Code"), QStringLiteral("CName")});
    openSource(q, QStringLiteral("SELECT KolCode, Code, CName FROM tbl_Moeen") + filter +
                      QStringLiteral(" ORDER BY KolCode, Code"),
               notSpecial);
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "KolCode"), f(q, "Code"), name(f(q, "CName"))});
      rowDone(row);
    }
    out.flush();
    // Adds the single new subsidiary of each mapped general account, for example (11, 11), to the
    // ordinary ones written above.
    openSource(q, QStringLiteral("SELECT KolCode, Code, CName FROM __Moeen ORDER BY ID"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "KolCode"), f(q, "Code"), name(f(q, "CName"))});
      rowDone(row);
    }
    out.flush();
  }
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_First_Tafsili"),
                     {QStringLiteral("KolCode"), QStringLiteral("MoeenCode"), QStringLiteral("Code"),
                      QStringLiteral("CName"), QStringLiteral("iLinkShenavar")});
    openSource(q, QStringLiteral("SELECT KolCode, MoeenCode, Code, CName FROM tbl_Tafsili") + filter +
                      QStringLiteral(" ORDER BY KolCode, MoeenCode, Code"),
               notSpecial);
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "KolCode"), f(q, "MoeenCode"), f(q, "Code"), name(f(q, "CName")), 0});
      rowDone(row);
    }
    out.flush();
    // The groups become first details under the new subsidiary. iLinkShenavar is 1 for them and 0
    // for the ordinary details above.
    openSource(q, QStringLiteral("SELECT * FROM __TafsiliGroup ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "KolCode"), f(q, "NewMoeenCode"), f(q, "Code"), name(f(q, "CName")), 1});
      rowDone(row);
    }
    out.flush();
  }
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Second_Tafsili_Group"),
                     {QStringLiteral("Code"), QStringLiteral("CName"), QStringLiteral("iType")});
    // Groups of the bank's general account get iType 2, the others 1. The comparison is between
    // texts, as m_special keeps the codes the way they were read.
    const QString bank = m_special[tBank];
    openSource(q, QStringLiteral("SELECT * FROM __TafsiliGroup ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const bool isBank = q.FieldByName(QStringLiteral("KolCode")).AsString() == bank;
      out.add({f(q, "Code"), name(f(q, "CName")), isBank ? 2 : 1});
      rowDone(row);
    }
    out.flush();
  }
  {
    // These columns have the same name on both sides. One list gives both the column names and the
    // values, so the two cannot fall out of step. Columns the mapping never fills, such as
    // MantagheID, are written as null.
    static const char* const copied[] = {
        "GroupCode",      "MantagheID",     "Etebar",        "EtebarCheck",  "PorsantPercent", "PriceNumber",
        "Mobile",         "Telephone",      "Address",       "Comment",      "TAXPersonType",  "TAXCodeMeli",
        "TAXShenaseMeli", "TAXCodePosti",   "TAXCodeShobe",  "Bank_AccountNumber", "Bank_Address", "Bank_Terminal",
        "Bank_SortPos",   "ShabaNum",       "CardNumber",    "Email",        "F1", "F2", "F3", "F4", "F5",
        "F6", "F7", "F8", "F9", "F10"};
    QStringList cols{QStringLiteral("Code"), QStringLiteral("CName")};
    for (const char* c : copied) cols << QLatin1String(c);
    TBatchInsert out(m_company, QStringLiteral("tbl_Second_Tafsili"), cols);
    openSource(q, QStringLiteral("SELECT * FROM __Second_Tafsili ORDER BY ID_Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      // ID_Code becomes the account's code. It is the same number the views give as NewTaf2, so
      // translated invoices, vouchers and checks point at this row.
      QVariantList v{f(q, "ID_Code"), name(f(q, "CName"))};
      for (const char* c : copied) v << f(q, c);
      out.add(v);
      rowDone(row);
    }
    out.flush();
  }
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_HesabRelation"),
                     {QStringLiteral("KolCode"), QStringLiteral("MoeenCode"), QStringLiteral("Taf1Code"),
                      QStringLiteral("TafGroupCode")});
    // Comes after the first details and the groups, because each link names a code of both.
    openSource(q, QStringLiteral("SELECT * FROM __HesabRelation ORDER BY ID"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "KolCode"), f(q, "MoeenCode"), f(q, "Taf1Code"), f(q, "TafGroupCode")});
      rowDone(row);
    }
    out.flush();
  }

  // Maps a KindCode of the company to a field name of the older settings: PayDoc reads DLDoc_K,
  // DLDoc_M and DLDoc_T. With isKol set just the general account is taken.
  static const struct {
    const char* kind;
    const char* field;
    bool isKol;
  } settings[] = {
      {"Cash", "Cash", false},         {"Bank", "Bank", true},          {"RecDoc", "RecDoc", false},
      {"PayDoc", "DLDoc", false},      {"JaryanVosol", "Joint", true},  {"Sale", "Sell", false},
      {"BackSale", "BakSell", false},  {"SaleDiscont", "DisSell", false}, {"Buy", "Buy", false},
      {"BackBuy", "BakBuy", false},    {"BuyDiscont", "DisBuy", false}, {"Karmozd", "Karmozd", false},
      {"VAT_Sale", "VATSale", false},  {"VAT_Buy", "VATBuy", false},
  };
  for (const auto& s : settings)
    Convert_AccSetting(QLatin1String(s.kind), QLatin1String(s.field), s.isKol);
}

// Copies one system account from the older settings. It only updates, so a kind without a row in
// tbl_AccSetting is passed over. prepareCompany() has set the codes to 0 before.
void TEnteghalData::Convert_AccSetting(const QString& sKindCode, const QString& sSQl2000Field, bool isKol) {
  // The two tax accounts are kept in tbl_VATSetting of the older database, the rest in
  // tbl_AccSetting.
  const bool vat = sKindCode == QLatin1String("VAT_Sale") || sKindCode == QLatin1String("VAT_Buy");
  TADOQuery old;
  old.Open(m_legacy, vat ? QStringLiteral("SELECT * FROM tbl_VATSetting LIMIT 1")
                         : QStringLiteral("SELECT * FROM tbl_AccSetting LIMIT 1"));
  // A setting the older database leaves empty reads as 0.
  auto part = [&](const char* suffix) -> QVariant {
    if (old.IsEmpty()) return 0;
    const QString field = sSQl2000Field + QLatin1String(suffix);
    // A field that does not exist stops the import with its name, while an empty settings table or
    // a null value just reads as 0.
    if (!old.HasField(field)) throw EDatabaseError(field + QStringLiteral(" field not found"));
    const QVariant v = old.FieldByName(field).Value();
    return v.isNull() ? QVariant(0) : v;
  };
  SqlParams p{{QStringLiteral("kind"), sKindCode}, {QStringLiteral("k"), part("_K")}};
  // For a setting that is just a general account the _M and _T fields are not read at all, so the
  // older table need not have them.
  p.add(QStringLiteral("m"), isKol ? QVariant(0) : part("_M"));
  p.add(QStringLiteral("t"), isKol ? QVariant(0) : part("_T"));
  exec(QStringLiteral("UPDATE tbl_AccSetting SET KolCode = :k, MoeenCode = :m, FirstTafasiliCode = :t,"
                      " SecondTafsiliCode = 0 WHERE KindCode = :kind"),
       p);
}

// ---------------------------------------------------------------------------
// Step 2: units, goods groups, goods, storehouses, cost centres

void TEnteghalData::ConvertBaseData_Goods() {
  TADOQuery q;
  // prepareCompany() locks this table but does not empty it. By now the goods are deleted, so none
  // of them still uses a unit.
  exec(QStringLiteral("DELETE FROM tbl_Units"));
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Units"),
                     {QStringLiteral("Code"), QStringLiteral("CName"), QStringLiteral("CodeTax")});
    openSource(q, QStringLiteral("SELECT * FROM tbl_Unit ORDER BY ID"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      // The old ID becomes the code, because the goods below store the ID they find for their
      // unit. The old Code goes to CodeTax.
      out.add({f(q, "ID"), name(f(q, "CName")), f(q, "Code")});
      rowDone(row);
    }
    out.flush();
  }
  TBatchInsert groups(m_company, QStringLiteral("tbl_GoodsGroup"),
                      {QStringLiteral("G1Code"), QStringLiteral("G2Code"), QStringLiteral("G3Code"),
                       QStringLiteral("CName"), QStringLiteral("IsService")});
  openSource(q, QStringLiteral("SELECT * FROM tbl_GoodsGroup ORDER BY Code"));
  for (int row = 1; !q.Eof(); q.Next(), ++row) {
    groups.add({f(q, "Code"), 0, 0, name(f(q, "CName")), bit(f(q, "IsService"))});
    rowDone(row);
  }
  groups.flush();

  // Goods that are parents of other goods make the tree three levels deep.
  openSource(q, QStringLiteral(
                    "SELECT *, (SELECT IsService FROM tbl_GoodsGroup AS G WHERE G.Code = tbl_Goods.GroupCode)"
                    " AS GroupIsService FROM tbl_Goods WHERE ParentID IS NULL"
                    " AND Code IN (SELECT ParentID FROM tbl_Goods) ORDER BY Code"));
  // Has to be read before the loop below walks the query to its end. The goods further down use it
  // as well.
  m_level3 = !q.IsEmpty();
  exec(QStringLiteral("UPDATE tbl_Setting SET Value = :v WHERE Title = :t"),
       {{QStringLiteral("v"), m_level3 ? QStringLiteral("3") : QStringLiteral("2")},
        {QStringLiteral("t"), QStringLiteral("iGoodsLevel")}});
  for (int row = 1; !q.Eof(); q.Next(), ++row) {
    // Service groups stay one level deep, so a parent in such a group gets no second-level entry.
    if (!bit(f(q, "GroupIsService")))
      groups.add({f(q, "GroupCode"), f(q, "Code"), 0, name(f(q, "CName")), bit(f(q, "GroupIsService"))});
    rowDone(row);
  }
  groups.flush();
  // With a three-level tree, goods that neither have a parent nor are one need a second level too.
  // Their group gets a child with its own code: group 5 gives (5, 5, 0).
  if (m_level3) {
    // DISTINCT leaves one row per group however many such goods it has. COALESCE is needed because
    // a single null in the list makes NOT IN true for no row, and the query would come back empty.
    openSource(q, QStringLiteral(
                      "SELECT DISTINCT GroupCode,"
                      " (SELECT IsService FROM tbl_GoodsGroup AS G WHERE G.Code = tbl_Goods.GroupCode) AS IsService,"
                      " (SELECT CName FROM tbl_GoodsGroup AS G WHERE G.Code = tbl_Goods.GroupCode) AS CName"
                      " FROM tbl_Goods WHERE (ParentID IS NULL)"
                      " AND (Code NOT IN (SELECT COALESCE(ParentID, 0) FROM tbl_Goods)) ORDER BY GroupCode"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      if (!bit(f(q, "IsService")))
        groups.add({f(q, "GroupCode"), f(q, "GroupCode"), 0, name(f(q, "CName")), bit(f(q, "IsService"))});
      rowDone(row);
    }
    groups.flush();
  }

  {
    // These columns are called the same in both databases and stand at the end of the column list,
    // in the same order as the loop that adds their values.
    static const char* const same[] = {"CLatin", "Barcode", "FaniNum", "PhysicalAddress", "Price_1",
                                        "Price_2", "Price_3", "Price_4",  "Price_5"};
    // The values are built in this order further down. TBatchInsert::add() notices a wrong number
    // of values but not two swapped ones, so change both places together.
    QStringList cols{QStringLiteral("Code"),       QStringLiteral("CName"),          QStringLiteral("IsService"),
                     QStringLiteral("ShenaseTAX"), QStringLiteral("G1Code"),         QStringLiteral("G2Code"),
                     QStringLiteral("G3Code"),     QStringLiteral("Tax"),            QStringLiteral("Avarez"),
                     QStringLiteral("OtherTAXMoney"), QStringLiteral("UnitCode"),    QStringLiteral("Unit2Code"),
                     QStringLiteral("isACTIVE"),   QStringLiteral("OrderPoint_Min"), QStringLiteral("OrderPoint_Max"),
                     QStringLiteral("IsUnitFormulVar"), QStringLiteral("UnitFormul")};
    for (int i = 1; i <= 5; ++i) cols << QStringLiteral("Darsad_%1").arg(i);
    cols << QStringLiteral("Takhfif_Forosh") << QStringLiteral("Takhfif_Kharid") << QStringLiteral("Naghd_Darsad")
         << QStringLiteral("Porsant_Darsad") << QStringLiteral("Vazn");
    for (int i = 1; i <= 5; ++i) cols << QStringLiteral("Other_%1").arg(i);
    cols << QStringLiteral("Kol") << QStringLiteral("Moeen") << QStringLiteral("Taf1") << QStringLiteral("Taf2");
    for (const char* c : same) cols << QLatin1String(c);
    TBatchInsert out(m_company, QStringLiteral("tbl_Goods"), cols);
    // The older goods name their units by text, so the unit is looked up by name. LIMIT 1 matters
    // when two units share a name: a plain join would return the goods twice. A name that is not
    // found leaves the unit null.
    openSource(q, QStringLiteral(
                      "SELECT g.*, gg.IsService AS GroupIsService, u1.ID AS UnitCode, u2.ID AS UnitCode2"
                      " FROM tbl_Goods g LEFT JOIN tbl_GoodsGroup gg ON gg.Code = g.GroupCode"
                      " LEFT JOIN LATERAL (SELECT u.ID FROM tbl_Unit u WHERE u.CName = g.UnitName_1"
                      " ORDER BY u.ID LIMIT 1) u1 ON true"
                      " LEFT JOIN LATERAL (SELECT u.ID FROM tbl_Unit u WHERE u.CName = g.UnitName_2"
                      " ORDER BY u.ID LIMIT 1) u2 ON true ORDER BY g.Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const int service = bit(f(q, "GroupIsService"));
      const QVariant group = f(q, "GroupCode");
      // Chooses the second level. In group 5, goods with parent 40 get (5, 40, 0). Goods without a
      // parent get (5, 5, 0) in a three-level tree, and (5, 0, 0) in a two-level tree or in a
      // service group.
      QVariant g2 = 0;
      if (!f(q, "ParentID").isNull()) g2 = f(q, "ParentID");
      else if (!service && m_level3) g2 = group;
      // OrderPoint becomes the minimum; the two zeros after it go to OrderPoint_Max and
      // IsUnitFormulVar, and Equal fills UnitFormul.
      QVariantList v{f(q, "Code"), name(f(q, "CName")), service, f(q, "Other"), group, g2, 0,
                     f(q, "VATPercent"), f(q, "AvarezPercent"), f(q, "OtherTAX"), f(q, "UnitCode"),
                     f(q, "UnitCode2"), bit(f(q, "IsActive")), f(q, "OrderPoint"), 0, 0, f(q, "Equal")};
      // Follows the column list from Darsad_1 up to Taf1. The three account codes are copied as
      // they are, and the 0 added after the loop is their Taf2.
      for (const char* c : {"Perc1", "Perc2", "Perc3", "Perc4", "Perc5", "DiscontPer", "DiscontPer_BUY",
                            "CashPercent", "DealerPercent", "Weight", "G_FLD1", "G_FLD2", "G_FLD3", "G_FLD4",
                            "G_FLD5", "Acc_K", "Acc_M", "Acc_T"})
        v << f(q, c);
      v << 0;
      for (const char* c : same) v << f(q, c);
      out.add(v);
      rowDone(row);
    }
    out.flush();
  }

  // Like the units, this table is locked but not emptied by prepareCompany().
  exec(QStringLiteral("DELETE FROM tbl_StoreHouse"));
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_StoreHouse"),
                     {QStringLiteral("Code"), QStringLiteral("CName"), QStringLiteral("Comment")});
    openSource(q, QStringLiteral("SELECT * FROM tbl_Storehouse ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "Code"), name(f(q, "CName")), f(q, "Comment")});
      rowDone(row);
    }
    out.flush();
  }
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_CostCenter"), {QStringLiteral("Code"), QStringLiteral("CName")});
    openSource(q, QStringLiteral("SELECT * FROM tbl_CostCenter ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      out.add({f(q, "Code"), name(f(q, "CName"))});
      rowDone(row);
    }
    out.flush();
  }
}

// ---------------------------------------------------------------------------
// Step 3: invoice titles, invoices and their rows

void TEnteghalData::Convert_Factor() {
  TADOQuery q;
  {
    TBatchInsert out(
        m_company, QStringLiteral("tbl_FactorKind"),
        {QStringLiteral("Code"), QStringLiteral("FactorKind"), QStringLiteral("FactorName"), QStringLiteral("IO"),
         QStringLiteral("ShowHesab"), QStringLiteral("ShowTaraf"), QStringLiteral("SabtSanad"),
         QStringLiteral("SabtDealer"), QStringLiteral("SabtSanadDealer"), QStringLiteral("SabtVahedFari"),
         QStringLiteral("SabtNumber"), QStringLiteral("SabtBarCode"), QStringLiteral("SabtAnbar"),
         QStringLiteral("SabtAnbarRadifi"), QStringLiteral("SabtHazine"), QStringLiteral("AlarmMojody"),
         QStringLiteral("IsCalcTAX"), QStringLiteral("bShowOtherTAX"), QStringLiteral("Active"),
         QStringLiteral("IsSystem"), QStringLiteral("IsONLYView")});
    openSource(q, QStringLiteral("SELECT * FROM tbl_FactorKind ORDER BY Code"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const int code = int(q.FieldByName(QStringLiteral("Code")).AsInteger());
      const int kind = int(q.FieldByName(QStringLiteral("FactorKind")).AsInteger());
      // For kinds 2 and 4 the meaning of a preset account turns round. With Bed_K at 0, null or
      // blank, kind 1 gives 1 and kind 2 gives 0; with an account set it is the other way about.
      const bool buyOrReturn = kind == 2 || kind == 4;
      auto shows = [&](const char* account) {
        const bool set = LegacyRules::MoneyOf(f(q, account)) != Money(0);
        return (set ? buyOrReturn : !buyOrReturn) ? 1 : 0;
      };
      // Titles 1 to 15, 200 and 263 are marked as the program's own; the rest count as the user's.
      const bool system = (code >= 1 && code <= 15) || code == 200 || code == 263;
      out.add({code, kind, name(f(q, "CName")), f(q, "I/O"), shows("Bed_K"), shows("Bes_K"),
               bit(f(q, "HaveDocument")), bit(f(q, "HaveDealer")), bit(f(q, "HaveDocForDealer")),
               bit(f(q, "HaveSubTedad")), bit(f(q, "ShowNum")), bit(f(q, "ShowBarCode")), bit(f(q, "ShowStore")),
               bit(f(q, "ShowRowStore")), bit(f(q, "ShowCostCenter")), f(q, "iAlarmGoods"),
               bit(f(q, "IsCalcVAT")), 0, bit(f(q, "Visible")), system ? 1 : 0, 0});
      rowDone(row);
    }
    out.flush();
  }

  // Keeps the highest id written, for the restart of the sequence after the loop.
  qint64 lastId = 0;
  {
    TBatchInsert out(
        m_company, QStringLiteral("tbl_Factor_Header"),
        {QStringLiteral("FactorID"), QStringLiteral("YearCode"), QStringLiteral("Factor_Num"),
         QStringLiteral("Factor_Date"), QStringLiteral("TitleCode"), QStringLiteral("Number"),
         QStringLiteral("Hesab_K"), QStringLiteral("Hesab_M"), QStringLiteral("Hesab_T1"), QStringLiteral("Hesab_T2"),
         QStringLiteral("Taraf_K"), QStringLiteral("Taraf_M"), QStringLiteral("Taraf_T1"), QStringLiteral("Taraf_T2"),
         QStringLiteral("TotalDiscont"), QStringLiteral("FactorComment"), QStringLiteral("MasrafFactorID"),
         QStringLiteral("CalcTAX")});
    openSource(q, QStringLiteral("SELECT * FROM __FactorList ORDER BY FactorID"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const qint64 id = q.FieldByName(QStringLiteral("FactorID")).AsInteger();
      lastId = qMax(lastId, id);
      // NewTaf2 decides whether the account has moved, since the lookup finds it for a mapped
      // account even when its group is null. The Taraf codes are copied as they stand, with 0 as
      // their fourth part.
      const auto acc = LegacyRules::Translate(f(q, "Acc_K"), f(q, "Acc_M"), f(q, "Acc_T"), f(q, "NewTaf1"),
                                              f(q, "NewTaf2"), f(q, "NewTaf2"));
      out.add({id, m_year, f(q, "Factor_Num"), f(q, "Factor_Date"), f(q, "TitleCode"), f(q, "Number"), acc.kol,
               acc.moeen, acc.taf1, acc.taf2, f(q, "Taraf_K"), f(q, "Taraf_M"), f(q, "Taraf_T"), 0,
               f(q, "FactorDicsont"), f(q, "FactorComment"), f(q, "ConsumFkCode"), bit(f(q, "ISVAT"))});
      rowDone(row, QString::number(id));
    }
    out.flush();
  }
  // Titles share one sequence, so it has to start above the largest of their ids: after 263000007
  // the next invoice gets 263000008. Starting lower could hand out an id that is already taken.
  restartSequence(QStringLiteral("seq_FactorID"), lastId + 1);

  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Factor_Detail"),
                     {QStringLiteral("FactorID"), QStringLiteral("YearCode"), QStringLiteral("StoreCode"),
                      QStringLiteral("GoodsCode"), QStringLiteral("IO"), QStringLiteral("Tedad"),
                      QStringLiteral("Price"), QStringLiteral("GoodsDiscont"), QStringLiteral("GoodsComment"),
                      QStringLiteral("TAXGoods"), QStringLiteral("OtherTAX")});
    openSource(q, QStringLiteral("SELECT * FROM __FatcorDetail ORDER BY FactorID"));
    using LegacyRules::MoneyOf;
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      // The row taxes are worked out again from the percentages of the goods. TruckNum holds the
      // old row's total tax and decides just whether there is tax at all.
      const auto tax = LegacyRules::RowTax(MoneyOf(f(q, "Tedad")), MoneyOf(f(q, "Price")),
                                           MoneyOf(f(q, "GoodsDiscont")), MoneyOf(f(q, "TruckNum")),
                                           MoneyOf(f(q, "TAX")), MoneyOf(f(q, "Avarez")), MoneyOf(f(q, "OtherTAX")));
      const QVariant id = f(q, "FactorID");
      out.add({id, m_year, f(q, "StrhCode"), f(q, "GoodsCode"), f(q, "I/O"), f(q, "Tedad"), f(q, "Price"),
               f(q, "GoodsDiscont"), f(q, "GoodsComment"), tax.taxGoods.toVariant(), tax.otherTax.toVariant()});
      rowDone(row, id.toString() + QStringLiteral(" - ") + QString::number(row));
    }
    out.flush();
  }
  // Base kind 11 with goods in is production; transfers move goods out.
  exec(QStringLiteral("UPDATE tbl_FactorKind SET FactorKind = 12 WHERE FactorKind = 11 AND IO = 1"));
  exec(QStringLiteral("UPDATE tbl_FactorKind SET IO = 2 WHERE FactorKind = 9"));
}

// ---------------------------------------------------------------------------
// Step 4: vouchers

void TEnteghalData::Convert_Document() {
  TADOQuery q;
  // Ends up as the highest number, because the query below is ordered by Sanad_Num.
  qint64 last = 0;
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Document_Header"),
                     {QStringLiteral("YearCode"), QStringLiteral("SanadID"), QStringLiteral("Sanad_Num"),
                      QStringLiteral("Sanad_Date"), QStringLiteral("SanadKind"), QStringLiteral("Editable"),
                      QStringLiteral("FactorID"), QStringLiteral("SanadTaraz")});
    // The invoice of each voucher, read once for all vouchers.
    openSource(q, QStringLiteral(
                      "SELECT D.*, COALESCE(F.FactorID, 0) AS FactorID, COALESCE(F.n, 0) AS FactorCount"
                      " FROM __DocumentList AS D LEFT JOIN (SELECT Sanad_Num, min(FactorID) AS FactorID,"
                      " count(*) AS n FROM __FactorList GROUP BY Sanad_Num) AS F ON F.Sanad_Num = D.Sanad_Num"
                      " ORDER BY D.Sanad_Num"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const qint64 num = q.FieldByName(QStringLiteral("Sanad_Num")).AsInteger();
      // A voucher has room for one FactorID. Taking the smallest of several would lose the link to
      // the others unnoticed, so the import stops and names the voucher.
      if (q.FieldByName(QStringLiteral("FactorCount")).AsInteger() > 1)
        throw EDatabaseError(QStringLiteral("سند شماره %1 به بیش از یک فاکتور اشاره دارد").arg(num));
      const qint64 factor = q.FieldByName(QStringLiteral("FactorID")).AsInteger();
      // MoneyOf() reads null as 0, so the second test is needed: a null total against a total of 0
      // does not count as balanced, while two nulls do.
      const bool balanced = LegacyRules::MoneyOf(f(q, "SBed")) == LegacyRules::MoneyOf(f(q, "SBes")) &&
                            f(q, "SBed").isNull() == f(q, "SBes").isNull();
      // A voucher that belongs to an invoice gets kind 2, is not editable and carries the
      // invoice's id. One without gets kind 1, is editable and has a null FactorID. The old number
      // serves as both id and number.
      out.add({m_year, num, num, f(q, "SanadDate"), factor > 0 ? 2 : 1, factor > 0 ? 0 : 1,
               factor > 0 ? QVariant(factor) : QVariant(), balanced ? 1 : 0});
      last = num;
      rowDone(row, QString::number(num));
    }
    out.flush();
  }
  // New vouchers take their ids after the highest imported number.
  restartSequence(QStringLiteral("seq_DocumentID"), last + 1);
  {
    TBatchInsert out(m_company, QStringLiteral("tbl_Document_Detail"),
                     {QStringLiteral("YearCode"), QStringLiteral("SanadID"), QStringLiteral("Kol"),
                      QStringLiteral("Moeen"), QStringLiteral("FirstTaf"), QStringLiteral("SecondTaf"),
                      QStringLiteral("Bed"), QStringLiteral("Bes"), QStringLiteral("Comment"),
                      QStringLiteral("CostCode"), QStringLiteral("RizGardesh")});
    openSource(q, QStringLiteral("SELECT * FROM __Document AS D ORDER BY Sanad_Num"));
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
      const auto acc = LegacyRules::Translate(f(q, "KolCode"), f(q, "MoeenCode"), f(q, "TafsiliCode"),
                                              f(q, "NewTaf1"), f(q, "NewTaf2"), f(q, "NewTaf2"));
      const QVariant num = f(q, "Sanad_Num");
      // Tested after the translation, so a moved account whose group is null is left out as well.
      // taf2 needs no test: it is either 0 or the code that was found. A row left out still counts
      // for the progress.
      if (!acc.kol.isNull() && !acc.moeen.isNull() && !acc.taf1.isNull() && !f(q, "Bed").isNull() &&
          !f(q, "Bes").isNull()) {
        const QVariant cost = f(q, "CostCenterCode");
        // A cost centre of 0 or less is stored as null, not as a code. RizGardesh is 0 when Remain
        // is 10 and 1 for other values, null included.
        out.add({m_year, num, acc.kol, acc.moeen, acc.taf1, acc.taf2, f(q, "Bed"), f(q, "Bes"),
                 name(f(q, "Comment")), !cost.isNull() && cost.toLongLong() > 0 ? cost : QVariant(),
                 f(q, "Remain").toString() == QLatin1String("10") ? 0 : 1});
      }
      rowDone(row, num.toString());
    }
    out.flush();
  }
}

// ---------------------------------------------------------------------------
// Step 5: checks

void TEnteghalData::Convert_check() {
  // The values in out.add() below follow this order, with CheckGUID first.
  QStringList cols{QStringLiteral("CheckGUID"),     QStringLiteral("YearCode"),      QStringLiteral("Check_ROW"),
                   QStringLiteral("Check_Number"),  QStringLiteral("Sayad_Number"),  QStringLiteral("Check_Kind"),
                   QStringLiteral("Check_Status"),  QStringLiteral("Check_Money"),   QStringLiteral("SarResid_Date"),
                   QStringLiteral("Sodor_Date"),    QStringLiteral("AccountNumber"), QStringLiteral("BankName")};
  for (const char* c : {"Bank_K", "Bank_M", "Bank_Taf1", "Bank_Taf2", "Account_K", "Account_M", "Account_Taf1",
                        "Account_Taf2", "TarafHesab_K", "TarafHesab_M", "TarafHesab_Taf1", "TarafHesab_Taf2",
                        "ACT_K", "ACT_M", "ACT_T1", "ACT_T2", "ActionDate", "Comment", "IsSabt", "TIK", "Active"})
    cols << QLatin1String(c);
  TBatchInsert out(m_company, QStringLiteral("tbl_Check"), cols);
  // The database draws the key from its sequence as the row is inserted, so the ids need no
  // restart afterwards. The empty value at this place in out.add() is ignored.
  out.setExpression(QStringLiteral("CheckGUID"), QStringLiteral("nextval('seq_CheckGUID')"));
  TADOQuery q;
  // The order also decides the keys, which rise with RecDate and then with the check number.
  openSource(q, QStringLiteral("SELECT * FROM __CHECK ORDER BY RecDate, Chk_Num"));
  for (int row = 1; !q.Eof(); q.Next(), ++row) {
    const QVariant old = f(q, "Vos_Pas");
    // A null, a text that is no number and a number without a counterpart all end the import with
    // the check's number. Old status 8 becomes 3, for example, while 9 has no counterpart. Leaving
    // the check out instead would change the balances without a word.
    bool ok = !old.isNull();
    const int oldStatus = ok ? old.toString().toInt(&ok) : 0;
    const auto status = ok ? LegacyRules::CheckStatus(oldStatus) : std::nullopt;
    if (!status)
      throw Exception(QStringLiteral("وضعیت چک شماره %1 (%2) در این نرم افزار تعریف نشده است")
                          .arg(f(q, "Chk_Num").toString(), old.isNull() ? QStringLiteral("NULL") : old.toString()));
    // The bank and action accounts count as moved when the group was found, the check's own
    // account when the floating code was. They differ for a mapped account with a null group: here
    // it keeps its old codes, while the check's own account becomes (K, K, null, floating code).
    const auto bank = LegacyRules::Translate(f(q, "Bank_K"), f(q, "Bank_M"), f(q, "Bank_T"), f(q, "BankNewTaf1"),
                                             f(q, "BankNewTaf2"), f(q, "BankNewTaf1"));
    const auto acc = LegacyRules::Translate(f(q, "ACC_K"), f(q, "ACC_M"), f(q, "ACC_T"), f(q, "NewTaf1"),
                                            f(q, "NewTaf2"), f(q, "NewTaf2"));
    const auto act = LegacyRules::Translate(f(q, "VP_K"), f(q, "VP_M"), f(q, "VP_T"), f(q, "actionNewTaf1"),
                                            f(q, "actionNewTaf2"), f(q, "actionNewTaf1"));
    // The new kinds are numbered one higher than the old ones, so 0 becomes 1. Null stays null
    // rather than turning into 1.
    const QVariant kind = f(q, "Chk_Kind").isNull() ? QVariant() : QVariant(f(q, "Chk_Kind").toLongLong() + 1);
    // RecDate fills SarResid_Date and ExpDate fills Sodor_Date. The zeros are the fourth part of
    // the TarafHesab account and the TIK column.
    out.add({QVariant(), m_year, f(q, "Row"), f(q, "Chk_Num"), f(q, "Sayad"), kind, *status, f(q, "Money"),
             f(q, "RecDate"), f(q, "ExpDate"), f(q, "Acc_Num"), f(q, "Bank"), bank.kol, bank.moeen, bank.taf1,
             bank.taf2, acc.kol, acc.moeen, acc.taf1, acc.taf2, f(q, "Taraf_K"), f(q, "Taraf_M"), f(q, "Taraf_T"), 0,
             act.kol, act.moeen, act.taf1, act.taf2, f(q, "Giv_Date"), f(q, "Comment"), bit(f(q, "IsREG")), 0,
             bit(f(q, "IsActive"))});
    rowDone(row);
  }
  out.flush();
}

// ---------------------------------------------------------------------------
// Step 6: tax-submission history

void TEnteghalData::Convert_Movadian() {
  // The title-1 invoices, read once: a record points at one of them or at title 263.
  QSet<qint64> sales;
  {
    // Reads the headers on the company's own connection, where the rows of the invoice step are
    // visible although they are not committed yet. The range is that of title 1 under the rule
    // title * 1000000 + number.
    TADOQuery ids;
    ids.Open(m_company, QStringLiteral("SELECT FactorID FROM tbl_Factor_Header WHERE FactorID BETWEEN :lo AND :hi"),
             {{QStringLiteral("lo"), qint64(1000000)}, {QStringLiteral("hi"), qint64(1999999)}});
    for (; !ids.Eof(); ids.Next()) sales.insert(ids.FieldByName(QStringLiteral("FactorID")).AsInteger());
  }
  static const struct {
    const char* to;
    const char* from;
  } copied[] = {
      {"Factor_Date", "Factor_Date"}, {"Serial", "Serial"},
      {"Mozo", "Mozo"},               {"KindSorat", "KindSorat"},
      {"Olgo", "Olgo"},               {"Tasvieh", "Tasvieh"},
      {"UID", "UID"},                 {"Status", "Status"},
      {"TAXID", "TaxID"},             {"Marja_TAXID", "IrTaxId"},
      {"REFID", "RefId"},             {"Ersal_Date", "SDate"},
      {"Ersal_Time", "STime"},        {"Peyman_Num", "Peyman"},
      {"Saderat_Parvaneh", "ParvanehNum"}, {"Saderat_Gomrok", "GomrokCode"},
      {"Saderat_KotajNum", "KotajNum"}, {"Saderat_KotajDate", "KotajDate"},
      {"Belit_FlightKind", "FlightKind"}, {"Belit_Passport", "PassportNum"},
      {"Bime_Num", "BimeNumber"},     {"Bime_Elhagh", "BimeElhagh"},
  };
  // the invoice's number too, as a collection would set it: the list shows it at once
  QStringList cols{QStringLiteral("YearCode"), QStringLiteral("FactorID"), QStringLiteral("Factor_Num")};
  // The pairs give both the column names here and the values in the loop, so source and target
  // stay together.
  for (const auto& c : copied) cols << QLatin1String(c.to);
  TBatchInsert out(m_company, QStringLiteral("tbl_Movadian"), cols);
  TADOQuery q;
  // Besides the failed records this leaves out those with a null status, since comparing null with
  // <> is never true in SQL.
  openSource(q, QStringLiteral("SELECT * FROM tbl_NEWMovadian WHERE Status <> :failed ORDER BY Num"),
             {{QStringLiteral("failed"), QStringLiteral("FAILED")}});
  for (int row = 1; !q.Eof(); q.Next(), ++row) {
    const qint64 num = q.FieldByName(QStringLiteral("Num")).AsInteger();
    const qint64 sale = 1000000 + num;
    // A record has just an invoice number, so the title is worked out: number 25 points at 1000025
    // when that invoice exists, otherwise at 263000025. The second id is not looked up.
    QVariantList v{m_year, sales.contains(sale) ? sale : qint64(263000000) + num, f(q, "Num")};
    for (const auto& c : copied) v << f(q, c.from);
    out.add(v);
    rowDone(row);
  }
  out.flush();
}
