#include "feature/devices/kx7/pages/layout_stored_base.h"

#include <future>

#include "common/json.h"
#include "common/json_same.h"
#include "feature/devices/kx7/persistence/layout_storage.h"

namespace brelo::kx7 {

namespace layout_stored_base_detail {

Json withoutEpoch(Json map) {
  if (map.is_object()) map.erase("lastModifiedEpochMs");
  return map;
}

}  // namespace layout_stored_base_detail

LayoutStoredBase::Check LayoutStoredBase::compare(const QString& baseText, const QString& storedText) {
  Check out;
  out.storedText = storedText;
  if (storedText == baseText) return out;
  // The two texts are read side by side: on a large layout each read is the
  // bulk of the check, which the Save waits for.
  auto reading = std::async(std::launch::async,
                            [baseText] { return layout_stored_base_detail::withoutEpoch(storedLayoutMap(baseText)); });
  const Json after = layout_stored_base_detail::withoutEpoch(storedLayoutMap(storedText));
  const Json before = reading.get();
  if (sameJson(before, after)) return out;
  out.changes = summarizeLayoutChanges(before, after);
  // Texts that differ only in form still differ: say so rather than nothing.
  if (out.changes.isEmpty()) out.changes.settingsChanged = true;
  out.movedOn = true;
  return out;
}

LayoutStoredBase::Check LayoutStoredBase::check(const DeviceItem& record, const LayoutModel* own) {
  const QString stored = LayoutStorage::storedText(record);
  if (!m_text) return Check{false, {}, stored};
  if (stored == *m_text) return Check{false, {}, stored};
  if (const std::optional<QString> mine = LayoutStorage::lastTextWrittenFrom(record, own, m_text); mine && *mine == stored) {
    take(stored);
    return Check{false, {}, stored};
  }
  if (m_lastMovedOn && m_lastMovedOn->storedText == stored) return *m_lastMovedOn;
  Check out = compare(*m_text, stored);
  if (out.movedOn) m_lastMovedOn = out;
  else take(stored);
  return out;
}

}  // namespace brelo::kx7
