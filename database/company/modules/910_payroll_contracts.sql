-- Employment contracts: saving a contract with its items from this computer's
-- contract-items scratch table, deleting one, and the rows of its print.
-- Saves and deletes run inside the caller's statement, so each is all or
-- nothing. The checks of the contract dialog are repeated here, under a lock
-- on the person, so two computers cannot give one person overlapping
-- contracts; numbers are taken under a lock of their own.

-- ---------------------------------------------------------------- checks

-- A contract's insurance percentage: a number of its column numeric(5,2),
-- not above 100.
CREATE OR REPLACE FUNCTION FUN_PAR_CheckPercent(v numeric, box text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS
$$
BEGIN
  PERFORM FUN_CheckNumber(v, box, 5, 2);
  IF v > 100 THEN
    RAISE EXCEPTION '% باید بین 0 و 100 باشد', box USING ERRCODE = 'check_violation';
  END IF;
END
$$;

-- Serialises the saves of one person's contracts until the end of the calling
-- transaction, so the date check and the write see the same contracts.
CREATE OR REPLACE FUNCTION FUN_PAR_LockContractPerson(PersonelID integer)
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.WContractPerson'), $1) $$;

-- Whether another contract of the person shares a day with SDate..EDate: one
-- that starts on or before EDate and ends on or after SDate. ContractID (the
-- contract being edited, 0 for none) is left out.
CREATE OR REPLACE FUNCTION FUN_PAR_ContractOverlaps(PersonelID integer, SDate text, EDate text, ContractID integer)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM tbl_WContract AS C
                WHERE C.PersonelID = $1 AND C.ID <> COALESCE($4, 0)
                  AND C.StartDate <= $3 AND C.EndDate >= $2)
$$;

-- ---------------------------------------------------------------- save

-- Stores a new contract (iNEW_Edit 0) or replaces the values and items of a
-- saved one (1) from the scratch table TEMPTable (ElemntID, Kind, Value; only
-- contract-fixed elements with an amount other than 0 are kept). A new contract
-- takes the largest number + 1 (101 first); an edited one keeps its number.
-- Refused, with nothing written: a missing date or one that is no whole Solar
-- date, an end before the start, no contract kind, an unknown person or
-- contract, percentages outside 0-100, an amount that is negative or does not
-- fit its column, no benefit above 0, and a date range that shares a day with
-- another contract of the person. Returns the contract's ID and number.
CREATE OR REPLACE FUNCTION SP_PAR_SaveContract(
  iNEW_Edit integer, PersonelID integer, ContractID integer, SDate text, EDate text,
  GharardadKind integer, LocID integer, Cost integer, JobID integer,
  Ins7 numeric, Ins20 numeric, Ins3 numeric, KasrBimeAzTax integer, TEMPTable text,
  OUT Return_ContractID integer, OUT Return_Number integer)
LANGUAGE plpgsql AS
$$
DECLARE
  t text := FUN_QuoteTempTable(TEMPTable);
  vItem record;
BEGIN
  IF COALESCE(btrim(SDate), '') = '' THEN
    RAISE EXCEPTION 'تاریخ شروع قرارداد را مشخص نمایید' USING ERRCODE = 'check_violation';
  END IF;
  IF COALESCE(btrim(EDate), '') = '' THEN
    RAISE EXCEPTION 'تاریخ پایان قرارداد باید مشخص شود' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_CheckSolarDate(SDate, 'تاریخ شروع قرارداد');
  PERFORM FUN_CheckSolarDate(EDate, 'تاریخ پایان قرارداد');
  IF EDate < SDate THEN
    RAISE EXCEPTION 'تاریخ پایان قرارداد نمی تواند پیش از تاریخ شروع آن باشد' USING ERRCODE = 'check_violation';
  END IF;
  IF COALESCE(GharardadKind, 0) = 0 THEN
    RAISE EXCEPTION 'نوع استخدام را مشخص نمایید' USING ERRCODE = 'check_violation';
  END IF;
  IF COALESCE(KasrBimeAzTax, 0) NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'بخشنامه کسر بیمه از مالیات معتبر نیست' USING ERRCODE = 'check_violation';
  END IF;
  PERFORM FUN_PAR_CheckPercent(Ins7, 'درصد سهم بیمه شده');
  PERFORM FUN_PAR_CheckPercent(Ins20, 'درصد سهم کارفرما');
  PERFORM FUN_PAR_CheckPercent(Ins3, 'درصد بیمه بیکاری');
  IF NOT EXISTS (SELECT 1 FROM tbl_WPersonel AS P WHERE P.ID = SP_PAR_SaveContract.PersonelID) THEN
    RAISE EXCEPTION 'پرسنل این حکم وجود ندارد' USING ERRCODE = 'foreign_key_violation';
  END IF;

  PERFORM FUN_PAR_LockContractPerson(PersonelID);

  CREATE TEMP TABLE IF NOT EXISTS tmp_SaveContractItems (
    ElemntID integer, Kind integer, ElementName varchar(50), Value numeric(25,2)
  ) ON COMMIT DROP;
  TRUNCATE tmp_SaveContractItems;
  -- the last row of an element wins; elements no longer contract-fixed drop out
  EXECUTE format(
    'INSERT INTO tmp_SaveContractItems
     SELECT DISTINCT ON (S.ElemntID) S.ElemntID, E.Kind, E.ElementName, S.Value
       FROM %s AS S JOIN tbl_WElement AS E ON E.ID = S.ElemntID
      WHERE E.Class = 1 AND S.Value IS NOT NULL AND S.Value <> 0
      ORDER BY S.ElemntID, S.ID DESC', t);

  FOR vItem IN SELECT I.* FROM tmp_SaveContractItems AS I ORDER BY I.Kind, I.ElemntID LOOP
    PERFORM FUN_CheckNumber(vItem.Value, 'مبلغ «' || vItem.ElementName || '»', 25, 2);
  END LOOP;
  IF NOT EXISTS (SELECT 1 FROM tmp_SaveContractItems AS I WHERE I.Kind = 1) THEN
    RAISE EXCEPTION 'برای قرارداد مزایا مشخص نشده' USING ERRCODE = 'check_violation';
  END IF;
  IF FUN_PAR_ContractOverlaps(PersonelID, SDate, EDate, CASE WHEN iNEW_Edit = 0 THEN 0 ELSE ContractID END) THEN
    RAISE EXCEPTION 'قراردادی در این بازه تاریخی وجود دارد' USING ERRCODE = 'exclusion_violation';
  END IF;

  IF iNEW_Edit = 0 THEN
    PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.WContractNumber'), 0);
    SELECT COALESCE(MAX(C.Number), 100) + 1 INTO Return_Number FROM tbl_WContract AS C;
    INSERT INTO tbl_WContract (Number, PersonelID, StartDate, EndDate, GharardadKindID, JobID, KhedmatID,
                               CostCenterCode, Ins7, Ins20, Ins3, KasrBimeAzTax)
    VALUES (Return_Number, PersonelID, SDate, EDate, GharardadKind, NULLIF(JobID, 0), NULLIF(LocID, 0),
            NULLIF(Cost, 0), COALESCE(Ins7, 0), COALESCE(Ins20, 0), COALESCE(Ins3, 0), COALESCE(KasrBimeAzTax, 0))
    RETURNING ID INTO Return_ContractID;
  ELSE
    SELECT C.ID, C.Number INTO Return_ContractID, Return_Number FROM tbl_WContract AS C
     WHERE C.ID = SP_PAR_SaveContract.ContractID AND C.PersonelID = SP_PAR_SaveContract.PersonelID
     FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'این حکم وجود ندارد' USING ERRCODE = 'no_data_found';
    END IF;
    UPDATE tbl_WContract AS C
       SET StartDate = SDate, EndDate = EDate, GharardadKindID = GharardadKind, JobID = NULLIF(SP_PAR_SaveContract.JobID, 0),
           KhedmatID = NULLIF(LocID, 0), CostCenterCode = NULLIF(Cost, 0), Ins7 = COALESCE(SP_PAR_SaveContract.Ins7, 0),
           Ins20 = COALESCE(SP_PAR_SaveContract.Ins20, 0), Ins3 = COALESCE(SP_PAR_SaveContract.Ins3, 0),
           KasrBimeAzTax = COALESCE(SP_PAR_SaveContract.KasrBimeAzTax, 0)
     WHERE C.ID = Return_ContractID;
    DELETE FROM tbl_WContractItem AS I WHERE I.ContractID = Return_ContractID;
  END IF;

  INSERT INTO tbl_WContractItem (ContractID, ElemntID, Value)
  SELECT Return_ContractID, I.ElemntID, I.Value FROM tmp_SaveContractItems AS I ORDER BY I.ElemntID;
END
$$;

-- ---------------------------------------------------------------- delete

-- Deletes contract ContractID with its items: Result 1. A contract that stored
-- calculation results use, or one that is gone, stays: Result 0 with the
-- user's message in ResultMessage.
CREATE OR REPLACE FUNCTION SP_PAR_DeleteContract(ContractID integer, OUT Result integer, OUT ResultMessage text)
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_WContract AS C WHERE C.ID = SP_PAR_DeleteContract.ContractID FOR UPDATE;
  IF NOT FOUND THEN
    Result := 0;
    ResultMessage := 'این حکم وجود ندارد';
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_WCalculation AS R WHERE R.ContractID = SP_PAR_DeleteContract.ContractID) THEN
    Result := 0;
    ResultMessage := 'حقوق با این حکم محاسبه شده است، امکان حذف وجود ندارد';
    RETURN;
  END IF;
  DELETE FROM tbl_WContract AS C WHERE C.ID = SP_PAR_DeleteContract.ContractID;
  Result := 1;
  ResultMessage := '';
END
$$;

-- ---------------------------------------------------------------- print

-- The rows of the contract print "HokmPrint.fr3": one row per item of the
-- contract (benefits, then deductions, each in element order) carrying the
-- contract's person, workshop, kind, job, place, cost centre, dates and
-- insurance values and the totals of both kinds. A contract without items
-- gives one row without an item.
CREATE OR REPLACE FUNCTION FUN_PAR_PrintHokm(ContractID integer)
RETURNS TABLE (
  ID integer, Number integer, PersonelID integer, WorkerCode integer, FullName text, Father varchar(255),
  CodeMeli varchar(20), BimeCode varchar(50), KargahCode integer, KargahName varchar(255), Karfarma varchar(255),
  GharardadName varchar(255), JobName varchar(255), KhedmatName varchar(255), CostCenterCode integer,
  CostName text, StartDate char(10), EndDate char(10), Ins7 numeric(5,2), Ins20 numeric(5,2), Ins3 numeric(5,2),
  KasrBimeAzTax smallint, KasrBimeAzTaxName text, ItemKind integer, KindName text, ElemntID integer,
  ElementName varchar(50), Value numeric(25,2), SumMazaya numeric, SumKosorat numeric, Khales numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT C.ID, C.Number, C.PersonelID, P.WorkerCode,
       COALESCE(P.FName, '') || ' ' || COALESCE(P.LName, ''), P.Father, P.CodeMeli, P.BimeCode,
       P.KargahCode, K.KargahName, K.Karfarma,
       GH.CName, J.CName, KL.CName, C.CostCenterCode, CC.CName::text,
       C.StartDate, C.EndDate, C.Ins7, C.Ins20, C.Ins3, C.KasrBimeAzTax,
       CASE C.KasrBimeAzTax WHEN 1 THEN 'کسر 2/7' WHEN 2 THEN 'کسر 7/7' ELSE 'اعمال نشود' END,
       E.Kind::integer,
       CASE E.Kind WHEN 1 THEN 'مزایا' WHEN 2 THEN 'کسورات' END,
       I.ElemntID, E.ElementName, I.Value,
       T.SumMazaya, T.SumKosorat, T.SumMazaya - T.SumKosorat
  FROM tbl_WContract AS C
  JOIN tbl_WPersonel AS P ON P.ID = C.PersonelID
  LEFT JOIN tbl_WKargah AS K ON K.Code = P.KargahCode
  LEFT JOIN tbl_WGharardadKind AS GH ON GH.ID = C.GharardadKindID
  LEFT JOIN tbl_WJob AS J ON J.ID = C.JobID
  LEFT JOIN tbl_WKhedmatLocation AS KL ON KL.ID = C.KhedmatID
  LEFT JOIN tbl_CostCenter AS CC ON CC.Code = C.CostCenterCode
  LEFT JOIN tbl_WContractItem AS I ON I.ContractID = C.ID
  LEFT JOIN tbl_WElement AS E ON E.ID = I.ElemntID
  CROSS JOIN LATERAL (
    SELECT COALESCE(SUM(CI.Value) FILTER (WHERE CE.Kind = 1), 0) AS SumMazaya,
           COALESCE(SUM(CI.Value) FILTER (WHERE CE.Kind = 2), 0) AS SumKosorat
      FROM tbl_WContractItem AS CI JOIN tbl_WElement AS CE ON CE.ID = CI.ElemntID
     WHERE CI.ContractID = C.ID) AS T
 WHERE C.ID = $1
 ORDER BY E.Kind, I.ElemntID
$$;
