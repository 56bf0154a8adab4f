#pragma once
// A slider that sets a value by dragging (levels such as volume).
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "feature/devices/kx7/models/slider_types.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

// The box of a component, for copies that may only move and resize it.
struct ComponentBoxChanges {
  std::optional<double> x = std::nullopt;
  std::optional<double> y = std::nullopt;
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<qint64> zIndex = std::nullopt;
};

class SliderComponent : public UIComponent {
 public:
  SliderComponent(QString id, double x, double y, double width, double height);

  double min = 0.0;
  double max = 100.0;
  double step = 1.0;
  std::optional<QString> label;
  std::optional<QString> variableId;
  std::optional<QString> commandId;
  std::optional<QString> macroId;
  JsonValue customValueMappings = JsonValue::emptyObject();  // never null
  bool showValue = true;
  bool commandOnDragEnd = true;
  qint64 liveCommandDebounceMs = kSliderLiveCommandDebounceDefaultMs;  // stored as given
  bool vertical = false;
  SliderValueMode valueMode = SliderValueMode::linear;
  QStringList levels;
  SliderCurveType curveType = SliderCurveType::logarithmic;
  std::optional<QString> valueSuffix;
  std::optional<qint64> valueDecimals;
  std::optional<Argb> backgroundColor;
  std::optional<Argb> activeTrackColor;
  std::optional<Argb> inactiveTrackColor;
  std::optional<Argb> thumbColor;
  std::optional<Argb> labelColor;
  std::optional<Argb> valueColor;
  double borderRadius = 4.0;

  // The quiet time before a live command, clamped into 100..5000 ms.
  std::chrono::milliseconds liveCommandDebounce() const;
  std::shared_ptr<SliderComponent> copyWithLayout(const ComponentBoxChanges& changes = {}) const;

  static std::shared_ptr<SliderComponent> fromJson(const Json& map);
  Json toJson() const override;
};

}  // namespace brelo
