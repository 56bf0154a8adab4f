#pragma once
// The read-only resources of the kx7 layout tools: the live device list, two
// placeholders that point to tools, and the guides clients read before they
// author layouts. The guides' fixed texts are data files read once; the
// design targets, the honoured fields and the component preset ids are
// filled in at every read.
#include <functional>

#include <QCoroTask>
#include <QString>

#include "common/json_fwd.h"

namespace brelo {
class McpServer;
}

namespace brelo::mcp {

// What the resources read from the application. Each source may throw; the
// server then answers that read with its internal error.
struct Kx7ResourceSources {
  // The device list rows, a JSON array in the store's order.
  std::function<QCoro::Task<Json>()> listDevices;
  // Every component preset (no kind filter), a JSON array of objects.
  std::function<QCoro::Task<Json>()> listComponentPresets;
};

inline constexpr const char* kDevicesResourceUri = "brelo://kx7/devices";
inline constexpr const char* kDesignResourceUri = "brelo://kx7/design";
inline constexpr const char* kEasyModeResourceUri = "brelo://kx7/easy-mode";
inline constexpr const char* kPlaybookResourceUri = "brelo://kx7/agent-playbook";
inline constexpr const char* kGrammarResourceUri = "brelo://kx7/group-template-grammar";

// Registers the eight resources in their fixed order.
void _registerResources(McpServer& server, Kx7ResourceSources sources);

// The guide bodies as JSON values (keys in their published order).
Json _designContractJson();
Json _layoutFieldsJson();
Json _easyModeJson();
Json _groupTemplateGrammarJson();
// The playbook with the given presets' ids under widgetGroups.ids.
Json _agentPlaybookJson(const Json& presets);
// Built from the honoured-fields table at every call.
Json _honoredFieldsCatalogJson();
// The same from a given table (type -> every field it keeps).
Json _honoredFieldsCatalogFrom(const Json& table);

}  // namespace brelo::mcp
