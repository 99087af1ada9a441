-- The perpetual weighted average's end states kept per year, store and goods
-- item (tbl_INV_AvgKept), so the stock value at that average is read instead
-- of walked over every movement of the year. A year's states are made whole
-- once (FUN_INV_AvgKeepYear, the report's first run in the year) and from
-- then on every statement that writes invoice rows keeps the states of the
-- goods it touched in its own transaction, every store's states of them (a
-- transfer brings into its destination what left its store): rows added
-- after the last movement of all stores together are walked on from the
-- states; anything else (a row dated before later movements, a change, a
-- removal) keeps the item's quantities exact by what the rows moved and marks
-- its values stale (tbl_INV_AvgStale) rather than walk its whole year inside
-- the save. The report's FUN_INV_AvgKeepYear walks stale values and keeps
-- them again before it reads; a year with stale values left is walked
-- (FUN_INV_AvgIsKept). The walk is FUN_INV_AvgMovesPart's, so kept and
-- walked states are the same figures.
--
-- Locks: every statement that writes invoice rows takes a shared lock of
-- their years; in a kept year its upkeep then takes the stock locks of the
-- goods it touched (FUN_SAL_LockGoodsStock: a fixed set of slots, each
-- standing for its goods), unless the transaction holds the years whole (the
-- legacy import). The invoice save and delete take both before their first
-- write (FUN_SAL_LockStock), so their statements find them held. Filling a
-- year takes the year's lock whole. A state is therefore written by one
-- transaction at a time, and a year is filled only while no statement
-- writing its rows is under way. Each statement after a lock sees what was
-- committed before it, which holds under READ COMMITTED only: a writer at
-- another isolation level takes the year out of the kept years instead (its
-- reports walk until the year is filled again).

-- The years' locks, in year order: shared, or whole (iShared false). The
-- years held whole are noted for the transaction: its upkeep there needs no
-- goods' locks.
CREATE OR REPLACE FUNCTION FUN_INV_AvgLockYears(iYears integer[], iShared boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  y integer;
BEGIN
  FOR y IN SELECT DISTINCT u FROM unnest(iYears) AS u WHERE u IS NOT NULL ORDER BY u LOOP
    IF iShared THEN
      PERFORM pg_advisory_xact_lock_shared(hashtext('Kelvaro.AvgKeptYear'), y);
    ELSE
      PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.AvgKeptYear'), y);
    END IF;
  END LOOP;
  IF NOT iShared THEN
    PERFORM set_config('kelvaro.years_held_whole',
                       ARRAY(SELECT DISTINCT u FROM unnest(FUN_INV_AvgYearsHeldWhole() || iYears) AS u
                              WHERE u IS NOT NULL ORDER BY u)::text, true);
  END IF;
END
$$;

-- The years whose lock the transaction holds whole.
CREATE OR REPLACE FUNCTION FUN_INV_AvgYearsHeldWhole()
RETURNS integer[]
LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('kelvaro.years_held_whole', true), ''), '{}')::integer[] $$;

-- Brings the kept states of a year up to date, every store's and that of all
-- of them together: the goods of iFull walked over the whole year, those of
-- iTail walked on from their kept states; both NULL: every goods item walked
-- anew. Each store of a goods item is walked with the others, since a
-- transfer brings into its destination what left its store. A goods item or
-- a store left without movements keeps no state. Each state is written once,
-- with the last movement it took in, in the walk's order (a missing date
-- last, as the walk takes it).
-- The walk is costed as a whole year's, so a session with jit on would
-- compile it for every invoice save (half a second each); it never pays here.
DROP FUNCTION IF EXISTS FUN_INV_AvgKeepGoods(integer, integer, varchar[], varchar[]);
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepGoods(iYearCode integer, iFull varchar[], iTail varchar[])
RETURNS void
LANGUAGE plpgsql
SET jit = off AS
$$
DECLARE
  whole boolean := iFull IS NULL AND iTail IS NULL;
  goods varchar[] := CASE WHEN NOT whole THEN COALESCE(iFull, '{}') || COALESCE(iTail, '{}') END;
BEGIN
  DELETE FROM tbl_INV_AvgKept AS K
   WHERE K.YearCode = iYearCode AND (whole OR K.GoodsCode = ANY (iFull));
  -- walked over the year, their values are no longer stale
  DELETE FROM tbl_INV_AvgStale AS S
   WHERE S.YearCode = iYearCode AND (whole OR S.GoodsCode = ANY (iFull));
  -- every goods item's rows are read from the kept states on: all of them
  -- where it keeps none (a whole year, iFull)
  INSERT INTO tbl_INV_AvgKept (YearCode, StoreCode, GoodsCode, MojoodiTedad, AvgRaw, MojoodiPriceTotal,
                               LastDate, LastFactorID, LastID)
  SELECT iYearCode, W.StoreCode, W.GoodsCode, W.MojoodiTedad, W.AvgRaw, W.MojoodiPriceTotal, W.LastDate,
         W.LastFactorID, W.LastID
    FROM FUN_INV_AvgMovesPart(iYearCode, -1, goods, NULL, '', NULL, NOT whole) AS W
  ON CONFLICT (YearCode, StoreCode, GoodsCode) DO UPDATE
     SET MojoodiTedad = EXCLUDED.MojoodiTedad, AvgRaw = EXCLUDED.AvgRaw,
         MojoodiPriceTotal = EXCLUDED.MojoodiPriceTotal, LastDate = EXCLUDED.LastDate,
         LastFactorID = EXCLUDED.LastFactorID, LastID = EXCLUDED.LastID;
END
$$;

-- Makes a year's states whole, once: every store that anything moved in and
-- every store together; in a year already kept, walks the stale values
-- (FUN_INV_AvgFreshen). Does nothing for year 0 (every year is always walked)
-- or outside READ COMMITTED (the report walks then).
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepYear(iYearCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF COALESCE(iYearCode, 0) = 0 OR current_setting('transaction_isolation') <> 'read committed'
     OR current_setting('transaction_read_only') = 'on' THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    PERFORM FUN_INV_AvgFreshen(iYearCode);
    RETURN;
  END IF;
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode], false);
  IF EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    RETURN;
  END IF;
  PERFORM FUN_INV_AvgKeepGoods(iYearCode, NULL, NULL);
  INSERT INTO tbl_INV_AvgKeptYear (YearCode) VALUES (iYearCode);
  -- The upkeep's plans look states up by key; they need to know how many there are.
  ANALYZE tbl_INV_AvgKept;
END
$$;

-- The stale values of a kept year walked and kept again, under the year's
-- shared lock and the goods' stock locks, as an invoice save writes them: a
-- save under way is waited for, and one that comes after waits for this.
CREATE OR REPLACE FUNCTION FUN_INV_AvgFreshen(iYearCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  goods varchar[];
BEGIN
  goods := ARRAY(SELECT S.GoodsCode FROM tbl_INV_AvgStale AS S WHERE S.YearCode = iYearCode);
  IF cardinality(goods) = 0 THEN
    RETURN;
  END IF;
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode], true);
  PERFORM FUN_SAL_LockGoodsStock(goods::text[]);
  -- as they stand once the locks are held
  goods := ARRAY(SELECT S.GoodsCode FROM tbl_INV_AvgStale AS S
                  WHERE S.YearCode = iYearCode AND S.GoodsCode = ANY (goods));
  IF cardinality(goods) = 0 OR NOT EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    RETURN;
  END IF;
  PERFORM FUN_INV_AvgKeepGoods(iYearCode, goods, '{}');
END
$$;

-- What a row moves, quantity by quantity, where the walk moves it: the
-- legs of FUN_INV_AvgMovesPart (every store together, its own store, and for
-- a transfer its arrival at every store together and at its destination),
-- each a goods-out (IO 2) taking its quantity out or a goods-in bringing it.
-- A row the walk does not read (IO 0, not a transfer) moves nothing. Given
-- the row's columns, not the row: a statement over many rows takes its body
-- in without reading each column out of a whole row four times.
DROP FUNCTION IF EXISTS FUN_INV_AvgRowQuantities(tbl_Factor_Detail);
CREATE OR REPLACE FUNCTION FUN_INV_AvgRowQuantities(iIO smallint, iTedad numeric, iStoreCode integer,
                                                    iKind integer, iDest integer)
RETURNS TABLE (StoreCode integer, Qty numeric)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT L.StoreCode, L.Qty
  FROM (VALUES (0, CASE iIO WHEN 2 THEN -iTedad WHEN 1 THEN iTedad END),
               (CASE WHEN iStoreCode > 0 THEN iStoreCode END, CASE iIO WHEN 2 THEN -iTedad WHEN 1 THEN iTedad END),
               (0, CASE WHEN iKind = 9 THEN iTedad END),
               (CASE WHEN iDest > 0 THEN iDest END, CASE WHEN iKind = 9 THEN iTedad END)) AS L (StoreCode, Qty)
 WHERE L.StoreCode IS NOT NULL AND L.Qty IS NOT NULL
$$;

-- Goods iGoods of a kept year whose states the rows iOld removed and iNew
-- wrote without a walk (NULL: every goods item of the rows in the year):
-- each store's quantity (every store together too) moved by what they moved,
-- a store new to an item given a state of its own, and the item's values
-- marked stale. The states there are moved in place and only the others
-- inserted (an insert meeting its state would lock it, then write it); the
-- rows are matched to iGoods only when it names some of their goods, each
-- row's code then compared with every code given.
CREATE OR REPLACE FUNCTION FUN_INV_AvgMarkStale(iYearCode integer, iGoods varchar[], iOld tbl_Factor_Detail[],
                                                iNew tbl_Factor_Detail[])
RETURNS void
LANGUAGE sql AS
$$
INSERT INTO tbl_INV_AvgStale (YearCode, GoodsCode)
SELECT DISTINCT iYearCode, R.GoodsCode
  FROM (SELECT O.YearCode, O.GoodsCode FROM unnest(iOld) AS O
        UNION ALL
        SELECT N.YearCode, N.GoodsCode FROM unnest(iNew) AS N) AS R
 WHERE iGoods IS NULL AND R.YearCode = iYearCode AND R.GoodsCode IS NOT NULL
UNION ALL
SELECT iYearCode, G FROM unnest(iGoods) AS G
ON CONFLICT (YearCode, GoodsCode) DO NOTHING;
WITH M AS MATERIALIZED (
  SELECT Q.StoreCode, R.GoodsCode, SUM(R.Sign * Q.Qty) AS Qty
    FROM (SELECT -1 AS Sign, O.* FROM unnest(iOld) AS O
          UNION ALL
          SELECT 1, N.* FROM unnest(iNew) AS N) AS R
    CROSS JOIN LATERAL FUN_INV_AvgRowQuantities(R.IO, R.Tedad, R.StoreCode, R.Factor_Kind,
                                                R.Factor_StoreMaghsad) AS Q
   WHERE R.YearCode = iYearCode AND R.GoodsCode IS NOT NULL AND (iGoods IS NULL OR R.GoodsCode = ANY (iGoods))
   GROUP BY Q.StoreCode, R.GoodsCode),
U AS (
  UPDATE tbl_INV_AvgKept AS K
     SET MojoodiTedad = K.MojoodiTedad + M.Qty
    FROM M
   WHERE K.YearCode = iYearCode AND K.GoodsCode = M.GoodsCode AND K.StoreCode = M.StoreCode
  RETURNING K.StoreCode, K.GoodsCode)
INSERT INTO tbl_INV_AvgKept AS K (YearCode, StoreCode, GoodsCode, MojoodiTedad, AvgRaw, MojoodiPriceTotal)
SELECT iYearCode, M.StoreCode, M.GoodsCode, M.Qty, 0, 0
  FROM M
 WHERE NOT EXISTS (SELECT 1 FROM U WHERE U.StoreCode = M.StoreCode AND U.GoodsCode = M.GoodsCode)
ON CONFLICT (YearCode, StoreCode, GoodsCode) DO UPDATE
   SET MojoodiTedad = K.MojoodiTedad + EXCLUDED.MojoodiTedad;
$$;

-- Whether a row's change (iOld NULL: its write; iNew NULL: its removal) changes
-- what the walk reads of it: the one list of the walked columns.
CREATE OR REPLACE FUNCTION FUN_INV_AvgWalkedChanged(iOld tbl_Factor_Detail, iNew tbl_Factor_Detail)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT (iNew.YearCode, iNew.GoodsCode, iNew.StoreCode, iNew.IO, iNew.Tedad, iNew.Price, iNew.Factor_Kind,
        iNew.Factor_StoreMaghsad, iNew.Factor_Date, iNew.FactorID)
       IS DISTINCT FROM
       (iOld.YearCode, iOld.GoodsCode, iOld.StoreCode, iOld.IO, iOld.Tedad, iOld.Price, iOld.Factor_Kind,
        iOld.Factor_StoreMaghsad, iOld.Factor_Date, iOld.FactorID)
$$;

-- The rows a statement that removed iOld and wrote iNew (an update: both)
-- changed, each with its year and goods item, whose states (every store's)
-- it touches. A row written again with the same walked columns moves
-- nothing; a new row with an old one under its ID is an update, marked old
-- (walked whole).
DROP FUNCTION IF EXISTS FUN_INV_AvgChangedRows(tbl_Factor_Detail[], tbl_Factor_Detail[]);
CREATE OR REPLACE FUNCTION FUN_INV_AvgChangedRows(iOld tbl_Factor_Detail[], iNew tbl_Factor_Detail[])
RETURNS TABLE (YearCode integer, GoodsCode varchar, Factor_Date char(10), FactorID bigint, ID bigint,
               IsOld boolean)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
WITH P AS (
  SELECT O AS OldRow, N AS NewRow FROM unnest(iOld) AS O FULL JOIN unnest(iNew) AS N ON N.ID = O.ID
   WHERE FUN_INV_AvgWalkedChanged(O, N)
),
C AS (
  SELECT (P.OldRow).*, true AS IsOld FROM P WHERE (P.OldRow).ID IS NOT NULL
  UNION ALL
  SELECT (P.NewRow).*, (P.OldRow).ID IS NOT NULL FROM P WHERE (P.NewRow).ID IS NOT NULL
)
SELECT DISTINCT C.YearCode, C.GoodsCode::varchar, C.Factor_Date, C.FactorID, C.ID, C.IsOld
  FROM C
 WHERE C.GoodsCode IS NOT NULL
$$;

-- A statement touching more goods than this walks every store of its kept
-- years anew rather than goods by goods.
CREATE OR REPLACE FUNCTION FUN_INV_AvgWalkAnewAbove()
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT 1000 $$;

-- The upkeep after a statement that removed the rows iOld and wrote iNew in
-- kept years, under those years' shared locks: the goods' stock locks, unless
-- the transaction holds the years whole; a statement of many goods
-- (FUN_INV_AvgWalkAnewAbove) walks every store of the year anew. A goods
-- item's values are walked on only over new rows after its last movement;
-- otherwise (a row dated before later ones: a whole year's walk per item,
-- about half of a 500-row sale's save over a million rows) its quantities
-- are moved and its values marked stale (FUN_INV_AvgMarkStale).
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepChanged(iOld tbl_Factor_Detail[], iNew tbl_Factor_Detail[])
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  sc record;
  ys integer[];
  gs varchar[];
  ds char(10)[];
  fs bigint[];
  ids bigint[];
  olds boolean[];
  kept integer[];
  goods text[];
BEGIN
  IF cardinality(iOld) = 0 OR cardinality(iNew) = 0 THEN
    -- a statement that only wrote or only removed rows changed each of them
    SELECT array_agg(R.YearCode), array_agg(R.GoodsCode), array_agg(R.Factor_Date), array_agg(R.FactorID),
           array_agg(R.ID), array_agg(cardinality(iNew) = 0)
      INTO ys, gs, ds, fs, ids, olds
      FROM unnest(CASE WHEN cardinality(iNew) = 0 THEN iOld ELSE iNew END) AS R
     WHERE R.GoodsCode IS NOT NULL;
  ELSE
    SELECT array_agg(R.YearCode), array_agg(R.GoodsCode), array_agg(R.Factor_Date), array_agg(R.FactorID),
           array_agg(R.ID), array_agg(R.IsOld)
      INTO ys, gs, ds, fs, ids, olds
      FROM FUN_INV_AvgChangedRows(iOld, iNew) AS R;
  END IF;
  kept := ARRAY(SELECT Y.YearCode FROM tbl_INV_AvgKeptYear AS Y
                 WHERE Y.YearCode = ANY (ARRAY(SELECT DISTINCT u FROM unnest(ys) AS u)));
  IF cardinality(kept) = 0 THEN
    RETURN;
  END IF;
  goods := ARRAY(SELECT DISTINCT g FROM unnest(gs) AS g);
  IF NOT kept <@ FUN_INV_AvgYearsHeldWhole() THEN
    PERFORM FUN_SAL_LockGoodsStock(goods);
  END IF;
  IF cardinality(goods) > FUN_INV_AvgWalkAnewAbove() THEN
    FOR sc IN SELECT unnest(kept) AS YearCode LOOP
      PERFORM FUN_INV_AvgKeepGoods(sc.YearCode, NULL, NULL);
    END LOOP;
    RETURN;
  END IF;

  -- A goods item is walked on from its states only when they are not stale
  -- and every row of it the statement touched is new and comes after the last
  -- movement of every store together (so after each store's): when they are
  -- all new and dated, its first row in the walk's order does. Each goods item
  -- meets its state once, however many of its rows the statement wrote.
  FOR sc IN
    SELECT G.YearCode,
           array_agg(G.GoodsCode) FILTER (WHERE NOT G.Tail) AS Full,
           array_agg(G.GoodsCode) FILTER (WHERE G.Tail) AS Tail
      FROM (SELECT F.YearCode, F.GoodsCode,
                   F.AllNew AND K.LastDate IS NOT NULL
                   AND (F.Factor_Date, F.FactorID, F.ID) > (K.LastDate, K.LastFactorID, K.LastID)
                   AND NOT EXISTS (SELECT 1 FROM tbl_INV_AvgStale AS S
                                    WHERE S.YearCode = F.YearCode AND S.GoodsCode = F.GoodsCode) AS Tail
              FROM (SELECT DISTINCT ON (R.YearCode, R.GoodsCode) R.YearCode, R.GoodsCode, R.Factor_Date, R.FactorID,
                           R.ID, bool_and(NOT R.IsOld AND R.Factor_Date IS NOT NULL)
                                   OVER (PARTITION BY R.YearCode, R.GoodsCode) AS AllNew
                      FROM unnest(ys, gs, ds, fs, ids, olds) AS R(YearCode, GoodsCode, Factor_Date, FactorID, ID, IsOld)
                     WHERE R.YearCode = ANY (kept)
                     ORDER BY R.YearCode, R.GoodsCode, R.Factor_Date, R.FactorID, R.ID) AS F
              LEFT JOIN tbl_INV_AvgKept AS K
                ON K.YearCode = F.YearCode AND K.StoreCode = 0 AND K.GoodsCode = F.GoodsCode) AS G
     GROUP BY G.YearCode
  LOOP
    IF cardinality(sc.Tail) > 0 THEN
      PERFORM FUN_INV_AvgKeepGoods(sc.YearCode, '{}', sc.Tail);
    END IF;
    IF cardinality(sc.Full) > 0 THEN
      -- NULL: every goods item of the rows in the year, when none is walked
      -- on and each row is a change (the statement only wrote or only removed)
      PERFORM FUN_INV_AvgMarkStale(sc.YearCode,
                                   CASE WHEN cardinality(sc.Tail) > 0 OR (cardinality(iOld) > 0 AND cardinality(iNew) > 0)
                                        THEN sc.Full END,
                                   iOld, iNew);
    END IF;
  END LOOP;
END
$$;

-- Once per statement over the rows it wrote. The years' shared locks come
-- first, so a year being filled is waited for and then kept; a statement in
-- years none of which is kept has nothing more to do.
CREATE OR REPLACE FUNCTION FUN_INV_AvgRowsWritten()
RETURNS trigger
LANGUAGE plpgsql AS
$$
DECLARE
  years integer[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    years := ARRAY(SELECT DISTINCT N.YearCode FROM new_rows AS N);
  ELSIF TG_OP = 'DELETE' THEN
    years := ARRAY(SELECT DISTINCT O.YearCode FROM old_rows AS O);
  ELSE
    -- a change of what the walk does not read (the tax rows window's gold
    -- and export columns) moves nothing and takes no lock
    IF NOT EXISTS (SELECT 1 FROM new_rows AS N FULL JOIN old_rows AS O ON O.ID = N.ID
                    WHERE FUN_INV_AvgWalkedChanged(O::tbl_Factor_Detail, N::tbl_Factor_Detail)) THEN
      RETURN NULL;
    END IF;
    years := ARRAY(SELECT N.YearCode FROM new_rows AS N UNION SELECT O.YearCode FROM old_rows AS O);
  END IF;
  PERFORM FUN_INV_AvgLockYears(years, true);
  IF NOT EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = ANY (years)) THEN
    RETURN NULL;
  END IF;
  IF current_setting('transaction_isolation') <> 'read committed' THEN
    DELETE FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = ANY (years);
    DELETE FROM tbl_INV_AvgStale AS S WHERE S.YearCode = ANY (years);
    RETURN NULL;
  END IF;
  -- A transition table's rows are plain records: each is made a row of the table.
  IF TG_OP = 'INSERT' THEN
    PERFORM FUN_INV_AvgKeepChanged('{}', ARRAY(SELECT N::tbl_Factor_Detail FROM new_rows AS N));
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM FUN_INV_AvgKeepChanged(ARRAY(SELECT O::tbl_Factor_Detail FROM old_rows AS O), '{}');
  ELSE
    PERFORM FUN_INV_AvgKeepChanged(ARRAY(SELECT O::tbl_Factor_Detail FROM old_rows AS O),
                                   ARRAY(SELECT N::tbl_Factor_Detail FROM new_rows AS N));
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_AvgInsert
  AFTER INSERT ON tbl_Factor_Detail REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_INV_AvgRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_AvgUpdate
  AFTER UPDATE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_INV_AvgRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_AvgDelete
  AFTER DELETE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_INV_AvgRowsWritten();

-- Emptied rows move nothing: no state is left.
CREATE OR REPLACE FUNCTION FUN_INV_AvgRowsEmptied()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  DELETE FROM tbl_INV_AvgKept;
  DELETE FROM tbl_INV_AvgStale;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_AvgTruncate
  AFTER TRUNCATE ON tbl_Factor_Detail
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_INV_AvgRowsEmptied();
