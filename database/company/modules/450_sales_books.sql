-- Parties book: the account parties (floating detail accounts of the
-- counterparty groups) and the free contacts of tbl_Telephone in one list.
--
-- Code: the party's account code as text ('' for a free contact).
-- HesabType: the kind of person; a free contact is "مخاطب".
-- TAXPersonType: the party's tax person type, never 0 for an account party
-- (a party without one counts as a real person, 1), so the kind filter on it
-- tells the two apart; 0 for a free contact.
-- ID: the free contact's id, 0 for an account party.
DROP FUNCTION IF EXISTS FUN_ACC_Telephone();
CREATE FUNCTION FUN_ACC_Telephone()
RETURNS TABLE (Code text, CName varchar, Mobile varchar, Telephone varchar, Email varchar, Address varchar,
               Comment varchar, HesabType varchar, F1 varchar, F2 varchar, F3 varchar, F4 varchar, F5 varchar,
               F6 varchar, F7 varchar, F8 varchar, F9 varchar, F10 varchar, TAXPersonType integer, ID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
  SELECT S.Code::text, S.CName, S.Mobile, S.Telephone, S.Email, S.Address, S.Comment,
         (CASE COALESCE(NULLIF(S.TAXPersonType, 0), 1)
            WHEN 1 THEN 'حقیقی' WHEN 2 THEN 'حقوقی' WHEN 3 THEN 'مشارکت مدنی' WHEN 4 THEN 'اتباع'
            ELSE 'حساب' END)::varchar,
         S.F1, S.F2, S.F3, S.F4, S.F5, S.F6, S.F7, S.F8, S.F9, S.F10,
         COALESCE(NULLIF(S.TAXPersonType, 0), 1)::integer, 0::bigint
    FROM tbl_Second_Tafsili AS S
    JOIN tbl_Second_Tafsili_Group AS G ON G.Code = S.GroupCode
   WHERE G.iType = 1
  UNION ALL
  SELECT ''::text, T.CName, T.Mobile, T.Telephone, T.Email, T.Address, T.Comment, 'مخاطب'::varchar,
         T.F1, T.F2, T.F3, T.F4, T.F5, T.F6, T.F7, T.F8, T.F9, T.F10, 0, T.ID
    FROM tbl_Telephone AS T
$$;

-- How the book shows a mobile number: eleven characters as the groups 8-11,
-- 5-7 and 1-4 (the right-to-left grid then reads 4-3-4 from the left); any
-- other text unchanged.
CREATE OR REPLACE FUNCTION FUN_ACC_MobileView(sMobile text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN char_length(sMobile) = 11
               THEN substr(sMobile, 8, 4) || ' - ' || substr(sMobile, 5, 3) || ' - ' || substr(sMobile, 1, 4)
               ELSE sMobile END $$;

-- How the book shows a telephone number: eleven characters beginning with 0 as
-- the groups 9-11, 6-8, 4-5 and 1-3; eight not beginning with 0 as 6-8, 3-5
-- and 1-2; any other text unchanged.
CREATE OR REPLACE FUNCTION FUN_ACC_TelView(sTel text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN char_length(sTel) = 11 AND left(sTel, 1) = '0'
                 THEN substr(sTel, 9, 3) || ' - ' || substr(sTel, 6, 3) || ' - ' || substr(sTel, 4, 2) || ' - '
                      || substr(sTel, 1, 3)
               WHEN char_length(sTel) = 8 AND left(sTel, 1) <> '0'
                 THEN substr(sTel, 6, 3) || ' - ' || substr(sTel, 3, 3) || ' - ' || substr(sTel, 1, 2)
               ELSE sTel END $$;
