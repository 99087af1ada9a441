#pragma once
#include <QByteArray>
#include <QMutex>
#include <QString>

// Keeps the secrets the program must store (web tokens, the token PIN)
// encrypted at rest: AES-256-GCM with a key of this computer's user, kept in a
// file of mode 0600 in the user's data folder, made on first use. A protected
// value is "enc1:" followed by the base64 of nonce, ciphertext and tag.
//
// A value this store cannot decrypt (made by another user or computer, a
// restored backup, a damaged or cleartext value) reads as unusable: callers
// treat it as absent or expired and ask again. Secrets are never logged.
class TSecretStore {
 public:
  enum TState {
    ssEmpty,     // nothing stored
    ssOk,        // decrypted
    ssUnusable,  // stored, but not readable here
  };
  struct TSecret {
    TState State = ssEmpty;
    QString Value;  // the clear text when State is ssOk, else empty
    bool Usable() const { return State == ssOk; }
  };

  // keyFile: where the key lives; empty means the user's data folder
  // ("<data folder>/secret.key").
  explicit TSecretStore(QString keyFile = QString());

  // The stored form of a text; an empty text stays empty. The context (a
  // purpose name, e.g. "websync") is bound to the value: a value protected
  // for one context does not read back under another. Raises when the key
  // cannot be made or read.
  QString Protect(const QString& plain, const QString& context = QString());
  // The clear text of a stored form. Never raises.
  TSecret Reveal(const QString& stored, const QString& context = QString()) const;

  QString KeyFile() const { return m_keyFile; }

  static constexpr const char* kPrefix = "enc1:";

  // The program-wide store (the user's data folder); tests point it at a
  // folder of their own with SetDefaultKeyFile.
  static TSecretStore& Default();
  static void SetDefaultKeyFile(const QString& keyFile);

 private:
  // The key, made (and written) when missing and create is set; empty when
  // it cannot be had.
  QByteArray key(bool create) const;

  QString m_keyFile;
  mutable QMutex m_mutex;
  mutable QByteArray m_key;
};
