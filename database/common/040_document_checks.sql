-- What every document save checks of what it is given, written once. Each
-- document's save calls these before it writes anything; a refusal raises a
-- Persian message that names the box (and the row, when there is one) with
-- SQLSTATE check_violation, so the transaction writes nothing.
--
-- box   : the box as the user sees it ("تاریخ فاکتور", "مبلغ چک")
-- rowNo : the row of a grid, counted from 1; NULL for a box of the header

-- The box's name as the messages give it: "مبلغ چک ردیف 3".
CREATE OR REPLACE FUNCTION FUN_CheckBoxName(box text, rowNo integer)
RETURNS text
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN rowNo IS NULL THEN box ELSE box || ' ردیف ' || rowNo END
$$;

-- A whole Solar date "YYYY/MM/DD" (any year).
CREATE OR REPLACE FUNCTION FUN_CheckSolarDate(d text, box text, rowNo integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
IMMUTABLE
AS $$
BEGIN
  IF NOT FUN_IsSolarDate(rtrim(d)) THEN
    RAISE EXCEPTION '% معتبر نیست', FUN_CheckBoxName(box, rowNo) USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- The first and last day of a financial year: its own dates, else the whole
-- Solar year of its name.
CREATE OR REPLACE FUNCTION FUN_YearBounds(iYearCode bigint, OUT lo text, OUT hi text)
LANGUAGE plpgsql
STABLE
AS $$
BEGIN
  SELECT COALESCE(NULLIF(rtrim(F.StartDate), ''), F.YearName || '/01/01'),
         COALESCE(NULLIF(rtrim(F.EndDate), ''), F.YearName || '/12/' ||
                  FUN_SolarMonthDays(F.YearName::integer, 12))
    INTO lo, hi
    FROM tbl_FinancialYears AS F WHERE F.Code = iYearCode;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'سال مالی وجود ندارد' USING ERRCODE = 'foreign_key_violation';
  END IF;
END
$$;

-- A document date: a whole Solar date inside the financial year.
CREATE OR REPLACE FUNCTION FUN_CheckYearDate(iYearCode bigint, d text, box text, rowNo integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
STABLE
AS $$
DECLARE
  b record;
BEGIN
  PERFORM FUN_CheckSolarDate(d, box, rowNo);
  b := FUN_YearBounds(iYearCode);
  IF rtrim(d) < b.lo OR rtrim(d) > b.hi THEN
    RAISE EXCEPTION '% در محدوده سال مالی نیست', FUN_CheckBoxName(box, rowNo)
      USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- A number that fits a numeric(p, s) column: refused when NULL is not
-- allowed, when negative, when zero and zero is not allowed, or when it has
-- more whole digits than the column holds.
CREATE OR REPLACE FUNCTION FUN_CheckNumber(v numeric, box text, p integer, s integer,
                                           allowZero boolean DEFAULT true, rowNo integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
IMMUTABLE
AS $$
BEGIN
  IF v IS NULL THEN
    RETURN;
  END IF;
  IF v < 0 THEN
    RAISE EXCEPTION '% نمی تواند منفی باشد', FUN_CheckBoxName(box, rowNo) USING ERRCODE = 'check_violation';
  END IF;
  IF v = 0 AND NOT allowZero THEN
    RAISE EXCEPTION '% باید بیشتر از صفر باشد', FUN_CheckBoxName(box, rowNo) USING ERRCODE = 'check_violation';
  END IF;
  IF round(v, s) >= 10::numeric ^ (p - s) THEN
    RAISE EXCEPTION '% بیش از حد بزرگ است', FUN_CheckBoxName(box, rowNo) USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- A money amount of a numeric(25,0) column.
CREATE OR REPLACE FUNCTION FUN_CheckAmount(v numeric, box text, allowZero boolean DEFAULT true,
                                           rowNo integer DEFAULT NULL)
RETURNS void
LANGUAGE sql
IMMUTABLE
AS $$
  SELECT FUN_CheckNumber(v, box, 25, 0, allowZero, rowNo)
$$;

-- A text that fits a varchar(maxLen) column (counted in letters, as the
-- column counts them).
CREATE OR REPLACE FUNCTION FUN_CheckText(t text, box text, maxLen integer, rowNo integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
IMMUTABLE
AS $$
BEGIN
  IF t IS NOT NULL AND char_length(t) > maxLen THEN
    RAISE EXCEPTION '% بیش از % حرف است', FUN_CheckBoxName(box, rowNo), maxLen
      USING ERRCODE = 'check_violation';
  END IF;
END
$$;
