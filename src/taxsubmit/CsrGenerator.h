#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "core/Exceptions.h"

// The company's key pair and its certificate signing request for the tax
// authority, made with OpenSSL, and the files they are kept in.

// What names the company in the request.
struct TCsrSubject {
  QString NameFarsi;  // organisational unit
  QString NameLatin;  // common name, followed by " [Stamp]"
  QString Email;
  QString Shenase;    // national id: serial number (2.5.4.5), a UTF8String
};

// A key pair and the request, each as PEM text. The private key is wiped from
// memory when the object goes.
struct TCsrKeySet {
  QByteArray PrivatePem;  // PKCS #8, unencrypted
  QByteArray PublicPem;   // SubjectPublicKeyInfo
  QByteArray CsrPem;      // PKCS #10, signed with SHA-256
  TCsrKeySet() = default;
  TCsrKeySet(const TCsrKeySet&) = delete;
  TCsrKeySet& operator=(const TCsrKeySet&) = delete;
  TCsrKeySet(TCsrKeySet&&) = default;
  ~TCsrKeySet();
};

// OpenSSL refused a step; the message carries OpenSSL's own reason.
class ECsrError : public Exception {
 public:
  explicit ECsrError(QString m) : Exception(std::move(m), QStringLiteral("ECsrError")) {}
};

namespace CsrGenerator {

// A new RSA key pair of `bits` and the request for the subject. Raises ECsrError.
TCsrKeySet Generate(const TCsrSubject& subject, int bits = 2048);

// One file of a set: its name inside the folder, its bytes, and whether only
// the owner may read it (mode 0600 from its creation; else 0644).
struct TOutFile {
  QString Name;
  const QByteArray* Data;
  bool OwnerOnly;
};

// Why a set was not written: the file and what went wrong.
struct TWriteResult {
  enum TKind { wrOk, wrWrite, wrReplace };
  TKind Kind = wrOk;
  QString FileName;
  QString Detail;  // the system's reason
  bool Ok() const { return Kind == wrOk; }
};

// Writes every file under a temporary name in the folder and, once all are
// written, puts them in place of the files of the same names. On any failure
// the folder is left as it was: the old files stay, no temporary file is left.
TWriteResult WriteAll(const QString& folder, const QList<TOutFile>& files);

}  // namespace CsrGenerator
