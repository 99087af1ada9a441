-- A packet's print (Carried) is of what it carries: the gold figures in the
-- gold pattern only, the export figures in export only, the buyer's codes in
-- type 1 only. Packets kept before hold a print of every figure (form 1) and
-- are weighed against the books printed so; those kept from now on, form 2.
ALTER TABLE tbl_MovadianPacket ADD COLUMN PrintForm smallint NOT NULL DEFAULT 1;
ALTER TABLE tbl_MovadianPacket ALTER COLUMN PrintForm SET DEFAULT 2;
