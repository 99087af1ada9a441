-- Monthly payroll calculation: the value of one element for a person, a
-- contract and a month, the rows of one person written by the calculation,
-- and the list of a workshop's month with each person's net pay.
--
-- An element's value depends only on its arguments and stored data (contract
-- items, elements, relations, monthly work data, tax rates), never on earlier
-- results, so the order in which elements are asked does not matter. Each
-- value is rounded at the fourth decimal, halves to even.
--
-- A formula element (classes 1 and 2, CalcRule 0) is
--   FixMoney + Zarib * W * A / D
-- A: class 1 the element's own contract amount; class 2 the sum of each
--    related contract-fixed element's contract amount times its Zarib.
-- W: the sum of each related work-time value of the month times the
--    relation's Zarib (hours and minutes h.mm count as h + mm/60 hours);
--    1 when the element has no work-time relation.
-- D: Makhraj for a fixed number, the Solar month's days for "days of month".
-- With UnrelatedToWorkTime, W / D is 1 when W > 0 and 0 otherwise.
-- A class 3 element is the month's typed amount. CalcRule 1 (insured's share)
-- and 2 (income tax) ignore the formula; see their functions below.

-- x rounded at the given decimal place, halves to the even neighbour.
CREATE OR REPLACE FUNCTION FUN_PAR_RoundHalfEven(x numeric, places integer)
RETURNS numeric
LANGUAGE plpgsql
IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
  scaled numeric;
  lower_ numeric;
  diff numeric;
BEGIN
  IF x IS NULL THEN
    RETURN NULL;
  END IF;
  scaled := x * power(10::numeric, places);
  lower_ := floor(scaled);
  diff := scaled - lower_;
  IF diff > 0.5 OR (diff = 0.5 AND mod(lower_, 2) <> 0) THEN
    lower_ := lower_ + 1;
  END IF;
  RETURN round(lower_ / power(10::numeric, places), places);
END
$$;

-- A work-time value as a quantity: hours and minutes (KarkerdType 2) "h.mm"
-- become hours, anything else is taken as it stands.
CREATE OR REPLACE FUNCTION FUN_PAR_WorkQuantity(v numeric, KarkerdType integer)
RETURNS numeric
LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS
$$
  SELECT CASE WHEN $2 = 2 THEN trunc($1) + (($1 - trunc($1)) * 100) / 60 ELSE $1 END
$$;

-- The month's value of an item (work time or typed amount) for a person, over
-- the rows of every workshop; 0 when there is none.
CREATE OR REPLACE FUNCTION FUN_PAR_MonthValue(PersonelID integer, ElemntID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT COALESCE(SUM(FUN_PAR_WorkQuantity(M.EValue, COALESCE(M.KarkerdType, E.KarkerdType)::integer)), 0)
    FROM tbl_WMonthlyData AS M
    JOIN tbl_WElement AS E ON E.ID = M.ElemntID
   WHERE M.PersonelID = $1 AND M.ElemntID = $2 AND M.iYear = $3 AND M.iMonth = $4
$$;

-- A formula element's value (classes 1 and 2), unrounded.
CREATE OR REPLACE FUNCTION FUN_PAR_FormulaValue(
  PersonelID integer, ElemntID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  e tbl_WElement%ROWTYPE;
  a numeric;
  w numeric;
  d numeric;
  hasWork boolean;
  ratio numeric;
BEGIN
  SELECT * INTO e FROM tbl_WElement AS X WHERE X.ID = FUN_PAR_FormulaValue.ElemntID;

  IF e.Class = 1 THEN
    SELECT COALESCE(SUM(CI.Value), 0) INTO a
      FROM tbl_WContractItem AS CI
     WHERE CI.ContractID = FUN_PAR_FormulaValue.ContractID AND CI.ElemntID = e.ID;
  ELSE
    SELECT COALESCE(SUM(CI.Value * COALESCE(RE.Zarib, 1)), 0) INTO a
      FROM tbl_WElemntRelation AS R
      JOIN tbl_WElement AS RE ON RE.ID = R.RelatedElementID AND RE.Class = 1 AND RE.Kind IN (1, 2)
      JOIN tbl_WContractItem AS CI ON CI.ContractID = FUN_PAR_FormulaValue.ContractID AND CI.ElemntID = RE.ID
     WHERE R.ElementID = e.ID;
  END IF;

  SELECT count(*) > 0,
         COALESCE(SUM(FUN_PAR_MonthValue(FUN_PAR_FormulaValue.PersonelID, RE.ID, FUN_PAR_FormulaValue.iYear,
                                         FUN_PAR_FormulaValue.iMonth) * COALESCE(R.Zarib, 1)), 0)
    INTO hasWork, w
    FROM tbl_WElemntRelation AS R
    JOIN tbl_WElement AS RE ON RE.ID = R.RelatedElementID AND RE.Kind = 3
   WHERE R.ElementID = e.ID;
  IF NOT hasWork THEN
    w := 1;
  END IF;

  IF e.MakhrajType = 2 THEN
    d := FUN_SolarMonthDays(FUN_PAR_FormulaValue.iYear, FUN_PAR_FormulaValue.iMonth);
  ELSE
    d := e.Makhraj;
  END IF;
  IF d IS NULL OR d = 0 THEN
    RAISE EXCEPTION 'مخرج آیتم «%» صفر است', e.ElementName USING ERRCODE = 'division_by_zero';
  END IF;

  IF COALESCE(e.UnrelatedToWorkTime, 0) = 1 THEN
    ratio := CASE WHEN w > 0 THEN 1 ELSE 0 END;
    RETURN COALESCE(e.FixMoney, 0) + COALESCE(e.Zarib, 1) * ratio * a;
  END IF;
  RETURN COALESCE(e.FixMoney, 0) + (COALESCE(e.Zarib, 1) * w * a) / d;
END
$$;

-- The benefits a rule sums (and the element window names in the rule it
-- shows): the benefits of a formula or typed every month (classes 1-3, no
-- rule of their own) that pass the filter: insured (IncuranceCov), or taxable
-- with the tax method TaxType. By ID.
CREATE OR REPLACE FUNCTION FUN_PAR_BenefitElements(Insured boolean, TaxType integer)
RETURNS TABLE (ID integer, ElementName varchar(50))
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT E.ID, E.ElementName
    FROM tbl_WElement AS E
   WHERE E.Kind = 1 AND E.Class IN (1, 2, 3) AND E.CalcRule = 0
     AND (NOT $1 OR E.IncuranceCov = 1)
     AND ($2 IS NULL OR (E.Taxable = 1 AND COALESCE(E.TaxType, 1) = $2))
   ORDER BY E.ID
$$;

-- The sum of a person's benefits of the month (each rounded, as stored) of
-- FUN_PAR_BenefitElements(Insured, TaxType).
CREATE OR REPLACE FUNCTION FUN_PAR_BenefitSum(
  PersonelID integer, ContractID integer, iYear integer, iMonth integer,
  Insured boolean, TaxType integer)
RETURNS numeric
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (SELECT COALESCE(SUM(FUN_PAR_ElementValue($1, B.ID, $2, $3, $4)), 0)
            FROM FUN_PAR_BenefitElements($5, $6) AS B);
END
$$;

-- The insured's share of insurance: the contract's Ins7 per cent of the
-- month's insured benefits, unrounded.
CREATE OR REPLACE FUNCTION FUN_PAR_InsuredShare(PersonelID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT COALESCE((SELECT C.Ins7 FROM tbl_WContract AS C WHERE C.ID = $2), 0) / 100
         * FUN_PAR_BenefitSum($1, $2, $3, $4, true, NULL)
$$;

-- Income tax of the month, unrounded: 10 % of the taxable flat-rate benefits
-- (TaxType 2) plus the progressive part, taken on the taxable TaxType 1
-- benefits less none, 2/7 or 7/7 of the insured's share (by the contract's
-- KasrBimeAzTax), never below 0, through the year's rates. Without rates for
-- the year the progressive part is 0.
CREATE OR REPLACE FUNCTION FUN_PAR_IncomeTax(PersonelID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  share numeric;
  part numeric;
  base numeric;
  flat numeric;
  progressive numeric;
BEGIN
  flat := FUN_PAR_BenefitSum(PersonelID, ContractID, iYear, iMonth, false, 2) / 10;
  SELECT CASE C.KasrBimeAzTax WHEN 1 THEN 2::numeric / 7 WHEN 2 THEN 1 ELSE 0 END INTO part
    FROM tbl_WContract AS C WHERE C.ID = FUN_PAR_IncomeTax.ContractID;
  share := FUN_PAR_RoundHalfEven(FUN_PAR_InsuredShare(PersonelID, ContractID, iYear, iMonth), 4);
  base := GREATEST(FUN_PAR_BenefitSum(PersonelID, ContractID, iYear, iMonth, false, 1)
                   - COALESCE(part, 0) * share, 0);
  SELECT COALESCE(SUM(T.TaxPercent / 100 * GREATEST(LEAST(base, COALESCE(T.NextFrom, base)) - T.FromAmount, 0)), 0)
    INTO progressive
    FROM (SELECT R.FromAmount, R.TaxPercent, LEAD(R.FromAmount) OVER (ORDER BY R.FromAmount) AS NextFrom
            FROM tbl_WTaxRate AS R WHERE R.iYear = FUN_PAR_IncomeTax.iYear) AS T;
  RETURN flat + progressive;
END
$$;

-- The value of any benefit or deduction, rounded; 0 without a contract.
CREATE OR REPLACE FUNCTION FUN_PAR_ElementValue(
  PersonelID integer, ElemntID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  e tbl_WElement%ROWTYPE;
  v numeric;
BEGIN
  IF COALESCE(ContractID, 0) <= 0 THEN
    RETURN 0;
  END IF;
  SELECT * INTO e FROM tbl_WElement AS X WHERE X.ID = FUN_PAR_ElementValue.ElemntID;
  IF NOT FOUND OR e.Kind NOT IN (1, 2) OR COALESCE(e.Class, 0) NOT IN (1, 2, 3) THEN
    RETURN 0;
  END IF;
  IF e.CalcRule = 1 THEN
    v := FUN_PAR_InsuredShare(PersonelID, ContractID, iYear, iMonth);
  ELSIF e.CalcRule = 2 THEN
    v := FUN_PAR_IncomeTax(PersonelID, ContractID, iYear, iMonth);
  ELSIF e.Class = 3 THEN
    v := FUN_PAR_MonthValue(PersonelID, e.ID, iYear, iMonth);
  ELSE
    v := FUN_PAR_FormulaValue(PersonelID, e.ID, ContractID, iYear, iMonth);
  END IF;
  RETURN FUN_PAR_RoundHalfEven(v, 4);
END
$$;

-- Contract-fixed elements (class 1).
CREATE OR REPLACE FUNCTION FUN_PAR_CalcElement(
  PersonelID integer, ElemntID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT FUN_PAR_ElementValue($1, $2, $3, $4, $5) $$;

-- Computed and manual-entry elements (classes 2 and 3).
CREATE OR REPLACE FUNCTION FUN_PAR_CalcElementMohasebati(
  PersonelID integer, ElemntID integer, ContractID integer, iYear integer, iMonth integer)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT FUN_PAR_ElementValue($1, $2, $3, $4, $5) $$;

-- Serialises the calculation of one month of a workshop until the end of the
-- calling transaction.
CREATE OR REPLACE FUNCTION FUN_PAR_LockCalculation(KargahCode integer, iYear integer, iMonth integer)
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.WCalculation'), hashtext($1 || '/' || $2 || '/' || $3)) $$;

-- Writes one person's rows of a month: one per benefit and deduction, each
-- asked of its function by class. Runs inside the caller's transaction.
-- Returns the number of rows written.
CREATE OR REPLACE FUNCTION SP_PAR_CalcPerson(
  KargahCode integer, iYear integer, iMonth integer, PersonelID integer, ContractID integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  IF COALESCE(ContractID, 0) <= 0 THEN
    RETURN 0;
  END IF;
  INSERT INTO tbl_WCalculation (PersonelID, Year, Month, ElemntID, ContractID, Value, Kind, KargahCode)
  SELECT SP_PAR_CalcPerson.PersonelID, SP_PAR_CalcPerson.iYear, SP_PAR_CalcPerson.iMonth, E.ID,
         SP_PAR_CalcPerson.ContractID,
         CASE WHEN E.Class = 1
              THEN FUN_PAR_CalcElement(SP_PAR_CalcPerson.PersonelID, E.ID, SP_PAR_CalcPerson.ContractID,
                                       SP_PAR_CalcPerson.iYear, SP_PAR_CalcPerson.iMonth)
              ELSE FUN_PAR_CalcElementMohasebati(SP_PAR_CalcPerson.PersonelID, E.ID, SP_PAR_CalcPerson.ContractID,
                                                 SP_PAR_CalcPerson.iYear, SP_PAR_CalcPerson.iMonth) END,
         E.Kind, SP_PAR_CalcPerson.KargahCode
    FROM tbl_WElement AS E
   WHERE E.Class IN (1, 2, 3) AND E.Kind IN (1, 2)
   ORDER BY E.ID;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The persons of a workshop who have monthly data in that month, by
-- personnel code. C: their result rows; KhlesPardakht: benefits less
-- deductions. No payroll voucher is posted, so Sanad_Num and Sanad_Date are
-- empty.
-- The arguments are unnamed in use (year, month, workshop, in that order):
-- the result already has columns named iYear and iMonth.
DROP FUNCTION IF EXISTS FUN_PAR_ViewCalculationList(integer, integer, integer);
CREATE FUNCTION FUN_PAR_ViewCalculationList(AYear integer, AMonth integer, AKargahCode integer)
RETURNS TABLE (PersonelID integer, iYear integer, iMonth integer, C integer, FullName varchar(511),
               Father varchar(255), CodeMeli text, KhlesPardakht numeric(38,2), Sanad_Num bigint,
               Sanad_Date char(10))
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT P.ID, $1, $2, COALESCE(R.C, 0)::integer,
         (btrim(COALESCE(P.FName, '') || ' ' || COALESCE(P.LName, '')))::varchar(511),
         P.Father, P.CodeMeli::text,
         FUN_PAR_RoundHalfEven(COALESCE(R.Net, 0), 2)::numeric(38,2),
         NULL::bigint, NULL::char(10)
    FROM tbl_WPersonel AS P
    LEFT JOIN LATERAL (
      SELECT count(*) AS C, SUM(CASE WHEN W.Kind = 2 THEN -W.Value ELSE W.Value END) AS Net
        FROM tbl_WCalculation AS W
       WHERE W.PersonelID = P.ID AND W.Year = $1 AND W.Month = $2 AND W.KargahCode = $3) AS R ON true
   WHERE EXISTS (SELECT 1 FROM tbl_WMonthlyData AS M
                  WHERE M.PersonelID = P.ID AND M.iYear = $1 AND M.iMonth = $2 AND M.KargahCode = $3)
   ORDER BY P.WorkerCode, P.ID
$$;
