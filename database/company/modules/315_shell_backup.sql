-- User backups (the log table is in schema/110_tables_shell.sql, its outcome
-- columns in changes/0070_backup_log_outcome.sql).

-- Records one backup request of the current database as running; answers its ID.
CREATE OR REPLACE FUNCTION SP_TakeBackup(Date varchar, "time" varchar, BackupPath varchar)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  new_id integer;
BEGIN
  IF coalesce(btrim(BackupPath), '') = '' THEN
    RAISE EXCEPTION 'مسیر کپی پشتیبان مشخص نشده است';
  END IF;
  INSERT INTO tbl_BackupLog (DatabaseName, BackupDate, BackupTime, BackupPath, Status)
  VALUES (current_database(), left(Date, 10), left("time", 5), left(BackupPath, 1000), 0)
  RETURNING ID INTO new_id;
  RETURN new_id;
END;
$$;

-- Marks a recorded backup done (Succeeded 1) or failed (0, with its error text).
CREATE OR REPLACE FUNCTION SP_BackupFinished(BackupID integer, Succeeded smallint, ErrorText varchar)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE tbl_BackupLog AS l
     SET Status = CASE WHEN Succeeded = 1 THEN 1 ELSE 2 END,
         ErrorText = CASE WHEN Succeeded = 1 THEN NULL ELSE left(SP_BackupFinished.ErrorText, 2000) END,
         FinishedAt = now()
   WHERE l.ID = BackupID;
END;
$$;
