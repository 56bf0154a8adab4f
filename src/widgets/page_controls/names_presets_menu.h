#pragma once
// The top-bar menu entries of the matrix pages whose functions are the shared
// name and preset dialogs.

namespace brelo {

namespace NamesPresetsTexts {
inline constexpr const char* kMenuTip = "More";
inline constexpr const char* kPortNames = "Input/Output Setup";
inline constexpr const char* kPresetNames = "Preset Names";
inline constexpr const char* kLoadPreset = "Load Preset";
inline constexpr const char* kSavePreset = "Save Preset";
inline constexpr const char* kClearPreset = "Clear Preset";
}  // namespace NamesPresetsTexts

enum class NamesPresetsEntry { portNames, presetNames, loadPreset, savePreset, clearPreset };

// The entry's menu text.
const char* namesPresetsText(NamesPresetsEntry entry);

}  // namespace brelo
