#include "feature/home_list/device_list_model.h"

#include <QHash>
#include <QSet>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/controller_registry.h"
#include "feature/home_list/home_constants.h"

namespace brelo {

namespace {
QVariant linkSeenTip(LinkSeen seen) {
  switch (seen) {
    case LinkSeen::never:
      return QString::fromUtf8(home_text::kLinkNeverTip);
    case LinkSeen::reachable:
      return QString::fromUtf8(home_text::kLinkReachableTip);
    case LinkSeen::failed:
      return QString::fromUtf8(home_text::kLinkFailedTip);
    case LinkSeen::none:
      break;
  }
  return {};
}

// The same record but perhaps for its place in the list.
bool sameButOrder(const DeviceItem& a, const DeviceItem& b) {
  if (a.listorder == b.listorder) return a == b;
  DeviceItem placed = a;
  placed.listorder = b.listorder;
  return placed == b;
}
}  // namespace

DeviceListModel::DeviceListModel(HomePageController* controller, QObject* parent)
    : QAbstractListModel(parent),
      m_controller(controller ? controller : ControllerRegistry::find<HomePageController>()) {
  m_routeName = [] {
    AppShell* shell = AppShell::instance();
    return shell ? shell->currentRouteName() : QString();
  };
  if (m_controller) {
    connect(m_controller, &HomePageController::deviceListChanged, this, &DeviceListModel::rebuild);
    connect(m_controller, &HomePageController::onlineStatusChanged, this, &DeviceListModel::handleOnlineStatusChanged);
  }
  rebuild();
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return m_rows[row].tag;
    case kDeviceIdRole:
      return m_rows[row].id;
    case Qt::ToolTipRole:
      return linkSeenTip(m_views[static_cast<size_t>(row)].link);
    case kTileViewRole:
      return QVariant::fromValue(static_cast<const void*>(&m_views[static_cast<size_t>(row)]));
    default:
      return {};
  }
}

ProductTileState* DeviceListModel::tileState(int deviceId) const {
  auto it = m_states.find(deviceId);
  return it == m_states.end() ? nullptr : it->second;
}

void DeviceListModel::toggleEditMode() {
  m_editMode = !m_editMode;
  Q_EMIT editModeChanged(m_editMode);
  if (!m_rows.isEmpty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

bool DeviceListModel::takeUnchangedTiles(const QList<DeviceItem>& rows, const QList<ProductItem>& products,
                                         const ProductTileState::Refresh& refresh, bool ping) {
  if (m_rows.isEmpty() || rows.size() != m_rows.size() || !products.isSharedWith(m_products)) return false;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const DeviceItem& now = rows[i];
    const DeviceItem& shown = m_rows[i];
    if (now.id != shown.id) return false;
    if (!sameButOrder(now, shown)) return false;
    if (m_views[size_t(i)].visible && !m_states.count(now.id)) return false;
  }
  // The same device and catalogue give the same product; what can change
  // on its own is asked as a build asks it.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const DeviceItem& d = rows[i];
    const TileView& view = m_views[size_t(i)];
    if (!view.visible) continue;
    const bool online = m_states.at(d.id)->onlineStatus(d, refresh, ping) == ProductTileState::Status::online;
    if (online != view.online) return false;
    if (m_controller && m_controller->linkSeen(d) != view.link) return false;
  }
  for (const DeviceItem& d : rows)
    if (!m_views[size_t(&d - rows.data())].visible) lookupTileProduct(products, d);  // still none: logged again
  m_rows = rows;
  return true;
}

void DeviceListModel::rebuild() {
  m_rebuilding = true;
  QList<DeviceItem> rows =
      m_controller ? HomePageController::dedupeDevicesById(m_controller->devices) : QList<DeviceItem>();
  const QList<ProductItem> products = m_controller ? m_controller->allProducts : QList<ProductItem>();
  const bool ping = shouldPingRoute(m_routeName ? m_routeName() : QString());
  QPointer<HomePageController> controller = m_controller;
  const ProductTileState::Refresh refresh = [controller](DeviceItem d) -> QCoro::Task<bool> {
    if (!controller) return []() -> QCoro::Task<bool> { co_return false; }();
    return controller->refreshOnlineStatus(std::move(d));
  };
  if (takeUnchangedTiles(rows, products, refresh, ping)) {
    m_rebuilding = false;
    Q_EMIT rebuilt();
    return;
  }
  beginResetModel();
  m_rows = std::move(rows);
  m_products = products;

  // Tile states follow their device id; those of vanished ids go.
  QSet<int> ids;
  for (const DeviceItem& d : m_rows) ids.insert(d.id);
  for (auto it = m_states.begin(); it != m_states.end();) {
    if (!ids.contains(it->first)) {
      it->second->deleteLater();
      it = m_states.erase(it);
    } else {
      ++it;
    }
  }
  m_views.clear();
  m_views.reserve(static_cast<size_t>(m_rows.size()));
  // Devices of one kind share their product: it is looked up once (a miss
  // is looked up, and logged, for each device as before).
  QHash<QString, ProductItem> productOfKind;
  for (const DeviceItem& d : m_rows) {
    std::optional<ProductItem> product;
    if (const auto known = productOfKind.constFind(d.kxId); known != productOfKind.constEnd()) {
      product = *known;
    } else {
      product = lookupTileProduct(products, d);
      if (product) productOfKind.insert(d.kxId, *product);
    }
    bool online = false;
    if (product) {
      ProductTileState*& state = m_states[d.id];
      if (!state) {
        state = new ProductTileState(this);
        const int id = d.id;
        connect(state, &ProductTileState::statusChanged, this, [this, id] { handleStatusChanged(id); });
      }
      online = state->onlineStatus(d, refresh, ping) == ProductTileState::Status::online;
    }
    TileView view = makeTileView(product, d, TileMode::home, online);
    if (view.visible && m_controller) view.link = m_controller->linkSeen(d);
    m_views.push_back(std::move(view));
  }
  endResetModel();
  m_rebuilding = false;
  Q_EMIT rebuilt();
}

void DeviceListModel::handleStatusChanged(int deviceId) {
  if (m_rebuilding) return;
  ProductTileState* state = tileState(deviceId);
  if (!state) return;
  for (int row = 0; row < m_rows.size(); ++row) {
    if (m_rows[row].id != deviceId) continue;
    m_views[static_cast<size_t>(row)].online =
        m_views[static_cast<size_t>(row)].visible && state->current() == ProductTileState::Status::online;
    Q_EMIT dataChanged(index(row), index(row));
  }
}

void DeviceListModel::handleOnlineStatusChanged(int deviceId) {
  ProductTileState* state = tileState(deviceId);
  if (!state) return;
  state->forget();
  rebuild();
}

void DeviceListModel::tap(int row, QPointer<PageContext> context) {
  if (!m_controller || row < 0 || row >= m_rows.size() || !m_views[static_cast<size_t>(row)].visible) return;
  startDetached(m_controller->onLogin(context, m_rows[row]), QStringLiteral("home open device"));
}

void DeviceListModel::edit(int row) {
  if (!m_controller || row < 0 || row >= m_rows.size() || !m_views[static_cast<size_t>(row)].visible) return;
  startDetached(m_controller->onPressEdit(m_rows[row]), QStringLiteral("home edit device"));
}

QCoro::Task<void> DeviceListModel::moveDevice(int from, int to) {
  const int n = static_cast<int>(m_rows.size());
  if (!m_controller || from < 0 || from >= n || to < 0 || to >= n || from == to) co_return;
  QList<DeviceItem> rows = m_rows;
  const DeviceItem moved = rows.takeAt(from);
  rows.insert(to, moved);
  QPointer<HomePageController> controller = m_controller;
  co_await controller->applyReorder(rows);
}

}  // namespace brelo
