-- Tax submission: one invoice's rows as the tax invoice builder reads them.

-- ---------------------------------------------------------------- invoice rows

-- One row per goods row of the invoice, in row order, each with the invoice's
-- totals and the buyer's tax data (the party's second detail account). The
-- invoice's own discount is spread over the rows in proportion to their
-- amounts (the last row takes what rounding leaves), so the rows add up to
-- the invoice. Row amounts: before discount = quantity x price truncated;
-- after discount = that less the row's discount; row total = after discount
-- plus VAT and other tax. A gold invoice adds up as any other: its gold sums
-- are the invoice's own, so the tax rows window shows what the books hold and
-- the packet's bill is its amount after discount plus its VAT and other tax.
-- The wage, profit, commission and the wage's VAT are the gold editor's
-- figures for each row; they never change what the invoice comes to. The
-- VAT rates are those the rows' VAT was reckoned with when the sale was saved
-- (tbl_MovadianSaleGoods); the goods' names, tax ids and unit codes and the
-- buyer's tax data are the catalogue's and the party's until they are fixed
-- for the sale's packets (FUN_MOVADIAN_SaleFixed), and from then on those
-- kept for each goods item and the buyer (tbl_MovadianSaleGoods,
-- tbl_MovadianSaleBuyer): the catalogue and the parties edited afterwards
-- change no packet of it. Where nothing was
-- kept, the catalogue's and the party's. bKept: what is kept, fixed or not,
-- as a packet is built once its send kept what it carries
-- (FUN_MOVADIAN_HoldForSend): then it reads nothing another computer may
-- change while the send holds the invoice.
DROP FUNCTION IF EXISTS FUN_SAL_MovadianFactor(bigint);
DROP FUNCTION IF EXISTS FUN_SAL_MovadianFactor(bigint, boolean);
CREATE OR REPLACE FUNCTION FUN_SAL_MovadianFactor(iFactorID bigint, bKept boolean DEFAULT false)
RETURNS TABLE (
  FactorID bigint, YearCode integer, ID bigint, Factor_Num bigint, Factor_Date char(10), TitleCode integer,
  HesabName varchar, FactorName varchar, Number varchar, FactorComment varchar,
  GoodsCode varchar, ShenaseTAX varchar, Tax numeric, UnitTAXCode varchar, GoodsName varchar,
  Tedad numeric, Price numeric, GoodsDiscont numeric, TotRow_BeforDis numeric, TotalRow_AfterDis numeric,
  TaxGoods numeric, OtherTAX numeric, TotRowPrice numeric, GOLD_TotRowPrice numeric, GoodsComment varchar,
  SADERAT_Arz numeric, SADERAT_ArzeshArzi numeric, SADERAT_ArzeshRiali numeric, SADERAT_ArzKind varchar,
  SADERAT_ArzRate numeric, SADERAT_Vazn numeric,
  GOLD_Amalkary numeric, GOLD_Ojrat numeric, GOLD_Sod numeric, GOLD_Sum numeric, GOLD_TAXOjrat numeric,
  TAXCodeMeli varchar, TAXShenaseMeli varchar, TAXCodePosti varchar, TAXCodeShobe varchar, TAXPersonType varchar,
  Sum_BeforDis numeric, Sum_GoodsDiscont numeric, Sum_AfterDis numeric, Sum_TaxGoods numeric, Sum_OtherTAX numeric,
  Sum_KHALES numeric, Sum_SADERAT_Vazn numeric, Sum_SADERAT_Arzi numeric, Sum_SADERAT_Riali numeric,
  Sum_GOLD_Khales numeric, Sum_GOLD_AfterDis numeric, SUM_Gold_TAX numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS (
  SELECT D.*, trunc(D.Tedad * D.Price) AS Gross,
         sum(trunc(D.Tedad * D.Price)) OVER () AS AllGross,
         row_number() OVER (ORDER BY D.ID DESC) AS FromLast
    FROM tbl_Factor_Detail AS D
   WHERE D.FactorID = iFactorID
), S AS (
  -- each row's share of the invoice discount
  SELECT R.*,
         CASE WHEN COALESCE(H.TotalDiscont, 0) = 0 OR R.AllGross = 0 THEN 0
              WHEN R.FromLast = 1
              THEN H.TotalDiscont - COALESCE(sum(trunc(H.TotalDiscont * R.Gross / R.AllGross))
                                      FILTER (WHERE R.FromLast <> 1) OVER (), 0)
              ELSE trunc(H.TotalDiscont * R.Gross / R.AllGross) END AS Share
    FROM R JOIN tbl_Factor_Header AS H ON H.FactorID = R.FactorID
), X AS (
  SELECT S.*,
         COALESCE(S.GoodsDiscont, 0) + S.Share AS Disc,
         S.Gross - COALESCE(S.GoodsDiscont, 0) - S.Share AS AfterDis,
         S.Gross - COALESCE(S.GoodsDiscont, 0) - S.Share + COALESCE(S.TAXGoods, 0) + COALESCE(S.OtherTAX, 0) AS RowTotal
    FROM S
)
SELECT H.FactorID, H.YearCode, X.ID, H.Factor_Num, H.Factor_Date, H.TitleCode,
       COALESCE(ST.CName, FT.CName, MO.CName)::varchar, K.FactorName, H.Number, H.FactorComment,
       X.GoodsCode, CASE WHEN A.Fixed AND KG.Named THEN KG.ShenaseTAX ELSE G.ShenaseTAX END,
       CASE WHEN KG.FactorID IS NULL THEN COALESCE(G.Tax, 0) ELSE KG.Tax END,
       (CASE WHEN A.Fixed AND KG.Named THEN KG.UnitTAXCode ELSE NULLIF(U.CodeTax, 0) END)::varchar,
       CASE WHEN A.Fixed AND KG.Named THEN KG.GoodsName ELSE G.CName END,
       X.Tedad, X.Price, X.Disc, X.Gross, X.AfterDis,
       COALESCE(X.TAXGoods, 0), COALESCE(X.OtherTAX, 0), X.RowTotal, X.RowTotal, X.GoodsComment,
       X.SADERAT_Arz, X.SADERAT_ArzeshArzi, X.SADERAT_ArzeshRiali, X.SADERAT_ArzKind,
       X.SADERAT_ArzRate, X.SADERAT_Vazn,
       X.GOLD_Amalkary, X.GOLD_Ojrat, X.GOLD_Sod, X.GOLD_Sum, X.GOLD_TAXOjrat,
       CASE WHEN A.Fixed AND KB.FactorID IS NOT NULL THEN KB.TAXCodeMeli ELSE ST.TAXCodeMeli END,
       CASE WHEN A.Fixed AND KB.FactorID IS NOT NULL THEN KB.TAXShenaseMeli ELSE ST.TAXShenaseMeli END,
       CASE WHEN A.Fixed AND KB.FactorID IS NOT NULL THEN KB.TAXCodePosti ELSE ST.TAXCodePosti END,
       CASE WHEN A.Fixed AND KB.FactorID IS NOT NULL THEN KB.TAXCodeShobe ELSE ST.TAXCodeShobe END,
       (CASE WHEN A.Fixed AND KB.FactorID IS NOT NULL THEN KB.TAXPersonType ELSE ST.TAXPersonType END)::varchar,
       sum(X.Gross) OVER (), sum(X.Disc) OVER (), sum(X.AfterDis) OVER (),
       sum(COALESCE(X.TAXGoods, 0)) OVER (), sum(COALESCE(X.OtherTAX, 0)) OVER (), sum(X.RowTotal) OVER (),
       sum(COALESCE(X.SADERAT_Vazn, 0)) OVER (), sum(COALESCE(X.SADERAT_ArzeshArzi, 0)) OVER (),
       sum(COALESCE(X.SADERAT_ArzeshRiali, 0)) OVER (),
       sum(X.RowTotal) OVER (), sum(X.AfterDis) OVER (), sum(COALESCE(X.TAXGoods, 0)) OVER ()
  FROM X
  JOIN tbl_Factor_Header AS H ON H.FactorID = X.FactorID
  LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
  LEFT JOIN tbl_Goods AS G ON G.Code = X.GoodsCode
  LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
  LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND H.Hesab_T2 <> 0
  LEFT JOIN tbl_MovadianSaleGoods AS KG ON KG.FactorID = H.FactorID AND KG.GoodsCode = X.GoodsCode
  LEFT JOIN tbl_MovadianSaleBuyer AS KB ON KB.FactorID = H.FactorID AND KB.PartyCode = COALESCE(H.Hesab_T2, 0)
  CROSS JOIN (SELECT CASE WHEN bKept THEN true ELSE FUN_MOVADIAN_SaleFixed(iFactorID) END AS Fixed) AS A
  LEFT JOIN tbl_First_Tafsili AS FT ON FT.KolCode = H.Hesab_K AND FT.MoeenCode = H.Hesab_M AND FT.Code = H.Hesab_T1
  LEFT JOIN tbl_Moeen AS MO ON MO.KolCode = H.Hesab_K AND MO.Code = H.Hesab_M
 ORDER BY X.ID
$$;
