#pragma once
// A layout and a control environment over a recording command queue: each
// queued command is kept; the reply or a failure comes from `reply`.
#include <functional>
#include <memory>
#include <stdexcept>

#include <QList>
#include <QString>

#include "common/json.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7::control_test {

inline Json J(const char* text) { return Json::parse(text); }

struct QueuedCommand {
  LayoutCommandPtr command;
  std::optional<QString> deviceIp;
};

class ControlRig {
 public:
  // `layout`: a whole layout document; its variables go into a live store.
  explicit ControlRig(const Json& layout, QString deviceIp = QStringLiteral("127.0.0.1")) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(layout).release());
    auto e = ControlEnvironment::forLayout(model);
    e->deviceIp = std::move(deviceIp);
    e->variableManager = std::make_shared<VariableManager>();
    if (model->variables)
      for (const auto& v : *model->variables) e->variableManager->registerVariable(v);
    e->queueCommand = [this](LayoutCommandPtr command, std::optional<QString> ip,
                             std::optional<qint64>) -> QCoro::Task<QString> {
      queued.append({command, ip});
      QString answer = reply(*command);
      if (answer == QStringLiteral("FAIL")) throw std::runtime_error("device refused");
      co_return answer;
    };
    MacroEngine::Options o;
    o.variableManager = e->variableManager;
    o.commands = e->commands;
    o.deviceIp = e->deviceIp;
    if (model->macros)
      for (const auto& m : *model->macros) o.macros.insert(m->id, m);
    o.services.queueCommand = e->queueCommand;
    e->macroEngine = MacroEngine::create(std::move(o));
    env = e;
  }

  std::shared_ptr<LayoutModel> model;
  std::shared_ptr<ControlEnvironment> env;
  QList<QueuedCommand> queued;
  std::function<QString(const LayoutCommand&)> reply = [](const LayoutCommand&) { return QStringLiteral("OK"); };

  const QList<ComponentPtr>& pageComponents() const { return model->pages->first()->components; }
  ComponentPtr component(const QString& id) const {
    for (const auto& c : pageComponents())
      if (c->id == id) return c;
    return nullptr;
  }
  JsonPtr value(const QString& variableId) const { return env->variableManager->getVariableValue(variableId); }
};

}  // namespace brelo::kx7::control_test
