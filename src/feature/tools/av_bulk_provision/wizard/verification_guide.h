#pragma once
// The two texts of the verify page: what to check before verifying, and the
// line shown once every unit answered at its new address.
#include <QString>

namespace brelo::avbp {

class ProvisionJob;

class VerificationGuide {
 public:
  inline static const QString kCheckEachUnit = QStringLiteral("Check each unit at its new IP.");
  inline static const QString kPoolUnreachable = QStringLiteral("Pool IPs may be unreachable from this PC.");
  inline static const QString kVi794OtherSubnet = QString::fromUtf8(
      "Assigned pool IPs may be on another subnet (e.g. 169.254.x) — confirm reachability from this PC.");
  inline static const QString kBenchSubnetLead = QStringLiteral("PC on ");
  inline static const QString kBenchSubnetTail = QString::fromUtf8("0/24 — check each unit at its new IP.");
  inline static const QString kAllVerifiedSaveNext = QString::fromUtf8("All verified — save on the next step.");
  inline static const QString kAllVerified = QStringLiteral("All verified.");

  static QString intro(const ProvisionJob& job);
  static QString successMessage(const ProvisionJob& job);
};

}  // namespace brelo::avbp
