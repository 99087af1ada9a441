-- Payroll keys. Written as changes to the tables of 180_tables_payroll.sql so
-- that an existing company database can take them once, as they stand.
--
-- Payroll numbers are "largest + 1": a deleted row's number goes to the next
-- new row, together with whatever still refers to it. So a workshop, person or
-- element that other rows refer to cannot be deleted; the delete functions of
-- 900_payroll_lists.sql turn the refusal into the user's message.

-- A personnel code names one person over all workshops: the monthly import
-- finds a person by it.
DROP INDEX IF EXISTS IX_tbl_WPersonel_WorkerCode;
ALTER TABLE tbl_WPersonel
  ADD CONSTRAINT UQ_tbl_WPersonel_WorkerCode UNIQUE (WorkerCode);

-- Workshops: a changed workshop code follows into the rows that name it.
ALTER TABLE tbl_WPersonel
  ADD CONSTRAINT FK_tbl_WPersonel_Kargah FOREIGN KEY (KargahCode)
    REFERENCES tbl_WKargah (Code) ON UPDATE CASCADE;
ALTER TABLE tbl_WMonthlyData
  ADD CONSTRAINT FK_tbl_WMonthlyData_Kargah FOREIGN KEY (KargahCode)
    REFERENCES tbl_WKargah (Code) ON UPDATE CASCADE;
ALTER TABLE tbl_WCalculation
  ADD CONSTRAINT FK_tbl_WCalculation_Kargah FOREIGN KEY (KargahCode)
    REFERENCES tbl_WKargah (Code) ON UPDATE CASCADE;

-- Persons: their contracts, monthly data and results.
ALTER TABLE tbl_WContract
  ADD CONSTRAINT FK_tbl_WContract_Personel FOREIGN KEY (PersonelID)
    REFERENCES tbl_WPersonel (ID);
ALTER TABLE tbl_WMonthlyData
  ADD CONSTRAINT FK_tbl_WMonthlyData_Personel FOREIGN KEY (PersonelID)
    REFERENCES tbl_WPersonel (ID);
ALTER TABLE tbl_WCalculation
  ADD CONSTRAINT FK_tbl_WCalculation_Personel FOREIGN KEY (PersonelID)
    REFERENCES tbl_WPersonel (ID);

-- Elements: contract items, monthly data and results (relations between
-- elements already go with either element).
ALTER TABLE tbl_WContractItem
  ADD CONSTRAINT FK_tbl_WContractItem_Element FOREIGN KEY (ElemntID)
    REFERENCES tbl_WElement (ID);
ALTER TABLE tbl_WMonthlyData
  ADD CONSTRAINT FK_tbl_WMonthlyData_Element FOREIGN KEY (ElemntID)
    REFERENCES tbl_WElement (ID);
ALTER TABLE tbl_WCalculation
  ADD CONSTRAINT FK_tbl_WCalculation_Element FOREIGN KEY (ElemntID)
    REFERENCES tbl_WElement (ID);

-- The checks of a delete find the referring rows by index.
CREATE INDEX IF NOT EXISTS IX_tbl_WContractItem_ElemntID ON tbl_WContractItem (ElemntID);
CREATE INDEX IF NOT EXISTS IX_tbl_WMonthlyData_PersonelID ON tbl_WMonthlyData (PersonelID);
CREATE INDEX IF NOT EXISTS IX_tbl_WMonthlyData_ElemntID ON tbl_WMonthlyData (ElemntID);
CREATE INDEX IF NOT EXISTS IX_tbl_WMonthlyData_KargahCode ON tbl_WMonthlyData (KargahCode);
CREATE INDEX IF NOT EXISTS IX_tbl_WCalculation_PersonelID ON tbl_WCalculation (PersonelID);
CREATE INDEX IF NOT EXISTS IX_tbl_WCalculation_ElemntID ON tbl_WCalculation (ElemntID);

-- The fixed denominator divides in the calculation: a contract-fixed or
-- computed element over a fixed number needs one other than 0. Days of the
-- month (MakhrajType 2) keep their 0.
ALTER TABLE tbl_WElement
  ADD CONSTRAINT CK_tbl_WElement_Makhraj CHECK (
    Kind = 3 OR COALESCE(Class, 0) NOT IN (1, 2) OR COALESCE(MakhrajType, 0) <> 1
    OR COALESCE(Makhraj, 0) <> 0);
