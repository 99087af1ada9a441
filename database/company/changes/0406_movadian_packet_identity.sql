-- A packet's identity is written when it is marked sent, before its request
-- can leave: the fiscal id it goes under, the date and issue time it goes
-- with (with its serial they make its tax id, kept in TAXID from then on), so
-- whatever becomes of its answer, a packet the authority accepts is known by
-- the books, and a packet sent again can go under the same tax id.
--   Yekta      the fiscal id it went under (NULL: sent before it was kept;
--              those still undecided take the fiscal id of the settings)
--   IssueDate  the Solar date it went with (a main packet its invoice's date)
--   IssueMs    its issue time in milliseconds since the epoch: its "indatim",
--              and the day of its tax id
ALTER TABLE tbl_MovadianPacket
  ADD COLUMN Yekta varchar(50),
  ADD COLUMN IssueDate char(10),
  ADD COLUMN IssueMs bigint;
UPDATE tbl_MovadianPacket AS P
   SET Yekta = (SELECT NULLIF(btrim(S.Yekta), '') FROM tbl_MovadianSetting AS S ORDER BY S.ID LIMIT 1)
 WHERE P.Decision IS NULL;
