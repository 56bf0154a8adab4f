// The per-type updates: each builds a copy of the shown component with the
// fields its editor changed and hands it back. Components are never changed
// in place.
#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx-7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx-7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx-7/models/components/button_component.h"
#include "feature/devices/kx-7/models/components/toggle_components.h"
#include "feature/devices/kx-7/models/layout_variable.h"

namespace brelo::kx7 {

void TypographyPatch::applyTo(LabelTypography& t) const {
  textColor.applyTo(t.textColor);
  fontSize.applyTo(t.fontSize);
  bold.applyTo(t.bold);
  italic.applyTo(t.italic);
  underline.applyTo(t.underline);
  labelOutline.applyTo(t.labelOutline);
  labelOutlineColor.applyTo(t.labelOutlineColor);
}

Patch<double> typographyFontSizeFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return Patch<double>::clear();
  const auto v = panel_format::parseDecimal(t);
  if (v && *v > 0) return Patch<double>::set(*v);
  return {};
}

std::optional<Argb> parseColor(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  QString t = text;
  if (const qsizetype hash = t.indexOf(QLatin1Char('#')); hash >= 0) t.remove(hash, 1);
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
  if ((t.size() != 6 && t.size() != 8) || !hex.match(t).hasMatch()) return std::nullopt;
  if (t.size() == 6) t.prepend(QStringLiteral("FF"));
  bool ok = false;
  const quint32 v = t.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return v;
}

QString rgbHexText(Argb colour) {
  return QLatin1Char('#') + QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

void PropertyPanelState::updateButton(const ButtonPatch& p) {
  const auto* b = dynamic_cast<const ButtonComponent*>(m_inputs.component.get());
  if (!b) return;
  auto copy = std::make_shared<ButtonComponent>(*b);
  p.text.applyTo(copy->text);
  p.commandId.applyTo(copy->commandId);
  p.overrideCommandId.applyTo(copy->overrideCommandId);
  p.macroId.applyTo(copy->macroId);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.shape.applyTo(copy->shape);
  p.borderRadius.applyTo(copy->borderRadius);
  p.customValueMappings.applyTo(copy->customValueMappings);
  p.variableId.applyTo(copy->variableId);
  p.variableShowSelected.applyTo(copy->variableShowSelected);
  p.selectionValue.applyTo(copy->selectionValue);
  p.activeValue.applyTo(copy->activeValue);
  p.activeColor.applyTo(copy->activeColor);
  p.typography.applyTo(*copy);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::updateText(const TextPatch& p) {
  const auto* t = dynamic_cast<const TextComponent*>(m_inputs.component.get());
  if (!t) return;
  auto copy = std::make_shared<TextComponent>(*t);
  p.text.applyTo(copy->text);
  p.variableId.applyTo(copy->variableId);
  p.fontSize.applyTo(copy->fontSize);
  p.color.applyTo(copy->color);
  p.alignment.applyTo(copy->alignment);
  p.borderColor.applyTo(copy->borderColor);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.bold.applyTo(copy->bold);
  p.italic.applyTo(copy->italic);
  p.underline.applyTo(copy->underline);
  p.strikethrough.applyTo(copy->strikethrough);
  // Read what is needed before the hand-back: it builds the panel again.
  const LayoutVariablePtr own = copy->variableId ? firstVariableById(*copy->variableId) : nullptr;
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
  // A variable tied to this very text follows it while it is typed.
  if (p.text.isSet() && own && own->componentId == copy->id) own->setValue(Json(copy->text.toStdString()));
}

}  // namespace brelo::kx7
