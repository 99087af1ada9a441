-- The legacy import sets a table's sequence after copying rows. ALTER SEQUENCE
-- rolls back with the import's transaction (setval does not) but takes no
-- parameters, so the name is checked and quoted here and the value stays bound.
CREATE OR REPLACE FUNCTION FUN_IMP_RestartSequence(p_seq text, p_next bigint)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(p_seq) IS NULL THEN
    RAISE EXCEPTION 'شمارنده «%» وجود ندارد', p_seq;
  END IF;
  EXECUTE format('ALTER SEQUENCE %s RESTART WITH %s', to_regclass(p_seq)::text, GREATEST(p_next, 1));
END;
$$;
