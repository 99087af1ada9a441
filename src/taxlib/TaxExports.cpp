// The exported C functions of libtax.so: each call runs one operation of a client
// object of its own and copies the results into library-allocated strings.
#define TAX_BUILDING_LIBRARY 1
#include "tax.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "TForm1.h"
#include "TaxCrypto.h"
#include "TaxOptions.h"
#include "TaxStrings.h"

namespace {

// Calls share nothing but the options; still, one at a time keeps the token and
// the module's sessions simple.
std::mutex g_callMutex;

// Sets every out-parameter to an empty string at entry and on failure.
class OutStrings {
 public:
  // The order of the list sets the index that Set uses. A null pointer is skipped, so a caller may
  // leave out results. Whatever the pointers held before is overwritten and not freed.
  OutStrings(std::initializer_list<TaxString*> outs) : outs_(outs) {
    for (TaxString* o : outs_)
      if (o) *o = tax::AllocTaxString("");
  }
  // Replaces the i-th out-string with a text.
  void Set(size_t i, const std::string& text) {
    TaxString* o = outs_[i];
    if (!o) return;
    // Allocated before the old string is freed, so an exception here leaves the out-string still
    // holding a valid text.
    TaxString fresh = tax::AllocTaxString(text);
    tax::FreeTaxString(*o);
    *o = fresh;
  }
  // Drops results already stored when a later step fails, so the caller never sees half of them
  // beside a 0.
  void Reset() {
    for (size_t i = 0; i < outs_.size(); ++i) Set(i, "");
  }

 private:
  std::vector<TaxString*> outs_;
};

std::string In(const char16_t* s) { return tax::Utf16ToUtf8(s); }

// Wipes the listed strings on every way out of a function, exceptions included. It holds only
// pointers, so it must be declared after the strings: locals are destroyed in reverse order, and
// the wipe has to come first.
struct WipedInputs {
  std::vector<std::string*> items;
  ~WipedInputs() {
    for (std::string* s : items) tax::Wipe(*s);
  }
};

}  // namespace

extern "C" {

// Strings handed out by this library are to be released here, as they come from its own allocator.
TAX_API void tax_free_string(TaxString s) { tax::FreeTaxString(s); }

TAX_API int32_t tax_set_option(const char16_t* name, const char16_t* value) {
  // Exceptions must not cross the C interface, so they end here as 0; -1 means the option was
  // accepted.
  try {
    std::string v = In(value);
    const bool ok = tax::SetOption(In(name), v);
    tax::Wipe(v);
    return ok ? -1 : 0;
  } catch (...) {
    return 0;
  }
}

TAX_API int32_t send(const char16_t* crt, const char16_t* privateKey, const char16_t* invoiceJson,
                     const char16_t* inno, const char16_t* date, const char16_t* uniqueFiscalId, TaxString* TAXID,
                     TaxString* Status, TaxString* Errors, TaxString* REFID, TaxString* UID, TaxString* ERROR) {
  (void)crt;  // the certificate is not needed for any step
  std::lock_guard<std::mutex> lock(g_callMutex);
  OutStrings out{TAXID, Status, Errors, REFID, UID, ERROR};
  std::string key, invoice;
  WipedInputs wipe{{&key, &invoice}};
  try {
    key = In(privateKey);
    invoice = In(invoiceJson);
    tax::TForm1 form(tax::TakeSendOptions());
    // The client takes date before inno, the reverse of this function's parameters; both are
    // strings, so a swap would go unnoticed.
    const tax::TsendResult r = form.send(invoice, In(date), In(inno), key, In(uniqueFiscalId));
    out.Set(0, r.s_TAXID);
    out.Set(1, r.s_Status);
    out.Set(2, r.StringList_Errors);
    out.Set(3, r.s_REFID);
    out.Set(4, r.s_UID);
    out.Set(5, r.s_ERROR);
    // Says only that the operation ended without an exception; its outcome is in the out-strings.
    return -1;
  } catch (...) {
    out.Reset();
    return 0;
  }
}

namespace {

// Common body of the two inquiry exports. They differ only in the client method, chosen by byUid,
// and share the locking, wiping and out-string handling.
int32_t Inquiry(bool byUid, const char16_t* id, const char16_t* key, const char16_t* username, TaxString* Status,
                TaxString* Errors, TaxString* ERROR) {
  std::lock_guard<std::mutex> lock(g_callMutex);
  OutStrings out{Status, Errors, ERROR};
  std::string keyText;
  WipedInputs wipe{{&keyText}};
  try {
    keyText = In(key);
    tax::TForm1 form(tax::CurrentOptions());
    const tax::Tresult_by r = byUid ? form.get_result_by_uid(In(id), keyText, In(username))
                                    : form.get_result_by_referenceNumber(In(id), keyText, In(username));
    out.Set(0, r.s_Status);
    out.Set(1, r.StringList_Errors);
    out.Set(2, r.s_ERROR);
    return -1;
  } catch (...) {
    out.Reset();
    return 0;
  }
}

}  // namespace

TAX_API int32_t get_result_by_uid(const char16_t* uid, const char16_t* key, const char16_t* username,
                                  TaxString* Status, TaxString* Errors, TaxString* ERROR) {
  return Inquiry(true, uid, key, username, Status, Errors, ERROR);
}

TAX_API int32_t get_result_by_referenceNumber(const char16_t* referenceNumber, const char16_t* key,
                                              const char16_t* username, TaxString* Status, TaxString* Errors,
                                              TaxString* ERROR) {
  return Inquiry(false, referenceNumber, key, username, Status, Errors, ERROR);
}

TAX_API int32_t GET_FISCAL_INFORMATION(const char16_t* fiscalId, const char16_t* key, TaxString* result,
                                       TaxString* tins, TaxString* ERROR) {
  std::lock_guard<std::mutex> lock(g_callMutex);
  OutStrings out{result, tins, ERROR};
  std::string keyText;
  WipedInputs wipe{{&keyText}};
  try {
    keyText = In(key);
    const std::string id = In(fiscalId);
    tax::TForm1 form(tax::CurrentOptions());
    // This export has no username parameter, so the fiscal id serves as the third argument as
    // well.
    const tax::Tresult_fiscal r = form.GET_FISCAL_INFORMATION(id, keyText, id);
    out.Set(0, r.s_result);
    out.Set(1, r.s_tins);
    out.Set(2, r.s_ERROR);
    return -1;
  } catch (...) {
    out.Reset();
    return 0;
  }
}

// Reports failure through the text and not the return value, which is -1 then too. An exception
// with the message "timeout" gives "ERROR&timeout"; one not derived from std::exception leaves
// info empty.
TAX_API int32_t GET_ECONOMIC_CODE_INFORMATION_bycode(const char16_t* code, TaxString* info) {
  std::lock_guard<std::mutex> lock(g_callMutex);
  OutStrings out{info};
  try {
    tax::TForm1 form(tax::CurrentOptions());
    out.Set(0, form.GET_ECONOMIC_CODE_INFORMATION(In(code)));
  } catch (const std::exception& e) {
    out.Set(0, std::string("ERROR&") + e.what());
  } catch (...) {
  }
  return -1;
}

// Returns its answer directly, to be released with tax_free_string. Failures come back as text
// starting with "ERROR&", and null means that even this text could not be allocated.
TAX_API TaxString send_excel(const char16_t* key, const char16_t* username) {
  std::lock_guard<std::mutex> lock(g_callMutex);
  std::string keyText;
  WipedInputs wipe{{&keyText}};
  std::string answer;
  try {
    keyText = In(key);
    tax::TForm1 form(tax::CurrentOptions());
    // send_excel takes no arguments, so the key and the id must be in the form's fields before the
    // call.
    form.Memo_PrivateKey = keyText;
    form.shenase_yekta = In(username);
    answer = form.send_excel();
  } catch (const std::exception& e) {
    answer = std::string("ERROR&") + e.what();
  } catch (...) {
    answer = "ERROR&";
  }
  // Has a try of its own because the allocation comes after the handlers above and could otherwise
  // throw into the C caller.
  try {
    return tax::AllocTaxString(answer);
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
