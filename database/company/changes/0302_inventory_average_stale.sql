-- The goods items of a kept year whose kept states hold exact quantities but
-- values (average, value, last movement) not walked since a change: any
-- change but new rows after the item's last movement marks the item here
-- instead of walking its year inside the change's save; its values are
-- walked when the states are next read (modules/601_inventory_average_kept.sql).
CREATE TABLE tbl_INV_AvgStale (
  YearCode  integer      NOT NULL,
  GoodsCode varchar(255) NOT NULL,
  CONSTRAINT PK_tbl_INV_AvgStale PRIMARY KEY (YearCode, GoodsCode)
);
