#pragma once
// The invoices the stock benchmarks share: a third purchases, the rest sales,
// over year 1, each with its rows spread over the goods catalog and two stores
// (invoice ids above 900,000,000, made again on every run).
#include "db/SqlParams.h"
#include "db/TADO.h"
#include "db/TADOConnection.h"
#include "db/TADOQuery.h"

namespace bench {

// After a mass insert the invoice tables are vacuumed as well as analysed: a
// company's tables are kept so by autovacuum, and the reads that find their
// columns in an index would otherwise go to the table for every row.
inline void SettleInvoiceTables(TADO& ado, TADOConnection& conn) {
  ado.ExecuteSQLCmd("VACUUM ANALYZE tbl_Factor_Header", conn);
  ado.ExecuteSQLCmd("VACUUM ANALYZE tbl_Factor_Detail", conn);
}

// Returns the number of invoice rows the company then holds.
inline QString AddStockInvoices(TADO& ado, TADOConnection& conn, long invoices, long rowsPer) {
  const SqlParams np{{"n", qlonglong(invoices)}, {"r", qlonglong(rowsPer)}};
  ado.ExecuteSQLCmd("DELETE FROM tbl_Factor_Header WHERE FactorID > 900000000", conn);
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, Factor_Date, TitleCode) "
      "SELECT 900000000 + g, 1, 900000000 + g, '1405/' || lpad(((g % 12) + 1)::text, 2, '0') || '/' || "
      "lpad(((g % 28) + 1)::text, 2, '0'), CASE WHEN g % 3 = 0 THEN 2 ELSE 1 END "
      "FROM generate_series(1, :n::bigint) AS g",
      conn, np);
  ado.ExecuteSQLCmd(
      "INSERT INTO tbl_Factor_Detail (FactorID, YearCode, StoreCode, CostCode, GoodsCode, IO, Tedad, Price) "
      "WITH K AS MATERIALIZED (SELECT row_number() OVER (ORDER BY Code) - 1 AS n, Code FROM tbl_Goods "
      "WHERE COALESCE(IsService, 0) = 0), N AS (SELECT count(*) AS c FROM K) "
      "SELECT 900000000 + g, 1, 1 + (g + r) % 2, 0, K.Code, CASE WHEN g % 3 = 0 THEN 1 ELSE 2 END, 1 + r % 5, "
      "1000 + g % 500 "
      "FROM generate_series(1, :n::bigint) AS g CROSS JOIN generate_series(1, :r::bigint) AS r CROSS JOIN N "
      "JOIN K ON K.n = (g * :r::bigint + r) % N.c",
      conn, np);
  SettleInvoiceTables(ado, conn);
  TADOQuery count;
  ado.FillADOQuery(count, "SELECT count(*) AS c FROM tbl_Factor_Detail", conn);
  return count.FieldByName("c").AsString();
}

}  // namespace bench
