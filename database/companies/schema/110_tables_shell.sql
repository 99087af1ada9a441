-- The installation's own facts, shared by every computer that works with this
-- server. InstallationID is appended to every password before hashing, so a
-- user made on one computer logs in on another. The program creates the one
-- row on first use (with a random identifier); it never changes afterwards.
CREATE TABLE tbl_Installation (
  ID             smallint    NOT NULL DEFAULT 1,
  InstallationID varchar(64) NOT NULL,
  CONSTRAINT PK_tbl_Installation PRIMARY KEY (ID),
  CONSTRAINT CK_tbl_Installation_OneRow CHECK (ID = 1),
  CONSTRAINT CK_tbl_Installation_ID CHECK (length(btrim(InstallationID)) > 0)
);
