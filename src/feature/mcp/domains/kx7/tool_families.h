#pragma once
// The kx7 tool families. Each registrar builds its tools' records and
// registers them with the server one by one; the order of registration is
// the order of the tool list. Handlers keep the bridge and no other state.
namespace brelo {
class McpServer;
class Kx7McpBridge;
}  // namespace brelo

namespace brelo::mcp {

// The ten families, in the order registerMcpKx7Tools calls them.
void _registerDeviceTools(McpServer& server, Kx7McpBridge& bridge);      // device_tools.cpp
void _registerLayoutTools(McpServer& server, Kx7McpBridge& bridge);      // layout_tools.cpp
void _registerCommandTools(McpServer& server, Kx7McpBridge& bridge);     // command_tools.cpp
void _registerCollectionTools(McpServer& server, Kx7McpBridge& bridge);  // collection_tools.cpp
void _registerDeviceCrudTools(McpServer& server, Kx7McpBridge& bridge);  // device_crud_tools.cpp
void _registerGroupTools(McpServer& server, Kx7McpBridge& bridge);       // group_tools.cpp
void _registerComposeTools(McpServer& server, Kx7McpBridge& bridge);     // compose_tools.cpp
void _registerDesignTools(McpServer& server, Kx7McpBridge& bridge);      // design_tools.cpp
void _registerPresetTools(McpServer& server, Kx7McpBridge& bridge);      // preset_tools.cpp
void _registerKitTools(McpServer& server, Kx7McpBridge& bridge);         // kit_tools.cpp

// The layout family, in its listing order (_registerLayoutTools calls them).
// kx7_get_layout, kx7_list_pages, kx7_get_layout_metrics
void _registerLayoutReadTools(McpServer& server, Kx7McpBridge& bridge);  // layout_tools.cpp
// kx7_review_layout, kx7_verify_layout
void _registerLayoutReviewTools(McpServer& server, Kx7McpBridge& bridge);  // layout_review_tools.cpp
// kx7_apply_review_fixes
void _registerLayoutFixTools(McpServer& server, Kx7McpBridge& bridge);  // layout_fix_tools.cpp
// kx7_add_page, kx7_add_component, kx7_batch_add_components
void _registerLayoutAddTools(McpServer& server, Kx7McpBridge& bridge);  // layout_add_tools.cpp
// kx7_update_component, kx7_batch_update_components
void _registerLayoutUpdateTools(McpServer& server, Kx7McpBridge& bridge);  // layout_update_tools.cpp
// kx7_remove_component, kx7_batch_remove_components, kx7_batch_nudge_components
void _registerLayoutRemoveTools(McpServer& server, Kx7McpBridge& bridge);  // layout_remove_tools.cpp

// The collection family, in its listing order (_registerCollectionTools calls them).
// kx7_save_layout
void _registerLayoutSaveTools(McpServer& server, Kx7McpBridge& bridge);  // collection_tools.cpp
// kx7_update_layout, kx7_update_page, kx7_delete_page
void _registerLayoutPageTools(McpServer& server, Kx7McpBridge& bridge);  // collection_page_tools.cpp
// kx7_list_variables, kx7_get_variable, kx7_set_variable, kx7_add_variable, kx7_delete_variable
void _registerVariableTools(McpServer& server, Kx7McpBridge& bridge);  // collection_variable_tools.cpp
// kx7_add_macro, kx7_batch_upsert_macros, kx7_update_macro, kx7_delete_macro,
// kx7_add_command_folder, kx7_delete_command_folder
void _registerMacroFolderTools(McpServer& server, Kx7McpBridge& bridge);  // collection_macro_tools.cpp

// The group family, in its listing order (_registerGroupTools calls them).
// kx7_create_component_grid, kx7_seed_dropdown_selection
void _registerGridTools(McpServer& server, Kx7McpBridge& bridge);  // group_grid_tools.cpp
// kx7_list_groups, kx7_add_group, kx7_update_group, kx7_remove_group,
// kx7_add_component_to_group, kx7_remove_component_from_group
void _registerGroupEditTools(McpServer& server, Kx7McpBridge& bridge);  // group_tools.cpp
// kx7_inspect_components
void _registerInspectTools(McpServer& server, Kx7McpBridge& bridge);  // group_inspect_tools.cpp
// kx7_get_group, kx7_execute_group_command
void _registerGroupReadExecuteTools(McpServer& server, Kx7McpBridge& bridge);  // group_execute_tools.cpp

}  // namespace brelo::mcp
