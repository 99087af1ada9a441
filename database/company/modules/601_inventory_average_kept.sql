-- The perpetual weighted average's end states kept per year, store and goods
-- item (tbl_INV_AvgKept), so the stock value at that average is read instead
-- of walked over every movement of the year. A year's states are made whole
-- once (FUN_INV_AvgKeepYear, the report's first run in the year) and from
-- then on every statement that writes invoice rows brings the states of the
-- goods it touched up to date in its own transaction: rows added after a
-- state's last movement are walked on from it, anything else walks the item's
-- year again. The walk is FUN_INV_AvgMovesPart's, so kept and walked states
-- are the same figures.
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

-- Whether an invoice row moves stock at the store iAt (0: any store): at its
-- own store in or out, or arriving at a transfer's destination, as the walk
-- takes it. A plain expression, so a statement that uses it keeps its index.
CREATE OR REPLACE FUNCTION FUN_INV_MovesAt(iIO integer, iStoreCode integer, iKind integer, iDest integer,
                                           iAt integer)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT (iIO IN (1, 2) AND (iAt = 0 OR iStoreCode = iAt)) OR (iKind = 9 AND (iAt = 0 OR iDest = iAt))
$$;

-- Brings the kept states of a year and store (0: every store) up to date:
-- the goods of iFull walked over the whole year, those of iTail walked on from
-- their kept state; both NULL: every goods item walked anew. A goods item
-- left without movements keeps no state. Each state is written once, with the
-- last movement it took in, in the walk's order (a missing date last, as the
-- walk takes it), found backwards along the rows' dated index.
-- The walk is costed as a whole year's, so a session with jit on would
-- compile it for every invoice save (half a second each); it never pays here.
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepGoods(iYearCode integer, iStoreCode integer, iFull varchar[],
                                                iTail varchar[])
RETURNS void
LANGUAGE plpgsql
SET jit = off AS
$$
DECLARE
  goods varchar[] := COALESCE(iFull, '{}') || COALESCE(iTail, '{}');
BEGIN
  IF iFull IS NULL AND iTail IS NULL THEN
    DELETE FROM tbl_INV_AvgKept AS K WHERE K.YearCode = iYearCode AND K.StoreCode = iStoreCode;
    INSERT INTO tbl_INV_AvgKept (YearCode, StoreCode, GoodsCode, MojoodiTedad, AvgRaw, MojoodiPriceTotal,
                                 LastDate, LastFactorID, LastID)
    SELECT iYearCode, iStoreCode, W.GoodsCode, W.MojoodiTedad, W.AvgRaw, W.MojoodiPriceTotal,
           L.Factor_Date, L.FactorID, L.ID
      FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, NULL, NULL, '', NULL) AS W
      LEFT JOIN (SELECT DISTINCT ON (D.GoodsCode COLLATE "C") D.GoodsCode, D.Factor_Date, D.FactorID, D.ID
                   FROM tbl_Factor_Detail AS D
                  WHERE D.YearCode = iYearCode
                    AND FUN_INV_MovesAt(D.IO, D.StoreCode, D.Factor_Kind, D.Factor_StoreMaghsad, iStoreCode)
                  ORDER BY D.GoodsCode COLLATE "C" DESC, D.Factor_Date DESC, D.FactorID DESC, D.ID DESC) AS L
        ON L.GoodsCode = W.GoodsCode;
    RETURN;
  END IF;
  DELETE FROM tbl_INV_AvgKept AS K
   WHERE K.YearCode = iYearCode AND K.StoreCode = iStoreCode AND K.GoodsCode = ANY (iFull);
  INSERT INTO tbl_INV_AvgKept (YearCode, StoreCode, GoodsCode, MojoodiTedad, AvgRaw, MojoodiPriceTotal,
                               LastDate, LastFactorID, LastID)
  SELECT iYearCode, iStoreCode, W.GoodsCode, W.MojoodiTedad, W.AvgRaw, W.MojoodiPriceTotal,
         L.Factor_Date, L.FactorID, L.ID
    FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, goods, NULL, '', NULL, true) AS W
    CROSS JOIN LATERAL (SELECT D.Factor_Date, D.FactorID, D.ID
                          FROM tbl_Factor_Detail AS D
                         WHERE D.YearCode = iYearCode AND D.GoodsCode = W.GoodsCode
                           AND D.GoodsCode COLLATE "C" = W.GoodsCode
                           AND FUN_INV_MovesAt(D.IO, D.StoreCode, D.Factor_Kind, D.Factor_StoreMaghsad, iStoreCode)
                         ORDER BY D.Factor_Date DESC NULLS FIRST, D.FactorID DESC, D.ID DESC
                         LIMIT 1) AS L
  ON CONFLICT (YearCode, StoreCode, GoodsCode) DO UPDATE
     SET MojoodiTedad = EXCLUDED.MojoodiTedad, AvgRaw = EXCLUDED.AvgRaw,
         MojoodiPriceTotal = EXCLUDED.MojoodiPriceTotal, LastDate = EXCLUDED.LastDate,
         LastFactorID = EXCLUDED.LastFactorID, LastID = EXCLUDED.LastID;
END
$$;

-- Makes a year's states whole, once: every store that anything moved in and
-- every store together. Does nothing for year 0 (every year is always walked),
-- a year already kept, or outside READ COMMITTED (the report walks then).
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepYear(iYearCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  s integer;
BEGIN
  IF COALESCE(iYearCode, 0) = 0 OR current_setting('transaction_isolation') <> 'read committed'
     OR current_setting('transaction_read_only') = 'on'
     OR EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    RETURN;
  END IF;
  PERFORM FUN_INV_AvgLockYears(ARRAY[iYearCode], false);
  IF EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode) THEN
    RETURN;
  END IF;
  DELETE FROM tbl_INV_AvgKept AS K WHERE K.YearCode = iYearCode;
  FOR s IN
    SELECT 0
    UNION SELECT D.StoreCode FROM tbl_Factor_Detail AS D
           WHERE D.YearCode = iYearCode AND D.IO IN (1, 2) AND D.StoreCode IS NOT NULL
    UNION SELECT D.Factor_StoreMaghsad FROM tbl_Factor_Detail AS D
           WHERE D.YearCode = iYearCode AND D.Factor_Kind = 9 AND D.Factor_StoreMaghsad IS NOT NULL
  LOOP
    PERFORM FUN_INV_AvgKeepGoods(iYearCode, s, NULL, NULL);
  END LOOP;
  INSERT INTO tbl_INV_AvgKeptYear (YearCode) VALUES (iYearCode);
  -- The upkeep's plans look states up by key; they need to know how many there are.
  ANALYZE tbl_INV_AvgKept;
END
$$;

-- The rows a statement that removed iOld and wrote iNew (an update: both)
-- changed, each with the year and stores whose states it touches: every
-- store together, its store and, a transfer's row, its destination store. A
-- row written again with the same walked columns moves nothing; a new row
-- with an old one under its ID is an update, marked old (walked whole).
CREATE OR REPLACE FUNCTION FUN_INV_AvgChangedRows(iOld tbl_Factor_Detail[], iNew tbl_Factor_Detail[])
RETURNS TABLE (YearCode integer, StoreCode integer, GoodsCode varchar, Factor_Date char(10), FactorID bigint,
               ID bigint, IsOld boolean)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
WITH O AS (SELECT * FROM unnest(iOld)), N AS (SELECT * FROM unnest(iNew)),
P AS (
  SELECT O AS OldRow, N AS NewRow FROM O FULL JOIN N ON N.ID = O.ID
   WHERE (N.YearCode, N.GoodsCode, N.StoreCode, N.IO, N.Tedad, N.Price, N.Factor_Kind, N.Factor_StoreMaghsad,
          N.Factor_Date, N.FactorID)
         IS DISTINCT FROM
         (O.YearCode, O.GoodsCode, O.StoreCode, O.IO, O.Tedad, O.Price, O.Factor_Kind, O.Factor_StoreMaghsad,
          O.Factor_Date, O.FactorID)
),
C AS (
  SELECT (P.OldRow).*, true AS IsOld FROM P WHERE (P.OldRow).ID IS NOT NULL
  UNION ALL
  SELECT (P.NewRow).*, (P.OldRow).ID IS NOT NULL FROM P WHERE (P.NewRow).ID IS NOT NULL
)
SELECT DISTINCT C.YearCode, S.StoreCode, C.GoodsCode::varchar, C.Factor_Date, C.FactorID, C.ID, C.IsOld
  FROM C
  CROSS JOIN LATERAL (VALUES (0), (COALESCE(C.StoreCode, 0)),
                             (CASE WHEN C.Factor_Kind = 9 THEN COALESCE(C.Factor_StoreMaghsad, 0) ELSE 0 END))
       AS S (StoreCode)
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
-- (FUN_INV_AvgWalkAnewAbove) walks every store of the year anew.
CREATE OR REPLACE FUNCTION FUN_INV_AvgKeepChanged(iOld tbl_Factor_Detail[], iNew tbl_Factor_Detail[])
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  sc record;
  ys integer[];
  ss integer[];
  gs varchar[];
  ds char(10)[];
  fs bigint[];
  ids bigint[];
  olds boolean[];
  kept integer[];
  goods text[];
BEGIN
  SELECT array_agg(R.YearCode), array_agg(R.StoreCode), array_agg(R.GoodsCode), array_agg(R.Factor_Date),
         array_agg(R.FactorID), array_agg(R.ID), array_agg(R.IsOld)
    INTO ys, ss, gs, ds, fs, ids, olds
    FROM FUN_INV_AvgChangedRows(iOld, iNew) AS R;
  kept := ARRAY(SELECT Y.YearCode FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = ANY (ys));
  IF cardinality(kept) = 0 THEN
    RETURN;
  END IF;
  goods := ARRAY(SELECT DISTINCT g FROM unnest(gs) AS g);
  IF NOT kept <@ FUN_INV_AvgYearsHeldWhole() THEN
    PERFORM FUN_SAL_LockGoodsStock(goods);
  END IF;
  IF cardinality(goods) > FUN_INV_AvgWalkAnewAbove() THEN
    FOR sc IN
      SELECT DISTINCT R.YearCode, R.StoreCode FROM unnest(ys, ss) AS R(YearCode, StoreCode)
       WHERE R.YearCode = ANY (kept)
    LOOP
      PERFORM FUN_INV_AvgKeepGoods(sc.YearCode, sc.StoreCode, NULL, NULL);
    END LOOP;
    RETURN;
  END IF;

  -- A goods item is walked on from its state only when every row of it the
  -- statement touched is new and comes after the state's last movement.
  FOR sc IN
    SELECT G.YearCode, G.StoreCode,
           array_agg(G.GoodsCode) FILTER (WHERE NOT G.Tail) AS Full,
           array_agg(G.GoodsCode) FILTER (WHERE G.Tail) AS Tail
      FROM (SELECT R.YearCode, R.StoreCode, R.GoodsCode,
                   bool_and(NOT R.IsOld AND R.Factor_Date IS NOT NULL AND K.LastDate IS NOT NULL
                            AND (R.Factor_Date, R.FactorID, R.ID) > (K.LastDate, K.LastFactorID, K.LastID))
                     AS Tail
              FROM unnest(ys, ss, gs, ds, fs, ids, olds) AS R(YearCode, StoreCode, GoodsCode, Factor_Date, FactorID,
                                                             ID, IsOld)
              LEFT JOIN tbl_INV_AvgKept AS K
                ON K.YearCode = R.YearCode AND K.StoreCode = R.StoreCode AND K.GoodsCode = R.GoodsCode
             WHERE R.YearCode = ANY (kept)
             GROUP BY R.YearCode, R.StoreCode, R.GoodsCode) AS G
     GROUP BY G.YearCode, G.StoreCode
  LOOP
    PERFORM FUN_INV_AvgKeepGoods(sc.YearCode, sc.StoreCode, COALESCE(sc.Full, '{}'), COALESCE(sc.Tail, '{}'));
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
                    WHERE (N.YearCode, N.GoodsCode, N.StoreCode, N.IO, N.Tedad, N.Price, N.Factor_Kind,
                           N.Factor_StoreMaghsad, N.Factor_Date, N.FactorID)
                          IS DISTINCT FROM
                          (O.YearCode, O.GoodsCode, O.StoreCode, O.IO, O.Tedad, O.Price, O.Factor_Kind,
                           O.Factor_StoreMaghsad, O.Factor_Date, O.FactorID)) THEN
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
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_AvgTruncate
  AFTER TRUNCATE ON tbl_Factor_Detail
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_INV_AvgRowsEmptied();
