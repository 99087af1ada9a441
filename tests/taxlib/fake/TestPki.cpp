#include "TestPki.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// POSIX leaves this declaration to the program; RunProgram passes it on so the child inherits the
// environment.
extern char** environ;

namespace taxtest {

namespace {

// The pointer is into the BIO's own buffer, so the text is copied out by length before the caller
// frees the BIO.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(n));
}

EVP_PKEY* NewRsa(int bits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned>(bits));
  if (!key) throw std::runtime_error("RSA key generation failed");
  return key;
}

std::string PrivatePem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  // With no cipher given the key is written unencrypted, so it loads without a passphrase.
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  return BioText(bio.get());
}

std::string PublicPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), key);
  return BioText(bio.get());
}

std::string CertPem(X509* cert) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(bio.get(), cert);
  return BioText(bio.get());
}

// The context supplies the certificates that "hash" (the subject's key) and "keyid" (the issuer's
// key identifier) are worked out from. X509_add_ext stores a copy, hence the free afterwards.
void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("bad certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// The result is unsigned and has no issuer yet: the caller sets both, and owns it.
X509* NewCert(EVP_PKEY* key, const char* cn, long serial) {
  X509* cert = X509_new();
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Starting an hour back tolerates small clock differences; validity ends seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  return cert;
}

}  // namespace

RsaKeyPair MakeRsaKeyPair() {
  EVP_PKEY* key = NewRsa(2048);
  RsaKeyPair pair{PrivatePem(key), PublicPem(key)};
  EVP_PKEY_free(key);
  return pair;
}

TestCa MakeTestCa(const std::string& dir) {
  EVP_PKEY* caKey = NewRsa(2048);
  X509* ca = NewCert(caKey, "Kelvaro Test CA", 1);
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  AddExt(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  AddExt(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExt(ca, ca, NID_subject_key_identifier, "hash");
  // Signing comes last, because the signature covers the names and extensions set above.
  X509_sign(ca, caKey, EVP_sha256());

  EVP_PKEY* serverKey = NewRsa(2048);
  X509* server = NewCert(serverKey, "127.0.0.1", 2);
  X509_set_issuer_name(server, X509_get_subject_name(ca));
  AddExt(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  AddExt(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExt(server, ca, NID_ext_key_usage, "serverAuth");
  // Clients that connect by address match it against the IP entry here.
  AddExt(server, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  // Copied from the CA's subject key identifier, so that one must be added first.
  AddExt(server, ca, NID_authority_key_identifier, "keyid");
  X509_sign(server, caKey, EVP_sha256());

  TestCa out{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  WriteFile(out.caFile, CertPem(ca));
  WriteFile(out.certFile, CertPem(server));
  WriteFile(out.keyFile, PrivatePem(serverKey));
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
  return out;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvaro-tax-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl then holds the real path.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
  if (!f) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Waits for the program to end and returns its exit code: exit 3 gives 3, while a failed start or
// death by signal gives -1. argv must hold at least the program name, which is looked up in PATH.
int RunProgram(const std::vector<std::string>& argv, const std::string& outFile, const std::string& inputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY, 0);
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the spawn; the list must end in a null.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace taxtest
