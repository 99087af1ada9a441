-- Payroll lists: deleting workshops, persons and elements, and the checks of
-- every write of a person. The keys of 0601_payroll_keys.sql refuse a delete
-- while other rows refer to the row; the delete functions say why in the
-- user's words (raised with ERRCODE foreign_key_violation, or check_violation
-- for a shipped element).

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

-- ---------------------------------------------------------------- persons

-- An Iranian national code: ten digits whose last is the check digit of the
-- first nine (weights 10 down to 2, the sum taken modulo 11: a remainder
-- below 2 is the digit itself, any other 11 less it); ten equal digits are
-- no one's code.
CREATE OR REPLACE FUNCTION FUN_PAR_IsNationalCode(t text)
RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
  s integer := 0;
  r integer;
BEGIN
  IF t IS NULL OR t !~ '^[0-9]{10}$' OR t ~ '^(.)\1{9}$' THEN
    RETURN false;
  END IF;
  FOR i IN 1..9 LOOP
    s := s + substr(t, i, 1)::integer * (11 - i);
  END LOOP;
  r := s % 11;
  RETURN substr(t, 10, 1)::integer = CASE WHEN r < 2 THEN r ELSE 11 - r END;
END
$$;

-- What every write of a person is checked for, whoever writes it: its dates
-- are empty or whole Solar dates, it does not leave before it starts, and an
-- Iranian's national code is empty or a valid one.
CREATE OR REPLACE FUNCTION FUN_PAR_CheckPersonelRow()
RETURNS trigger
LANGUAGE plpgsql AS
$$
BEGIN
  IF COALESCE(btrim(NEW.BirthDate), '') <> '' THEN
    PERFORM FUN_CheckSolarDate(NEW.BirthDate, 'تاریخ تولد');
  END IF;
  IF COALESCE(btrim(NEW.StartDate), '') <> '' THEN
    PERFORM FUN_CheckSolarDate(NEW.StartDate, 'تاریخ شروع به کار');
  END IF;
  IF COALESCE(btrim(NEW.EndDate), '') <> '' THEN
    PERFORM FUN_CheckSolarDate(NEW.EndDate, 'تاریخ ترک کار');
    IF COALESCE(btrim(NEW.StartDate), '') <> '' AND NEW.EndDate < NEW.StartDate THEN
      RAISE EXCEPTION 'تاریخ ترک کار نمی تواند پیش از تاریخ شروع به کار باشد' USING ERRCODE = 'check_violation';
    END IF;
  END IF;
  IF COALESCE(NEW.Meliat, 0) = 0 AND COALESCE(btrim(NEW.CodeMeli), '') <> ''
     AND NOT FUN_PAR_IsNationalCode(btrim(NEW.CodeMeli)) THEN
    RAISE EXCEPTION 'کد ملی معتبر نیست' USING ERRCODE = 'check_violation';
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER TRG_tbl_WPersonel_Check
  BEFORE INSERT OR UPDATE ON tbl_WPersonel
  FOR EACH ROW EXECUTE FUNCTION FUN_PAR_CheckPersonelRow();
