#include "app/main_window.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <QPointer>
#include <QVBoxLayout>

#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {

namespace {

// A hidden, wrapping warning strip at the top of the window.
QLabel* warningBanner(QWidget* parent) {
  auto* banner = new QLabel(parent);
  banner->setWordWrap(true);
  banner->setStyleSheet(QStringLiteral("background:#b00020;color:white;padding:8px;"));
  banner->setVisible(false);
  return banner;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Brelo"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  m_banner = warningBanner(central);
  m_banner->setText(QStringLiteral("The device store could not be opened. Brelo is running in memory: "
                                   "changes made now are not saved."));
  // Sealed passwords that this user's key cannot open stay sealed; say why.
  m_keyBanner = warningBanner(central);
  m_keyBanner->setObjectName(QStringLiteral("secretKeyBanner"));
  m_list = new QListView(central);
  m_list->setObjectName(QStringLiteral("deviceList"));
  m_list->setUniformItemSizes(true);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_model = new QStringListModel(this);
  m_list->setModel(m_model);
  m_empty = new QLabel(QStringLiteral("No devices yet."), central);
  m_empty->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_banner);
  layout->addWidget(m_keyBanner);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_empty, 1);
  setCentralWidget(central);
  resize(900, 640);
  // Store notifications arrive in bursts during a reload: draw once after them.
  connect(&DeviceData::deviceListVersion(), &IntNotifier::changed, this, [this] { scheduleRedraw(); });
  connect(&DeviceData::storageFallbackMode(), &BoolNotifier::changed, this, [this] { scheduleRedraw(); });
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
    QList<DeviceItem> devices = DeviceData::allDevices();
    QList<ProductItem> products = ProductData::allProducts();
    co_await DeviceData::checkDbEntries(std::move(devices), std::move(products));
    if (!self) co_return;
  }
  DeviceData::sortAllDevicesByListOrder();
  redraw();
  Q_EMIT reloaded();
}

void MainWindow::scheduleRedraw() {
  if (m_redrawPending) return;
  m_redrawPending = true;
  QTimer::singleShot(0, this, [this] {
    if (m_redrawPending) redraw();
  });
}

void MainWindow::redraw() {
  m_redrawPending = false;
  m_banner->setVisible(DeviceData::storageFallbackMode().value());
  const QString keyProblem = SecretStore::problem();
  m_keyBanner->setText(keyProblem);
  m_keyBanner->setVisible(!keyProblem.isEmpty());
  QHash<int, int> catalogueCount;
  for (const ProductItem& p : ProductData::allProducts()) ++catalogueCount[p.id];
  const QSet<int> hidden = RemoteHubStore::claimedRemoteIds(DeviceData::allDevices());
  QStringList rows;
  rows.reserve(DeviceData::allDevices().size());
  for (const DeviceItem& d : DeviceData::allDevices()) {
    // A record is shown only when the catalogue knows its model exactly once.
    if (catalogueCount.value(d.modelid) != 1) continue;
    if (hidden.contains(d.id)) continue;
    rows << (d.tag.isEmpty() ? QStringLiteral("(no name)") : d.tag);
  }
  m_model->setStringList(rows);
  const bool empty = rows.isEmpty();
  m_list->setVisible(!empty);
  m_empty->setVisible(empty);
}

QStringList MainWindow::shownTags() const { return m_model->stringList(); }

}  // namespace brelo
