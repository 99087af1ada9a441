#pragma once
// The client of the tax authority's taxpayer API. One object serves one export
// call: it holds the whole working state of that exchange (server key, token,
// invoice, keys, signatures) and overwrites it when it goes away.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TaxOptions.h"

namespace tax {

struct TsendResult {
  std::string s_TAXID, s_Status, StringList_Errors, s_REFID, s_UID, s_ERROR;
};

struct Tresult_by {
  std::string s_Status, StringList_Errors, s_ERROR;
};

struct Tresult_fiscal {
  std::string s_result, s_tins, s_ERROR;
};

// Header and goods-row keys the invoice workbook is read by.
extern const std::vector<std::string> Memo_header;
extern const std::vector<std::string> Memo_body;

class TForm1 {
 public:
  using json = nlohmann::ordered_json;

  explicit TForm1(TaxOptions options);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Operations run by the exports. send: a packet that went out without an
  // answer gives its tax id and uid only, with the failure in s_ERROR. In
  // every operation a step that failed (an HTTP error reply, a key or a
  // signature that could not be made) ends it: nothing more is posted, and
  // the result carries only s_ERROR.
  TsendResult send(const std::string& factor_text_, const std::string& factor_date_,
                   const std::string& factor_inno_, const std::string& key, const std::string& username);
  Tresult_by get_result_by_uid(const std::string& uid, const std::string& key, const std::string& username);
  Tresult_by get_result_by_referenceNumber(const std::string& referenceNumber, const std::string& key,
                                           const std::string& username);
  Tresult_fiscal GET_FISCAL_INFORMATION(const std::string& fiscalId, const std::string& key,
                                        const std::string& username);
  // Pretty-printed reply; a failure gives "ERROR&" and its reason.
  std::string GET_ECONOMIC_CODE_INFORMATION(const std::string& code);
  // The workbook submission with Memo_PrivateKey and shenase_yekta set beforehand.
  std::string send_excel();

  // Steps.
  void GET_SERVER_INFORMATION();
  void GET_TOKEN();
  void prepare_invoice();
  void encrypt_invoice();
  std::string sign_token(const std::string& text);
  // Follow-up inquiry of an enqueue by the reference in Edit_referenceNumber;
  // false after an HTTP error reply.
  bool Button_INQUIRY_BY_REFERENCE_NUMBERClick();
  void Button_excelClick();
  // Enqueue of Memo_data for the workbook path; fills send_result.
  void Button_sendClick();

  // The workbook to submit; empty means cancelled. Defaults to the option.
  std::function<std::string()> OpenDialog_xlsx;

  // Inputs of the exchange.
  std::string Memo_PrivateKey, shenase_yekta, Memo_data, Edit_referenceNumber;
  // Working state of the exchange.
  std::string s_error, s_timestamp, s_server_key, s_server_key_id, s_token, s_authorization;
  std::string s_inno, s_factor_date, s_factor_json, s_taxid, s_uid, s_normalized, s_data_signature;
  std::string s_sym_key, s_iv, s_xor_text, s_data, s_symmetricKey, s_referenceNumber, s_excel_result;
  TsendResult send_result;

 private:
  enum class Auth { None, TraceOnly, Bearer };
  // Posts; returns the parsed reply, or nothing after an HTTP error reply, whose
  // body is then appended to s_error and whose status and body are kept in
  // lastErrorReply_. Throws HttpNotSent when the request never left.
  std::optional<json> Post(const std::string& path, const json& body, const std::string& accept,
                           long readTimeoutMs, Auth auth);
  struct ErrorReply {
    long status = 0;
    std::string body;  // decoded
  } lastErrorReply_;
  // Signs with the PEM key when the key text is longer than 100 characters, else
  // with the token.
  std::string SignText(const std::string& text);
  void AppendHttpError(const std::string& body);
  // Shared part of the two inquiries; the exchange itself fills result.
  Tresult_by Inquiry(bool byUid, const std::string& id, const std::string& key, const std::string& username);
  void InquiryExchange(bool byUid, const std::string& id, Tresult_by& result);
  void FiscalExchange(const std::string& fiscalId, Tresult_fiscal& result);
  // Reads status, reference, uid and errors of an inquiry reply.
  void ReadInquiryReply(const json& reply, std::string& status, std::string& errors, std::string& ref,
                        std::string& uid);
  // The enqueue itself, shared by send and the workbook path. An HTTP error
  // reply (kept in s_error) is Refused only when the authority itself said no;
  // any other (a server's or a gateway's failure) may have come after the
  // packet was passed on, so it is NoAnswer.
  enum class Enqueued { Queued, Refused, NoAnswer };
  Enqueued Enqueue();
  void SendAndInquire(bool wait);
  // The whole send: the token, the invoice made and sealed, its enqueue and
  // inquiry; a step that failed ends it with nothing more sent.
  void SendExchange(bool wait);
  bool enqueue_posted_ = false;  // the enqueue's request may have left

  // Thrown before a request when a step of the operation failed; its error is
  // in s_error already.
  struct StepFailed {};
  // The operation's failures are what s_error gained since it began.
  void BeginOperation() { errors_at_start_ = s_error.size(); }
  void EndIfAStepFailed() const;
  size_t errors_at_start_ = 0;

  TaxOptions options_;
};

}  // namespace tax
