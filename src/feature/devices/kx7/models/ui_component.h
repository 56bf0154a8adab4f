#pragma once
// The base of every layout component, the vocabulary the component types
// share, the placeholder that keeps an unreadable component whole, and the
// component factory.
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/json_value.h"

namespace brelo {

// --- Errors of the component readers -------------------------------------

// Base of the errors the readers raise; `textForm()` is what a placeholder
// keeps as its parse error.
class ComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual QString textForm() const;
};

// A value of the wrong JSON kind, or a required key missing.
class ComponentTypeError : public ComponentError {
 public:
  using ComponentError::ComponentError;
};

// A text that should hold a number or colour does not parse.
class ComponentFormatError : public ComponentError {
 public:
  using ComponentError::ComponentError;
};

// The factory's own error for a "type" it does not know.
class UnknownComponentTypeError : public ComponentError {
 public:
  using ComponentError::ComponentError;
  QString textForm() const override;  // "Exception: " + message
};

// Raised by materializePlaceholderAs for a type it does not offer.
class UnsupportedReplacementTypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The text form of any error a component reader raised.
QString componentErrorText(const std::exception& error);

// --- Shared vocabulary ------------------------------------------------------

// A 32-bit ARGB colour: alpha in bits 24..31, then red, green, blue.
using Argb = quint32;

enum class ButtonType { elevated, text };
enum class ButtonShape { circle, roundedRectangle, square, rectangle };

QString buttonTypeName(ButtonType value);
QString buttonShapeName(ButtonShape value);

// The glyphs of the Material Icons font that layouts know; the value is the
// code point stored under "icon".
enum class LayoutIcon : int {
  radioButtonChecked = 0xe837,
  textFields = 0xe262,
  arrowDropDown = 0xe5c5,
  toggleOn = 0xe9f6,
  image = 0xe3f4,
  videocam = 0xe04b,
};

// The six layout icons in their fixed order.
const std::vector<LayoutIcon>& layoutIconConstants();
// None gives none; one of the six gives that icon; any other code point
// gives radioButtonChecked.
std::optional<LayoutIcon> iconFromCodePoint(std::optional<qint64> codePoint);

// Stored index values of a group member, in key order.
using GroupIndexValues = std::vector<std::pair<QString, qint64>>;

// Caption styling shared by the button-like controls that have all seven
// typography fields.
struct LabelTypography {
  std::optional<Argb> textColor;
  std::optional<double> fontSize;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool labelOutline = false;
  std::optional<Argb> labelOutlineColor;
};

// --- The base ----------------------------------------------------------------

class UIComponent {
 public:
  virtual ~UIComponent();

  QString id;
  const QString type;  // the JSON type name, fixed by the concrete class
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  qint64 zIndex = 0;
  JsonValue style;  // a map from text to JSON values, or null for none

  // The component's map, keys in its fixed order.
  virtual Json toJson() const = 0;

 protected:
  UIComponent(QString typeName, QString componentId, double x, double y, double width, double height);
  UIComponent(const UIComponent&) = default;

  // Reads "zIndex" and "style" (the other common keys go to the constructor).
  void readZIndexAndStyle(const Json& map);
  // The eight common keys every writer starts with.
  Json commonJson() const;
};

using ComponentPtr = std::shared_ptr<UIComponent>;

// The box members a layout change carries (x, y, width, height, z-index),
// each set on `out` only when the change has it.
template <typename Changes>
void applyBoxChanges(UIComponent& out, const Changes& c) {
  if (c.x) out.x = *c.x;
  if (c.y) out.y = *c.y;
  if (c.width) out.width = *c.width;
  if (c.height) out.height = *c.height;
  if (c.zIndex) out.zIndex = *c.zIndex;
}

// The aspect lock, the aspect ratio (or its clearing) and the lock of a
// framed picture's layout change (images and streams).
template <typename Out, typename Changes>
void applyFramingChanges(Out& out, const Changes& c) {
  if (c.lockAspectRatio) out.lockAspectRatio = *c.lockAspectRatio;
  if (c.clearAspectRatio)
    out.aspectRatio.reset();
  else if (c.aspectRatio)
    out.aspectRatio = c.aspectRatio;
  if (c.locked) out.locked = *c.locked;
}

// --- Placeholder -------------------------------------------------------------

class PlaceholderComponent : public UIComponent {
 public:
  PlaceholderComponent(QString id, double x, double y, double width, double height, qint64 zIndex = 0,
                       JsonValue style = {}, std::optional<QString> placeholderOriginalType = std::nullopt,
                       std::optional<QString> placeholderParseError = std::nullopt,
                       JsonValue placeholderRaw = JsonValue::emptyObject());

  std::optional<QString> placeholderOriginalType;
  std::optional<QString> placeholderParseError;
  JsonValue placeholderRaw;  // always a map

  static std::shared_ptr<PlaceholderComponent> fromJson(const Json& map);
  // Never raises for a map (or any other value: a non-map keeps its raw value
  // out and the box defaults).
  static std::shared_ptr<PlaceholderComponent> fromParseFailure(const Json& map,
                                                                const std::optional<QString>& originalType,
                                                                const QString& errorText);
  static std::shared_ptr<PlaceholderComponent> fromParseFailure(const Json& map,
                                                                const std::optional<QString>& originalType,
                                                                const std::exception& error);
  Json toJson() const override;
};

// --- Factory -----------------------------------------------------------------

// One component map in, a new component of the class its "type" names out.
// Raises ComponentTypeError for a missing or non-text type,
// UnknownComponentTypeError for an unknown one, and passes reader errors on.
ComponentPtr createComponentFromJson(const Json& map);

// A fresh component of `typeName` in the placeholder's place, keeping its id,
// box, zIndex and style. Raises UnsupportedReplacementTypeError otherwise.
ComponentPtr materializePlaceholderAs(const PlaceholderComponent& placeholder, const QString& typeName);

}  // namespace brelo
