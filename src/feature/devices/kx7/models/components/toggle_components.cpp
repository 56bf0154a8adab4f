#include "feature/devices/kx7/models/components/toggle_components.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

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
  r.stateLabels = toggleClampToTwo(
      stateLabels, [](qsizetype i) { return i == 0 ? QStringLiteral("Idle") : QStringLiteral("Moving"); });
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
  QStringList labels = cj::parseStringList(cj::present(map, ck::kStateLabels));
  QStringList values = cj::parseStringList(cj::present(map, ck::kStateValues));
  QList<std::optional<QString>> edgeIds = cj::parseNullableStringList(cj::present(map, ck::kCommandIdsOnEdge));
  if (labels.isEmpty()) labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  if (values.isEmpty())
    for (qsizetype i = 0; i < labels.size(); ++i) values.push_back(toggleIndexText(i));
  const qsizetype n = labels.size();
  while (values.size() < n) values.push_back(toggleIndexText(values.size()));
  if (values.size() > n) values.resize(n);
  while (edgeIds.size() < n) edgeIds.push_back(std::nullopt);
  if (edgeIds.size() > n) edgeIds.resize(n);
  QList<std::optional<qint64>> background = cj::parseNullableArgbList(cj::present(map, ck::kStateBackgroundArgb));
  QList<std::optional<qint64>> foreground = cj::parseNullableArgbList(cj::present(map, ck::kStateForegroundArgb));
  const bool pressAndHold = cj::boolOr(map, ck::kPressAndHold, false);
  if (pressAndHold) {
    auto clamped = clampToggleButtonPressAndHold(edgeIds, labels, values, background, foreground);
    edgeIds = std::move(clamped.commandIdsOnEdge);
    background = std::move(clamped.stateBackgroundArgb);
    foreground = std::move(clamped.stateForegroundArgb);
    labels = std::move(clamped.stateLabels);
    values = std::move(clamped.stateValues);
  }
  auto t = std::make_shared<ToggleButtonComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                                   cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                                   cj::requiredNumber(map, ck::kHeight), std::move(labels),
                                                   std::move(values), std::move(edgeIds));
  t->readZIndexAndStyle(map);
  t->pressAndHold = pressAndHold;
  t->stateBackgroundArgb = std::move(background);
  t->stateForegroundArgb = std::move(foreground);
  t->variableId = cj::optionalText(map, ck::kVariableId);
  t->customValueMappings = cj::readCustomValueMappingsStrict(map);
  t->backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  t->foregroundColor = cj::colorFromJson(cj::present(map, ck::kForegroundColor), ck::kForegroundColor);
  t->fontSize = cj::fontSizeFromJson(cj::present(map, ck::kFontSize));
  t->bold = cj::boolOr(map, ck::kBold, false);
  t->italic = cj::boolOr(map, ck::kItalic, false);
  t->underline = cj::boolOr(map, ck::kUnderline, false);
  return t;
}

Json ToggleButtonComponent::toJson() const {
  Json m = commonJson();
  m[ck::kStateLabels] = cj::stringListJson(stateLabels);
  m[ck::kStateValues] = cj::stringListJson(stateValues);
  m[ck::kCommandIdsOnEdge] = cj::nullableStringListJson(commandIdsOnEdge);
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kCustomValueMappings] = *customValueMappings;
  if (pressAndHold) m[ck::kPressAndHold] = true;
  if (backgroundColor) m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  if (foregroundColor) m[ck::kForegroundColor] = cj::colorJson(foregroundColor);
  if (toggleAnySet(stateBackgroundArgb)) m[ck::kStateBackgroundArgb] = cj::nullableIntListJson(stateBackgroundArgb);
  if (toggleAnySet(stateForegroundArgb)) m[ck::kStateForegroundArgb] = cj::nullableIntListJson(stateForegroundArgb);
  cj::putTypographyJson(m, fontSize, bold, italic, underline);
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
  QStringList labels = cj::parseStringList(cj::present(map, ck::kLabels));
  QStringList values = cj::parseStringList(cj::present(map, ck::kStateValues));
  QList<std::optional<QString>> commandIds = cj::parseNullableStringList(cj::present(map, ck::kSelectCommandIds));
  if (labels.isEmpty()) labels = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  if (values.isEmpty())
    for (qsizetype i = 0; i < labels.size(); ++i) values.push_back(toggleIndexText(i));
  cj::alignTripleLists(labels, values, commandIds);
  if (labels.size() < 2) {
    labels.push_back(QStringLiteral("2"));
    values.push_back(QStringLiteral("1"));
    commandIds.push_back(std::nullopt);
  }
  auto g = std::make_shared<ToggleGroupComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                                  cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                                  cj::requiredNumber(map, ck::kHeight), std::move(labels),
                                                  std::move(values), std::move(commandIds));
  g->readZIndexAndStyle(map);
  g->variableId = cj::optionalText(map, ck::kVariableId);
  g->customValueMappings = cj::readCustomValueMappingsStrict(map);
  return g;
}

Json ToggleGroupComponent::toJson() const {
  Json m = commonJson();
  m[ck::kLabels] = cj::stringListJson(labels);
  m[ck::kStateValues] = cj::stringListJson(stateValues);
  m[ck::kSelectCommandIds] = cj::nullableStringListJson(selectCommandIds);
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kCustomValueMappings] = *customValueMappings;
  return m;
}

// --- Text ----------------------------------------------------------------------------

TextComponent::TextComponent(QString id, QString text_, double x, double y, double width, double height)
    : UIComponent(ComponentTypes::kText, std::move(id), x, y, width, height), text(std::move(text_)) {}

std::shared_ptr<TextComponent> TextComponent::fromJson(const Json& map) {
  auto t = std::make_shared<TextComponent>(cj::requiredText(map, ck::kId), QString(), cj::requiredNumber(map, ck::kX),
                                           cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                           cj::requiredNumber(map, ck::kHeight));
  t->readZIndexAndStyle(map);
  t->text = cj::requiredText(map, ck::kText);
  t->variableId = cj::optionalText(map, ck::kVariableId);
  t->fontSize = cj::optionalNumber(map, ck::kFontSize);
  t->color = cj::strictColorFromJson(cj::present(map, ck::kColor), ck::kColor);
  t->alignment = cj::textOr(map, ck::kAlignment, QStringLiteral("left"));
  t->borderColor = cj::strictColorFromJson(cj::present(map, ck::kBorderColor), ck::kBorderColor);
  t->backgroundColor = cj::strictColorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  t->bold = cj::boolOr(map, ck::kBold, false);
  t->italic = cj::boolOr(map, ck::kItalic, false);
  t->underline = cj::boolOr(map, ck::kUnderline, false);
  t->strikethrough = cj::boolOr(map, ck::kStrikethrough, false);
  return t;
}

Json TextComponent::toJson() const {
  Json m = commonJson();
  m[ck::kText] = text.toStdString();
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kFontSize] = fontSize ? Json(*fontSize) : Json(nullptr);
  m[ck::kColor] = cj::colorJson(color);
  m[ck::kAlignment] = alignment.toStdString();
  m[ck::kBorderColor] = cj::colorJson(borderColor);
  m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  m[ck::kBold] = bold;
  m[ck::kItalic] = italic;
  m[ck::kUnderline] = underline;
  m[ck::kStrikethrough] = strikethrough;
  return m;
}

}  // namespace brelo
