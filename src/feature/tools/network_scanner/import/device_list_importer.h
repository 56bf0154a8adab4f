#pragma once
// Scanned hosts to stored device records: each host's tag and address are
// checked against the device list before its record is saved.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/device_item.h"
#include "data/product_data.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo::network_scanner {

struct DeviceImportDraft {
  ScannedHostPtr host;
  ProductItem product;
};

struct DeviceImportResult {
  int imported = 0;
  int skipped = 0;
  int failed = 0;
  QStringList errors;
};

namespace import_text {
inline constexpr const char* kTagRequired = "Tag is required";
inline constexpr const char* kTagExists = "Tag \"%1\" already exists";
inline constexpr const char* kIpInList = "IP %1 is already in your device list (%2)";
inline constexpr const char* kSaveFailed = "failed to save device";
}  // namespace import_text

class DeviceListImporter {
 public:
  // Never throws for a bad draft: refusals and store failures become error
  // lines and the other drafts still go ahead.
  static QCoro::Task<DeviceImportResult> importDrafts(QList<DeviceImportDraft> drafts);
  static std::optional<QString> validateTag(const QString& tag, const QList<DeviceItem>& devices);
  static std::optional<QString> validateIp(const QString& ip, const QList<DeviceItem>& devices);
  // A new record (no id yet) of the product's model.
  static DeviceItem newItemOf(const ProductItem& product);
  static DeviceItem buildDeviceItem(const ScannedHost& host, int listOrder, const ProductItem& product);
};

}  // namespace brelo::network_scanner
