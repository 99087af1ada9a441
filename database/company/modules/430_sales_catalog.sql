-- Goods catalog: the deletions of goods, services, groups, units and
-- storehouses. Each locks its row first, so a save that uses the row (an
-- invoice, a goods item of the group or of the unit) either finishes before
-- the test or waits for the deletion; each refuses with its Persian text
-- (SQLSTATE 23503) while something still uses the row, and deletes nothing then.

-- A goods item or service: refused while invoice rows of any year or
-- production formulas use its code. A code already gone deletes nothing.
CREATE OR REPLACE FUNCTION SP_SAL_DeleteGoods(sCode text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vService boolean;
  vUsed text;
BEGIN
  SELECT COALESCE(G.IsService, 0) = 1 INTO vService FROM tbl_Goods AS G WHERE G.Code = sCode FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  vUsed := CASE WHEN vService THEN 'برای این خدمت فاکتور ثبت شده است!' ELSE 'برای این کالا، فاکتور ثبت شده است!' END;
  IF EXISTS (SELECT 1 FROM tbl_Factor_Detail AS D WHERE D.GoodsCode = sCode) THEN
    RAISE EXCEPTION '%', vUsed USING ERRCODE = 'foreign_key_violation';
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_FormolTolid AS F WHERE F.TolidGoods = sCode OR F.MasrafGoods = sCode) THEN
    RAISE EXCEPTION 'برای این کالا فرمول تولید تعریف شده است!' USING ERRCODE = 'foreign_key_violation';
  END IF;
  BEGIN
    DELETE FROM tbl_Goods WHERE Code = sCode;
  EXCEPTION WHEN foreign_key_violation THEN
    RAISE EXCEPTION '%', vUsed USING ERRCODE = 'foreign_key_violation';
  END;
END
$$;

-- A group of any level, by the rules of the company's number of group levels
-- (tbl_Setting "iGoodsLevel"): a service group while it has services, a
-- first-level goods group while it has goods (two levels) or sub-groups (three
-- or four), a first sub-group while it has goods (three) or sub-groups (four),
-- a second sub-group while it has goods.
CREATE OR REPLACE FUNCTION SP_SAL_DeleteGoodsGroup(iG1 integer, iG2 integer, iG3 integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vService boolean;
  vLevel integer;
  vRefusal text;
BEGIN
  SELECT COALESCE(G.IsService, 0) = 1 INTO vService FROM tbl_GoodsGroup AS G
   WHERE G.G1Code = iG1 AND G.G2Code = iG2 AND G.G3Code = iG3 FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT CASE WHEN btrim(S.Value) ~ '^[0-9]+$' THEN btrim(S.Value)::integer ELSE 3 END INTO vLevel
    FROM tbl_Setting AS S WHERE S.Title = 'iGoodsLevel';
  vLevel := COALESCE(vLevel, 3);

  IF iG2 = 0 AND vService THEN
    IF EXISTS (SELECT 1 FROM tbl_Goods WHERE G1Code = iG1 AND IsService = 1) THEN
      vRefusal := 'در این گروه، خدمات تعریف شده است!';
    END IF;
  ELSIF iG2 = 0 THEN
    IF vLevel <= 2 THEN
      IF EXISTS (SELECT 1 FROM tbl_Goods WHERE G1Code = iG1 AND IsService = 0) THEN
        vRefusal := 'در این گروه، کالا تعریف شده است!';
      END IF;
    ELSIF EXISTS (SELECT 1 FROM tbl_GoodsGroup WHERE G1Code = iG1 AND G2Code <> 0) THEN
      vRefusal := 'این گروه کالا دارای زیر گروه است، نمی توانید پاک کنید.';
    END IF;
  ELSIF iG3 = 0 THEN
    IF vLevel >= 4 THEN
      IF EXISTS (SELECT 1 FROM tbl_GoodsGroup WHERE G1Code = iG1 AND G2Code = iG2 AND G3Code <> 0) THEN
        vRefusal := 'این گروه کالا دارای زیر گروه است، نمی توانید پاک کنید.';
      END IF;
    ELSIF EXISTS (SELECT 1 FROM tbl_Goods WHERE G1Code = iG1 AND G2Code = iG2 AND IsService = 0) THEN
      vRefusal := 'این گروه کالا دارای کالا است، نمی توانید پاک کنید.';
    END IF;
  ELSIF EXISTS (SELECT 1 FROM tbl_Goods WHERE G1Code = iG1 AND G2Code = iG2 AND G3Code = iG3 AND IsService = 0) THEN
    vRefusal := 'این گروه کالا دارای کالا است، نمی توانید پاک کنید.';
  END IF;
  -- goods of another kind left under the group would hang nowhere
  IF vRefusal IS NULL AND EXISTS (SELECT 1 FROM tbl_Goods WHERE G1Code = iG1
                                     AND (iG2 = 0 OR G2Code = iG2) AND (iG3 = 0 OR G3Code = iG3)) THEN
    vRefusal := CASE WHEN vService OR iG2 <> 0 THEN 'در این گروه، کالا تعریف شده است!'
                     ELSE 'در این گروه، خدمات تعریف شده است!' END;
  END IF;
  IF vRefusal IS NOT NULL THEN
    RAISE EXCEPTION '%', vRefusal USING ERRCODE = 'foreign_key_violation';
  END IF;
  DELETE FROM tbl_GoodsGroup WHERE G1Code = iG1 AND G2Code = iG2 AND G3Code = iG3;
END
$$;

-- A measuring unit: refused while goods or services name it as their main or
-- sub-unit.
CREATE OR REPLACE FUNCTION SP_SAL_DeleteUnit(iCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Units WHERE Code = iCode FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_Goods WHERE UnitCode = iCode UNION ALL SELECT 1 FROM tbl_Goods WHERE Unit2Code = iCode) THEN
    RAISE EXCEPTION 'این واحد برای کالا تعریف شده است، نمی توانید پاک کنید.' USING ERRCODE = 'foreign_key_violation';
  END IF;
  DELETE FROM tbl_Units WHERE Code = iCode;
END
$$;

-- A storehouse: refused while invoice rows of any year name it, as their
-- store or as the destination of a transfer. An invoice save holds the rows of
-- the stores it names (FOR KEY SHARE) until it commits, so the lock below waits
-- for a save in progress and the test then sees its rows; a save that comes
-- second waits here and then finds no store.
CREATE OR REPLACE FUNCTION SP_SAL_DeleteStoreHouse(iCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_StoreHouse WHERE Code = iCode FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM tbl_Factor_Detail WHERE StoreCode = iCode
             UNION ALL SELECT 1 FROM tbl_Factor_Header WHERE StoreMaghsad = iCode) THEN
    RAISE EXCEPTION 'برای این انبار فاکتور ثبت شده است، نمی توانید پاک کنید.' USING ERRCODE = 'foreign_key_violation';
  END IF;
  DELETE FROM tbl_StoreHouse WHERE Code = iCode;
END
$$;
