-- What an invoice's header and rows keep of each other: the header the sums
-- of its rows, each row its invoice's date, its title's kind and its
-- destination store. These triggers are the one place that keeps them: every
-- path that writes invoice rows, a header or a title (the invoice save and
-- delete, production's consumption invoices, the tax submission's row edits,
-- the legacy import, a plain statement) goes through them, so the invoice list
-- and the stock reads use them without summing or joining.
--
-- Under READ COMMITTED (the server's default and the program's) they hold
-- whatever runs beside a statement: a copy is taken with the header's row
-- locked, in a snapshot taken after the lock, so it holds what every
-- transaction that wrote before it committed, and whoever writes after waits
-- for it. A row written locks its header (and reads its title's kind under a
-- shared lock); a statement that wrote rows writes their headers. At a
-- stricter isolation level a writer that meets another's committed write of
-- the same header is refused with a serialization failure instead of reading
-- around it.

-- ---------------------------------------------------------------- sums

-- A header's sums are its rows', set whenever the header is written with any
-- of them: a value a writer gives is replaced, a new header has none (its rows
-- refer to it). Rows sum as the invoice window sums them: a row's amount is
-- quantity x price truncated to whole Rials.
CREATE OR REPLACE FUNCTION FUN_SAL_HeaderTakesSums()
RETURNS trigger
LANGUAGE plpgsql
SET enable_seqscan = off AS
$$
BEGIN
  IF TG_OP = 'INSERT' THEN
    NEW.Rows_BefDis := 0; NEW.Rows_Dis := 0; NEW.Rows_Tax := 0; NEW.Rows_OtherTax := 0; NEW.Rows_Tedad := 0;
    NEW.Rows_CostCode := NULL;
    RETURN NEW;
  END IF;
  -- FUN_SAL_FactorKeepSums gives every header of its statement the sums of its rows
  IF current_setting('kelvaro.sums_from_rows', true) = 'on' THEN
    RETURN NEW;
  END IF;
  -- the row is locked by now, and this statement's snapshot is taken after the lock
  EXECUTE 'SELECT S.BefDis, S.Dis, S.Tax, S.OtherTax, S.Tedad, S.CostCode FROM FUN_SAL_FactorRowSums($1) AS S'
     INTO NEW.Rows_BefDis, NEW.Rows_Dis, NEW.Rows_Tax, NEW.Rows_OtherTax, NEW.Rows_Tedad, NEW.Rows_CostCode
    USING ARRAY[NEW.FactorID];
  NEW.Rows_BefDis := COALESCE(NEW.Rows_BefDis, 0); NEW.Rows_Dis := COALESCE(NEW.Rows_Dis, 0);
  NEW.Rows_Tax := COALESCE(NEW.Rows_Tax, 0); NEW.Rows_OtherTax := COALESCE(NEW.Rows_OtherTax, 0);
  NEW.Rows_Tedad := COALESCE(NEW.Rows_Tedad, 0);
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_Sums
  BEFORE INSERT OR UPDATE OF Rows_BefDis, Rows_Dis, Rows_Tax, Rows_OtherTax, Rows_Tedad, Rows_CostCode
  ON tbl_Factor_Header
  FOR EACH ROW EXECUTE FUNCTION FUN_SAL_HeaderTakesSums();

-- What one invoice row adds to its invoice's sums, as the invoice window sums
-- them: its amount (quantity x price truncated to whole Rials), discount,
-- taxes, quantity and cost centre. The sums and the check of which row
-- changes move them both read the row through it, so they read the same
-- columns. A plain SQL function: a statement that uses it takes its body in.
CREATE OR REPLACE FUNCTION FUN_SAL_RowSumShare(iRow tbl_Factor_Detail)
RETURNS TABLE (BefDis numeric, Dis numeric, Tax numeric, OtherTax numeric, Tedad numeric, CostCode integer)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT trunc(COALESCE(iRow.Tedad, 0) * COALESCE(iRow.Price, 0)), COALESCE(iRow.GoodsDiscont, 0),
       COALESCE(iRow.TAXGoods, 0) + COALESCE(iRow.OtherTAX, 0), COALESCE(iRow.OtherTAX, 0), iRow.Tedad,
       iRow.CostCode
$$;

-- The sums of the rows of each of the given invoices (no row for an invoice
-- without rows); the first cost centre in row order.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorRowSums(iFactorIDs bigint[])
RETURNS TABLE (FactorID bigint, BefDis numeric, Dis numeric, Tax numeric, OtherTax numeric, Tedad numeric,
               CostCode integer)
LANGUAGE sql STABLE AS
$$
SELECT D.FactorID, COALESCE(SUM(S.BefDis), 0), COALESCE(SUM(S.Dis), 0), COALESCE(SUM(S.Tax), 0),
       COALESCE(SUM(S.OtherTax), 0), COALESCE(SUM(S.Tedad), 0),
       (array_agg(S.CostCode ORDER BY D.ID) FILTER (WHERE S.CostCode IS NOT NULL))[1]
  FROM tbl_Factor_Detail AS D
  CROSS JOIN LATERAL FUN_SAL_RowSumShare(D) AS S
 WHERE D.FactorID = ANY (iFactorIDs)
 GROUP BY D.FactorID
$$;

-- Writes the headers of the given invoices with the sums of their rows. They
-- are locked first, in one order, so two statements over the same invoices
-- wait for each other rather than deadlock; the sums are read in a snapshot
-- taken after the locks, for every invoice in one pass. Every header is
-- written, changed or not: a writer at a stricter isolation level that wrote
-- beside it then meets the write and is refused.
-- Each statement is planned when it runs, for the invoices given and the
-- tables as they are then, none joins, and each finds the invoices by their
-- key whatever the statistics say: a plan kept from when the tables were
-- small (a new company, one restored, one analysed while empty) could read a
-- whole table once per invoice, and statistics from then a whole table once.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorKeepSums(iFactorIDs bigint[])
RETURNS void
LANGUAGE plpgsql
SET enable_seqscan = off AS
$$
DECLARE
  sums jsonb;
BEGIN
  EXECUTE 'SELECT count(*) FROM (SELECT 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = ANY ($1)
                                 ORDER BY H.FactorID FOR NO KEY UPDATE) AS L'
    USING iFactorIDs;
  EXECUTE 'SELECT jsonb_object_agg(S.FactorID, jsonb_build_array(S.BefDis, S.Dis, S.Tax, S.OtherTax, S.Tedad, S.CostCode))
             FROM FUN_SAL_FactorRowSums($1) AS S'
     INTO sums
    USING iFactorIDs;
  PERFORM set_config('kelvaro.sums_from_rows', 'on', true);
  EXECUTE 'UPDATE tbl_Factor_Header AS H
              SET Rows_BefDis = COALESCE(($2 -> H.FactorID::text ->> 0)::numeric, 0),
                  Rows_Dis = COALESCE(($2 -> H.FactorID::text ->> 1)::numeric, 0),
                  Rows_Tax = COALESCE(($2 -> H.FactorID::text ->> 2)::numeric, 0),
                  Rows_OtherTax = COALESCE(($2 -> H.FactorID::text ->> 3)::numeric, 0),
                  Rows_Tedad = COALESCE(($2 -> H.FactorID::text ->> 4)::numeric, 0),
                  Rows_CostCode = ($2 -> H.FactorID::text ->> 5)::integer
            WHERE H.FactorID = ANY ($1)'
    USING iFactorIDs, sums;
  PERFORM set_config('kelvaro.sums_from_rows', '', true);
END
$$;

-- Once per statement over the rows it wrote, so a save or an import of many
-- rows writes each of their invoices once, each named once however many of
-- its rows the statement wrote. A change of what the sums do not read (the
-- tax rows window's gold and export columns) writes no header: those editors
-- hold the header for update before they write the rows
-- (FUN_MOVADIAN_LockForEdit), as the invoice save and delete do.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorRowsWritten()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(SELECT DISTINCT N.FactorID FROM new_rows AS N));
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(SELECT DISTINCT O.FactorID FROM old_rows AS O));
  ELSE
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(
      SELECT DISTINCT F.FactorID
        FROM new_rows AS N FULL JOIN old_rows AS O ON O.ID = N.ID
        LEFT JOIN LATERAL FUN_SAL_RowSumShare(N::tbl_Factor_Detail) AS SN ON true
        LEFT JOIN LATERAL FUN_SAL_RowSumShare(O::tbl_Factor_Detail) AS SO ON true
        CROSS JOIN LATERAL unnest(ARRAY[N.FactorID, O.FactorID]) AS F(FactorID)
       WHERE ROW(N.FactorID, SN.*) IS DISTINCT FROM ROW(O.FactorID, SO.*) AND F.FactorID IS NOT NULL));
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsInsert
  AFTER INSERT ON tbl_Factor_Detail REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsUpdate
  AFTER UPDATE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsDelete
  AFTER DELETE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();

-- Rows emptied all at once: the headers that still have sums lose them.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorRowsEmptied()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_Factor_Header AS H SET Rows_Tedad = H.Rows_Tedad
   WHERE (H.Rows_BefDis, H.Rows_Dis, H.Rows_Tax, H.Rows_OtherTax, H.Rows_Tedad, H.Rows_CostCode)
         IS DISTINCT FROM (0, 0, 0, 0, 0, NULL);
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsTruncate
  AFTER TRUNCATE ON tbl_Factor_Detail
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsEmptied();

-- ---------------------------------------------------------------- what a row keeps

-- A row written or moved to another invoice takes its invoice's date, its
-- title's kind and its destination store, whatever the writer gave. The
-- header is locked as a statement writing rows locks it to sum them, the title
-- shared: a re-dating or a kind's change under way is waited for and read as
-- it commits, and one that comes after waits for this row and then reaches it.
CREATE OR REPLACE FUNCTION FUN_SAL_RowTakesFactor()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  SELECT H.Factor_Date, (SELECT K.FactorKind FROM tbl_FactorKind AS K WHERE K.Code = H.TitleCode FOR SHARE),
         H.StoreMaghsad
    INTO NEW.Factor_Date, NEW.Factor_Kind, NEW.Factor_StoreMaghsad
    FROM tbl_Factor_Header AS H
   WHERE H.FactorID = NEW.FactorID
     FOR NO KEY UPDATE;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_Factor
  BEFORE INSERT OR UPDATE OF FactorID, Factor_Date, Factor_Kind, Factor_StoreMaghsad ON tbl_Factor_Detail
  FOR EACH ROW EXECUTE FUNCTION FUN_SAL_RowTakesFactor();

-- A header whose date, title or destination store changes passes them to its
-- rows (the rows' trigger reads them again).
CREATE OR REPLACE FUNCTION FUN_SAL_HeaderGivesFactor()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_Factor_Detail AS D SET Factor_Date = NEW.Factor_Date
   WHERE D.FactorID = NEW.FactorID;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_Factor
  AFTER UPDATE OF Factor_Date, TitleCode, StoreMaghsad ON tbl_Factor_Header
  FOR EACH ROW
  WHEN ((OLD.Factor_Date, OLD.TitleCode, OLD.StoreMaghsad) IS DISTINCT FROM
        (NEW.Factor_Date, NEW.TitleCode, NEW.StoreMaghsad))
  EXECUTE FUNCTION FUN_SAL_HeaderGivesFactor();

-- A title whose kind changes passes it to the rows of its invoices. The
-- statement holds the title by now; the rest is taken in an invoice save's
-- order, which takes its year's stock lock shared and its title before its
-- header and rows (SP_SAL_SaveFactor): the years' stock locks shared, the
-- headers of the title's invoices in id order, then their rows. So a save or
-- delete of one of them waits for the change or the change for it, never both.
CREATE OR REPLACE FUNCTION FUN_SAL_TitleGivesKind()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_INV_AvgLockYears(ARRAY(SELECT DISTINCT H.YearCode FROM tbl_Factor_Header AS H
                                      WHERE H.TitleCode = NEW.Code), true);
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.TitleCode = NEW.Code ORDER BY H.FactorID FOR NO KEY UPDATE;
  UPDATE tbl_Factor_Detail AS D SET Factor_Kind = NEW.FactorKind
    FROM tbl_Factor_Header AS H
   WHERE H.TitleCode = NEW.Code AND D.FactorID = H.FactorID;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_FactorKind_Kind
  AFTER UPDATE OF FactorKind ON tbl_FactorKind
  FOR EACH ROW WHEN (OLD.FactorKind IS DISTINCT FROM NEW.FactorKind)
  EXECUTE FUNCTION FUN_SAL_TitleGivesKind();

-- ---------------------------------------------------------------- plans after a bulk write

-- A session keeps the plans of the look-ups it runs once per row (the row's
-- header above, the server's own foreign key checks between rows and
-- headers, a removed header's rows) until the table's statistics change. A
-- plan made while a table held a page or two reads the table for every row:
-- a million rows for fifty thousand new headers, on a session that had
-- written while the tables were vacuumed empty, took twenty minutes. So a
-- statement that leaves a table at least twice the size of its statistics
-- (and past a few pages) analyses it: this session plans again at its next
-- statement, the others once this transaction ends. A table that grows by
-- many small statements (an import) is analysed at each doubling. The
-- analysis waits for no one: whoever holds the table's maintenance lock
-- (autovacuum, another writer's analysis) is renewing its statistics already.
CREATE OR REPLACE FUNCTION FUN_SAL_InvoiceTableGrown()
RETURNS trigger
LANGUAGE plpgsql
SET client_min_messages = error AS
$$
BEGIN
  IF pg_relation_size(TG_RELID) / current_setting('block_size')::bigint
     < GREATEST(2 * (SELECT C.relpages FROM pg_class AS C WHERE C.oid = TG_RELID), 8) THEN
    RETURN NULL;
  END IF;
  IF TG_TABLE_NAME = 'tbl_factor_header' THEN
    ANALYZE (SKIP_LOCKED) tbl_Factor_Header;
  ELSE
    ANALYZE (SKIP_LOCKED) tbl_Factor_Detail;
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_Grown
  AFTER INSERT ON tbl_Factor_Header
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_InvoiceTableGrown();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_Grown
  AFTER INSERT ON tbl_Factor_Detail
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_InvoiceTableGrown();
