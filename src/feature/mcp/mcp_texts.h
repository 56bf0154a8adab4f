#pragma once
// The endpoint's long constant texts (descriptions, schemas, instructions,
// domain notes), read once from the shipped assets.
#include "common/json_fwd.h"

namespace brelo {

inline constexpr const char* kMcpServerTextsAsset = "source/mcp/server.json";
inline constexpr const char* kMcpMetaToolsAsset = "source/mcp/meta_tools.json";

// Parsed on first use; raises std::runtime_error when the asset is missing.
const Json& mcpServerTexts();
const Json& mcpMetaToolTexts();

}  // namespace brelo
