#pragma once
// A layout kit seen from its commands: for each command what it sends, the
// placeholders it leaves open and where the kit's own slices place it. Lets
// a client wire its own controls to a kit's commands. Pure; reads no files.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {
class LayoutKitDefinition;
}

namespace brelo::mcp {

// The "api" view of a kit, filtered by the query (case-insensitive, over
// id, name, payload and tokens) when one is given.
Json layoutKitApiSurface(const kx7::LayoutKitDefinition& definition, const std::optional<QString>& query = std::nullopt);

}  // namespace brelo::mcp
