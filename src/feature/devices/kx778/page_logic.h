#pragma once
// KX-778 multiview processor: what the Routing, Audio and IO Settings tabs
// decide and send, without a window. A change goes into the driver's status
// map at once and out as one '#' command line; routing and preset lines go
// with the login cookie (two tries), the audio and IO lines without.
#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx778 {

class Device;
using DevicePtr = std::shared_ptr<Device>;

namespace endpoints {
inline constexpr const char* kVideo = "video.set";
inline constexpr const char* kOutput = "output.set";
inline constexpr const char* kInput = "input.set";
// With an underscore, unlike the others: the device's own spelling.
inline constexpr const char* kAudioDelay = "audio_set";
}  // namespace endpoints

namespace lines {
inline constexpr const char* kRoute = "#video_d out%1 source=%2";
inline constexpr const char* kUserPreset = "#preset scene%1 exe=2";
inline constexpr const char* kFactoryPreset = "#preset mode%1 exe=2";
inline constexpr const char* kHdmiOnOff = "#audio_d out%1 hdmi_onoff=%2";
inline constexpr const char* kHdmiSource = "#audio_d out%1 hdmi_source=%2";
inline constexpr const char* kDecOnOff = "#audio_d out%1 dec_onoff=%2";
inline constexpr const char* kDecSource = "#audio_d out%1 dec_source=%2";
inline constexpr const char* kInputOnOff = "#video_d in%1 onoff=%2";
inline constexpr const char* kInputDelay = "#audio_d in%1 delay_value=%2";
inline constexpr const char* kOutputOnOff = "#video_d out%1 onoff=%2";
inline constexpr const char* kOutputFormat = "#video_d out%1 resolution=%2";
}  // namespace lines

// The output number that addresses all outputs at once.
inline constexpr int kAllOutputs = 255;
inline constexpr int kCommandAttempts = 2;

// A list entry of the status map, or none.
std::optional<int> listEntry(const Device& device, const char* key, int index);
// On when the entry equals 1.
bool switchOn(const Device& device, const char* key, int index);

// --- Routing tab ---
namespace categories {
inline constexpr const char* kUser = "User";
inline constexpr const char* kMatrix = "Matrix";
inline constexpr const char* kVideoWall = "Video Wall";
inline constexpr const char* kMultiView = "MultiView";
}  // namespace categories
inline constexpr const char* kPresetCategories[] = {categories::kUser, categories::kMatrix, categories::kVideoWall,
                                                    categories::kMultiView};
inline constexpr const char* kLogCategory = "category: ";
inline constexpr const char* kPresetPicturePrefix = "source/images/videowall_config/";

// The output's routed input, 1-based; none when it is no input of `ports`.
std::optional<int> routedInput(const Device& device, int output);
// The input names of `ports`, in the map's order.
QList<QString> inputNames(const Device& device);
QString outputName(const Device& device, int output);
// True when `input` (1-based) is the one `ports` marks as routed to `output`.
bool markedInput(const Device& device, int output, int input);
// Output 0..3 or kAllOutputs to input 1..4: the map and port table at once,
// then the line; the poll is held for the write.
QCoro::Task<bool> routeOutput(DevicePtr device, int output, int input);

// The preset choice of the Routing tab; it lives as long as the tab.
struct PresetSelection {
  QString category = QLatin1String(categories::kUser);
  QString preset;  // empty: none
};
// A tab tap that selects another tab: clears the preset, takes the tab's
// category, logs it and redraws the device's pages. False for the same tab.
bool selectCategoryTab(const DevicePtr& device, PresetSelection& selection, int from, int to);
// The first factory number of a category (0, 5, 25).
int categoryOffset(const QString& category);
struct FactoryPreset {
  int number = 0;
  QString title;
  QString desc;
  QString io;  // the output pattern ("0123", "0x0x"); empty when none
};
// The category's factory presets in number order.
QList<FactoryPreset> categoryPresets(const Device& device, const QString& category);
std::optional<FactoryPreset> selectedPreset(const Device& device, const PresetSelection& selection);
QString presetPicture(int number);

// What a factory preset's picture draws, on a grid where a screen is one
// unit wide: the screens (the four outputs, or the one output a multiview
// splits) and the areas the inputs fill. A video wall's area spans the
// screens it joins; a multiview's areas lie inside its one screen.
struct PresetPictureArea {
  QRectF rect;
  int input = -1;  // 0-based; -1 for an output left to its own source
};
struct PresetPictureLayout {
  QList<QRectF> screens;
  QList<PresetPictureArea> areas;
  bool flipped = false;  // the "(F)" walls: the picture turned upside down
};
// The layout of factory preset `number` with its output pattern `io`.
PresetPictureLayout presetPictureLayout(int number, const QString& io);
// The user preset's name (the `modes` entry p + 1).
QString userPresetName(const Device& device, int position);
QCoro::Task<bool> recallUserPreset(DevicePtr device, int position);
QCoro::Task<bool> applyFactoryPreset(DevicePtr device, int number);

// The preset dialogs' load and save of user preset `chooseId` (from 0):
// "#preset scene<chooseId> exe=2" (load) or "exe=1" (save) to "preset.set",
// then "Preset loaded" / "Preset saved" or "Communication error".
namespace presets {
inline constexpr const char* kPath = "preset.set";
inline constexpr const char* kLine = "#preset scene%1 exe=%2";
inline constexpr const char* kLoaded = "Preset loaded";
inline constexpr const char* kSaved = "Preset saved";
inline constexpr const char* kCommunicationError = "Communication error";
}  // namespace presets
QCoro::Task<bool> onPressedPresetLoad(QPointer<PageContext> context, QString ipaddr, int chooseId);
QCoro::Task<bool> onPressedPresetSave(QPointer<PageContext> context, QString ipaddr, int chooseId);

// --- Audio tab ---
struct SourceChoice {
  int code;
  const char* label;
};
inline constexpr SourceChoice kHdmiSources[] = {{0, "HDMI1"}, {1, "HDMI2"}, {2, "HDMI3"}, {3, "HDMI4"},
                                                {4, "ENC1"},  {5, "ENC2"},  {6, "ENC3"},  {7, "ENC4"},
                                                {8, "Auto HDMI"}, {9, "Auto ENC"}};
inline constexpr SourceChoice kDecSources[] = {{0, "HDMI1"}, {1, "HDMI2"}, {2, "HDMI3"}, {3, "HDMI4"}, {8, "Auto HDMI"}};
enum class AudioField { hdmiOnOff, hdmiSource, decOnOff, decSource };
const char* audioKey(AudioField field);
QCoro::Task<bool> setAudio(DevicePtr device, AudioField field, int output, int value);

// --- IO Settings tab ---
inline constexpr int kDelayValues = 52;
inline constexpr int kDelayAuto = 51;
inline constexpr const char* kDelayAutoText = "Auto";
QString delayLabel(int value);
inline constexpr const char* kOutputFormats[] = {"4K60", "4K30", "1080p60", "720p60"};
enum class IoField { inputOnOff, inputDelay, outputOnOff, outputFormat };
// The status list index of a port's value (the delay of input i is entry 2i).
int ioIndex(IoField field, int port);
const char* ioKey(IoField field);
QCoro::Task<bool> setIo(DevicePtr device, IoField field, int port, int value);

}  // namespace brelo::kx778
