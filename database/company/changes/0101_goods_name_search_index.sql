-- The goods lookup searches names for any word anywhere in them, folded as
-- every text search folds (FUN_FoldPersian), on every key typed; a trigram
-- index answers a word of three letters or more without reading the whole
-- catalog. pg_trgm is a trusted extension: the database's owner may create it.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IX_tbl_Goods_CName_Search ON tbl_Goods USING gin (FUN_FoldPersian(CName::text) gin_trgm_ops);
