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
  -- exactly half way (the digits beyond are 5): twice the rounded half is the
  -- even neighbour. One expression, so the planner takes it into the caller.
  SELECT CASE WHEN abs(x * 10::numeric ^ places - trunc(x * 10::numeric ^ places)) = 0.5
              THEN round(2 * round(x * 10::numeric ^ places / 2) / 10::numeric ^ places, places)
              ELSE round(x, places) END
$$;
