#pragma once
// The logic of a layout's stream control: which stream URL its bound
// variable selects, the border it draws, its placeholder texts, and the
// tap actions with their one-at-a-time guard. No drawing here.
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/actions/layout_action_executor.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

// The URLs of a table read as a list: each key, then each value, that looks
// like a stream URL, trimmed, first occurrence kept.
QStringList inferredStreamUrls(const StreamUrlTable& table);
// The URL the control shows for the variable's current value; empty: none.
// `variable` is the bound variable, or null when there is none.
QString effectiveStreamUrl(const RTSPComponent& component, const LayoutVariablePtr& variable);

inline constexpr const char* kRtspShowBoundaryKey = "rtspShowBoundary";
inline constexpr const char* kRtspBoundaryWidthKey = "rtspBoundaryWidth";
inline constexpr const char* kRtspBoundaryColorKey = "rtspBoundaryColor";
inline constexpr double kRtspMaxBoundaryWidth = 12.0;
inline constexpr quint32 kRtspDefaultBoundaryColor = 0xFF9E9E9E;

struct RtspBoundary {
  bool show = true;
  double width = 1.0;  // 0 to 12
  quint32 argb = kRtspDefaultBoundaryColor;

  // The width actually drawn: 0 when hidden.
  double drawnWidth() const { return show ? width : 0.0; }
};
RtspBoundary rtspBoundaryFromStyle(const JsonValue& style);

// Below this size the placeholder shows neither icon nor text.
inline constexpr double kRtspMinMessageSide = 64.0;
bool rtspTooSmallForMessage(double width, double height);

// The message of the placeholder: none in run mode, the paused or empty
// edit texts in edit mode.
std::optional<QString> rtspPlaceholderMessage(bool editMode, const QString& effectiveUrl);

// Runs a stream preview's tap actions through the layout action menu: one
// runs at once, several offer a choice first; a tap while the previous one
// is still being handled is ignored.
class RtspTapActions {
 public:
  // Picks one of `labels`; none when dismissed.
  using ChooseFn = std::function<QCoro::Task<std::optional<int>>(QStringList labels)>;
  // success, and the message "Action failed" on failure.
  using ResultFn = std::function<void(bool success, std::optional<QString> message)>;

  RtspTapActions() : m_busy(std::make_shared<bool>(false)) {}
  bool isRunning() const;

  // False when ignored, dismissed or failed. `onResult` is called only
  // after an action ran.
  QCoro::Task<bool> handleTap(QList<LayoutActionItem> items, LayoutActionExecutor executor, ChooseFn choose,
                              ResultFn onResult) const;

 private:
  // Names this control to the action menu while a tap is handled; copies
  // share it.
  std::shared_ptr<bool> m_busy;
};

}  // namespace brelo::kx7
