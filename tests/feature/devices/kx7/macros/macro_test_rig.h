#pragma once
// A macro engine over fake services: commands are answered by a reply
// function (optionally held at a gate), TCP dialog steps are recorded, page
// jumps are recorded and answered by a predicate.
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7::macro_test {

inline Json J(const char* text) { return Json::parse(text); }

// A one-shot latch the fake queue waits on.
class Gate : public QObject {
  Q_OBJECT
 public:
  bool isOpen = true;
  void close() { isOpen = false; }
  void open() {
    isOpen = true;
    Q_EMIT opened();
  }
 Q_SIGNALS:
  void opened();
};

struct SentCommand {
  LayoutCommandPtr command;
  std::optional<QString> deviceIp;
  std::optional<qint64> port;
};

// Starts a run that reports into `out` when it ends (parameters by value, so
// nothing of the caller's frame is held).
QCoro::Task<void> startRun(MacroEnginePtr engine, QString macroId, std::optional<bool>* out);

class MacroRig {
 public:
  MacroRig();

  std::shared_ptr<VariableManager> store = std::make_shared<VariableManager>();
  QList<SentCommand> sent;
  QList<MacroStepPtr> dialogSteps;
  QStringList pageJumps;
  std::function<QString(const LayoutCommand&)> reply = [](const LayoutCommand&) { return QStringLiteral("OK"); };
  std::function<bool(const QString&)> pageExists = [](const QString&) { return true; };
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  CommandMap commands;
  MacroMap macros;
  std::optional<QString> deviceIp = QStringLiteral("127.0.0.1");
  std::optional<qint64> devicePort;

  // Adds a macro from its JSON; returns it.
  LayoutMacroPtr addMacro(const Json& json);
  LayoutCommandPtr addCommand(const QString& id, const QString& payload, std::optional<QString> target = {});
  LayoutVariablePtr addVariable(const QString& id, VariableType type, const Json& value);
  MacroEngineServices services();
  MacroEnginePtr engine();
  bool run(const MacroEnginePtr& engine, const QString& macroId);
  QStringList sentPayloads() const;
};

}  // namespace brelo::kx7::macro_test
