#include "feature/devices/kx7/components/control_environment.h"

#include <nlohmann/json.hpp>

#include "feature/devices/kx7/macros/macro_default_services.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

LayoutCommandPtr ControlEnvironment::command(const std::optional<QString>& id) const {
  if (!id || id->isEmpty()) return nullptr;
  return commands.value(*id);
}

LayoutMacroPtr ControlEnvironment::macro(const std::optional<QString>& id) const {
  if (!id || id->isEmpty() || !layout || !layout->macros) return nullptr;
  // As in the page's macros map, the last macro with an id wins.
  const auto& macros = *layout->macros;
  for (auto it = macros.crbegin(); it != macros.crend(); ++it)
    if (*it && (*it)->id == *id) return *it;
  return nullptr;
}

LayoutVariablePtr ControlEnvironment::variable(const std::optional<QString>& id) const {
  if (!id || id->isEmpty()) return nullptr;
  if (variableManager) {
    if (auto v = variableManager->getVariable(*id)) return v;
  }
  if (layout && layout->variables) {
    for (const auto& v : *layout->variables)
      if (v && v->id == *id) return v;
  }
  return nullptr;
}

ButtonGroupPtr ControlEnvironment::groupOf(const QString& componentId,
                                           const QList<ComponentPtr>& pageComponents) const {
  if (!layout) return nullptr;
  return layout->getGroupByComponentId(componentId, pageComponents);
}

QCoro::Task<QString> ControlEnvironment::queue(LayoutCommandPtr cmd) const {
  QueueCommandFn fn = queueCommand ? queueCommand : defaultQueueCommand();
  std::optional<QString> ip = deviceIp;
  co_return co_await fn(std::move(cmd), ip, std::nullopt);
}

std::shared_ptr<ControlEnvironment> ControlEnvironment::forLayout(std::shared_ptr<LayoutModel> model) {
  auto env = std::make_shared<ControlEnvironment>();
  if (model) {
    if (model->commands)
      for (const auto& c : *model->commands)
        if (c) env->commands.insert(c->id, c);
    if (model->metadata && model->metadata->is_object()) {
      auto it = model->metadata->find("showFeedbackBubbles");
      env->showFeedbackBubbles = it != model->metadata->end() && it->is_boolean() && it->get<bool>();
    }
  }
  env->layout = std::move(model);
  return env;
}

}  // namespace brelo::kx7
