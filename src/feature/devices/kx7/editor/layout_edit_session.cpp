#include "feature/devices/kx7/editor/layout_edit_session.h"

#include "common/json.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"

namespace brelo::kx7 {

void LayoutEditSession::beginSession(const LayoutModel& model) {
  QString text = jsonEncode(model.toJson());
  m_snapshotJson = std::move(text);
  m_isDirty = false;
}

void LayoutEditSession::endSession() {
  m_snapshotJson.reset();
  m_isDirty = false;
}

void LayoutEditSession::discard(LayoutModel& model) {
  if (!m_snapshotJson || m_snapshotJson->isEmpty()) return;
  const Json decoded = jsonDecode(*m_snapshotJson);
  const std::unique_ptr<LayoutModel> restored = deserializeStrictThenLenient(decoded);
  model.replaceContentsFrom(*restored);
  m_isDirty = false;
}

}  // namespace brelo::kx7
