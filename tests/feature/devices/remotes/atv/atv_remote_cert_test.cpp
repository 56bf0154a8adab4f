// The Android TV client identity: a generated certificate parses back with
// its RSA numbers, names and alternative name; serials and keys differ; PEM
// wrapping; a non-RSA certificate is refused by name.
#include <gtest/gtest.h>

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QSslCertificate>
#include <QSslKey>

#include "feature/devices/remotes/atv/atv_remote_cert.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "support/test_support.h"

namespace brelo {
namespace atv_remote_cert_test {

namespace {

QString ecCertificatePem() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  X509_set_version(cert.get(), 2);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_sign(cert.get(), key.get(), EVP_sha256());
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), BIO_free_all);
  PEM_write_bio_X509(bio.get(), cert.get());
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return QString::fromLatin1(data, int(n));
}

TEST(AtvRemoteCert, GeneratedIdentityParsesBack) {
  const AtvIdentity a = test::run(AtvRemoteCert::generateIdentity());
  const AtvIdentity b = AtvRemoteCert::generateIdentitySync();
  const AtvRsaNumbers numbers = AtvRemoteCert::rsaPublicNumbers(a.certPem);
  EXPECT_EQ(numbers.modulus.size(), 256);
  EXPECT_TRUE(quint8(numbers.modulus[0]) & 0x80);
  EXPECT_EQ(numbers.exponent, QByteArray::fromHex("010001"));
  EXPECT_TRUE(a.keyPem.startsWith(QStringLiteral("-----BEGIN PRIVATE KEY-----\n")));
  EXPECT_FALSE(QSslKey(a.keyPem.toUtf8(), QSsl::Rsa).isNull());

  const QSslCertificate cert(a.certPem.toUtf8());
  ASSERT_FALSE(cert.isNull());
  EXPECT_EQ(cert.version(), QByteArray("3"));
  EXPECT_EQ(cert.subjectInfo(QSslCertificate::CommonName), QStringList{"Brelo Control"});
  EXPECT_EQ(cert.issuerInfo(QSslCertificate::CommonName), QStringList{"Brelo Control"});
  EXPECT_EQ(cert.subjectAlternativeNames().values(QSsl::DnsEntry), QStringList{"brelo-control"});
  EXPECT_NEAR(cert.effectiveDate().daysTo(cert.expiryDate()), 3650, 1);
  EXPECT_TRUE(cert.isSelfSigned());

  const QSslCertificate other(b.certPem.toUtf8());
  EXPECT_NE(cert.serialNumber(), other.serialNumber());
  EXPECT_NE(AtvRemoteCert::rsaPublicNumbers(b.certPem).modulus, numbers.modulus);
}

TEST(AtvRemoteCert, DerToPemWrapsAt64) {
  const QString pem = AtvRemoteCert::derToPem(QByteArray(100, '\x01'));
  const QStringList lines = pem.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("-----BEGIN CERTIFICATE-----"));
  EXPECT_EQ(lines[1].size(), 64);
  EXPECT_EQ(lines[2].size(), 64);
  EXPECT_EQ(lines[3].size(), 8);
  EXPECT_EQ(lines[4], QStringLiteral("-----END CERTIFICATE-----"));
  EXPECT_FALSE(pem.endsWith(QLatin1Char('\n')));
}

TEST(AtvRemoteCert, EllipticCurveCertificateIsRefused) {
  try {
    AtvRemoteCert::rsaPublicNumbers(ecCertificatePem());
    FAIL() << "EC key accepted";
  } catch (const WireFormatError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Certificate does not contain an RSA key"));
  }
}

}  // namespace
}  // namespace atv_remote_cert_test
}  // namespace brelo
