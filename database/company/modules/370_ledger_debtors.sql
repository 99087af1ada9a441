-- Debtors and creditors: the balance of every account posted to in a year,
-- with its last debit and credit dates, its contact details and the ticks the
-- lists keep per account in tbl_AccOption.

-- One row per account (four-part code) whose balance over the chosen lines is
-- not 0. Balances are signed, debit positive: Mondeh = Bed - Bes, Mondeh_ABS
-- its size. Type_BedBes 2 debtor, 1 creditor.
--   YearCode          the year's lines only
--   CostCode          0 every line, else the lines of that cost centre
--   SDate, EDate      voucher dates, inclusive; empty leaves that side open
--   Kol .. SecondTaf  0 means every account under the other parts
--   SMoney, EMoney    the size of the balance, inclusive; 0 leaves that side open
-- LastBed and LastBes are the dates of the newest debit and credit line among
-- the chosen lines. ID numbers the rows in code order, so the same arguments
-- give every account the same ID (the list hides rows by it across searches).
-- The ticks come back 0 or 1, never NULL.
CREATE OR REPLACE FUNCTION FUN_ACC_ListBedBes(YearCode bigint, CostCode bigint, SDate varchar, EDate varchar,
                                              Kol bigint, Moeen bigint, FirstTaf bigint, SecondTaf bigint,
                                              SMoney numeric, EMoney numeric)
RETURNS TABLE (KolCode integer, MoeenCode integer, FirstTafCode bigint, SecondTafCode bigint,
               HesabName varchar, HesabCode varchar, Mondeh numeric, Mondeh_ABS numeric,
               LastBed char(10), LastBes char(10), Type_BedBes integer, TypeName_BedBes varchar,
               Telephone varchar, Mobile varchar, CAddress varchar, Comment varchar,
               IsTick_ListBed smallint, IsTick_ListBes smallint, IsTick_ListBedBes smallint, ID bigint)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  cond text := '';
  hav text := '';
BEGIN
  -- Only the predicates that restrict take part, so the plan can use the line
  -- indexes; every value reaches the statement through USING.
  IF COALESCE(CostCode, 0) <> 0 THEN cond := cond || ' AND D.CostCode = $2'; END IF;
  IF COALESCE(btrim(SDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date >= $3'; END IF;
  IF COALESCE(btrim(EDate), '') <> '' THEN cond := cond || ' AND H.Sanad_Date <= $4'; END IF;
  IF COALESCE(Kol, 0) <> 0 THEN cond := cond || ' AND D.Kol = $5'; END IF;
  IF COALESCE(Moeen, 0) <> 0 THEN cond := cond || ' AND D.Moeen = $6'; END IF;
  IF COALESCE(FirstTaf, 0) <> 0 THEN cond := cond || ' AND D.FirstTaf = $7'; END IF;
  IF COALESCE(SecondTaf, 0) <> 0 THEN cond := cond || ' AND D.SecondTaf = $8'; END IF;
  IF COALESCE(SMoney, 0) <> 0 THEN hav := hav || ' AND abs(SUM(D.Bed - D.Bes)) >= $9'; END IF;
  IF COALESCE(EMoney, 0) <> 0 THEN hav := hav || ' AND abs(SUM(D.Bed - D.Bes)) <= $10'; END IF;

  RETURN QUERY EXECUTE
    'WITH B AS (
       SELECT D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf, SUM(D.Bed - D.Bes) AS Mande,
              MAX(CASE WHEN D.Bed <> 0 THEN H.Sanad_Date END) AS LastBed,
              MAX(CASE WHEN D.Bes <> 0 THEN H.Sanad_Date END) AS LastBes
         FROM tbl_Document_Detail AS D
         JOIN tbl_Document_Header AS H ON H.SanadID = D.SanadID
        WHERE D.YearCode = $1' || cond || '
        GROUP BY D.Kol, D.Moeen, D.FirstTaf, D.SecondTaf
       HAVING SUM(D.Bed - D.Bes) <> 0' || hav || ')
     SELECT B.Kol, B.Moeen, B.FirstTaf, B.SecondTaf,
            FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName),
            (B.Kol || ''-'' || B.Moeen
               || CASE WHEN B.FirstTaf <> 0 THEN ''-'' || B.FirstTaf ELSE '''' END
               || CASE WHEN B.SecondTaf <> 0 THEN ''-'' || B.SecondTaf ELSE '''' END)::varchar,
            B.Mande, abs(B.Mande), B.LastBed::char(10), B.LastBes::char(10),
            CASE WHEN B.Mande > 0 THEN 2 ELSE 1 END,
            (CASE WHEN B.Mande > 0 THEN ''بدهکار'' ELSE ''بستانکار'' END)::varchar,
            S.Telephone, S.Mobile, S.Address, S.Comment,
            COALESCE(O.IsTick_ListBed, 0)::smallint, COALESCE(O.IsTick_ListBes, 0)::smallint,
            COALESCE(O.IsTick_ListBedBes, 0)::smallint,
            row_number() OVER (ORDER BY B.Kol, B.Moeen, B.FirstTaf, B.SecondTaf)
       FROM B
       LEFT JOIN tbl_Kol AS K ON K.Code = B.Kol
       LEFT JOIN tbl_Moeen AS M ON M.KolCode = B.Kol AND M.Code = B.Moeen
       LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = B.Kol AND F.MoeenCode = B.Moeen AND F.Code = B.FirstTaf
       LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = B.SecondTaf AND B.SecondTaf <> 0
       LEFT JOIN tbl_AccOption AS O
              ON O.KCode = B.Kol AND O.MCode = B.Moeen AND O.T1Code = B.FirstTaf AND O.T2Code = B.SecondTaf
      ORDER BY B.Kol, B.Moeen, B.FirstTaf, B.SecondTaf'
    USING YearCode, CostCode, SDate::text, EDate::text, Kol, Moeen, FirstTaf, SecondTaf, SMoney, EMoney;
END;
$$;

-- Stores one list's ticks for the accounts it shows: every account gets its
-- row (ticked 1, the others 0), the other lists' columns stay as they were.
-- The five arrays run in parallel; TickField names the list's column and must
-- be one of the three tick columns. One statement, so a failure writes nothing.
CREATE OR REPLACE FUNCTION SP_ACC_SaveListTicks(TickField text, KCodes integer[], MCodes integer[],
                                                T1Codes bigint[], T2Codes bigint[], Ticks smallint[])
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  IF lower(TickField) NOT IN ('istick_listbed', 'istick_listbes', 'istick_listbedbes') THEN
    RAISE EXCEPTION 'ستون تیک نامعتبر است';
  END IF;
  EXECUTE format(
    'INSERT INTO tbl_AccOption AS O (KCode, MCode, T1Code, T2Code, %1$I)
     SELECT DISTINCT ON (k, m, t1, t2) k, m, t1, t2, v
       FROM unnest($1, $2, $3, $4, $5) AS U (k, m, t1, t2, v)
     ON CONFLICT (KCode, MCode, T1Code, T2Code) DO UPDATE SET %1$I = EXCLUDED.%1$I',
    lower(TickField))
  USING KCodes, MCodes, T1Codes, T2Codes, Ticks;
END;
$$;
