-- Framework: company settings and report notes.

-- Key/value settings of the company. Titles beginning with "i" hold integers,
-- with "b" booleans ("0"/"1").
CREATE TABLE tbl_Setting (
  Title varchar(100) NOT NULL,
  Value varchar(255),
  CONSTRAINT PK_tbl_Setting PRIMARY KEY (Title)
);

-- One rich-text note per year and report.
CREATE TABLE tbl_ReportNote (
  YearCode      integer      NOT NULL,
  ReportName    varchar(255) NOT NULL,
  FormattedText bytea,
  CONSTRAINT PK_tbl_ReportNote PRIMARY KEY (YearCode, ReportName)
);
