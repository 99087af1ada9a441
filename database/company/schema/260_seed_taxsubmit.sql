-- The tax settings row: the second web-service version, sale pattern, cash
-- settlement, and the current VAT rate for the wage part of gold invoices.
INSERT INTO tbl_MovadianSetting (CodeECO, Yekta, PrivateKey, CSR, VerKind, OlgoDefault, TasviehDefault, VATGold)
VALUES (NULL, NULL, NULL, NULL, 2, 1, 1, 10);
