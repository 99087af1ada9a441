-- The perpetual weighted average's end state per year, store (0: every store)
-- and goods item, kept by the triggers of modules/601_inventory_average_kept.sql
-- for the years listed in tbl_INV_AvgKeptYear, so the stock value at that
-- average is read instead of walked over every movement of the year. Last*:
-- the last movement the state took in, in the walk's order; a row written
-- after it is walked on from the state.
CREATE TABLE tbl_INV_AvgKept (
  YearCode          integer      NOT NULL,
  StoreCode         integer      NOT NULL,
  GoodsCode         varchar(255) NOT NULL,
  MojoodiTedad      numeric      NOT NULL,
  AvgRaw            numeric      NOT NULL,
  MojoodiPriceTotal numeric      NOT NULL,
  LastDate          char(10),
  LastFactorID      bigint,
  LastID            bigint,
  CONSTRAINT PK_tbl_INV_AvgKept PRIMARY KEY (YearCode, StoreCode, GoodsCode)
);

-- The years whose states are kept whole: filled by the stock value report's
-- first run in the year, kept from then on.
CREATE TABLE tbl_INV_AvgKeptYear (
  YearCode integer NOT NULL,
  CONSTRAINT PK_tbl_INV_AvgKeptYear PRIMARY KEY (YearCode)
);
