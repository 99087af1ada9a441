-- Year 1401 of the older program: no special general accounts (every code 0),
-- Arabic kaf and yeh in the names.
INSERT INTO tbl_Accsetting (Bed_K, Jary_K, Bank_K, OtherBed_K, OtherBes_K, Cash_K, Cash_M, Cash_T, Bank_M, Bank_T)
VALUES (0, 0, 0, 0, 0, 101, 1, 0, 0, 0);
INSERT INTO tbl_VATSetting VALUES (0, 0, 0, 0, 0, 0);
INSERT INTO tbl_kol (Code, CName) VALUES (101, 'صندوق'), (103, 'بدهكاران'), (104, 'بانكها');
INSERT INTO tbl_Moeen (KolCode, Code, CName, HaveChild) VALUES
  (101, 1, 'صندوق', 0), (103, 1, 'علي', 0), (103, 2, 'مشتريان', 1), (104, 1, 'بانک ملي', 0);
INSERT INTO tbl_Tafsili (KolCode, MoeenCode, Code, CName) VALUES (103, 2, 1, 'كريم'), (103, 2, 2, 'يوسف');
INSERT INTO tbl_Unit (ID, CName, Code) VALUES (1, 'عدد', 1627);
INSERT INTO tbl_GoodsGroup (Code, CName, IsService) VALUES (1, 'كالا', 0);
INSERT INTO tbl_Goods (Code, CName, GroupCode, UnitName_1, IsActive) VALUES (1, 'كالاي يك', 1, 'عدد', 1);
INSERT INTO tbl_Storehouse (Code, CName) VALUES (1, 'انبار');
INSERT INTO tbl_document (Sanad_Num, SanadDate, KolCode, MoeenCode, TafsiliCode, Comment, Bed, Bes, Remain) VALUES
  (1, '1401/01/01', 101, 1, 0, 'يك', 10, 0, 1), (1, '1401/01/01', 103, 2, 1, 'دو', 0, 10, 1);
