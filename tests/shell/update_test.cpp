// The self-update against a local HTTPS server with a test CA: versions, the
// publisher's signature, the archive's hash and entries, the swap of the
// executable, and that every failed check leaves the program folder as it was.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <zip.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "HookGuard.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "update/SelfUpdate.h"
#include "update/UpdateArchive.h"
#include "update/UpdateHttp.h"
#include "update/UpdateOptions.h"
#include "update/UpdateSignature.h"
#include "update/UpdateVersion.h"

namespace {

// Taken from the source tree, so the tests sign with the same script the publisher uses and a
// change to its manifest format shows up here.
const QString kSignTool = QStringLiteral(KELVARO_SOURCE_DIR "/src/shell/update/sign-update.sh");

// Runs a program (no shell); its standard output, or a test failure.
QByteArray run(const QString& program, const QStringList& args, const QString& dir = {}) {
  // The arguments go to the program as a list, so paths with blanks need no quoting.
  QProcess p;
  if (!dir.isEmpty()) p.setWorkingDirectory(dir);
  p.start(program, args);
  // After 60 seconds the wait gives up and the check below fails, so a hanging tool cannot block
  // the run for good.
  const bool done = p.waitForFinished(60000);
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing. The
  // caller therefore still gets whatever output there was.
  EXPECT_TRUE(done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
      << program.toStdString() << " " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// A failed open ends this function alone; the test that called it records the failure and goes on.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions perms = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(data);
  f.close();
  // Without given permissions the file keeps those it was created with, which is why programs are
  // written with kExec.
  if (perms) f.setPermissions(perms);
}

// A missing file and a folder both read as empty. snapshot() relies on this when it hashes folders
// like files.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keys and certificates made once per run: a test CA with a certificate for
// 127.0.0.1, the publisher's Ed25519 key and a stranger's.
struct Pki {
  // Removed with the static object at the end of the run, so the paths below stay valid for all
  // tests.
  QTemporaryDir dir;
  QString caFile, certFile, keyFile, publisherKey, strangerKey;
  QByteArray publisherPublicDer;

  Pki() {
    const QString d = dir.path();
    caFile = d + "/ca.pem";
    certFile = d + "/server.pem";
    keyFile = d + "/server.key";
    // Shared by the CA and the server request: a new P-256 key, stored without a passphrase
    // (-nodes) so that the tools and the server can load it unattended.
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // Self-signed. The CA:TRUE constraint and the keyCertSign usage are what allow it to vouch for
    // the server's certificate.
    run("openssl", QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", d + "/ca.key", "-out", caFile, "-days", "2", "-subj", "/CN=Kelvaro test CA",
                                   "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                   "keyUsage=critical,keyCertSign,cRLSign"});
    run("openssl", QStringList{"req"} + ec + QStringList{"-keyout", keyFile, "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1"});
    // The client connects by IP address, so the address has to stand in subjectAltName as an IP
    // entry. The extensions are handed to the signing step in a file because that step takes them
    // from there.
    writeFile(d + "/ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    run("openssl", {"x509", "-req", "-in", d + "/server.csr", "-CA", caFile, "-CAkey", d + "/ca.key", "-CAcreateserial",
                    "-out", certFile, "-days", "2", "-extfile", d + "/ext.cnf"});
    // These keys sign manifests and have nothing to do with the TLS keys above. Two are made so
    // that a well-formed signature from the wrong key can be tested.
    publisherKey = d + "/publisher.pem";
    strangerKey = d + "/stranger.pem";
    run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", publisherKey});
    run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", strangerKey});
    // The public half as raw DER bytes, the form in which the tests hand it to
    // UpdateOptions().PublicKeyDer and Verify.
    publisherPublicDer = run("openssl", {"pkey", "-in", publisherKey, "-pubout", "-outform", "DER"});
  }
  // Built on first use, so a run that needs no keys never calls openssl for them.
  static Pki& get() {
    static Pki pki;
    return pki;
  }
};

// The update service: answers GETs from a table of paths and logs them.
class FakeUpdateService {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  FakeUpdateService() : server_(Pki::get().certFile.toUtf8().constData(), Pki::get().keyFile.toUtf8().constData()) {
    // One pattern catches each GET path, so even unexpected requests reach the log. The handler
    // runs on the server's threads while the test changes the table, hence the lock.
    server_.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Logged before the lookup: a request that ends in 404 counts as asked for, which the
      // missing-archive case depends on.
      log_ << QString::fromStdString(req.path);
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, "application/octet-stream");
    });
    // Binding here, before the thread starts, means port_ is final when the constructor returns
    // and base() can be used straight away.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // the socket listens from here on; connections wait for the thread
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FakeUpdateService() {
    // stop() makes the listening call return; only then can join() finish. A thread still joinable
    // when destroyed would end the whole process.
    server_.stop();
    thread_.join();
  }
  // The scheme can be changed to build a plain http address for the same port, which the client
  // has to refuse.
  QString base(const QString& scheme = QStringLiteral("https")) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port_);
  }
  // A second call for the same path replaces the answer. Paths without one give 404.
  void serve(const QString& path, const QByteArray& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path.toStdString()] = {status, body.toStdString()};
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
    log_.clear();
  }
  // Returns a copy made under the lock, so the caller can compare it while the server goes on.
  QStringList log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  // Started in the constructor's body and joined in the destructor's, so the members declared
  // after it exist for as long as the thread runs.
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  QStringList log_;
};

// An archive entry: a file, a folder or a link, with Unix permissions.
struct ZipEntry {
  QString name;
  // For a link this is the path it points to, which is how a zip archive stores one.
  QByteArray data;
  enum Kind { File, Folder, Link } kind = File;
  int mode = 0644;
};

QByteArray makeZip(const QList<ZipEntry>& entries) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/a.zip";
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(z, nullptr);
  QList<QByteArray> keep;  // the sources read the bytes at close
  for (const ZipEntry& e : entries) {
    const QByteArray name = e.name.toUtf8();
    zip_int64_t i;
    mode_t type = S_IFREG;
    if (e.kind == ZipEntry::Folder) {
      i = zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
      type = S_IFDIR;
    } else {
      // Copying a QByteArray shares its bytes, and they stay where they are when the list grows,
      // so the pointer passed to libzip remains valid until zip_close.
      keep << e.data;
      // The final 0 tells libzip not to free the buffer, which belongs to the list.
      zip_source_t* src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
      i = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (e.kind == ZipEntry::Link) type = S_IFLNK;
    }
    EXPECT_GE(i, 0) << name.constData() << ": " << zip_strerror(z);
    // Unix archives keep the file mode in the upper 16 bits of the external attributes. A program
    // with mode 0755 gets 0100755 there, type bits included; those type bits alone tell a link
    // from a file.
    zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(type | e.mode) << 16);
  }
  // The archive is written to disk at this point, so it has to be closed before it is read back,
  // and read before the temporary folder goes.
  EXPECT_EQ(zip_close(z), 0);
  return readFile(path);
}

// A stand-in for the program: it carries its version like the real build does
// and, when started, writes that version into "started.txt" beside itself.
QByteArray fakeProgram(const QString& version) {
  // Both places take the same version: the comment line is what GetExeFileVersion finds, the echo
  // proves which build really ran. The cd makes started.txt land beside the program whatever
  // folder it was started from.
  return QStringLiteral(
             "#!/bin/sh\n"
             "# KelvaroFileVersion=%1\n"
             "cd \"$(dirname \"$0\")\" && echo %1 > started.txt\n")
      .arg(version)
      .toUtf8();
}

// The equivalent of mode 0755.
const QFile::Permissions kExec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts the options under the guard before the lines below change their fields, so that Restore
    // in TearDown can bring back the earlier values.
    hooks.set(UpdateOptions(), TUpdateOptions(UpdateOptions()));
    root = std::make_unique<QTemporaryDir>();
    // Needs root to exist already. It also empties the service, so anything a test publishes has
    // to come after it.
    resetProgram();
    UpdateOptions().Host = service.base();
    UpdateOptions().PublicKeyDer = Pki::get().publisherPublicDer;
    UpdateOptions().CaCertificatesFile = Pki::get().caFile;
    UpdateOptions().SettleDelayMs = 0;
    // the swap script waits for this process as if it were the program
    sleeper.start("sleep", {"120"});
    ASSERT_TRUE(sleeper.waitForStarted());
    // The process id is valid only once the process has started, hence the wait above.
    UpdateOptions().WaitForPid = sleeper.processId();
  }
  void TearDown() override {
    sleeper.kill();
    sleeper.waitForFinished();
    hooks.Restore();
  }

  // A fresh program folder "program" inside the root: the program at 1.2.0.0
  // and a report file.
  void resetProgram() {
    dir = root->path() + "/program";
    // Removes whatever an earlier case unpacked or left there, so that cases sharing one test do
    // not see each other's files.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    hooks.install(&AppPaths::setProgramDir, dir);
    writeFile(dir + "/Kelvaro", fakeProgram("1.2.0.0"), kExec);
    writeFile(dir + "/ReportFiles/Factor.xml", "<report/>");
    service.clear();
  }

  // Everything below the root: "path sha256" per entry, readable in a failure.
  std::vector<std::string> snapshot() const {
    std::vector<std::string> m;
    // Starts at the root and not at the program folder, so a file written beside that folder is
    // noticed too. Hidden entries are included so that a staging folder left behind would show.
    QDirIterator it(root->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      // Folders get the hash of no data, so they are compared by path. Twelve hex digits keep the
      // lines short in a failure message.
      m.push_back((QDir(root->path()).relativeFilePath(p) + " " +
                   QCryptographicHash::hash(readFile(p), QCryptographicHash::Sha256).toHex().left(12))
                      .toStdString());
    }
    // The iterator promises no order, so two snapshots of the same tree are comparable only once
    // sorted.
    std::sort(m.begin(), m.end());
    return m;
  }

  // The manifest for an archive, made by the publisher's tool.
  QByteArray sign(const QByteArray& archive, const QString& version, const QString& url,
                  const QString& key = Pki::get().publisherKey) {
    // Written to the separate work folder, outside root, so signing never changes what snapshot()
    // sees.
    const QString path = work.path() + "/signed-archive.zip";
    writeFile(path, archive);
    const QByteArray manifest = run("/bin/sh", {kSignTool, path, version, url, key});
    QFile::remove(path);
    return manifest;
  }
  // Publishes an archive under a signed manifest.
  void publish(const QByteArray& archive, const QString& version) {
    // Signs exactly the bytes it serves. Cases that need the two to differ call serve and sign
    // themselves.
    service.serve("/updates/NuvestaUpdate.zip", archive);
    service.serve(kUpdateManifestPath, sign(archive, version, archiveUrl()));
  }
  QString archiveUrl() const { return service.base() + "/updates/NuvestaUpdate.zip"; }
  // The report differs from the one resetProgram writes, so reading it tells whether the archive
  // was unpacked.
  static QByteArray goodArchive(const QString& version = "2.0.0.0") {
    return makeZip({{"KelvaroNEW", fakeProgram(version), ZipEntry::File, 0755},
                    {"ReportFiles/", {}, ZipEntry::Folder, 0755},
                    {"ReportFiles/Factor.xml", "<report version='2'/>"}});
  }
  bool check(QProgressBar* bar = nullptr) { return Update_CheckAndStart(UpdateManifestURL(), "Kelvaro", bar); }

  static bool waitFor(const std::function<bool()>& cond, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
      if (t.elapsed() > ms) return false;
      // qWait keeps the event loop running between the tries, which a plain sleep would not.
      QTest::qWait(50);
    }
    return true;
  }

  testsupport::HookGuard hooks;
  FakeUpdateService service;
  QTemporaryDir work;
  std::unique_ptr<QTemporaryDir> root;
  QString dir;
  QProcess sleeper;
};

}  // namespace

TEST(UpdateVersion, PartsAndComparison) {
  struct Case {
    const char* v1;
    const char* v2;
    int cmp;
  } cases[] = {
      {"1.2", "1.2.0.0", 0},           {"1.2.0.1", "1.2.0.0", 1},  {"1.10.0.0", "1.9.9.9", 1},
      {"0.9", "1.0", -1},              {"1.2.3.4.9", "1.2.3.4", 0}, {"x.2", "0.2", 0},
      {"", "0.0.0.0", 0},              {"2", "1.99.99.99", 1},      {"1.2.3.4", "1.2.3.5", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.v1, c.v2), c.cmp) << c.v1 << " vs " << c.v2;
    // Swapping the versions must turn the sign round, so each row tests both directions.
    EXPECT_EQ(CompareVersions(c.v2, c.v1), -c.cmp) << c.v2 << " vs " << c.v1;
  }
  int a, b, c, d;
  ParseVersion("7.x.3.4.5", a, b, c, d);
  EXPECT_EQ(QList<int>({a, b, c, d}), QList<int>({7, 0, 3, 4}));
}

TEST(UpdateVersion, TheExecutableCarriesTheBuildVersion) {
  int a, b, c, d;
  // The build's version may be written with fewer parts, so it is brought to four before the
  // comparison.
  ParseVersion(KELVARO_VERSION, a, b, c, d);
  const QString built = QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
  EXPECT_EQ(CompiledVersion(), built);
  // this test program links the shell, so it carries the version like the program
  EXPECT_EQ(GetExeFileVersion(QCoreApplication::applicationFilePath()), built);

  QTemporaryDir tmp;
  // The marker is there with nothing after it, which has to count as no version and not as an
  // error.
  writeFile(tmp.path() + "/plain", "no version here KelvaroFileVersion=\n");
  writeFile(tmp.path() + "/marked", fakeProgram("3.4"));
  EXPECT_EQ(GetExeFileVersion(tmp.path() + "/plain"), "0.0.0.0");
  EXPECT_EQ(GetExeFileVersion(tmp.path() + "/missing"), "0.0.0.0");
  EXPECT_EQ(GetExeFileVersion(tmp.path() + "/marked"), "3.4.0.0");
}

TEST(UpdateSignature, ThePublishersToolSignsWithEd25519OrRsa) {
  QTemporaryDir tmp;
  const QString archive = tmp.path() + "/NuvestaUpdate.zip";
  writeFile(archive, "archive bytes");
  // The manifest is expected to carry the hash as lower-case hex, the form toHex gives.
  const QByteArray sha = QCryptographicHash::hash("archive bytes", QCryptographicHash::Sha256).toHex();
  const QString rsaKey = tmp.path() + "/rsa.pem";
  run("openssl", {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", rsaKey});
  const QByteArray rsaPublic = run("openssl", {"pkey", "-in", rsaKey, "-pubout", "-outform", "DER"});
  const struct {
    QString key;
    QByteArray publicDer;
  } keys[] = {{Pki::get().publisherKey, Pki::get().publisherPublicDer}, {rsaKey, rsaPublic}};
  for (const auto& k : keys) {
    // Runs the script for real and parses its output, so the test fails if that stops being valid
    // JSON or a field changes its name.
    const QJsonObject m =
        QJsonDocument::fromJson(run("/bin/sh", {kSignTool, archive, "2.1", "https://h/a.zip", k.key})).object();
    EXPECT_EQ(m.value("version").toString(), "2.1");
    EXPECT_EQ(m.value("url").toString(), "https://h/a.zip");
    EXPECT_EQ(m.value("sha256").toString().toLatin1(), sha);
    const QByteArray sig = QByteArray::fromBase64(m.value("signature").toString().toLatin1());
    EXPECT_TRUE(UpdateSignature::Verify(k.publicDer, UpdateSignature::SignedText("2.1", sha), sig));
    // The same signature with another version must fail, which shows that the version is covered
    // by the signature and not just the hash. An empty key and an empty signature below give false
    // instead of an error.
    EXPECT_FALSE(UpdateSignature::Verify(k.publicDer, UpdateSignature::SignedText("2.2", sha), sig));
    EXPECT_FALSE(UpdateSignature::Verify({}, UpdateSignature::SignedText("2.1", sha), sig));
  }
  EXPECT_FALSE(UpdateSignature::Verify(rsaPublic, UpdateSignature::SignedText("2.1", sha), {}));
}

TEST(UpdateProgress, BarFollowsTheBytesOrCreepsWithoutALength) {
  QProgressBar bar;
  bar.setRange(0, 100);
  bar.setValue(0);
  TReceiveDataBinder binder(&bar);
  bool abort = false;
  // 333 of 1000 bytes is 33.3 percent, shown as 33.
  binder.HandleReceive(nullptr, 1000, 333, abort);
  EXPECT_EQ(bar.value(), 33);
  binder.HandleReceive(nullptr, 1000, 335, abort);
  EXPECT_EQ(bar.value(), 34);  // 33.5 rounds up
  EXPECT_EQ(binder.FTotalLen, 1000);

  // no length: steps of 2, wrapping at 100; the same count again changes nothing
  bar.setValue(96);
  // A length of -1 means the size is unknown, so the bar moves by one step, from 96 to 98.
  binder.HandleReceive(nullptr, -1, 400, abort);
  EXPECT_EQ(bar.value(), 98);
  binder.HandleReceive(nullptr, -1, 400, abort);
  EXPECT_EQ(bar.value(), 98);
  // The count changed from 400 to 500, so there is a step again: 98 + 2 reaches 100 and goes back
  // to 0.
  binder.HandleReceive(nullptr, -1, 500, abort);
  EXPECT_EQ(bar.value(), 0);
  binder.HandleReceive(nullptr, -1, 600, abort);
  EXPECT_EQ(bar.value(), 2);
  EXPECT_FALSE(abort);

  TReceiveDataBinder noBar(nullptr);
  noBar.HandleReceive(nullptr, 10, 5, abort);
  // Without a bar the call returns before it notes the count, so FLastRead keeps its starting
  // value of -1.
  EXPECT_EQ(noBar.FLastRead, -1);
}

TEST(UpdateArchive, UnpacksFoldersAndPermissions) {
  QTemporaryDir tmp;
  // "docs/deep/" has no entry of its own, so the unpacking has to create it for the file inside.
  // The modes differ on purpose, so that the checks below can tell whether they are applied.
  writeFile(tmp.path() + "/a.zip", makeZip({{"bin/tool", "#!/bin/sh\n", ZipEntry::File, 0755},
                                            {"docs/", {}, ZipEntry::Folder, 0755},
                                            {"docs/deep/readme.txt", "hello"},
                                            {"top.txt", "top"}}));
  writeFile(tmp.path() + "/out/top.txt", "old");
  // The target already holds an older top.txt, which has to be replaced and not reported as a
  // conflict.
  UnzipToFolder(tmp.path() + "/a.zip", tmp.path() + "/out");
  EXPECT_EQ(readFile(tmp.path() + "/out/docs/deep/readme.txt"), "hello");
  EXPECT_EQ(readFile(tmp.path() + "/out/top.txt"), "top");
  EXPECT_TRUE(QFileInfo(tmp.path() + "/out/bin/tool").isExecutable());
  EXPECT_FALSE(QFileInfo(tmp.path() + "/out/top.txt").isExecutable());
  // nothing of the staging folder is left behind
  EXPECT_EQ(QDir(tmp.path() + "/out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"bin", "docs", "top.txt"}));
}

TEST_F(UpdateTest, ANewerSignedVersionIsDownloadedSwappedAndStarted) {
  const QByteArray archive = goodArchive();
  publish(archive, "2.0.0.0");
  // The download must overwrite this file; appending to it or reusing it would break the
  // comparison with the archive below.
  writeFile(dir + "/NuvestaUpdate.zip", "left over from an earlier try");
  QProgressBar bar;
  // Shown first, so that finding it hidden afterwards means the update hid it.
  bar.show();

  // EAbort is how a started update tells the caller to end the program; it is not a failure here.
  EXPECT_THROW(check(&bar), EAbort);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(bar.value(), 100);
  // Exactly two requests in this order: the manifest is read first, then the archive it names.
  EXPECT_EQ(service.log(), QStringList({kUpdateManifestPath, "/updates/NuvestaUpdate.zip"}));
  EXPECT_EQ(readFile(dir + "/NuvestaUpdate.zip"), archive);
  // The other files are replaced at once; just the executable waits for the program to end.
  EXPECT_EQ(readFile(dir + "/ReportFiles/Factor.xml"), "<report version='2'/>");
  EXPECT_TRUE(QFileInfo::exists(dir + "/Kelvaro.sh"));

  // the running program is not touched while it runs
  QTest::qWait(600);
  // The sleeper is still alive, so the swap script has to be waiting and the new build still lies
  // beside the old one.
  EXPECT_EQ(GetExeFileVersion(dir + "/Kelvaro"), "1.2.0.0");
  EXPECT_TRUE(QFileInfo::exists(dir + "/KelvaroNEW"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/started.txt"));

  // once it has ended the new build takes its place and starts
  sleeper.kill();
  // A killed child keeps its process id until its parent has collected it, so without this wait
  // the process could still look alive to the script.
  sleeper.waitForFinished();
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir + "/started.txt"); }));
  EXPECT_EQ(readFile(dir + "/started.txt").trimmed(), "2.0.0.0");
  // The new build has taken over the old name, and KelvaroNEW is gone because it was moved and not
  // copied.
  EXPECT_EQ(GetExeFileVersion(dir + "/Kelvaro"), "2.0.0.0");
  EXPECT_FALSE(QFileInfo::exists(dir + "/KelvaroNEW"));
  EXPECT_TRUE(QFileInfo(dir + "/Kelvaro").isExecutable());
}

TEST_F(UpdateTest, EveryFailedCheckLeavesTheProgramAsItWas) {
  // False means that no usable manifest was found, true that there is nothing newer to install,
  // and a raised error that an update was offered but refused.
  enum Outcome { ReturnsFalse, ReturnsTrue, Raises };
  struct Case {
    const char* name;
    // Called after resetProgram, which empties the service; publishing any earlier would be lost.
    std::function<void()> publish;
    Outcome outcome;
    QString message;        // part of the raised text
    bool archiveRequested;  // whether the archive was fetched at all
  };
  const QString manifest = kUpdateManifestPath;
  const QString rootPath = root->path();
  const Case cases[] = {
      {"the same version written short", [&] { publish(goodArchive("1.2"), "1.2"); }, ReturnsTrue, {}, false},
      {"an older version", [&] { publish(goodArchive("1.1.9.9"), "1.1.9.9"); }, ReturnsTrue, {}, false},
      {"no manifest (404)", [] {}, ReturnsFalse, {}, false},
      {"the archive is missing (404)",
       [&] { service.serve(manifest, sign(goodArchive(), "2.0.0.0", archiveUrl())); }, Raises, "HTTP 404 Not Found",
       true},
      {"signed by another key",
       [&] {
         // The archive is served as well, so that a missing file cannot be what stops the update.
         // That it is never requested shows the signature is checked before the download.
         service.serve("/updates/NuvestaUpdate.zip", goodArchive());
         service.serve(manifest, sign(goodArchive(), "2.0.0.0", archiveUrl(), Pki::get().strangerKey));
       },
       Raises, "not signed", false},
      {"version raised after signing",
       [&] {
         service.serve("/updates/NuvestaUpdate.zip", goodArchive());
         service.serve(manifest, sign(goodArchive(), "2.0.0.0", archiveUrl()).replace("\"2.0.0.0\"", "\"9.0.0.0\""));
       },
       Raises, "not signed", false},
      {"no signature",
       [&] {
         // The hash has the proper length of 64 digits and the other fields are present, so the
         // missing signature is the one reason left to refuse.
         service.serve(manifest, "{\"version\": \"2.0.0.0\", \"url\": \"" + archiveUrl().toUtf8() +
                                     "\", \"sha256\": \"" + QByteArray(64, 'a') + "\"}");
       },
       Raises, "not signed", false},
      {"the archive is not the one signed",
       [&] {
         // The manifest is properly signed for one archive while another is served, so the
         // mismatch can be found only after the download.
         service.serve(manifest, sign(goodArchive(), "2.0.0.0", archiveUrl()));
         service.serve("/updates/NuvestaUpdate.zip", goodArchive("6.6.6.6"));
       },
       Raises, "SHA-256", true},
      {"an entry ../evil",
       [&] {
         // The publisher's own key signs this archive, so signature and hash pass and the refusal
         // must come from the entry's name. A written file would land in root, where snapshot()
         // sees it.
         publish(makeZip({{"KelvaroNEW", fakeProgram("2.0.0.0"), ZipEntry::File, 0755}, {"../evil", "boo"}}),
                 "2.0.0.0");
       },
       Raises, "../evil", true},
      {"an entry with an absolute path",
       [&] {
         // The absolute path points into root, so the snapshot would show the file if it were
         // written.
         publish(makeZip({{"KelvaroNEW", fakeProgram("2.0.0.0"), ZipEntry::File, 0755}, {rootPath + "/abs", "boo"}}),
                 "2.0.0.0");
       },
       Raises, "absolute", true},
      {"a link",
       [&] {
         // The entry has the name of an existing report file, so unpacking it would change the
         // snapshot.
         publish(makeZip({{"KelvaroNEW", fakeProgram("2.0.0.0"), ZipEntry::File, 0755},
                          {"ReportFiles/Factor.xml", "/etc/passwd", ZipEntry::Link, 0777}}),
                 "2.0.0.0");
       },
       Raises, "link", true},
      {"no new executable inside",
       [&] { publish(makeZip({{"ReportFiles/Factor.xml", "<report version='2'/>"}}), "2.0.0.0"); }, Raises,
       "KelvaroNEW", true},
      {"the manifest is an array", [&] { service.serve(manifest, "[{\"version\": \"2.0.0.0\"}]"); }, ReturnsFalse, {},
       false},
      {"the manifest lacks the url",
       [&] { service.serve(manifest, "{\"version\": \"2.0.0.0\", \"sha256\": \"00\"}"); }, ReturnsFalse, {}, false},
      {"the archive's address is plain http",
       [&] {
         service.serve("/updates/NuvestaUpdate.zip", goodArchive());
         // The signed text is built from version and hash without the address, so the signature
         // still fits and the refusal comes from the https check.
         service.serve(manifest, sign(goodArchive(), "2.0.0.0", archiveUrl()).replace("\"https://", "\"http://"));
       },
       Raises, "not https", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetProgram();
    c.publish();
    // Taken after publishing and right before the check, so any difference later is due to the
    // check itself.
    const auto before = snapshot();
    QProgressBar bar;
    switch (c.outcome) {
      case ReturnsFalse: EXPECT_FALSE(check(&bar)); break;
      case ReturnsTrue: EXPECT_TRUE(check(&bar)); break;
      case Raises:
        // A started update has its own handler, placed before the general one, so it is reported
        // as such and not compared with the expected message.
        try {
          check(&bar);
          ADD_FAILURE() << "no error";
        } catch (const EAbort&) {
          ADD_FAILURE() << "an update was started";
        } catch (const Exception& e) {
          EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        break;
    }
    // Holds for all outcomes, so even an archive that was fetched and then refused may not stay in
    // the program folder.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(service.log().contains("/updates/NuvestaUpdate.zip"), c.archiveRequested);
  }
}

TEST_F(UpdateTest, OnlyVerifiedHttpsIsSpokenTo) {
  publish(goodArchive(), "2.0.0.0");
  const auto before = snapshot();

  // a plain http address is not even tried
  EXPECT_THROW(Update_CheckAndStart(service.base("http") + kUpdateManifestPath, "Kelvaro", nullptr), Exception);
  // a server whose certificate is not trusted gets no request
  UpdateOptions().CaCertificatesFile.clear();
  // With the test CA no longer named, the server's certificate cannot be verified and the
  // connection ends before a request is sent. The empty log below covers this attempt and the http
  // one.
  EXPECT_THROW(check(), Exception);
  EXPECT_TRUE(service.log().isEmpty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(UpdateTest, StartUpGoesOnWhateverTheCheckMeets) {
  // start-up checks the running executable; here it sits in the program folder
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // The start-up check works with the name of the running executable, which is this test program,
  // so a file of that name has to lie in the folder with an older version.
  writeFile(dir + "/" + exe, fakeProgram("1.2.0.0"), kExec);
  const auto before = snapshot();

  EXPECT_FALSE(Update_StartupCheck(nullptr));  // no manifest
  service.serve(kUpdateManifestPath, sign(goodArchive(), "2.0.0.0", archiveUrl(), Pki::get().strangerKey));
  // Update_CheckAndStart raises an error for the same manifest; at start-up it has to come back as
  // false so that the program carries on.
  EXPECT_FALSE(Update_StartupCheck(nullptr));  // refused
  UpdateOptions().Host = "https://127.0.0.1:1";
  EXPECT_FALSE(Update_StartupCheck(nullptr));  // nobody answers
  EXPECT_EQ(snapshot(), before);

  // without a publisher key nothing is asked
  UpdateOptions().Host = service.base();
  UpdateOptions().PublicKeyDer.clear();
  // Clears the requests logged by the steps above, so the empty log afterwards speaks for this
  // call alone.
  service.clear();
  EXPECT_FALSE(Update_StartupCheck(nullptr));
  EXPECT_TRUE(service.log().isEmpty());

  // an update under way: start-up is told to end
  UpdateOptions().PublicKeyDer = Pki::get().publisherPublicDer;
  // The new executable's name in the archive is derived from the running one, so "KelvaroNEW"
  // would not be found here.
  const QByteArray archive = makeZip({{UpdateNewExeName(exe), fakeProgram("2.0.0.0"), ZipEntry::File, 0755}});
  service.serve("/updates/NuvestaUpdate.zip", archive);
  service.serve(kUpdateManifestPath, sign(archive, "2.0.0.0", archiveUrl()));
  // True means that the program should end, where Update_CheckAndStart would raise EAbort.
  EXPECT_TRUE(Update_StartupCheck(nullptr));
  EXPECT_TRUE(QFileInfo::exists(dir + "/" + UpdateSwapScriptName(exe)));
}
