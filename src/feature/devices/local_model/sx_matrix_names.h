#pragma once
// The port and preset names of the small "Sx" matrices, read from the
// settings' "name" lists ("inputs", "outputs", "presets") and "source_mx".
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {

// The entry `index` of the settings' "name" list `list`; empty when there is
// none or it is no text. `trimmed`: without surrounding blanks.
QString sxListName(const Json& settings, const char* list, int index, bool trimmed);

// The input (from 0) that a "source_mx" slot routes: none when the slot is no
// integer or names no input below `inputCount`.
std::optional<int> sxRoutedInput(const Json& slot, int inputCount);

struct SxPortNaming {
  int portCount = 0;
  bool trimmed = false;  // names without surrounding blanks
  // An output that "source_mx" does not route shows its own number as its
  // input; otherwise an empty one.
  bool unroutedShowsOwnNumber = false;
};

// ports["inputs"] and ports["outputs"] by number from 1, each with its
// "name" (the list's, else "Input<n>" / "Output<n>"); an output's "in" is the
// input number its "source_mx" slot routes (slots count from 0).
void parseSxPorts(Json& ports, const Json& settings, SxPortNaming naming);
// presets["<n>"]["name"] for n from 1 to `count` (the list's, else
// "Preset<n>"); an entry that is no map becomes {"data": {}} first.
void parseSxPresets(Json& presets, const Json& settings, int count, bool trimmed);
// The ports of a fresh record: `portCount` inputs and outputs by number from
// 1, each output routed from the input of its own number.
Json sxDefaultPorts(int portCount);

}  // namespace brelo
