#include "widgets/page_controls/names_presets_menu.h"

namespace brelo {

const char* namesPresetsText(NamesPresetsEntry entry) {
  switch (entry) {
    case NamesPresetsEntry::portNames: return NamesPresetsTexts::kPortNames;
    case NamesPresetsEntry::presetNames: return NamesPresetsTexts::kPresetNames;
    case NamesPresetsEntry::loadPreset: return NamesPresetsTexts::kLoadPreset;
    case NamesPresetsEntry::savePreset: return NamesPresetsTexts::kSavePreset;
    case NamesPresetsEntry::clearPreset: return NamesPresetsTexts::kClearPreset;
  }
  return "";
}

}  // namespace brelo
