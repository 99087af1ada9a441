-- Where the lines in each per-computer work table of a document window came
-- from: one row per work table (its name without brackets), kept by the load,
-- save and delete functions and by the windows (FUN_WorkOriginSet,
-- FUN_WorkClear in modules/305_framework_work_tables.sql). SourceID 0 is a new
-- document of SourceScope (an invoice's title, a receipt's kind); otherwise
-- the saved document's id, its number and fingerprint as loaded. LinesStamp
-- is the table's content as loaded or saved, so a change since is seen
-- whoever made it.
CREATE TABLE "TEMPTolvaneDB".tbl_WorkOrigin (
  WorkTable varchar(63) NOT NULL PRIMARY KEY,
  SourceID bigint NOT NULL DEFAULT 0,
  SourceNum bigint,
  SourceStamp varchar(32),
  SourceScope varchar(40) NOT NULL DEFAULT '',
  LinesStamp varchar(32)
);

-- The voucher's own reading of its scratch table gives way to the one rule
-- of every work table (FUN_WorkMemory).
DROP FUNCTION IF EXISTS FUN_ACC_DocMemory(text);
