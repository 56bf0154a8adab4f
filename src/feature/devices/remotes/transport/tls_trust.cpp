#include "feature/devices/remotes/transport/tls_trust.h"

#include <array>
#include <utility>

#include <QCryptographicHash>

namespace brelo {

namespace tls_trust_detail {
constexpr std::array<const char*, 3> kDecisionNames = {"trustAndPin", "trusted", "rejected"};
constexpr const char* kDecisionEnumName = "TlsTrustDecision.";
}  // namespace tls_trust_detail

QString tlsTrustDecisionText(TlsTrustDecision decision) {
  return QLatin1String(tls_trust_detail::kDecisionEnumName) +
         QLatin1String(tls_trust_detail::kDecisionNames.at(static_cast<size_t>(decision)));
}

QString certificateFingerprint(const QSslCertificate& certificate) {
  return QString::fromLatin1(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha1).toHex());
}

TlsTrustDecision evaluateCertificate(const QString& fingerprint, const std::optional<QString>& pinnedCertFingerprint) {
  if (!pinnedCertFingerprint || pinnedCertFingerprint->isEmpty()) return TlsTrustDecision::trustAndPin;
  if (fingerprint == *pinnedCertFingerprint) return TlsTrustDecision::trusted;
  return TlsTrustDecision::rejected;
}

CertificateCheck tofuBadCertificateCallback(std::optional<QString> pinnedCertFingerprint,
                                            CertFingerprintSeen onCertFingerprintSeen) {
  return [pin = std::move(pinnedCertFingerprint), seen = std::move(onCertFingerprintSeen)](
             const QSslCertificate& certificate, const QString&, int) {
    const QString fingerprint = certificateFingerprint(certificate);
    switch (evaluateCertificate(fingerprint, pin)) {
      case TlsTrustDecision::rejected: return false;
      case TlsTrustDecision::trustAndPin:
        if (seen) seen(fingerprint);
        return true;
      case TlsTrustDecision::trusted: return true;
    }
    return false;
  };
}

}  // namespace brelo
