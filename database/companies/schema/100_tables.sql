-- The company list: which company lives in which database.
CREATE TABLE tbl_Companies (
  ID          integer       NOT NULL,
  CompanyName varchar(255),
  DBName      varchar(128)  NOT NULL,
  Comment     varchar(255),
  CONSTRAINT PK_tbl_Companies PRIMARY KEY (ID),
  CONSTRAINT UQ_tbl_Companies_DBName UNIQUE (DBName)
);
