#include "macro_test_rig.h"

#include <QCoroSignal>

#include "support/test_support.h"

namespace brelo::kx7::macro_test {

QCoro::Task<void> startRun(MacroEnginePtr engine, QString macroId, std::optional<bool>* out) {
  *out = co_await engine->executeMacro(macroId);
}

MacroRig::MacroRig() = default;

LayoutMacroPtr MacroRig::addMacro(const Json& json) {
  Json map = json;
  if (!map.contains("name")) map["name"] = map["id"];
  auto macro = LayoutMacro::fromJson(map);
  macros.insert(macro->id, macro);
  return macro;
}

LayoutCommandPtr MacroRig::addCommand(const QString& id, const QString& payload, std::optional<QString> target) {
  LayoutCommand::CustomArgs args;
  args.id = id;
  args.name = id;
  args.payload = payload;
  args.target = std::move(target);
  auto command = LayoutCommand::custom(args);
  commands.insert(id, command);
  return command;
}

LayoutVariablePtr MacroRig::addVariable(const QString& id, VariableType type, const Json& value) {
  auto variable = std::make_shared<LayoutVariable>(id, id, type, makeJsonPtr(value));
  store->registerVariable(variable);
  return variable;
}

MacroEngineServices MacroRig::services() {
  MacroEngineServices s;
  s.queueCommand = [this](LayoutCommandPtr command, std::optional<QString> ip,
                          std::optional<qint64> port) -> QCoro::Task<QString> {
    sent.append({command, ip, port});
    const std::shared_ptr<Gate> g = gate;
    if (!g->isOpen) co_await qCoro(g.get(), &Gate::opened);
    co_return reply(*command);
  };
  s.runTcpDialogStep = [this](MacroStepPtr step, std::shared_ptr<VariableManager>, const CommandMap&,
                              std::optional<QString>, std::optional<qint64>) -> QCoro::Task<void> {
    dialogSteps.append(step);
    if (step->parameters && step->parameters->value("throw", false)) {
      throw std::runtime_error("dialog broke");
    }
    co_return;
  };
  return s;
}

MacroEnginePtr MacroRig::engine() {
  MacroEngine::Options o;
  o.variableManager = store;
  o.commands = commands;
  o.deviceIp = deviceIp;
  o.devicePort = devicePort;
  o.macros = macros;
  o.onPageJump = [this](const QString& page) {
    pageJumps.append(page);
    return pageExists(page);
  };
  o.services = services();
  return MacroEngine::create(std::move(o));
}

bool MacroRig::run(const MacroEnginePtr& engine, const QString& macroId) {
  return brelo::test::run(engine->executeMacro(macroId));
}

QStringList MacroRig::sentPayloads() const {
  QStringList out;
  for (const SentCommand& s : sent) out.append(s.command->payloadString.value_or(QString()));
  return out;
}

}  // namespace brelo::kx7::macro_test
