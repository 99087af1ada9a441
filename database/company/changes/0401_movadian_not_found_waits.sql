-- A record whose request went out without an answer, or whose send was cut
-- off, was stored "FAILED" (to be sent again) when an inquiry by its uid
-- found it unknown to the authority; a packet still in the authority's queue
-- is not found either. Such a record waits again for its answer and is never
-- sent a second time: the ones still "FAILED" with that inquiry's text (a
-- record sent again since carries another), their uid kept and no reference
-- number.
UPDATE tbl_Movadian
   SET Status = 'NO_ANSWER', TIK = 0, IsServerError = 1,
       Error = '"سازمان امور مالیاتی هنوز این صورت حساب را نمی شناسد و ممکن است هنوز در صف بررسی سازمان باشد؛ دوباره فرستاده نمی شود و در استعلام بعدی دوباره از سازمان پرسیده می شود. اگر مدتها بعد هم شناخته نشد، کارپوشه خود را در سایت سازمان امور مالیاتی ببینید"'
 WHERE btrim(Status) = 'FAILED'
   AND btrim(btrim(Error), '"') =
       'این صورت حساب به سازمان امور مالیاتی نرسیده است؛ می توانید آن را دوباره انتخاب و ارسال کنید'
   AND COALESCE(btrim(REFID), '') = '' AND COALESCE(btrim(UID), '') <> '';
