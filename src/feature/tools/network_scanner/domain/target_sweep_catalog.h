#pragma once
// The sweep targets: factory and bench subnets of the product line, the
// addresses where its devices are expected and the models found there; and
// the matching of scanned hosts against them.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "data/product_data.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo::network_scanner {

inline constexpr const char* kLocalWifiTargetId = "local-wifi";
inline constexpr const char* kCustomRangeTargetId = "custom-range";

struct TargetSweepProfile {
  QString id;
  QString label;
  QString startIp;
  QString endIp;
  QString setupHint;
  QStringList knownAddresses;
  QStringList modelIds;
  QStringList sources;
};

class TargetSweepCatalog {
 public:
  // All targets in drop-down order, a new list each call.
  static QList<TargetSweepProfile> profiles();
  static std::optional<TargetSweepProfile> byId(const QString& id);
  // How strongly a target's first model id is suggested (higher wins).
  static int suggestionRank(const TargetSweepProfile& profile);
};

class CatalogIpMatcher {
 public:
  // Lists the targets that know the host's address and suggests a model id
  // once; a suggestion already there is kept.
  static void applyTo(ScannedHost& host);
  static void applyTo(ScannedHost& host, const QList<TargetSweepProfile>& targets);
  static void applyAll(const QList<ScannedHostPtr>& hosts);
};

class DeviceProductMatcher {
 public:
  static std::optional<ProductItem> findByKxId(const QList<ProductItem>& products, const std::optional<QString>& kxId);
};

}  // namespace brelo::network_scanner
