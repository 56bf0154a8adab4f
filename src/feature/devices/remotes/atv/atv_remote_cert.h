#pragma once
// The identity an Android TV knows this remote by: an RSA-2048 key and a
// self-signed certificate for it, both PEM, kept in the device record (the
// key sealed at rest). Also the RSA public numbers of a certificate, which
// the pairing secret is computed from.
#include <QByteArray>
#include <QString>
#include <QCoroTask>

namespace brelo {

struct AtvIdentity {
  QString certPem;
  QString keyPem;  // unencrypted PKCS#8; a secret
};

// Minimal unsigned big-endian bytes of the modulus and the exponent.
struct AtvRsaNumbers {
  QByteArray modulus;
  QByteArray exponent;
};

class AtvRemoteCert {
 public:
  // Generates off the event loop (key generation takes a while).
  static QCoro::Task<AtvIdentity> generateIdentity();
  static AtvIdentity generateIdentitySync();
  // A begin line, base64 in lines of 64, an end line; no final line feed.
  static QString derToPem(const QByteArray& der);
  // A format error "Certificate does not contain an RSA key" for other keys.
  static AtvRsaNumbers rsaPublicNumbers(const QString& pem);
};

}  // namespace brelo
