#pragma once
// What the KX-579 video page holds and does, without a window: the route of
// each output, the selection of the presets tabs (category, preset, the wall
// input) and their actions: a route choice, a user preset, a catalogue row,
// Clear and Apply.
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo::kx579 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace pageTexts {
inline constexpr const char* kVideoOutput = "Video Output";
inline constexpr const char* kVideoInput = "Video Input";
inline constexpr const char* kRouteHint = "-";
inline constexpr const char* kPresets = "Presets";
inline constexpr const char* kTabs[] = {"User", "Matrix", "Video Wall", "MultiView"};
inline constexpr const char* kNoPreset = "Select a preset for details";
inline constexpr const char* kInput = "Input: ";
inline constexpr const char* kInputHint = "Default";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kApply = "Apply";
inline constexpr const char* kPicturePath = "source/images/videowall_config/";
}  // namespace pageTexts

inline constexpr const char* kUserCategory = "User";
inline constexpr const char* kWallCategory = "Video Wall";

struct Selection {
  std::optional<QString> category;
  std::optional<QString> preset;
  std::optional<int> input;
};

// The 0-based input routed to output n (from 1), from "video.get" "o<n>".
std::optional<int> routedIndex(const Json& settings, int output);
// The input names of a ports map in its order.
QStringList inputNames(const Json& ports);
QString outputName(const Json& ports, int n);
// The catalogue entry of a selection, or null.
Json catalogueEntry(const Json& catalogue, const Selection& selection);
// The catalogue's rows of one category in row order: preset numbers.
QList<int> categoryRows(const char* category);

class VideoPageLogic : public QObject {
  Q_OBJECT
 public:
  explicit VideoPageLogic(DevicePtr device, QObject* parent = nullptr);
  DevicePtr device() const { return m_device; }
  const Selection& selection() const { return m_selection; }
  int tab() const { return m_tab; }

  // Output n (1..4) to input b (1..4).
  QCoro::Task<bool> chooseInput(int output, int input);
  // User preset button p (0..7): recalls device preset p + 1.
  void pressUserPreset(int p);
  void selectTab(int index);
  // A catalogue row of the shown tab.
  void tapRow(int preset);
  void chooseWallInput(int input);
  void clear();
  QCoro::Task<void> apply();

 Q_SIGNALS:
  // The page redraws.
  void changed();

 private:
  DevicePtr m_device;
  Selection m_selection;
  int m_tab = 0;
};

}  // namespace brelo::kx579
