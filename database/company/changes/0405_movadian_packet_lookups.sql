-- The lookups every answer and every send make, by index rather than by
-- reading the whole table: a packet by the uid or reference number it is
-- asked by and by its tax id (all kept trimmed), and the cancellation records
-- of a tax id by its key (FUN_MOVADIAN_Key, written out: a change cannot
-- lean on a module's function). The plain index on the records' referred tax
-- id is read by nothing: every reader compares its key.
CREATE INDEX IX_tbl_MovadianPacket_TAXID ON tbl_MovadianPacket (TAXID) WHERE TAXID IS NOT NULL;
CREATE INDEX IX_tbl_MovadianPacket_UID ON tbl_MovadianPacket (UID) WHERE UID IS NOT NULL;
CREATE INDEX IX_tbl_MovadianPacket_REFID ON tbl_MovadianPacket (REFID) WHERE REFID IS NOT NULL;
DROP INDEX IX_tbl_Movadian_Marja;
CREATE INDEX IX_tbl_Movadian_CancelOf ON tbl_Movadian
  ((COALESCE(btrim(Marja_TAXID, E' \t\n\x0B\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000'), '')))
  WHERE Mozo = 3;
