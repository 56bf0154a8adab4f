#pragma once
// The selection controls: plain dropdown, dropdown with a caption, and the
// radio group.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

class DropdownComponent : public UIComponent {
 public:
  DropdownComponent(QString id, double x, double y, double width, double height, QStringList options);

  QStringList options;
  std::optional<QStringList> displayLabels;
  std::optional<QString> variableId;
  std::optional<QString> commandId;
  std::optional<GroupIndexValues> groupIndexValues;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null
  std::optional<QString> overrideCommandId;

  static std::shared_ptr<DropdownComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class DropdownWithLabelComponent : public UIComponent {
 public:
  DropdownWithLabelComponent(QString id, double x, double y, double width, double height,
                             QString label = QStringLiteral("Label"), QStringList options = {});

  QString label;
  QStringList options;
  std::optional<QStringList> displayLabels;
  std::optional<QString> variableId;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  std::optional<GroupIndexValues> groupIndexValues;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null
  std::optional<QString> overrideCommandId;
  std::optional<Argb> labelColor;
  std::optional<Argb> backgroundColor;
  std::optional<Argb> valueColor;
  ButtonShape shape = ButtonShape::roundedRectangle;
  double borderRadius = 4.0;
  // Label typography without a text colour.
  std::optional<double> fontSize;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool labelOutline = false;
  std::optional<Argb> labelOutlineColor;

  static std::shared_ptr<DropdownWithLabelComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class RadioGroupComponent : public UIComponent {
 public:
  // Without option values the options' indexes are used ("0", "1", ...).
  RadioGroupComponent(QString id, double x, double y, double width, double height, QStringList options,
                      QString variableId, std::optional<QStringList> optionValues = std::nullopt);

  QStringList options;
  QStringList optionValues;
  QString variableId;
  ButtonShape shape = ButtonShape::roundedRectangle;
  std::optional<Argb> backgroundColor;
  double borderRadius = 4.0;
  bool horizontal = true;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null

  static std::shared_ptr<RadioGroupComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
