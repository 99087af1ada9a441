-- Tax submission: the submission serial and the one lock order every tax
-- function takes its locks in.

-- ---------------------------------------------------------------- serials

-- Serialises everything that takes a submission serial or creates a record
-- (collection, corrections, cancellations) until the end of the calling
-- transaction, so two computers never take one serial, nor make two main
-- records or two cancellations of one packet. The last lock of all.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Lock()
RETURNS void
LANGUAGE sql AS
$$ SELECT pg_advisory_xact_lock(hashtext('Kelvaro.MovadianSerial'), 0) $$;

-- The serial tax id sTaxID was made of, when it is one the books could make
-- (under the fiscal id of the settings: the fiscal id, the day in 5 hex
-- digits, the serial in 10, a check digit); NULL otherwise. A record given
-- that serial and sent on that day would go under it.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TaxIdSerial(sTaxID text)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT ('x' || lpad(substr(X.T, 12, 10), 16, '0'))::bit(64)::bigint
  FROM (SELECT FUN_MOVADIAN_IdKey(sTaxID) AS T) AS X
 WHERE length(X.T) = 22 AND substr(X.T, 12, 10) ~ '^[0-9A-Fa-f]{10}$'
   AND EXISTS (SELECT 1 FROM tbl_MovadianSetting AS S WHERE FUN_MOVADIAN_IdKey(S.Yekta) = left(X.T, 6))
$$;

-- The largest serial given: of a record, of a packet, or in a tax id a
-- record holds (one typed by hand is made of a serial too), since a tax id
-- is made of the serial and the day: another record sent with that serial
-- would carry that tax id.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LastSerial()
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT GREATEST(COALESCE((SELECT MAX(Serial) FROM tbl_Movadian), 0),
                   COALESCE((SELECT MAX(Serial) FROM tbl_MovadianPacket), 0),
                   COALESCE((SELECT MAX(FUN_MOVADIAN_TaxIdSerial(TAXID)) FROM tbl_Movadian), 0)) $$;

-- The next submission serial: the largest given plus one. Takes the lock
-- above; the caller inserts within the same transaction.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_NextSerial()
RETURNS bigint
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM FUN_MOVADIAN_Lock();
  RETURN FUN_MOVADIAN_LastSerial() + 1;
END
$$;

-- Who holds serial iSerial: each record given it, or holding a tax id made
-- of it, and each packet sent with it (its record, NULL once removed), with
-- their invoices. A tax id is made of the serial and the day, so any of them
-- names the sale a record sent with that serial would go for.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SerialHolders(iSerial bigint)
RETURNS TABLE (MovadianID bigint, FactorID bigint)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT M.ID, M.FactorID FROM tbl_Movadian AS M
 WHERE M.Serial = iSerial OR FUN_MOVADIAN_TaxIdSerial(M.TAXID) = iSerial
UNION ALL
SELECT P.MovadianID, P.FactorID FROM tbl_MovadianPacket AS P WHERE P.Serial = iSerial
$$;

-- Whether serial iSerial is another's than record iOwnID's (0: a new
-- record): another record's, or in a tax id another record holds, or the
-- serial of a packet sent for another record or for one removed since.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SerialTaken(iSerial bigint, iOwnID bigint)
RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS
$$
SELECT EXISTS (SELECT 1 FROM FUN_MOVADIAN_SerialHolders(iSerial) AS H WHERE H.MovadianID IS DISTINCT FROM iOwnID)
$$;

-- ---------------------------------------------------------------- locks

-- The send lock of record iID: a record being sent (or asked about) is held by
-- the sending session, from before its request until its answer is stored;
-- another computer finding it held leaves it alone, and the advanced edit
-- refuses it. A lost session lets go by itself. Its key is made here only.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SendLockKey(iID bigint)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (hashtext('Kelvaro.MovadianSend')::bigint << 32) + (iID % 2147483647) $$;

-- Tries the send lock of record iID for the session, or (bXact) for the
-- calling transaction; never waits. True when taken.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_TrySendLock(bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_TrySendLock(iID bigint, bXact boolean DEFAULT false)
RETURNS boolean
LANGUAGE sql AS
$$
SELECT CASE WHEN bXact THEN pg_try_advisory_xact_lock(FUN_MOVADIAN_SendLockKey(iID))
            ELSE pg_try_advisory_lock(FUN_MOVADIAN_SendLockKey(iID)) END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_SendUnlock(iID bigint)
RETURNS boolean
LANGUAGE sql AS
$$ SELECT pg_advisory_unlock(FUN_MOVADIAN_SendLockKey(iID)) $$;

-- Whether another computer's send or inquiry holds record iID now.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_Busy(iID bigint)
RETURNS boolean
LANGUAGE plpgsql AS
$$
BEGIN
  IF FUN_MOVADIAN_TrySendLock(iID) THEN
    PERFORM FUN_MOVADIAN_SendUnlock(iID);
    RETURN false;
  END IF;
  RETURN true;
END
$$;

-- What the user reads when another computer's send or inquiry holds a record.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_BusyText()
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT 'این صورت حساب هم اکنون از رایانه دیگری در حال ارسال یا استعلام است؛ پس از پایان آن دوباره امتحان کنید'::text $$;

-- The invoice of record iID (NULL: none, or the record is gone).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_InvoiceOf(iID bigint)
RETURNS bigint
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT M.FactorID FROM tbl_Movadian AS M WHERE M.ID = iID $$;

-- The three holds on an invoice, weakest first. Key share: it is neither
-- deleted nor saved meanwhile (both lock it for update), and a delete under
-- way is waited for. Share, with its rows: what a packet is built from stays
-- as read until the commit. For update: what the tax records' edits take, as
-- the invoice's own save and delete do.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceKeyShare(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR KEY SHARE;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceShare(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR SHARE;
  PERFORM 1 FROM tbl_Factor_Detail AS D WHERE D.FactorID = iFactorID ORDER BY D.ID FOR SHARE;
END
$$;

CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockInvoiceForUpdate(iFactorID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Factor_Header AS H WHERE H.FactorID = iFactorID FOR UPDATE;
END
$$;

-- Locks the records of invoice iFactorID and record iID (either may be NULL)
-- for update, in ID order, after the invoice's own lock.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockRecords(iFactorID bigint, iID bigint)
RETURNS void
LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM 1 FROM tbl_Movadian AS M
   WHERE (iFactorID IS NOT NULL AND M.FactorID = iFactorID) OR M.ID = iID
   ORDER BY M.ID FOR UPDATE;
END
$$;

-- The invoices packet iPacketID concerns: its own, and the invoice of the
-- main packet a correction or cancellation of it refers to (none NULL).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_PacketInvoices(iPacketID bigint)
RETURNS SETOF bigint
LANGUAGE sql STABLE AS
$$
SELECT X.F FROM (
  SELECT P.FactorID AS F FROM tbl_MovadianPacket AS P WHERE P.ID = iPacketID
  UNION ALL SELECT O.FactorID FROM tbl_MovadianPacket AS P
              JOIN tbl_MovadianPacket AS O ON O.Mozo = 1 AND O.TAXID = P.Marja_TAXID
             WHERE P.ID = iPacketID AND P.Mozo IN (2, 3)) AS X
 WHERE X.F IS NOT NULL
$$;

-- The invoices of the main packets that went under the tax ids given (keys;
-- NULLs among them are none): a record that corrects or cancels one of them
-- concerns its invoice, whatever invoice the record names.
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_MainInvoices(sTaxIDs text[])
RETURNS SETOF bigint
LANGUAGE sql STABLE AS
$$
SELECT DISTINCT O.FactorID FROM tbl_MovadianPacket AS O
 WHERE O.Mozo = 1 AND O.TAXID = ANY (sTaxIDs) AND O.FactorID IS NOT NULL
$$;

-- Takes the locks a change of what the authority holds for the records and
-- packets given needs (NULLs among them are none), in the one order: every
-- invoice concerned (the records', the packets', and the invoice of each main
-- packet a correction or cancellation among them refers to) with a key
-- share (invoice iShare, whose packet is about to be built, shared with its
-- rows: FUN_MOVADIAN_LockInvoiceShare), in id order; then the records of
-- those invoices, the records given, those of the packets and those that
-- correct or cancel what they carry, in ID order. The packets themselves are
-- locked by the caller after this.
DROP FUNCTION IF EXISTS FUN_MOVADIAN_LockConcerned(bigint, bigint);
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_LockConcerned(iIDs bigint[], iPacketIDs bigint[], iShare bigint DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS
$$
DECLARE
  vRecords bigint[] := ARRAY(SELECT X FROM unnest(iIDs) AS X WHERE X IS NOT NULL
                             UNION SELECT P.MovadianID FROM tbl_MovadianPacket AS P
                                    WHERE P.ID = ANY (iPacketIDs) AND P.MovadianID IS NOT NULL);
  vTaxIDs text[];
  vInvoices bigint[];
  vF bigint;
BEGIN
  vTaxIDs := ARRAY(SELECT FUN_MOVADIAN_IdKey(T) FROM unnest(FUN_MOVADIAN_RecordsTaxIDs(vRecords)) AS T
                   UNION SELECT P.TAXID FROM tbl_MovadianPacket AS P WHERE P.ID = ANY (iPacketIDs)
                   UNION SELECT P.Marja_TAXID FROM tbl_MovadianPacket AS P WHERE P.ID = ANY (iPacketIDs));
  vInvoices := ARRAY(
    SELECT DISTINCT X.F FROM (
      SELECT M.FactorID AS F FROM tbl_Movadian AS M WHERE M.ID = ANY (vRecords)
      UNION ALL SELECT F FROM unnest(iPacketIDs) AS I, LATERAL FUN_MOVADIAN_PacketInvoices(I) AS F
      UNION ALL SELECT F FROM FUN_MOVADIAN_MainInvoices(vTaxIDs) AS F
      UNION ALL SELECT iShare
    ) AS X WHERE X.F IS NOT NULL ORDER BY 1);
  FOREACH vF IN ARRAY vInvoices LOOP
    IF vF = iShare THEN
      PERFORM FUN_MOVADIAN_LockInvoiceShare(vF);
    ELSE
      PERFORM FUN_MOVADIAN_LockInvoiceKeyShare(vF);
    END IF;
  END LOOP;
  PERFORM 1 FROM tbl_Movadian AS M
   WHERE M.FactorID = ANY (vInvoices) OR M.ID = ANY (vRecords)
      OR (M.Mozo IN (2, 3) AND FUN_MOVADIAN_Key(M.Marja_TAXID) = ANY (vTaxIDs))
   ORDER BY M.ID FOR UPDATE;
END
$$;

-- The tax ids records iIDs concern: their own, those of their packets, and
-- those they correct or cancel (NULLs among them).
CREATE OR REPLACE FUNCTION FUN_MOVADIAN_RecordsTaxIDs(iIDs bigint[])
RETURNS text[]
LANGUAGE sql STABLE AS
$$
SELECT ARRAY(SELECT M.TAXID FROM tbl_Movadian AS M WHERE M.ID = ANY (iIDs)
             UNION SELECT M.Marja_TAXID FROM tbl_Movadian AS M WHERE M.ID = ANY (iIDs)
             UNION SELECT P.TAXID FROM tbl_MovadianPacket AS P WHERE P.MovadianID = ANY (iIDs)
             UNION SELECT P.Marja_TAXID FROM tbl_MovadianPacket AS P WHERE P.MovadianID = ANY (iIDs))
$$;
