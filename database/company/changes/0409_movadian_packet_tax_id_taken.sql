-- A packet the authority refused because it held its tax id already, from a
-- packet none of the books' is (a company restored from an older backup
-- gives the same serials on the same day again): the record it went for
-- takes a new serial when it goes again, rather than being refused so at
-- every send.
--   TaxIdTaken  1 once refused so
ALTER TABLE tbl_MovadianPacket ADD COLUMN TaxIdTaken smallint NOT NULL DEFAULT 0;
