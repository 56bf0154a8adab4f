#include "routes/ui/home_placeholder_page.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QHash>
#include <QSet>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "widgets/theme.h"

namespace brelo {

HomePlaceholderPage::HomePlaceholderPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("homePlaceholderPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, theme::kSpacing);
  m_banner = new QLabel(this);
  m_banner->setWordWrap(true);
  m_banner->setAutoFillBackground(true);
  QPalette warn = m_banner->palette();
  warn.setColor(QPalette::Window, theme::kErrorContainer);
  warn.setColor(QPalette::WindowText, theme::kOnErrorContainer);
  m_banner->setPalette(warn);
  m_banner->setMargin(theme::kSpacingSmall);
  m_banner->setText(QStringLiteral("The device store could not be opened. Brelo is running in memory: "
                                   "changes made now are not saved."));
  m_banner->setVisible(false);
  auto* route = new QLabel(QStringLiteral("Route \"/\""), this);
  route->setFont(theme::font(theme::kLabelMedium));
  m_list = new QListView(this);
  m_list->setObjectName(QStringLiteral("deviceList"));
  m_list->setUniformItemSizes(true);
  m_list->setSpacing(theme::kSpacingSmall / 2);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setFont(theme::font(theme::kBodyLarge));
  m_model = new QStringListModel(this);
  m_list->setModel(m_model);
  m_empty = new QLabel(QStringLiteral("No devices yet."), this);
  m_empty->setAlignment(Qt::AlignCenter);
  m_empty->setFont(theme::font(theme::kBodyLarge));
  auto* spinner = new QProgressBar(this);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  m_spinner = spinner;
  layout->addWidget(m_banner);
  layout->addWidget(route);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_empty, 1);
  layout->addWidget(m_spinner, 1, Qt::AlignCenter);
  m_list->hide();
  m_empty->hide();
  // Store notifications arrive in bursts during a reload: draw once after them.
  connect(&DeviceData::deviceListVersion(), &IntNotifier::changed, this, [this] { scheduleRedraw(); });
  connect(&DeviceData::storageFallbackMode(), &BoolNotifier::changed, this, [this] { scheduleRedraw(); });
  m_banner->setVisible(DeviceData::storageFallbackMode().value());
}

QString HomePlaceholderPage::title() const { return QStringLiteral("MyHomePage"); }

void HomePlaceholderPage::start(const RouteArgs& args) {
  Q_UNUSED(args);
  QPointer<HomePlaceholderPage> self(this);
  // After the first frame, so the window shows before the list loads.
  QTimer::singleShot(0, this, [self] {
    if (self && self->isMounted()) startDetached(self->reload(), QStringLiteral("home list load"));
  });
}

QCoro::Task<void> HomePlaceholderPage::reload() {
  QPointer<HomePlaceholderPage> self(this);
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
  m_loaded = true;
  redraw();
  Q_EMIT reloaded();
}

void HomePlaceholderPage::scheduleRedraw() {
  if (m_redrawPending) return;
  m_redrawPending = true;
  QTimer::singleShot(0, this, [this] {
    if (m_redrawPending) redraw();
  });
}

void HomePlaceholderPage::redraw() {
  m_redrawPending = false;
  m_banner->setVisible(DeviceData::storageFallbackMode().value());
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
  if (!m_loaded) return;
  m_spinner->hide();
  const bool empty = rows.isEmpty();
  m_list->setVisible(!empty);
  m_empty->setVisible(empty);
}

QStringList HomePlaceholderPage::shownTags() const { return m_model->stringList(); }

}  // namespace brelo
