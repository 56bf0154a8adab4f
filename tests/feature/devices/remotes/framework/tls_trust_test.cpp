// Trust on first use: the decision rule and the certificate check built on it.
#include <gtest/gtest.h>

#include "fakes/tv_web_socket_fake.h"
#include "feature/devices/remotes/transport/tls_trust.h"

namespace brelo {
namespace tls_trust_test {

namespace {

TEST(TlsTrust, DecisionsFollowThePin) {
  const QString fp = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
  struct Row {
    std::optional<QString> pin;
    TlsTrustDecision decision;
  };
  for (const Row& r : {Row{std::nullopt, TlsTrustDecision::trustAndPin}, Row{QString(), TlsTrustDecision::trustAndPin},
                       Row{fp, TlsTrustDecision::trusted}, Row{fp.toUpper(), TlsTrustDecision::rejected},
                       Row{fp.left(39) + QLatin1Char('8'), TlsTrustDecision::rejected}})
    EXPECT_EQ(evaluateCertificate(fp, r.pin), r.decision) << r.pin.value_or(QStringLiteral("<none>")).toStdString();
  EXPECT_EQ(tlsTrustDecisionText(TlsTrustDecision::trustAndPin), QStringLiteral("TlsTrustDecision.trustAndPin"));
  EXPECT_EQ(tlsTrustDecisionText(TlsTrustDecision::rejected), QStringLiteral("TlsTrustDecision.rejected"));
}

TEST(TlsTrust, FingerprintIsTheLowerCaseSha1OfTheDerForm) {
  test::TvWebSocketFake fake;
  const QString fp = certificateFingerprint(fake.certificate());
  EXPECT_EQ(fp.size(), 40);
  EXPECT_EQ(fp, fp.toLower());
  EXPECT_EQ(fp, QString::fromLatin1(fake.certificate().digest(QCryptographicHash::Sha1).toHex()));
  fake.regenerateCertificate();
  EXPECT_NE(certificateFingerprint(fake.certificate()), fp);
}

TEST(TlsTrust, TheCheckReportsOnlyANewCertificateAndIgnoresHostAndPort) {
  test::TvWebSocketFake fake;
  const QSslCertificate cert = fake.certificate();
  const QString fp = certificateFingerprint(cert);
  struct Row {
    const char* why;
    std::optional<QString> pin;
    bool accepted;
    bool reported;
  };
  for (const Row& r : {Row{"no pin", std::nullopt, true, true}, Row{"empty pin", QString(), true, true},
                       Row{"same pin", fp, true, false}, Row{"pin in upper case", fp.toUpper(), false, false},
                       Row{"other pin", QString(40, QLatin1Char('0')), false, false}}) {
    QStringList seen;
    const CertificateCheck check = tofuBadCertificateCallback(r.pin, [&](const QString& f) { seen << f; });
    EXPECT_EQ(check(cert, QStringLiteral("127.0.40.3"), 8002), r.accepted) << r.why;
    EXPECT_EQ(check(cert, QStringLiteral("tv.example"), 3001), r.accepted) << r.why;
    EXPECT_EQ(seen, r.reported ? QStringList({fp, fp}) : QStringList()) << r.why;
  }
}

}  // namespace
}  // namespace tls_trust_test
}  // namespace brelo
