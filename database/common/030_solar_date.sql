-- Solar dates are "YYYY/MM/DD" text. These helpers follow the program's
-- calendar (src/solarcore): 31 leap years in every 128, with 1403, 1408, 1412
-- and 1416 leap and 1404 common.

CREATE OR REPLACE FUNCTION FUN_IsSolarLeapYear(y integer)
RETURNS boolean
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN y IN (1403, 1408, 1412, 1416) THEN true
              WHEN y = 1404 THEN false
              ELSE ((y::bigint + 38) * 31) % 128 <= 30 END
$$;

-- True when d is a whole Solar date "YYYY/MM/DD" (a year of four digits, a
-- month 1..12, a day that month has).
CREATE OR REPLACE FUNCTION FUN_IsSolarDate(d text)
RETURNS boolean
LANGUAGE plpgsql
IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  m integer;
  dd integer;
BEGIN
  IF d IS NULL OR d !~ '^[0-9]{4}/[0-9]{2}/[0-9]{2}$' THEN
    RETURN false;
  END IF;
  m := substr(d, 6, 2)::integer;
  dd := substr(d, 9, 2)::integer;
  RETURN m BETWEEN 1 AND 12
     AND dd BETWEEN 1 AND CASE WHEN m <= 6 THEN 31
                               WHEN m <= 11 THEN 30
                               WHEN FUN_IsSolarLeapYear(substr(d, 1, 4)::integer) THEN 30
                               ELSE 29 END;
END
$$;

-- Days of a Solar month: 31 for months 1-6, 30 for 7-11, 30 or 29 for month
-- 12 by the leap rule above; NULL for a month outside 1..12.
CREATE OR REPLACE FUNCTION FUN_SolarMonthDays(y integer, m integer)
RETURNS integer
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN m BETWEEN 1 AND 6 THEN 31
              WHEN m BETWEEN 7 AND 11 THEN 30
              WHEN m = 12 THEN CASE WHEN FUN_IsSolarLeapYear(y) THEN 30 ELSE 29 END END
$$;
