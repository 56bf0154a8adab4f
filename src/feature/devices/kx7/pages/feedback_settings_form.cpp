#include "feature/devices/kx7/pages/feedback_settings_form.h"

#include "common/json.h"

namespace brelo::kx7 {

using namespace feedback_settings_text;

bool layoutShowsFeedbackBubbles(const LayoutModel& layout) {
  if (!layout.metadata || !layout.metadata->is_object()) return false;
  const auto it = layout.metadata->find(kMetadataKey);
  return it != layout.metadata->end() && it->is_boolean() && it->get<bool>();
}

FeedbackSettingsForm::FeedbackSettingsForm(LayoutModel& layout, QObject* parent)
    : QObject(parent), m_layout(layout), m_showBubbles(layoutShowsFeedbackBubbles(layout)) {}

void FeedbackSettingsForm::setShowBubbles(bool on) {
  if (m_showBubbles == on) return;
  m_showBubbles = on;
  emit changed();
}

void FeedbackSettingsForm::save() {
  if (!m_layout.metadata || !m_layout.metadata->is_object()) m_layout.metadata = std::make_shared<Json>(Json::object());
  (*m_layout.metadata)[kMetadataKey] = m_showBubbles;
}

}  // namespace brelo::kx7
