-- User backups (the log table is in schema/110_tables_shell.sql).

-- Records one backup request of the current database; answers its ID.
CREATE OR REPLACE FUNCTION SP_TakeBackup(Date varchar, "time" varchar, BackupPath varchar)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  new_id integer;
BEGIN
  IF coalesce(btrim(BackupPath), '') = '' THEN
    RAISE EXCEPTION 'مسیر کپی پشتیبان مشخص نشده است';
  END IF;
  INSERT INTO tbl_BackupLog (DatabaseName, BackupDate, BackupTime, BackupPath)
  VALUES (current_database(), left(Date, 10), left("time", 5), left(BackupPath, 1000))
  RETURNING ID INTO new_id;
  RETURN new_id;
END;
$$;
