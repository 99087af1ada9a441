-- The invoice list: one row per invoice with its sums, its settlement and its
-- voucher. The invoice list window, the opening-balance goods list, the tax
-- submission list and the reports read it.
--
-- Sums follow the invoice window: a row's amount is quantity x price truncated
-- to whole Rials; Sum_AfterDis = Sum_BefDis - Sum_Dis_ROW - TotalDiscont.
-- Sum_Tax is every tax of the invoice (value added and other), so
-- Sum_AfterDis + Sum_Tax is the invoice's net; Sum_OtherTax is the other-tax
-- part of Sum_Tax, for readers that show it apart (never add it again).
--
-- The settlement is the receipt or payment whose FactorID is the invoice's
-- (the latest when there are several): its cash (CashKind 1) and card-reader
-- (CashKind 2) lines, and its checks, received or issued on it or spent
-- through it. Every sum is 0 while the invoice is unsettled.
--
-- Each invoice's header with the sums of its rows, which the header keeps
-- (modules/402_sales_invoice_kept.sql): what the list's filters and its amount
-- order read, without the settlement, the voucher and the names (the invoice
-- list reads its keys from it when an amount or a cost centre narrows it).
CREATE OR REPLACE VIEW VW_FactorListSums AS
SELECT H.FactorID, H.YearCode, H.Factor_Num, H.Factor_Date, H.TitleCode, H.Number,
       H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2,
       H.Taraf_K, H.Taraf_M, H.Taraf_T1, H.Taraf_T2,
       H.Rows_CostCode AS CostCode, H.FactorComment,
       H.Rows_BefDis AS Sum_BefDis, H.Rows_Dis AS Sum_Dis_ROW,
       COALESCE(H.TotalDiscont, 0)::numeric(25,0) AS TotalDiscont,
       (H.Rows_BefDis - H.Rows_Dis - COALESCE(H.TotalDiscont, 0))::numeric(25,0) AS sum_AfterDis,
       H.Rows_Tax AS Sum_Tax, H.Rows_OtherTax AS Sum_OtherTax, H.Rows_Tedad AS SumTedad,
       H.UserID_REG, H.Date_REG, H.Time_REG, H.UserID_Edit, H.Date_Edit, H.Time_Edit,
       H.StoreMaghsad, H.DiscontPercent, H.CalcTAX, H.MasrafFactorID
FROM tbl_Factor_Header AS H;

CREATE OR REPLACE VIEW VW_FactorList AS
SELECT H.FactorID, H.YearCode, H.Factor_Num, H.Factor_Date, H.TitleCode, FK.FactorName, FK.FactorKind,
       H.Number,
       FUN_ACC_FullHesabName(K.CName, M.CName, F.CName, S.CName) AS HesabName,
       H.Hesab_K, H.Hesab_M, H.Hesab_T1, H.Hesab_T2,
       H.Taraf_K, H.Taraf_M, H.Taraf_T1, H.Taraf_T2,
       H.CostCode, H.FactorComment,
       H.Sum_BefDis, H.Sum_Dis_ROW, H.TotalDiscont, H.sum_AfterDis,
       H.Sum_Tax, H.Sum_OtherTax, H.SumTedad,
       COALESCE(P.Sum_Cash, 0)::numeric(25,0) AS Sum_Cash,
       COALESCE(P.Sum_POS, 0)::numeric(25,0) AS Sum_POS,
       COALESCE(P.Sum_Check, 0)::numeric(25,0) AS Sum_Check,
       P.PayID,
       V.Sanad_Num, V.SanadID,
       H.UserID_REG, UR.UserName AS UserREG, H.Date_REG, H.Time_REG,
       H.UserID_Edit AS UserID_EDIT, UE.UserName AS UserEdit, H.Date_Edit AS Date_EDIT, H.Time_Edit AS Tim_EDIT,
       H.StoreMaghsad, H.DiscontPercent, H.CalcTAX, H.MasrafFactorID,
       -- the party's own name (HesabName is the whole path)
       FUN_ACC_OwnHesabName(K.CName, M.CName, F.CName, S.CName) AS RealName
FROM VW_FactorListSums AS H
LEFT JOIN tbl_FactorKind AS FK ON FK.Code = H.TitleCode
LEFT JOIN tbl_Kol AS K ON K.Code = H.Hesab_K
LEFT JOIN tbl_Moeen AS M ON M.KolCode = H.Hesab_K AND M.Code = H.Hesab_M
LEFT JOIN tbl_First_Tafsili AS F ON F.KolCode = H.Hesab_K AND F.MoeenCode = H.Hesab_M AND F.Code = H.Hesab_T1
LEFT JOIN tbl_Second_Tafsili AS S ON S.Code = H.Hesab_T2 AND COALESCE(H.Hesab_T2, 0) <> 0
LEFT JOIN tbl_Users AS UR ON UR.UserID = H.UserID_REG
LEFT JOIN tbl_Users AS UE ON UE.UserID = H.UserID_Edit
LEFT JOIN LATERAL (
  SELECT PH.PayID,
         (SELECT SUM(PD.Cash_Money) FROM tbl_Payment_Detail AS PD
           WHERE PD.PayID = PH.PayID AND PD.CashKind = 1) AS Sum_Cash,
         (SELECT SUM(PD.Cash_Money) FROM tbl_Payment_Detail AS PD
           WHERE PD.PayID = PH.PayID AND PD.CashKind = 2) AS Sum_POS,
         COALESCE((SELECT SUM(C.Check_Money) FROM tbl_Check AS C WHERE C.PayID = PH.PayID), 0)
         + COALESCE((SELECT SUM(C.Check_Money) FROM tbl_Check AS C WHERE C.PayID_Vagozary = PH.PayID), 0)
           AS Sum_Check
    FROM tbl_Payment_Header AS PH
   WHERE PH.FactorID = H.FactorID
   ORDER BY PH.PayID DESC
   LIMIT 1
) AS P ON true
LEFT JOIN LATERAL (
  SELECT DH.Sanad_Num, DH.SanadID
    FROM tbl_Document_Header AS DH
   WHERE DH.FactorID = H.FactorID AND DH.PayID IS NULL
   ORDER BY DH.SanadID
   LIMIT 1
) AS V ON true;
