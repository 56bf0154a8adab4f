#pragma once
// Per-unit information (names, addresses, volumes, audio source, mode) on the
// unit records of the settings map, carried across full status reads, and the
// renaming of every reference when an alias changes. All in place.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx305 {

// `enc` / `dec`: a per-unit status result or a small map such as
// {"encId": id, "name": n}; null when not given. The transmitter part runs first.
void applyUnitEnrichment(Json& settings, const Json& enc, const Json& dec);
// Copies the carried fields of prior units onto the fresh units of the same
// id and rebinds names inside `fresh` before it is merged.
void preserveUnitEnrichment(const Json& prior, Json& fresh);
// Rewrites every wall's "tx" and "rx" entries to current alias names.
void rebindWallAliases(Json& settings);
void rebindRouteKeys(Json& settings, const QString& oldName, const QString& newName);
void rebindRouteValues(Json& settings, const QString& oldName, const QString& newName);

}  // namespace brelo::kx305
