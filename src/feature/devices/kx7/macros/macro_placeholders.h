#pragma once
// Placeholder filling of macro command steps: `{{name}}` words bound per step
// to literals, macro-local variables or live layout variables, then the
// `{{var:<id>}}` forms of the live store.
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/macros/macro_engine.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/macro.h"

namespace brelo::kx7 {

inline constexpr const char* kCommandPlaceholderPattern = R"(\{\{(\w+)\}\})";

// Distinct `{{word}}` names in order of first appearance.
QStringList placeholderNamesFromTemplate(const QString& text);

// The step's overrides plus a macroVar binding for each template name the
// macro's placeholder map knows; empty when the template has no placeholder.
PlaceholderOverrides effectiveMacroPlaceholderBindings(const PlaceholderOverrides* overrides,
                                                       const MacroPlaceholderMap& placeholders,
                                                       const QString& templateText);

// Bindings of the payload, then of the advanced HTTP request and the target
// (later ones win).
PlaceholderOverrides buildEffectiveMacroBindings(const std::optional<QString>& httpAdvancedRequest,
                                                 const MacroPlaceholderMap& placeholders, const QString& payloadText,
                                                 const PlaceholderOverrides* overrides,
                                                 const std::optional<QString>& target);

QString macroValueToSubstitutionString(const JsonPtr& value);
QString substituteMacroWordPlaceholders(const QString& text, const PlaceholderOverrides& bindings,
                                        const MacroLocals& locals, const VariableManager* store);
QString applyLayoutVarPlaceholdersToMacroText(const QString& text, const std::shared_ptr<VariableManager>& store);

// The payload text of a command: payloadString, else the hex payload as
// one character per byte.
QString macroCommandPayloadText(const LayoutCommand& command);

// Field overrides (payloadString and payload, httpAdvancedRequest, target)
// for the changed fields, or none when nothing changes.
JsonPtr resolveMacroCommandTemplateOverrides(const LayoutCommand& command, const PlaceholderOverrides& bindings,
                                             const MacroLocals& locals,
                                             const std::shared_ptr<VariableManager>& store);

}  // namespace brelo::kx7
