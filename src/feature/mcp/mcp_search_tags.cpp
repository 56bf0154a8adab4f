#include "feature/mcp/mcp_search_tags.h"

#include <functional>
#include <vector>

namespace brelo {

namespace {

struct TagRule {
  std::function<bool(const QString&)> holds;
  QStringList tags;
};

std::function<bool(const QString&)> prefixRule(const char* prefix) {
  return [p = QString::fromLatin1(prefix)](const QString& n) { return n.startsWith(p); };
}

std::function<bool(const QString&)> containsAny(QStringList parts) {
  return [parts](const QString& n) {
    for (const QString& p : parts)
      if (n.contains(p)) return true;
    return false;
  };
}

// Each rule adds its tags independently.
const std::vector<TagRule>& independentRules() {
  static const std::vector<TagRule> rules = {
      {prefixRule("kx7_"), {"kx7", "layout", "panel"}},
      {prefixRule("dante_"), {"dante", "audio", "routing", "aoip"}},
      {prefixRule("sync_"), {"sync", "lan", "config"}},
      {prefixRule("scan_"), {"scan", "network", "discover"}},
      {prefixRule("provision_"), {"provision", "av", "bulk"}},
      {prefixRule("webconfig_"), {"webconfig", "browser", "http"}},
      {prefixRule("app_"), {"app", "prefs", "settings"}},
      {[](const QString& n) { return n.startsWith(QLatin1String("mcp_")) || n == QLatin1String("list_mcp_domains"); },
       {"meta", "discovery", "search"}},
      {containsAny({"command"}), {"command", "wire", "api", "payload", "routing"}},
      {containsAny({"group", "grid"}), {"group", "matrix", "grid", "buttonGroup", "template"}},
      {containsAny({"variable", "seed_dropdown"}), {"variable", "reactive", "dropdown", "selection"}},
      {containsAny({"kit"}), {"kit", "vendor", "library", "import"}},
      {containsAny({"preset"}), {"preset", "chrome", "widget", "dpad"}},
      {containsAny({"page"}), {"page", "canvas"}},
      {containsAny({"verify", "review"}), {"verify", "review", "lint", "fix"}},
      {containsAny({"scale", "design_target"}), {"design", "scale", "target", "responsive"}},
      {containsAny({"macro"}), {"macro", "sequence"}},
      {containsAny({"device"}), {"device", "inventory"}},
      {containsAny({"nudge", "component"}), {"component", "geometry", "ui"}},
      {containsAny({"screenshot"}), {"screenshot", "capture", "visual", "spike", "experimental"}},
      {containsAny({"save_layout", "update_layout"}), {"save", "escape", "full"}},
  };
  return rules;
}

// Exact names of which only the first match counts.
const std::vector<std::pair<QString, QStringList>>& exactChain() {
  static const std::vector<std::pair<QString, QStringList>> chain = {
      {"kx7_update_command", {"update", "edit", "patch", "modify"}},
      {"kx7_add_command", {"add", "create"}},
      {"kx7_list_commands", {"list"}},
      {"kx7_execute_command", {"execute", "fire", "send", "preview"}},
      {"kx7_execute_group_command", {"execute", "fire", "send", "preview"}},
      {"kx7_remove_group", {"delete", "remove", "orphan", "stale"}},
      {"kx7_batch_add_commands", {"batch", "bulk", "shared", "template"}},
      {"kx7_compose_matrix_page", {"compose", "oneshot", "demo", "matrix", "hdmi", "source", "stylized"}},
  };
  return chain;
}

}  // namespace

QStringList mcpSearchTagsFor(const QString& name) {
  QStringList tags;
  for (const TagRule& rule : independentRules())
    if (rule.holds(name)) tags += rule.tags;
  for (const auto& [exact, extra] : exactChain()) {
    if (name == exact) {
      tags += extra;
      break;
    }
  }
  tags.removeDuplicates();
  tags.sort();
  return tags;
}

}  // namespace brelo
