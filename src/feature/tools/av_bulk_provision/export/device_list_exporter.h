#pragma once
// A provisioned job to one device-list record: the job's switch (or, for a
// KX-755 system routed by per-encoder isolation, one KX-709 matrix device),
// its JSON fields seeded in the forms the drivers read on their first start.
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "data/product_data.h"
#include "feature/tools/av_bulk_provision/job/provision_delay.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/switch/kx266_switch_client.h"

namespace brelo::avbp {

namespace export_text {
inline constexpr const char* kTagRequired = "Tag is required";
inline constexpr const char* kNoVerified = "No verified devices in the registry to export";
inline constexpr const char* kNoCatalog = "Product catalog not loaded";
inline constexpr const char* kNo709 = "KX-IP755 (kxid 709) not found in product catalog";
inline constexpr const char* kMatrixSaveFailed = "Failed to save IP755 matrix device";
inline constexpr const char* kNoSwitchModel = "Select a switch model to add the switch to the device list";
inline constexpr const char* kNoSwitchIp = "Switch IP is required to add the switch to the device list";
inline constexpr const char* kSwitchProductMissing = "Switch product kxid %1 not found in catalog";
inline constexpr const char* kSwitchSaveFailed = "Failed to save switch device";
inline constexpr const char* kPoeSeeded =
    "Switch port roles and VLANs were seeded — open the device to refresh live status.";
inline constexpr const char* kFabricLive = "Switch added with live port/VLAN snapshot from hardware.";
inline constexpr const char* kFabricPlanned =
    "Switch seeded from port plan — open the device once to refresh from hardware.";
inline constexpr const char* kConnectionOnly =
    "Switch added with connection info — open the device once to load port layout from hardware.";
}  // namespace export_text

struct ProvisionDeviceListImportResult {
  int addedCount = 0;
  int failedCount = 0;
  QStringList messages;
  QStringList addedTags;
  bool operator==(const ProvisionDeviceListImportResult&) const = default;
};

// The live table reads of a fabric switch; tests shorten the request gap.
struct ProvisionExportOptions {
  ProvisionDelay delay;  // empty: a precise sleep
  std::chrono::milliseconds requestGap = Kx266SwitchClient::kMinGap;
};

class ProvisionJobDeviceListExporter {
 public:
  static bool exportsIp755Matrix(const ProvisionJob& job);
  static QList<DeviceRegistryEntry> exportableRegistry(const ProvisionJob& job);
  static QString suggestTag(const ProvisionJob& job);
  static QCoro::Task<ProvisionDeviceListImportResult> importToDeviceList(ProvisionJob job, QString tag,
                                                                          ProvisionExportOptions options = {});
  // The live tables as read from the switch; null: not read (the seed is
  // planned from the job).
  static DeviceItem buildSwitchDevice(const ProvisionJob& job, int listOrder, const Json* portsTable,
                                      const Json* vlansTable, const ProductItem& product, const QString& tag);
  static DeviceItem buildIp755MatrixDevice(const ProvisionJob& job, int listOrder, const ProductItem& product,
                                           const QString& tag);
};

}  // namespace brelo::avbp
