#include "feature/tools/network_scanner/scanner/scan_tool_operations.h"

#include <algorithm>

#include <QRegularExpression>

#include "common/address_texts.h"
#include "common/common_func.h"
#include "common/json.h"
#include "data/product_data.h"
#include "data/stored_secrets.h"
#include "feature/tools/network_scanner/import/device_list_importer.h"

namespace brelo::network_scanner {

namespace {

std::optional<QString> memberText(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return jsonValueText(*it);
}

Json textArray(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

}  // namespace

std::optional<IpRange> parseScanRange(const QString& text) {
  const QString t = text.trimmed();
  if (t.contains(QLatin1Char('/'))) {
    const QStringList parts = t.split(QLatin1Char('/'));
    bool ok = false;
    if (parts.size() != 2 || parts[1].toInt(&ok) != 24 || !ok) return std::nullopt;
    return IpRange::localSubnetFromHost(parts[0]);
  }
  static const QRegularExpression base(QStringLiteral("\\A[0-9]+\\.[0-9]+\\.[0-9]+\\z"));
  if (base.match(t).hasMatch()) return IpRange(t + QStringLiteral(".1"), t + QStringLiteral(".254"));
  return IpRange::localSubnetFromHost(t);
}

QCoro::Task<Json> scanSubnetForTool(QString rangeText, std::optional<int> timeoutMs, ScanToolProbe probe) {
  using namespace scan_tool_text;
  const std::optional<IpRange> range = parseScanRange(rangeText);
  if (!range) throw ScanToolError(QString::fromUtf8(kInvalidSubnet) + rangeText, QString::fromUtf8(kBadRangeCode));
  const std::optional<QStringList> addresses = IpRange::enumerate(range->start, range->end);
  if (!addresses) throw ScanToolError(QString::fromUtf8(kRangeInvalid), QString::fromUtf8(kBadRangeCode));
  const int ms = std::clamp(timeoutMs.value_or(ScanSubnetLimits::kDefaultTimeoutMs), ScanSubnetLimits::kMinTimeoutMs,
                            ScanSubnetLimits::kMaxTimeoutMs);
  const std::chrono::milliseconds timeout(ms);
  NetworkScanService service;
  ScanCallOptions options;
  options.probe = [probe, timeout](QString host) -> QCoro::Task<HostProbeResult> {
    if (probe) return probe(std::move(host), timeout);
    HostProbeOptions o;
    o.timeout = timeout;
    return HostProbe::probe(std::move(host), o);
  };
  auto sweep = service.scan(*addresses, options);
  const QList<ScannedHostPtr> rows = co_await std::move(sweep);
  Json hosts = Json::array();
  for (const ScannedHostPtr& h : rows) {
    if (h->state != ScannedHostState::alive) continue;
    Json entry = Json::object();
    entry["ip"] = h->ip.toStdString();
    entry["latency_ms"] = h->latencyMs ? Json(*h->latencyMs) : Json(nullptr);
    entry["tag"] = h->tag.toStdString();
    entry["discovery"] = discoverySourceName(h->discoverySource).toStdString();
    hosts.push_back(std::move(entry));
  }
  Json out = Json::object();
  out["scanned"] = addresses->size();
  out["alive_count"] = hosts.size();
  out["prefix"] = "/24";
  out["timeout_ms"] = ms;
  out["hosts"] = std::move(hosts);
  co_return out;
}

QCoro::Task<Json> scanImportDevicesForTool(bool execute, Json hosts) {
  using namespace scan_tool_text;
  QStringList errors;
  QList<DeviceImportDraft> drafts;
  const QList<ProductItem>& products = ProductData::allProducts();
  for (const Json& map : hosts) {
    if (!map.is_object()) continue;
    const QString ip = memberText(map, "ip").value_or(QString()).trimmed();
    if (ip.isEmpty()) {
      errors << QString::fromUtf8(kHostMissingIp);
      continue;
    }
    // The address test and text of the add-device page: a record whose
    // address is no address could never be reached.
    if (!checkIp(ip)) {
      errors << ip + QStringLiteral(": ") + QString::fromLatin1(kInvalidIpAddress);
      continue;
    }
    ScannedHostInit init;
    init.state = ScannedHostState::alive;
    init.tag = memberText(map, "tag").value_or(ip).trimmed();
    init.username = memberText(map, "username").value_or(QStringLiteral("admin"));
    // The setting, never a password of our own.
    init.password = memberText(map, "password").value_or(StoredSecrets::defaultDevicePassword());
    auto host = std::make_shared<ScannedHost>(ip, init);
    std::optional<QString> kxId = memberText(map, "kx_id");
    if (!kxId) kxId = memberText(map, "kxId");
    const ProductItem* product = nullptr;
    if (kxId)
      for (const ProductItem& p : products)
        if (p.kxId == *kxId) {
          product = &p;
          break;
        }
    if (!product) {
      errors << QString::fromUtf8(kNoProductMatch).arg(ip);
      continue;
    }
    host->applyProductDefaults(*product);
    host->managed = true;
    drafts << DeviceImportDraft{host, *product};
  }
  Json out = Json::object();
  if (!execute) {
    Json list = Json::array();
    for (const DeviceImportDraft& d : drafts) {
      Json entry = Json::object();
      entry["ip"] = d.host->ip.toStdString();
      entry["tag"] = d.host->tag.toStdString();
      entry["kx_id"] = d.product.kxId.toStdString();
      entry["display_name"] = d.product.displayName.toStdString();
      list.push_back(std::move(entry));
    }
    out["would_import"] = drafts.size();
    out["errors"] = textArray(errors);
    out["drafts"] = std::move(list);
    co_return out;
  }
  auto importing = DeviceListImporter::importDrafts(drafts);
  const DeviceImportResult result = co_await std::move(importing);
  out["imported"] = result.imported;
  out["skipped"] = result.skipped;
  out["failed"] = result.failed;
  out["errors"] = textArray(errors + result.errors);
  co_return out;
}

}  // namespace brelo::network_scanner
