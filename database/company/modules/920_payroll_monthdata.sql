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

CREATE OR REPLACE FUNCTION FUN_PAR_CheckMonth(iYear integer, iMonth integer)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF iYear IS NULL OR iYear < 1 OR iMonth IS NULL OR iMonth NOT BETWEEN 1 AND 12 THEN
    RAISE EXCEPTION 'سال و ماه کارکرد معتبر نیست' USING ERRCODE = 'check_violation';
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
-- number of rows written.
CREATE OR REPLACE FUNCTION SP_PAR_MonthInsertRows(
  iYear integer, iMonth integer, KargahCode integer,
  PersonelIDs integer[], ElemntIDs integer[], KarkerdTypes integer[], EValues numeric[])
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer := COALESCE(cardinality(PersonelIDs), 0);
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
  INSERT INTO tbl_WMonthlyData (iYear, iMonth, KargahCode, PersonelID, ElemntID, KarkerdType, EValue)
  SELECT SP_PAR_MonthInsertRows.iYear, SP_PAR_MonthInsertRows.iMonth, SP_PAR_MonthInsertRows.KargahCode,
         R.P, R.E, R.K, R.V
    FROM unnest(PersonelIDs, ElemntIDs, KarkerdTypes, EValues) WITH ORDINALITY AS R(P, E, K, V, Nr)
   ORDER BY R.Nr;
  RETURN n;
END
$$;

-- The grid of a month: one row per person with rows in that month of the
-- workshop, ordered by personnel code: "PersonelID", "WorkerCode",
-- "FullName", then one column per item of FUN_PAR_MonthItems, in its order,
-- named by the item's name (its position added to a name met before) and
-- holding the person's value.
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
  title text;
  used text[] := '{}';
BEGIN
  FOR r IN SELECT I.ID, I.ElementName FROM FUN_PAR_MonthItems() AS I LOOP
    k := k + 1;
    ids := ids || r.ID;
    -- a column is named by its item; an empty or repeated name gets the position
    title := COALESCE(NULLIF(btrim(r.ElementName), ''), 'آیتم');
    IF title = ANY(used) OR title IN ('PersonelID', 'WorkerCode', 'FullName') THEN
      title := title || ' ' || k;
    END IF;
    used := used || title;
    -- the item's position is program text; its id is bound
    cols := cols || format(', MAX(M.EValue) FILTER (WHERE M.ElemntID = ($4)[%s]) AS %I', k, title);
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
