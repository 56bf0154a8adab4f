#pragma once
// The two ways out of the scanner: a switch address for the provisioning
// wizard, and the add-device editor prefilled with a scanned host. Both push
// on top of the scanner, which stays open beneath with its results.
#include <QString>

#include "common/app_shell.h"
#include "data/product_data.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo::network_scanner {

class NetworkScannerController;

inline constexpr const char* kToolsRoute = "/tools";
inline constexpr const char* kAvBulkProvisionRoute = "/tools/av-bulk-provision";
inline constexpr const char* kNetworkScannerRoute = "/tools/network-scanner";
inline constexpr const char* kSwitchIpArg = "switchIp";

class ScannerNavigation {
 public:
  static RouteArgs avBulkProvisionArgs(const QString& ip);
  // An unsaved record (id -1) after the stored devices' list order, for the
  // product's add route.
  static RouteArgs addDeviceEditorArgs(const ScannedHost& host, const ProductItem& product);
  static void openAvBulkProvision(const QString& ip);
  static void openAddDeviceEditor(const ScannedHost& host, const ProductItem& product);
  // A host tile's "Add with editor": nothing without a product; a blank tag
  // first takes the product's default. The host stays in the scanner list.
  static void addWithEditor(NetworkScannerController& controller, const ScannedHostPtr& host);
};

}  // namespace brelo::network_scanner
