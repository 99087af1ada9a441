-- Financial years (the table is in schema/110_tables_shell.sql).

-- What a year must be before it is added or changed: a year name of four
-- digits, a title, a start and an end that are whole Solar dates with the end
-- not before the start, and no other year of the same name or title. iCode is
-- the year being changed (0 for a new one). Raises the Persian message with
-- SQLSTATE check_violation (unique_violation for a second year of a name or
-- title).
CREATE OR REPLACE FUNCTION FUN_CheckFinancialYear(iCode integer, iYearName integer, sTitle text, sStartDate text,
                                                  sEndDate text)
RETURNS void
LANGUAGE plpgsql
STABLE
AS $$
DECLARE
  vOther integer;
BEGIN
  IF iYearName IS NULL OR iYearName NOT BETWEEN 1000 AND 9999 THEN
    RAISE EXCEPTION 'سال  باید چهارراقمی وارد شود' USING ERRCODE = 'check_violation';
  END IF;
  IF COALESCE(btrim(sTitle), '') = '' THEN
    RAISE EXCEPTION 'عنوان سال مالی را وارد کنید' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckText(btrim(sTitle), 'عنوان سال مالی', 255);
  PERFORM FUN_CheckSolarDate(sStartDate, 'تاریخ شروع');
  PERFORM FUN_CheckSolarDate(sEndDate, 'تاریخ خاتمه');
  IF rtrim(sEndDate) < rtrim(sStartDate) THEN
    RAISE EXCEPTION 'تاریخ خاتمه نباید پیش از تاریخ شروع باشد' USING ERRCODE = 'check_violation';
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_FinancialYears AS F WHERE F.YearName = iYearName AND F.Code <> COALESCE(iCode, 0)) THEN
    RAISE EXCEPTION 'سال مالی % قبلا تعریف شده است', iYearName USING ERRCODE = 'unique_violation';
  END IF;
  -- a title names one year: two of one title cannot be told apart in the picker
  SELECT F.YearName INTO vOther FROM tbl_FinancialYears AS F
   WHERE btrim(F.Title) = btrim(sTitle) AND F.Code <> COALESCE(iCode, 0) LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'عنوان «%» قبلا برای سال مالی % به کار رفته است', btrim(sTitle), vOther
      USING ERRCODE = 'unique_violation';
  END IF;
END
$$;
