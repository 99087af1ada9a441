#ifndef KELVARO_TAX_H
#define KELVARO_TAX_H
/*
 * C interface of libtax.so, the client of the tax authority's taxpayer API.
 *
 * Strings. Inputs are NUL-terminated UTF-16 texts owned by the caller (NULL reads
 * as empty). Every out-string is a TaxString that the library allocates: UTF-16,
 * NUL-terminated, with its length in bytes (without the NUL) as a 32-bit unsigned
 * integer just before the first code unit. The caller frees each one with
 * tax_free_string. At entry every out-parameter is set to a fresh empty string;
 * whatever it held before is not freed by the library. A NULL out-pointer is
 * skipped.
 *
 * Results. The four signed exports return -1 when the operation ran to its end
 * (server refusals and HTTP errors then come back as texts beginning with
 * "ERROR&" in ERROR) and 0 when it could not run (no connection, unreadable
 * reply, bad key or input); after 0 every out-string is empty.
 *
 * What became of a send's invoice:
 *   0                        nothing of the invoice left this computer (no
 *                            connection could be made, or it failed before
 *                            the enqueue): it may be sent again.
 *   -1, REFID                queued; Status is empty when the inquiry that
 *                            follows the enqueue got no answer.
 *   -1, TAXID and UID only   the enqueue went out and no answer came back (a
 *                            time-out, a broken connection, a server or
 *                            gateway error such as 502, a page in place of the
 *                            reply): the authority may hold it, so it is asked
 *                            about by the uid, never sent as a new packet.
 *   -1, ERROR only           nothing was queued: a step before the enqueue
 *                            failed, or the authority refused the enqueue
 *                            (a 4xx reply in its JSON). It may be sent again.
 *
 * Calls are serialised inside the library; each one fetches the server key and a
 * token anew and keeps nothing secret after it returns.
 *
 * "send" shares its name with the socket call, so C++ callers should call it as
 * tax_send (declared below with the symbol name "send"); C code that does not
 * include <sys/socket.h> may define TAX_DECLARE_SEND and call send itself.
 */
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TAX_BUILDING_LIBRARY)
#define TAX_API __attribute__((visibility("default")))
#else
#define TAX_API
#endif

typedef char16_t* TaxString;

/* Frees a string the library returned; NULL is ignored. */
TAX_API void tax_free_string(TaxString s);

/* Sets one named option for all later calls; NULL or an empty value restores the
 * default. Returns -1 when the name is known and the value valid, else 0.
 *   "base_url"            scheme, host and port of the API, e.g. "https://host:443"
 *                          (only https is accepted)
 *   "ca_file"             PEM file of trusted authorities (empty: the system's)
 *   "connect_timeout_ms"  connection time-out (default 10000)
 *   "enqueue_wait_ms"     wait between an enqueue and its inquiry (default 2000)
 *   "token_module"        path of the token's PKCS#11 module
 *   "token_pin"           the token's user PIN
 *   "workbook_file"       the workbook send_excel submits (its file chooser); empty:
 *                          send_excel has nothing to open and returns at once
 *   "packet_uid"          the packet uid of the next send only, a GUID text
 *                          (8-4-4-4-12 hex digits); that send forgets it. Empty: a
 *                          new random uid, as every other packet gets. A caller
 *                          that records the uid before sending can inquire by it
 *                          (get_result_by_uid) when the send's answer was lost.
 *   "packet_issue_time_ms" the issue time of the next send only, in milliseconds
 *                          since 1970-01-01 UTC (decimal digits); that send forgets
 *                          it. It is the packet's "indatim" and, with the fiscal id
 *                          and the serial, makes its tax id, so a
 *                          caller that records both before sending knows the
 *                          packet whatever becomes of the answer. Empty: the
 *                          invoice's day at the current time of day.
 */
TAX_API int32_t tax_set_option(const char16_t* name, const char16_t* value);

#if defined(TAX_DECLARE_SEND) || defined(TAX_BUILDING_LIBRARY)
TAX_API int32_t send(const char16_t* crt, const char16_t* privateKey, const char16_t* invoiceJson,
                     const char16_t* inno, const char16_t* date, const char16_t* uniqueFiscalId,
                     TaxString* TAXID, TaxString* Status, TaxString* Errors, TaxString* REFID,
                     TaxString* UID, TaxString* ERROR);
#endif
#if defined(__GNUC__) && !defined(TAX_BUILDING_LIBRARY)
/* The export "send" under a name that does not clash with the socket call. */
int32_t tax_send(const char16_t* crt, const char16_t* privateKey, const char16_t* invoiceJson,
                 const char16_t* inno, const char16_t* date, const char16_t* uniqueFiscalId,
                 TaxString* TAXID, TaxString* Status, TaxString* Errors, TaxString* REFID,
                 TaxString* UID, TaxString* ERROR) __asm__("send");
#endif

TAX_API int32_t get_result_by_uid(const char16_t* uid, const char16_t* key, const char16_t* username,
                                  TaxString* Status, TaxString* Errors, TaxString* ERROR);

TAX_API int32_t get_result_by_referenceNumber(const char16_t* referenceNumber, const char16_t* key,
                                              const char16_t* username, TaxString* Status,
                                              TaxString* Errors, TaxString* ERROR);

TAX_API int32_t GET_FISCAL_INFORMATION(const char16_t* fiscalId, const char16_t* key,
                                       TaxString* result, TaxString* tins, TaxString* ERROR);

/* Unsigned taxpayer lookup; always returns -1. info is the pretty-printed reply, or
 * a text beginning with "ERROR&" when the lookup failed. */
TAX_API int32_t GET_ECONOMIC_CODE_INFORMATION_bycode(const char16_t* code, TaxString* info);

/* Submits the workbook of the "workbook_file" option, one invoice per worksheet,
 * writes each sheet's result into its cell A1 and saves the workbook. Returns an
 * empty string, or a text beginning with "ERROR&" when the submission stopped
 * (results written before the stop are saved). Free the result with
 * tax_free_string. */
TAX_API TaxString send_excel(const char16_t* key, const char16_t* username);

#ifdef __cplusplus
}
#endif

#endif
