-- Company settings every new company starts with.
INSERT INTO tbl_Setting (Title, Value) VALUES
  ('iGoodsLevel', '3'),              -- goods-group levels; fixed once the first group exists
  ('frmSearchHesabShowMande', '0'),  -- the account lookup shows balances
  ('bStartupAlarmCheck', '1'),       -- due-check reminder after login
  ('iDaryaftCheckAlarm', '7'),       -- look-ahead days, received checks
  ('iPardakhtCheckAlarm', '7');      -- look-ahead days, issued checks
