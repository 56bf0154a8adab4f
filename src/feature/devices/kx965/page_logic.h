#pragma once
// KX-965 video wall processor: what the Wall, Video and Settings tabs decide
// and send, without a window. Every change goes into the driver's status map
// at once and out as one '#' command line; the tabs never read the answers.
#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/refresh_timer.h"

class QTimer;

namespace brelo::kx965 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace endpoints {
inline constexpr const char* kMirror = "mirror_set";
inline constexpr const char* kEdge = "edge_set";
// With a dot, unlike the others: the device's own spelling.
inline constexpr const char* kRotate = "rotate.set";
inline constexpr const char* kFormat = "format_set";
inline constexpr const char* kSplicing = "splicing_set";
}  // namespace endpoints

// The command lines; the arguments in order.
namespace lines {
inline constexpr const char* kMirror = "#mirror mode=%1";
inline constexpr const char* kEdgeX = "#edge x=%1";
inline constexpr const char* kEdgeY = "#edge y=%1";
inline constexpr const char* kRotate = "#rotate out%1 data=%2";
inline constexpr const char* kSplice = "#splice h=%1 v=%2 c=%3";
inline constexpr const char* kMap = "#map out%1 data=%2";
inline constexpr const char* kInput = "#splice input=%1";
inline constexpr const char* kFormat = "#video_d out%1 format=%2";
inline constexpr const char* kEdid = "#edid_d in%1 data=%2";
}  // namespace lines

inline constexpr const char* kSettingsPollTag = "settings_page";
inline constexpr const char* kLogDrop = "target: %1, origin: %2";

// Refresh pauses of the tabs, in ms.
inline constexpr int kPauseMs = 1000;
inline constexpr int kRotatePauseWideMs = 3000;
inline constexpr int kRotatePauseTallMs = 2000;
inline constexpr int kDropPauseMs = 3000;

// A decimal status entry, or nothing when missing or not an integer.
std::optional<int> intEntry(const Device& device, const char* page, const QString& key);
QString textEntry(const Device& device, const char* page, const QString& key);

// --- Video tab ---
enum class EdgeAxis { horizontal, vertical };
enum class RotatePreset { none = 0, upright = 1, rotateAll = 2 };
inline constexpr const char* kRotatePresetTexts[] = {"---", "Default", "Rotate All"};

// The mirror mode shown when the tab starts: "m1", or 0.
int startMirror(const Device& device);
// Sends the mode; the status map keeps the device's "m1".
void chooseMirror(const DevicePtr& device, int mode);
// Nothing for an empty text; else stores "x1"/"y1" and sends it. True when sent.
bool submitEdge(const DevicePtr& device, EdgeAxis axis, const QString& text);
// Output `n` (1..9) rotated: "1"; upright (also when missing): false.
bool outputRotated(const Device& device, int n);
void toggleRotate(const DevicePtr& device, int n, bool wide);
// Both arrangements apply the preset; "---" only pauses and redraws.
void applyRotatePreset(const DevicePtr& device, RotatePreset preset);

// --- Wall tab ---
struct SpliceValues {
  int cols = 0;     // "s_x1", counted from 0
  int rows = 0;     // "s_y1"
  int cascade = 0;  // "s_g1"
};
SpliceValues spliceValues(const Device& device);
enum class SpliceField { cols, rows, cascade };
// Writes all four groups of the field and sends the whole splice line.
QCoro::Task<bool> setSplice(DevicePtr device, SpliceField field, int value);

struct WallCell {
  int position = 0;  // 1..9 for this unit's positions, 0 for another unit's
  int output = 0;    // the shown output, counted from 0 (positions only)
  QString label;     // "Out<k>" (positions only)
};
struct WallGrid {
  int cols = 1;
  int rows = 1;
  QList<WallCell> cells;  // rows x cols, row by row
};
// Missing or broken entries read as 0; at least one row and one column.
WallGrid wallGrid(const Device& device);
// The text of the floating tile while a cell is dragged.
QString dragTileText(int output);
// Swaps the two positions' outputs, re-derives the port table, redraws and
// sends the map line twice, one after the other.
QCoro::Task<void> dropOutput(DevicePtr device, int origin, int outputIndex, int target);
int wallInput(const Device& device);
QCoro::Task<bool> setWallInput(DevicePtr device, int input);

// --- Settings tab ---
// The output's format number, or none (missing or outside the list).
std::optional<int> outputFormat(const Device& device, int n);
std::optional<int> edidMode(const Device& device, int input);
void setFormat(const DevicePtr& device, int n, int format);
void setEdid(const DevicePtr& device, int input, int mode);
// The tab's own poll, replacing the one running before.
QTimer* startSettingsPoll(const DevicePtr& device, QPointer<PageContext> context,
                          std::chrono::milliseconds period = kDefaultRefreshPeriod);

}  // namespace brelo::kx965
