-- Where a work table's lines belong beyond the document they came from:
-- SourceYear, the financial year a new document's lines were typed in (they
-- are offered only there); SourceHeader, what a new document's header held
-- when its lines were written (a receipt's party); SourceGone, the saved
-- document they came from is gone for good and its id may come again (the
-- legacy import restarts the ids), so no document that takes the id later is
-- read as the one they came from.
ALTER TABLE "TEMPTolvaneDB".tbl_WorkOrigin
  ADD COLUMN SourceYear bigint,
  ADD COLUMN SourceHeader jsonb,
  ADD COLUMN SourceGone boolean NOT NULL DEFAULT false;
