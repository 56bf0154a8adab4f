#include "feature/devices/kx7/editor/property_panel/custom_value_mapping_helpers.h"

#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7::custom_value_mapping_helpers {

namespace {

bool hasKey(const Json& map, const QString& key) { return map.is_object() && map.contains(key.toStdString()); }

}  // namespace

std::optional<QString> normalizeCustomValuePlaceholderName(const QString& text, bool allowRuntimeInjectedNames) {
  static const QRegularExpression pattern(QString::fromLatin1(kCustomValuePlaceholderNamePattern));
  const QString name = text.trimmed();
  if (name.isEmpty() || !pattern.match(name).hasMatch()) return std::nullopt;
  if (!allowRuntimeInjectedNames && name == QLatin1String(kReservedName)) return std::nullopt;
  return name;
}

std::optional<QString> customValuePlaceholderNameError(const QString& text, bool allowRuntimeInjectedNames,
                                                       const QString& currentKey, const Json& map) {
  static const QRegularExpression pattern(QString::fromLatin1(kCustomValuePlaceholderNamePattern));
  const QString name = text.trimmed();
  if (name.isEmpty()) return QString::fromUtf8(kNameRequired);
  if (name == currentKey) return std::nullopt;
  if (!pattern.match(name).hasMatch()) return QString::fromUtf8(kNameFormat);
  if (!allowRuntimeInjectedNames && name == QLatin1String(kReservedName)) return QString::fromUtf8(kNameReserved);
  if (hasKey(map, name)) return QString::fromUtf8(kNameInUse);
  return std::nullopt;
}

std::optional<Json> renameCustomValueMappingKey(const Json& map, const QString& oldKey, const QString& newName,
                                                bool allowRuntimeInjectedNames) {
  const auto name = normalizeCustomValuePlaceholderName(newName, allowRuntimeInjectedNames);
  if (!name || *name == oldKey || hasKey(map, *name) || !hasKey(map, oldKey)) return std::nullopt;
  Json out = map;
  Json value = out[oldKey.toStdString()];
  out.erase(oldKey.toStdString());
  out[name->toStdString()] = std::move(value);
  return out;
}

QString nextCustomValueMappingKey(const Json& map) {
  for (int i = 1;; ++i) {
    const QString key = QStringLiteral("value") + QString::number(i);
    if (!hasKey(map, key)) return key;
  }
}

QString rewriteCustomValuePlaceholderInText(const QString& text, const QString& oldName, const QString& newName) {
  if (oldName == newName || text.isEmpty()) return text;
  QString out = text;
  out.replace(QStringLiteral("{{") + oldName + QStringLiteral("}}"), QStringLiteral("{{") + newName + QStringLiteral("}}"));
  return out;
}

std::optional<QString> rewriteHexPayloadPlaceholder(const QString& hexPayload, const QString& oldName,
                                                    const QString& newName) {
  if (oldName == newName || hexPayload.trimmed().isEmpty()) return std::nullopt;
  std::vector<quint8> raw;
  try {
    raw = LayoutCommand::hexStringToBytes(hexPayload);
  } catch (const std::exception&) {
    return std::nullopt;  // an unreadable payload is left as it is
  }
  QByteArray bytes(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size()));
  const QByteArray from = "{{" + oldName.toUtf8() + "}}";
  if (!bytes.contains(from)) return std::nullopt;
  bytes.replace(from, "{{" + newName.toUtf8() + "}}");
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

LayoutCommandPtr rewriteLayoutCommandCustomValuePlaceholder(const LayoutCommandPtr& command, const QString& oldName,
                                                            const QString& newName) {
  if (!command || oldName == newName) return command;
  const std::optional<QString> target =
      command->target ? std::optional<QString>(rewriteCustomValuePlaceholderInText(*command->target, oldName, newName))
                      : std::nullopt;
  const std::optional<QString> advanced =
      command->httpAdvancedRequest
          ? std::optional<QString>(rewriteCustomValuePlaceholderInText(*command->httpAdvancedRequest, oldName, newName))
          : std::nullopt;
  LayoutCommand::Changes changes;
  changes.target = target;
  changes.httpAdvancedRequest = advanced;
  // The placeholder is plain ASCII, so its bytes are swapped in the stored
  // bytes and its characters in the text: every other byte stays as it was,
  // and bytes above 0x7F or backslashes are never read as text and encoded
  // again.
  const std::optional<QString> hex = rewriteHexPayloadPlaceholder(command->payload, oldName, newName);
  std::optional<QString> text;
  if (command->payloadString) {
    const QString rewritten = rewriteCustomValuePlaceholderInText(*command->payloadString, oldName, newName);
    if (rewritten != *command->payloadString) text = rewritten;
  } else if (hex) {
    text = LayoutCommand::hexToString(*hex);
  }
  const bool payloadChanged = hex || text;
  if (payloadChanged) {
    changes.payloadString = text.value_or(command->payloadString.value_or(QString()));
    // Bytes that lack the placeholder the text has follow the text.
    changes.payload = hex ? *hex : LayoutCommand::stringToHex(*changes.payloadString);
  }
  if (target == command->target && advanced == command->httpAdvancedRequest && !payloadChanged) return command;
  return command->copyWith(changes);
}

QStringList boundCommandIds(const UIComponent& c) {
  QStringList ids;
  auto add = [&ids](const std::optional<QString>& id) {
    if (id && !id->isEmpty()) ids.push_back(*id);
  };
  if (const auto* s = dynamic_cast<const SliderComponent*>(&c)) add(s->commandId);
  else if (const auto* r = dynamic_cast<const RadioGroupComponent*>(&c)) add(r->commandId);
  else if (const auto* g = dynamic_cast<const ToggleGroupComponent*>(&c)) for (const auto& id : g->selectCommandIds) add(id);
  else if (const auto* t = dynamic_cast<const ToggleButtonComponent*>(&c)) for (const auto& id : t->commandIdsOnEdge) add(id);
  else if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(&c)) add(d->commandId), add(d->overrideCommandId);
  else if (const auto* dd = dynamic_cast<const DropdownComponent*>(&c)) add(dd->commandId), add(dd->overrideCommandId);
  else if (const auto* b = dynamic_cast<const ButtonComponent*>(&c)) add(b->commandId), add(b->overrideCommandId);
  return ids;
}

bool componentReferencesCommand(const UIComponent& component, const QString& commandId) {
  return !commandId.isEmpty() && boundCommandIds(component).contains(commandId);
}

bool canSafelyRewriteLayoutCommand(const LayoutModel& layout, const QString& commandId, const UIComponent& component) {
  if (commandId.isEmpty()) return false;
  if (layout.buttonGroups)
    for (const auto& g : *layout.buttonGroups)
      if (g && g->sharedCommandId == commandId) return false;
  int users = 0;
  bool onlyThis = true;
  if (layout.pages)
    for (const auto& page : *layout.pages)
      for (const auto& c : page->components)
        if (c && componentReferencesCommand(*c, commandId)) {
          ++users;
          onlyThis = onlyThis && c->id == component.id;
        }
  return users == 1 && onlyThis;
}

}  // namespace brelo::kx7::custom_value_mapping_helpers
