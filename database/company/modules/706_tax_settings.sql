-- Tax submission: the tax settings.

-- ---------------------------------------------------------------- settings

-- Stores the tax settings of the company's one settings row (made when there
-- is none): the fiscal id, the web-service version, the default pattern and
-- settlement, the private key (NULL keeps the stored one), the certificate
-- request and the seller's economic code the connection check returned, each
-- text checked against its column.
DROP FUNCTION IF EXISTS SP_MOVADIAN_SaveSetting(text, integer, integer, integer, text, text, text);
CREATE OR REPLACE FUNCTION SP_MOVADIAN_SaveSetting(Yekta text, VerKind integer, OlgoDefault integer,
                                                   TasviehDefault integer, NewKey text, CSR text, CodeECO text)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vID integer;
BEGIN
  PERFORM FUN_CheckText(Yekta, 'شناسه یکتای حافظه مالیاتی', 50);
  PERFORM FUN_CheckText(CodeECO, 'کد اقتصادی فروشنده', 50);
  PERFORM pg_advisory_xact_lock(hashtext('Kelvaro.MovadianSetting'), 0);
  SELECT S.ID INTO vID FROM tbl_MovadianSetting AS S ORDER BY S.ID LIMIT 1 FOR UPDATE;
  IF vID IS NULL THEN
    INSERT INTO tbl_MovadianSetting (Yekta, VerKind, OlgoDefault, TasviehDefault, PrivateKey, CSR, CodeECO)
    VALUES (Yekta, VerKind, OlgoDefault, TasviehDefault, NewKey, CSR, CodeECO);
  ELSE
    UPDATE tbl_MovadianSetting AS S
       SET Yekta = SP_MOVADIAN_SaveSetting.Yekta, VerKind = SP_MOVADIAN_SaveSetting.VerKind,
           OlgoDefault = SP_MOVADIAN_SaveSetting.OlgoDefault, TasviehDefault = SP_MOVADIAN_SaveSetting.TasviehDefault,
           PrivateKey = COALESCE(NewKey, S.PrivateKey), CSR = SP_MOVADIAN_SaveSetting.CSR,
           CodeECO = SP_MOVADIAN_SaveSetting.CodeECO
     WHERE S.ID = vID;
  END IF;
END
$$;
