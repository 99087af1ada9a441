-- Contract numbers are whole numbers, taken as the largest + 1 (101 first) by
-- SP_PAR_SaveContract: as text the largest of "99" and "100" would be "99".
-- One number names one contract.
ALTER TABLE tbl_WContract
  ALTER COLUMN Number TYPE integer
  USING CASE WHEN btrim(Number) ~ '^[0-9]{1,9}$' THEN btrim(Number)::integer END;
ALTER TABLE tbl_WContract
  ADD CONSTRAINT UQ_tbl_WContract_Number UNIQUE (Number);

-- A contract ends on or after its start ("YYYY/MM/DD" compares as text).
-- NOT VALID: rows written before this change are not looked at.
ALTER TABLE tbl_WContract
  ADD CONSTRAINT CK_tbl_WContract_Dates CHECK (EndDate >= StartDate) NOT VALID;

-- The contract delete asks whether stored results use the contract.
CREATE INDEX IF NOT EXISTS IX_tbl_WCalculation_ContractID ON tbl_WCalculation (ContractID);
