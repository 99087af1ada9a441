-- What the books keep of a packet beside the authority's decision: the
-- authority's own words when it refused it (a record set accepted by hand
-- whose packet the authority refused after all says them in its errors),
-- and the bookkeeper's word that the authority never received it.
--   Error        the authority's error list with its refusal (NULL: none kept)
--   NotReceived  1 once the user retired it as never received: its answer
--                still mattered, and the authority had not found it a day
--                after it went. Counted as refused until an answer about it
--                comes, and no longer asked about by itself.
ALTER TABLE tbl_MovadianPacket
  ADD COLUMN Error text,
  ADD COLUMN NotReceived smallint NOT NULL DEFAULT 0;
-- The records accepted under a tax id, found by its key (FUN_MOVADIAN_Key,
-- written out: a change cannot lean on a module's function).
CREATE INDEX IX_tbl_Movadian_TaxIdOf ON tbl_Movadian
  ((COALESCE(btrim(TAXID, E' \t\n\x0B\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000'), '')));
-- Whether what the authority holds waits on a packet's answer is derived in
-- one place now (FUN_MOVADIAN_HeldUnder, modules/702_tax_bringback.sql).
DROP FUNCTION IF EXISTS FUN_MOVADIAN_HandAcceptedUnanswered(text, bigint);
