-- Invoice printing: the rows a print template of an invoice reads.

-- One row per goods row of the invoice (in entry order), each carrying the
-- header, the party and the invoice's totals, so a template prints the
-- header and the footer from any row. Amounts are whole Rials as the invoice
-- window shows them: the row amount is quantity x price truncated, the net is
-- gross - row discounts - total discount + taxes. An invoice without rows
-- gives no row.
CREATE OR REPLACE FUNCTION FUN_SAL_PrintFactor(iFactorID bigint)
RETURNS TABLE (FactorID bigint, Factor_Num bigint, Factor_Date varchar, TitleCode integer, FactorName varchar,
               FactorComment varchar, Number varchar, HesabCode varchar, HesabName varchar, PartyName varchar,
               Mobile varchar, Telephone varchar, Address varchar, TAXCodeMeli varchar, TAXShenaseMeli varchar,
               TAXCodePosti varchar, CompanyName varchar, CompanyAddress varchar, CompanyTel varchar,
               Radif bigint, StoreCode integer, StoreName varchar, GoodsCode varchar, GoodsName varchar,
               UnitName varchar, TedadFari numeric, Tedad numeric, Price numeric, BeforDiscont numeric,
               PercentDiscont numeric, GoodsDiscont numeric, TAXGoods numeric, OtherTAX numeric,
               TotalPrice numeric, GoodsComment varchar,
               SumBeforDiscont numeric, SumGoodsDiscont numeric, DiscontPercent numeric, TotalDiscont numeric,
               SumAfterDiscont numeric, SumTAX numeric, Khales numeric, SumTedad numeric, UserName varchar)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
WITH R AS (
  SELECT D.ID, D.StoreCode, D.GoodsCode, D.TedadFari, D.Tedad, D.Price, D.PercentDiscont,
         COALESCE(D.GoodsDiscont, 0) AS GoodsDiscont, COALESCE(D.TAXGoods, 0) AS TAXGoods,
         COALESCE(D.OtherTAX, 0) AS OtherTAX, D.GoodsComment,
         trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0)) AS BeforDiscont
    FROM tbl_Factor_Detail AS D
   WHERE D.FactorID = iFactorID
), S AS (
  SELECT COALESCE(SUM(R.BeforDiscont), 0) AS Gross, COALESCE(SUM(R.GoodsDiscont), 0) AS RowDisc,
         COALESCE(SUM(R.TAXGoods + R.OtherTAX), 0) AS Tax, COALESCE(SUM(R.Tedad), 0) AS Tedad
    FROM R
)
SELECT H.FactorID, H.Factor_Num, H.Factor_Date::varchar, H.TitleCode, FK.FactorName, H.FactorComment, H.Number,
       (COALESCE(H.Hesab_K, 0) || '-' || COALESCE(H.Hesab_M, 0) || '-' || COALESCE(H.Hesab_T1, 0) || '-' ||
        COALESCE(H.Hesab_T2, 0))::varchar,
       HC.HesabName, COALESCE(ST.CName, HC.RealName)::varchar,
       ST.Mobile, ST.Telephone, ST.Address, ST.TAXCodeMeli, ST.TAXShenaseMeli, ST.TAXCodePosti,
       C.CompanyName, C.Address, C.Tel,
       row_number() OVER (ORDER BY R.ID), R.StoreCode, SH.CName, R.GoodsCode, G.CName, U.CName,
       R.TedadFari, R.Tedad, R.Price, R.BeforDiscont, R.PercentDiscont, R.GoodsDiscont, R.TAXGoods, R.OtherTAX,
       R.BeforDiscont - R.GoodsDiscont + R.TAXGoods + R.OtherTAX, R.GoodsComment,
       S.Gross, S.RowDisc, COALESCE(H.DiscontPercent, 0), COALESCE(H.TotalDiscont, 0),
       S.Gross - S.RowDisc - COALESCE(H.TotalDiscont, 0), S.Tax,
       S.Gross - S.RowDisc - COALESCE(H.TotalDiscont, 0) + S.Tax, S.Tedad, US.UserName
  FROM tbl_Factor_Header AS H
  JOIN R ON true
  CROSS JOIN S
  LEFT JOIN tbl_FactorKind AS FK ON FK.Code = H.TitleCode
  LEFT JOIN VW_HCode AS HC ON HC.Kol = H.Hesab_K AND HC.Moeen = H.Hesab_M AND HC.FirstTafsili = H.Hesab_T1
                          AND HC.SecondTafsili = H.Hesab_T2
  LEFT JOIN tbl_Second_Tafsili AS ST ON ST.Code = H.Hesab_T2 AND COALESCE(H.Hesab_T2, 0) <> 0
  LEFT JOIN tbl_Goods AS G ON G.Code = R.GoodsCode
  LEFT JOIN tbl_Units AS U ON U.Code = G.UnitCode
  LEFT JOIN tbl_StoreHouse AS SH ON SH.Code = R.StoreCode
  LEFT JOIN tbl_Users AS US ON US.UserID = H.UserID_REG
  LEFT JOIN LATERAL (SELECT CompanyName, Adderss AS Address, Tel FROM tbl_Company ORDER BY ID LIMIT 1) AS C ON true
 WHERE H.FactorID = iFactorID
 ORDER BY R.ID
$$;
