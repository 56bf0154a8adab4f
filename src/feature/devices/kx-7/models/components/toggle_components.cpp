#include "feature/devices/kx-7/models/components/toggle_components.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

namespace {

// Cut to two entries, or fill with the fillers of positions 0 and 1.
template <typename List, typename Filler>
List toggleClampToTwo(const List& in, Filler filler) {
  List out = in.size() > 2 ? in.mid(0, 2) : in;
  while (out.size() < 2) out.push_back(filler(out.size()));
  return out;
}

QString toggleIndexText(qsizetype i) { return QString::number(i); }

bool toggleAnySet(const QList<std::optional<qint64>>& list) {
  for (const auto& v : list)
    if (v) return true;
  return false;
}

}  // namespace

ToggleButtonPressAndHoldLists clampToggleButtonPressAndHold(const QList<std::optional<QString>>& commandIdsOnEdge,
                                                            const QStringList& stateLabels,
                                                            const QStringList& stateValues,
                                                            const QList<std::optional<qint64>>& stateBackgroundArgb,
                                                            const QList<std::optional<qint64>>& stateForegroundArgb) {
  const auto noText = [](qsizetype) { return std::optional<QString>(); };
  const auto noArgb = [](qsizetype) { return std::optional<qint64>(); };
  ToggleButtonPressAndHoldLists r;
  r.commandIdsOnEdge = toggleClampToTwo(commandIdsOnEdge, noText);
  r.stateBackgroundArgb = toggleClampToTwo(stateBackgroundArgb, noArgb);
  r.stateForegroundArgb = toggleClampToTwo(stateForegroundArgb, noArgb);
  r.stateLabels = toggleClampToTwo(stateLabels, [](qsizetype i) {
    return i == 0 ? QStringLiteral("Idle") : QStringLiteral("Moving");
  });
  r.stateValues = toggleClampToTwo(stateValues, toggleIndexText);
  return r;
}

// --- Toggle button -------------------------------------------------------------

ToggleButtonComponent::ToggleButtonComponent(QString id, double x, double y, double width, double height,
                                             QStringList labels, QStringList values,
                                             QList<std::optional<QString>> edgeIds)
    : UIComponent(ComponentTypes::kToggleButton, std::move(id), x, y, width, height),
      stateLabels(std::move(labels)),
      stateValues(std::move(values)),
      commandIdsOnEdge(std::move(edgeIds)) {}

std::shared_ptr<ToggleButtonComponent> ToggleButtonComponent::fromJson(const Json& map) {
  QStringList labels = parseStringList(present(map, kStateLabels));
  QStringList values = parseStringList(present(map, kStateValues));
  QList<std::optional<QString>> edgeIds = parseNullableStringList(present(map, kCommandIdsOnEdge));
  if (labels.isEmpty()) labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  if (values.isEmpty())
    for (qsizetype i = 0; i < labels.size(); ++i) values.push_back(toggleIndexText(i));
  const qsizetype n = labels.size();
  while (values.size() < n) values.push_back(toggleIndexText(values.size()));
  if (values.size() > n) values.resize(n);
  while (edgeIds.size() < n) edgeIds.push_back(std::nullopt);
  if (edgeIds.size() > n) edgeIds.resize(n);
  QList<std::optional<qint64>> background = parseNullableArgbList(present(map, kStateBackgroundArgb));
  QList<std::optional<qint64>> foreground = parseNullableArgbList(present(map, kStateForegroundArgb));
  const bool pressAndHold = boolOr(map, kPressAndHold, false);
  if (pressAndHold) {
    auto clamped = clampToggleButtonPressAndHold(edgeIds, labels, values, background, foreground);
    edgeIds = std::move(clamped.commandIdsOnEdge);
    background = std::move(clamped.stateBackgroundArgb);
    foreground = std::move(clamped.stateForegroundArgb);
    labels = std::move(clamped.stateLabels);
    values = std::move(clamped.stateValues);
  }
  auto t = std::make_shared<ToggleButtonComponent>(requiredText(map, kId), requiredNumber(map, kX),
                                                   requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                   requiredNumber(map, kHeight), std::move(labels),
                                                   std::move(values), std::move(edgeIds));
  t->readZIndexAndStyle(map);
  t->pressAndHold = pressAndHold;
  t->stateBackgroundArgb = std::move(background);
  t->stateForegroundArgb = std::move(foreground);
  t->variableId = optionalText(map, kVariableId);
  t->customValueMappings = readCustomValueMappingsStrict(map);
  t->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  t->foregroundColor = colorFromJson(present(map, kForegroundColor), kForegroundColor);
  t->fontSize = fontSizeFromJson(present(map, kFontSize));
  t->bold = boolOr(map, kBold, false);
  t->italic = boolOr(map, kItalic, false);
  t->underline = boolOr(map, kUnderline, false);
  return t;
}

Json ToggleButtonComponent::toJson() const {
  Json m = commonJson();
  m[kStateLabels] = stringListJson(stateLabels);
  m[kStateValues] = stringListJson(stateValues);
  m[kCommandIdsOnEdge] = nullableStringListJson(commandIdsOnEdge);
  m[kVariableId] = textJson(variableId);
  m[kCustomValueMappings] = *customValueMappings;
  if (pressAndHold) m[kPressAndHold] = true;
  if (backgroundColor) m[kBackgroundColor] = colorJson(backgroundColor);
  if (foregroundColor) m[kForegroundColor] = colorJson(foregroundColor);
  if (toggleAnySet(stateBackgroundArgb)) m[kStateBackgroundArgb] = nullableIntListJson(stateBackgroundArgb);
  if (toggleAnySet(stateForegroundArgb)) m[kStateForegroundArgb] = nullableIntListJson(stateForegroundArgb);
  putTypographyJson(m, fontSize, bold, italic, underline);
  return m;
}

// --- Toggle group ----------------------------------------------------------------

ToggleGroupComponent::ToggleGroupComponent(QString id, double x, double y, double width, double height,
                                           QStringList labels_, QStringList values,
                                           QList<std::optional<QString>> commandIds)
    : UIComponent(ComponentTypes::kToggleGroup, std::move(id), x, y, width, height),
      labels(std::move(labels_)),
      stateValues(std::move(values)),
      selectCommandIds(std::move(commandIds)) {}

std::shared_ptr<ToggleGroupComponent> ToggleGroupComponent::fromJson(const Json& map) {
  QStringList labels = parseStringList(present(map, kLabels));
  QStringList values = parseStringList(present(map, kStateValues));
  QList<std::optional<QString>> commandIds = parseNullableStringList(present(map, kSelectCommandIds));
  if (labels.isEmpty()) labels = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  if (values.isEmpty())
    for (qsizetype i = 0; i < labels.size(); ++i) values.push_back(toggleIndexText(i));
  alignTripleLists(labels, values, commandIds);
  if (labels.size() < 2) {
    labels.push_back(QStringLiteral("2"));
    values.push_back(QStringLiteral("1"));
    commandIds.push_back(std::nullopt);
  }
  auto g = std::make_shared<ToggleGroupComponent>(requiredText(map, kId), requiredNumber(map, kX),
                                                  requiredNumber(map, kY), requiredNumber(map, kWidth),
                                                  requiredNumber(map, kHeight), std::move(labels), std::move(values),
                                                  std::move(commandIds));
  g->readZIndexAndStyle(map);
  g->variableId = optionalText(map, kVariableId);
  g->customValueMappings = readCustomValueMappingsStrict(map);
  return g;
}

Json ToggleGroupComponent::toJson() const {
  Json m = commonJson();
  m[kLabels] = stringListJson(labels);
  m[kStateValues] = stringListJson(stateValues);
  m[kSelectCommandIds] = nullableStringListJson(selectCommandIds);
  m[kVariableId] = textJson(variableId);
  m[kCustomValueMappings] = *customValueMappings;
  return m;
}

// --- Text ----------------------------------------------------------------------------

TextComponent::TextComponent(QString id, QString text_, double x, double y, double width, double height)
    : UIComponent(ComponentTypes::kText, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<TextComponent> TextComponent::fromJson(const Json& map) {
  auto t = std::make_shared<TextComponent>(requiredText(map, kId), QString(), requiredNumber(map, kX),
                                           requiredNumber(map, kY), requiredNumber(map, kWidth),
                                           requiredNumber(map, kHeight));
  t->readZIndexAndStyle(map);
  t->text = requiredText(map, kText);
  t->variableId = optionalText(map, kVariableId);
  t->fontSize = optionalNumber(map, kFontSize);
  t->color = strictColorFromJson(present(map, kColor), kColor);
  t->alignment = textOr(map, kAlignment, QStringLiteral("left"));
  t->borderColor = strictColorFromJson(present(map, kBorderColor), kBorderColor);
  t->backgroundColor = strictColorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  t->bold = boolOr(map, kBold, false);
  t->italic = boolOr(map, kItalic, false);
  t->underline = boolOr(map, kUnderline, false);
  t->strikethrough = boolOr(map, kStrikethrough, false);
  return t;
}

Json TextComponent::toJson() const {
  Json m = commonJson();
  m[kText] = text.toStdString();
  m[kVariableId] = textJson(variableId);
  m[kFontSize] = fontSize ? Json(*fontSize) : Json(nullptr);
  m[kColor] = colorJson(color);
  m[kAlignment] = alignment.toStdString();
  m[kBorderColor] = colorJson(borderColor);
  m[kBackgroundColor] = colorJson(backgroundColor);
  m[kBold] = bold;
  m[kItalic] = italic;
  m[kUnderline] = underline;
  m[kStrikethrough] = strikethrough;
  return m;
}

}  // namespace brelo
