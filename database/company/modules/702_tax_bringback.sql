-- Tax submission: what a packet carries of the books, and bringing the
-- authority back to the books, in one place (FUN_MOVADIAN_BringBack): for an
-- invoice in the books, one main packet (a record that may be sent takes the
-- first the authority accepted instead of sending another; every other one
-- accepted is cancelled), carrying the books' amounts after its corrections (a
-- correction is written only when what the authority holds differs from the
-- books, at most one waits, and one never sent is withdrawn once the
-- authority holds the books); for an invoice deleted, the cancellation of
-- every main packet it accepted. What each function wrote comes back as rows
-- (Kind 'taken', 'correction', 'cancellation' or 'withdrawn', and Line, the
-- sentence the user reads), which the program tallies.

-- ---------------------------------------------------------------- what a packet carries

-- The print of what a packet of invoice iFactorID of type iKind and pattern
-- iOlgo carries of the books, as the tax invoice is built from them: its
-- goods rows (tax id, name, unit, rate, amounts and taxes), the totals, the
-- gold figures in the gold pattern (3) only, the export figures in export
-- (7) only, the buyer's codes in type 1 only, and the buyer's branch code
-- (not the invoice's date: a correction goes with a date of its own; nor what
-- no packet carries, such as the goods' own codes or the wage's tax). Equal
-- prints: the books would send the same. NULL for an invoice not there.
-- bKept: of what is kept for its packets (FUN_SAL_MovadianFactor as kept),
-- as a packet about to go is built.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_PrintOf(bigint, integer, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PrintOf(iFactorID bigint, iKind integer, iOlgo integer,
                                                bKept boolean DEFAULT false)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT md5(string_agg(json_build_array(
             R.ShenaseTAX, R.GoodsName, R.UnitTAXCode, R.Tax, R.Tedad, R.Price, R.GoodsDiscont, R.TotRow_BeforDis,
             R.TotalRow_AfterDis, R.TaxGoods, R.OtherTAX, R.TotRowPrice, R.TAXCodeShobe, R.Sum_BeforDis,
             R.Sum_GoodsDiscont, R.Sum_AfterDis, R.Sum_TaxGoods, R.Sum_OtherTAX, R.Sum_KHALES,
             CASE WHEN G.Gold THEN json_build_array(R.GOLD_Ojrat, R.GOLD_Sod, R.GOLD_Amalkary, R.GOLD_Sum) END,
             CASE WHEN G.Export THEN json_build_array(R.SADERAT_Vazn, R.SADERAT_Arz, R.SADERAT_ArzKind,
                                                      R.SADERAT_ArzRate, R.SADERAT_ArzeshRiali,
                                                      R.SADERAT_ArzeshArzi) END,
             CASE WHEN G.Buyer THEN json_build_array(R.TAXPersonType, R.TAXCodeMeli, R.TAXShenaseMeli,
                                                     R.TAXCodePosti) END)::text,
             E'\n' ORDER BY R.ID))
      FROM FUN_SAL_MovadianFactor(iFactorID, bKept) AS R
     CROSS JOIN (SELECT COALESCE(iOlgo, 1) = 3 AS Gold, COALESCE(iOlgo, 1) = 7 AS Export,
                        COALESCE(iKind, 1) <> 2 AS Buyer) AS G);
END
$$;

-- The print of what the next packet of invoice iFactorID carries
-- (FUN_MOVADIAN_PrintOf), of the type and pattern its follow-ups take: its
-- main record's, else those of the last main packet it sent.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BooksPrint(iFactorID bigint)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT FUN_MOVADIAN_PrintOf(iFactorID, T.KindSorat, T.Olgo)
      FROM (SELECT NULL::integer AS KindSorat, NULL::integer AS Olgo, 3 AS Pick
            UNION ALL
            (SELECT M.KindSorat, M.Olgo, 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1)
            UNION ALL
            (SELECT P.KindSorat, P.Olgo, 2 FROM tbl_MovadianPacket AS P
              WHERE P.FactorID = iFactorID AND P.Mozo = 1 ORDER BY P.ID DESC LIMIT 1)) AS T
     ORDER BY T.Pick LIMIT 1);
END
$$;

-- The print packets kept before PrintForm 2 hold: every figure of the rows
-- and the buyer, whatever the packet's type and pattern.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_EveryFigurePrint(iFactorID bigint)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (
    SELECT md5(string_agg(json_build_array(
             R.GoodsCode, R.ShenaseTAX, R.GoodsName, R.UnitTAXCode, R.Tax, R.Tedad, R.Price, R.GoodsDiscont,
             R.TotRow_BeforDis, R.TotalRow_AfterDis, R.TaxGoods, R.OtherTAX, R.TotRowPrice, R.GOLD_TotRowPrice,
             R.GOLD_Ojrat, R.GOLD_Sod, R.GOLD_Amalkary, R.GOLD_Sum, R.GOLD_TAXOjrat, R.SADERAT_Vazn, R.SADERAT_Arz,
             R.SADERAT_ArzKind, R.SADERAT_ArzRate, R.SADERAT_ArzeshRiali, R.SADERAT_ArzeshArzi, R.TAXCodeMeli,
             R.TAXShenaseMeli, R.TAXCodePosti, R.TAXCodeShobe, R.TAXPersonType, R.Sum_BeforDis, R.Sum_GoodsDiscont,
             R.Sum_AfterDis, R.Sum_TaxGoods, R.Sum_OtherTAX, R.Sum_KHALES, R.Sum_GOLD_Khales)::text,
             E'\n' ORDER BY R.ID))
      FROM FUN_SAL_MovadianFactor(iFactorID) AS R);
END
$$;

-- ---------------------------------------------------------------- cancellations

-- Whether the packet with tax id sTaxID is cancelled or on its way to be: a
-- cancellation record names it (in any state: a refused one is sent again by
-- the user, one waiting is asked about), or a cancellation packet of it was
-- accepted. A packet of a cancellation record removed by hand is no way to
-- it until the authority accepts it (it may never). No tax id, none.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancelled(sTaxID text)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_Movadian AS M
                WHERE M.Mozo = 3 AND FUN_MOVADIAN_Key(M.Marja_TAXID) = FUN_MOVADIAN_IdKey(sTaxID))
    OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P
                WHERE P.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_IdKey(sTaxID) AND P.Decision = 'S')
$$;

-- Writes the cancellation (subject 3) of the packet with tax id sTaxID unless
-- it is cancelled already (or has no tax id): of year iYearCode, for invoice
-- iFactorID (NULL when the invoice is gone, its id being free for another, or
-- when what it cancels is not the packet the invoice keeps), with the date,
-- number, type and pattern given, a serial of its own, settlement 1,
-- unticked, and sWhy in its error list (NULL: none). Takes the serial lock
-- before it looks, so two computers never write two. True when written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Cancel(sTaxID text, iYearCode integer, iFactorID bigint, sDate text,
                                               iNum bigint, iKind integer, iOlgo integer, sWhy text)
RETURNS boolean
LANGUAGE plpgsql AS
$$
DECLARE
  vSerial bigint := FUN_MOVADIAN_NextSerial();
BEGIN
  IF FUN_MOVADIAN_IdKey(sTaxID) IS NULL OR FUN_MOVADIAN_Cancelled(sTaxID) THEN
    RETURN false;
  END IF;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (iYearCode, iFactorID, sDate, iNum, 3, vSerial, FUN_MOVADIAN_Key(sTaxID), iKind, iOlgo, 1, 0, '',
          FUN_MOVADIAN_OneError(sWhy), CASE WHEN sWhy IS NULL THEN NULL ELSE 0 END);
  RETURN true;
END
$$;

-- Writes the cancellation of the packet with tax id sTaxID, which the
-- authority accepted for a deleted invoice (FUN_MOVADIAN_Cancel, with the
-- reason in its error list); the sentence the user reads, NULL when it was
-- cancelled already.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CancelDeleted(sTaxID text, iYearCode integer, iFactorID bigint, sDate text,
                                                      iNum bigint, iKind integer, iOlgo integer)
RETURNS text
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_Cancel(sTaxID, iYearCode, iFactorID, sDate, iNum, iKind, iOlgo,
                         'فاکتور این صورت حساب حذف شده است و سازمان امور مالیاتی آن را پذیرفته بود') THEN
    RETURN format('صورت حساب ابطالی فاکتور حذف شده شماره %s صادر شد، چون سازمان امور مالیاتی آن را پذیرفته است',
                  iNum);
  END IF;
  RETURN NULL;
END
$$;

-- The corrections of invoice iFactorID not yet taken name sKept, the main
-- the invoice keeps at the authority (FUN_MOVADIAN_KeptMain), whatever they
-- named when written: one written while its main was undecided, or before
-- the main record took another packet or was set accepted by hand under
-- another tax id, never names a surplus main cancelled. (A cancellation
-- keeps what it names: one of another main is of the surplus one.)
DROP FUNCTION IF EXISTS FUN_MOVADIAN_CorrectionsFollowMain(bigint, text, text);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CorrectionsFollowMain(iFactorID bigint, sKept text)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_IdKey(sKept) IS NULL THEN
    RETURN;
  END IF;
  UPDATE tbl_Movadian AS F SET Marja_TAXID = FUN_MOVADIAN_IdKey(sKept)
   WHERE F.FactorID = iFactorID AND F.Mozo = 2 AND FUN_MOVADIAN_Sendable(F.Status)
     AND FUN_MOVADIAN_IdKey(F.Marja_TAXID) IS DISTINCT FROM FUN_MOVADIAN_IdKey(sKept);
END
$$;

-- Record iID takes packet iPacketID the authority accepted instead of sending
-- another: its status, ids, the day it was sent and its serial (where no
-- other record has it); a packet no record owns becomes its. The caller
-- holds the record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakePacket(iID bigint, iPacketID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_MovadianPacket AS P SET MovadianID = iID WHERE P.ID = iPacketID AND P.MovadianID IS NULL;
  UPDATE tbl_Movadian AS M
     SET Status = 'SUCCESS', IsServerError = 1, TIK = 0, TAXID = P.TAXID, REFID = P.REFID, UID = P.UID,
         Ersal_Date = P.Ersal_Date, Ersal_Time = P.Ersal_Time,
         Error = FUN_MOVADIAN_OneError('سازمان امور مالیاتی بسته ای را که پیش تر از این صورت حساب رفته بود پذیرفته '
                                       'است؛ این صورت حساب همان بسته است و دوباره فرستاده نمی شود'),
         Serial = CASE WHEN P.Serial IS NOT NULL AND NOT FUN_MOVADIAN_SerialTaken(P.Serial, M.ID)
                       THEN P.Serial ELSE M.Serial END
    FROM tbl_MovadianPacket AS P
   WHERE M.ID = iID AND P.ID = iPacketID;
END
$$;

-- ---------------------------------------------------------------- what the authority holds

-- What the authority holds under the main tax ids given, derived from the
-- answers about the packets that went under them and what they refer to, in
-- the authority's own order: one row per tax id a packet went under (each
-- main, its corrections and cancellations), and one per main that only a
-- record names (an import's, or one accepted before its packets were kept).
-- The authority takes a tax id once: the first packet under it that it
-- accepts holds it, and any other under it can only be refused.
--   Said   what the answers say of the tax id: 'S' a packet under it was
--          accepted, 'F' every one was refused (one the user retired as
--          never received counts as refused until an answer about it comes),
--          NULL not yet known
--   Holds  the same, but where the answers do not tell yet, a record set
--          accepted by hand under it (the hand's claim) counts as held
-- For a main (Mozo 1), what the authority holds of the sale under it:
--   Held     'S' held, 'X' held and cancelled, 'F' not held, NULL not yet known
--   Known    held by the authority's answer, not by a claim alone (a main
--            that only a record names has nothing to learn it from, and counts)
--   PacketID, Seq  its packet the authority accepted, and when that was learnt
--   Prints   what it holds of the books: the prints [Carried, KindSorat,
--            Olgo, PrintForm] of every packet of the main or of a correction of
--            it that may be the one the authority took last: a main comes
--            before every correction of it, a packet sent after another was
--            decided comes after that one, and one held on a claim (or
--            assumed) is decided after all others
--   Open     those of them still undecided (held on a claim): the packets
--            whose answers tell which of the prints it holds
-- iAssume, sAssume: as it would be were packet iAssume decided so ('S', 'F').
DROP FUNCTION IF EXISTS FUN_MOVADIAN_HeldUnder(text[], bigint, text);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_HeldUnder(sMains text[], iAssume bigint DEFAULT NULL, sAssume text DEFAULT NULL)
RETURNS TABLE (Mozo smallint, TaxID text, Main text, Said text, Holds text, Held text, Known boolean, PacketID bigint,
               Seq bigint, Prints jsonb, Open bigint[])
LANGUAGE sql STABLE AS
$$
WITH P AS (
  SELECT X.ID, X.Mozo, X.TAXID::text AS TaxID, (CASE WHEN X.Mozo = 1 THEN X.TAXID ELSE X.Marja_TAXID END)::text AS Main,
         X.Carried, X.KindSorat, X.Olgo, X.PrintForm, X.SentSeq,
         CASE WHEN X.ID IS DISTINCT FROM iAssume THEN X.DecidedSeq END AS DecidedSeq,
         CASE WHEN X.ID IS DISTINCT FROM iAssume THEN COALESCE(X.Decision, CASE WHEN X.NotReceived = 1 THEN 'F' END)
              WHEN sAssume = 'S' AND EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O
                                              WHERE O.TAXID = X.TAXID AND O.ID <> X.ID AND O.Decision = 'S') THEN 'F'
              ELSE sAssume END AS D
    FROM tbl_MovadianPacket AS X
   WHERE X.TAXID IS NOT NULL
     AND ((X.Mozo = 1 AND X.TAXID = ANY (sMains)) OR (X.Mozo IN (2, 3) AND X.Marja_TAXID = ANY (sMains)))
), T AS (
  SELECT P.Mozo, P.TaxID, P.Main, CASE WHEN bool_or(P.D = 'S') THEN 'S' WHEN bool_and(P.D = 'F') THEN 'F' END AS Said,
         true AS Sent
    FROM P GROUP BY P.Mozo, P.TaxID, P.Main
  UNION ALL
  SELECT 1::smallint, K.TaxID, K.TaxID, NULL, false
    FROM (SELECT DISTINCT FUN_MOVADIAN_IdKey(S) AS TaxID FROM unnest(sMains) AS S) AS K
   WHERE K.TaxID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM P WHERE P.Mozo = 1 AND P.TaxID = K.TaxID)
), H AS (
  SELECT T.Mozo, T.TaxID, T.Main, T.Said, T.Sent,
         COALESCE(T.Said, CASE WHEN EXISTS (SELECT 1 FROM tbl_Movadian AS M
                                             WHERE FUN_MOVADIAN_Key(M.TAXID) = T.TaxID AND COALESCE(M.Mozo, 1) = T.Mozo
                                               AND FUN_MOVADIAN_Accepted(M.Status)) THEN 'S' END) AS Holds
    FROM T
), C AS (
  SELECT P.* FROM P
    JOIN H AS O ON O.Mozo = P.Mozo AND O.TaxID = P.TaxID
    JOIN H AS M ON M.Mozo = 1 AND M.TaxID = P.Main
   WHERE P.Mozo IN (1, 2) AND M.Holds = 'S' AND O.Holds = 'S' AND (P.D = 'S' OR (O.Said IS NULL AND P.D IS NULL))
), L AS (
  SELECT C.* FROM C
   WHERE NOT EXISTS (SELECT 1 FROM C AS Q
                      WHERE Q.Main = C.Main AND ((C.Mozo = 1 AND Q.Mozo = 2) OR Q.SentSeq > C.DecidedSeq))
)
SELECT H.Mozo, H.TaxID, H.Main, H.Said, H.Holds,
       CASE WHEN H.Mozo <> 1 THEN NULL
            WHEN H.Holds IS DISTINCT FROM 'S' THEN H.Holds
            WHEN EXISTS (SELECT 1 FROM H AS X WHERE X.Mozo = 3 AND X.Main = H.TaxID AND X.Holds = 'S') THEN 'X'
            ELSE 'S' END,
       CASE WHEN H.Mozo = 1 THEN H.Said IS NOT NULL OR NOT H.Sent END,
       A.ID, A.DecidedSeq,
       CASE WHEN H.Mozo = 1
            THEN (SELECT COALESCE(jsonb_agg(DISTINCT jsonb_build_array(L.Carried, L.KindSorat, L.Olgo, L.PrintForm)),
                                  '[]'::jsonb)
                    FROM L WHERE L.Main = H.TaxID) END,
       CASE WHEN H.Mozo = 1 THEN ARRAY(SELECT L.ID FROM L WHERE L.Main = H.TaxID AND L.D IS NULL ORDER BY L.ID) END
  FROM H
  LEFT JOIN LATERAL (SELECT P.ID, P.DecidedSeq FROM P
                      WHERE H.Mozo = 1 AND P.Mozo = 1 AND P.TaxID = H.TaxID AND P.D = 'S'
                      ORDER BY P.DecidedSeq, P.ID LIMIT 1) AS A ON true
$$;

-- The main tax ids of invoice iFactorID: those its main packets went under,
-- and its main records' (one typed by hand, or an import's).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SaleMains(iFactorID bigint)
RETURNS text[]
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT ARRAY(SELECT P.TAXID::text FROM tbl_MovadianPacket AS P
              WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.TAXID IS NOT NULL
             UNION
             SELECT FUN_MOVADIAN_IdKey(M.TAXID) FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID AND COALESCE(M.Mozo, 1) = 1 AND FUN_MOVADIAN_IdKey(M.TAXID) IS NOT NULL)
$$;

-- ---------------------------------------------------------------- an invoice in the books

-- Whether the prints given (FUN_MOVADIAN_HeldUnder's Prints: the packets
-- that may be the one the authority took last) carried other than the books
-- of invoice iFactorID: true when one did, false when every one carried the
-- books, NULL when that is not known (none, or one went before its print was
-- kept). Each is weighed against the books printed as it was printed
-- (FUN_MOVADIAN_PrintOf of its own type and pattern, or every figure for one
-- kept before): a type or pattern changed on a record since changes nothing
-- the authority holds.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PrintsDiffer(jPrints jsonb, iFactorID bigint)
RETURNS boolean
LANGUAGE sql STABLE AS
$$
SELECT CASE WHEN COALESCE(jsonb_array_length(jPrints), 0) = 0
                 OR EXISTS (SELECT 1 FROM jsonb_array_elements(jPrints) AS E WHERE E ->> 0 IS NULL) THEN NULL
            ELSE EXISTS (SELECT 1 FROM jsonb_array_elements(jPrints) AS E
                          WHERE E ->> 0 IS DISTINCT FROM
                                CASE WHEN (E ->> 3)::integer = 1 THEN FUN_MOVADIAN_EveryFigurePrint(iFactorID)
                                     ELSE FUN_MOVADIAN_PrintOf(iFactorID, (E ->> 1)::integer, (E ->> 2)::integer) END)
       END
$$;

-- What the authority holds for the main with tax id sKept
-- (FUN_MOVADIAN_HeldUnder) against the books of invoice iFactorID: 'books'
-- when every packet that may be the one it took last carried the books;
-- 'other' when one carried other than the books and no answer awaited can
-- show it holds the books; 'awaited' when one can (a packet held on a claim,
-- undecided, were it the one accepted, leaves the authority holding the
-- books): a correction written now may carry what it holds already; NULL
-- when it is not known (it does not hold the main, or holds it cancelled, or
-- its packets went before their prints were kept).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Differs(text, bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Weigh(sKept text, iFactorID bigint)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vH record;
  vOpen bigint;
  vDiffers boolean;
BEGIN
  SELECT H.Held, H.Prints, H.Open INTO vH FROM FUN_MOVADIAN_HeldUnder(ARRAY[sKept]) AS H WHERE H.Mozo = 1;
  IF vH.Held IS DISTINCT FROM 'S' THEN
    RETURN NULL;
  END IF;
  vDiffers := FUN_MOVADIAN_PrintsDiffer(vH.Prints, iFactorID);
  IF vDiffers IS NULL THEN
    RETURN NULL;
  ELSIF NOT vDiffers THEN
    RETURN 'books';
  END IF;
  FOREACH vOpen IN ARRAY COALESCE(vH.Open, '{}') LOOP
    IF FUN_MOVADIAN_PrintsDiffer((SELECT H.Prints FROM FUN_MOVADIAN_HeldUnder(ARRAY[sKept], vOpen, 'S') AS H
                                   WHERE H.Mozo = 1), iFactorID) IS FALSE THEN
      RETURN 'awaited';
    END IF;
  END LOOP;
  RETURN 'other';
END
$$;

-- The main packet invoice iFactorID keeps at the authority: the one its main
-- record was accepted with (by the authority's answer, or by a hand's claim
-- no answer overturned; Known: by an answer); else the first main packet
-- the authority accepted that nothing cancels, which a main record that may
-- be sent (a hand let its packet go), or was set accepted by hand without a
-- tax id, takes instead of sending another (TakeID: that record; PacketID:
-- the packet). No row while none is kept: none was accepted, or the main
-- record still awaits its own packet's answer, which tells which the invoice
-- keeps.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_KeptMain(bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeptMain(iFactorID bigint)
RETURNS TABLE (TaxID text, PacketID bigint, TakeID bigint, Known boolean)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vMain tbl_Movadian%ROWTYPE;
  vFirst record;
BEGIN
  SELECT * INTO vMain FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1;
  IF vMain.ID IS NOT NULL AND FUN_MOVADIAN_Accepted(vMain.Status) AND FUN_MOVADIAN_IdKey(vMain.TAXID) IS NOT NULL THEN
    RETURN QUERY SELECT H.TaxID, NULL::bigint, NULL::bigint, H.Known
                   FROM FUN_MOVADIAN_HeldUnder(ARRAY[FUN_MOVADIAN_IdKey(vMain.TAXID)]) AS H
                  WHERE H.Mozo = 1 AND H.Held IN ('S', 'X');
    RETURN;
  END IF;
  SELECT H.TaxID, H.PacketID INTO vFirst
    FROM FUN_MOVADIAN_HeldUnder(FUN_MOVADIAN_SaleMains(iFactorID)) AS H
    JOIN tbl_MovadianPacket AS P ON P.ID = H.PacketID
   WHERE H.Mozo = 1 AND H.Held = 'S' AND P.FactorID = iFactorID AND NOT FUN_MOVADIAN_Cancelled(H.TaxID)
   ORDER BY H.Seq, H.PacketID LIMIT 1;
  IF vFirst.PacketID IS NULL THEN
    RETURN;
  ELSIF vMain.ID IS NULL THEN
    RETURN QUERY SELECT vFirst.TaxID, vFirst.PacketID, NULL::bigint, true;
  ELSIF FUN_MOVADIAN_Sendable(vMain.Status) OR FUN_MOVADIAN_Accepted(vMain.Status) THEN
    RETURN QUERY SELECT vFirst.TaxID, vFirst.PacketID, vMain.ID, true;
  END IF;
END
$$;

-- Every other main of invoice iFactorID the authority holds gets its
-- cancellation, the kept one (tax id sKept) being held by the authority's
-- answer (of year iYearCode where the packet keeps none, numbered iNum): a
-- hand's claim alone cancels nothing, since the hand may have read the
-- site's other main, and cancelling that could leave the sale held nowhere.
-- Rows of what was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_CancelOtherMains(iFactorID bigint, sKept text, iYearCode integer, iNum bigint)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vP record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM FUN_MOVADIAN_HeldUnder(ARRAY[sKept]) AS H WHERE H.Mozo = 1 AND H.Held = 'S' AND H.Known) THEN
    RETURN;
  END IF;
  FOR vP IN SELECT P.TAXID, P.YearCode, P.Factor_Date, P.KindSorat, P.Olgo
              FROM FUN_MOVADIAN_HeldUnder(FUN_MOVADIAN_SaleMains(iFactorID)) AS H
              JOIN tbl_MovadianPacket AS P ON P.ID = H.PacketID
             WHERE H.Mozo = 1 AND H.Held = 'S' AND H.TaxID <> sKept AND P.FactorID = iFactorID
             ORDER BY H.Seq, H.PacketID LOOP
    IF FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(vP.YearCode, iYearCode), NULL, vP.Factor_Date, iNum, vP.KindSorat,
                           vP.Olgo,
                           'سازمان امور مالیاتی دو بسته اصلی از این فاکتور را پذیرفته است؛ این صورت حساب ابطالی '
                           'بسته زیادی است') THEN
      Kind := 'cancellation';
      Line := format('صورت حساب ابطالی فاکتور شماره %s صادر شد، چون سازمان امور مالیاتی دو بسته اصلی از آن را '
                     'پذیرفته است و یکی از آنها زیادی است', iNum);
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;

-- What a record set accepted by hand says once the authority refused every
-- packet under its tax id (iNum NULL: in its own errors), and what a
-- follow-up withdrawn for naming a main the authority does not hold says.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_OverturnedText(iMozo integer, iNum bigint)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE WHEN iNum IS NULL
            THEN 'این صورت حساب به دست «ارسال موفق» شده بود، اما سازمان امور مالیاتی بسته آن را نپذیرفت؛ پاسخ سازمان '
                 'بر گفته دست مقدم است، پس وضعیت آن دوباره «خطا در ارسال» شد و می توان آن را دوباره فرستاد'
            ELSE format('صورت حساب %s فاکتور شماره %s به دست «ارسال موفق» شده بود، اما سازمان امور مالیاتی بسته آن را '
                        'نپذیرفت؛ وضعیت آن دوباره «خطا در ارسال» شد (خطاها: F1)',
                        CASE iMozo WHEN 2 THEN 'اصلاحی' WHEN 3 THEN 'ابطالی' ELSE 'اصلی' END, iNum) END
$$;

-- Every record accepted under a tax id of the mains given (or of their
-- corrections and cancellations) every packet under which the authority
-- refused: a hand set it accepted, and the authority's answer overrules it.
-- It is refused again ("FAILED", to be sent again), with the authority's
-- words and why in its errors. Rows of what was done.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Overturn(sMains text[])
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vR record;
BEGIN
  FOR vR IN
    UPDATE tbl_Movadian AS M
       SET Status = 'FAILED', IsServerError = 1, TIK = 0,
           Error = concat_ws(',', NULLIF(btrim((SELECT P.Error FROM tbl_MovadianPacket AS P
                                                 WHERE P.TAXID = H.TaxID AND P.Mozo = H.Mozo AND P.Decision = 'F'
                                                 ORDER BY P.DecidedSeq DESC NULLS LAST, P.ID DESC LIMIT 1)), ''),
                             FUN_MOVADIAN_OneError(FUN_MOVADIAN_OverturnedText(H.Mozo, NULL)))
      FROM FUN_MOVADIAN_HeldUnder(sMains) AS H
     WHERE H.Said = 'F' AND FUN_MOVADIAN_Key(M.TAXID) = H.TaxID AND COALESCE(M.Mozo, 1) = H.Mozo
       AND FUN_MOVADIAN_Accepted(M.Status)
    RETURNING M.ID, COALESCE(M.Mozo, 1) AS Mozo, M.FactorID, M.Factor_Num
  LOOP
    -- one whose invoice is gone goes as the delete takes a refused record
    PERFORM FUN_MOVADIAN_RemoveOrphan(vR.ID, vR.Mozo, vR.FactorID, 'FAILED');
    Kind := 'overturned';
    Line := FUN_MOVADIAN_OverturnedText(vR.Mozo, vR.Factor_Num);
    RETURN NEXT;
  END LOOP;
END
$$;

-- The corrections and cancellations that may be sent naming a main of those
-- given the authority does not hold (it refused every packet under it) are
-- withdrawn: it can only refuse them. Rows of what was done.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WithdrawUnheld(sMains text[])
RETURNS TABLE (Kind text, Line text)
LANGUAGE sql AS
$$
WITH Gone AS (
  DELETE FROM tbl_Movadian AS M
   USING FUN_MOVADIAN_HeldUnder(sMains) AS H
   WHERE H.Mozo = 1 AND H.Held = 'F' AND M.Mozo IN (2, 3) AND FUN_MOVADIAN_Key(M.Marja_TAXID) = H.TaxID
     AND FUN_MOVADIAN_Sendable(M.Status)
  RETURNING M.Mozo, M.Factor_Num)
SELECT 'withdrawn'::text,
       format('صورت حساب %s فاکتور شماره %s برداشته شد، چون سازمان امور مالیاتی صورت حساب اصلی ای را که نام '
              'می برد نپذیرفته است', CASE G.Mozo WHEN 2 THEN 'اصلاحی' ELSE 'ابطالی' END, G.Factor_Num)
  FROM Gone AS G
$$;

-- Each of records iIDs that is a correction or a cancellation and may be
-- sent takes its own packet the authority accepted (for a cancellation, any
-- accepted cancellation of the same packet: the authority refuses a second)
-- instead of sending another. Rows of what was done. The caller holds the
-- records.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TakeOwnPackets(iIDs bigint[])
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vR record;
BEGIN
  FOR vR IN SELECT M.ID, M.Mozo, M.Factor_Num, P.ID AS PacketID FROM tbl_Movadian AS M
              JOIN LATERAL (SELECT P.ID FROM tbl_MovadianPacket AS P
                             WHERE P.Decision = 'S' AND P.Mozo = M.Mozo
                               AND (P.MovadianID = M.ID
                                    OR (M.Mozo = 3 AND P.Marja_TAXID = FUN_MOVADIAN_IdKey(M.Marja_TAXID)))
                             ORDER BY P.DecidedSeq, P.ID LIMIT 1) AS P ON true
             WHERE M.ID = ANY (iIDs) AND M.Mozo IN (2, 3) AND FUN_MOVADIAN_Sendable(M.Status)
             ORDER BY M.ID LOOP
    PERFORM FUN_MOVADIAN_TakePacket(vR.ID, vR.PacketID);
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(vR.Mozo, vR.Factor_Num);
    RETURN NEXT;
  END LOOP;
END
$$;

-- The corrections of invoice iFactorID (numbered iNum) that may be sent are
-- withdrawn: the authority holds the books, which is all they would carry.
-- So whatever became of their packets: one refused would go again carrying
-- what the authority holds, and one let go by hand that the authority takes
-- after all is brought back to the books when that is learnt. Rows of what
-- was done.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WithdrawCorrections(iFactorID bigint, iNum bigint)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vID bigint;
BEGIN
  FOR vID IN DELETE FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID AND M.Mozo = 2 AND FUN_MOVADIAN_Sendable(M.Status)
             RETURNING M.ID LOOP
    Kind := 'withdrawn';
    Line := format('صورت حساب اصلاحی فاکتور شماره %s برداشته شد، چون سازمان امور مالیاتی همان مبالغ دفاتر را '
                   'پذیرفته است', iNum);
    RETURN NEXT;
  END LOOP;
END
$$;

-- Writes the correction invoice iFactorID owes of the main packet with tax
-- id sKept, unless a correction of the invoice waits to be sent or answered
-- or a return of it is recorded: it carries the books when it is sent. Its
-- year, date, type, pattern and contract are the main record's, else the
-- kept packet's; bSaved: owed by the invoice's save (the user is told the
-- save's own word), else by what the authority holds (the record says why).
-- Rows of what was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_WriteCorrection(iFactorID bigint, sKept text, bSaved boolean,
                                                        iYearCode integer)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vHead record;
  vMain tbl_Movadian%ROWTYPE;
  vKept tbl_MovadianPacket%ROWTYPE;
BEGIN
  PERFORM FUN_CheckText(sKept, 'شماره مالیاتی مرجع', 100);
  PERFORM FUN_MOVADIAN_Lock();
  IF EXISTS (SELECT 1 FROM tbl_Movadian AS M
              WHERE M.FactorID = iFactorID
                AND (M.Mozo = 4 OR (M.Mozo = 2 AND NOT FUN_MOVADIAN_Accepted(M.Status)))) THEN
    RETURN;
  END IF;
  SELECT H.YearCode, H.Factor_Num INTO vHead FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID;
  SELECT * INTO vMain FROM tbl_Movadian AS M WHERE M.FactorID = iFactorID AND M.Mozo = 1 ORDER BY M.ID LIMIT 1;
  SELECT * INTO vKept FROM tbl_MovadianPacket AS P
   WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID = sKept
   ORDER BY P.DecidedSeq, P.ID LIMIT 1;
  INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Date, Factor_Num, Mozo, Serial, Marja_TAXID, KindSorat, Olgo,
                            Tasvieh, TIK, Peyman_Num, Error, IsServerError)
  VALUES (COALESCE(vMain.YearCode, iYearCode, vHead.YearCode), iFactorID, COALESCE(vMain.Factor_Date, vKept.Factor_Date),
          vHead.Factor_Num, 2, FUN_MOVADIAN_NextSerial(), sKept, COALESCE(vMain.KindSorat, vKept.KindSorat),
          COALESCE(vMain.Olgo, vKept.Olgo), 1, 0, COALESCE(vMain.Peyman_Num, ''),
          CASE WHEN NOT bSaved
               THEN FUN_MOVADIAN_OneError('مبالغ این فاکتور در دفاتر با آنچه سازمان امور مالیاتی پذیرفته است فرق دارد؛ '
                                          'این صورت حساب اصلاحی آن را با دفاتر یکی می کند') END,
          CASE WHEN NOT bSaved THEN 0 END);
  Kind := 'correction';
  Line := CASE WHEN bSaved THEN 'صورت حساب اصلاحی صادر شد'
               ELSE format('صورت حساب اصلاحی فاکتور شماره %s صادر شد، چون مبالغ فاکتور در دفاتر با آنچه سازمان امور '
                           'مالیاتی پذیرفته است فرق دارد', vHead.Factor_Num) END;
  RETURN NEXT;
END
$$;

-- Brings the authority back to the books for invoice iFactorID, which is in
-- the books: after a packet of it was decided, before one of its records is
-- sent, when it is saved, and when one of its records is removed or set
-- accepted by hand. In turn, reading what the authority holds
-- (FUN_MOVADIAN_HeldUnder): a record set accepted by hand whose packets the
-- authority refused is refused again (FUN_MOVADIAN_Overturn); the main
-- packet the invoice keeps (FUN_MOVADIAN_KeptMain), taken by its main record
-- where it may, and named by its corrections not yet taken; every other main
-- the authority holds cancelled; each of its
-- follow-ups that may be sent takes its own packet the authority accepted
-- (FUN_MOVADIAN_TakeOwnPackets); follow-ups naming a main the authority does
-- not hold withdrawn; then what the authority holds for the kept main
-- against the books (FUN_MOVADIAN_Weigh; where that is not known and
-- bSaved, the save changed what the packet carries: sPrintBefore, the print
-- before it): holding the books, a correction that may be sent is withdrawn;
-- holding other, a correction is written; while an answer awaited may show
-- it holds the books, that answer tells. Rows of what was done. The caller holds
-- the invoice and its records (FUN_MOVADIAN_LockConcerned), or the invoice
-- for update (its save).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_Reconcile(bigint, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBackInvoice(iFactorID bigint, iYearCode integer DEFAULT NULL,
                                                         bSaved boolean DEFAULT false, sPrintBefore text DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vHead record;
  vKept record;
  vWeighed text;
BEGIN
  SELECT H.FactorID, H.YearCode, H.Factor_Num INTO vHead
    FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR KEY SHARE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_Overturn(FUN_MOVADIAN_SaleMains(iFactorID));
  SELECT * INTO vKept FROM FUN_MOVADIAN_KeptMain(iFactorID);
  IF vKept.TaxID IS NOT NULL AND vKept.TakeID IS NOT NULL THEN
    -- the packet is the record's from now on, its serial too
    UPDATE tbl_MovadianPacket AS P SET MovadianID = vKept.TakeID WHERE P.ID = vKept.PacketID;
    PERFORM FUN_MOVADIAN_TakePacket(vKept.TakeID, vKept.PacketID);
    Kind := 'taken';
    Line := FUN_MOVADIAN_TakenText(1, vHead.Factor_Num);
    RETURN NEXT;
  END IF;
  IF vKept.TaxID IS NOT NULL THEN
    PERFORM FUN_MOVADIAN_CorrectionsFollowMain(iFactorID, vKept.TaxID);
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_CancelOtherMains(iFactorID, vKept.TaxID,
                                                             COALESCE(iYearCode, vHead.YearCode), vHead.Factor_Num);
  END IF;
  -- a follow-up of the invoice taking back its own packet the authority
  -- accepted changes what the authority is known to hold: that comes first,
  -- and the books are weighed against what it holds after it
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_TakeOwnPackets(ARRAY(SELECT M.ID FROM tbl_Movadian AS M
                                                               WHERE M.FactorID = iFactorID AND M.Mozo IN (2, 3)));
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_WithdrawUnheld(FUN_MOVADIAN_SaleMains(iFactorID));
  IF vKept.TaxID IS NULL THEN
    RETURN;
  END IF;
  vWeighed := FUN_MOVADIAN_Weigh(vKept.TaxID, iFactorID);
  IF vWeighed IS NULL THEN
    -- what the authority holds is not known: only a save that changed what
    -- the packet carries owes it a correction
    IF NOT bSaved OR sPrintBefore IS NOT DISTINCT FROM FUN_MOVADIAN_BooksPrint(iFactorID) THEN
      RETURN;
    END IF;
  ELSIF vWeighed = 'awaited' THEN
    RETURN;
  ELSIF vWeighed = 'books' THEN
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_WithdrawCorrections(iFactorID, vHead.Factor_Num);
    RETURN;
  END IF;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_WriteCorrection(iFactorID, vKept.TaxID, bSaved, iYearCode);
END
$$;

-- ---------------------------------------------------------------- packets known by their tax ids

-- Brings the authority back to the books for the packets with the tax ids
-- given (those of a packet just decided, or of a record sent or removed, and
-- those they correct or cancel), reading what the authority holds under
-- their mains (FUN_MOVADIAN_HeldUnder): a record set accepted by hand whose
-- packets the authority refused is refused again; a correction or
-- cancellation record that may be sent takes its own packet the authority
-- accepted (FUN_MOVADIAN_TakeOwnPackets); follow-ups naming a main the
-- authority does not hold are withdrawn; and a main the authority holds by
-- its answer whose invoice is gone gets its cancellation. Rows of what was
-- done. The caller holds what FUN_MOVADIAN_LockConcerned takes.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBackPackets(sTaxIDs text[], iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vKeys text[] := ARRAY(SELECT DISTINCT FUN_MOVADIAN_IdKey(T) FROM unnest(sTaxIDs) AS T
                         WHERE FUN_MOVADIAN_IdKey(T) IS NOT NULL);
  vMains text[];
  vR record;
BEGIN
  IF cardinality(vKeys) = 0 THEN
    RETURN;
  END IF;
  vMains := ARRAY(SELECT K FROM unnest(vKeys) AS K
                  UNION SELECT P.Marja_TAXID FROM tbl_MovadianPacket AS P
                         WHERE P.TAXID = ANY (vKeys) AND P.Mozo IN (2, 3) AND P.Marja_TAXID IS NOT NULL);
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_Overturn(vMains);
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_TakeOwnPackets(ARRAY(
    SELECT M.ID FROM tbl_Movadian AS M
     WHERE M.Mozo IN (2, 3)
       AND (FUN_MOVADIAN_IdKey(M.Marja_TAXID) = ANY (vKeys) OR FUN_MOVADIAN_IdKey(M.TAXID) = ANY (vKeys)
            OR EXISTS (SELECT 1 FROM tbl_MovadianPacket AS O WHERE O.MovadianID = M.ID AND O.TAXID = ANY (vKeys)))));
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_WithdrawUnheld(vMains);
  -- a main held whose invoice is gone, named by its record's invoice id
  -- while that record is kept (it names the deleted invoice so), else by its
  -- number only: the id is free for another
  FOR vR IN SELECT H.TaxID, COALESCE(O.YearCode, M.YearCode) AS YearCode,
                   COALESCE(O.Factor_Date, M.Factor_Date) AS Factor_Date,
                   COALESCE(O.Factor_Num, M.Factor_Num) AS Factor_Num, COALESCE(O.KindSorat, M.KindSorat) AS KindSorat,
                   COALESCE(O.Olgo, M.Olgo) AS Olgo,
                   (SELECT R.FactorID FROM tbl_Movadian AS R WHERE R.ID = O.MovadianID) AS RecordFactor
              FROM FUN_MOVADIAN_HeldUnder(vMains) AS H
              LEFT JOIN tbl_MovadianPacket AS O ON O.ID = H.PacketID
              LEFT JOIN LATERAL (SELECT R.* FROM tbl_Movadian AS R
                                  WHERE O.ID IS NULL AND COALESCE(R.Mozo, 1) = 1 AND FUN_MOVADIAN_Accepted(R.Status)
                                    AND FUN_MOVADIAN_Key(R.TAXID) = H.TaxID
                                  ORDER BY R.ID LIMIT 1) AS M ON true
             WHERE H.Mozo = 1 AND H.Held = 'S' AND H.Known AND (O.ID IS NOT NULL OR M.ID IS NOT NULL)
               AND NOT EXISTS (SELECT 1 FROM tbl_Factor_Header AS F WHERE F.FactorID = COALESCE(O.FactorID, M.FactorID))
             ORDER BY 1 LOOP
    Line := FUN_MOVADIAN_CancelDeleted(vR.TaxID, COALESCE(vR.YearCode, iYearCode), vR.RecordFactor, vR.Factor_Date,
                                       vR.Factor_Num, vR.KindSorat, vR.Olgo);
    IF Line IS NOT NULL THEN
      Kind := 'cancellation';
      RETURN NEXT;
    END IF;
  END LOOP;
END
$$;

-- ---------------------------------------------------------------- the one way in

-- Brings the authority back to the books for the invoices given and those of
-- the main packets under the tax ids given (those in the books:
-- FUN_MOVADIAN_BringBackInvoice), and the packets with the tax ids given
-- (FUN_MOVADIAN_BringBackPackets). A record's change concerns the invoice of
-- the main it corrects or cancels even where the record names no invoice (a
-- surplus main's cancellation): removed, that invoice writes it again. Rows
-- of what was done. The caller holds what FUN_MOVADIAN_LockConcerned takes
-- for them.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_BringBack(bigint, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BringBack(iFactorIDs bigint[], sTaxIDs text[], iYearCode integer DEFAULT NULL)
RETURNS TABLE (Kind text, Line text)
LANGUAGE plpgsql AS
$$
DECLARE
  vF bigint;
BEGIN
  FOR vF IN SELECT F FROM unnest(iFactorIDs) AS F WHERE F IS NOT NULL
            UNION SELECT F FROM FUN_MOVADIAN_MainInvoices(ARRAY(SELECT FUN_MOVADIAN_IdKey(T) FROM unnest(sTaxIDs) AS T)) AS F
            ORDER BY 1 LOOP
    RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBackInvoice(vF, iYearCode);
  END LOOP;
  RETURN QUERY SELECT * FROM FUN_MOVADIAN_BringBackPackets(sTaxIDs, iYearCode);
END
$$;


-- ---------------------------------------------------------------- an invoice saved or deleted

-- What saving invoice iFactorID owes the authority, once its rows are
-- written (sPrintBefore: what its packet would have carried before the save,
-- FUN_MOVADIAN_BooksPrint): a correction when the authority accepted it and
-- holds other than the books now, none when nothing its packet carries
-- changed (only its description, say), and at most one waiting. The caller
-- holds the invoice for update. The notice the program shows once the save
-- is committed; NULL when nothing was written.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_FollowUp(bigint, integer, integer);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceSaved(iFactorID bigint, sPrintBefore text, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE sql AS
$$
SELECT string_agg(D.Line, E'\n') FROM FUN_MOVADIAN_BringBackInvoice(iFactorID, iYearCode, true, sPrintBefore) AS D
$$;

-- What deleting invoice iFactorID owes the authority, before it is deleted:
-- the cancellation of every main packet of it the authority accepted and
-- nothing cancels yet (the main record's, and any other sent after a hand let
-- the first go). The caller holds the invoice for update. The notice the
-- program shows once the delete is committed; NULL when nothing was written.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceDeleted(iFactorID bigint, iYearCode integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  vMain record;
  vP tbl_MovadianPacket%ROWTYPE;
  vAny boolean := false;
BEGIN
  PERFORM FUN_MOVADIAN_LockRecords(iFactorID, NULL);
  SELECT M.YearCode, M.Status, M.Factor_Date, COALESCE(H.Factor_Num, M.Factor_Num) AS Factor_Num, M.TAXID,
         M.KindSorat, M.Olgo
    INTO vMain
    FROM tbl_Movadian AS M LEFT JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID
   WHERE M.Mozo = 1 AND M.FactorID = iFactorID
   ORDER BY M.ID LIMIT 1;
  IF FOUND AND FUN_MOVADIAN_Accepted(vMain.Status) THEN
    vAny := FUN_MOVADIAN_Cancel(vMain.TAXID, COALESCE(iYearCode, vMain.YearCode), iFactorID, vMain.Factor_Date,
                                vMain.Factor_Num, vMain.KindSorat, vMain.Olgo, NULL);
  END IF;
  FOR vP IN SELECT * FROM tbl_MovadianPacket AS P
             WHERE P.FactorID = iFactorID AND P.Mozo = 1 AND P.Decision = 'S' AND P.TAXID IS NOT NULL
             ORDER BY P.DecidedSeq, P.ID LOOP
    vAny := FUN_MOVADIAN_Cancel(vP.TAXID, COALESCE(iYearCode, vP.YearCode), iFactorID, vP.Factor_Date,
                                COALESCE(vMain.Factor_Num, vP.Factor_Num), vP.KindSorat, vP.Olgo, NULL) OR vAny;
  END LOOP;
  RETURN CASE WHEN vAny THEN 'صورت حساب ابطالی صادر شد' END;
END
$$;
