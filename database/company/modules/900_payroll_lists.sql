-- Payroll lists: deleting workshops, persons and elements. The keys of
-- 185_payroll_keys.sql refuse a delete while other rows refer to the row; these
-- functions say why in the user's words (raised with ERRCODE
-- foreign_key_violation, or check_violation for a shipped element).

-- The user's message for the key that refused a delete.
CREATE OR REPLACE FUNCTION FUN_PAR_DeleteRefusal(ConstraintName text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
SELECT CASE lower(ConstraintName)
  WHEN 'fk_tbl_wpersonel_kargah' THEN 'برای این کارگاه پرسنل تعریف شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wmonthlydata_kargah' THEN 'برای این کارگاه کارکرد ماهانه ثبت شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wcalculation_kargah' THEN 'برای این کارگاه حقوق محاسبه شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wcontract_personel' THEN 'برای این شخص حکم حقوقی ثبت شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wmonthlydata_personel' THEN 'برای این شخص کارکرد ماهانه ثبت شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wcalculation_personel' THEN 'برای این شخص حقوق محاسبه شده است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wcontractitem_element' THEN 'این آیتم در احکام حقوقی به کار رفته است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wmonthlydata_element' THEN 'این آیتم در کارکرد ماهانه به کار رفته است، امکان حذف وجود ندارد'
  WHEN 'fk_tbl_wcalculation_element' THEN 'این آیتم در محاسبه حقوق به کار رفته است، امکان حذف وجود ندارد'
  ELSE 'این ردیف در جای دیگری به کار رفته است، امکان حذف وجود ندارد'
END
$$;

-- Deletes workshop KargahCode; refused while persons, monthly data or results
-- name it.
CREATE OR REPLACE FUNCTION SP_PAR_DeleteKargah(KargahCode integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  c text;
BEGIN
  DELETE FROM tbl_WKargah WHERE Code = KargahCode;
EXCEPTION WHEN foreign_key_violation THEN
  GET STACKED DIAGNOSTICS c = CONSTRAINT_NAME;
  RAISE EXCEPTION USING MESSAGE = FUN_PAR_DeleteRefusal(c), ERRCODE = 'foreign_key_violation';
END
$$;

-- Deletes person PersonelID; refused while contracts, monthly data or results
-- name the person.
CREATE OR REPLACE FUNCTION SP_PAR_DeletePersonel(PersonelID integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  c text;
BEGIN
  DELETE FROM tbl_WPersonel WHERE ID = PersonelID;
EXCEPTION WHEN foreign_key_violation THEN
  GET STACKED DIAGNOSTICS c = CONSTRAINT_NAME;
  RAISE EXCEPTION USING MESSAGE = FUN_PAR_DeleteRefusal(c), ERRCODE = 'foreign_key_violation';
END
$$;

-- Deletes element ElementID with its relations (both ways); refused for a
-- shipped element and while contract items, monthly data or results use it.
CREATE OR REPLACE FUNCTION SP_PAR_DeleteElement(ElementID integer)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  c text;
BEGIN
  IF EXISTS (SELECT 1 FROM tbl_WElement AS E WHERE E.ID = ElementID AND E.IsDefault = 1) THEN
    RAISE EXCEPTION 'امکان حذف آیتم پیش فرض نمی باشد' USING ERRCODE = 'check_violation';
  END IF;
  BEGIN
    DELETE FROM tbl_WElement AS E WHERE E.ID = ElementID;
  EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS c = CONSTRAINT_NAME;
    RAISE EXCEPTION USING MESSAGE = FUN_PAR_DeleteRefusal(c), ERRCODE = 'foreign_key_violation';
  END;
END
$$;
