-- The kept states are written in place by every save of a kept year (a
-- goods item's quantities, each of its stores' and every store's together),
-- and an item's states lie side by side with those of the items next to it:
-- room left on each page keeps such a write on its page, without a new entry
-- in the states' key for each state a save moves. Pages filled from now on
-- keep it (a year made whole again, states added).
ALTER TABLE tbl_INV_AvgKept SET (fillfactor = 70);
