-- Text search folds the Arabic kaf and yeh (and alef maksura) to the Persian
-- letters on both sides, so a name typed either way is found.
CREATE OR REPLACE FUNCTION FUN_FoldPersian(s text)
RETURNS text
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$ SELECT translate($1, 'كيى', 'کیی') $$;

-- The ILIKE pattern "contains s": s folded, with \ % _ escaped.
CREATE OR REPLACE FUNCTION FUN_LikeContains(s text)
RETURNS text
LANGUAGE sql
IMMUTABLE PARALLEL SAFE
AS $$
  SELECT '%' || replace(replace(replace(FUN_FoldPersian($1), '\', '\\'), '%', '\%'), '_', '\_') || '%'
$$;
