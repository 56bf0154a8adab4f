#include "feature/devices/remotes/vorrin_decoder_cgi/layout_preset_store.h"

#include <functional>
#include <map>
#include <memory>

#include "common/async/async_serial.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"

namespace brelo::remotes {
namespace {

namespace v = vorrin;

// One chain per record: its id when stored, else the record object itself.
std::map<QString, std::shared_ptr<AsyncSerial>>& locks() {
  static std::map<QString, std::shared_ptr<AsyncSerial>> map;
  return map;
}

QString recordKey(const DeviceItem& item) {
  if (item.id >= 0) return QStringLiteral("id:") + QString::number(item.id);
  return QStringLiteral("obj:") + QString::number(reinterpret_cast<quintptr>(&item));
}

Json parseData(const QString& text) {
  if (text.trimmed().isEmpty()) return Json::object();
  try {
    Json value = jsonDecode(text);
    if (value.is_object()) return value;
  } catch (const std::exception&) {
  }
  return Json::object();
}

QCoro::Task<void> writeMap(DeviceItem& item, const Json& map) {
  item.data = jsonEncode(map);
  if (item.id >= 0) {
    const int id = item.id;
    co_await DeviceData::updateDevice(id, item);
  }
}

QCoro::Task<void> mutate(DeviceItem& item, std::function<void(Json&)> change) {
  const QString key = recordKey(item);
  std::shared_ptr<AsyncSerial> chain = locks()[key];
  if (!chain) {
    chain = std::make_shared<AsyncSerial>();
    locks()[key] = chain;
  }
  co_await chain->acquire();
  std::exception_ptr failure;
  try {
    Json map = parseData(item.data);
    change(map);
    co_await writeMap(item, map);
  } catch (...) {
    failure = std::current_exception();
  }
  chain->release();
  if (!chain->busy()) {
    const auto it = locks().find(key);
    if (it != locks().end() && it->second == chain) locks().erase(it);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

QList<VorrinLayoutPreset> VorrinLayoutPresetStore::load(const DeviceItem& item) {
  const Json map = parseData(item.data);
  QList<VorrinLayoutPreset> presets;
  const Json* list = jsonFind(map, v::kPresetsKey);
  if (!list || !list->is_array()) return presets;
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    // One bad entry must not hide the good ones: the next save would drop them.
    try {
      presets.append(VorrinLayoutPreset::fromJson(e));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("VorrinLayoutPresetStore: skipped a stored preset: ") + QString::fromUtf8(error.what()));
    }
  }
  return presets;
}

QCoro::Task<void> VorrinLayoutPresetStore::save(DeviceItem& item, QList<VorrinLayoutPreset> presets) {
  auto change = [presets](Json& map) {
    Json list = Json::array();
    for (const auto& p : presets)
      if (!p.builtIn()) list.push_back(p.toJson());
    map[v::kPresetsKey] = std::move(list);
  };
  co_await mutate(item, change);
}

QStringList VorrinLayoutPresetStore::loadFavoriteIds(const DeviceItem& item) {
  const Json map = parseData(item.data);
  const Json* list = jsonFind(map, v::kFavoriteIdsKey);
  if (!list || !list->is_array())
    return {QLatin1String(v::kBuiltin1x1Id), QLatin1String(v::kBuiltin2x2Id)};
  QStringList ids;
  for (const Json& e : *list)
    if (e.is_string() && !e.get_ref<const std::string&>().empty()) ids.append(e.get<QString>());
  return ids;
}

QCoro::Task<void> VorrinLayoutPresetStore::saveFavoriteIds(DeviceItem& item, QStringList ids) {
  auto change = [ids](Json& map) { map[v::kFavoriteIdsKey] = ids; };
  co_await mutate(item, change);
}

QCoro::Task<void> VorrinLayoutPresetStore::toggleFavorite(DeviceItem& item, QString id) {
  QStringList ids = loadFavoriteIds(item);
  const qsizetype at = ids.indexOf(id);
  if (at >= 0) ids.removeAt(at);
  else ids.append(id);
  co_await saveFavoriteIds(item, ids);
}

VorrinPollMode VorrinLayoutPresetStore::loadPollMode(const DeviceItem& item) {
  const Json map = parseData(item.data);
  const Json* value = jsonFind(map, v::kPollModeKey);
  if (!value) return VorrinPollMode::off;
  return VorrinPollModes::tryParse(*value).value_or(VorrinPollMode::off);
}

QCoro::Task<void> VorrinLayoutPresetStore::savePollMode(DeviceItem& item, VorrinPollMode mode) {
  auto change = [mode](Json& map) { map[v::kPollModeKey] = VorrinPollModes::name(mode); };
  co_await mutate(item, change);
}

std::optional<VorrinDecoderCurrentState> VorrinLayoutPresetStore::loadCurrentState(const DeviceItem& item) {
  const Json map = parseData(item.data);
  const Json* value = jsonFind(map, v::kCurrentStateKey);
  if (!value || !value->is_object()) return std::nullopt;
  try {
    return VorrinDecoderCurrentState::fromJson(*value);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("VorrinLayoutPresetStore: stored state unreadable: ") + QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

QCoro::Task<void> VorrinLayoutPresetStore::saveCurrentState(DeviceItem& item, VorrinDecoderCurrentState state) {
  // The state's JSON is computed when this write's turn comes.
  auto change = [state](Json& map) { map[v::kCurrentStateKey] = state.toJson(); };
  co_await mutate(item, change);
}

int VorrinLayoutPresetStore::pendingRecordCount() { return int(locks().size()); }

}  // namespace brelo::remotes
