-- User names are unique whatever their case: login matches a name regardless
-- of case, so two names differing only in case would let one user log in
-- under the other's id.
CREATE UNIQUE INDEX UQ_tbl_Users_UserName_NoCase ON tbl_Users (lower(UserName));
