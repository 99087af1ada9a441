-- The web reporting panel under rights: opening it, its upload (which replaces
-- what the service holds of the company) and the service's users (who read the
-- company's reports there; adding, changing and deleting them are rights of
-- their own). The panel has no menu entry, so it stands last in the rights
-- editor's top level.
INSERT INTO tbl_Roles (TagID, ParentTagID, RoleName, Sort, IsModify) VALUES
  (8, NULL, 'پنل اندروید', 9, 0),
  (8001, 8, 'ارسال اطلاعات', 1, 0),
  (8002, 8, 'کاربران موبایل', 2, 1);
