-- The users window and the rights editor under a role of their own, so that a
-- user cannot open the users window and give himself back what the
-- administrator took from him. It stands under "امکانات", with separate new,
-- edit and delete rights (changing a user's rights is editing him).
INSERT INTO tbl_Roles (TagID, ParentTagID, RoleName, Sort, IsModify) VALUES
  (9002, 9, 'تعریف کاربران نرم افزار', 2, 1);

-- A user without a row has every right, so every user but the administrator
-- starts without this one (the program adds the same row to each new user);
-- the administrator gives it in the rights editor. A company whose
-- administrator was deleted keeps its users as they are: otherwise nobody
-- could open the users window there.
INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant)
SELECT U.UserID, 9002, 0, 0, 0, 0
FROM tbl_Users AS U
WHERE U.ISADMIN <> 1 AND EXISTS (SELECT 1 FROM tbl_Users AS A WHERE A.ISADMIN = 1)
ON CONFLICT (UserID, RoleID) DO NOTHING;

-- The administrator keeps the users window: no restriction of his on it or on
-- the menu it stands in (the rights editor no longer writes one).
DELETE FROM tbl_UserRoles AS UR
USING tbl_Users AS U
WHERE U.UserID = UR.UserID AND U.ISADMIN = 1 AND UR.RoleID IN (9, 9002);
