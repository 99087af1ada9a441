-- The invoice window of title code 16 asks role 3008, which had no row: the
-- rights editor could not show it, so nobody could be refused such invoices.
-- It stands under the inventory menu, between the store receipt and the store
-- issue, with separate new, edit and delete rights like every invoice title.
INSERT INTO tbl_Roles (TagID, ParentTagID, RoleName, Sort, IsModify) VALUES
  (3008, 3, 'فاکتورهای عنوان کد 16', 7, 1);
