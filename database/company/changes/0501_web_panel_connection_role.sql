-- The web panel's connection settings and its sign-in to the service under a
-- role of their own: they change, for everybody, where the company's data is
-- sent and which account of the service receives it. They stand under the
-- panel, as a whole (no separate new, edit and delete rights).
INSERT INTO tbl_Roles (TagID, ParentTagID, RoleName, Sort, IsModify) VALUES
  (8003, 8, 'تنظیمات اتصال و ثبت دستگاه', 3, 0);

-- A user without a row has every right, so every user but the administrator
-- starts without this one (the program adds the same row to each new user);
-- the administrator gives it in the rights editor. A company whose
-- administrator was deleted keeps its users as they are: otherwise nobody
-- could set the panel's connection there.
INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant)
SELECT U.UserID, 8003, 0, 0, 0, 0
FROM tbl_Users AS U
WHERE U.ISADMIN <> 1 AND EXISTS (SELECT 1 FROM tbl_Users AS A WHERE A.ISADMIN = 1)
ON CONFLICT (UserID, RoleID) DO NOTHING;

-- The administrator keeps the connection settings: no restriction of his on
-- them or on the panel they stand in (the rights editor no longer writes one).
DELETE FROM tbl_UserRoles AS UR
USING tbl_Users AS U
WHERE U.UserID = UR.UserID AND U.ISADMIN = 1 AND UR.RoleID IN (8, 8003);
