/*
 * Makes an RSA key pair with a signed certificate request in memory, and stores a set of files in
 * a folder as one unit. Generate turns each OpenSSL object into PEM text through a memory BIO, and
 * the first refused step ends it with an ECsrError. WriteAll reports system errors in its result
 * instead: it writes the whole set under temporary names, then swaps the files in one by one,
 * keeping the old ones aside until the last swap has succeeded. The two functions share no state.
 */
#include "CsrGenerator.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

// A moved-from set has an empty text, so only the object that still holds the key wipes it.
TCsrKeySet::~TCsrKeySet() {
  if (!PrivatePem.isEmpty()) OPENSSL_cleanse(PrivatePem.data(), size_t(PrivatePem.size()));
}

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct ReqFree {
  void operator()(X509_REQ* r) const { X509_REQ_free(r); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// OpenSSL's reasons of the failed step, oldest first; the error queue is left empty.
[[noreturn]] void fail(const char* step) {
  // ERR_get_error removes the entry it returns, so the loop ends with the queue empty.
  QString reasons;
  char buf[256];
  while (const unsigned long e = ERR_get_error()) {
    ERR_error_string_n(e, buf, sizeof buf);
    reasons += QLatin1String("\n") + QString::fromUtf8(buf);
  }
  throw ECsrError(QStringLiteral("تولید کلید یا درخواست گواهی انجام نشد (%1)").arg(QLatin1String(step)) + reasons);
}

// The bytes still belong to the BIO, so they are copied out before it is freed; an empty BIO gives
// an empty array.
QByteArray drain(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? QByteArray(data, int(n)) : QByteArray();
}

// Appends the field as a name part of its own (-1: at the end, 0: a new set), so the order of the
// calls is the order in the subject. OpenSSL applies its size limits for the field, and a refusal
// names the field in the message.
void addText(X509_NAME* name, const char* field, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  if (!X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                  int(utf8.size()), -1, 0))
    fail(field);
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

namespace CsrGenerator {

TCsrKeySet Generate(const TCsrSubject& subject, int bits) {
  // Errors left in this thread's queue by earlier OpenSSL calls would otherwise show up in the
  // message of fail.
  ERR_clear_error();
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
  if (!key) fail("RSA");

  // If a later step throws, unwinding destroys this object and so wipes a private key already
  // stored in it.
  TCsrKeySet out;
  {
    // secure memory: the key's text is cleared when the buffer goes
    Bio bio(BIO_new(BIO_s_secmem()));
    if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
      fail("private key");
    out.PrivatePem = drain(bio.get());
  }
  {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_PUBKEY(bio.get(), key.get())) fail("public key");
    out.PublicPem = drain(bio.get());
  }

  std::unique_ptr<X509_REQ, ReqFree> req(X509_REQ_new());
  if (!req || !X509_REQ_set_version(req.get(), X509_REQ_VERSION_1)) fail("CSR");
  // The name stays owned by the request: entries added through this pointer land in it directly,
  // and it must not be freed here.
  X509_NAME* name = X509_REQ_get_subject_name(req.get());
  addText(name, "C", QStringLiteral("IR"));
  addText(name, "O", QStringLiteral("Non-Governmental"));
  addText(name, "OU", subject.NameFarsi);
  // The suffix takes 8 of the 64 characters OpenSSL allows in a common name, which leaves 56 for
  // the Latin name.
  addText(name, "CN", subject.NameLatin + QStringLiteral(" [Stamp]"));
  addText(name, "emailAddress", subject.Email);
  // a UTF8String as it is, where OpenSSL's own table would pick PrintableString
  const QByteArray serial = subject.Shenase.toUtf8();
  if (!X509_NAME_add_entry_by_NID(name, NID_serialNumber, V_ASN1_UTF8STRING,
                                  reinterpret_cast<const unsigned char*>(serial.constData()), int(serial.size()), -1, 0))
    fail("serialNumber");
  if (!X509_REQ_set_pubkey(req.get(), key.get())) fail("CSR");
  // Signing comes last because the signature covers the subject and the public key; a change after
  // it would make the request invalid.
  if (X509_REQ_sign(req.get(), key.get(), EVP_sha256()) <= 0) fail("CSR signature");
  {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || !PEM_write_bio_X509_REQ(bio.get(), req.get())) fail("CSR");
    out.CsrPem = drain(bio.get());
  }
  return out;
}

namespace {

// A new empty file with a unique name beside `target` (mode 0600); its path,
// or empty with errno set.
QByteArray makeTemp(const QString& folder, const QString& target, const char* tag, int* fdOut) {
  // The temporary file sits in the target's own folder so that rename stays within one file
  // system. Target "a.pem" with tag ".new." gives ".a.pem.new." and six characters that mkstemp
  // fills in, in place.
  QByteArray path = QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + target + QLatin1String(tag) +
                                                            QLatin1String("XXXXXX")));
  const int fd = mkstemp(path.data());  // O_EXCL, mode 0600
  if (fd < 0) return {};
  if (fdOut) *fdOut = fd;
  else ::close(fd);
  return path;
}

// Goes on after short writes and interrupted calls. The closing fsync puts the content on disk
// before any rename can make it visible under its final name.
bool writeAllBytes(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return ::fsync(fd) == 0;
}

}  // namespace

TWriteResult WriteAll(const QString& folder, const QList<TOutFile>& files) {
  struct Slot {
    QByteArray target, temp, backup;
    bool placed = false;
  };
  QList<Slot> pending;
  TWriteResult result;
  // Serves failure and success alike: a placed file has cleared its temp, and undo clears each
  // backup, so only leftovers are removed.
  auto cleanUp = [&pending] {
    for (const Slot& s : pending) {
      if (!s.temp.isEmpty()) ::unlink(s.temp.constData());
      if (!s.backup.isEmpty()) ::unlink(s.backup.constData());
    }
  };

  // 1. every file under a temporary name
  for (const TOutFile& f : files) {
    Slot s;
    s.target = QFile::encodeName(QDir(folder).filePath(f.Name));
    int fd = -1;
    s.temp = makeTemp(folder, f.Name, ".new.", &fd);
    bool ok = !s.temp.isEmpty();
    int err = errno;
    if (ok) {
      // Recorded before the first byte is written, so that cleanUp also finds a half-written file.
      // Each file adds one slot or ends the function, which keeps pending[i] matched to files[i].
      pending.append(s);
      ok = (f.OwnerOnly || ::fchmod(fd, 0644) == 0) && writeAllBytes(fd, *f.Data);
      err = errno;
      // close stands first so that it runs even when the write has failed.
      ok = (::close(fd) == 0) && ok;
    }
    if (!ok) {
      cleanUp();
      return {TWriteResult::wrWrite, f.Name, reason(err)};
    }
  }

  // 2. the old files aside, the new ones in their place; undone on a failure
  auto undo = [&pending] {
    // Goes backwards so that a name listed twice unwinds properly: the second slot's backup is the
    // first slot's new file, and the first slot's backup, restored last, is the original.
    for (int i = int(pending.size()) - 1; i >= 0; --i) {
      Slot& s = pending[i];
      if (!s.backup.isEmpty()) {
        // an old file that cannot go back keeps its aside name: never removed
        ::rename(s.backup.constData(), s.target.constData());
        s.backup.clear();
      } else if (s.placed) {
        ::unlink(s.target.constData());
      }
    }
  };
  for (int i = 0; i < pending.size(); ++i) {
    Slot& s = pending[i];
    struct stat st;
    int err = 0;
    bool ok = true;
    // lstat looks at the name itself, so a symbolic link is moved aside as a link, even when its
    // destination is missing.
    if (::lstat(s.target.constData(), &st) == 0) {
      s.backup = makeTemp(folder, files[i].Name, ".old.", nullptr);
      ok = !s.backup.isEmpty() && ::rename(s.target.constData(), s.backup.constData()) == 0;
      // Saved at once, since the unlink below may change errno.
      err = errno;
      if (!ok && !s.backup.isEmpty()) {
        ::unlink(s.backup.constData());
        s.backup.clear();
      }
    }
    if (ok) {
      ok = ::rename(s.temp.constData(), s.target.constData()) == 0;
      err = errno;
      if (ok) {
        s.placed = true;
        // The temporary name no longer exists after the rename, so cleanUp must not look for it.
        s.temp.clear();
      }
    }
    if (!ok) {
      undo();
      cleanUp();
      return {TWriteResult::wrReplace, files[i].Name, reason(err)};
    }
  }
  cleanUp();  // the old files
  // Syncing the folder makes the renames themselves durable. It is best effort: the files are
  // already in place, so a failure here does not change the result.
  const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return result;
}

}  // namespace CsrGenerator
