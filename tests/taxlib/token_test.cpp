// Signing on a PKCS#11 token (SoftHSM2 standing in for the USB token) through the
// library's exports, against the fake tax authority.
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>

#include "FakeTaxAuthority.h"
#include "TaxCalls.h"
#include "TestPki.h"

namespace {

using namespace taxtest;
using Fake = FakeTaxAuthority;

const char* kFiscalId = "A11216";
const char* kPin = "4711";

std::string SoftHsmModule() {
  if (const char* env = std::getenv("KELVARO_SOFTHSM_MODULE"))
    return std::filesystem::exists(env) ? std::string(env) : std::string();
  for (const char* p : {"/usr/lib/softhsm/libsofthsm2.so", "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    if (std::filesystem::exists(all.substr(start, end - start) + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

std::string CertificatePublicKey(const std::string& certPem) {
  BIO* in = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
  X509* cert = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  if (!cert) return {};
  EVP_PKEY* key = X509_get_pubkey(cert);
  BIO* out = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(out, key);
  char* data = nullptr;
  const long n = BIO_get_mem_data(out, &data);
  std::string pem(data, static_cast<size_t>(n));
  BIO_free(out);
  EVP_PKEY_free(key);
  X509_free(cert);
  return pem;
}

class TaxTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = SoftHsmModule();
    if (module.empty()) GTEST_SKIP() << "SoftHSM2's PKCS#11 module is not installed; token signing is not tested";
    for (const char* tool : {"softhsm2-util", "pkcs11-tool", "openssl"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed; token signing is not tested";
    fake = std::make_unique<Fake>(tlsDir.path());
    fake->Start();
    ASSERT_EQ(SetOption("base_url", fake->baseUrl()), -1);
    ASSERT_EQ(SetOption("ca_file", fake->caFile()), -1);
    ASSERT_EQ(SetOption("enqueue_wait_ms", "0"), -1);
    ASSERT_EQ(SetOption("token_module", module), -1);
    ASSERT_EQ(SetOption("token_pin", kPin), -1);
  }
  void TearDown() override {
    SetOption("token_module", "");
    SetOption("token_pin", "");
    unsetenv("SOFTHSM2_CONF");
  }
  // A token store of the given kind, used by the module from now on.
  void MakeTokens(const std::string& mode) {
    ASSERT_EQ(RunProgram({std::string(TAXTEST_FAKE_DIR) + "/softhsm_token.sh", tokenDir.path(), module, kPin, mode}),
              0);
    setenv("SOFTHSM2_CONF", (tokenDir.path() + "/softhsm2.conf").c_str(), 1);
    if (mode == "cert") {
      const std::string publicKey = CertificatePublicKey(ReadFile(tokenDir.path() + "/cert.pem"));
      ASSERT_FALSE(publicKey.empty());
      fake->RegisterTaxpayer(kFiscalId, publicKey);
    }
  }
  SendResult Send(const std::string& key = "") {
    return CallSend(key, SampleInvoice(), "56789", "1403/01/01", kFiscalId);
  }

  std::string module;
  TempDir tlsDir, tokenDir;
  std::unique_ptr<Fake> fake;
};

TEST_F(TaxTokenTest, ShortKeyTextSignsEverythingOnTheToken) {
  MakeTokens("cert");
  for (const std::string key : {"", "short text, not a key"}) {
    fake->ClearLog();
    const SendResult r = Send(key);
    ASSERT_EQ(r.rc, -1);
    EXPECT_EQ(r.ERROR, "");
    EXPECT_EQ(r.Status, "SUCCESS");
    EXPECT_EQ(r.TAXID.size(), 22u);
    EXPECT_EQ(fake->AllProblems(), "");
    const auto enq = fake->Log(Fake::kEnqueue).at(0);
    EXPECT_TRUE(enq.signatureVerified);
    EXPECT_TRUE(enq.dataSignatureVerified);
    EXPECT_TRUE(fake->Log(Fake::kToken).at(0).signatureVerified);
  }
  // The inquiries and the fiscal request sign the same way.
  const SendResult sent = Send();
  fake->ClearLog();
  EXPECT_EQ(CallInquiry(true, sent.UID, "", kFiscalId).Status, "SUCCESS");
  EXPECT_EQ(CallInquiry(false, sent.REFID, "", kFiscalId).Status, "SUCCESS");
  EXPECT_EQ(CallFiscal(kFiscalId, "").result, "ok");
  EXPECT_EQ(fake->AllProblems(), "");
}

TEST_F(TaxTokenTest, NoTokenGivesTheSlotsText) {
  MakeTokens("empty");
  const SendResult r = Send();
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.ERROR, "ERROR&No occuplied slots.");
  EXPECT_EQ(r.Status, "");
  // Nothing goes out unsigned: the token is not asked for.
  EXPECT_TRUE(fake->Log(Fake::kToken).empty());
  EXPECT_EQ(fake->Log().size(), 1u);
}

TEST_F(TaxTokenTest, TokenWithoutCertificateGivesTheCertificateText) {
  MakeTokens("nocert");
  const SendResult r = Send();
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.ERROR.rfind("ERROR&No certificates having a private key were found.", 0), 0u) << r.ERROR;
}

TEST_F(TaxTokenTest, WrongPinOrNoModuleIsReportedWithoutThePin) {
  MakeTokens("cert");
  ASSERT_EQ(SetOption("token_pin", "9999"), -1);
  SendResult r = Send();
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.ERROR.rfind("ERROR&The token refused the login", 0), 0u) << r.ERROR;
  EXPECT_EQ(r.ERROR.find("9999"), std::string::npos);

  ASSERT_EQ(SetOption("token_module", ""), -1);
  r = Send();
  EXPECT_EQ(r.ERROR.rfind("ERROR&The PKCS#11 module of the token is not set.", 0), 0u) << r.ERROR;

  ASSERT_EQ(SetOption("token_module", tokenDir.path() + "/no-such-module.so"), -1);
  r = Send();
  EXPECT_EQ(r.ERROR.rfind("ERROR&Cannot load the PKCS#11 module", 0), 0u) << r.ERROR;
}

}  // namespace
