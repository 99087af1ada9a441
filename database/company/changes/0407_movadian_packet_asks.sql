-- When a packet was sent and last asked about, on the program's clock, so a
-- packet the authority has not found for longer than it takes to decide is
-- asked about once a day rather than at every send; and a packet the user
-- retired (gave up asking about), which stays recorded.
--   SentAt     when it was marked sent (NULL: before this was kept)
--   AskedAt    when the authority was last asked about it
--   Retired    1 once retired: no longer asked about at a send or group
--              inquiry, and holding nothing back; still asked when the user
--              asks it by hand, and decided by the answer as any other
--   RetiredAt  when it was retired
ALTER TABLE tbl_MovadianPacket
  ADD COLUMN SentAt timestamp,
  ADD COLUMN AskedAt timestamp,
  ADD COLUMN Retired smallint NOT NULL DEFAULT 0,
  ADD COLUMN RetiredAt timestamp;
-- The keys the company's fiscal ids were last kept with, so a packet is asked
-- about under the fiscal id it went under after the settings take another.
CREATE TABLE tbl_MovadianFiscalKey (
  Yekta      varchar(50) NOT NULL,
  PrivateKey text,
  CONSTRAINT PK_tbl_MovadianFiscalKey PRIMARY KEY (Yekta)
);
INSERT INTO tbl_MovadianFiscalKey (Yekta, PrivateKey)
SELECT DISTINCT ON (btrim(S.Yekta)) btrim(S.Yekta), S.PrivateKey FROM tbl_MovadianSetting AS S
 WHERE COALESCE(btrim(S.Yekta), '') <> ''
 ORDER BY btrim(S.Yekta), S.ID;
-- The corrections and cancellations of a tax id, found by its key (as
-- FUN_MOVADIAN_Key trims it) when what a packet concerns is locked.
DROP INDEX IX_tbl_Movadian_CancelOf;
CREATE INDEX IX_tbl_Movadian_FollowUpOf ON tbl_Movadian
  ((COALESCE(btrim(Marja_TAXID, E' \t\n\x0B\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000'), '')))
  WHERE Mozo IN (2, 3);
