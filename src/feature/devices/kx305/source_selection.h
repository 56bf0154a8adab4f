#pragma once
// KX-305 routing without a window: the helpers the routing page, its cards
// and dialogs share, the input card's routing action, the video-wall output
// selection and wall presets, and the source selection dialog's model and
// unit controls (audio input, volume, LED, reboot).
//
// Tiles handed to the cards are copies of the driver's records; every write
// that the page must see goes through `tileRecordOf` into the driver's own
// ports record (and, for units, back into the settings map).
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "common/json_fwd.h"

namespace brelo::kx305 {

class Device;

namespace texts {
inline constexpr const char* kRenameEncoder = "Rename Encoder";
inline constexpr const char* kRenameDecoder = "Rename Decoder";
inline constexpr const char* kRenameLabel = "Name";
inline constexpr const char* kRenameNote = "Spaces become underscores on the controller";
inline constexpr const char* kInputSelection = "Input Selection";
inline constexpr const char* kOutputSelection = "Output Selection";
inline constexpr const char* kWallPresets = "Wall Presets";
inline constexpr const char* kVideoWallTitle = "Video Wall: ";
inline constexpr const char* kUnknown = "Unknown";
inline constexpr const char* kDecoderTitle = "Decoder: ";
inline constexpr const char* kClose = "Close";
inline constexpr const char* kInputAudio = "Input Audio";
inline constexpr const char* kHdmiLabel = "HDMI";
inline constexpr const char* kAnalogLabel = "Analog";
inline constexpr const char* kOutputSettings = "Output Settings";
inline constexpr const char* kVolumeUp = "Volume Up";
inline constexpr const char* kVolumeDown = "Volume Down";
inline constexpr const char* kIdentify = "Identify (flash LED)";
inline constexpr const char* kLedSolid = "LED solid";
inline constexpr const char* kRebootPrefix = "Reboot ";
inline constexpr const char* kRebootQuestion = "Are you sure you want to reboot this ";
inline constexpr const char* kReboot = "Reboot";
inline constexpr const char* kEncoderKind = "Encoder";
inline constexpr const char* kDecoderKind = "Decoder";
inline constexpr const char* kVideoAudio = "Video+Audio";
inline constexpr const char* kOnlyVideo = "Only Video";
inline constexpr const char* kOnlyAudio = "Only Audio";
inline constexpr const char* kModeVideo = "video";
inline constexpr const char* kTypeVideoWall = "videoWall";
inline constexpr const char* kTypeDecoder = "decoder";
}  // namespace texts

// Present, not the empty text and not "null".
bool valueSet(const Json& value);
bool fieldSet(const Json& record, const char* key);
// A copy of the first map of `list` that passes `test`; an empty map otherwise.
Json findPortMap(const Json& list, const std::function<bool(const Json&)>& test);
// The name (as text) is set and equals the unit's alias, true name, "tx" or "txName".
bool unitMatchesName(const Json& unit, const Json& name);
// "" for absent or "null"; the part after the last "_" when there is one.
QString videoWallDisplayName(const Json& value);
bool showLivePreviews(const Device& device);
// The alias, else the true name, as text.
QString unitName(const Json& record);

// The rename prompt's answer: trimmed, and handed to the driver when it is
// not empty and differs from the current name. True when the driver renamed.
bool applyRenameAnswer(Device& device, bool encoder, Json& unit, const std::optional<QString>& answer);

// The driver's own record of a tile: the wall of the same wall name, or the
// decoder of the same true name (alias when it has none); null when gone.
Json* tileRecordOf(Device& device, const Json& tile);
// Writes `fields` into the tile and into the driver's record of it.
void writeTileFields(Device& device, Json& tile, const Json& fields);

// Input cards ---------------------------------------------------------------
enum class CardFrame { video, audio, none };
struct InputCardMarks {
  CardFrame frame = CardFrame::none;
  bool videoBadge = false;
  bool audioBadge = false;
};
InputCardMarks inputCardMarks(const Json& tile, const Json& input);
// "audio" (a tap offers the signals) when audio routing is on, else "matrix".
QString inputCardMode(const Device& device);
// The card's routing action for `mode` ("matrix", "video", "audio") and the
// dialog's receiver selection (empty for a decoder tile).
void handleInputSelection(Device& device, Json& tile, const Json& input, const QString& mode, const Json& selection);
// The driver's wall whose name, wall name or handle is `name`; null when none.
Json* findWallByName(Device& device, const QString& name);
// "KXY SET WALL ... SOURCE" then "KXY APPLY WALL ..."; false when the encoder
// id does not resolve (nothing sent).
bool sendWallSource(Device& device, const Json& input, const Json* wall, const QString& handle);

// Video-wall output selection and presets -----------------------------------
Json wholeWallSelection(const Json& wall);
void selectWholeWall(Json& selection, const Json& wall);
void toggleWallDecoder(Json& selection, const Json& wall, const Json& decoder);
bool selectionNames(const Json& selection, const QString& name);
// Boxes per miniature row: the first layout row's length, else 1.
int wallLayoutColumns(const Json& wall);
int wallLayoutRows(const Json& wall);
QString wallPresetWallId(const Json& wall);
QString wallCurrentPreset(const Json& wall);
void applyWallPreset(Device& device, const QString& preset, const QString& wallId);
// The preset button `n` (1..9): the apply command, then "preset" in `wall` and
// in the driver's record of the same wall.
void pressWallPreset(Device& device, Json& wall, int n);

// Source selection dialog -----------------------------------------------------
struct SourceDialogModel {
  bool wall = false;
  Json videoSources;  // an array of at most one input record
  Json audioSources;
  Json wallRecord;
  Json wallRows;  // array of arrays of decoder records
  QString wallDisplayName;
  QString title;
  // The encoder whose controls show: audio source, else video source, else {}.
  Json sourceEncoder;
};
// Worked out at each drawing; `previous` keeps a source list the tile no longer names.
SourceDialogModel prepareSourceDialog(const Device& device, const Json& tile, const SourceDialogModel* previous = nullptr);
// The selection a dialog starts with: the whole wall for a wall tile, else empty.
Json initialSelection(const Json& tile);
// Inputs whose "show" is not false.
Json selectableInputs(const Device& device);
// 3 columns from 800 wide, else 2.
int inputGridColumns(int windowWidth);

QString encAudioSourceOf(const Json& encoder);
int volumeLevel(const Json& decoder);
// Up or down by 10 within 0..100, stored and sent; the new level.
int stepVolume(Device& device, Json& decoder, bool up);
// The end of a slider drag: the whole number sent and stored; false when the
// decoder id does not resolve.
bool commitVolume(Device& device, Json& decoder, double value);
bool sendUnitLed(Device& device, const Json& unit, bool encoder, bool on);
bool sendUnitReboot(Device& device, const Json& unit, bool encoder);
QString unitKind(bool encoder);

}  // namespace brelo::kx305
