#pragma once
// The state of the demo page: the catalogue and the demo records read from
// the asset list, and what tapping a record or its details opens. Demo
// records carry the demo address, are opened without a login and never
// enter the device store.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"
#include "data/product_data.h"

namespace brelo {

namespace demo_text {
inline constexpr const char* kTitle = "Demo Devices";
inline constexpr const char* kCatalogAsset = "source/pdf/catalog.pdf";
inline constexpr const char* kCatalogFile = "catalog.pdf";
inline constexpr const char* kCatalogTitle = "Brelo Catalog";
inline constexpr const char* kDetails = "Details";
inline constexpr const char* kTileKeyPrefix = "demo_device_";
inline constexpr const char* kWebLinkKxId = "-3";
inline constexpr const char* kInitDemoLine = "HomePageDemoController.initDemo()";
}  // namespace demo_text

class HomePageDemoController : public QObject {
  Q_OBJECT
 public:
  explicit HomePageDemoController(QObject* parent = nullptr);

  QList<ProductItem> allProducts;
  QList<DeviceItem> deviceList;
  DeviceItem deviceItem;

  // Reads the catalogue, then the demo list, ordered by model id. A failed
  // read is raised and leaves deviceList as it was. Each load publishes whole
  // lists, so overlapping loads never double a record.
  QCoro::Task<void> initDemo();
  // Opens a demo record: web links through the web-link opener, every other
  // kind on its main page without a driver (the page makes its own).
  QCoro::Task<void> onLogin(QPointer<PageContext> context, DeviceItem item);
  // A tap on a demo tile: opens the record, then reads the demo list anew.
  QCoro::Task<void> openAndReload(QPointer<PageContext> context, DeviceItem item);
  // The details button: the model's manual, when the record has one product.
  QCoro::Task<void> onPressed(DeviceItem item);
  QCoro::Task<void> openMenu(QString kxId);
  // The title bar's actions.
  QCoro::Task<void> openCatalog();
  QCoro::Task<void> openAbout();

  // The one catalogue entry for the record's model id, else nullptr.
  const ProductItem* lookupProduct(const DeviceItem& item) const;

 Q_SIGNALS:
  void mainUpdated();

 private:
  // By model id as an integer (-1 when it is not one), keeping the loader's
  // order among equal ids.
  static void stableSortDemo(QList<DeviceItem>& devices);
};

}  // namespace brelo
