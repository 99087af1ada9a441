-- The scratch tables of each computer live in this schema (the stand-in for the
-- temporary database).
CREATE SCHEMA IF NOT EXISTS "TEMPTolvaneDB";
