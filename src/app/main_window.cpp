#include "app/main_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Brelo"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  m_banner = new QLabel(central);
  m_banner->setWordWrap(true);
  m_banner->setStyleSheet(QStringLiteral("background:#b00020;color:white;padding:8px;"));
  m_banner->setText(QStringLiteral("The device store could not be opened. Brelo is running in memory: "
                                   "changes made now are not saved."));
  m_banner->setVisible(false);
  m_list = new QListWidget(central);
  m_list->setObjectName(QStringLiteral("deviceList"));
  m_empty = new QLabel(QStringLiteral("No devices yet."), central);
  m_empty->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_banner);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_empty, 1);
  setCentralWidget(central);
  resize(900, 640);
  connect(&DeviceData::deviceListVersion(), &IntNotifier::changed, this, [this] { redraw(); });
  connect(&DeviceData::storageFallbackMode(), &BoolNotifier::changed, this, [this] { redraw(); });
  redraw();
}

QCoro::Task<void> MainWindow::reload() {
  QPointer<MainWindow> self(this);
  bool devicesLoaded = false;
  bool productsLoaded = false;
  try {
    devicesLoaded = co_await DeviceData::getAllDevice();
  } catch (const std::exception& e) {
    debugLog("Home: loading the device list failed: " + QString::fromUtf8(e.what()));
  }
  try {
    productsLoaded = co_await ProductData::getAllProduct();
  } catch (const std::exception& e) {
    debugLog("Home: loading the product catalogue failed: " + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  if (devicesLoaded && productsLoaded && !ProductData::allProducts().isEmpty() && !m_checkedCatalogue) {
    m_checkedCatalogue = true;
    co_await DeviceData::checkDbEntries(DeviceData::allDevices(), ProductData::allProducts());
    if (!self) co_return;
  }
  DeviceData::sortAllDevicesByListOrder();
  redraw();
  Q_EMIT reloaded();
}

void MainWindow::redraw() {
  m_banner->setVisible(DeviceData::storageFallbackMode().value());
  m_list->clear();
  const QSet<int> hidden = RemoteHubStore::claimedRemoteIds(DeviceData::allDevices());
  for (const DeviceItem& d : DeviceData::allDevices()) {
    // A record is shown only when the catalogue knows its model exactly once.
    if (ProductData::productsWithId(ProductData::allProducts(), d.modelid).size() != 1) continue;
    if (hidden.contains(d.id)) continue;
    auto* item = new QListWidgetItem(d.tag.isEmpty() ? QStringLiteral("(no name)") : d.tag, m_list);
    item->setToolTip(d.displayName + QStringLiteral(" — ") + d.ipaddr);
  }
  const bool empty = m_list->count() == 0;
  m_list->setVisible(!empty);
  m_empty->setVisible(empty);
}

QStringList MainWindow::shownTags() const {
  QStringList tags;
  for (int i = 0; i < m_list->count(); ++i) tags << m_list->item(i)->text();
  return tags;
}

}  // namespace brelo
