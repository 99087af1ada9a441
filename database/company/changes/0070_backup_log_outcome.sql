-- The outcome of each user backup: 0 running, 1 done, 2 failed (older rows:
-- not recorded), with the failure's text and the moment it ended.
ALTER TABLE tbl_BackupLog ADD COLUMN Status smallint;
ALTER TABLE tbl_BackupLog ADD COLUMN ErrorText varchar(2000);
ALTER TABLE tbl_BackupLog ADD COLUMN FinishedAt timestamp;
