-- Tax submission: the tax settings.

-- ---------------------------------------------------------------- settings

-- Keeps the settings' fiscal id with its key (tbl_MovadianFiscalKey): a
-- packet is asked about under the fiscal id it went under, also one the
-- settings held before a fiscal id was kept once set.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_KeepFiscalKey()
RETURNS void
LANGUAGE sql AS
$$
INSERT INTO tbl_MovadianFiscalKey AS K (Yekta, PrivateKey)
SELECT btrim(S.Yekta), S.PrivateKey FROM tbl_MovadianSetting AS S
 WHERE COALESCE(btrim(S.Yekta), '') <> '' ORDER BY S.ID LIMIT 1
ON CONFLICT ON CONSTRAINT PK_tbl_MovadianFiscalKey DO UPDATE SET PrivateKey = EXCLUDED.PrivateKey
$$;

-- Stores the tax settings of the company's one settings row (made when there
-- is none): the fiscal id, the web-service version, the default pattern and
-- settlement, the private key (NULL keeps the stored one), the certificate
-- request and the seller's economic code the connection check returned, each
-- text checked against its column. The fiscal id, once set, never changes
-- (the settings window never offers it): every packet goes, and is asked
-- about, under the fiscal id another computer may have just read for its
-- send; another one is refused, saying so. The key can change. The key is
-- kept for the fiscal id too (tbl_MovadianFiscalKey), and no key kept is
-- ever dropped: a packet marked, or about to be marked on another computer,
-- may need it.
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
  IF EXISTS (SELECT 1 FROM tbl_MovadianSetting AS S
              WHERE S.ID = vID AND COALESCE(btrim(S.Yekta), '') <> ''
                AND btrim(S.Yekta) IS DISTINCT FROM btrim(SP_MOVADIAN_SaveSetting.Yekta)) THEN
    RAISE EXCEPTION 'شناسه یکتای حافظه مالیاتی «%» ثبت شده است و تغییر نمی کند، چون صورت حساب ها با آن فرستاده و '
                    'استعلام می شوند؛ فقط کلید خصوصی آن را می توان عوض کرد و چیزی ثبت نشد',
      (SELECT btrim(S.Yekta) FROM tbl_MovadianSetting AS S WHERE S.ID = vID) USING ERRCODE = 'check_violation';
  END IF;
  -- the fiscal id and key about to be replaced stay kept for the packets sent under them
  PERFORM FUN_MOVADIAN_KeepFiscalKey();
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
  PERFORM FUN_MOVADIAN_KeepFiscalKey();
END
$$;
