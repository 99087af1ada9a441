// Report query parts (TSQL), filter values (TData) and the kind sets.
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include "SeededCompany.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "filter/TData.h"
#include "filter/TInputElemnt.h"
#include "filter/TSQL.h"
#include "report/TfrmPrintReports.h"

namespace {

// The constant condition (1=1) lets every further condition be appended as AND (...), with no
// special case for the first one.
const QString kMain = QStringLiteral("SELECT Code, CName FROM tbl_Kol WHERE (1=1)");

// The statement a table case starts from.
struct SqlCase {
  const char* what;
  // Fills a fresh TSQL, so no case inherits parts or values from the one before.
  std::function<void(TSQL&)> build;
  // 1 takes the first main text; the cases show that both 2 and 0 take the second.
  int index;
  bool withoutOrder;
  QString text;     // GetSQL, placeholders as they are
  QString display;  // with the bound values written in
};

}  // namespace

// The parts are joined in a fixed order, main, filter, search, grouping, ordering, with one blank
// between neighbours even when a part is empty. A filter entry also carries a blank on each side,
// so after a lone condition come 1 + 3 = 4 blanks. Dropping the ordering leaves the blank that
// follows the grouping.
TEST(TSQLText, JoinsThePartsWithTheirBlanks) {
  const QString second = QStringLiteral("SELECT Code FROM tbl_Moeen WHERE (1=1)");
  const auto full = [&](TSQL& q) {
    q.FMainQuery_First = kMain;
    q.FMainQuery_Second = second;
    q.AddFilter(QStringLiteral("Code = :kol"), {{QStringLiteral("kol"), 3}});
    // The quote in the value shows the difference between the two texts: GetSQL keeps :name, while
    // GetDisplaySQL has to double the quote to write the value in.
    q.SetSearchBoxWhere(QStringLiteral("CName = :name"), {{QStringLiteral("name"), QStringLiteral("O'Neil")}});
    q.FGroupBy = QStringLiteral("GROUP BY Code, CName");
    q.FOrderBy = QStringLiteral("ORDER BY Code");
  };
  const SqlCase cases[] = {
      // one condition and nothing else: main, two blanks, the condition, four trailing blanks
      {"one filter", [](TSQL& q) {
         q.FMainQuery_First = kMain;
         q.AddFilter(QStringLiteral("Kol = :kol"), {{QStringLiteral("kol"), 3}});
       },
       1, false, kMain + QStringLiteral("  AND (Kol = :kol)    "), kMain + QStringLiteral("  AND (Kol = 3)    ")},
      {"nothing but the main text", [](TSQL& q) { q.FMainQuery_First = kMain; }, 1, false,
       kMain + QStringLiteral("    "), kMain + QStringLiteral("    ")},
      {"every part", full, 1, false,
       kMain + QStringLiteral("  AND (Code = :kol)  AND (CName = :name) GROUP BY Code, CName ORDER BY Code"),
       kMain + QStringLiteral("  AND (Code = 3)  AND (CName = 'O''Neil') GROUP BY Code, CName ORDER BY Code")},
      {"without ordering", full, 1, true,
       kMain + QStringLiteral("  AND (Code = :kol)  AND (CName = :name) GROUP BY Code, CName "),
       kMain + QStringLiteral("  AND (Code = 3)  AND (CName = 'O''Neil') GROUP BY Code, CName ")},
      {"index 2", full, 2, false,
       second + QStringLiteral("  AND (Code = :kol)  AND (CName = :name) GROUP BY Code, CName ORDER BY Code"),
       second + QStringLiteral("  AND (Code = 3)  AND (CName = 'O''Neil') GROUP BY Code, CName ORDER BY Code")},
      {"index 0 is the second text too", full, 0, false,
       second + QStringLiteral("  AND (Code = :kol)  AND (CName = :name) GROUP BY Code, CName ORDER BY Code"),
       second + QStringLiteral("  AND (Code = 3)  AND (CName = 'O''Neil') GROUP BY Code, CName ORDER BY Code")},
      // a server function: search, grouping and ordering are dropped even when set
      {"stored procedure", [&](TSQL& q) {
         // Every part is set first so that the case proves the later ones are ignored, not merely
         // absent.
         full(q);
         q.IsStoredProc = true;
         q.FMainQuery_First = QStringLiteral("SELECT * FROM FUN_X(");
         // Assigned directly, because AddFilter would wrap the argument list in AND (...). The
         // text also supplies the closing bracket that the main text leaves open.
         q.FFilter = QStringLiteral(":y, :s)");
         // Replaces the list made by AddFilter, so the old value of kol goes away together with
         // its condition.
         q.FFilterParams = SqlParams{{QStringLiteral("y"), 1}, {QStringLiteral("s"), QStringLiteral("1403/01/01")}};
       },
       1, false, QStringLiteral("SELECT * FROM FUN_X( :y, :s)"), QStringLiteral("SELECT * FROM FUN_X( 1, '1403/01/01')")},
  };
  for (const SqlCase& c : cases) {
    TSQL q;
    c.build(q);
    EXPECT_EQ(q.GetSQL(c.index, c.withoutOrder), c.text) << c.what;
    EXPECT_EQ(q.GetDisplaySQL(c.index, c.withoutOrder), c.display) << c.what;
  }
}

TEST(TSQLText, NewPartsAreEmptyAndAddFilterAppends) {
  TSQL q;
  EXPECT_FALSE(q.IsStoredProc);
  for (const QString* s : {&q.FMainQuery_First, &q.FMainQuery_Second, &q.FFilter, &q.FGroupBy, &q.FOrderBy,
                           &q.FSearchBoxWhere})
    EXPECT_TRUE(s->isEmpty());
  // Both entries keep their own outer blanks, which is why two blanks stand between them.
  q.AddFilter(QStringLiteral("a = 1"));
  q.AddFilter(QStringLiteral("b = :b"), {{QStringLiteral("b"), 2}});
  EXPECT_EQ(q.FFilter, QStringLiteral(" AND (a = 1)  AND (b = :b) "));
  // Text and values are cleared together; a value left behind could clash with a later one of the
  // same name.
  q.ClearFilter();
  EXPECT_TRUE(q.FFilter.isEmpty());
  EXPECT_TRUE(q.FFilterParams.isEmpty());
}

// Names come back once each, in order of first appearance: y is used twice but listed once, and z
// is found without a blank before its colon. GetParams applies the same idea to the assembled
// statement, so a value whose placeholder is not in the chosen text is left out.
TEST(TSQLParams, OnlyThePlaceholdersOfTheTextAreBound) {
  // casts, quoted texts and quoted names are no placeholders
  EXPECT_EQ(TSQL::PlaceholderNames(QStringLiteral("SELECT ':x', \"a:b\" FROM t WHERE y = :y::int AND z=:z OR w=:y")),
            QStringList({"y", "z"}));

  TSQL q;
  q.FMainQuery_First = QStringLiteral("SELECT * FROM t WHERE k = :k");
  q.FMainQuery_FirstParams.add(QStringLiteral("k"), 1);
  q.FMainQuery_Second = QStringLiteral("SELECT * FROM u WHERE 1=1");
  // Belongs to the second text, which has no placeholder at all, so index 2 must return an empty
  // list.
  q.FMainQuery_SecondParams.add(QStringLiteral("unused"), 5);
  q.FOrderBy = QStringLiteral("ORDER BY abs(k - :pivot)");
  // The name may be given with its colon; it is returned below as plain pivot.
  q.FOrderByParams.add(QStringLiteral(":pivot"), 7);
  // An empty condition adds nothing to the statement, so the value of s must not be bound either.
  q.SetSearchBoxWhere(QString(), {{QStringLiteral("s"), QStringLiteral("x")}});
  const auto names = [](const SqlParams& p) {
    QStringList n;
    for (const auto& v : p.values()) n << v.first;
    return n;
  };
  EXPECT_EQ(names(q.GetParams(1, false)), QStringList({"k", "pivot"}));
  // Leaving out the ordering also drops pivot, the value that only the ordering uses.
  EXPECT_EQ(names(q.GetParams(1, true)), QStringList({"k"}));
  EXPECT_EQ(names(q.GetParams(2, true)), QStringList());

  // one name with two values is a programming error, not a silent pick
  q.AddFilter(QStringLiteral("k2 = :k"), {{QStringLiteral("k"), 2}});
  // The main text binds k to 1 and the filter binds it to 2. The check comes when the parameters
  // are gathered, not in AddFilter.
  EXPECT_THROW(q.GetParams(1, false), EDatabaseError);
  q.ClearFilter();
  // The same name with the same value is allowed and appears once in the result.
  q.AddFilter(QStringLiteral("k2 = :k"), {{QStringLiteral("k"), 1}});
  EXPECT_EQ(names(q.GetParams(1, false)), QStringList({"k", "pivot"}));
}

TEST(TSQLParams, LiteralsForShowing) {
  EXPECT_EQ(TSQL::Literal(QVariant()), "NULL");
  EXPECT_EQ(TSQL::Literal(42), "42");
  EXPECT_EQ(TSQL::Literal(qint64(-7)), "-7");
  EXPECT_EQ(TSQL::Literal(true), "1");
  EXPECT_EQ(TSQL::Literal(QStringLiteral("it's")), "'it''s'");
  // A list becomes one quoted array literal: each item stands in double quotes, and a single quote
  // inside an item is doubled because the whole is an SQL string.
  EXPECT_EQ(TSQL::Literal(QStringList({"12", "1'5"})), "'{\"12\",\"1''5\"}'");
  // a ":" inside a quoted literal of the text is left alone
  EXPECT_EQ(TSQL::WithLiterals(QStringLiteral("a = ':b' AND b = :b"), {{QStringLiteral("b"), 1}}),
            QStringLiteral("a = ':b' AND b = 1"));
}

// ---------------------------------------------------------------- on the server

class TSQLDb : public testsupport::SeededDbTest {
 protected:
  // Rows of a statement as text, one line per row.
  static QStringList rows(TADOQuery& q) {
    QStringList out;
    // Starts from First, so the rows are complete wherever the cursor stood, and leaves the query
    // at its end.
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList cells;
      for (const QString& f : q.FieldNames()) cells << q.FieldByName(f).AsString();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  // The shown text run as it stands: a check that it means what the bound form means.
  QStringList rowsOfDisplay(const QString& sql) {
    // Runs without parameters, since the shown text already holds its values.
    return testsupport::queryRows(dm->MainADOConnection, sql);
  }
};

// Builds one TSQL step by step and runs it after each change, comparing the bound form with the
// shown text. Rows are compared in full only where the statement has an ORDER BY; elsewhere the
// server may return them in any order and just the count is checked.
TEST_F(TSQLDb, BoundStatementRunsAndMatchesItsShownText) {
  TSQL q;
  q.FMainQuery_First = QStringLiteral("SELECT Kol, Moeen, HesabName FROM VW_HCodeTotal WHERE (1=1)");
  q.AddFilter(QStringLiteral("Kol = :kol"), {{QStringLiteral("kol"), 103}});
  // the one-condition shape, as it is shown and as it runs
  EXPECT_EQ(q.GetDisplaySQL(1, false), q.FMainQuery_First + QStringLiteral("  AND (Kol = 103)    "));
  {
    TADOQuery one;
    q.FillADOQuery(dm->MainADOFun, one, dm->MainADOConnection);
    EXPECT_EQ(one.RecordCount(), 1 + 3 + 1 + 2);  // the Kol, its Moeens, a first detail, two parties
    EXPECT_EQ(rows(one).size(), rowsOfDisplay(q.GetDisplaySQL(1, false)).size());
  }
  // The level condition cuts the 7 rows to 4 by removing the first detail and the two parties.
  q.AddFilter(QStringLiteral("HLevel <= :lvl"), {{QStringLiteral("lvl"), 1}});
  q.SetSearchBoxWhere(QStringLiteral("HesabName LIKE :pat"), {{QStringLiteral("pat"), QStringLiteral("%'%")}});
  q.FOrderBy = QStringLiteral("ORDER BY Moeen DESC");

  TADOQuery list;
  // no row has a quote in its name: the quote is a value, not SQL
  q.FillADOQuery(dm->MainADOFun, list, dm->MainADOConnection);
  EXPECT_TRUE(list.IsEmpty());

  // An empty condition removes the search and its pattern, leaving kol and lvl as the bound
  // values.
  q.SetSearchBoxWhere(QString());
  q.FillADOQuery(dm->MainADOFun, list, dm->MainADOConnection);
  const QStringList got = rows(list);
  EXPECT_EQ(got.size(), 4);  // the Kol and its three Moeens
  // Moeen descends, so the row of Moeen 3 comes first.
  EXPECT_TRUE(got.first().startsWith(QStringLiteral("103|3|")));
  EXPECT_EQ(got, rowsOfDisplay(q.GetDisplaySQL(1, false)));

  // the same parts without ordering and as the print form and Excel receive them
  q.FillADOQuery(dm->MainADOFun, list, dm->MainADOConnection, 1, true);
  EXPECT_EQ(list.RecordCount(), 4);
  TfrmPrintReports print;
  // The print form receives the text with its placeholders and the values separately. Both have to
  // be passed on when the query is filled, as is done below.
  q.SetReportQuery(print);
  EXPECT_EQ(print.sSQLReport, q.GetSQL(1, false));
  // kol and lvl; the pattern of the cleared search must not reach the form.
  ASSERT_EQ(print.SQLParams.values().size(), 2);
  dm->MainADOFun.FillADOQuery(print.ADOQList, print.sSQLReport, dm->MainADOConnection, print.SQLParams);
  EXPECT_EQ(rows(print.ADOQList), got);
}

TEST_F(TSQLDb, StoredProcedureFormTakesItsArgumentsFromTheFilter) {
  TSQL q;
  q.IsStoredProc = true;
  q.FMainQuery_First = QStringLiteral("SELECT FUN_GETHesabMande(");
  // The filter completes the call: three bound arguments, two written directly, the closing
  // bracket and the column alias.
  q.FFilter = QStringLiteral(":y, :k, :m, 0, 0) AS Mande");
  q.FFilterParams = SqlParams{{QStringLiteral("y"), 1}, {QStringLiteral("k"), 101}, {QStringLiteral("m"), 1}};
  // This and the ordering below would make the statement invalid if they were added, so a
  // successful run shows that they are ignored.
  q.SetSearchBoxWhere(QStringLiteral("never applied"));
  q.FOrderBy = QStringLiteral("ORDER BY nothing");
  TADOQuery r;
  q.FillADOQuery(dm->MainADOFun, r, dm->MainADOConnection);
  ASSERT_EQ(r.RecordCount(), 1);
  // cash box: 500,000,000 in, 20,000,000 out, 1,650,000 and 100,000 in
  EXPECT_EQ(r.FieldByName(QStringLiteral("Mande")).AsString(), QStringLiteral("481750000"));
  EXPECT_EQ(rowsOfDisplay(q.GetDisplaySQL(1, false)), QStringList({"481750000"}));
}

namespace {
// Stands in for the user during an export: it returns a preset file name, shows no progress and
// reports the file as opened without opening anything.
struct SilentExcel : IExcelExportUi {
  QString file;
  QString askSaveFileName() override { return file; }
  void progressBegin(const QString&, int) override {}
  void progressStep(int) override {}
  void progressEnd() override {}
  bool openFile(const QString&) override { return true; }
};

// Counts the row elements of the first worksheet, captions included. An archive that cannot be
// opened gives -1, while a missing sheet leaves the XML empty and gives 0.
int sheetRows(const QString& archive) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
  if (!z) return -1;
  QByteArray xml;
  zip_stat_t st;
  // The entry's uncompressed size is needed first, so that the buffer can take the whole sheet in
  // one read.
  if (zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0)) {
      xml.resize(qsizetype(st.size));
      zip_fread(f, xml.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_close(z);
  int rows = 0;
  QXmlStreamReader x(xml);
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("row")) ++rows;
  return rows;
}
}  // namespace

TEST_F(TSQLDb, ExcelExportRunsTheBoundStatement) {
  QTemporaryDir dir;
  SilentExcel ui;
  ui.file = dir.filePath(QStringLiteral("kol.xlsx"));
  testsupport::HookGuard scoped;
  // The hook is given a pointer to ui, so ui is declared before the guard and destroyed after it.
  scoped.install(&ExcelExportUi::setUi, &ui);
  TSQL q;
  q.FMainQuery_First = QStringLiteral("SELECT Code, CName FROM tbl_Kol WHERE (1=1)");
  // If the value were not bound, the placeholder would reach the server and the export would fail;
  // with 500 bound, only the three higher codes remain.
  q.AddFilter(QStringLiteral("Code >= :from"), {{QStringLiteral("from"), 500}});
  q.FOrderBy = QStringLiteral("ORDER BY Code");
  TExcelOprations_Thread excel;
  const bool ok = q.ExportToExcel(excel, QStringLiteral("حساب ها"), {QStringLiteral("کد"), QStringLiteral("نام")},
                                  dm->MainADOConnection);
  ASSERT_TRUE(ok);
  EXPECT_EQ(sheetRows(ui.file), 1 + 3);  // the captions and Kols 501, 601, 901
}

// ---------------------------------------------------------------- values

TEST(TDataKinds, TheTwoClassesPartitionTheKinds) {
  // 35 + 28 = 63 kinds, with ordinals 0 to 62, so a set fits into 64 bits. The empty intersection
  // and the full union together show that each kind is in exactly one class.
  EXPECT_EQ(NumericDataTypes.size(), 35);
  EXPECT_EQ(StringDataTypes.size(), 28);
  EXPECT_TRUE((NumericDataTypes & StringDataTypes).isEmpty());
  EXPECT_EQ(NumericDataTypes | StringDataTypes, TSetDataKind::all());
  // the ordinals are the storage order and the set bits
  EXPECT_EQ(int(dkFlowtAccName), 10);
  // These ordinals are pinned because inserting or moving a kind would shift every later one, and
  // with it the meaning of stored values.
  EXPECT_EQ(int(dkGoodsCode), 27);
  EXPECT_EQ(int(dkAccKCode), 50);
  EXPECT_EQ(int(dkEDate), 62);
  // dkComment has ordinal 0 and gives the 1. The cast is needed because shifting a plain int by 62
  // is undefined.
  EXPECT_EQ(TSetDataKind({dkComment, dkEDate}).bits(), (quint64(1) << 62) | 1);
  EXPECT_EQ(TData::KindName(dkSellert2Code), "dkSellert2Code");
  // The empty value follows the class: numeric kinds give 0, text kinds an empty string.
  EXPECT_EQ(TData::EmptyValue(dkGoodsCode), "0");
  EXPECT_EQ(TData::EmptyValue(dkGoodsName), "");
  EXPECT_EQ(int(ieCheckRow), 34);
  EXPECT_EQ(int(ieHesabCode_All), 18);
}

TEST(TDataKinds, ANewDataIsEmptyNotZero) {
  TData d;
  EXPECT_TRUE(d.FRelatedDataTypes.isEmpty());
  EXPECT_TRUE(d.FNecessaryDataTypes.isEmpty());
  // Not even the numeric kinds start with the 0 that EmptyValue gives, so an untouched field can
  // be told from one set to zero.
  for (const QString& v : d.FData) EXPECT_TRUE(v.isEmpty());
  // sets walk in ordinal order
  TSetDataKind s{dkYearCode, dkComment, dkGoodsCode};
  QList<int> order;
  for (TDataKind k : s) order << int(k);
  EXPECT_EQ(order, QList<int>({0, 27, 60}));
}
