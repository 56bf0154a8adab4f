#include "feature/mcp/mcp_hot_catalog.h"

#include <QSet>

namespace brelo {

namespace {

const QSet<QString>& hotNames() {
  static const QSet<QString> names = {
      QStringLiteral("mcp_search_tools"),
      QStringLiteral("mcp_describe_tool"),
      QStringLiteral("mcp_invoke_readonly_tool"),
      QStringLiteral("mcp_invoke_tool"),
      QStringLiteral("app_list_prefs"),
      QStringLiteral("list_mcp_domains"),
      QStringLiteral("kx7_list_devices"),
      QStringLiteral("kx7_get_layout"),
      QStringLiteral("kx7_list_pages"),
      QStringLiteral("kx7_add_page"),
      QStringLiteral("kx7_batch_remove_components"),
      QStringLiteral("kx7_batch_add_commands"),
      QStringLiteral("kx7_list_variables"),
      QStringLiteral("kx7_set_variable"),
      QStringLiteral("kx7_list_groups"),
      QStringLiteral("kx7_create_component_grid"),
      QStringLiteral("kx7_compose_matrix_page"),
      QStringLiteral("kx7_seed_dropdown_selection"),
      QStringLiteral("kx7_batch_update_components"),
      QStringLiteral("kx7_batch_add_components"),
      QStringLiteral("kx7_inspect_components"),
      QStringLiteral("kx7_update_group"),
      QStringLiteral("kx7_execute_group_command"),
      QStringLiteral("kx7_list_design_targets"),
      QStringLiteral("kx7_scale_layout"),
      QStringLiteral("kx7_apply_review_fixes"),
      QStringLiteral("kx7_verify_layout"),
      QStringLiteral("kx7_list_component_presets"),
      QStringLiteral("kx7_insert_component_preset"),
      QStringLiteral("kx7_list_layout_kits"),
      QStringLiteral("kx7_import_layout_kit"),
  };
  return names;
}

}  // namespace

bool mcpToolIsHot(const QString& name) { return hotNames().contains(name); }

QStringList mcpHotToolNamesSorted() {
  QStringList out(hotNames().begin(), hotNames().end());
  out.sort();
  return out;
}

}  // namespace brelo
