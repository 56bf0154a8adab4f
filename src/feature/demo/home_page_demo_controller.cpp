#include "feature/demo/home_page_demo_controller.h"

#include <algorithm>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "feature/devices/web_shortcut/web_link.h"

namespace brelo {

namespace {

int demoModelIdOrMinusOne(const QString& kxId) {
  bool ok = false;
  const int n = kxId.toInt(&ok);
  return ok ? n : -1;
}

void demoOpenViewer(const QString& path, const QString& title) {
  AppShell* shell = AppShell::instance();
  if (!shell) {
    debugLog(QStringLiteral("HomePageDemoController: no shell to show ") + title);
    return;
  }
  startDetached(shell->openPdfViewer(path, title), QStringLiteral("open ") + title);
}

}  // namespace

HomePageDemoController::HomePageDemoController(QObject* parent) : QObject(parent) {}

QCoro::Task<void> HomePageDemoController::initDemo() {
  debugLog(QString::fromLatin1(demo_text::kInitDemoLine));
  QPointer<HomePageDemoController> self(this);
  auto catalogue = ProductData::getAllProduct();
  co_await std::move(catalogue);
  if (!self) co_return;
  QList<ProductItem> products = ProductData::allProducts();
  auto demoLoad = DeviceData::getAllDemoDevice(products);
  QList<DeviceItem> devices = co_await std::move(demoLoad);
  if (!self) co_return;
  stableSortDemo(devices);
  allProducts = products;
  deviceList = devices;
  Q_EMIT mainUpdated();
}

void HomePageDemoController::stableSortDemo(QList<DeviceItem>& devices) {
  std::stable_sort(devices.begin(), devices.end(), [](const DeviceItem& a, const DeviceItem& b) {
    return demoModelIdOrMinusOne(a.kxId) < demoModelIdOrMinusOne(b.kxId);
  });
}

const ProductItem* HomePageDemoController::lookupProduct(const DeviceItem& item) const {
  const ProductItem* found = nullptr;
  for (const ProductItem& p : allProducts) {
    if (p.kxId != item.kxId) continue;
    if (found) return nullptr;  // ambiguous
    found = &p;
  }
  return found;
}

QCoro::Task<void> HomePageDemoController::onLogin(QPointer<PageContext> context, DeviceItem item) {
  deviceItem = item;
  if (item.kxId == QLatin1String(demo_text::kWebLinkKxId)) {
    auto opening = WebLinkLauncher::openDevice(context, item);
    co_await std::move(opening);
    co_return;
  }
  const ProductItem* product = lookupProduct(item);
  if (!product) {
    debugLog(QStringLiteral("HomePageDemoController: no single product for KX ID ") + item.kxId);
    co_return;
  }
  AppShell* shell = AppShell::instance();
  if (!shell) co_return;
  RouteArgs args;
  args.deviceItem = item;
  args.device = nullptr;
  // Not awaited: the page stays open while the demo list reloads behind it.
  startDetached(shell->pushNamed(product->mainActivity, std::move(args)), QStringLiteral("open demo device"));
}

QCoro::Task<void> HomePageDemoController::openAndReload(QPointer<PageContext> context, DeviceItem item) {
  QPointer<HomePageDemoController> self(this);
  auto opening = onLogin(context, item);
  co_await std::move(opening);
  if (!self) co_return;
  auto reload = initDemo();
  co_await std::move(reload);
}

QCoro::Task<void> HomePageDemoController::onPressed(DeviceItem item) {
  const ProductItem* product = lookupProduct(item);
  if (!product) {
    showNoManual();
    co_return;
  }
  const QString kxId = product->kxId;
  auto opening = openMenu(kxId);
  co_await std::move(opening);
}

QCoro::Task<void> HomePageDemoController::openMenu(QString kxId) {
  auto manual = getPdf(kxId, [](const PdfManual& m) { demoOpenViewer(m.path, m.title); });
  const std::optional<PdfManual> opened = co_await std::move(manual);
  if (!opened) showNoManual();
}

QCoro::Task<void> HomePageDemoController::openCatalog() {
  const QString asset = QString::fromLatin1(demo_text::kCatalogAsset);
  const QString file = QString::fromLatin1(demo_text::kCatalogFile);
  const std::optional<QString> path = co_await fromAsset(asset, file);
  if (!path) co_return;
  demoOpenViewer(*path, QString::fromLatin1(demo_text::kCatalogTitle));
}

QCoro::Task<void> HomePageDemoController::openAbout() {
  AppShell* shell = AppShell::instance();
  if (!shell) co_return;
  auto about = shell->showAbout();
  co_await std::move(about);
}

}  // namespace brelo
