-- A new installation starts with an empty company list: the first company
-- ("TolvaneSoftDB") works without a row until a second one is made.
COMMENT ON TABLE tbl_Companies IS 'company list: one row per company database';
