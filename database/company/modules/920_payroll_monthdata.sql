-- Monthly work data of a workshop: the items of a month, the grid of a month
-- (one column per item), and filling an empty month by generation, paste or
-- import. Each fill runs inside the caller's statement (all or nothing) and
-- checks that the month is still empty under a lock on the workshop and
-- month, so two computers cannot fill one month twice.

-- The items every person has a value of each month: the work-time items and
-- the manual-entry benefits and deductions, in ID order (the order of the
-- grid's columns and of an imported sheet's columns).
CREATE OR REPLACE FUNCTION FUN_PAR_MonthItems()
RETURNS TABLE (ID integer, ElementName varchar(50), KarkerdType smallint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT E.ID, E.ElementName, E.KarkerdType FROM tbl_WElement AS E WHERE E.Kind = 3 OR E.Class = 3 ORDER BY E.ID
$$;

-- Serialises everything that fills or checks one month of a workshop, until
-- the end of the calling transaction.
CREATE OR REPLACE FUNCTION FUN_PAR_LockMonth(KargahCode integer, iYear integer, iMonth integer)
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.WMonthlyData'), hashtext($1 || '/' || $2 || '/' || $3)) $$;

-- The month of monthly data is a Solar month: its first day is a whole Solar
-- date.
CREATE OR REPLACE FUNCTION FUN_PAR_CheckMonth(iYear integer, iMonth integer)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS
$$
BEGIN
  PERFORM FUN_CheckSolarDate(iYear::text || '/' || lpad(iMonth::text, 2, '0') || '/01', 'سال و ماه کارکرد');
END
$$;

-- One value of a month: a number of the column numeric(25,2), not negative,
-- and for an hours-and-minutes item (KarkerdType 2) h.mm with the minutes
-- below 60. NULL is no value. box names the item (and the person).
CREATE OR REPLACE FUNCTION FUN_PAR_CheckMonthValue(v numeric, KarkerdType integer, box text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS
$$
BEGIN
  IF v IS NULL THEN
    RETURN;
  END IF;
  PERFORM FUN_CheckNumber(v, box, 25, 2);
  IF v <> round(v, 2) THEN
    RAISE EXCEPTION '% بیش از دو رقم اعشار دارد', box USING ERRCODE = 'check_violation';
  END IF;
  IF KarkerdType = 2 AND (v * 100) % 100 >= 60 THEN
    RAISE EXCEPTION '% را به صورت ساعت.دقیقه وارد نمایید (دقیقه کمتر از 60)', box USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- Fills an empty month of a workshop: one row per person of the workshop
-- (active or not) and item, without a value; KarkerdType is the item's, 3
-- (amount) for benefits and deductions. A month that already has rows is left
-- as it is. Returns the number of rows written.
CREATE OR REPLACE FUNCTION SP_PAR_MonthGenerate(iYear integer, iMonth integer, KargahCode integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  PERFORM FUN_PAR_CheckMonth(iYear, iMonth);
  PERFORM FUN_PAR_LockMonth(KargahCode, iYear, iMonth);
  IF EXISTS (SELECT 1 FROM tbl_WMonthlyData AS M
              WHERE M.iYear = SP_PAR_MonthGenerate.iYear AND M.iMonth = SP_PAR_MonthGenerate.iMonth
                AND M.KargahCode = SP_PAR_MonthGenerate.KargahCode) THEN
    RETURN 0;
  END IF;
  INSERT INTO tbl_WMonthlyData (iYear, iMonth, KargahCode, PersonelID, ElemntID, KarkerdType)
  SELECT SP_PAR_MonthGenerate.iYear, SP_PAR_MonthGenerate.iMonth, SP_PAR_MonthGenerate.KargahCode, P.ID, E.ID,
         COALESCE(E.KarkerdType, 3)
    FROM tbl_WPersonel AS P CROSS JOIN FUN_PAR_MonthItems() AS E
   WHERE P.KargahCode = SP_PAR_MonthGenerate.KargahCode
   ORDER BY P.ID, E.ID;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Writes the given rows (the arrays are read side by side) into an empty month
-- of a workshop: the paste of a copied month and the import of a sheet. A
-- month that already has rows is left as it is and -1 returned; otherwise the
-- number of rows written. A value that FUN_PAR_CheckMonthValue refuses writes
-- nothing.
CREATE OR REPLACE FUNCTION SP_PAR_MonthInsertRows(
  iYear integer, iMonth integer, KargahCode integer,
  PersonelIDs integer[], ElemntIDs integer[], KarkerdTypes integer[], EValues numeric[])
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer := COALESCE(cardinality(PersonelIDs), 0);
  vRow record;
BEGIN
  PERFORM FUN_PAR_CheckMonth(iYear, iMonth);
  IF COALESCE(cardinality(ElemntIDs), 0) <> n OR COALESCE(cardinality(KarkerdTypes), 0) <> n
     OR COALESCE(cardinality(EValues), 0) <> n THEN
    RAISE EXCEPTION 'ردیف های کارکرد ناقص است' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  PERFORM FUN_PAR_LockMonth(KargahCode, iYear, iMonth);
  IF EXISTS (SELECT 1 FROM tbl_WMonthlyData AS M
              WHERE M.iYear = SP_PAR_MonthInsertRows.iYear AND M.iMonth = SP_PAR_MonthInsertRows.iMonth
                AND M.KargahCode = SP_PAR_MonthInsertRows.KargahCode) THEN
    RETURN -1;
  END IF;
  FOR vRow IN SELECT R.V, R.K, E.ElementName, P.WorkerCode
                FROM unnest(PersonelIDs, ElemntIDs, KarkerdTypes, EValues) WITH ORDINALITY AS R(P, E, K, V, Nr)
                LEFT JOIN tbl_WElement AS E ON E.ID = R.E
                LEFT JOIN tbl_WPersonel AS P ON P.ID = R.P
               ORDER BY R.Nr LOOP
    PERFORM FUN_PAR_CheckMonthValue(vRow.V, COALESCE(vRow.K, 3), 'مقدار «' || COALESCE(vRow.ElementName, '')
                                    || '» کد پرسنلی ' || COALESCE(vRow.WorkerCode::text, ''));
  END LOOP;
  INSERT INTO tbl_WMonthlyData (iYear, iMonth, KargahCode, PersonelID, ElemntID, KarkerdType, EValue)
  SELECT SP_PAR_MonthInsertRows.iYear, SP_PAR_MonthInsertRows.iMonth, SP_PAR_MonthInsertRows.KargahCode,
         R.P, R.E, R.K, R.V
    FROM unnest(PersonelIDs, ElemntIDs, KarkerdTypes, EValues) WITH ORDINALITY AS R(P, E, K, V, Nr)
   ORDER BY R.Nr;
  RETURN n;
END
$$;

-- One typed value of a month (the row's ID), checked as every value of a
-- month is; an empty value is NULL.
CREATE OR REPLACE FUNCTION SP_PAR_MonthSetValue(MonthDataID bigint, EValue numeric)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  r record;
BEGIN
  SELECT M.KarkerdType, E.ElementName INTO r
    FROM tbl_WMonthlyData AS M LEFT JOIN tbl_WElement AS E ON E.ID = M.ElemntID
   WHERE M.ID = MonthDataID
     FOR UPDATE OF M;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'این ردیف کارکرد وجود ندارد' USING ERRCODE = 'no_data_found';
  END IF;
  PERFORM FUN_PAR_CheckMonthValue(EValue, COALESCE(r.KarkerdType, 3), 'مقدار «' || COALESCE(r.ElementName, '') || '»');
  UPDATE tbl_WMonthlyData AS M SET EValue = SP_PAR_MonthSetValue.EValue WHERE M.ID = MonthDataID;
END
$$;

-- The grid of a month: one row per person with rows in that month of the
-- workshop, ordered by personnel code: "PersonelID", "WorkerCode",
-- "FullName", then one column per item of FUN_PAR_MonthItems, in its order,
-- named by the item's ID (so two items of one name are two columns; the
-- window takes the captions from FUN_PAR_MonthItems) and holding the
-- person's value.
CREATE OR REPLACE FUNCTION SP_PAR_MonthDate(iYear integer, iMonth integer, KargahCode integer)
RETURNS refcursor
LANGUAGE plpgsql AS
$$
DECLARE
  c refcursor;
  cols text := '';
  ids integer[] := '{}';
  k integer := 0;
  r record;
BEGIN
  FOR r IN SELECT I.ID FROM FUN_PAR_MonthItems() AS I LOOP
    k := k + 1;
    ids := ids || r.ID;
    -- the item's position and ID are numbers of the program's own making; the
    -- IDs themselves are bound
    cols := cols || format(', MAX(M.EValue) FILTER (WHERE M.ElemntID = ($4)[%s]) AS %I', k, r.ID::text);
  END LOOP;
  OPEN c FOR EXECUTE format(
    'SELECT P.ID AS "PersonelID", P.WorkerCode AS "WorkerCode",
            (COALESCE(P.FName, '''') || '' '' || COALESCE(P.LName, '''')) AS "FullName"%s
       FROM tbl_WMonthlyData AS M JOIN tbl_WPersonel AS P ON P.ID = M.PersonelID
      WHERE M.iYear = $1 AND M.iMonth = $2 AND M.KargahCode = $3
      GROUP BY P.ID, P.WorkerCode, P.FName, P.LName
      ORDER BY P.WorkerCode, P.ID', cols)
    USING iYear, iMonth, KargahCode, ids;
  RETURN c;
END
$$;
