-- Rounding as the program's money type rounds: halves to the even neighbour
-- (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). PostgreSQL's round() takes halves away
-- from zero, so a server that works out an amount the window also works out
-- rounds through this, or the two differ by one on every half.

-- x rounded at the given decimal place (0: whole numbers).
CREATE OR REPLACE FUNCTION FUN_RoundHalfEven(x numeric, places integer DEFAULT 0)
RETURNS numeric
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE
    WHEN x IS NULL THEN NULL
    -- exactly half way: the even one of the two neighbours
    WHEN abs(S.v - trunc(S.v)) = 0.5
      THEN round((trunc(S.v) + CASE WHEN mod(trunc(S.v), 2) = 0 THEN 0 ELSE sign(S.v) END) / 10::numeric ^ places,
                 places)
    ELSE round(x, places)
  END
  FROM (SELECT x * 10::numeric ^ places AS v) AS S
$$;
