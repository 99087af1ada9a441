-- The one rule of every document window that keeps a document's lines in
-- per-computer work tables of "TEMPTolvaneDB" (the voucher's lines, the
-- invoice's goods and visitors, the receipt's cash, check and spent-check
-- lines): each table knows where its lines came from ("TEMPTolvaneDB".
-- tbl_WorkOrigin) and whether they changed since; what an abnormal end of the
-- program leaves behind is read by FUN_WorkMemory when the next new document
-- opens. A document kind K ('acc' vouchers, 'sal' invoices, 'pm' receipts and
-- payments) gives two functions of its own, reached through FUN_WorkNow and
-- FUN_WorkMatch (no name is built from a text handed in):
--   FUN_K_WorkNow(DocID)        where its saved document stands now (DocNum,
--                               YearCode, Scope, Stamp); a row of NULLs when
--                               it is gone;
--   FUN_K_WorkMatch(Tables)     the saved document whose lines the tables hold
--                               exactly (as its save would store them), for
--                               lines an older version left without origin.

-- A work table's row in tbl_WorkOrigin: its name without brackets.
CREATE OR REPLACE FUNCTION FUN_WorkTableKey(WorkTable text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT replace(replace(COALESCE(WorkTable, ''), '[', ''), ']', '') $$;

-- The content of a work table (its lines in order, without their ids): equal
-- stamps taken at two moments mean the lines did not change in between. Each
-- line is read as a row of its columns but the id, marked 'r:' (the column
-- holds 32 letters): a line made into json first cost eight times as much,
-- and a 500-row save with the reload that shows it takes three stamps.
CREATE OR REPLACE FUNCTION FUN_WorkLinesStamp(WorkTable text)
RETURNS text
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vTable regclass := FUN_QuoteTempTable(WorkTable)::regclass;
  vCols text;
  vStamp text;
BEGIN
  SELECT string_agg(format('W.%I', A.attname), ', ' ORDER BY A.attnum) INTO vCols
    FROM pg_attribute AS A
   WHERE A.attrelid = vTable AND A.attnum > 0 AND NOT A.attisdropped AND A.attname <> 'id';
  EXECUTE format('SELECT ''r:'' || left(md5(COALESCE(string_agg(ROW(%s)::text, '';'' ORDER BY W.id), '''')), 30) '
                 'FROM %s AS W', COALESCE(vCols, ''), vTable)
    INTO vStamp;
  RETURN vStamp;
END
$$;

-- Whether a work table still holds the lines Stamp was taken of. A stamp
-- written before the 'r:' mark (the lines made into json) is read as it was
-- taken, so lines left before an upgrade are not taken for an edit.
CREATE OR REPLACE FUNCTION FUN_WorkLinesSame(WorkTable text, Stamp text)
RETURNS boolean
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  vStamp text;
BEGIN
  IF Stamp IS NULL THEN
    RETURN false;
  ELSIF Stamp LIKE 'r:%' THEN
    RETURN Stamp = FUN_WorkLinesStamp(WorkTable);
  END IF;
  EXECUTE format('SELECT md5(COALESCE(string_agg((to_jsonb(W) - ''id'')::text, '';'' ORDER BY W.id), '''')) FROM %s AS W',
                 FUN_QuoteTempTable(WorkTable))
    INTO vStamp;
  RETURN Stamp = vStamp;
END
$$;

-- The tables hold (from now on) the lines of one document: a new one of Scope
-- typed in financial year YearCode (SourceID 0), or saved document SourceID,
-- number SourceNum, fingerprint SourceStamp, as they stand now.
DROP FUNCTION IF EXISTS FUN_WorkOriginSet(text[], bigint, bigint, text, text);
CREATE OR REPLACE FUNCTION FUN_WorkOriginSet(Tables text[], SourceID bigint, SourceNum bigint, SourceStamp text, Scope text,
                                  YearCode bigint DEFAULT NULL)
RETURNS void
LANGUAGE sql AS
$$
INSERT INTO "TEMPTolvaneDB".tbl_WorkOrigin AS W (WorkTable, SourceID, SourceNum, SourceStamp, SourceScope, LinesStamp,
                                                 SourceYear, SourceHeader, SourceGone)
SELECT FUN_WorkTableKey(t), COALESCE(FUN_WorkOriginSet.SourceID, 0), NULLIF(FUN_WorkOriginSet.SourceNum, 0),
       FUN_WorkOriginSet.SourceStamp, COALESCE(Scope, ''), FUN_WorkLinesStamp(t), FUN_WorkOriginSet.YearCode, NULL,
       false
  FROM unnest(Tables) AS t
ON CONFLICT (WorkTable) DO UPDATE
   SET SourceID = EXCLUDED.SourceID, SourceNum = EXCLUDED.SourceNum, SourceStamp = EXCLUDED.SourceStamp,
       SourceScope = EXCLUDED.SourceScope, LinesStamp = EXCLUDED.LinesStamp, SourceYear = EXCLUDED.SourceYear,
       SourceHeader = NULL, SourceGone = false
$$;

-- What the header of the new document the tables hold says now (a receipt's
-- party), so its lines come back with it; nothing for a saved document's lines.
CREATE OR REPLACE FUNCTION FUN_WorkNoteHeader(Tables text[], Header jsonb)
RETURNS void
LANGUAGE sql AS
$$
UPDATE "TEMPTolvaneDB".tbl_WorkOrigin AS W
   SET SourceHeader = FUN_WorkNoteHeader.Header
 WHERE W.WorkTable IN (SELECT FUN_WorkTableKey(t) FROM unnest(Tables) AS t)
   AND W.SourceID = 0
$$;

-- The saved documents every work table's lines came from are gone for good
-- and their ids may come again (the legacy import restarts them, and calls this
-- in its transaction): an edit left for one of them is read as a deleted
-- document's, never as an edit of the document that takes its id later. The
-- caller holds the documents' tables first; tbl_WorkOrigin comes after them.
CREATE OR REPLACE FUNCTION FUN_WorkSourcesGone()
RETURNS void
LANGUAGE sql AS
$$
UPDATE "TEMPTolvaneDB".tbl_WorkOrigin AS W SET SourceGone = true WHERE W.SourceID > 0 AND NOT W.SourceGone
$$;

-- The one guard of every function that empties work tables: the loads, the
-- deletes, the saves and the windows' own emptying (FUN_WorkClear). It holds
-- the tables and their rows of tbl_WorkOrigin until the caller's transaction
-- ends, so no line comes in between its answer and the emptying, and says
-- whether they may be emptied: when they hold nothing of the user's (no line,
-- a saved document's lines as loaded or saved), when the caller says the user
-- dropped what they hold (bDropUnsaved: a window's answer, a save that took
-- them in), or when they hold the lines of document OwnID alone (a saved
-- one's edit; 0: a new document's lines typed in year iYearCode). So a
-- document deleted takes its own lines along and leaves another's alone,
-- whoever typed them and whichever year or window they belong to.
CREATE OR REPLACE FUNCTION FUN_WorkGuard(Kind text, Tables text[], bDropUnsaved boolean, OwnID bigint DEFAULT NULL,
                                         iYearCode bigint DEFAULT NULL)
RETURNS boolean
LANGUAGE plpgsql AS
$$
DECLARE
  t text;
  m record;
BEGIN
  -- in one order, so two callers over the same tables wait rather than deadlock
  FOR t IN SELECT x FROM unnest(Tables) AS x ORDER BY FUN_WorkTableKey(x) LOOP
    EXECUTE format('LOCK TABLE %s IN SHARE ROW EXCLUSIVE MODE', FUN_QuoteTempTable(t));
  END LOOP;
  PERFORM 1 FROM "TEMPTolvaneDB".tbl_WorkOrigin AS W
   WHERE W.WorkTable IN (SELECT FUN_WorkTableKey(x) FROM unnest(Tables) AS x)
   ORDER BY W.WorkTable
     FOR UPDATE;
  IF COALESCE(bDropUnsaved, false) THEN
    RETURN true;
  END IF;
  SELECT * INTO m FROM FUN_WorkMemory(Kind, Tables, iYearCode, NULL);
  RETURN COALESCE(m.Origin IN ('empty', 'viewed')
                  OR (m.Origin <> 'unknown' AND m.DocID = OwnID AND (OwnID <> 0 OR m.YearCode IS NULL)), false);
END
$$;

-- Empties the tables when the guard lets it (by default the caller drops what
-- they hold: a window's answer); what they held is forgotten with their lines.
-- Returns whether they were emptied; otherwise nothing is touched.
DROP FUNCTION IF EXISTS FUN_WorkClear(text[]);
CREATE OR REPLACE FUNCTION FUN_WorkClear(Tables text[], bDropUnsaved boolean DEFAULT true, Kind text DEFAULT NULL,
                                         OwnID bigint DEFAULT NULL, iYearCode bigint DEFAULT NULL)
RETURNS boolean
LANGUAGE plpgsql AS
$$
DECLARE
  t text;
BEGIN
  IF NOT FUN_WorkGuard(Kind, Tables, bDropUnsaved, OwnID, iYearCode) THEN
    RETURN false;
  END IF;
  FOREACH t IN ARRAY Tables LOOP
    EXECUTE format('DELETE FROM %s', FUN_QuoteTempTable(t));
  END LOOP;
  DELETE FROM "TEMPTolvaneDB".tbl_WorkOrigin AS W
   WHERE W.WorkTable IN (SELECT FUN_WorkTableKey(x) FROM unnest(Tables) AS x);
  RETURN true;
END
$$;

-- The matching went to each kind's own statement: nothing runs a text it is handed.
DROP FUNCTION IF EXISTS FUN_WorkMatchLines(text[], bigint[], text);

-- The kinds of document that keep lines in work tables.
CREATE OR REPLACE FUNCTION FUN_WorkKindCheck(Kind text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS
$$
BEGIN
  IF Kind IS NULL OR Kind NOT IN ('acc', 'sal', 'pm') THEN
    RAISE EXCEPTION 'نوع سند «%» نامعتبر است', Kind USING ERRCODE = 'invalid_parameter_value';
  END IF;
END
$$;

-- Where saved document DocID of a kind stands now (FUN_K_WorkNow).
CREATE OR REPLACE FUNCTION FUN_WorkNow(Kind text, DocID bigint,
  OUT DocNum bigint, OUT YearCode bigint, OUT Scope text, OUT Stamp text)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  PERFORM FUN_WorkKindCheck(Kind);
  CASE Kind
    WHEN 'acc' THEN SELECT * INTO DocNum, YearCode, Scope, Stamp FROM FUN_ACC_WorkNow(DocID);
    WHEN 'sal' THEN SELECT * INTO DocNum, YearCode, Scope, Stamp FROM FUN_SAL_WorkNow(DocID);
    WHEN 'pm' THEN SELECT * INTO DocNum, YearCode, Scope, Stamp FROM FUN_PM_WorkNow(DocID);
  END CASE;
END
$$;

-- The saved document of a kind whose lines the tables hold exactly (FUN_K_WorkMatch).
CREATE OR REPLACE FUNCTION FUN_WorkMatch(Kind text, Tables text[])
RETURNS bigint
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  PERFORM FUN_WorkKindCheck(Kind);
  CASE Kind
    WHEN 'acc' THEN RETURN FUN_ACC_WorkMatch(Tables);
    WHEN 'sal' THEN RETURN FUN_SAL_WorkMatch(Tables);
    WHEN 'pm' THEN RETURN FUN_PM_WorkMatch(Tables);
  END CASE;
END
$$;

-- What the work tables of a document window hold, for a new document of Scope
-- opened on them in year iYearCode (lines an abnormal end left there):
--   'empty'      no line;
--   'new'        a new document's lines, of this Scope;
--   'viewed'     a saved document's lines as loaded or saved (also when it is
--                gone or changed elsewhere since), or lines of unknown origin
--                that equal a saved document's exactly: nothing of the user's;
--   'edited'     saved document DocID's lines, changed while it was edited;
--                ChangedSince: the document was changed elsewhere after that;
--   'gone'       changed lines of a document deleted since, or gone for good
--                (FUN_WorkSourcesGone), DocNum as loaded:
--                nothing of it stands any more, so they may become a new one;
--   'elsewhere'  lines that belong to another place: a new document's or a
--                deleted one's of another DocScope, a new document's typed in
--                another year (YearCode, YearName; DocID 0), or an edit of a
--                document of another year or scope;
--   'unknown'    lines an older version left (no origin) that equal no
--                saved document.
-- DocNum, YearCode, YearName and DocScope say where the document stands;
-- DocHeader what a new document's header held (FUN_WorkNoteHeader).
DROP FUNCTION IF EXISTS FUN_WorkMemory(text, text[], bigint, text);
CREATE OR REPLACE FUNCTION FUN_WorkMemory(Kind text, Tables text[], iYearCode bigint, Scope text,
  OUT Origin text, OUT DocID bigint, OUT DocNum bigint, OUT YearCode bigint, OUT YearName integer,
  OUT DocScope text, OUT ChangedSince boolean, OUT DocHeader jsonb)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  t text;
  n bigint;
  vLines bigint := 0;
  vUnknown boolean := false;
  vIDs bigint[] := '{}';
  vEdited boolean := false;
  vChanged boolean;
  vNum bigint;
  vStamp text;
  vScope text;
  vYear bigint;
  vGone boolean := false;
  o record;
  vNow record;
BEGIN
  PERFORM FUN_WorkKindCheck(Kind);
  ChangedSince := false;
  Scope := COALESCE(Scope, '');
  FOREACH t IN ARRAY Tables LOOP
    EXECUTE format('SELECT count(*) FROM %s', FUN_QuoteTempTable(t)) INTO n;
    vLines := vLines + n;
    SELECT W.* INTO o FROM "TEMPTolvaneDB".tbl_WorkOrigin AS W WHERE W.WorkTable = FUN_WorkTableKey(t);
    IF NOT FOUND THEN
      vUnknown := vUnknown OR n > 0;
      CONTINUE;
    END IF;
    vChanged := o.SourceID > 0 AND NOT FUN_WorkLinesSame(t, o.LinesStamp);
    -- a table whose lines all went in an edit still tells of that edit
    IF n > 0 OR vChanged THEN
      IF NOT o.SourceID = ANY (vIDs) THEN
        vIDs := vIDs || o.SourceID;
      END IF;
      vEdited := vEdited OR vChanged;
      vNum := o.SourceNum;
      vStamp := o.SourceStamp;
      vScope := o.SourceScope;
      vYear := o.SourceYear;
      vGone := vGone OR o.SourceGone;
      DocHeader := COALESCE(o.SourceHeader, DocHeader);
    END IF;
  END LOOP;
  IF vLines = 0 THEN
    Origin := 'empty';
    RETURN;
  END IF;

  IF vUnknown OR cardinality(vIDs) <> 1 THEN
    -- whose lines these are is not written: a saved document's when they
    -- equal its lines exactly
    DocID := FUN_WorkMatch(Kind, Tables);
    Origin := CASE WHEN DocID IS NULL THEN 'unknown' ELSE 'viewed' END;
    RETURN;
  END IF;

  DocID := vIDs[1];
  DocScope := vScope;
  IF DocID = 0 THEN
    -- a new document's lines are offered only in the year they were typed in
    IF vYear IS DISTINCT FROM iYearCode AND vYear IS NOT NULL THEN
      YearCode := vYear;
      SELECT Y.YearName INTO YearName FROM tbl_FinancialYears AS Y WHERE Y.Code = vYear;
    END IF;
    Origin := CASE WHEN DocScope = Scope AND YearCode IS NULL THEN 'new' ELSE 'elsewhere' END;
    RETURN;
  END IF;
  IF NOT vEdited THEN
    Origin := 'viewed';
    RETURN;
  END IF;

  SELECT * INTO vNow FROM FUN_WorkNow(Kind, DocID);
  -- a document gone for good is never the one now holding its id
  IF vNow.DocNum IS NULL OR vGone THEN
    DocNum := vNum;
    Origin := CASE WHEN DocScope = Scope THEN 'gone' ELSE 'elsewhere' END;
    RETURN;
  END IF;
  DocNum := vNow.DocNum;
  YearCode := vNow.YearCode;
  SELECT Y.YearName INTO YearName FROM tbl_FinancialYears AS Y WHERE Y.Code = vNow.YearCode;
  IF vNow.YearCode IS DISTINCT FROM iYearCode OR DocScope <> Scope THEN
    Origin := 'elsewhere';
    RETURN;
  END IF;
  Origin := 'edited';
  ChangedSince := vStamp IS DISTINCT FROM vNow.Stamp;
END
$$;

-- The loads (SP_ACC_FillDocument, SP_SAL_FillFactor, SP_PM_FillPayment) never
-- empty lines the user typed and did not save by themselves: a new document's
-- lines, an edit, lines of unknown origin. Only a caller that says the user
-- chose to drop them (bDropUnsaved) loads over them; otherwise the load is
-- refused and nothing changes. A saved document's untouched lines go. The
-- tables are held until the load's transaction ends (FUN_WorkGuard).
CREATE OR REPLACE FUNCTION FUN_WorkLoadGuard(Kind text, Tables text[], bDropUnsaved boolean)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF NOT FUN_WorkGuard(Kind, Tables, bDropUnsaved) THEN
    RAISE EXCEPTION 'یک سند ذخیره نشده در حافظه است؛ باز کردن سند دیگری آن را پاک می کند. ابتدا آن را ذخیره کنید یا کنار بگذارید'
      USING ERRCODE = 'object_in_use';
  END IF;
END
$$;
