-- Checks spent through a payment are found by that payment (the invoice list's
-- settled sums, the payment's own reload and delete).
CREATE INDEX IF NOT EXISTS IX_tbl_Check_PayID_Vagozary ON tbl_Check (PayID_Vagozary) WHERE PayID_Vagozary IS NOT NULL;
