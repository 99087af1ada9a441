-- The payroll's menu under rights like every other subsystem: its top-level
-- entry and its entries (the settings sub-menu as one). The rights editor
-- orders the top level by Sort, then by tag, so the payroll stands after the
-- accounting menu, as in the main menu, without moving the rows there.
INSERT INTO tbl_Roles (TagID, ParentTagID, RoleName, Sort, IsModify) VALUES
  (7, NULL, 'حقوق و دستمزد', 4, 0),
  (7001, 7, 'تعریف کارگاه', 1, 0),
  (7002, 7, 'تعریف پرسنل و احکام حقوقی', 2, 0),
  (7003, 7, 'ثبت کارکرد ماهانه', 3, 0),
  (7004, 7, 'محاسبه حقوق', 4, 0),
  (7005, 7, 'تنظیمات', 5, 0);
