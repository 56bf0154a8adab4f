#pragma once
// Trust on first use for TV certificates, which no public authority signs:
// the first certificate a TV shows is accepted and its fingerprint pinned in
// the TV's record ("tlsCertFp"); later connections accept only that one.
#include <functional>
#include <optional>

#include <QSslCertificate>
#include <QString>

namespace brelo {

enum class TlsTrustDecision { trustAndPin, trusted, rejected };

// "TlsTrustDecision." + the value name.
QString tlsTrustDecisionText(TlsTrustDecision decision);

// SHA-1 of the certificate's DER form, 40 lower-case hex digits.
QString certificateFingerprint(const QSslCertificate& certificate);

// No pin (or an empty one): trustAndPin; the exact same text: trusted; else rejected.
TlsTrustDecision evaluateCertificate(const QString& fingerprint, const std::optional<QString>& pinnedCertFingerprint);

using CertFingerprintSeen = std::function<void(const QString& fingerprint)>;
// True accepts the certificate; the host and port play no part.
using CertificateCheck = std::function<bool(const QSslCertificate& certificate, const QString& host, int port)>;

// The check for certificates the platform's own verification refuses: a new
// TV's certificate is reported through `onCertFingerprintSeen` and accepted.
CertificateCheck tofuBadCertificateCallback(std::optional<QString> pinnedCertFingerprint,
                                            CertFingerprintSeen onCertFingerprintSeen);

}  // namespace brelo
