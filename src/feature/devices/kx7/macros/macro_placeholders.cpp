#include "feature/devices/kx7/macros/macro_placeholders.h"

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/macros/macro_values.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {

const QRegularExpression& macroWordPlaceholderRegex() {
  static const QRegularExpression re(QString::fromLatin1(kCommandPlaceholderPattern));
  return re;
}

const PlaceholderBindingPtr* macroFindBinding(const PlaceholderOverrides& bindings, const QString& name) {
  for (const auto& [key, binding] : bindings) {
    if (key == name) return &binding;
  }
  return nullptr;
}

// Adds or replaces by name, keeping the first position of a name.
void macroPutBinding(PlaceholderOverrides& bindings, const QString& name, const PlaceholderBindingPtr& binding) {
  for (auto& entry : bindings) {
    if (entry.first == name) {
      entry.second = binding;
      return;
    }
  }
  bindings.append({name, binding});
}

// Word substitution when there are bindings, then the live-variable forms.
QString macroResolveTwoPasses(const QString& text, const PlaceholderOverrides& bindings, const MacroLocals& locals,
                              const std::shared_ptr<VariableManager>& store) {
  QString out = bindings.isEmpty() ? text : substituteMacroWordPlaceholders(text, bindings, locals, store.get());
  return applyLayoutVarPlaceholdersToMacroText(out, store);
}

}  // namespace

QStringList placeholderNamesFromTemplate(const QString& text) {
  QStringList names;
  auto it = macroWordPlaceholderRegex().globalMatch(text);
  while (it.hasNext()) {
    const QString name = it.next().captured(1);
    if (!names.contains(name)) names.append(name);
  }
  return names;
}

PlaceholderOverrides effectiveMacroPlaceholderBindings(const PlaceholderOverrides* overrides,
                                                       const MacroPlaceholderMap& placeholders,
                                                       const QString& templateText) {
  const QStringList names = placeholderNamesFromTemplate(templateText);
  if (names.isEmpty()) return {};
  PlaceholderOverrides result = overrides ? *overrides : PlaceholderOverrides{};
  for (const QString& name : names) {
    if (macroFindBinding(result, name)) continue;
    const auto it = placeholders.constFind(name);
    if (it == placeholders.constEnd()) continue;
    auto binding = std::make_shared<PlaceholderBinding>();
    binding->type = QStringLiteral("macroVar");
    binding->variableId = it.value();
    result.append({name, binding});
  }
  return result;
}

PlaceholderOverrides buildEffectiveMacroBindings(const std::optional<QString>& httpAdvancedRequest,
                                                 const MacroPlaceholderMap& placeholders, const QString& payloadText,
                                                 const PlaceholderOverrides* overrides,
                                                 const std::optional<QString>& target) {
  PlaceholderOverrides result = effectiveMacroPlaceholderBindings(overrides, placeholders, payloadText);
  const auto addOver = [&](const QString& text) {
    for (const auto& [name, binding] : effectiveMacroPlaceholderBindings(overrides, placeholders, text)) {
      macroPutBinding(result, name, binding);
    }
  };
  if (httpAdvancedRequest && !httpAdvancedRequest->isEmpty()) addOver(*httpAdvancedRequest);
  if (target && !target->isEmpty()) addOver(*target);
  return result;
}

QString macroValueToSubstitutionString(const JsonPtr& value) {
  if (!value || value->is_null()) return QString();
  return valueText(macroWholeNumberAsInt(*value));
}

QString substituteMacroWordPlaceholders(const QString& text, const PlaceholderOverrides& bindings,
                                        const MacroLocals& locals, const VariableManager* store) {
  // Names are collected before any replacement, so inserted text is never
  // read as a placeholder.
  const QStringList names = placeholderNamesFromTemplate(text);
  QString out = text;
  for (const QString& name : names) {
    const PlaceholderBindingPtr* found = macroFindBinding(bindings, name);
    if (!found || !*found) continue;
    const PlaceholderBinding& binding = **found;
    JsonPtr value;
    switch (binding.kind()) {
      case PlaceholderBindingKind::literal:
        value = binding.value;
        break;
      case PlaceholderBindingKind::layoutVar:
        if (binding.variableId && store) value = store->getVariableValue(*binding.variableId);
        break;
      case PlaceholderBindingKind::macroVar:
        if (binding.variableId) value = locals.value(*binding.variableId);
        break;
    }
    out.replace(QStringLiteral("{{") + name + QStringLiteral("}}"), macroValueToSubstitutionString(value));
  }
  return out;
}

QString applyLayoutVarPlaceholdersToMacroText(const QString& text, const std::shared_ptr<VariableManager>& store) {
  const CommandTemplateResolver resolver(store.get());
  return resolver.resolveTemplate({}, text);
}

QString macroCommandPayloadText(const LayoutCommand& command) {
  if (command.payloadString) return *command.payloadString;
  return LayoutCommand::hexToString(command.payload);
}

JsonPtr resolveMacroCommandTemplateOverrides(const LayoutCommand& command, const PlaceholderOverrides& bindings,
                                             const MacroLocals& locals,
                                             const std::shared_ptr<VariableManager>& store) {
  const QString payloadText = macroCommandPayloadText(command);
  const QString newPayload = macroResolveTwoPasses(payloadText, bindings, locals, store);
  Json overrides = Json::object();
  if (newPayload != payloadText) {
    overrides["payloadString"] = newPayload;
    overrides["payload"] = LayoutCommand::stringToHex(newPayload);
  }
  if (command.httpAdvancedRequest && !command.httpAdvancedRequest->isEmpty()) {
    const QString resolved = macroResolveTwoPasses(*command.httpAdvancedRequest, bindings, locals, store);
    if (resolved != *command.httpAdvancedRequest) overrides["httpAdvancedRequest"] = resolved;
  }
  if (command.target && command.target->contains(QStringLiteral("{{"))) {
    const QString resolved = macroResolveTwoPasses(*command.target, bindings, locals, store);
    if (resolved != *command.target) overrides["target"] = resolved;
  }
  if (overrides.empty()) return nullptr;
  return makeJsonPtr(std::move(overrides));
}

}  // namespace brelo::kx7
