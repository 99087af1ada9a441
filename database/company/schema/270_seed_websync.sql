-- The service settings row; the address is entered by the user.
INSERT INTO tbl_MobileSetting (UrlTolvaneReport) VALUES ('');
