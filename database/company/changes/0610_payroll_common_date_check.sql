-- Contracts check their dates with the common Solar calendar (FUN_IsSolarDate
-- through FUN_CheckSolarDate). The payroll's own date helper, which took
-- 1404/12/30 for a day, is made by no module any more.
DROP FUNCTION IF EXISTS FUN_PAR_IsSolarDate(text);
