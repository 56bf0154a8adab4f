#include "feature/mcp/domains/kx7/collection_macro_refs.h"

#include <algorithm>
#include <vector>

#include <QSet>

#include "common/json.h"
#include "feature/mcp/domains/kx7/component_validation.h"

namespace brelo::mcp {

namespace {

const Json* macroRefsMember(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The object steps of the list, depth first in list order, loop bodies
// included.
std::vector<const Json*> macroRefsStepsInOrder(const Json& steps) {
  std::vector<const Json*> out;
  std::vector<std::pair<const Json*, std::size_t>> stack{{&steps, 0}};
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next >= list->size()) {
      stack.pop_back();
      continue;
    }
    const Json& step = (*list)[next++];
    if (!step.is_object()) continue;
    out.push_back(&step);
    if (const Json* body = macroRefsMember(step, "bodySteps"); body && body->is_array()) stack.push_back({body, 0});
  }
  return out;
}

QString macroRefsText(const Json* v) {
  if (!v || !v->is_string()) return QString();
  return jsonString(*v);
}

QStringList macroRefsSorted(const QSet<QString>& set) {
  QStringList out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

MacroDanglingRefs _macroStepDanglingRefs(const Json& layout, const Json& macro) {
  const Json* steps = macroRefsMember(macro, "steps");
  if (!steps || !steps->is_array()) return {};
  const QSet<QString> commands = _stringFieldSet(layout, QStringLiteral("commands"));
  const QSet<QString> variables = _stringFieldSet(layout, QStringLiteral("variables"));
  const QSet<QString> own = _stringFieldSet(macro, QStringLiteral("variables"));

  const std::vector<const Json*> ordered = macroRefsStepsInOrder(*steps);
  QSet<QString> destinations;
  for (const Json* step : ordered) {
    const QString id = macroRefsText(macroRefsMember(*step, "setVariableId"));
    if (!id.isEmpty()) destinations.insert(id);
  }
  QSet<QString> missingCommands;
  QSet<QString> missingVariables;
  for (const Json* step : ordered) {
    const QString command = macroRefsText(macroRefsMember(*step, "commandId"));
    if (!command.isEmpty() && !commands.contains(command)) missingCommands.insert(command);
    const QString source = macroRefsText(macroRefsMember(*step, "setVariableSourceId"));
    if (!source.isEmpty() && !variables.contains(source) && !own.contains(source) && !destinations.contains(source))
      missingVariables.insert(source);
  }
  return {macroRefsSorted(missingCommands), macroRefsSorted(missingVariables)};
}

}  // namespace brelo::mcp
