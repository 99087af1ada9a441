-- What an invoice's header and rows keep of each other: the header the sums
-- of its rows, each row its invoice's date, its title's kind and its
-- destination store. These triggers are the one place that keeps them: every
-- path that writes invoice rows, a header or a title (the invoice save and
-- delete, production's consumption invoices, the tax submission's row edits,
-- the legacy import, a plain statement) goes through them, so the invoice list
-- and the stock reads use them without summing or joining.

-- ---------------------------------------------------------------- sums

-- Sets the sums of the rows on the headers of the given invoices (a header
-- without rows: zeros). Rows of an invoice sum as the invoice window does: a
-- row's amount is quantity x price truncated to whole Rials.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorKeepSums(iFactorIDs bigint[])
RETURNS void
LANGUAGE sql AS
$$
UPDATE tbl_Factor_Header AS H
   SET Rows_BefDis = S.BefDis, Rows_Dis = S.Dis, Rows_Tax = S.Tax, Rows_OtherTax = S.OtherTax,
       Rows_Tedad = S.Tedad, Rows_CostCode = S.CostCode
  FROM (SELECT X.FactorID,
               COALESCE(SUM(trunc(COALESCE(D.Tedad, 0) * COALESCE(D.Price, 0))), 0) AS BefDis,
               COALESCE(SUM(COALESCE(D.GoodsDiscont, 0)), 0) AS Dis,
               COALESCE(SUM(COALESCE(D.TAXGoods, 0) + COALESCE(D.OtherTAX, 0)), 0) AS Tax,
               COALESCE(SUM(COALESCE(D.OtherTAX, 0)), 0) AS OtherTax,
               COALESCE(SUM(D.Tedad), 0) AS Tedad,
               (array_agg(D.CostCode ORDER BY D.ID) FILTER (WHERE D.CostCode IS NOT NULL))[1] AS CostCode
          FROM (SELECT DISTINCT unnest(iFactorIDs) AS FactorID) AS X
          LEFT JOIN tbl_Factor_Detail AS D ON D.FactorID = X.FactorID
         GROUP BY X.FactorID) AS S
 WHERE H.FactorID = S.FactorID
   AND (H.Rows_BefDis, H.Rows_Dis, H.Rows_Tax, H.Rows_OtherTax, H.Rows_Tedad, H.Rows_CostCode)
       IS DISTINCT FROM (S.BefDis, S.Dis, S.Tax, S.OtherTax, S.Tedad, S.CostCode)
$$;

-- Once per statement over the rows it wrote, so a save or an import of many
-- rows sums each of their invoices once.
CREATE OR REPLACE FUNCTION FUN_SAL_FactorRowsWritten()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(SELECT N.FactorID FROM new_rows AS N));
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(SELECT O.FactorID FROM old_rows AS O));
  ELSE
    PERFORM FUN_SAL_FactorKeepSums(ARRAY(SELECT N.FactorID FROM new_rows AS N
                                         UNION SELECT O.FactorID FROM old_rows AS O));
  END IF;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsInsert
  AFTER INSERT ON tbl_Factor_Detail REFERENCING NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsUpdate
  AFTER UPDATE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();
CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_SumsDelete
  AFTER DELETE ON tbl_Factor_Detail REFERENCING OLD TABLE AS old_rows
  FOR EACH STATEMENT EXECUTE FUNCTION FUN_SAL_FactorRowsWritten();

-- ---------------------------------------------------------------- what a row keeps

-- A row written or moved to another invoice takes its invoice's date, its
-- title's kind and its destination store, whatever the writer gave.
CREATE OR REPLACE FUNCTION FUN_SAL_RowTakesFactor()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  SELECT H.Factor_Date, K.FactorKind, H.StoreMaghsad
    INTO NEW.Factor_Date, NEW.Factor_Kind, NEW.Factor_StoreMaghsad
    FROM tbl_Factor_Header AS H
    LEFT JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode
   WHERE H.FactorID = NEW.FactorID;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Detail_Factor
  BEFORE INSERT OR UPDATE OF FactorID, Factor_Date, Factor_Kind, Factor_StoreMaghsad ON tbl_Factor_Detail
  FOR EACH ROW EXECUTE FUNCTION FUN_SAL_RowTakesFactor();

-- A header whose date, title or destination store changes passes them to its
-- rows (the rows' trigger reads them again).
CREATE OR REPLACE FUNCTION FUN_SAL_HeaderGivesFactor()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_Factor_Detail AS D SET Factor_Date = NEW.Factor_Date
   WHERE D.FactorID = NEW.FactorID;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_Factor_Header_Factor
  AFTER UPDATE OF Factor_Date, TitleCode, StoreMaghsad ON tbl_Factor_Header
  FOR EACH ROW
  WHEN ((OLD.Factor_Date, OLD.TitleCode, OLD.StoreMaghsad) IS DISTINCT FROM
        (NEW.Factor_Date, NEW.TitleCode, NEW.StoreMaghsad))
  EXECUTE FUNCTION FUN_SAL_HeaderGivesFactor();

-- A title whose kind changes passes it to the rows of its invoices.
CREATE OR REPLACE FUNCTION FUN_SAL_TitleGivesKind()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE tbl_Factor_Detail AS D SET Factor_Kind = NEW.FactorKind
    FROM tbl_Factor_Header AS H
   WHERE H.TitleCode = NEW.Code AND D.FactorID = H.FactorID;
  RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER TR_tbl_FactorKind_Kind
  AFTER UPDATE OF FactorKind ON tbl_FactorKind
  FOR EACH ROW WHEN (OLD.FactorKind IS DISTINCT FROM NEW.FactorKind)
  EXECUTE FUNCTION FUN_SAL_TitleGivesKind();
