#pragma once
// Macros as data: the steps a layout runs on a press, an action, a timer or
// as its sync macro, with their conditions, macro variables and placeholder
// bindings. Running them belongs to the macro engine.
#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

enum class MacroTrigger { manual, timer };
enum class ConditionOperator {
  equals,
  notEquals,
  greaterThan,
  lessThan,
  greaterThanOrEqual,
  lessThanOrEqual,
  contains
};
enum class PlaceholderBindingKind { macroVar, layoutVar, literal };

QString macroTriggerName(MacroTrigger v);
QString conditionOperatorName(ConditionOperator v);

// Loose equality of condition values: 1 equals 1.0, and a number equals a
// text that parses to it; booleans never equal texts.
bool macroLooseEquals(const Json& a, const Json& b);

class MacroCondition {
 public:
  QString variableId;
  ConditionOperator op = ConditionOperator::equals;
  JsonPtr value;

  static std::shared_ptr<MacroCondition> fromJson(const Json& map);
  Json toJson() const;
  // Never raises; a null current value is passed as nullptr.
  bool evaluate(const JsonPtr& current) const;
  bool evaluate(const Json& current) const;
};

class PlaceholderBinding {
 public:
  QString type = QStringLiteral("literal");
  std::optional<QString> variableId;
  JsonPtr value;

  PlaceholderBindingKind kind() const;
  Json toJson() const;
};

using PlaceholderBindingPtr = std::shared_ptr<PlaceholderBinding>;
// Placeholder name to binding, in stored order.
using PlaceholderOverrides = QList<std::pair<QString, PlaceholderBindingPtr>>;

class MacroStep;
using MacroStepPtr = std::shared_ptr<MacroStep>;
using MacroStepList = QList<MacroStepPtr>;

class MacroStep {
 public:
  std::optional<QString> stepType;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  std::optional<qint64> delayMs;
  std::shared_ptr<MacroCondition> condition;
  JsonPtr parameters;
  JsonPtr responseParsingRules;
  std::shared_ptr<PlaceholderOverrides> placeholderOverrides;
  std::optional<QString> loopType;
  std::optional<QString> loopVariableId;
  std::optional<qint64> loopCount;
  std::optional<qint64> loopStart;
  std::optional<qint64> loopStep;
  std::shared_ptr<MacroStepList> bodySteps;
  std::optional<QString> setVariableId;
  std::optional<QString> setVariableOperation;
  JsonPtr setVariableValue;
  std::optional<QString> setVariableSourceId;
  std::optional<QString> targetPageId;

  static MacroStepPtr fromJson(const Json& map);
  Json toJson() const;

  struct LoopChanges {
    std::optional<QString> loopVariableId{};
    std::optional<qint64> loopCount{};
    std::optional<qint64> loopStart{};
    std::optional<qint64> loopStep{};
    std::shared_ptr<MacroStepList> bodySteps{};
  };
  // Shares the condition, maps and lists it does not replace.
  MacroStepPtr copyWith(const LoopChanges& changes) const;

  bool isTcpSend() const;
  bool isTcpWaitFor() const;
  bool isTcpCapture() const;
  bool isTcpDelay() const;
  bool isTcpDialogStep() const;
};

class MacroVariable {
 public:
  QString id;
  QString name;
  JsonPtr initialValue;
  std::optional<QString> placeholderName;

  Json toJson() const;
};

using MacroVariablePtr = std::shared_ptr<MacroVariable>;

class LayoutMacro;
using LayoutMacroPtr = std::shared_ptr<LayoutMacro>;

class LayoutMacro {
 public:
  QString id;
  QString name;
  MacroStepList steps;
  QList<MacroVariablePtr> variables;
  MacroTrigger trigger = MacroTrigger::manual;
  std::optional<qint64> intervalSeconds;
  bool enabled = true;
  bool showOverlay = false;
  std::optional<qint64> overlayTimeoutMs;
  std::optional<QString> overlayMessage;
  bool disableIfInProgress = false;

  static LayoutMacroPtr fromJson(const Json& map);
  Json toJson() const;
};

}  // namespace brelo::kx7
