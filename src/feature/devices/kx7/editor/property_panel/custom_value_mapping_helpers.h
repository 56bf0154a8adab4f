#pragma once
// Named values a control or a group carries for its command templates
// ("{{name}}"): the name rule, renaming, and rewriting a placeholder in the
// commands that only this control (or only this group) uses.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7::custom_value_mapping_helpers {

inline constexpr char kCustomValuePlaceholderNamePattern[] = "^[a-zA-Z_][a-zA-Z0-9_]*$";
// Filled live by dropdowns and sliders, so those may not map it.
inline constexpr char kReservedName[] = "selectedValue";

inline constexpr char kNameRequired[] = "Name is required";
inline constexpr char kNameFormat[] = "Use letters, numbers, underscore; start with a letter or _";
inline constexpr char kNameReserved[] = "That name is reserved (filled live by dropdowns/sliders)";
inline constexpr char kNameInUse[] = "That name is already in use";
inline constexpr char kSharedCommandsLeft[] =
    "Placeholder renamed on this control only. Shared commands were left unchanged \u2014 update their templates if "
    "needed.";

std::optional<QString> normalizeCustomValuePlaceholderName(const QString& text, bool allowRuntimeInjectedNames);
std::optional<QString> customValuePlaceholderNameError(const QString& text, bool allowRuntimeInjectedNames,
                                                       const QString& currentKey, const Json& map);
// The map with the old key's value moved (to the end) under the new name,
// or none when the name is unusable, unchanged or taken.
std::optional<Json> renameCustomValueMappingKey(const Json& map, const QString& oldKey, const QString& newName,
                                                bool allowRuntimeInjectedNames);
// "value1", "value2", ...: the first that is not a key of the map.
QString nextCustomValueMappingKey(const Json& map);
QString rewriteCustomValuePlaceholderInText(const QString& text, const QString& oldName, const QString& newName);
// A hex payload with the bytes of "{{old}}" replaced by those of "{{new}}";
// none when it holds no such placeholder or cannot be read.
std::optional<QString> rewriteHexPayloadPlaceholder(const QString& hexPayload, const QString& oldName,
                                                    const QString& newName);
// The command itself when nothing changes, else a changed copy.
LayoutCommandPtr rewriteLayoutCommandCustomValuePlaceholder(const LayoutCommandPtr& command, const QString& oldName,
                                                            const QString& newName);
bool componentReferencesCommand(const UIComponent& component, const QString& commandId);
// The command may be rewritten for this component's rename: no group
// shares it and no other component uses it.
bool canSafelyRewriteLayoutCommand(const LayoutModel& layout, const QString& commandId, const UIComponent& component);
// The command ids a component is bound to.
QStringList boundCommandIds(const UIComponent& component);

}  // namespace brelo::kx7::custom_value_mapping_helpers
