#include "feature/tools/network_scanner/import/device_list_importer.h"

#include "data/device_data.h"
#include "data/device_list_order.h"

namespace brelo::network_scanner {

std::optional<QString> DeviceListImporter::validateTag(const QString& tag, const QList<DeviceItem>& devices) {
  const QString trimmed = tag.trimmed();
  if (trimmed.isEmpty()) return QString::fromUtf8(import_text::kTagRequired);
  for (const DeviceItem& d : devices)
    if (d.tag == trimmed) return QString::fromUtf8(import_text::kTagExists).arg(trimmed);
  return std::nullopt;
}

std::optional<QString> DeviceListImporter::validateIp(const QString& ip, const QList<DeviceItem>& devices) {
  for (const DeviceItem& d : devices)
    if (d.ipaddr == ip) return QString::fromUtf8(import_text::kIpInList).arg(ip, d.tag);
  return std::nullopt;
}

DeviceItem DeviceListImporter::newItemOf(const ProductItem& product) {
  DeviceItem item;
  item.id = -1;
  item.modelid = product.id;
  item.kxId = product.kxId;
  item.kxIdAlt = product.kxIdAlt;
  item.displayName = product.displayName;
  return item;
}

DeviceItem DeviceListImporter::buildDeviceItem(const ScannedHost& host, int listOrder, const ProductItem& product) {
  DeviceItem item = newItemOf(product);
  item.tag = host.tag.trimmed();
  item.ipaddr = host.ip;
  item.username = host.username;
  item.password = host.password;
  item.listorder = listOrder;
  return item;
}

QCoro::Task<DeviceImportResult> DeviceListImporter::importDrafts(QList<DeviceImportDraft> drafts) {
  co_await DeviceData::getAllDevice();
  QList<DeviceItem> working = DeviceData::allDevices();
  int next = DeviceListOrder::nextListOrder(working);
  DeviceImportResult result;
  for (const DeviceImportDraft& draft : drafts) {
    const ScannedHost& host = *draft.host;
    if (!host.canImport()) {
      result.skipped += 1;
      continue;
    }
    const std::optional<QString> tagError = validateTag(host.tag, working);
    const std::optional<QString> ipError = validateIp(host.ip, working);
    if (tagError || ipError) {
      result.errors << host.ip + QStringLiteral(": ") + (tagError ? *tagError : *ipError);
      result.failed += 1;
      continue;
    }
    DeviceItem record = buildDeviceItem(host, next, draft.product);
    const bool saved = co_await DeviceData::insertDevice(record);
    if (saved) {
      working << record;
      result.imported += 1;
    } else {
      result.errors << host.ip + QStringLiteral(": ") + QString::fromUtf8(import_text::kSaveFailed);
      result.failed += 1;
    }
    next += 1;
  }
  co_return result;
}

}  // namespace brelo::network_scanner
