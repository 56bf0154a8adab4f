#include "feature/devices/kx7/persistence/layout_drafts.h"

#include "common/json.h"
#include "data/app_data.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"

namespace brelo::kx7 {

QString LayoutDrafts::key(int deviceId) { return QStringLiteral("kx7_layout_draft_") + QString::number(deviceId); }

void LayoutDrafts::keep(int deviceId, const LayoutModel& layout) {
  AppData::setNow(key(deviceId), jsonEncode(layout.toJson()));
}

bool LayoutDrafts::exists(int deviceId) {
  const std::optional<QString> text = AppData::getNow(key(deviceId));
  return text && !text->isEmpty();
}

std::unique_ptr<LayoutModel> LayoutDrafts::find(int deviceId) {
  const std::optional<QString> text = AppData::getNow(key(deviceId));
  if (!text || text->isEmpty()) return nullptr;
  return deserializeStrictThenLenient(jsonDecode(*text));
}

void LayoutDrafts::drop(int deviceId) { AppData::removeNow(key(deviceId)); }

}  // namespace brelo::kx7
