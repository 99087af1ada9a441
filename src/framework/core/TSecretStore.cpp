/*
 * Encrypts texts for storage and decrypts them again with a key kept in a file. Protect() gets the
 * key through key(), which reads the file or has makeKey() create it, and packs nonce, ciphertext
 * and tag into one text; Reveal() takes that layout apart and never creates a key. Each store
 * keeps its key in memory after the first successful read, so it does not notice later changes to
 * the file.
 */
#include "core/TSecretStore.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/Exceptions.h"

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Frees the context on every way out, exceptions included. The allocation can fail, so users test
// ctx before the first call.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

QString defaultKeyFile() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/Tolvane");
  return dir + QStringLiteral("/secret.key");
}

enum class KeyRead { Missing, Damaged, Read };

// Whether the file was there is decided by the one open that reads it: asking
// again afterwards would call a key another store has just made damaged.
KeyRead readKey(const QString& path, QByteArray& key) {
  key.clear();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  // Only a file that does not exist counts as missing and may lead to a new key. One that cannot
  // be opened, for lack of rights say, counts as damaged, because replacing it would make the
  // values encrypted under it unreadable.
  if (fd < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Damaged;
  // One byte more than a key is asked for, so that a file that is too long shows: 33 bytes read is
  // as damaged as 31.
  QByteArray k(kKeyBytes + 1, '\0');
  qsizetype got = 0;
  while (got < k.size()) {
    const ssize_t n = ::read(fd, k.data() + got, size_t(k.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got != kKeyBytes) return KeyRead::Damaged;
  key = k.left(kKeyBytes);
  return KeyRead::Read;
}

// Writes a new key through a temporary name. The rename never replaces a key
// another process made meanwhile: that one is read and used instead.
QByteArray makeKey(const QString& path) {
  const QString dir = QFileInfo(path).absolutePath();
  if (!QFileInfo::exists(dir)) {
    if (!QDir().mkpath(dir)) throw Exception(QStringLiteral("Cannot make the folder %1").arg(dir));
    ::chmod(QFile::encodeName(dir).constData(), 0700);
  }
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
    throw Exception(QStringLiteral("No random numbers for a new key"));

  const QByteArray finalName = QFile::encodeName(path);
  // The temporary file lies in the folder of the final one, as a rename or hard link cannot cross
  // file systems. mkstemp writes the real name into this buffer, which the later calls use.
  QByteArray tmpName = finalName + ".tmp-" + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
  const int fd = ::mkstemp(tmpName.data());  // mode 0600
  if (fd < 0) throw Exception(QStringLiteral("Cannot write the key file %1").arg(path));
  ::fchmod(fd, 0600);
  // The key is flushed to disk before it gets its final name, so that name does not stand for
  // bytes still waiting to be written.
  bool ok = ::write(fd, key.constData(), size_t(kKeyBytes)) == kKeyBytes && ::fsync(fd) == 0;
  // close() comes first in the condition so that the descriptor is closed even when the write
  // failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(tmpName.constData());
    throw Exception(QStringLiteral("Cannot write the key file %1").arg(path));
  }
  int rc = ::renameat2(AT_FDCWD, tmpName.constData(), AT_FDCWD, finalName.constData(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL) {
    // a file system without the no-replace rename: a hard link refuses to replace too
    rc = ::link(tmpName.constData(), finalName.constData());
  }
  // errno is saved before unlink, which may change it. After a hard link the unlink removes the
  // second name; after a rename the temporary name is already gone.
  const int err = rc == 0 ? 0 : errno;
  ::unlink(tmpName.constData());
  if (rc == 0) return key;
  // Another process was first. Its key must win, or the two would encrypt under different keys.
  if (err == EEXIST) {
    QByteArray other;
    if (readKey(path, other) == KeyRead::Read) return other;
  }
  throw Exception(QStringLiteral("Cannot write the key file %1").arg(path));
}

std::unique_ptr<TSecretStore>& defaultStore() {
  static std::unique_ptr<TSecretStore> store;
  return store;
}

}  // namespace

TSecretStore::TSecretStore(QString keyFile) : m_keyFile(keyFile.isEmpty() ? defaultKeyFile() : std::move(keyFile)) {}

TSecretStore& TSecretStore::Default() {
  if (!defaultStore()) defaultStore() = std::make_unique<TSecretStore>();
  return *defaultStore();
}

// Destroys the store made before, so references from an earlier Default() must no longer be in
// use.
void TSecretStore::SetDefaultKeyFile(const QString& keyFile) { defaultStore() = std::make_unique<TSecretStore>(keyFile); }

QByteArray TSecretStore::key(bool create) const {
  // The lock is held through reading and making, so threads sharing a store cannot both create a
  // key.
  QMutexLocker lock(&m_mutex);
  if (!m_key.isEmpty()) return m_key;
  // A failed read leaves m_key empty, so the next call tries the file again. Without create, a
  // missing and a damaged key both come back as empty.
  const KeyRead found = readKey(m_keyFile, m_key);
  if (found != KeyRead::Read && create) {
    if (found == KeyRead::Damaged)
      throw Exception(QStringLiteral("The key file %1 is damaged").arg(m_keyFile));
    m_key = makeKey(m_keyFile);
  }
  return m_key;
}

QString TSecretStore::Protect(const QString& plain, const QString& context) {
  if (plain.isEmpty()) return QString();
  const QByteArray k = key(true);
  const QByteArray clear = plain.toUtf8();
  const QByteArray aad = context.toUtf8();
  // A fresh nonce for each call is essential: GCM loses its protection when one repeats under the
  // same key. It also makes equal texts give different stored forms.
  QByteArray nonce(kNonceBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
    throw Exception(QStringLiteral("No random numbers for encryption"));
  QByteArray cipher(clear.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  CipherCtx c;
  int len = 0;
  // The cipher is chosen first and the nonce length set next; only then can the key and nonce be
  // given.
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
  // With no output buffer the context is only authenticated, not stored, so Reveal() must be given
  // the same one.
  if (ok && !aad.isEmpty())
    ok = EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                           int(aad.size())) == 1;
  ok = ok && EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                               reinterpret_cast<const unsigned char*>(clear.constData()), int(clear.size())) == 1;
  int fin = 0;
  ok = ok && EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(cipher.data()) + len, &fin) == 1 &&
       EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
  if (!ok) throw Exception(QStringLiteral("Encryption failed"));
  // A text of 5 bytes gives 12 + 5 + 16 = 33 bytes, so 44 base64 characters after the prefix.
  return QString::fromLatin1(kPrefix) + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

TSecretStore::TSecret TSecretStore::Reveal(const QString& stored, const QString& context) const {
  TSecret out;
  if (stored.isEmpty()) return out;
  // From here on every early return means "stored, but not readable"; only the end sets ssOk.
  out.State = ssUnusable;
  if (!stored.startsWith(QLatin1String(kPrefix))) return out;
  const QByteArray raw = QByteArray::fromBase64(stored.mid(int(qstrlen(kPrefix))).toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
  // Below 12 + 16 = 28 bytes the nonce and tag cut out below would overlap.
  if (raw.size() < kNonceBytes + kTagBytes) return out;
  QByteArray k;
  try {
    // No key is made here, since a new one could not open an existing value.
    k = key(false);
  } catch (...) {
    return out;
  }
  if (k.isEmpty()) return out;
  const QByteArray nonce = raw.left(kNonceBytes);
  const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
  QByteArray tag = raw.right(kTagBytes);
  const QByteArray aad = context.toUtf8();
  QByteArray clear(cipher.size() + kTagBytes, '\0');
  CipherCtx c;
  int len = 0, fin = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
  if (ok && !aad.isEmpty())
    ok = EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                           int(aad.size())) == 1;
  ok = ok && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(clear.data()), &len,
                               reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) == 1;
  // The tag has to be set before the final call, which verifies it. Until that succeeds the bytes
  // in clear are unproven, so a failure returns without them.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(clear.data()) + len, &fin) == 1;
  if (!ok) return out;
  clear.resize(len + fin);
  out.State = ssOk;
  out.Value = QString::fromUtf8(clear);
  return out;
}
