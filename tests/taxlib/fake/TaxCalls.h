#pragma once
// Calls of libtax.so's C interface for tests, with the out-strings freed and
// turned into UTF-8. Header-only, so only programs that link the library use it.
#include <cstdint>
#include <string>

#include "TestText.h"
#include "tax.h"

namespace taxtest {

// An out-string of the library, freed when it goes.
struct Owned {
  TaxString p = nullptr;
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { tax_free_string(p); }
  std::string str() const { return FromU16(p); }
  // The library's length prefix (bytes).
  uint32_t byteLength() const { return p ? reinterpret_cast<const uint32_t*>(p)[-1] : 0xFFFFFFFFu; }
};

inline int32_t SetOption(const std::string& name, const std::string& value) {
  return tax_set_option(ToU16(name).c_str(), ToU16(value).c_str());
}

struct SendResult {
  int32_t rc = 1;
  std::string TAXID, Status, Errors, REFID, UID, ERROR;
  bool allEmpty = false;  // every out-string came back non-null and empty
};

inline SendResult CallSend(const std::string& key, const std::string& invoice, const std::string& inno,
                           const std::string& date, const std::string& fiscalId, const std::string& crt = "") {
  Owned o[6];
  SendResult r;
  r.rc = tax_send(ToU16(crt).c_str(), ToU16(key).c_str(), ToU16(invoice).c_str(), ToU16(inno).c_str(),
                  ToU16(date).c_str(), ToU16(fiscalId).c_str(), &o[0].p, &o[1].p, &o[2].p, &o[3].p, &o[4].p,
                  &o[5].p);
  r.TAXID = o[0].str();
  r.Status = o[1].str();
  r.Errors = o[2].str();
  r.REFID = o[3].str();
  r.UID = o[4].str();
  r.ERROR = o[5].str();
  r.allEmpty = true;
  for (const auto& x : o) r.allEmpty = r.allEmpty && x.p && x.byteLength() == 0;
  return r;
}

struct InquiryResult {
  int32_t rc = 1;
  std::string Status, Errors, ERROR;
  bool allEmpty = false;
};

inline InquiryResult CallInquiry(bool byUid, const std::string& id, const std::string& key,
                                 const std::string& username) {
  Owned o[3];
  InquiryResult r;
  const std::u16string i = ToU16(id), k = ToU16(key), u = ToU16(username);
  r.rc = byUid ? get_result_by_uid(i.c_str(), k.c_str(), u.c_str(), &o[0].p, &o[1].p, &o[2].p)
               : get_result_by_referenceNumber(i.c_str(), k.c_str(), u.c_str(), &o[0].p, &o[1].p, &o[2].p);
  r.Status = o[0].str();
  r.Errors = o[1].str();
  r.ERROR = o[2].str();
  r.allEmpty = true;
  for (const auto& x : o) r.allEmpty = r.allEmpty && x.p && x.byteLength() == 0;
  return r;
}

struct FiscalResult {
  int32_t rc = 1;
  std::string result, tins, ERROR;
  bool allEmpty = false;
};

inline FiscalResult CallFiscal(const std::string& fiscalId, const std::string& key) {
  Owned o[3];
  FiscalResult r;
  r.rc = GET_FISCAL_INFORMATION(ToU16(fiscalId).c_str(), ToU16(key).c_str(), &o[0].p, &o[1].p, &o[2].p);
  r.result = o[0].str();
  r.tins = o[1].str();
  r.ERROR = o[2].str();
  r.allEmpty = true;
  for (const auto& x : o) r.allEmpty = r.allEmpty && x.p && x.byteLength() == 0;
  return r;
}

inline std::string CallEconomic(const std::string& code, int32_t* rc = nullptr) {
  Owned info;
  const int32_t r = GET_ECONOMIC_CODE_INFORMATION_bycode(ToU16(code).c_str(), &info.p);
  if (rc) *rc = r;
  return info.str();
}

// An invoice the way the program hands it over: placeholders for the library, and
// a goods name that happens to contain placeholder words.
inline const char* SampleInvoice() {
  return R"({"header":{"taxid":"taxid_","indatim":fdate_,"indati2m":now_,"inty":1,"inno":"inno_",)"
         R"("irtaxid":null,"inp":1,"ins":1,"tins":"14003778990","tob":2,"bid":"10861234567","tinb":"",)"
         R"("tprdis":2000000,"tdis":0,"tadis":2000000,"tvam":200000,"todam":0,"tbill":2200000,"setm":1},)"
         R"("body":[{"sstid":"2710000138624","sstt":"کالای now_ و inno_","am":2,"mu":"164","fee":1000000,)"
         R"("prdis":2000000,"dis":0,"adis":2000000,"vra":10,"vam":200000,"tsstam":2200000}],)"
         R"("payments":[],"extension":null})";
}

}  // namespace taxtest
