#include "feature/devices/kx7/persistence/layout_drafts.h"

#include "common/json.h"
#include "data/app_data.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"

namespace brelo::kx7 {

QString LayoutDrafts::key(int deviceId) { return QStringLiteral("kx7_layout_draft_") + QString::number(deviceId); }

QString LayoutDrafts::baseKey(int deviceId) {
  return QStringLiteral("kx7_layout_draft_base_") + QString::number(deviceId);
}

void LayoutDrafts::keep(int deviceId, const LayoutModel& layout, const std::optional<QString>& baseText) {
  // The base goes first: a draft is never found with another draft's base.
  if (baseText) AppData::setNow(baseKey(deviceId), *baseText);
  else AppData::removeNow(baseKey(deviceId));
  AppData::setNow(key(deviceId), jsonEncode(layout.toJson()));
}

std::optional<QString> LayoutDrafts::baseText(int deviceId) { return AppData::getNow(baseKey(deviceId)); }

bool LayoutDrafts::exists(int deviceId) {
  const std::optional<QString> text = AppData::getNow(key(deviceId));
  return text && !text->isEmpty();
}

std::unique_ptr<LayoutModel> LayoutDrafts::find(int deviceId) {
  const std::optional<QString> text = AppData::getNow(key(deviceId));
  if (!text || text->isEmpty()) return nullptr;
  return deserializeStrictThenLenient(jsonDecode(*text));
}

void LayoutDrafts::drop(int deviceId) {
  AppData::removeNow(key(deviceId));
  AppData::removeNow(baseKey(deviceId));
}

}  // namespace brelo::kx7
