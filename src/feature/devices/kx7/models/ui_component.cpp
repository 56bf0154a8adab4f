#include "feature/devices/kx7/models/ui_component.h"

#include <QDateTime>

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/components/button_component.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

// --- Errors -------------------------------------------------------------------

QString ComponentError::textForm() const { return QString::fromUtf8(what()); }

QString UnknownComponentTypeError::textForm() const {
  return QStringLiteral("Exception: ") + QString::fromUtf8(what());
}

QString componentErrorText(const std::exception& error) {
  if (const auto* e = dynamic_cast<const ComponentError*>(&error)) return e->textForm();
  return QString::fromUtf8(error.what());
}

// --- Vocabulary ---------------------------------------------------------------

QString buttonTypeName(ButtonType value) {
  return value == ButtonType::text ? QStringLiteral("text") : QStringLiteral("elevated");
}

QString buttonShapeName(ButtonShape value) {
  switch (value) {
    case ButtonShape::circle: return QStringLiteral("circle");
    case ButtonShape::square: return QStringLiteral("square");
    case ButtonShape::rectangle: return QStringLiteral("rectangle");
    case ButtonShape::roundedRectangle: break;
  }
  return QStringLiteral("roundedRectangle");
}

const std::vector<LayoutIcon>& layoutIconConstants() {
  static const std::vector<LayoutIcon> icons = {
      LayoutIcon::radioButtonChecked, LayoutIcon::textFields, LayoutIcon::arrowDropDown,
      LayoutIcon::toggleOn,           LayoutIcon::image,      LayoutIcon::videocam};
  return icons;
}

std::optional<LayoutIcon> iconFromCodePoint(std::optional<qint64> codePoint) {
  if (!codePoint) return std::nullopt;
  for (LayoutIcon icon : layoutIconConstants())
    if (static_cast<qint64>(icon) == *codePoint) return icon;
  return LayoutIcon::radioButtonChecked;
}

// --- Base -----------------------------------------------------------------------

UIComponent::UIComponent(QString typeName, QString componentId, double x_, double y_, double width_, double height_)
    : id(std::move(componentId)), type(std::move(typeName)), x(x_), y(y_), width(width_), height(height_) {}

UIComponent::~UIComponent() = default;

void UIComponent::readZIndexAndStyle(const Json& map) {
  zIndex = cj::optionalInteger(map, ck::kZIndex).value_or(0);
  style = cj::safeCastMap(cj::present(map, ck::kStyle));
}

Json UIComponent::commonJson() const {
  Json m = Json::object();
  m[ck::kId] = id.toStdString();
  m[ck::kType] = type.toStdString();
  m[ck::kX] = x;
  m[ck::kY] = y;
  m[ck::kWidth] = width;
  m[ck::kHeight] = height;
  m[ck::kZIndex] = static_cast<std::int64_t>(zIndex);
  m[ck::kStyle] = *style;  // null when there is no style
  return m;
}

// --- Placeholder ------------------------------------------------------------------

namespace {

constexpr double kPlaceholderDefaultWidth = 160.0;
constexpr double kPlaceholderDefaultHeight = 48.0;

double placeholderNumberOr(const Json& map, const char* key, double fallback) {
  const Json* v = cj::present(map, key);
  return v && v->is_number() ? v->get<double>() : fallback;
}

// The forgiving box reading of a placeholder made from an unreadable map:
// whatever the map holds, a placeholder can be made from it.
std::shared_ptr<PlaceholderComponent> placeholderWithBox(const Json& map) {
  const Json* idValue = cj::present(map, ck::kId);
  QString id =
      idValue ? cj::textForm(*idValue) : QStringLiteral("ph_") + QString::number(QDateTime::currentMSecsSinceEpoch());
  auto p = std::make_shared<PlaceholderComponent>(std::move(id), placeholderNumberOr(map, ck::kX, 0.0),
                                                  placeholderNumberOr(map, ck::kY, 0.0),
                                                  placeholderNumberOr(map, ck::kWidth, kPlaceholderDefaultWidth),
                                                  placeholderNumberOr(map, ck::kHeight, kPlaceholderDefaultHeight));
  if (const Json* z = cj::present(map, ck::kZIndex)) {
    if (cj::isInteger(*z))
      p->zIndex = cj::integerValue(*z);
    else if (z->is_number_float())
      p->zIndex = cj::truncateToInt64(z->get<double>());
  }
  p->style = cj::safeCastMap(cj::present(map, ck::kStyle));
  return p;
}

}  // namespace

PlaceholderComponent::PlaceholderComponent(QString id, double x, double y, double width, double height, qint64 zIndex_,
                                           JsonValue style_, std::optional<QString> originalType,
                                           std::optional<QString> parseError, JsonValue raw)
    : UIComponent(ComponentTypes::kPlaceholder, std::move(id), x, y, width, height),
      placeholderOriginalType(std::move(originalType)),
      placeholderParseError(std::move(parseError)),
      placeholderRaw(raw.isObject() ? std::move(raw) : JsonValue::emptyObject()) {
  zIndex = zIndex_;
  style = std::move(style_);
}

std::shared_ptr<PlaceholderComponent> PlaceholderComponent::fromParseFailure(const Json& map,
                                                                             const std::optional<QString>& originalType,
                                                                             const QString& errorText) {
  auto p = placeholderWithBox(map);
  if (originalType) {
    p->placeholderOriginalType = originalType;
  } else if (const Json* t = cj::present(map, ck::kType)) {
    p->placeholderOriginalType = cj::textForm(*t);
  }
  p->placeholderParseError = errorText;
  p->placeholderRaw = map.is_object() ? JsonValue(map) : JsonValue::emptyObject();
  return p;
}

std::shared_ptr<PlaceholderComponent> PlaceholderComponent::fromParseFailure(const Json& map,
                                                                             const std::optional<QString>& originalType,
                                                                             const std::exception& error) {
  return fromParseFailure(map, originalType, componentErrorText(error));
}

std::shared_ptr<PlaceholderComponent> PlaceholderComponent::fromJson(const Json& map) {
  // A stored placeholder is a component like any other: its common keys are
  // read as strictly, and a bad one fails the read (only fromParseFailure
  // forgives them, for a map that could not be read at all).
  auto p = std::make_shared<PlaceholderComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                                  cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                                  cj::requiredNumber(map, ck::kHeight));
  p->readZIndexAndStyle(map);
  const Json* raw = cj::present(map, ck::kPlaceholderRaw);
  p->placeholderRaw = raw && raw->is_object() ? JsonValue(*raw) : JsonValue::emptyObject();
  p->placeholderOriginalType = cj::optionalText(map, ck::kPlaceholderOriginalType);
  p->placeholderParseError = cj::optionalText(map, ck::kPlaceholderParseError);
  return p;
}

Json PlaceholderComponent::toJson() const {
  Json m = commonJson();
  if (placeholderOriginalType && !placeholderOriginalType->isEmpty())
    m[ck::kPlaceholderOriginalType] = placeholderOriginalType->toStdString();
  if (placeholderParseError && !placeholderParseError->isEmpty())
    m[ck::kPlaceholderParseError] = placeholderParseError->toStdString();
  m[ck::kPlaceholderRaw] = *placeholderRaw;
  return m;
}

}  // namespace brelo
