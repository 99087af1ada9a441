-- When the authority last answered about a packet, on the clock its sending
-- and deciding are kept on (seq_MovadianEvent): a packet under a tax id the
-- authority refused as held already, answered since that refusal was
-- learnt, is not the one the authority holds it by.
--   AnsweredSeq  NULL: not answered since this was kept
ALTER TABLE tbl_MovadianPacket ADD COLUMN AnsweredSeq bigint;
