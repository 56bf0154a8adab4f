#include "feature/home_list/product_tile_state.h"

#include <QHash>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/home_list/home_constants.h"

namespace brelo {

std::optional<ProductItem> lookupTileProduct(const QList<ProductItem>& products, const DeviceItem& device) {
  if (products.isEmpty()) return std::nullopt;
  const ProductItem* found = nullptr;
  int matches = 0;
  for (const ProductItem& p : products) {
    if (p.kxId != device.kxId) continue;
    ++matches;
    found = &p;
  }
  if (matches != 1) {
    debugLog(QString::fromUtf8(home_text::kLogTileNoProduct) + device.kxId);
    return std::nullopt;
  }
  return *found;
}

QString tileDesignation(const ProductItem& product, const DeviceItem& device) {
  bool ok = false;
  const QString id = device.kxId;
  const int value = id.toInt(&ok);
  if (!id.isEmpty() && ok && value >= 0) return QString::fromUtf8(home_text::kDesignationPrefix) + id;
  return product.modelName;
}

QString onlineStatusKey(const DeviceItem& device) {
  return QString::number(device.id) + QLatin1Char('|') + device.ipaddr + QLatin1Char('|') + device.kxId;
}

bool shouldPingRoute(const QString& currentRouteName) {
  return currentRouteName.isEmpty() || currentRouteName == QLatin1String(home_text::kRouteHome) ||
         currentRouteName == QLatin1String(home_text::kRouteHomeAlias);
}

bool isRemoteCategory(const QString& category) {
  // The catalogue files spell the category "Remotes".
  return category == QLatin1String("Remote") || category == QLatin1String("Remotes");
}

ushort tileKindGlyph(const QString& category) {
  // Code points of the icon font; the core cannot include widgets/icon_names.h,
  // so each carries its Material name (the home tile tests compare them with
  // the named constants).
  static const QHash<QString, ushort> glyphs{
      {QStringLiteral("AV Network Switches"), 0xe328},      // router
      {QStringLiteral("AV over IP"), 0xe8c2},               // settings_input_hdmi
      {QStringLiteral("Matrices and Processors"), 0xe3ec},  // grid_on
      {QStringLiteral("Audio"), 0xe32d},                    // speaker
      {QStringLiteral("Control"), 0xe913},                  // touch_app
      {QStringLiteral("Presentation"), 0xe0df},             // present_to_all
      {QStringLiteral("Remotes"), 0xe8c7},                  // settings_remote
      {QStringLiteral("Remote"), 0xe8c7},                   // settings_remote
  };
  return glyphs.value(category, 0xe337);  // devices_other
}

TileView makeTileView(const std::optional<ProductItem>& product, const DeviceItem& device, TileMode mode,
                      bool online) {
  TileView v;
  v.mode = mode;
  if (!product) return v;
  v.visible = true;
  v.modelName = product->modelName;
  v.designation = tileDesignation(*product, device);
  v.kindGlyph = tileKindGlyph(product->category);
  v.secondLine = mode == TileMode::home ? device.tag : product->displayName;
  v.buttonTooltip = QString::fromUtf8(mode == TileMode::home ? home_text::kEditDevice : home_text::kDetails);
  v.imagePath = product->image;
  v.remotePicture = isRemoteCategory(product->category);
  v.online = mode == TileMode::home && online;
  return v;
}

ProductTileState::Status ProductTileState::onlineStatus(const DeviceItem& device, const Refresh& refresh,
                                                        bool shouldPing) {
  const QString key = onlineStatusKey(device);
  if (m_key && *m_key == key) return m_status;
  m_key = key;
  ++m_evaluations;
  const int generation = ++m_generation;
  if (!shouldPing || !refresh) {
    m_status = Status::offline;
    return m_status;
  }
  m_status = Status::pending;
  startDetached(resolve(refresh(device), generation), QStringLiteral("tile online status"));
  return m_status;
}

void ProductTileState::forget() {
  m_key.reset();
  ++m_generation;
  m_status = Status::pending;
}

QCoro::Task<void> ProductTileState::resolve(QCoro::Task<bool> task, int generation) {
  QPointer<ProductTileState> self(this);
  bool online = false;
  try {
    online = co_await std::move(task);
  } catch (...) {
    // A failed status counts as not online.
    online = false;
  }
  if (!self || generation != m_generation) co_return;
  const Status next = online ? Status::online : Status::offline;
  if (next == m_status) co_return;
  m_status = next;
  Q_EMIT statusChanged();
}

}  // namespace brelo
