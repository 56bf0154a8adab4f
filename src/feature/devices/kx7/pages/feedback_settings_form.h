#pragma once
// The layout-wide switch for the runtime controls' action bubbles, kept in
// the layout metadata and written only when the dialog is saved.
#include <QObject>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace feedback_settings_text {
inline constexpr const char* kTitle = "Feedback Settings";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kSwitchTitle = "Action overlays";
inline constexpr const char* kSwitchSubtitle = "Optional highlight after actions. Off by default.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kMetadataKey = "showFeedbackBubbles";
}  // namespace feedback_settings_text

// The stored flag; anything but a stored true (no metadata, no key, another
// type from a hand-edited file) reads as off.
bool layoutShowsFeedbackBubbles(const LayoutModel& layout);

class FeedbackSettingsForm : public QObject {
  Q_OBJECT
 public:
  explicit FeedbackSettingsForm(LayoutModel& layout, QObject* parent = nullptr);

  bool showBubbles() const { return m_showBubbles; }
  void setShowBubbles(bool on);
  // Writes the flag (also when unchanged).
  void save();

 Q_SIGNALS:
  void changed();

 private:
  LayoutModel& m_layout;
  bool m_showBubbles;
};

}  // namespace brelo::kx7
