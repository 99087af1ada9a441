-- Inventory reports: turnover, stock by group level, zero and negative stock,
-- stock in every store, stock value, order point and the warehouse card.
--
-- Shared contract (see database/README.md, "Inventory reports"):
-- - The first argument is the year code; 0 means every year (the charts).
-- - Store and group codes of 0 mean no restriction; empty dates leave that side open.
-- - Every row has an ID other than 0; total rows have ID 0 and RecType 1, detail rows RecType 0.
-- - Only these functions compute stock: in (IO 1) minus out (IO 2) over the
--   stock movements; pre-invoices and consignments (IO 0) move nothing.

-- ---------------------------------------------------------------- movements

-- Every stock movement with its invoice's date, title and base kind, ordered
-- the way stock is valued: each invoice row at its store in its direction, and
-- each row of a transfer between stores (base kind 9) once more (Leg 1), coming
-- in at the invoice's destination store. Priced: a goods-in row whose price
-- sets the cost (purchase 2, opening stock 5, production 12).
CREATE OR REPLACE VIEW VW_INV_Move AS
SELECT D.ID, 0 AS Leg, D.FactorID, D.YearCode, H.Factor_Date, H.Factor_Num, H.TitleCode, K.FactorName,
       K.FactorKind, D.GoodsCode, D.StoreCode, D.CostCode, D.IO, D.Tedad, D.Price,
       trunc(D.Tedad * D.Price) AS Amount,
       trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0) AS TotalRow_AfterDis,
       H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2,
       (D.IO = 1 AND K.FactorKind IN (2, 5, 12)) AS Priced
FROM tbl_Factor_Detail AS D
JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
UNION ALL
SELECT D.ID, 1, D.FactorID, D.YearCode, H.Factor_Date, H.Factor_Num, H.TitleCode, K.FactorName,
       K.FactorKind, D.GoodsCode, H.StoreMaghsad, D.CostCode, 1::smallint, D.Tedad, D.Price,
       trunc(D.Tedad * D.Price), trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0),
       H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2, false
FROM tbl_Factor_Detail AS D
JOIN tbl_Factor_Header AS H ON H.FactorID = D.FactorID
JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
WHERE K.FactorKind = 9;

-- Stock of every goods item that moved, in a year (0: all) and a store (0: all).
CREATE OR REPLACE FUNCTION FUN_INV_GoodsStock(iYearCode bigint, iStoreCode bigint)
RETURNS TABLE (GoodsCode varchar, Mojody numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.GoodsCode::varchar, SUM(CASE M.IO WHEN 1 THEN M.Tedad ELSE -M.Tedad END)
FROM VW_INV_StockMove AS M
WHERE M.IO IN (1, 2)
  AND (iYearCode = 0 OR M.YearCode = iYearCode)
  AND (iStoreCode = 0 OR M.StoreCode = iStoreCode)
GROUP BY M.GoodsCode
$$;

-- The movements that move stock (in and out), in a year (0: all) and a store
-- (0: all), of the given goods (NULL: all), up to a date (empty: the end).
-- A plain SQL function: its caller's query takes it in, columns and order.
CREATE OR REPLACE FUNCTION FUN_INV_StockMoves(iYearCode bigint, iStoreCode bigint, iGoodsCodes varchar[],
                                              iEDate varchar)
RETURNS SETOF VW_INV_Move
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.* FROM VW_INV_Move AS M
WHERE M.IO IN (1, 2)
  AND (iYearCode = 0 OR M.YearCode = iYearCode)
  AND (iStoreCode = 0 OR M.StoreCode = iStoreCode)
  AND (iGoodsCodes IS NULL OR M.GoodsCode = ANY (iGoodsCodes))
  AND (COALESCE(iEDate, '') = '' OR M.Factor_Date <= iEDate)
$$;

-- The perpetual weighted average's rule, used by its walk below. Plain SQL
-- expressions: a PL/pgSQL expression that calls one takes its body in when it
-- is planned, so the walk's loop pays no call per movement.
--
-- A unit that leaves an empty stock goes out at the goods' last average (0
-- before its first price), and the shortage is carried at that average. The
-- next priced goods-in (a transfer's arrival too, at the cost it brings from
-- its store) values the stock it leaves at its own price: the units that had
-- left without cover are valued at the price they were replaced at, and what
-- this takes from the goods-in's amount is counted out on its day (Revalued).
-- So every movement moves the value by what the reports show for it, and
-- brought forward + in - out is what remains.

-- What an out of iTedad units takes from iQ units worth iV at the average iA:
-- its share of the value (the last unit out takes what is left); from stock
-- at or below zero, the average.
CREATE OR REPLACE FUNCTION FUN_INV_AvgOutMoney(iQ numeric, iV numeric, iA numeric, iTedad numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iQ > 0 AND iTedad < iQ THEN round(iV * iTedad / iQ)
            WHEN iQ > 0 THEN iV + round((iTedad - iQ) * iA)
            ELSE round(iTedad * iA) END
$$;

-- The value of the stock after a priced goods-in of iTedad units at iPrice,
-- iAmount in all, joins iQ units worth iV: its amount is added; over a
-- shortage, what is left afterwards (stock or a smaller shortage) is valued at
-- its price.
DROP FUNCTION IF EXISTS FUN_INV_AvgPricedInValue(numeric, numeric, numeric, numeric, numeric);
CREATE OR REPLACE FUNCTION FUN_INV_AvgPricedInValue(iQ numeric, iV numeric, iTedad numeric, iPrice numeric,
                                                    iAmount numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iQ >= 0 THEN iV + iAmount ELSE round((iQ + iTedad) * iPrice) END
$$;

-- The average after a priced goods-in left iQ units worth iV: the price itself
-- while there is no stock.
CREATE OR REPLACE FUNCTION FUN_INV_AvgAfterPricedIn(iQ numeric, iV numeric, iPrice numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iQ > 0 THEN iV / iQ ELSE iPrice END
$$;

-- The walk of the perpetual weighted average: per goods item in a year (0:
-- all), up to a date (empty: the end), its movements in date, invoice and row
-- order (a row without a date last), a transfer's arrival right after its
-- leaving. A priced goods-in adds its amount; every other goods-in comes in at
-- the average of the moment, an out takes its share of the value (the rule
-- above), and a transfer's arrival brings exactly what left its store.
--
-- iStoreCode: 0 walks every store together (a transfer leaves and arrives,
-- the value unchanged); a store walks each store on its own, since what
-- arrives at it depends on the store it came from, and gives that store's
-- states; -1 gives both, every store's and that of all of them together
-- (StoreCode 0), each with the goods item's last movement walked (Last*: the
-- stores are walked together, so each state is as of then), as they are kept.
--
-- Without iEachMove, one row per goods item and store: the end state and,
-- with iSDate (empty: from the year's start), for the store asked what was
-- brought forward before it (the state after the last movement walked before
-- it) and what came in and went out from then on (a priced goods-in's
-- Revalued counts out). With iEachMove, one row per movement at the store
-- asked, with the state after it; Step numbers them in the walk's order (a
-- row's id alone does not say where it was walked: an invoice saved again
-- keeps its place with new row ids).
--
-- Only the goods whose codes, compared byte by byte, are at least iFrom (NULL:
-- past every code, so none) and below iTo (NULL: no upper end):
-- FUN_INV_AvgEndWalk has the server's parallel workers walk such shares side
-- by side. A share reads the rows straight from the rows' dated index (each
-- carries its invoice's date, kind and destination store), in the walk's
-- order, without a sort; the query is planned for the share's own bounds each
-- time. The cost tells the planner that a share is worth a worker.
-- With iFromKept a goods item whose states tbl_INV_AvgKept keeps for the year
-- is walked on from them, over its movements after the last one the state of
-- every store together took in (the upkeep of
-- modules/601_inventory_average_kept.sql, after new rows).
-- AvgRaw is the average unrounded, as the walk carries it.
DROP FUNCTION IF EXISTS FUN_INV_AvgEndWalk(bigint, bigint, varchar[], varchar);
DROP FUNCTION IF EXISTS FUN_INV_AvgMoves(bigint, bigint, varchar[], varchar, boolean);
DROP FUNCTION IF EXISTS FUN_INV_AvgMoves(bigint, bigint, varchar[], varchar);
DROP FUNCTION IF EXISTS FUN_INV_AvgMovesPart(bigint, bigint, varchar[], varchar, integer, integer);
DROP FUNCTION IF EXISTS FUN_INV_AvgMovesPart(bigint, bigint, varchar[], varchar, varchar, varchar);
DROP FUNCTION IF EXISTS FUN_INV_AvgMovesPart(bigint, bigint, varchar[], varchar, varchar, varchar, boolean);
CREATE OR REPLACE FUNCTION FUN_INV_AvgMovesPart(iYearCode bigint, iStoreCode bigint, iGoodsCodes varchar[],
                                                iEDate varchar, iFrom varchar, iTo varchar,
                                                iFromKept boolean DEFAULT false, iSDate varchar DEFAULT NULL,
                                                iEachMove boolean DEFAULT false)
RETURNS TABLE (GoodsCode varchar, StoreCode integer, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric, AvgRaw numeric, LastDate varchar, LastFactorID bigint, LastID bigint,
               PrevTedad numeric, PrevMoney numeric, InTedad numeric, InMoney numeric, OutTedad numeric,
               OutMoney numeric, Step bigint, MoveID bigint, Leg integer, Factor_Date varchar, IO smallint,
               Tedad numeric, MoveMoney numeric, Revalued numeric)
LANGUAGE plpgsql STABLE PARALLEL SAFE COST 100000000 ROWS 30000 AS
$$
DECLARE
  every boolean := iStoreCode = -1;
  tally boolean := iSDate IS NOT NULL AND NOT every AND NOT iEachMove;
  extra boolean := every OR tally OR iEachMove;
  perMove boolean := tally OR iEachMove;  -- a leg's figures read as walked
  -- which of a row's moves the walk takes (k): 0 the row at every store
  -- together, 1 at its own store; 2 and 3 a transfer's arrival there and at
  -- its destination
  k0 integer := CASE WHEN iStoreCode IN (0, -1) THEN 0 ELSE 1 END;
  k1 integer := CASE WHEN iStoreCode = 0 THEN 2 ELSE 3 END;
  kby integer := CASE WHEN iStoreCode = -1 THEN 1 ELSE 2 END;
  r record;
  rows text;
  pass integer;
  cur varchar;
  -- every state of the goods item by slot: store (0: every store together),
  -- quantity, value and average. Two are held in variables
  -- while walked, so a row's legs at every store together and at its store
  -- touch no array: every store together's (slot h0) and one store's, the
  -- one in hand (slot h, store hs); the leg walked in q, v and a.
  sc integer[]; sq numeric[]; sv numeric[]; sa numeric[];
  h0 integer; q0 numeric; v0 numeric; a0 numeric;
  h integer; hs integer; qh numeric; vh numeric; ah numeric;
  -- the goods item's last movement walked: every state of it is as of then
  -- (each store is walked with the others)
  ld varchar; lf bigint; li bigint;
  q numeric; v numeric; a numeric;
  -- the store asked: brought forward, in, out (with tally)
  pq numeric; pv numeric; iq numeric; im numeric; oq numeric; om numeric;
  k integer; s integer; mv numeric; pr numeric; rev numeric; i integer;
  gp numeric; gs numeric;  -- what a transfer took out of every store together, of its store
  n bigint := 0;
  byGoods boolean;  -- the rows read item by item
  -- the kept states of the goods (iFromKept), in the walk's order of the
  -- goods, read once: goods item, store, quantity, value, average; kp the
  -- next one, kn how many
  kg varchar[]; kc integer[]; kq numeric[]; kv numeric[]; ka numeric[];
  kp integer := 1; kn integer := 0;
BEGIN
  IF iFrom IS NULL THEN
    RETURN;
  END IF;
  IF iFromKept THEN
    SELECT array_agg(S.GoodsCode ORDER BY S.GoodsCode COLLATE "C", S.StoreCode),
           array_agg(S.StoreCode ORDER BY S.GoodsCode COLLATE "C", S.StoreCode),
           array_agg(S.MojoodiTedad ORDER BY S.GoodsCode COLLATE "C", S.StoreCode),
           array_agg(S.MojoodiPriceTotal ORDER BY S.GoodsCode COLLATE "C", S.StoreCode),
           array_agg(S.AvgRaw ORDER BY S.GoodsCode COLLATE "C", S.StoreCode)
      INTO kg, kc, kq, kv, ka
      FROM tbl_INV_AvgKept AS S
     WHERE S.YearCode = iYearCode AND S.GoodsCode = ANY (iGoodsCodes)
       AND (iStoreCode = -1 OR (S.StoreCode = 0) = (iStoreCode = 0));
    kn := COALESCE(cardinality(kg), 0);
  END IF;
  -- The rows of a list of goods in a year are read item by item (in the
  -- goods' byte order) from the rows' dated index, which gives each item's in
  -- the walk's order, so only each item's few rows are put in order instead
  -- of every row read at once. From the kept states each item's rows after
  -- the last movement of every store together (or all of them, a missing
  -- date too, where none is kept) are found by the item's code and place in
  -- that index; the code alone, in the plain index of codes, bounds the
  -- reading where the server's statistics of the rows are not yet up to date.
  byGoods := iFromKept OR (iGoodsCodes IS NOT NULL AND iYearCode <> 0);
  rows :=
    'SELECT D.GoodsCode, D.IO, D.Tedad, D.Price, CASE WHEN D.StoreCode > 0 THEN D.StoreCode END AS Store, '
    '       CASE WHEN D.Factor_StoreMaghsad > 0 THEN D.Factor_StoreMaghsad END AS Dest, D.Factor_Date, '
    '       D.FactorID, D.ID, D.IO = 1 AND D.Factor_Kind IN (2, 5, 12) AS Priced, D.Factor_Kind = 9 AS Transfer, '
    '       CASE WHEN D.IO IN (1, 2) THEN 0 ELSE 2 END + $7 AS K0, '
    '       CASE WHEN D.Factor_Kind = 9 THEN $8 ELSE $8 - 2 END AS K1'
    || CASE WHEN byGoods THEN
         ' FROM unnest(ARRAY(SELECT U FROM unnest($3) AS U WHERE U IS NOT NULL GROUP BY U '
         '                   ORDER BY U COLLATE "C")) WITH ORDINALITY AS G(Code, Ord) '
         'LEFT JOIN tbl_INV_AvgKept AS K '
         '  ON $9 AND K.YearCode = $1 AND K.StoreCode = 0 AND K.GoodsCode = G.Code '
         'CROSS JOIN LATERAL ('
         '  SELECT * FROM tbl_Factor_Detail AS X '
         '   WHERE X.YearCode = $1 AND X.GoodsCode = G.Code AND X.GoodsCode COLLATE "C" = G.Code '
         '     AND (X.Factor_Date, X.FactorID, X.ID) > '
         '         (COALESCE(K.LastDate, ''''), COALESCE(K.LastFactorID, -1), COALESCE(K.LastID, -1)) '
         '  UNION ALL '
         '  SELECT * FROM tbl_Factor_Detail AS X '
         '   WHERE K.GoodsCode IS NULL AND X.YearCode = $1 AND X.GoodsCode = G.Code '
         '     AND X.GoodsCode COLLATE "C" = G.Code AND X.Factor_Date IS NULL) AS D '
       ELSE
         ' FROM tbl_Factor_Detail AS D '
       END
    || 'WHERE ($1 = 0 OR D.YearCode = $1) AND (D.IO IN (1, 2) OR D.Factor_Kind = 9) '
    '  AND ($3::varchar[] IS NULL OR D.GoodsCode = ANY ($3)) '
    '  AND (COALESCE($4, '''') = '''' OR D.Factor_Date <= $4) '
    '  AND D.GoodsCode COLLATE "C" >= $5'
    || CASE WHEN iTo IS NULL THEN '' ELSE ' AND D.GoodsCode COLLATE "C" < $6' END
    || CASE WHEN byGoods THEN ' ORDER BY G.Ord, D.Factor_Date, D.FactorID, D.ID'
       ELSE ' ORDER BY D.GoodsCode COLLATE "C", D.Factor_Date, D.FactorID, D.ID' END;
  -- the rows, then one more that ends the last goods item
  FOR pass IN 0 .. 1 LOOP
    FOR r IN EXECUTE CASE pass WHEN 0 THEN rows ELSE 'SELECT NULL::varchar AS GoodsCode' END
      USING iYearCode, iStoreCode, iGoodsCodes, iEDate, iFrom, iTo, k0, k1, iFromKept
    LOOP
      IF r.GoodsCode IS DISTINCT FROM cur OR pass = 1 THEN
        -- the goods item walked: its states at the store asked (every store: -1)
        IF h0 IS NOT NULL THEN
          sq[h0] := q0; sv[h0] := v0; sa[h0] := a0;
        END IF;
        IF h IS NOT NULL THEN
          sq[h] := qh; sv[h] := vh; sa[h] := ah;
        END IF;
        FOR i IN 1 .. CASE WHEN iEachMove OR cur IS NULL THEN 0 ELSE cardinality(sc) END LOOP
          CONTINUE WHEN sc[i] <> iStoreCode AND NOT every;
          GoodsCode := cur; StoreCode := sc[i]; MojoodiTedad := sq[i]; AVGPrice := round(sa[i], 2);
          MojoodiPriceTotal := sv[i]; AvgRaw := sa[i];
          IF extra THEN
            LastDate := ld; LastFactorID := lf; LastID := li;
            PrevTedad := pq; PrevMoney := pv; InTedad := iq; InMoney := im; OutTedad := oq; OutMoney := om;
          END IF;
          RETURN NEXT;
        END LOOP;
        EXIT WHEN pass = 1;
        cur := r.GoodsCode; h0 := NULL; h := NULL; hs := -2;  -- no store's
        IF iFromKept THEN
          -- its kept states: the next ones in the goods' order
          WHILE kp <= kn AND kg[kp] COLLATE "C" < cur LOOP
            kp := kp + 1;
          END LOOP;
          i := kp;
          WHILE kp <= kn AND kg[kp] = cur LOOP
            kp := kp + 1;
          END LOOP;
          sc := kc[i:kp - 1]; sq := kq[i:kp - 1]; sv := kv[i:kp - 1]; sa := ka[i:kp - 1];
        ELSE
          sc := '{}';  -- the other arrays are written before they are read
        END IF;
        IF tally THEN
          pq := 0; pv := 0; iq := 0; im := 0; oq := 0; om := 0;
        END IF;
      END IF;
      ld := r.Factor_Date; lf := r.FactorID; li := r.ID;
      FOR k IN r.K0 .. r.K1 BY kby LOOP
        s := CASE k WHEN 1 THEN r.Store WHEN 3 THEN r.Dest ELSE 0 END;
        CONTINUE WHEN s IS NULL;  -- a row at no store moves every store together only
        IF s = 0 THEN
          IF h0 IS NULL THEN
            h0 := array_position(sc, 0);
            IF h0 IS NULL THEN
              sc := sc || 0; h0 := cardinality(sc);
              q0 := 0; v0 := 0; a0 := 0;
            ELSE
              q0 := sq[h0]; v0 := sv[h0]; a0 := sa[h0];
            END IF;
          END IF;
          q := q0; v := v0; a := a0;
        ELSE
          IF s IS DISTINCT FROM hs THEN
            IF h IS NOT NULL THEN
              sq[h] := qh; sv[h] := vh; sa[h] := ah;
            END IF;
            h := array_position(sc, s); hs := s;
            IF h IS NULL THEN
              sc := sc || s; h := cardinality(sc);
              qh := 0; vh := 0; ah := 0;
            ELSE
              qh := sq[h]; vh := sv[h]; ah := sa[h];
            END IF;
          END IF;
          q := qh; v := vh; a := ah;
        END IF;
        rev := 0;  -- what a priced goods-in re-values of a shortage, counted out
        IF k < 2 AND r.IO = 2 THEN
          mv := FUN_INV_AvgOutMoney(q, v, a, r.Tedad);
          v := v - mv;
          q := q - r.Tedad;
          IF r.Transfer THEN
            gp := CASE WHEN k = 0 THEN mv ELSE gp END; gs := CASE WHEN k = 1 THEN mv ELSE gs END;
          END IF;
        ELSIF (k < 2 AND r.Priced) OR (k = 3 AND r.IO = 2 AND r.Store IS NOT NULL) THEN
          -- a purchase, opening stock or production at its price, or what left
          -- a transfer's store arriving at its destination at the cost it brings
          mv := CASE WHEN k < 2 THEN trunc(r.Tedad * r.Price) ELSE gs END;
          pr := CASE WHEN k < 2 THEN r.Price ELSE COALESCE(mv / NULLIF(r.Tedad, 0), a) END;
          rev := v + mv;
          v := FUN_INV_AvgPricedInValue(q, v, r.Tedad, pr, mv);
          rev := rev - v;
          q := q + r.Tedad;
          a := FUN_INV_AvgAfterPricedIn(q, v, pr);
        ELSE
          -- any other goods-in at the average; at every store together what
          -- left for a transfer arrives again, the value as it was
          mv := CASE WHEN k = 2 AND r.IO = 2 THEN gp ELSE round(r.Tedad * a) END;
          v := v + mv;
          q := q + r.Tedad;
        END IF;
        IF s = 0 THEN
          q0 := q; v0 := v; a0 := a;
        ELSE
          qh := q; vh := v; ah := a;
        END IF;
        CONTINUE WHEN NOT perMove;
        IF tally AND s = iStoreCode THEN
          IF r.Factor_Date < iSDate THEN
            pq := q; pv := v;
          ELSIF k >= 2 OR r.IO = 1 THEN
            iq := iq + r.Tedad; im := im + mv; om := om + rev;
          ELSE
            oq := oq + r.Tedad; om := om + mv;
          END IF;
        END IF;
        IF iEachMove AND (s = iStoreCode OR every) THEN
          n := n + 1;
          GoodsCode := cur; StoreCode := s; MojoodiTedad := q; AVGPrice := round(a, 2); MojoodiPriceTotal := v;
          AvgRaw := a; Step := n; MoveID := r.ID; Leg := k / 2; Factor_Date := r.Factor_Date;
          IO := CASE WHEN k < 2 THEN r.IO ELSE 1 END; Tedad := r.Tedad; MoveMoney := mv; Revalued := rev;
          RETURN NEXT;
        END IF;
      END LOOP;
    END LOOP;
  END LOOP;
END
$$;

-- The walk movement by movement (FUN_INV_AvgMovesPart with iEachMove), for
-- the warehouse card: per movement at the store (0: every store together) the
-- money it moved (a priced goods-in's Revalued counts out) and the state after
-- it, Step in the walk's order.
CREATE OR REPLACE FUNCTION FUN_INV_AvgMoves(iYearCode bigint, iStoreCode bigint, iGoodsCodes varchar[],
                                            iEDate varchar)
RETURNS TABLE (Step bigint, GoodsCode varchar, MoveID bigint, Leg integer, Factor_Date varchar, IO smallint,
               Tedad numeric, MoveMoney numeric, Revalued numeric, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT W.Step, W.GoodsCode, W.MoveID, W.Leg, W.Factor_Date, W.IO, W.Tedad, W.MoveMoney, W.Revalued,
       W.MojoodiTedad, W.AVGPrice, W.MojoodiPriceTotal
FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, iGoodsCodes, iEDate, '', NULL, false, NULL, true) AS W
$$;

-- Where shares 2 to iShares of the catalogue begin, about as many goods in
-- each: codes taken at equal steps through the catalogue's index, put in byte
-- order (a share runs from its code to the next one's, so the codes must
-- rise); NULL past the last code.
CREATE OR REPLACE FUNCTION FUN_INV_GoodsCuts(iShares integer)
RETURNS varchar[]
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT array_agg(C.Code ORDER BY C.Code COLLATE "C")
FROM (SELECT (SELECT G.Code FROM tbl_Goods AS G ORDER BY G.Code OFFSET N.Total * K / iShares LIMIT 1)::varchar AS Code
      FROM (SELECT count(*) AS Total FROM tbl_Goods) AS N
      CROSS JOIN generate_series(1, iShares - 1) AS K) AS C
$$;

-- The walk of FUN_INV_AvgMovesPart in three shares of the catalogue: every
-- goods item's states at the store (0: every store together; -1: each store),
-- and for the store asked what it brought forward before iSDate and took in
-- and gave out from then on. Each code falls in exactly one share: the first
-- starts below every code, a share starts where the one before ends, the
-- last has no end (a movement of a code the catalogue no longer has is walked
-- too).
CREATE OR REPLACE FUNCTION FUN_INV_AvgEndWalk(iYearCode bigint, iStoreCode bigint, iGoodsCodes varchar[],
                                              iEDate varchar, iSDate varchar DEFAULT NULL)
RETURNS TABLE (GoodsCode varchar, StoreCode integer, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric, AvgRaw numeric, LastDate varchar, LastFactorID bigint, LastID bigint,
               PrevTedad numeric, PrevMoney numeric, InTedad numeric, InMoney numeric, OutTedad numeric,
               OutMoney numeric, Step bigint, MoveID bigint, Leg integer, Factor_Date varchar, IO smallint,
               Tedad numeric, MoveMoney numeric, Revalued numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT * FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, iGoodsCodes, iEDate, '', (FUN_INV_GoodsCuts(3))[1],
                                   false, iSDate)
UNION ALL
SELECT * FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, iGoodsCodes, iEDate, (FUN_INV_GoodsCuts(3))[1],
                                   (FUN_INV_GoodsCuts(3))[2], false, iSDate)
UNION ALL
SELECT * FROM FUN_INV_AvgMovesPart(iYearCode, iStoreCode, iGoodsCodes, iEDate, (FUN_INV_GoodsCuts(3))[2], NULL,
                                   false, iSDate)
$$;

-- Whether FUN_INV_AvgEnd reads the kept states: a year whose states are kept
-- (tbl_INV_AvgKeptYear), to its end, none of whose values is stale
-- (tbl_INV_AvgStale: FUN_INV_AvgKeepYear, which the report calls first, walks
-- them; one a save marked in between is walked with the rest).
CREATE OR REPLACE FUNCTION FUN_INV_AvgIsKept(iYearCode bigint, iEDate varchar)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT COALESCE(iEDate, '') = '' AND EXISTS (SELECT 1 FROM tbl_INV_AvgKeptYear AS Y WHERE Y.YearCode = iYearCode)
       AND NOT EXISTS (SELECT 1 FROM tbl_INV_AvgStale AS S WHERE S.YearCode = iYearCode)
$$;

-- Every goods item's end state of the perpetual average: kept or walked.
CREATE OR REPLACE FUNCTION FUN_INV_AvgEnd(iYearCode bigint, iStoreCode bigint, iGoodsCodes varchar[],
                                          iEDate varchar)
RETURNS TABLE (GoodsCode varchar, MojoodiTedad numeric, AVGPrice numeric, MojoodiPriceTotal numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT K.GoodsCode::varchar, K.MojoodiTedad, round(K.AvgRaw, 2), K.MojoodiPriceTotal
FROM tbl_INV_AvgKept AS K
WHERE FUN_INV_AvgIsKept(iYearCode, iEDate) AND K.YearCode = iYearCode AND K.StoreCode = COALESCE(iStoreCode, 0)
  AND (iGoodsCodes IS NULL OR K.GoodsCode = ANY (iGoodsCodes))
UNION ALL
SELECT W.GoodsCode, W.MojoodiTedad, W.AVGPrice, W.MojoodiPriceTotal
FROM FUN_INV_AvgEndWalk(iYearCode, iStoreCode, iGoodsCodes, iEDate) AS W
WHERE NOT FUN_INV_AvgIsKept(iYearCode, iEDate)
$$;



-- ---------------------------------------------------------------- kind 0: turnover

-- Quantity turnover per goods item between two dates of a year: brought
-- forward (before the start date), in, out and what remains; bWithoutZero 1
-- leaves out goods without movement between the dates. A total row closes it.
CREATE OR REPLACE FUNCTION FUN_INV_GardeshMojodyGoods_Tedad(iYearCode bigint, iSDate varchar, iEDate varchar,
    iStoreCode bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, UnitName varchar, PreviousMondeh numeric,
               Varedeh numeric, Sadereh numeric, Mondeh numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH T AS (
  SELECT M.GoodsCode,
         FUN_INV_Net(SUM(M.Tedad) FILTER (WHERE M.InHere AND M.Earlier),
                     SUM(M.Tedad) FILTER (WHERE M.InDest AND M.Earlier),
                     SUM(M.Tedad) FILTER (WHERE M.OutHere AND M.Earlier)) AS Prev,
         FUN_INV_Net(SUM(M.Tedad) FILTER (WHERE M.InHere AND M.InRange),
                     SUM(M.Tedad) FILTER (WHERE M.InDest AND M.InRange), 0) AS InQ,
         COALESCE(SUM(M.Tedad) FILTER (WHERE M.OutHere AND M.InRange), 0) AS OutQ
  FROM (SELECT S.*, E.Earlier, NOT E.Earlier AS InRange  -- a row without a date last, as the walk takes it
        FROM FUN_INV_StockRows(iYearCode, iStoreCode) AS S
        CROSS JOIN LATERAL (SELECT COALESCE(S.Factor_Date < iSDate, false) AS Earlier) AS E) AS M
  WHERE COALESCE(iEDate, '') = '' OR M.Factor_Date <= iEDate
  GROUP BY M.GoodsCode
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         G.UnitName::varchar AS UnitName, COALESCE(T.Prev, 0) AS PreviousMondeh, COALESCE(T.InQ, 0) AS Varedeh,
         COALESCE(T.OutQ, 0) AS Sadereh, COALESCE(T.Prev, 0) + COALESCE(T.InQ, 0) - COALESCE(T.OutQ, 0) AS Mondeh
  FROM VW_Goods AS G
  LEFT JOIN T ON T.GoodsCode = G.Code
  WHERE COALESCE(G.IsService, 0) = 0
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(T.InQ, 0) <> 0 OR COALESCE(T.OutQ, 0) <> 0)
)
SELECT R.*, 0, iYearCode FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, SUM(R.PreviousMondeh), SUM(R.Varedeh), SUM(R.Sadereh), SUM(R.Mondeh), 1, iYearCode
FROM R HAVING count(*) > 0
$$;

-- Quantity and value turnover at the perpetual average cost: what was there
-- before the start date, what came in and went out between the dates and what
-- remains, each goods item's row adding up (brought forward + in - out =
-- remains, quantities and values). Out is valued at the average of its moment,
-- with what a purchase, opening stock or production re-valued of a shortage
-- (the rule of the walk, FUN_INV_AvgMovesPart); what remains is the stock
-- value report's at the end date.
CREATE OR REPLACE FUNCTION FUN_INV_GardeshMojodyGoods_TedadRial(iYearCode bigint, iSDate varchar, iEDate varchar,
    iStoreCode bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, PreviousMondehTedad numeric,
               PreviousMondehMoney numeric, SumVaredehTedad numeric, SumVaredehMoney numeric,
               SumSaderehTedad numeric, SumSaderehMoney numeric, MondehTedad numeric, MondehMoney numeric,
               RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH A AS MATERIALIZED (
  SELECT W.GoodsCode, W.PrevTedad, W.PrevMoney, W.InTedad, W.InMoney, W.OutTedad, W.OutMoney, W.MojoodiTedad,
         W.MojoodiPriceTotal
  FROM FUN_INV_AvgEndWalk(iYearCode, COALESCE(iStoreCode, 0), NULL, iEDate, COALESCE(iSDate, '')) AS W
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         COALESCE(A.PrevTedad, 0) AS PreviousMondehTedad, COALESCE(A.PrevMoney, 0) AS PreviousMondehMoney,
         COALESCE(A.InTedad, 0) AS SumVaredehTedad, COALESCE(A.InMoney, 0) AS SumVaredehMoney,
         COALESCE(A.OutTedad, 0) AS SumSaderehTedad, COALESCE(A.OutMoney, 0) AS SumSaderehMoney,
         COALESCE(A.MojoodiTedad, 0) AS MondehTedad, COALESCE(A.MojoodiPriceTotal, 0) AS MondehMoney
  FROM VW_Goods AS G
  LEFT JOIN A ON A.GoodsCode = G.Code
  WHERE COALESCE(G.IsService, 0) = 0
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(A.InTedad, 0) <> 0 OR COALESCE(A.OutTedad, 0) <> 0)
)
SELECT R.*, 0, iYearCode FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.PreviousMondehTedad), SUM(R.PreviousMondehMoney), SUM(R.SumVaredehTedad),
       SUM(R.SumVaredehMoney), SUM(R.SumSaderehTedad), SUM(R.SumSaderehMoney), SUM(R.MondehTedad),
       SUM(R.MondehMoney), 1, iYearCode
FROM R HAVING count(*) > 0
$$;

-- Net purchases and sales between two dates: stock before the start date, in
-- and out, the last and the average purchase price between the dates, purchases
-- with sales returns and sales with purchase returns (row amounts after the
-- row discount).
CREATE OR REPLACE FUNCTION FUN_INV_GardeshMojodyGoods_NetSalePurches(iYearCode bigint, iSDate varchar,
    iEDate varchar, iStoreCode bigint, iG1Code bigint, iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, MojodyAvalye numeric, Varedeh numeric,
               Sadereh numeric, LastPurchasePrice numeric, AvgPricePurchase numeric,
               SumPricePurchaseBSale numeric, SumPriceSaleBPurchase numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH M AS NOT MATERIALIZED (
  SELECT * FROM VW_INV_Move AS M
  WHERE M.IO IN (1, 2)
    AND (iYearCode = 0 OR M.YearCode = iYearCode)
    AND (iStoreCode = 0 OR M.StoreCode = iStoreCode)
    AND (COALESCE(iEDate, '') = '' OR M.Factor_Date <= iEDate)
), T AS (
  SELECT M.GoodsCode,
         SUM(CASE WHEN COALESCE(iSDate, '') <> '' AND M.Factor_Date < iSDate
                  THEN CASE M.IO WHEN 1 THEN M.Tedad ELSE -M.Tedad END ELSE 0 END) AS Prev,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.IO = 1 THEN M.Tedad ELSE 0 END) AS InQ,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.IO = 2 THEN M.Tedad ELSE 0 END) AS OutQ,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.FactorKind = 2 THEN M.Tedad ELSE 0 END) AS BuyQ,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.FactorKind = 2 THEN M.Amount ELSE 0 END) AS BuyAmount,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.FactorKind IN (2, 4) THEN M.TotalRow_AfterDis ELSE 0 END) AS BuyBSale,
         SUM(CASE WHEN (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate) AND M.FactorKind IN (1, 3) THEN M.TotalRow_AfterDis ELSE 0 END) AS SaleBBuy
  FROM M GROUP BY M.GoodsCode
), L AS (
  SELECT DISTINCT ON (M.GoodsCode) M.GoodsCode, M.Price
  FROM M WHERE M.FactorKind = 2 AND (COALESCE(iSDate, '') = '' OR M.Factor_Date >= iSDate)
  ORDER BY M.GoodsCode, M.Factor_Date DESC, M.FactorID DESC, M.ID DESC
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         COALESCE(T.Prev, 0) AS MojodyAvalye, COALESCE(T.InQ, 0) AS Varedeh, COALESCE(T.OutQ, 0) AS Sadereh,
         COALESCE(L.Price, 0) AS LastPurchasePrice,
         COALESCE(round(T.BuyAmount / NULLIF(T.BuyQ, 0), 2), 0) AS AvgPricePurchase,
         COALESCE(T.BuyBSale, 0) AS SumPricePurchaseBSale, COALESCE(T.SaleBBuy, 0) AS SumPriceSaleBPurchase
  FROM VW_Goods AS G
  LEFT JOIN T ON T.GoodsCode = G.Code
  LEFT JOIN L ON L.GoodsCode = G.Code
  WHERE COALESCE(G.IsService, 0) = 0
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(T.InQ, 0) <> 0 OR COALESCE(T.OutQ, 0) <> 0)
)
SELECT R.*, 0, iYearCode FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.MojodyAvalye), SUM(R.Varedeh), SUM(R.Sadereh), NULL, NULL,
       SUM(R.SumPricePurchaseBSale), SUM(R.SumPriceSaleBPurchase), 1, iYearCode
FROM R HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kinds 1-4: stock by group level

-- The goods of the company with their stock (services have none).
CREATE OR REPLACE FUNCTION FUN_INV_GoodsWithStock(iYearCode bigint, iStoreCode bigint)
RETURNS TABLE (GoodsID bigint, GoodsCode varchar, GoodsName varchar, G1Code integer, G2Code integer,
               G3Code integer, UnitName varchar, FaniNum varchar, OrderPoint_Min integer, Mojody numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT G.ID::bigint, G.Code::varchar, G.CName::varchar, G.G1Code, G.G2Code, G.G3Code, G.UnitName::varchar,
       G.FaniNum::varchar, G.OrderPoint_Min, COALESCE(S.Mojody, 0)
FROM VW_Goods AS G
LEFT JOIN FUN_INV_GoodsStock(iYearCode, iStoreCode) AS S ON S.GoodsCode = G.Code
WHERE COALESCE(G.IsService, 0) = 0
$$;

-- A number range of 0 to 0 restricts nothing.
CREATE OR REPLACE FUNCTION FUN_INV_InNumberRange(x numeric, iSNumber numeric, iENumber numeric)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (COALESCE(iSNumber, 0) = 0 AND COALESCE(iENumber, 0) = 0) OR x BETWEEN COALESCE(iSNumber, 0) AND COALESCE(iENumber, 0) $$;

-- Level 1: the first-level goods groups with their stock, their goods and sub-groups.
CREATE OR REPLACE FUNCTION FUN_INV_GoodsMojody_InLevels_1(iYearCode bigint, iStoreCode bigint, iSNumber numeric,
                                                          iENumber numeric)
RETURNS TABLE (ID bigint, GG1Code integer, GG1Name varchar, MojodyTedad numeric, GoodsTedad bigint,
               SubgroupTedad bigint, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH W AS MATERIALIZED (SELECT * FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode)),
R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY GR.G1Code) AS ID, GR.G1Code AS GG1Code, GR.CName::varchar AS GG1Name,
         COALESCE((SELECT SUM(W.Mojody) FROM W WHERE W.G1Code = GR.G1Code), 0) AS MojodyTedad,
         (SELECT count(*) FROM W WHERE W.G1Code = GR.G1Code) AS GoodsTedad,
         (SELECT count(*) FROM tbl_GoodsGroup AS S WHERE S.G1Code = GR.G1Code AND S.G2Code <> 0 AND S.G3Code = 0) AS SubgroupTedad
  FROM tbl_GoodsGroup AS GR
  WHERE GR.G2Code = 0 AND GR.G3Code = 0 AND COALESCE(GR.IsService, 0) = 0
)
SELECT R.*, iYearCode, 0 FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber)
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.MojodyTedad), SUM(R.GoodsTedad), SUM(R.SubgroupTedad), iYearCode, 1
FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber) HAVING count(*) > 0
$$;

-- Level 2: the second-level groups under a first-level group.
CREATE OR REPLACE FUNCTION FUN_INV_GoodsMojody_InLevels_2(iYearCode bigint, iG1Code bigint, iG1Name varchar,
    iStoreCode bigint, iSNumber numeric, iENumber numeric)
RETURNS TABLE (ID bigint, GG2Code integer, GG2Name varchar, MojodyTedad numeric, GoodsTedad bigint,
               SubgroupTedad bigint, GG1Code integer, GG1Name varchar, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH W AS MATERIALIZED (SELECT * FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W WHERE W.G1Code = iG1Code),
R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY GR.G2Code) AS ID, GR.G2Code AS GG2Code, GR.CName::varchar AS GG2Name,
         COALESCE((SELECT SUM(W.Mojody) FROM W WHERE W.G2Code = GR.G2Code), 0) AS MojodyTedad,
         (SELECT count(*) FROM W WHERE W.G2Code = GR.G2Code) AS GoodsTedad,
         (SELECT count(*) FROM tbl_GoodsGroup AS S
          WHERE S.G1Code = GR.G1Code AND S.G2Code = GR.G2Code AND S.G3Code <> 0) AS SubgroupTedad,
         GR.G1Code AS GG1Code, iG1Name AS GG1Name
  FROM tbl_GoodsGroup AS GR
  WHERE GR.G1Code = iG1Code AND GR.G2Code <> 0 AND GR.G3Code = 0 AND COALESCE(GR.IsService, 0) = 0
)
SELECT R.*, iYearCode, 0 FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber)
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.MojodyTedad), SUM(R.GoodsTedad), SUM(R.SubgroupTedad), iG1Code::integer, iG1Name,
       iYearCode, 1
FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber) HAVING count(*) > 0
$$;

-- Level 3: the third-level groups under a second-level group.
CREATE OR REPLACE FUNCTION FUN_INV_GoodsMojody_InLevels_3(iYearCode bigint, iG1Code bigint, iG1Name varchar,
    iG2Code bigint, iG2Name varchar, iStoreCode bigint, iSNumber numeric, iENumber numeric)
RETURNS TABLE (ID bigint, GG3Code integer, GG3Name varchar, MojodyTedad numeric, GoodsTedad bigint,
               GG2Code integer, GG2Name varchar, GG1Code integer, GG1Name varchar, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH W AS MATERIALIZED (
  SELECT * FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W WHERE W.G1Code = iG1Code AND W.G2Code = iG2Code
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY GR.G3Code) AS ID, GR.G3Code AS GG3Code, GR.CName::varchar AS GG3Name,
         COALESCE((SELECT SUM(W.Mojody) FROM W WHERE W.G3Code = GR.G3Code), 0) AS MojodyTedad,
         (SELECT count(*) FROM W WHERE W.G3Code = GR.G3Code) AS GoodsTedad,
         GR.G2Code AS GG2Code, iG2Name AS GG2Name, GR.G1Code AS GG1Code, iG1Name AS GG1Name
  FROM tbl_GoodsGroup AS GR
  WHERE GR.G1Code = iG1Code AND GR.G2Code = iG2Code AND GR.G3Code <> 0 AND COALESCE(GR.IsService, 0) = 0
)
SELECT R.*, iYearCode, 0 FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber)
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.MojodyTedad), SUM(R.GoodsTedad), iG2Code::integer, iG2Name, iG1Code::integer,
       iG1Name, iYearCode, 1
FROM R WHERE FUN_INV_InNumberRange(R.MojodyTedad, iSNumber, iENumber) HAVING count(*) > 0
$$;

-- Level 4: the goods of a group path (0 for a level the company does not use).
CREATE OR REPLACE FUNCTION FUN_INV_GoodsMojody_InLevels_4(iYearCode bigint, iG1Code bigint, iG1Name varchar,
    iG2Code bigint, iG2Name varchar, iG3Code bigint, iG3Name varchar, iStoreCode bigint, iSNumber numeric,
    iENumber numeric)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, MojodyTedad numeric, GG3Code integer,
               GG3Name varchar, GG2Code integer, GG2Name varchar, GG1Code integer, GG1Name varchar,
               YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS MATERIALIZED (
  SELECT W.GoodsID AS ID, W.GoodsCode, W.GoodsName, W.Mojody AS MojodyTedad, W.G3Code AS GG3Code,
         iG3Name AS GG3Name, W.G2Code AS GG2Code, iG2Name AS GG2Name, W.G1Code AS GG1Code, iG1Name AS GG1Name
  FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W
  WHERE (iG1Code = 0 OR W.G1Code = iG1Code)
    AND (iG2Code = 0 OR W.G2Code = iG2Code)
    AND (iG3Code = 0 OR W.G3Code = iG3Code)
    AND FUN_INV_InNumberRange(W.Mojody, iSNumber, iENumber)
)
SELECT R.*, iYearCode, 0 FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.MojodyTedad), NULL, NULL, NULL, NULL, NULL, NULL, iYearCode, 1
FROM R HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kinds 5, 6, 9: stock lists

CREATE OR REPLACE FUNCTION FUN_INV_GoodsWithMojodyZero(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
                                                       iG2Code bigint, iG3Code bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, Mojody numeric, UnitName varchar,
               FaniNum varchar, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT W.GoodsID, W.GoodsCode, W.GoodsName, W.Mojody, W.UnitName, W.FaniNum, iYearCode, 0
FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W
WHERE W.Mojody = 0
  AND (iG1Code = 0 OR W.G1Code = iG1Code)
  AND (iG2Code = 0 OR W.G2Code = iG2Code)
  AND (iG3Code = 0 OR W.G3Code = iG3Code)
$$;

CREATE OR REPLACE FUNCTION FUN_INV_ListMojodyManfi(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
                                                   iG2Code bigint, iG3Code bigint)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, Mojody numeric, UnitName varchar,
               FaniNum varchar, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS MATERIALIZED (
  SELECT W.GoodsID AS ID, W.GoodsCode, W.GoodsName, W.Mojody, W.UnitName, W.FaniNum
  FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W
  WHERE W.Mojody < 0
    AND (iG1Code = 0 OR W.G1Code = iG1Code)
    AND (iG2Code = 0 OR W.G2Code = iG2Code)
    AND (iG3Code = 0 OR W.G3Code = iG3Code)
)
SELECT R.*, iYearCode, 0 FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', SUM(R.Mojody), NULL, NULL, iYearCode, 1 FROM R HAVING count(*) > 0
$$;

-- Goods whose stock has reached their order point (at or below its minimum).
CREATE OR REPLACE FUNCTION FUN_INV_MojodyUnderOrderPoint(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
    iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, Mojody numeric, OrderPoint_Min integer,
               UnitName varchar, FaniNum varchar, YearCode bigint, RecType integer)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT W.GoodsID, W.GoodsCode, W.GoodsName, W.Mojody, W.OrderPoint_Min, W.UnitName, W.FaniNum, iYearCode, 0
FROM FUN_INV_GoodsWithStock(iYearCode, iStoreCode) AS W
WHERE W.OrderPoint_Min IS NOT NULL AND W.OrderPoint_Min > 0 AND W.Mojody <= W.OrderPoint_Min
  AND (COALESCE(bWithoutZero, 0) = 0 OR W.Mojody <> 0)
  AND (iG1Code = 0 OR W.G1Code = iG1Code)
  AND (iG2Code = 0 OR W.G2Code = iG2Code)
  AND (iG3Code = 0 OR W.G3Code = iG3Code)
$$;

-- ---------------------------------------------------------------- kind 7: every store

-- Stock of every goods item in every storehouse: a cursor whose columns after
-- ID, GoodsCode and GoodsName are "Store_" + the store's code, one per row of
-- tbl_StoreHouse in code order (the client captions them with the names), then
-- YearCode and RecType; a total row closes it.
CREATE OR REPLACE FUNCTION SP_INV_MojodyEachInventory(iYearCode bigint, iG1Code bigint, iG2Code bigint,
                                                      iG3Code bigint)
RETURNS refcursor
LANGUAGE plpgsql AS
$$
DECLARE
  c refcursor;
  cols text := '';
  sums text := '';
  s record;
BEGIN
  FOR s IN SELECT Code FROM tbl_StoreHouse ORDER BY Code LOOP
    cols := cols || format(', COALESCE(SUM(CASE WHEN M.StoreCode = %s THEN CASE M.IO WHEN 1 THEN M.Tedad ELSE -M.Tedad END END), 0) AS %I',
                           s.Code, 'Store_' || s.Code);
    sums := sums || format(', SUM(R.%I)', 'Store_' || s.Code);
  END LOOP;
  OPEN c FOR EXECUTE
    'WITH R AS MATERIALIZED (SELECT G.ID::bigint AS ID, G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName'
    || cols ||
    ' FROM VW_Goods AS G LEFT JOIN VW_INV_StockMove AS M ON M.GoodsCode = G.Code AND M.IO IN (1, 2)'
    || ' AND ($1 = 0 OR M.YearCode = $1)'
    || ' WHERE COALESCE(G.IsService, 0) = 0 AND ($2 = 0 OR G.G1Code = $2) AND ($3 = 0 OR G.G2Code = $3)'
    || ' AND ($4 = 0 OR G.G3Code = $4) GROUP BY G.ID, G.Code, G.CName)'
    || ' SELECT R.*, $1::bigint AS YearCode, 0 AS RecType FROM R'
    || ' UNION ALL SELECT 0, NULL, ''جمع کل''' || sums || ', $1::bigint, 1 FROM R HAVING count(*) > 0'
    || ' ORDER BY RecType, GoodsCode'
    USING iYearCode, iG1Code, iG2Code, iG3Code;
  RETURN c;
END
$$;

-- ---------------------------------------------------------------- kind 8: stock value

-- Stock value at the perpetual weighted average. iGoodsList: the chosen goods
-- (NULL or empty: every goods item); bWithoutZero 1 leaves out zero stock.
CREATE OR REPLACE FUNCTION SP_INV_MojodyRialy_AVGDaemi(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
    iG2Code bigint, iG3Code bigint, iGoodsList varchar[], bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH A AS MATERIALIZED (
  SELECT * FROM FUN_INV_AvgEnd(iYearCode, iStoreCode, CASE WHEN cardinality(iGoodsList) > 0 THEN iGoodsList END,
                               NULL)
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         COALESCE(A.MojoodiTedad, 0) AS MojoodiTedad, COALESCE(A.AVGPrice, 0) AS AVGPrice,
         COALESCE(A.MojoodiPriceTotal, 0) AS MojoodiPriceTotal
  FROM VW_Goods AS G
  LEFT JOIN A ON A.GoodsCode = G.Code
  WHERE COALESCE(G.IsService, 0) = 0
    AND (cardinality(iGoodsList) IS NULL OR cardinality(iGoodsList) = 0 OR G.Code = ANY (iGoodsList))
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(A.MojoodiTedad, 0) <> 0)
)
SELECT * FROM (
  SELECT R.*, 0 AS RecType, iYearCode FROM R
  UNION ALL
  SELECT 0, NULL, 'جمع کل', SUM(R.MojoodiTedad), NULL, SUM(R.MojoodiPriceTotal), 1, iYearCode FROM R HAVING count(*) > 0
) AS X ORDER BY X.RecType, X.GoodsCode
$$;

-- Stock value at the periodic weighted average: the year's priced goods-in
-- (purchases, opening stock, production) in the store, amount over quantity.
CREATE OR REPLACE FUNCTION FUN_INV_MojodyRialy_AVGAdvary(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
    iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, UnitName varchar, Mojody numeric,
               Price_AVGMozonAdvary numeric, TotalMoney numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT M.GoodsCode, FUN_INV_Net(SUM(M.Tedad) FILTER (WHERE M.InHere), SUM(M.Tedad) FILTER (WHERE M.InDest),
                                  SUM(M.Tedad) FILTER (WHERE M.OutHere)) AS Mojody,
         SUM(trunc(M.Tedad * M.Price)) FILTER (WHERE M.PricedIn) AS PricedAmount,
         SUM(M.Tedad) FILTER (WHERE M.PricedIn) AS PricedTedad
  FROM FUN_INV_StockRows(iYearCode, iStoreCode) AS M
  GROUP BY M.GoodsCode
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         G.UnitName::varchar AS UnitName, COALESCE(S.Mojody, 0) AS Mojody,
         COALESCE(round(S.PricedAmount / NULLIF(S.PricedTedad, 0), 2), 0) AS Price_AVGMozonAdvary,
         COALESCE(round(COALESCE(S.Mojody, 0) * S.PricedAmount / NULLIF(S.PricedTedad, 0)), 0) AS TotalMoney
  FROM VW_Goods AS G
  LEFT JOIN S ON S.GoodsCode = G.Code
  WHERE COALESCE(G.IsService, 0) = 0
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(S.Mojody, 0) <> 0)
)
SELECT R.*, 0, iYearCode FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, SUM(R.Mojody), NULL, SUM(R.TotalMoney), 1, iYearCode FROM R HAVING count(*) > 0
$$;

-- Stock value at the last price of a priced goods-in (purchase, production,
-- opening stock) of the year in the store: the newest (by date, invoice and
-- row) is kept as the largest of one-row arrays and its price read back.
CREATE OR REPLACE FUNCTION FUN_INV_MojodyRialy_LastPrice(iYearCode bigint, iStoreCode bigint, iG1Code bigint,
    iG2Code bigint, iG3Code bigint, bWithoutZero integer)
RETURNS TABLE (ID bigint, GoodsCode varchar, GoodsName varchar, UnitName varchar, Mojody numeric,
               LastPrice numeric, TotalMoney numeric, RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH S AS (
  SELECT M.GoodsCode, FUN_INV_Net(SUM(M.Tedad) FILTER (WHERE M.InHere), SUM(M.Tedad) FILTER (WHERE M.InDest),
                                  SUM(M.Tedad) FILTER (WHERE M.OutHere)) AS Mojody,
         max(ARRAY[ROW(M.Factor_Date, M.FactorID, M.ID, M.Price)]) FILTER (WHERE M.PricedIn) AS LastRow
  FROM FUN_INV_StockRows(iYearCode, iStoreCode) AS M
  GROUP BY M.GoodsCode
), R AS MATERIALIZED (
  SELECT row_number() OVER (ORDER BY G.Code::varchar) AS ID,  -- numbered in the order the rows are shown
         G.Code::varchar AS GoodsCode, G.CName::varchar AS GoodsName,
         G.UnitName::varchar AS UnitName, COALESCE(S.Mojody, 0) AS Mojody, COALESCE(L.Price, 0) AS LastPrice,
         round(COALESCE(S.Mojody, 0) * COALESCE(L.Price, 0)) AS TotalMoney
  FROM VW_Goods AS G
  LEFT JOIN S ON S.GoodsCode = G.Code
  LEFT JOIN LATERAL (SELECT U.Price FROM unnest(S.LastRow) AS U(Factor_Date bpchar, FactorID bigint, ID bigint,
                                                               Price numeric) LIMIT 1) AS L ON true
  WHERE COALESCE(G.IsService, 0) = 0
    AND (iG1Code = 0 OR G.G1Code = iG1Code)
    AND (iG2Code = 0 OR G.G2Code = iG2Code)
    AND (iG3Code = 0 OR G.G3Code = iG3Code)
    AND (COALESCE(bWithoutZero, 0) = 0 OR COALESCE(S.Mojody, 0) <> 0)
)
SELECT R.*, 0, iYearCode FROM R
UNION ALL
SELECT 0, NULL, 'جمع کل', NULL, SUM(R.Mojody), NULL, SUM(R.TotalMoney), 1, iYearCode FROM R HAVING count(*) > 0
$$;

-- ---------------------------------------------------------------- kind 11: warehouse card

-- The movements of one goods item in a year with the running stock, average
-- (perpetual) and stock value after each. The running figures count every
-- movement of the item at the store (0: every store); the dates, the party's
-- account parts (0: any) and the cost centre (0: any) choose the rows shown.
CREATE OR REPLACE FUNCTION SP_INV_WarehouseCard(iYearCode bigint, iSFactDate varchar, iEFactDate varchar,
    iGoodsCode varchar, iG1Code bigint, iG2Code bigint, iG3Code bigint, iStoreCode bigint, iAccKCode bigint,
    iAccMCode bigint, iAccT1Code bigint, iAccT2Code bigint, iCostCode bigint)
RETURNS TABLE (ID bigint, FactorNumber bigint, Factor_Date varchar, FactorName varchar, IO_Name varchar,
               Tedad numeric, Price numeric, TotalRow_AfterDis numeric, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric, IO smallint, FactorID bigint, TitleCode integer, FactorKind integer,
               RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT row_number() OVER (ORDER BY A.Step)::bigint, M.Factor_Num,
       M.Factor_Date::varchar, M.FactorName::varchar,
       (CASE M.IO WHEN 1 THEN 'ورود' ELSE 'خروج' END)::varchar, M.Tedad, M.Price, M.TotalRow_AfterDis,
       A.MojoodiTedad, A.AVGPrice, A.MojoodiPriceTotal, M.IO, M.FactorID, M.TitleCode, M.FactorKind, 0, iYearCode
FROM FUN_INV_AvgMoves(iYearCode, iStoreCode, ARRAY[iGoodsCode]::varchar[], NULL) AS A
JOIN VW_INV_Move AS M ON M.ID = A.MoveID AND M.Leg = A.Leg
JOIN tbl_Goods AS G ON G.Code = M.GoodsCode
WHERE (COALESCE(iSFactDate, '') = '' OR M.Factor_Date >= iSFactDate)
  AND (COALESCE(iEFactDate, '') = '' OR M.Factor_Date <= iEFactDate)
  AND (iG1Code = 0 OR G.G1Code = iG1Code)
  AND (iG2Code = 0 OR G.G2Code = iG2Code)
  AND (iG3Code = 0 OR G.G3Code = iG3Code)
  AND (iAccKCode = 0 OR M.Hesab_K = iAccKCode)
  AND (iAccMCode = 0 OR M.Hesab_M = iAccMCode)
  AND (iAccT1Code = 0 OR M.Hesab_T1 = iAccT1Code)
  AND (iAccT2Code = 0 OR M.Hesab_T2 = iAccT2Code)
  AND (iCostCode = 0 OR M.CostCode = iCostCode)
ORDER BY 1
$$;

-- The warehouse card as it is printed: the same rows.
CREATE OR REPLACE FUNCTION SP_INV_WarehouseCard_Print(iYearCode bigint, iSFactDate varchar, iEFactDate varchar,
    iGoodsCode varchar, iG1Code bigint, iG2Code bigint, iG3Code bigint, iStoreCode bigint, iAccKCode bigint,
    iAccMCode bigint, iAccT1Code bigint, iAccT2Code bigint, iCostCode bigint)
RETURNS TABLE (ID bigint, FactorNumber bigint, Factor_Date varchar, FactorName varchar, IO_Name varchar,
               Tedad numeric, Price numeric, TotalRow_AfterDis numeric, MojoodiTedad numeric, AVGPrice numeric,
               MojoodiPriceTotal numeric, IO smallint, FactorID bigint, TitleCode integer, FactorKind integer,
               RecType integer, YearCode bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT * FROM SP_INV_WarehouseCard(iYearCode, iSFactDate, iEFactDate, iGoodsCode, iG1Code, iG2Code, iG3Code,
                                   iStoreCode, iAccKCode, iAccMCode, iAccT1Code, iAccT2Code, iCostCode)
$$;
