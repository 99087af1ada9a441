-- The stock and sales reports keep goods with `COALESCE(IsService, 0) = 0`.
-- Without statistics on that expression the planner takes it for one goods
-- item in two hundred, so it plans a whole catalogue as a few hundred rows:
-- hashes sized for them that spill, and sorts it did not expect.
CREATE STATISTICS IF NOT EXISTS ST_tbl_Goods_Service ON (COALESCE(IsService, 0)) FROM tbl_Goods;
ANALYZE tbl_Goods;
