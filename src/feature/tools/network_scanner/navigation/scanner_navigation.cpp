#include "feature/tools/network_scanner/navigation/scanner_navigation.h"

#include "common/async/start_detached.h"
#include "data/device_data.h"
#include "data/device_list_order.h"
#include "feature/tools/network_scanner/import/device_list_importer.h"
#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"

namespace brelo::network_scanner {

namespace {

void push(const QString& route, RouteArgs args) {
  AppShell* shell = AppShell::instance();
  if (!shell) return;
  startDetached(shell->pushNamed(route, std::move(args)), QStringLiteral("NetworkScanner: open ") + route);
}

}  // namespace

RouteArgs ScannerNavigation::avBulkProvisionArgs(const QString& ip) {
  RouteArgs args;
  args.extra.insert(QString::fromLatin1(kSwitchIpArg), ip);
  return args;
}

RouteArgs ScannerNavigation::addDeviceEditorArgs(const ScannedHost& host, const ProductItem& product) {
  const int order = DeviceListOrder::nextListOrder(DeviceData::allDevices());
  RouteArgs args;
  args.item = DeviceListImporter::buildDeviceItem(host, order, product);
  args.product = product;
  args.mode = QStringLiteral("add");
  args.hasPass = !product.addActivity.contains(QLatin1String("Nopass"));
  return args;
}

void ScannerNavigation::openAvBulkProvision(const QString& ip) {
  push(QString::fromLatin1(kAvBulkProvisionRoute), avBulkProvisionArgs(ip));
}

void ScannerNavigation::openAddDeviceEditor(const ScannedHost& host, const ProductItem& product) {
  push(product.addActivity, addDeviceEditorArgs(host, product));
}

void ScannerNavigation::addWithEditor(NetworkScannerController& controller, const ScannedHostPtr& host) {
  const std::optional<ProductItem> product = controller.productForHost(host);
  if (!product) return;
  if (host->tag.trimmed().isEmpty()) controller.setHostProduct(host, *product);
  openAddDeviceEditor(*host, *product);
}

}  // namespace brelo::network_scanner
