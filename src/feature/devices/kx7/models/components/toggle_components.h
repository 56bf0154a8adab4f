#pragma once
// The toggle button (a cycle of states), the toggle group (one of several
// segments) and the static or variable-driven text box.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

// The five lists of a toggle button cut or filled to exactly two states.
struct ToggleButtonPressAndHoldLists {
  QList<std::optional<QString>> commandIdsOnEdge;
  QList<std::optional<qint64>> stateBackgroundArgb;
  QList<std::optional<qint64>> stateForegroundArgb;
  QStringList stateLabels;
  QStringList stateValues;
};

ToggleButtonPressAndHoldLists clampToggleButtonPressAndHold(
    const QList<std::optional<QString>>& commandIdsOnEdge, const QStringList& stateLabels,
    const QStringList& stateValues, const QList<std::optional<qint64>>& stateBackgroundArgb = {},
    const QList<std::optional<qint64>>& stateForegroundArgb = {});

class ToggleButtonComponent : public UIComponent {
 public:
  ToggleButtonComponent(QString id, double x, double y, double width, double height, QStringList stateLabels,
                        QStringList stateValues, QList<std::optional<QString>> commandIdsOnEdge);

  QStringList stateLabels;
  QStringList stateValues;
  QList<std::optional<QString>> commandIdsOnEdge;
  std::optional<QString> variableId;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null
  std::optional<Argb> backgroundColor;
  std::optional<Argb> foregroundColor;
  QList<std::optional<qint64>> stateBackgroundArgb;  // not masked, not aligned
  QList<std::optional<qint64>> stateForegroundArgb;
  std::optional<double> fontSize;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool pressAndHold = false;

  static std::shared_ptr<ToggleButtonComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class ToggleGroupComponent : public UIComponent {
 public:
  ToggleGroupComponent(QString id, double x, double y, double width, double height, QStringList labels,
                       QStringList stateValues, QList<std::optional<QString>> selectCommandIds);

  QStringList labels;
  QStringList stateValues;
  QList<std::optional<QString>> selectCommandIds;
  std::optional<QString> variableId;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null

  static std::shared_ptr<ToggleGroupComponent> fromJson(const Json& map);
  Json toJson() const override;
};

class TextComponent : public UIComponent {
 public:
  TextComponent(QString id, QString text, double x, double y, double width, double height);

  QString text;
  std::optional<QString> variableId;
  std::optional<double> fontSize;
  std::optional<Argb> color;
  QString alignment = QStringLiteral("left");  // kept as given
  std::optional<Argb> borderColor;
  std::optional<Argb> backgroundColor;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;

  static std::shared_ptr<TextComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
