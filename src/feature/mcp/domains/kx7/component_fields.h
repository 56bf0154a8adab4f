#pragma once
// The component field normaliser of the kx7 layout tools. Clients name the
// layout's keys and values loosely; before a component is validated and
// placed, its object is rewritten in place into the layout's own form:
// style values hoisted, aliases moved to the keys the type really uses,
// values brought into form, keys the type does not honour removed, and the
// toggle-button traps repaired. Every change comes back as a note
// ({"key", "reason"}) that the tools return under "ignoredKeys". Nothing
// here fails a call.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::mcp {

// The catalogue address the not-honoured notes point clients to.
inline constexpr const char* kLayoutFieldsResourceUri = "brelo://kx7/layout-fields";

// A component value nested deeper than this is dropped before anything
// else: no layout field nests that deep, and copying such a value (as every
// insertion into the object may) would recurse without bound.
inline constexpr int kMaxComponentValueDepth = 32;

// Whole mode (onlyKeys absent) looks at the whole object; patch mode only at
// the patch's keys, with knownType the stored component's type. Returns the
// de-duplicated note list.
Json _prepareComponentFields(Json& component, const std::optional<QString>& knownType = std::nullopt,
                             const std::optional<QStringList>& onlyKeys = std::nullopt);
// Toggle buttons have no text or textColor, and a press-and-hold one has
// exactly two states; returns the notes of the repairs.
Json _stripKnownComponentFootguns(Json& component);
void _clampTogglePressAndHoldJson(Json& component);
// Keeps the first note of each key (per component when notes carry a
// "componentId"); notes without a key are dropped.
Json _dedupeIgnoredKeys(const Json& notes);
// Component type -> every key it honours (the common keys first), in the
// catalogue's order. A fresh copy at every call.
Json _kHonoredFieldsByType();
int _listLength(const Json& value);

}  // namespace brelo::mcp
