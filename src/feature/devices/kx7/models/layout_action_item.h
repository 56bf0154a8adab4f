#pragma once
// One action a user can trigger from a layout without a control of its own
// (a popup menu entry, a stream preview's tap action): send a command, run a
// macro, show a page, open a device panel, set a variable, or several.
#include <QList>
#include <QString>
#include <optional>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/json_value.h"

namespace brelo {

class LayoutActionItem;

// Arguments of LayoutActionItem::copyWith; a clear flag wins over a value
// given in the same call.
struct LayoutActionItemChanges {
  std::optional<QString> label = std::nullopt;
  std::optional<QString> commandId = std::nullopt;
  std::optional<QString> macroId = std::nullopt;
  std::optional<QString> targetPageId = std::nullopt;
  std::optional<qint64> openDeviceId = std::nullopt;
  std::optional<QString> setVariableId = std::nullopt;
  std::optional<JsonValue> setVariableValue = std::nullopt;
  bool clearCommandId = false;
  bool clearMacroId = false;
  bool clearTargetPageId = false;
  bool clearOpenDeviceId = false;
  bool clearSetVariableId = false;
  bool clearSetVariableValue = false;
};

class LayoutActionItem {
 public:
  explicit LayoutActionItem(QString label);

  QString label;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  std::optional<QString> targetPageId;
  std::optional<qint64> openDeviceId;                       // a negative value stands for none
  JsonValue parameterOverrides = JsonValue::emptyObject();  // never null
  std::optional<QString> setVariableId;
  JsonValue setVariableValue;  // any JSON value; null is none

  bool hasSetVariable() const;
  LayoutActionItem copyWith(const LayoutActionItemChanges& changes = {}) const;

  static LayoutActionItem fromJson(const Json& map);
  Json toJson() const;
  static QList<LayoutActionItem> listFromJson(const Json* value);
  static Json listToJson(const QList<LayoutActionItem>& items);
};

}  // namespace brelo
