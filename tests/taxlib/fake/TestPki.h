#pragma once
// Keys and certificates made at test time: a test CA with a server certificate
// for 127.0.0.1, and RSA key pairs for the taxpayer and the fake authority.
#include <string>
#include <vector>

namespace taxtest {

struct RsaKeyPair {
  std::string privatePem;  // PKCS #8
  std::string publicPem;   // SubjectPublicKeyInfo
};

// A new RSA key pair (2048 bits).
RsaKeyPair MakeRsaKeyPair();

// Writes ca.pem, server.pem and server.key into dir (which must exist).
struct TestCa {
  std::string caFile, certFile, keyFile;
};
TestCa MakeTestCa(const std::string& dir);

// A fresh temporary folder, removed with its content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& data);
std::string ReadFile(const std::string& path);

// Runs a program with arguments (no shell) and returns its exit code; its output
// goes to outFile when given, else it is discarded.
int RunProgram(const std::vector<std::string>& argv, const std::string& outFile = "",
               const std::string& inputFile = "");

}  // namespace taxtest
