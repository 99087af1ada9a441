-- Scratch tables reach server functions by name. Every name goes through this
-- function before it is put into dynamic SQL: brackets are removed, the table
-- must exist in the scratch schema, and the answer is the quoted, qualified
-- name. Anything else raises.
CREATE OR REPLACE FUNCTION FUN_QuoteTempTable(TableName text)
RETURNS text
LANGUAGE plpgsql
STABLE
AS $$
DECLARE
  bare text := replace(replace(coalesce(TableName, ''), '[', ''), ']', '');
BEGIN
  IF bare <> '' AND EXISTS (
       SELECT 1
         FROM pg_catalog.pg_class c
         JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'TEMPTolvaneDB'
          AND c.relname = bare
          AND c.relkind IN ('r', 'p')) THEN
    RETURN format('%I.%I', 'TEMPTolvaneDB', bare);
  END IF;
  RAISE EXCEPTION 'جدول موقت «%» وجود ندارد', coalesce(TableName, '')
    USING ERRCODE = 'undefined_table';
END
$$;
