-- Vouchers: numbering, loading into and saving from this computer's scratch
-- table, deleting, the posting calls other subsystems make, the voucher list
-- and the three print layouts. Every save and delete runs inside the caller's
-- statement, so it is all or nothing; numbers are taken under a per-year lock.

-- ---------------------------------------------------------------- numbering

-- Serialises everything that takes or checks a voucher number of one year,
-- until the end of the calling transaction.
CREATE OR REPLACE FUNCTION FUN_ACC_LockSanadNumber(iYearCode bigint)
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.SanadNumber'), iYearCode::integer) $$;

-- The number a new voucher of the year takes: one above the largest.
CREATE OR REPLACE FUNCTION FUN_GETMAX_SanadNumber(iYearCode bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT COALESCE(MAX(Sanad_Num), 0) + 1 FROM tbl_Document_Header WHERE YearCode = iYearCode $$;

-- ---------------------------------------------------------------- account check

-- True when the four-part code names an account of the chart (0 for the levels
-- it does not use; a second detail account must be linked under its first
-- detail account).
CREATE OR REPLACE FUNCTION FUN_ACC_HesabExists(K bigint, M bigint, T1 bigint, T2 bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT CASE
  WHEN COALESCE(K, 0) = 0 THEN false
  WHEN COALESCE(M, 0) = 0 THEN COALESCE(T1, 0) = 0 AND COALESCE(T2, 0) = 0
       AND EXISTS (SELECT 1 FROM tbl_Kol WHERE Code = K)
  WHEN COALESCE(T1, 0) = 0 THEN COALESCE(T2, 0) = 0
       AND EXISTS (SELECT 1 FROM tbl_Moeen WHERE KolCode = K AND Code = M)
  WHEN COALESCE(T2, 0) = 0 THEN
       EXISTS (SELECT 1 FROM tbl_First_Tafsili WHERE KolCode = K AND MoeenCode = M AND Code = T1)
  ELSE EXISTS (SELECT 1 FROM tbl_HesabRelation AS R JOIN tbl_Second_Tafsili AS S ON S.GroupCode = R.TafGroupCode
               WHERE R.KolCode = K AND R.MoeenCode = M AND R.Taf1Code = T1 AND S.Code = T2)
END
$$;

-- ---------------------------------------------------------------- voucher date

-- Refuses a voucher date that is not a whole Solar date inside the financial
-- year (its start and end dates; a year without them spans its year name).
-- A voucher dated outside its year falls out of every date-ranged report.
CREATE OR REPLACE FUNCTION FUN_ACC_CheckSanadDate(iYearCode bigint, Sanad_Date text)
RETURNS void
LANGUAGE sql STABLE AS
$$
  SELECT FUN_CheckYearDate(iYearCode, Sanad_Date, 'تاریخ سند')
$$;

-- A line carries its voucher's date (for the indexes that list an account's
-- lines in date order). These two triggers are the one place that keeps it:
-- a line written or moved to another voucher takes its header's date, whatever
-- the writer gave, and a header whose date changes passes it to its lines. So
-- every path (the voucher save, postings of invoices, receipts and payroll,
-- the opening and closing vouchers, imports, a plain UPDATE) keeps them equal.
-- A line locks its header before it reads the date: a re-dating under way in
-- another transaction is waited for and read as it commits, and one that
-- comes after waits for the line and then reaches it (under READ COMMITTED,
-- where the re-dating's statement sees what committed before it).
CREATE OR REPLACE FUNCTION FUN_ACC_LineTakesSanadDate()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  SELECT H.Sanad_Date INTO NEW.Sanad_Date FROM tbl_Document_Header AS H WHERE H.SanadID = NEW.SanadID
     FOR NO KEY UPDATE;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Document_Detail_SanadDate
  BEFORE INSERT OR UPDATE OF SanadID, Sanad_Date ON tbl_Document_Detail
  FOR EACH ROW EXECUTE FUNCTION FUN_ACC_LineTakesSanadDate();

CREATE OR REPLACE FUNCTION FUN_ACC_HeaderGivesSanadDate()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_Document_Detail AS D SET Sanad_Date = NEW.Sanad_Date
   WHERE D.SanadID = NEW.SanadID AND D.Sanad_Date IS DISTINCT FROM NEW.Sanad_Date;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Document_Header_SanadDate
  AFTER UPDATE OF Sanad_Date ON tbl_Document_Header
  FOR EACH ROW WHEN (OLD.Sanad_Date IS DISTINCT FROM NEW.Sanad_Date)
  EXECUTE FUNCTION FUN_ACC_HeaderGivesSanadDate();

-- ---------------------------------------------------------------- load

-- A fingerprint of a saved voucher as it stands (header and lines): equal
-- fingerprints taken at two moments mean nobody changed it in between. NULL
-- for a voucher that does not exist.
CREATE OR REPLACE FUNCTION FUN_ACC_DocumentStamp(SanadID bigint)
RETURNS text
LANGUAGE sql STABLE AS
$$
SELECT md5(ROW(H.YearCode, H.Sanad_Num, H.Sanad_Date, H.SanadComment, H.SanadKind, H.Editable, H.FactorID)::text ||
           COALESCE((SELECT string_agg(ROW(D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.CostCode, D.Comment, D.Bed,
                                           D.Bes, D.TIK, D.CheckGUID)::text, ';' ORDER BY D.ID)
                       FROM tbl_Document_Detail AS D WHERE D.SanadID = H.SanadID), ''))
  FROM tbl_Document_Header AS H
 WHERE H.SanadID = FUN_ACC_DocumentStamp.SanadID
$$;

-- Leaves in the scratch table exactly the lines of voucher SN of the year, in
-- their entry order, with the accounts' full names, as the lines of that
-- voucher (FUN_WorkOriginSet). Returns its fingerprint. Lines the user typed
-- and did not save go only when bDropUnsaved says the user dropped them
-- (FUN_WorkLoadGuard); otherwise the load is refused.
DROP FUNCTION IF EXISTS SP_ACC_FillDocument(bigint, bigint, text);
CREATE OR REPLACE FUNCTION SP_ACC_FillDocument(SN bigint, iYearCode bigint, TEMPDocTable text,
                                               bDropUnsaved boolean DEFAULT false)
RETURNS text
LANGUAGE plpgsql AS
$$
DECLARE
  t text := FUN_QuoteTempTable(TEMPDocTable);
  vID bigint;
  vStamp text;
BEGIN
  PERFORM FUN_WorkLoadGuard('acc', ARRAY[TEMPDocTable], bDropUnsaved);
  SELECT H.SanadID INTO vID FROM tbl_Document_Header AS H WHERE H.YearCode = iYearCode AND H.Sanad_Num = SN;
  vStamp := FUN_ACC_DocumentStamp(vID);
  PERFORM FUN_WorkClear(ARRAY[TEMPDocTable]);
  EXECUTE format(
    'INSERT INTO %s (Kol, Moeen, FirstTaf, SecondTaf, CostCode, HesabName, Comment, Bed, Bes, TIK, CheckGUID)
     SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.CostCode, LEFT(H.HesabName, 255), D.Comment,
            D.Bed, D.Bes, D.TIK, D.CheckGUID
       FROM tbl_Document_Detail AS D
       LEFT JOIN VW_HCodeTotal AS H
              ON H.Kol = D.Kol AND H.Moeen = D.Moeen AND H.FirstTafsili = D.FirstTaf
             AND H.SecondTafsili = D.SecondTaf
      WHERE D.SanadID = $1
      ORDER BY D.ID', t)
  USING vID;
  PERFORM FUN_WorkOriginSet(ARRAY[TEMPDocTable], COALESCE(vID, 0), SN, vStamp, '');
  RETURN vStamp;
END
$$;

-- The work tables' rule (modules/305_framework_work_tables.sql) on vouchers:
-- where voucher SanadID stands now.
CREATE OR REPLACE FUNCTION FUN_ACC_WorkNow(SanadID bigint,
  OUT DocNum bigint, OUT YearCode bigint, OUT Scope text, OUT Stamp text)
LANGUAGE sql STABLE AS
$$
SELECT H.Sanad_Num, H.YearCode::bigint, ''::text, FUN_ACC_DocumentStamp(H.SanadID)
  FROM tbl_Document_Header AS H
 WHERE H.SanadID = FUN_ACC_WorkNow.SanadID
$$;

-- The saved voucher whose lines the scratch table holds exactly, as its save
-- stores them (blank lines left out, no cost centre as 0), looked for among
-- the vouchers holding the first line; NULL for none.
CREATE OR REPLACE FUNCTION FUN_ACC_WorkMatch(Tables text[])
RETURNS bigint
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vRows text[];
  vK bigint;
  vM bigint;
  vT1 bigint;
  vT2 bigint;
  vBed numeric;
  vBes numeric;
BEGIN
  EXECUTE format(
    'SELECT array_agg(ROW(Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes)::text ORDER BY ID),
            (array_agg(Kol ORDER BY ID))[1], (array_agg(Moeen ORDER BY ID))[1], (array_agg(FirstTaf ORDER BY ID))[1],
            (array_agg(SecondTaf ORDER BY ID))[1], (array_agg(Bed ORDER BY ID))[1], (array_agg(Bes ORDER BY ID))[1]
       FROM (SELECT ID, COALESCE(Kol, 0) AS Kol, COALESCE(Moeen, 0) AS Moeen, COALESCE(FirstTaf, 0) AS FirstTaf,
                    COALESCE(SecondTaf, 0) AS SecondTaf, COALESCE(CostCode, 0) AS CostCode,
                    COALESCE(Comment, '''') AS Comment, COALESCE(Bed, 0) AS Bed, COALESCE(Bes, 0) AS Bes
               FROM %s) AS L
      WHERE NOT (Kol = 0 AND Moeen = 0 AND FirstTaf = 0 AND SecondTaf = 0 AND Bed = 0 AND Bes = 0)',
    FUN_QuoteTempTable(Tables[1]))
    INTO vRows, vK, vM, vT1, vT2, vBed, vBes;
  IF vRows IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT C.SanadID
            FROM (SELECT DISTINCT F.SanadID FROM tbl_Document_Detail AS F
                   WHERE F.YearCode IN (SELECT Y.Code FROM tbl_FinancialYears AS Y)
                     AND F.Kol = vK AND F.Moeen = vM AND F.FirstTaf = vT1 AND F.SecondTaf = vT2 AND F.Bed = vBed
                     AND F.Bes = vBes) AS C
           WHERE ARRAY(SELECT ROW(D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, COALESCE(D.CostCode, 0),
                                  COALESCE(D.Comment, ''), D.Bed, D.Bes)::text
                         FROM tbl_Document_Detail AS D WHERE D.SanadID = C.SanadID ORDER BY D.ID) = vRows
           ORDER BY C.SanadID
           LIMIT 1);
END
$$;

-- ---------------------------------------------------------------- save

-- Stores a new voucher (iNEW_Edit 0) or replaces the header values and lines of
-- a saved one (1) from the scratch table. Blank lines (no account, no amount)
-- are left out. Refused, with nothing written: a date that is not a Solar date
-- of the year, a number already used in the year (unless bNumberProposed: the
-- number was the program's proposal, and a new voucher whose proposed number
-- another computer took meanwhile takes the year's next number instead), a
-- missing voucher, an invoice voucher, no lines, a line whose account does not
-- exist, a negative amount or a line with both amounts, a description longer
-- than its column (the header's, a line's: lines numbered as the grid numbers
-- them, blank ones too), and an edit that drops a check link of the voucher.
-- On an edit the voucher's kind, Editable, FactorID, PayID and registering
-- stamps stay; lines may keep only check links the voucher already had.
-- SanadTaraz is taken from the lines. The scratch table's lines are then the
-- saved voucher's (FUN_WorkOriginSet). Returns the voucher's SanadID and the
-- number it was stored under.
DROP FUNCTION IF EXISTS SP_ACC_SaveDocument(integer, bigint, bigint, text, text, integer, integer, text, integer,
                                            text, text, text, text);
CREATE OR REPLACE FUNCTION SP_ACC_SaveDocument(
  iNEW_Edit integer, Sanad_Num bigint, iYearCode bigint, Sanad_Date text, SanadComment text,
  SanadTaraz integer, UserID_Reg integer, DateTime_Reg text, UserID_Edit integer, DateTime_Edit text,
  Time_REG text, Time_EDIT text, TEMPDocTable text, bNumberProposed integer DEFAULT 0,
  OUT Saved_SanadID bigint, OUT Saved_Sanad_Num bigint)
LANGUAGE plpgsql AS
$$
DECLARE
  t text := FUN_QuoteTempTable(TEMPDocTable);
  vID bigint;
  vKind integer;
  vBad record;
  vTaraz smallint;
  vCount bigint;
  vNum bigint := Sanad_Num;
BEGIN
  IF Sanad_Num IS NULL OR Sanad_Num <= 0 THEN
    RAISE EXCEPTION 'شماره سند معتبر نیست' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_ACC_CheckSanadDate(iYearCode, Sanad_Date);
  PERFORM FUN_CheckText(SP_ACC_SaveDocument.SanadComment, 'توضیحات سند', 500);
  PERFORM FUN_ACC_LockSanadNumber(iYearCode);

  -- a line's description without a limit, so one too long is refused by name
  -- rather than by the cast
  CREATE TEMP TABLE IF NOT EXISTS tmp_SaveDocLines (
    RowNo bigint, GridRow bigint, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint, CostCode integer,
    Comment text, Bed numeric(25,0), Bes numeric(25,0), TIK smallint, CheckGUID bigint
  ) ON COMMIT DROP;
  TRUNCATE tmp_SaveDocLines;
  EXECUTE format(
    'INSERT INTO tmp_SaveDocLines
     SELECT W.* FROM (
       SELECT ID, row_number() OVER (ORDER BY ID), COALESCE(Kol, 0), COALESCE(Moeen, 0), COALESCE(FirstTaf, 0),
              COALESCE(SecondTaf, 0), NULLIF(CostCode, 0), Comment, COALESCE(Bed, 0), COALESCE(Bes, 0),
              COALESCE(TIK, 0), CheckGUID
         FROM %s) AS W (RowNo, GridRow, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes)
      WHERE NOT (W.Kol = 0 AND W.Moeen = 0 AND W.FirstTaf = 0 AND W.SecondTaf = 0 AND W.Bed = 0 AND W.Bes = 0)', t);

  SELECT count(*) INTO vCount FROM tmp_SaveDocLines;
  IF vCount = 0 THEN
    RAISE EXCEPTION 'هیچ آرتیکلی در سند حسابداری وارد نشده' USING ERRCODE = 'check_violation';
  END IF;

  SELECT L.GridRow, L.Comment INTO vBad FROM tmp_SaveDocLines AS L
   WHERE char_length(L.Comment) > 255 ORDER BY L.RowNo LIMIT 1;
  IF FOUND THEN
    PERFORM FUN_CheckText(vBad.Comment, 'شرح', 255, vBad.GridRow::integer);
  END IF;

  SELECT L.* INTO vBad FROM tmp_SaveDocLines AS L
   WHERE L.Bed < 0 OR L.Bes < 0 OR (L.Bed <> 0 AND L.Bes <> 0)
   ORDER BY L.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'مبلغ آرتیکل حساب %-%-%-% نادرست است', vBad.Kol, vBad.Moeen, vBad.FirstTaf, vBad.SecondTaf
      USING ERRCODE = 'check_violation';
  END IF;

  SELECT L.* INTO vBad FROM tmp_SaveDocLines AS L
   WHERE NOT FUN_ACC_HesabExists(L.Kol, L.Moeen, L.FirstTaf, L.SecondTaf)
   ORDER BY L.RowNo LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'حساب %-%-%-% وجود ندارد', vBad.Kol, vBad.Moeen, vBad.FirstTaf, vBad.SecondTaf
      USING ERRCODE = 'foreign_key_violation';
  END IF;

  SELECT CASE WHEN SUM(Bed) = SUM(Bes) THEN 1 ELSE 0 END INTO vTaraz FROM tmp_SaveDocLines;

  IF iNEW_Edit = 0 THEN
    IF EXISTS (SELECT 1 FROM tbl_Document_Header AS H WHERE H.YearCode = iYearCode AND H.Sanad_Num = vNum) THEN
      IF COALESCE(bNumberProposed, 0) <> 1 THEN
        RAISE EXCEPTION 'سند شماره % در این سال مالی وجود دارد', Sanad_Num USING ERRCODE = 'unique_violation';
      END IF;
      -- the lock is held, so the next number stays ours until the commit
      vNum := FUN_GETMAX_SanadNumber(iYearCode);
    END IF;
    INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable,
                                     UserID_REG, DateTime_REG, Time_REG, UserID_Edit, DateTime_Edit, Time_EDIT)
    VALUES (iYearCode, vNum, Sanad_Date, SanadComment, 1, vTaraz, 1,
            UserID_Reg, DateTime_Reg, Time_REG, UserID_Edit, DateTime_Edit, Time_EDIT)
    RETURNING SanadID INTO vID;
    -- A new voucher takes no check link from the scratch table.
    UPDATE tmp_SaveDocLines SET CheckGUID = NULL WHERE CheckGUID IS NOT NULL;
  ELSE
    SELECT H.SanadID, H.SanadKind INTO vID, vKind FROM tbl_Document_Header AS H
     WHERE H.YearCode = iYearCode AND H.Sanad_Num = SP_ACC_SaveDocument.Sanad_Num
     FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'سند شماره % در این سال مالی وجود ندارد', Sanad_Num USING ERRCODE = 'no_data_found';
    END IF;
    IF vKind = 2 THEN
      RAISE EXCEPTION 'سند فاکتور تحت هیچ شرایطی قابل اصلاح نیست' USING ERRCODE = 'check_violation';
    END IF;
    -- Links to checks belong to the treasury: none may be added, none dropped.
    UPDATE tmp_SaveDocLines AS L SET CheckGUID = NULL
     WHERE L.CheckGUID IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM tbl_Document_Detail AS D WHERE D.SanadID = vID AND D.CheckGUID = L.CheckGUID);
    IF EXISTS (SELECT 1 FROM tbl_Document_Detail AS D
                WHERE D.SanadID = vID AND D.CheckGUID IS NOT NULL
                  AND NOT EXISTS (SELECT 1 FROM tmp_SaveDocLines AS L WHERE L.CheckGUID = D.CheckGUID)) THEN
      RAISE EXCEPTION 'آرتیکل های مربوط به چک را نمی توان از سند حذف کرد' USING ERRCODE = 'check_violation';
    END IF;
    UPDATE tbl_Document_Header AS H
       SET Sanad_Date = SP_ACC_SaveDocument.Sanad_Date, SanadComment = SP_ACC_SaveDocument.SanadComment,
           SanadTaraz = vTaraz, UserID_Edit = SP_ACC_SaveDocument.UserID_Edit,
           DateTime_Edit = SP_ACC_SaveDocument.DateTime_Edit, Time_EDIT = SP_ACC_SaveDocument.Time_EDIT
     WHERE H.SanadID = vID;
    DELETE FROM tbl_Document_Detail WHERE SanadID = vID;
  END IF;

  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment,
                                   Bed, Bes, TIK, RizGardesh, CheckGUID)
  SELECT iYearCode, vID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment, Bed, Bes, TIK, 1, CheckGUID
    FROM tmp_SaveDocLines ORDER BY RowNo;
  -- with the voucher, its lines in the scratch table are its own: an end of the
  -- program before the window starts the next voucher offers them nowhere
  PERFORM FUN_WorkOriginSet(ARRAY[TEMPDocTable], vID, vNum, FUN_ACC_DocumentStamp(vID), '');
  Saved_SanadID := vID;
  Saved_Sanad_Num := vNum;
END
$$;

-- ---------------------------------------------------------------- delete

-- Removes voucher Sanad_Num of the year with its lines. The scratch table is
-- emptied when it holds the voucher's own lines or nothing of the user's;
-- another voucher's unsaved lines stay (FUN_WorkGuard). A voucher made by
-- another subsystem (not Editable) is refused.
CREATE OR REPLACE FUNCTION SP_ACC_DeleteDocument(iYearCode bigint, Sanad_Num bigint, UserID_Delete integer,
                                                 DateTime_Delete text, TEMPDocTable text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vID bigint;
  vEditable smallint;
  vOwnLines boolean;
BEGIN
  -- the scratch table first, as the loads and saves hold it
  vOwnLines := FUN_WorkGuard('acc', ARRAY[TEMPDocTable], false,
                             (SELECT H.SanadID FROM tbl_Document_Header AS H
                               WHERE H.YearCode = iYearCode AND H.Sanad_Num = SP_ACC_DeleteDocument.Sanad_Num),
                             iYearCode);
  SELECT H.SanadID, H.Editable INTO vID, vEditable FROM tbl_Document_Header AS H
   WHERE H.YearCode = iYearCode AND H.Sanad_Num = SP_ACC_DeleteDocument.Sanad_Num
   FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'سند شماره % در این سال مالی وجود ندارد', Sanad_Num USING ERRCODE = 'no_data_found';
  END IF;
  IF vEditable = 0 THEN
    RAISE EXCEPTION 'این سند را از قسمت مربوطه حذف نمایید' USING ERRCODE = 'check_violation';
  END IF;
  DELETE FROM tbl_Document_Detail WHERE SanadID = vID;
  DELETE FROM tbl_Document_Header WHERE SanadID = vID;
  IF vOwnLines THEN
    PERFORM FUN_WorkClear(ARRAY[TEMPDocTable]);
  END IF;
END
$$;

-- ---------------------------------------------------------------- posting by other subsystems

-- A voucher header of the given kind with the year's next number; returns the
-- number and the id. Made by its subsystem, so not editable here. A date that
-- is not a Solar date of the year, and a description longer than its column,
-- are refused.
CREATE OR REPLACE FUNCTION SP_InsertHeaderSanad(
  iYearCode bigint, Sanad_Date text, SanadComment text, SanadKind integer, UserID_Reg integer, DateTime_REG text,
  OUT Sanad_Num bigint, OUT MAXSanad_ID bigint)
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_ACC_CheckSanadDate(iYearCode, SP_InsertHeaderSanad.Sanad_Date);
  PERFORM FUN_CheckText(SP_InsertHeaderSanad.SanadComment, 'شرح سند', 500);
  PERFORM FUN_ACC_LockSanadNumber(iYearCode);
  Sanad_Num := FUN_GETMAX_SanadNumber(iYearCode);
  INSERT INTO tbl_Document_Header (YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, SanadTaraz, Editable,
                                   UserID_REG, DateTime_REG, Time_REG)
  VALUES (iYearCode, SP_InsertHeaderSanad.Sanad_Num, SP_InsertHeaderSanad.Sanad_Date,
          SP_InsertHeaderSanad.SanadComment, SP_InsertHeaderSanad.SanadKind, 1, 0,
          UserID_Reg, SP_InsertHeaderSanad.DateTime_REG, to_char(localtime, 'HH24:MI'))
  RETURNING SanadID INTO MAXSanad_ID;
END
$$;

-- Appends one line to a voucher and keeps its balanced flag right. Refused,
-- with nothing written: a voucher that does not exist, a year other than the
-- voucher's (the line would unbalance that year's trial balance and hide from
-- the voucher's own year), a line with both amounts or with none, a negative
-- amount, a description longer than its column, and an account that does not
-- exist.
CREATE OR REPLACE FUNCTION SP_InsertArticle(
  iYearCode bigint, SanadID bigint, Kol bigint, Moeen bigint, Taf1 bigint, Taf2 bigint, Cost bigint,
  Comment text, Bed numeric, Bes numeric, RizGardesh integer, CheckGUID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vYear integer;
  vBed numeric := COALESCE(Bed, 0);
  vBes numeric := COALESCE(Bes, 0);
BEGIN
  -- the voucher locked first: a line posted beside this one by another
  -- transaction is then in the balance taken below
  SELECT H.YearCode INTO vYear FROM tbl_Document_Header AS H WHERE H.SanadID = SP_InsertArticle.SanadID
     FOR NO KEY UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'سند حسابداری % وجود ندارد', SanadID USING ERRCODE = 'no_data_found';
  END IF;
  IF iYearCode IS DISTINCT FROM vYear THEN
    RAISE EXCEPTION 'سال مالی آرتیکل (%) با سال مالی سند حسابداری (%) یکی نیست', iYearCode, vYear
      USING ERRCODE = 'check_violation';
  END IF;
  IF vBed < 0 OR vBes < 0 THEN
    RAISE EXCEPTION 'مبلغ آرتیکل نمی تواند منفی باشد' USING ERRCODE = 'check_violation';
  END IF;
  IF (vBed = 0) = (vBes = 0) THEN
    RAISE EXCEPTION 'هر آرتیکل باید فقط یکی از دو مبلغ بدهکار یا بستانکار را داشته باشد'
      USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckText(SP_InsertArticle.Comment, 'شرح آرتیکل', 255);
  IF NOT FUN_ACC_HesabExists(Kol, Moeen, Taf1, Taf2) THEN
    RAISE EXCEPTION 'حساب %-%-%-% وجود ندارد', Kol, Moeen, Taf1, Taf2 USING ERRCODE = 'foreign_key_violation';
  END IF;
  INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, Comment,
                                   Bed, Bes, TIK, RizGardesh, CheckGUID)
  VALUES (vYear, SanadID, Kol, COALESCE(Moeen, 0), COALESCE(Taf1, 0), COALESCE(Taf2, 0), NULLIF(Cost, 0),
          Comment, vBed, vBes, 0, COALESCE(RizGardesh, 1), CheckGUID);
  UPDATE tbl_Document_Header AS H
     SET SanadTaraz = (SELECT CASE WHEN SUM(D.Bed) = SUM(D.Bes) THEN 1 ELSE 0 END
                         FROM tbl_Document_Detail AS D WHERE D.SanadID = H.SanadID)
   WHERE H.SanadID = SP_InsertArticle.SanadID;
END
$$;

-- ---------------------------------------------------------------- list

-- One row per voucher of any year with its kind and balance names, totals,
-- invoice and users. The totals are summed per row through the voucher-line
-- index (LATERAL), so a list that reads a screenful, or a year, sums only the
-- lines of the vouchers it returns; a query that does not ask for the totals
-- does not read the lines at all.
CREATE OR REPLACE VIEW VW_DocumentList AS
SELECT H.SanadID, H.YearCode, H.Sanad_Num, H.Sanad_Date, H.SanadComment, H.SanadKind,
       K.KindName AS DocKindName,
       H.SanadTaraz, (CASE WHEN H.SanadTaraz = 1 THEN 'تراز' ELSE 'یادداشت' END)::varchar AS SanadTarazName,
       H.Editable, H.FactorID, H.PayID,
       FK.FactorName, F.Factor_Num AS Factor_Number,
       S.SBed, S.SBes,
       H.UserID_REG, UR.UserName AS UserREG, H.DateTime_REG, H.Time_REG,
       H.UserID_Edit, UE.UserName AS UserEdit, H.DateTime_Edit, H.Time_EDIT
FROM tbl_Document_Header AS H
LEFT JOIN LATERAL (SELECT COALESCE(SUM(D.Bed), 0) AS SBed, COALESCE(SUM(D.Bes), 0) AS SBes
                     FROM tbl_Document_Detail AS D WHERE D.SanadID = H.SanadID) AS S ON true
LEFT JOIN tbl_DocKind AS K ON K.iKind = H.SanadKind
LEFT JOIN tbl_Factor_Header AS F ON F.FactorID = H.FactorID
LEFT JOIN tbl_FactorKind AS FK ON FK.Code = F.TitleCode
LEFT JOIN tbl_Users AS UR ON UR.UserID = H.UserID_REG
LEFT JOIN tbl_Users AS UE ON UE.UserID = H.UserID_Edit;

-- ---------------------------------------------------------------- print

-- Lines of the vouchers numbered S to E of year Y with the names the print
-- layouts show, per-Kol sums of each voucher and the side of each line.
CREATE OR REPLACE FUNCTION FUN_ACC_DocumentPrint_Complete(Y bigint, S bigint, E bigint)
RETURNS TABLE (ID bigint, Sanad_Num bigint, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint,
               Bed numeric, Bes numeric, HesabName varchar, CostName varchar, CostCode integer,
               Sanad_Date char(10), Comment varchar, SanadComment varchar, YearCode integer, KolName varchar,
               SanadTaraz_Farsi varchar, SumBedKol numeric, SumBesKol numeric, IsBedehkar integer,
               UserName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT D.ID, H.Sanad_Num, D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, D.Bed, D.Bes, N.HesabName, C.CName, D.CostCode,
       H.Sanad_Date, D.Comment, H.SanadComment, H.YearCode, KL.CName,
       (CASE WHEN H.SanadTaraz = 1 THEN 'تراز' ELSE 'یادداشت' END)::varchar,
       SUM(D.Bed) OVER (PARTITION BY H.SanadID, D.Kol), SUM(D.Bes) OVER (PARTITION BY H.SanadID, D.Kol),
       CASE WHEN D.Bed > 0 THEN 1 ELSE 0 END, U.UserName
FROM tbl_Document_Header AS H
JOIN tbl_Document_Detail AS D ON D.SanadID = H.SanadID
LEFT JOIN tbl_Kol AS KL ON KL.Code = D.Kol
LEFT JOIN VW_HCodeTotal AS N
       ON N.Kol = D.Kol AND N.Moeen = D.Moeen AND N.FirstTafsili = D.FirstTaf AND N.SecondTafsili = D.SecondTaf
LEFT JOIN tbl_CostCenter AS C ON C.Code = D.CostCode
LEFT JOIN tbl_Users AS U ON U.UserID = H.UserID_REG
WHERE H.YearCode = Y AND H.Sanad_Num BETWEEN S AND E
$$;

-- The same lines, kept in their entry order by ID.
CREATE OR REPLACE FUNCTION FUN_ACC_DocumentPrint_Tanzim(Y bigint, S bigint, E bigint)
RETURNS TABLE (ID bigint, Sanad_Num bigint, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint,
               Bed numeric, Bes numeric, HesabName varchar, CostName varchar, CostCode integer,
               Sanad_Date char(10), Comment varchar, SanadComment varchar, YearCode integer, KolName varchar,
               SanadTaraz_Farsi varchar, IsBedehkar integer, UserName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT P.ID, P.Sanad_Num, P.Kol, P.Moeen, P.FirstTaf, P.SecondTaf, P.Bed, P.Bes, P.HesabName, P.CostName,
       P.CostCode, P.Sanad_Date, P.Comment, P.SanadComment, P.YearCode, P.KolName, P.SanadTaraz_Farsi,
       P.IsBedehkar, P.UserName
FROM FUN_ACC_DocumentPrint_Complete(Y, S, E) AS P
$$;

-- One row per voucher, subsidiary account and side: the lines of one account
-- on one side summed, without descriptions or cost centres.
CREATE OR REPLACE FUNCTION FUN_ACC_DocumentPrint_DocSummary(Y bigint, S bigint, E bigint)
RETURNS TABLE (Sanad_Num bigint, Kol integer, Moeen integer, FirstTaf bigint, SecondTaf bigint,
               Bed numeric, Bes numeric, HesabName varchar, Sanad_Date char(10), SanadComment varchar,
               YearCode integer, KolName varchar, SanadTaraz_Farsi varchar, SumBedKol numeric, SumBesKol numeric,
               IsBedehkar integer, UserName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT G.Sanad_Num, G.Kol, G.Moeen, 0::bigint, 0::bigint, G.Bed, G.Bes, N.HesabName, G.Sanad_Date, G.SanadComment,
       G.YearCode, KL.CName, G.SanadTaraz_Farsi,
       SUM(G.Bed) OVER (PARTITION BY G.SanadID, G.Kol), SUM(G.Bes) OVER (PARTITION BY G.SanadID, G.Kol),
       G.IsBedehkar, U.UserName
FROM (SELECT H.SanadID, H.Sanad_Num, H.Sanad_Date, H.SanadComment, H.YearCode, H.UserID_REG,
             (CASE WHEN H.SanadTaraz = 1 THEN 'تراز' ELSE 'یادداشت' END)::varchar AS SanadTaraz_Farsi,
             D.Kol, D.Moeen, CASE WHEN D.Bed > 0 THEN 1 ELSE 0 END AS IsBedehkar,
             SUM(D.Bed) AS Bed, SUM(D.Bes) AS Bes
        FROM tbl_Document_Header AS H
        JOIN tbl_Document_Detail AS D ON D.SanadID = H.SanadID
       WHERE H.YearCode = Y AND H.Sanad_Num BETWEEN S AND E
       GROUP BY H.SanadID, H.Sanad_Num, H.Sanad_Date, H.SanadComment, H.YearCode, H.UserID_REG, H.SanadTaraz,
                D.Kol, D.Moeen, CASE WHEN D.Bed > 0 THEN 1 ELSE 0 END) AS G
LEFT JOIN tbl_Kol AS KL ON KL.Code = G.Kol
LEFT JOIN VW_HCodeTotal AS N ON N.Kol = G.Kol AND N.Moeen = G.Moeen AND N.FirstTafsili = 0 AND N.SecondTafsili = 0
LEFT JOIN tbl_Users AS U ON U.UserID = G.UserID_REG
$$;
