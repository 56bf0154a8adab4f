#include "feature/mcp/domains/dante/mcp_dante_context.h"

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"
#include "feature/devices/remotes/dante/dante_session_store.h"
#include "feature/devices/remotes/dante/device.h"
#include "feature/mcp/mcp_app_context.h"

namespace brelo::mcp_dante {

using namespace remotes::dante;

namespace {

DeviceItem requireDanteItem(const QString& deviceIdText) {
  bool ok = false;
  const int id = deviceIdText.trimmed().toInt(&ok);
  if (!ok) throw McpAppContextException(QStringLiteral("device_id required"), QStringLiteral("bad_args"));
  for (const DeviceItem& d : DeviceData::allDevices()) {
    if (d.id != id) continue;
    if (d.kxId != QLatin1String("-15"))
      throw McpAppContextException(QStringLiteral("Device %1 is not a Dante controller (kxId -15)").arg(id),
                                   QStringLiteral("not_dante"));
    return d;
  }
  throw McpAppContextException(QStringLiteral("Unknown device_id: %1").arg(id), QStringLiteral("not_found"));
}

// Writes are refused while the record's data cannot be read, so the caller
// is never told that something was saved when nothing was.
void requireWritable(const DanteSessionStore& store) {
  if (store.corrupt())
    throw McpAppContextException(
        QStringLiteral("Dante session data of device %1 is not readable; nothing was saved").arg(store.item().id),
        QString::fromLatin1(kStoreCorruptCode));
}

// A live apply: a device for this call only, reaching the controller's
// manual devices (discovery is not started).
QCoro::Task<DanteRouteApplyResult> liveApply(const DanteSessionStore& store, QList<DanteRouteEntry> routes) {
  auto device = std::make_unique<Device>();
  device->item = store.item();
  device->protocolVersion = store.loadProtocolVersion();
  device->discovery()->seedManualDevices(store.loadManualDevices());
  auto running = device->applyRoutes(std::move(routes));
  DanteRouteApplyResult result = co_await std::move(running);
  device->dispose();
  co_return result;
}

QCoro::Task<Json> storeApplied(DanteSessionStore& store, DanteSubscriptionMap loaded,
                               const DanteRouteApplyResult& result) {
  const DanteSubscriptionMap applied = result.toSubscriptionMap();
  for (auto it = applied.begin(); it != applied.end(); ++it) loaded.insert(it.key(), it.value());
  co_await store.saveOptimisticSubs(loaded);
  co_await store.saveLastKnownSubs(applied);
  co_return Json();
}

DanteSubscriptionMap subscriptionMapOf(const QList<DanteRouteEntry>& routes) {
  DanteRouteSheet sheet;
  sheet.routes = routes;
  return sheet.toSubscriptionMap();
}

// A sheet without a single valid route would replace the routes (and, with
// execute, the network's) by nothing. Only a route list that is empty on
// purpose clears them; anything else is refused with what was dropped.
void requireRoutesOrEmptyList(const DanteRouteSheet& sheet, const QString& source) {
  if (!sheet.routes.isEmpty() || sheet.emptyRouteList) return;
  QString text = QStringLiteral(
                     "%1 holds no valid route (each needs rxDevice, rxChannelId from 1 to %2, txDevice and "
                     "txChannel); nothing was changed.")
                     .arg(source)
                     .arg(kDanteMaxChannelId);
  text += sheet.dropped.count > 0 ? QStringLiteral(" Dropped: ") + sheet.dropped.text()
                                  : QStringLiteral(" It lists no route.");
  throw McpAppContextException(text, QStringLiteral("bad_args"));
}

Json presetsJson(const QList<DanteRoutePreset>& presets) {
  Json list = Json::array();
  for (const auto& p : presets) list.push_back(p.toJson());
  return list;
}

}  // namespace

QCoro::Task<Json> listControllers() {
  Json out = Json::array();
  for (const DeviceItem& d : DeviceData::allDevices()) {
    if (d.kxId != QLatin1String("-15")) continue;
    const DanteSessionStore store(d);
    Json names = Json::array();
    for (const auto& p : store.loadPresets()) names.push_back(p.name);
    Json row = Json::object();
    row["device_id"] = QString::number(d.id);
    row["name"] = d.tag.isEmpty() ? d.displayName : d.tag;
    row["presets"] = std::move(names);
    row["route_count"] = store.loadOptimisticSubs().size();
    out.push_back(std::move(row));
  }
  co_return out;
}

QCoro::Task<Json> getRoutes(QString deviceId) {
  const DeviceItem item = requireDanteItem(deviceId);
  const DanteSessionStore store(item);
  Json out = Json::object();
  out["device_id"] = QString::number(item.id);
  out["sheet"] = DanteRouteSheet::fromSubscriptions(store.loadOptimisticSubs(), item.tag).toJson();
  out["presets"] = presetsJson(store.loadPresets());
  out["last_known"] = DanteRouteSheet::fromSubscriptions(store.loadLastKnownSubs()).toJson();
  co_return out;
}

QCoro::Task<Json> setRoutes(QString deviceId, bool execute, std::optional<Json> routes, std::optional<QString> sheetText) {
  const DeviceItem item = requireDanteItem(deviceId);
  DanteSessionStore store(item);
  DanteRouteSheet sheet;
  // A sheet the reader refuses is the caller's mistake, with the reader's text.
  try {
    if (sheetText && !sheetText->trimmed().isEmpty()) {
      sheet = DanteRouteSheet::parse(*sheetText);
      requireRoutesOrEmptyList(sheet, QStringLiteral("sheet_json"));
    } else if (!routes) {
      throw McpAppContextException(QStringLiteral("Provide routes[] or sheet_json"), QStringLiteral("bad_args"));
    } else {
      sheet = DanteRouteSheet::fromJson(Json{{"routes", *routes}});
      requireRoutesOrEmptyList(sheet, QStringLiteral("routes[]"));
    }
  } catch (const DanteFormatError& e) {
    throw McpAppContextException(e.message, QStringLiteral("bad_args"));
  }
  requireWritable(store);
  const DanteSubscriptionMap loaded = sheet.toSubscriptionMap();
  co_await store.saveOptimisticSubs(loaded);
  Json out = Json::object();
  out["loaded"] = true;
  if (!execute) {
    out["applied"] = false;
    out["route_count"] = sheet.routes.size();
    co_return out;
  }
  const DanteRouteApplyResult result = co_await liveApply(store, sheet.routes);
  co_await storeApplied(store, loaded, result);
  out["applied"] = true;
  out["ok"] = result.okCount();
  out["failed"] = result.failCount();
  co_return out;
}

QCoro::Task<Json> applyPreset(QString deviceId, bool execute, QString presetName) {
  const DeviceItem item = requireDanteItem(deviceId);
  DanteSessionStore store(item);
  std::optional<DanteRoutePreset> preset;
  for (const auto& p : store.loadPresets())
    if (p.name == presetName) {
      preset = p;
      break;
    }
  if (!preset)
    throw McpAppContextException(QStringLiteral("Unknown preset: ") + presetName, QStringLiteral("not_found"));
  requireWritable(store);
  const DanteSubscriptionMap loaded = subscriptionMapOf(preset->routes);
  co_await store.saveOptimisticSubs(loaded);
  Json out = Json::object();
  if (!execute) {
    out["applied"] = false;
    out["loaded"] = true;
    out["preset"] = preset->name;
    out["route_count"] = preset->routes.size();
    co_return out;
  }
  const DanteRouteApplyResult result = co_await liveApply(store, preset->routes);
  co_await storeApplied(store, loaded, result);
  out["applied"] = true;
  out["preset"] = preset->name;
  out["ok"] = result.okCount();
  out["failed"] = result.failCount();
  co_return out;
}

QCoro::Task<Json> savePreset(QString deviceId, std::optional<QString> notes, QString presetName) {
  const DeviceItem item = requireDanteItem(deviceId);
  DanteSessionStore store(item);
  const QString name = presetName.trimmed();
  if (name.isEmpty()) throw McpAppContextException(QStringLiteral("preset_name required"), QStringLiteral("bad_args"));
  requireWritable(store);
  DanteRoutePreset preset;
  preset.name = name;
  preset.routes = DanteRouteSheet::fromSubscriptions(store.loadOptimisticSubs()).routes;
  preset.savedAt = danteUtcNow();
  preset.notes = notes;
  co_await store.upsertPreset(preset);
  Json out = Json::object();
  out["saved"] = true;
  out["preset"] = preset.toJson();
  co_return out;
}

}  // namespace brelo::mcp_dante
