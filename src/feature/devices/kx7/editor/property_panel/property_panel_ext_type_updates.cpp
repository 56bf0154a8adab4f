// The per-type updates: each builds a copy of the shown component with the
// fields its editor changed and hands it back. Components are never changed
// in place.
#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/group_label_template.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_variable.h"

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

namespace {

// A member's label typed by hand joins the group's custom labels, one that
// matches the template (or is blank) leaves them, so "Apply Template" knows
// whom to spare. Called with the inputs taken before the component update,
// which may hand the panel new ones.
void keepCustomLabelsInStep(const ButtonGroupPtr& group, const std::function<void(const ButtonGroupPtr&)>& onGroupUpdated,
                            const UIComponent& member, const QString& label,
                            const std::optional<GroupIndexValues>& indexValues) {
  if (!group || !onGroupUpdated || !group->containsComponent(member.id)) return;
  auto ids = group_labels::customLabelIdsAfterEdit(*group, member.id, label, indexValues.value_or(GroupIndexValues{}));
  if (!ids) return;
  ButtonGroup::Changes changes;
  changes.customLabelIds = std::make_shared<QStringList>(std::move(*ids));
  onGroupUpdated(group->copyWith(changes));
}

}  // namespace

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
  const ButtonGroupPtr group = m_inputs.group;
  const auto onGroupUpdated = m_inputs.onGroupUpdated;
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
  if (!p.text.isAbsent())
    keepCustomLabelsInStep(group, onGroupUpdated, *copy, copy->text.value_or(QString()), copy->groupIndexValues);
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

#include "common/debug_log.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"

namespace brelo::kx7 {

namespace {

template <typename T>
void applyJumpButton(T& copy, const JumpButtonPatch& p) {
  p.text.applyTo(copy.text);
  p.backgroundColor.applyTo(copy.backgroundColor);
  p.shape.applyTo(copy.shape);
  p.borderRadius.applyTo(copy.borderRadius);
  p.typography.applyTo(copy);
}

}  // namespace

QList<PanelChoice> pageChoices(const LayoutModel* layout, const std::optional<QString>& current) {
  QList<PanelChoice> out{{QStringLiteral("(missing page)"), std::nullopt}};
  bool found = false;
  if (layout && layout->pages) {
    for (const auto& page : *layout->pages) {
      if (!page) continue;
      out.push_back({page->name, page->id});
      if (current && page->id == *current) found = true;
    }
  }
  if (current && !current->isEmpty() && !found) out.push_back({QStringLiteral("(missing) ") + *current, *current});
  return out;
}

void PropertyPanelState::updatePageJumpButton(const JumpButtonPatch& p) {
  const auto* b = dynamic_cast<const PageJumpButtonComponent*>(m_inputs.component.get());
  if (!b) return;
  auto copy = std::make_shared<PageJumpButtonComponent>(*b);
  applyJumpButton(*copy, p);
  p.targetPageId.applyTo(copy->targetPageId);
  p.macroId.applyTo(copy->macroId);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::updateDevicePanelButton(const JumpButtonPatch& p) {
  const auto* b = dynamic_cast<const DevicePanelButtonComponent*>(m_inputs.component.get());
  if (!b) return;
  auto copy = std::make_shared<DevicePanelButtonComponent>(*b);
  applyJumpButton(*copy, p);
  p.targetDeviceId.applyTo(copy->targetDeviceId);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::updatePageJumpDropdown(const PageJumpDropdownPatch& p) {
  const auto* d = dynamic_cast<const PageJumpDropdownComponent*>(m_inputs.component.get());
  if (!d) return;
  auto copy = std::make_shared<PageJumpDropdownComponent>(*d);
  p.label.applyTo(copy->label);
  p.macroId.applyTo(copy->macroId);
  p.pageIds.applyTo(copy->pageIds);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::updatePopupMenu(const PopupMenuPatch& p) {
  const auto* m = dynamic_cast<const PopupMenuComponent*>(m_inputs.component.get());
  if (!m) return;
  auto copy = std::make_shared<PopupMenuComponent>(*m);
  QList<LayoutActionItem> items;
  for (const auto& item : m->items) items.push_back(item.copyWith());
  copy->items = std::move(items);
  p.items.applyTo(copy->items);
  p.label.applyTo(copy->label);
  p.typography.applyTo(*copy);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

bool PropertyPanelState::materializePlaceholder(const QString& typeName) {
  const auto* ph = dynamic_cast<const PlaceholderComponent*>(m_inputs.component.get());
  if (!ph) return false;
  ComponentPtr fresh;
  try {
    fresh = materializePlaceholderAs(*ph, typeName);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("PropertyPanel: placeholder materialize failed: ") + QString::fromUtf8(e.what()));
    return false;
  }
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(fresh);
  return true;
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"

namespace brelo::kx7 {

void PropertyPanelState::updateRtsp(const RtspPatch& p) {
  const auto* r = dynamic_cast<const RTSPComponent*>(m_inputs.component.get());
  if (!r) return;
  double w = p.width.value().value_or(r->width);
  double h = p.height.value().value_or(r->height);
  std::optional<double> ratio = p.aspectRatio.value();
  const bool lock = p.lockAspectRatio.value().value_or(r->lockAspectRatio);
  if (!ratio) {
    if (r->aspectRatio && *r->aspectRatio > 0) ratio = r->aspectRatio;
    else if (r->lockAspectRatio && r->height > 0) ratio = r->width / r->height;
  }
  if (lock && ratio && *ratio > 0 && p.height.isSet() && !p.width.isSet()) {
    const ImageAspectResizeResult c = coupleImageDimensions(*ratio, r->height, r->width, std::nullopt, h);
    w = c.width;
    h = c.height;
  }
  RtspLayoutChanges ch;
  ch.width = w;
  ch.height = h;
  ch.style = p.style.value();
  ch.streamUrlByValue = p.streamUrlByValue.value();
  if (!p.variableId.isAbsent()) {
    ch.setVariableId = true;
    ch.variableId = p.variableId.value();
  }
  ch.tapActions = p.tapActions.value();
  ch.tapTrigger = p.tapTrigger.value();
  ch.mpvOptions = p.mpvOptions.value();
  ch.fit = p.fit.value();
  ch.lockAspectRatio = p.lockAspectRatio.value();
  ch.aspectRatio = p.aspectRatio.value();
  ch.clearAspectRatio = p.aspectRatio.isClear();
  ch.locked = p.locked.value();
  auto copy = r->copyWithLayout(ch);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::setRtspAspectLock(bool on) {
  const auto* r = dynamic_cast<const RTSPComponent*>(m_inputs.component.get());
  if (!r) return;
  RtspPatch p;
  p.lockAspectRatio = Patch<bool>::set(on);
  const bool needsRatio = on && !(r->aspectRatio && *r->aspectRatio > 0) && r->height > 0;
  const double ratio = r->height > 0 ? r->width / r->height : 0;
  if (needsRatio) p.aspectRatio = Patch<double>::set(ratio);
  updateRtsp(p);
  if (needsRatio) syncField(QStringLiteral("rtsp_aspectRatio"), panel_format::fixed(ratio, 4));
}

void PropertyPanelState::applyRtspAspectReset() {
  const auto* r = dynamic_cast<const RTSPComponent*>(m_inputs.component.get());
  if (!r) return;
  double ratio = 16.0 / 9.0;
  if (r->aspectRatio && *r->aspectRatio > 0) ratio = *r->aspectRatio;
  else if (r->height > 0) ratio = r->width / r->height;
  RtspPatch p;
  p.aspectRatio = Patch<double>::set(ratio);
  p.lockAspectRatio = Patch<bool>::set(true);
  p.height = Patch<double>::set(r->width / ratio);
  updateRtsp(p);
  syncField(QStringLiteral("rtsp_aspectRatio"), panel_format::fixed(ratio, 4));
  if (m_inputs.component) syncField(QString::fromLatin1(panel_key::kHeight), panel_format::fixed(m_inputs.component->height, 0));
}

bool PropertyPanelState::applyRtspOriginalSize() {
  const auto* r = dynamic_cast<const RTSPComponent*>(m_inputs.component.get());
  if (!r) return false;
  if (!(r->sourceWidth && r->sourceHeight && *r->sourceWidth > 0 && *r->sourceHeight > 0)) return false;
  const double w = *r->sourceWidth, h = *r->sourceHeight;
  RtspPatch p;
  p.width = Patch<double>::set(w);
  p.height = Patch<double>::set(h);
  p.aspectRatio = Patch<double>::set(w / h);
  p.lockAspectRatio = Patch<bool>::set(true);
  updateRtsp(p);
  syncField(QString::fromLatin1(panel_key::kWidth), panel_format::fixed(w, 0));
  syncField(QString::fromLatin1(panel_key::kHeight), panel_format::fixed(h, 0));
  syncField(QStringLiteral("rtsp_aspectRatio"), panel_format::fixed(w / h, 4));
  return true;
}

void PropertyPanelState::appendStreamSourcesToTapActions() {
  const auto* r = dynamic_cast<const RTSPComponent*>(m_inputs.component.get());
  if (!r || !r->variableId || r->variableId->isEmpty()) return;
  RtspPatch p;
  p.tapActions = Patch<QList<LayoutActionItem>>::set(appendStreamSources(r->tapActions, r->streamUrlByValue, *r->variableId));
  updateRtsp(p);
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {

QStringList parseStateLines(const QString& text) {
  QStringList out;
  if (text.trimmed().isEmpty()) return out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    if (!t.isEmpty()) out.push_back(t);
  }
  return out;
}

void PropertyPanelState::updateToggleGroup(const ToggleGroupPatch& p) {
  const auto* tg = dynamic_cast<const ToggleGroupComponent*>(m_inputs.component.get());
  if (!tg) return;
  auto copy = std::make_shared<ToggleGroupComponent>(*tg);
  QStringList labels = p.labels.value().value_or(tg->labels);
  while (labels.size() < 2) labels.push_back(QString::number(labels.size() + 1));
  QStringList values = p.stateValues.value().value_or(tg->stateValues);
  while (values.size() < labels.size()) values.push_back(QString::number(values.size()));
  values = values.mid(0, labels.size());
  QList<std::optional<QString>> commands = p.selectCommandIds.value().value_or(tg->selectCommandIds);
  while (commands.size() < labels.size()) commands.push_back(std::nullopt);
  commands = commands.mid(0, labels.size());
  copy->labels = labels;
  copy->stateValues = values;
  copy->selectCommandIds = commands;
  p.variableId.applyTo(copy->variableId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::setToggleGroupSelectCommand(int index, const std::optional<QString>& commandId) {
  const auto* tg = dynamic_cast<const ToggleGroupComponent*>(m_inputs.component.get());
  if (!tg || index < 0) return;
  QList<std::optional<QString>> commands = tg->selectCommandIds;
  while (commands.size() <= index) commands.push_back(std::nullopt);
  commands[index] = commandId;
  ToggleGroupPatch p;
  p.selectCommandIds = Patch<QList<std::optional<QString>>>::set(commands);
  updateToggleGroup(p);
}

void PropertyPanelState::updateRadioGroup(const RadioGroupPatch& p) {
  const auto* rg = dynamic_cast<const RadioGroupComponent*>(m_inputs.component.get());
  if (!rg) return;
  auto copy = std::make_shared<RadioGroupComponent>(*rg);
  p.options.applyTo(copy->options);
  if (p.optionValues.isSet()) {
    copy->optionValues = *p.optionValues.value();
  } else {
    QStringList values = rg->optionValues;
    while (values.size() < copy->options.size()) values.push_back(QString::number(values.size()));
    copy->optionValues = values.mid(0, copy->options.size());
  }
  p.variableId.applyTo(copy->variableId);
  p.shape.applyTo(copy->shape);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.borderRadius.applyTo(copy->borderRadius);
  p.horizontal.applyTo(copy->horizontal);
  p.commandId.applyTo(copy->commandId);
  p.macroId.applyTo(copy->macroId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

std::optional<int> PropertyPanelState::singleRadioOption() const {
  const ComponentPtr& c = m_inputs.component;
  const EditModeController* edit = m_inputs.editController.data();
  if (!c || c->type != QLatin1String("radioGroup") || !edit) return std::nullopt;
  if (edit->selectedRadioComponentId() != c->id || !edit->selectedRadioOptionIndex()) return std::nullopt;
  return edit->selectedRadioOptionIndex();
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/slider_component.h"

namespace brelo::kx7 {

void PropertyPanelState::updateSlider(const SliderPatch& p, const QString& editedKey) {
  const auto* sl = dynamic_cast<const SliderComponent*>(m_inputs.component.get());
  if (!sl) return;
  auto copy = sl->copyWithLayout();
  if (p.vertical.isSet() && *p.vertical.value() != sl->vertical) {
    const double w = sl->width, h = sl->height, l = std::max(w, h);
    if (!std::isfinite(w) || !std::isfinite(h)) {
      std::swap(copy->width, copy->height);
    } else if (*p.vertical.value()) {
      if (w <= h) {
        copy->width = 56;
        copy->height = std::max(l, 200.0);
      } else {
        std::swap(copy->width, copy->height);
      }
    } else if (w >= h) {
      copy->width = std::max(l, 200.0);
      copy->height = 56;
    } else {
      std::swap(copy->width, copy->height);
    }
  }
  if (p.label.isSet() && p.label.value()->isEmpty())
    copy->label.reset();
  else
    p.label.applyTo(copy->label);
  p.min.applyTo(copy->min);
  p.max.applyTo(copy->max);
  p.step.applyTo(copy->step);
  p.valueMode.applyTo(copy->valueMode);
  p.levels.applyTo(copy->levels);
  p.curveType.applyTo(copy->curveType);
  p.valueSuffix.applyTo(copy->valueSuffix);
  p.valueDecimals.applyTo(copy->valueDecimals);
  p.showValue.applyTo(copy->showValue);
  p.commandOnDragEnd.applyTo(copy->commandOnDragEnd);
  if (p.liveCommandDebounceMs.isSet())
    copy->liveCommandDebounceMs = clampSliderLiveCommandDebounceMs(*p.liveCommandDebounceMs.value());
  p.vertical.applyTo(copy->vertical);
  p.variableId.applyTo(copy->variableId);
  p.commandId.applyTo(copy->commandId);
  p.macroId.applyTo(copy->macroId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.activeTrackColor.applyTo(copy->activeTrackColor);
  p.inactiveTrackColor.applyTo(copy->inactiveTrackColor);
  p.thumbColor.applyTo(copy->thumbColor);
  p.labelColor.applyTo(copy->labelColor);
  p.valueColor.applyTo(copy->valueColor);
  p.borderRadius.applyTo(copy->borderRadius);
  // The page builds the panel again from inside the hand-back; the field
  // being typed in is left alone by that refresh too.
  const QString previousKey = std::exchange(m_sliderEditKey, editedKey);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
  m_sliderEditKey = previousKey;
  syncSliderControllers(copy, !p.label.isAbsent(), editedKey);
}

void PropertyPanelState::syncSliderField(const QString& key) {
  const auto* sl = dynamic_cast<const SliderComponent*>(m_inputs.component.get());
  FieldController* c = controller(key);
  if (!sl || !c) return;
  const QHash<QString, QString> texts{{QStringLiteral("slider_min"), panel_format::sliderNumber(sl->min)},
                                      {QStringLiteral("slider_max"), panel_format::sliderNumber(sl->max)},
                                      {QStringLiteral("slider_step"), panel_format::sliderNumber(sl->step)},
                                      {QStringLiteral("slider_live_debounce_ms"), QString::number(sl->liveCommandDebounceMs)},
                                      {QStringLiteral("slider_border_radius"), panel_format::fixed(sl->borderRadius, 0)},
                                      {QStringLiteral("slider_levels"), sl->levels.join(QLatin1Char('|'))},
                                      {QStringLiteral("slider_decimals"),
                                       sl->valueDecimals ? QString::number(*sl->valueDecimals) : QString()}};
  auto it = texts.find(key);
  if (it != texts.end()) c->sync(*it);
}

}  // namespace brelo::kx7

namespace brelo::kx7 {

void PropertyPanelState::updateCyclicToggleButton(const CyclicTogglePatch& p) {
  const auto* tb = dynamic_cast<const ToggleButtonComponent*>(m_inputs.component.get());
  if (!tb) return;
  const bool hold = p.pressAndHold.value().value_or(tb->pressAndHold);
  QStringList labels = p.stateLabels.value().value_or(tb->stateLabels);
  while (labels.size() < 2) labels.push_back(QStringLiteral("State ") + QString::number(labels.size() + 1));
  QStringList values = p.stateValues.value().value_or(tb->stateValues);
  while (values.size() < labels.size()) values.push_back(QString::number(values.size()));
  values = values.mid(0, labels.size());
  QList<std::optional<QString>> edges = p.commandIdsOnEdge.value().value_or(tb->commandIdsOnEdge);
  while (edges.size() < labels.size()) edges.push_back(std::nullopt);
  edges = edges.mid(0, labels.size());
  QList<std::optional<qint64>> backgrounds = p.stateBackgroundArgb.value().value_or(tb->stateBackgroundArgb);
  QList<std::optional<qint64>> foregrounds = p.stateForegroundArgb.value().value_or(tb->stateForegroundArgb);
  if (hold) {
    const ToggleButtonPressAndHoldLists two = clampToggleButtonPressAndHold(edges, labels, values, backgrounds, foregrounds);
    labels = two.stateLabels;
    values = two.stateValues;
    edges = two.commandIdsOnEdge;
    backgrounds = two.stateBackgroundArgb;
    foregrounds = two.stateForegroundArgb;
  } else {
    for (auto* list : {&backgrounds, &foregrounds}) {
      while (list->size() < labels.size()) list->push_back(std::nullopt);
      *list = list->mid(0, labels.size());
    }
  }
  auto copy = std::make_shared<ToggleButtonComponent>(*tb);
  copy->pressAndHold = hold;
  copy->stateLabels = labels;
  copy->stateValues = values;
  copy->commandIdsOnEdge = edges;
  copy->stateBackgroundArgb = backgrounds;
  copy->stateForegroundArgb = foregrounds;
  p.variableId.applyTo(copy->variableId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.foregroundColor.applyTo(copy->foregroundColor);
  p.fontSize.applyTo(copy->fontSize);
  p.bold.applyTo(copy->bold);
  p.italic.applyTo(copy->italic);
  p.underline.applyTo(copy->underline);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::setCyclicToggleEdgeCommand(int index, const std::optional<QString>& commandId) {
  const auto* tb = dynamic_cast<const ToggleButtonComponent*>(m_inputs.component.get());
  if (!tb || index < 0) return;
  QList<std::optional<QString>> edges = tb->commandIdsOnEdge;
  while (edges.size() <= index) edges.push_back(std::nullopt);
  edges[index] = commandId;
  CyclicTogglePatch p;
  p.commandIdsOnEdge = Patch<QList<std::optional<QString>>>::set(edges);
  updateCyclicToggleButton(p);
}

void PropertyPanelState::setCyclicTogglePerStateColors(int index, Patch<Argb> background, Patch<Argb> foreground) {
  const auto* tb = dynamic_cast<const ToggleButtonComponent*>(m_inputs.component.get());
  if (!tb || index < 0 || index >= tb->stateLabels.size()) return;
  const qsizetype n = tb->stateLabels.size();
  auto patched = [&](QList<std::optional<qint64>> list, const Patch<Argb>& change) {
    while (list.size() < n) list.push_back(std::nullopt);
    list = list.mid(0, n);
    list[index] = change.isClear() ? std::nullopt : std::optional<qint64>(qint64(*change.value()));
    return list;
  };
  CyclicTogglePatch p;
  if (!background.isAbsent()) p.stateBackgroundArgb = Patch<QList<std::optional<qint64>>>::set(patched(tb->stateBackgroundArgb, background));
  if (!foreground.isAbsent()) p.stateForegroundArgb = Patch<QList<std::optional<qint64>>>::set(patched(tb->stateForegroundArgb, foreground));
  updateCyclicToggleButton(p);
}

void PropertyPanelState::onToggleStateLinesChanged(bool hold) {
  FieldController* labelsField = controller(QStringLiteral("tb_cyclic_labels"));
  FieldController* valuesField = controller(QStringLiteral("tb_cyclic_values"));
  if (!labelsField || !valuesField) return;
  QStringList labels = parseStateLines(labelsField->text());
  QStringList values = parseStateLines(valuesField->text());
  if (hold) {
    const ToggleButtonPressAndHoldLists two = clampToggleButtonPressAndHold({}, labels, values);
    labels = two.stateLabels;
    values = two.stateValues;
  }
  CyclicTogglePatch p;
  p.stateLabels = Patch<QStringList>::set(labels);
  p.stateValues = Patch<QStringList>::set(values);
  p.pressAndHold = Patch<bool>::set(hold);
  // The field typed in keeps what is typed (a space between two words, a
  // line not finished yet); the other one, and this one once left, show the
  // stored lists.
  updateCyclicToggleButton(p);
}

void PropertyPanelState::syncToggleStateLines(bool labels, bool values) {
  const auto* tb = dynamic_cast<const ToggleButtonComponent*>(m_inputs.component.get());
  if (!tb) return;
  if (labels) syncField(QStringLiteral("tb_cyclic_labels"), tb->stateLabels.join(QLatin1Char('\n')));
  if (values) syncField(QStringLiteral("tb_cyclic_values"), tb->stateValues.join(QLatin1Char('\n')));
}

}  // namespace brelo::kx7

namespace brelo::kx7 {

Patch<QStringList> displayLabelsFromText(const QString& text) {
  QStringList pieces = text.split(QLatin1Char('|'));
  for (QString& p : pieces) p = p.trimmed();
  const bool any = std::any_of(pieces.cbegin(), pieces.cend(), [](const QString& p) { return !p.isEmpty(); });
  return any ? Patch<QStringList>::set(pieces) : Patch<QStringList>::clear();
}

void PropertyPanelState::updateDropdown(const DropdownPatch& p) {
  const auto* d = dynamic_cast<const DropdownComponent*>(m_inputs.component.get());
  if (!d) return;
  auto copy = std::make_shared<DropdownComponent>(*d);
  p.options.applyTo(copy->options);
  p.displayLabels.applyTo(copy->displayLabels);
  p.variableId.applyTo(copy->variableId);
  p.overrideCommandId.applyTo(copy->overrideCommandId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::updateDropdownWithLabel(const DropdownPatch& p) {
  const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(m_inputs.component.get());
  if (!d) return;
  auto copy = std::make_shared<DropdownWithLabelComponent>(*d);
  p.label.applyTo(copy->label);
  p.options.applyTo(copy->options);
  p.displayLabels.applyTo(copy->displayLabels);
  p.variableId.applyTo(copy->variableId);
  p.commandId.applyTo(copy->commandId);
  p.macroId.applyTo(copy->macroId);
  p.overrideCommandId.applyTo(copy->overrideCommandId);
  p.customValueMappings.applyTo(copy->customValueMappings);
  p.labelColor.applyTo(copy->labelColor);
  p.backgroundColor.applyTo(copy->backgroundColor);
  p.valueColor.applyTo(copy->valueColor);
  p.shape.applyTo(copy->shape);
  p.borderRadius.applyTo(copy->borderRadius);
  p.typography.fontSize.applyTo(copy->fontSize);
  p.typography.bold.applyTo(copy->bold);
  p.typography.italic.applyTo(copy->italic);
  p.typography.underline.applyTo(copy->underline);
  p.typography.labelOutline.applyTo(copy->labelOutline);
  p.typography.labelOutlineColor.applyTo(copy->labelOutlineColor);
  const ButtonGroupPtr group = m_inputs.group;
  const auto onGroupUpdated = m_inputs.onGroupUpdated;
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
  if (p.label.isSet()) keepCustomLabelsInStep(group, onGroupUpdated, *copy, copy->label, copy->groupIndexValues);
}

}  // namespace brelo::kx7

#include "feature/devices/kx7/models/components/image_component.h"

namespace brelo::kx7 {

void PropertyPanelState::updateImage(const ImagePatch& p) {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  if (!img) return;
  double w = p.width.value().value_or(img->width);
  double h = p.height.value().value_or(img->height);
  std::optional<double> ratio = p.aspectRatio.value();
  if (!ratio) {
    if (img->aspectRatio && *img->aspectRatio > 0) ratio = img->aspectRatio;
    else if (img->lockAspectRatio && img->height > 0) ratio = img->width / img->height;
  }
  const bool lock = p.lockAspectRatio.value().value_or(img->lockAspectRatio);
  if (lock && ratio && *ratio > 0 && p.height.isSet() && !p.width.isSet()) {
    const ImageAspectResizeResult c = coupleImageDimensions(*ratio, img->height, img->width, std::nullopt, h);
    w = c.width;
    h = c.height;
  }
  ImageLayoutChanges ch;
  ch.width = w;
  ch.height = h;
  ch.imagePath = p.imagePath.value();
  ch.imageSource = p.imageSource.value();
  ch.fit = p.fit.value();
  ch.alignment = p.alignment.value();
  ch.scale = p.scale.value();
  ch.focalX = p.focalX.value();
  ch.focalY = p.focalY.value();
  ch.crop = p.crop.value();
  ch.clearCrop = p.crop.isClear();
  ch.opacity = p.opacity.value();
  ch.grayscale = p.grayscale.value();
  ch.tintColor = p.tintColor.value();
  ch.clearTintColor = p.tintColor.isClear();
  ch.tintStrength = p.tintStrength.value();
  ch.borderRadius = p.borderRadius.value();
  ch.lockAspectRatio = p.lockAspectRatio.value();
  ch.aspectRatio = p.aspectRatio.value();
  ch.clearAspectRatio = p.aspectRatio.isClear();
  ch.locked = p.locked.value();
  auto copy = img->copyWithLayout(ch);
  if (p.crop.isClear()) syncImageCropControllers(ImageCrop(0, 0, 1, 1));
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::setImageAspectLock(bool on) {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  if (!img) return;
  ImagePatch p;
  p.lockAspectRatio = Patch<bool>::set(on);
  const bool needsRatio = on && !(img->aspectRatio && *img->aspectRatio > 0) && img->height > 0;
  const double ratio = img->height > 0 ? img->width / img->height : 0;
  if (needsRatio) p.aspectRatio = Patch<double>::set(ratio);
  updateImage(p);
  if (needsRatio) syncField(QStringLiteral("img_aspectRatio"), panel_format::fixed(ratio, 4));
}

void PropertyPanelState::syncImageCropControllers(const std::optional<ImageCrop>& crop) {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  const ImageCrop shown = crop ? *crop : (img && img->crop ? *img->crop : ImageCrop(0, 0, 1, 1));
  syncField(QStringLiteral("img_cropX"), panel_format::fixed(shown.x(), 2));
  syncField(QStringLiteral("img_cropY"), panel_format::fixed(shown.y(), 2));
  syncField(QStringLiteral("img_cropW"), panel_format::fixed(shown.width(), 2));
  syncField(QStringLiteral("img_cropH"), panel_format::fixed(shown.height(), 2));
}

void PropertyPanelState::applyImageCropFromFields() {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  if (!img) return;
  const auto x = panel_format::parseDecimal(fieldText(QStringLiteral("img_cropX")));
  const auto y = panel_format::parseDecimal(fieldText(QStringLiteral("img_cropY")));
  const auto w = panel_format::parseDecimal(fieldText(QStringLiteral("img_cropW")));
  const auto h = panel_format::parseDecimal(fieldText(QStringLiteral("img_cropH")));
  if (!x || !y || !w || !h) {
    syncImageCropControllers(std::nullopt);
    return;
  }
  const std::optional<ImageCrop> crop = ImageCrop::normalize(*x, *y, *w, *h);
  ImagePatch p;
  p.crop = Patch<ImageCrop>::of(crop);
  const bool whole = !crop || (crop->x() <= 0.000001 && crop->y() <= 0.000001 && crop->width() >= 0.999999 &&
                               crop->height() >= 0.999999);
  if (whole) p.crop = Patch<ImageCrop>::clear();
  // Only a change is written; the fields show what is stored either way.
  const std::optional<ImageCrop> stored = img->activeCrop();
  const bool same = whole ? !stored
                          : stored && stored->x() == crop->x() && stored->y() == crop->y() &&
                                stored->width() == crop->width() && stored->height() == crop->height();
  if (!same) updateImage(p);
  syncImageCropControllers(whole ? std::optional<ImageCrop>(ImageCrop(0, 0, 1, 1)) : crop);
}

void PropertyPanelState::applyImageProbe(const QString& componentId, double width, double height, bool originalSize) {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  if (!img || img->id != componentId || width <= 0 || height <= 0) return;
  m_imageIntrinsicSize = std::make_pair(width, height);
  m_imageIntrinsicSizeKey = img->id + QLatin1Char('|') + img->imagePath;
  const double ratio = width / height;
  ImagePatch p;
  p.aspectRatio = Patch<double>::set(ratio);
  p.lockAspectRatio = Patch<bool>::set(true);
  if (originalSize) {
    p.width = Patch<double>::set(width);
    p.height = Patch<double>::set(height);
  } else {
    p.height = Patch<double>::set(img->width / ratio);
  }
  updateImage(p);
  if (const ComponentPtr& now = m_inputs.component) {
    syncField(QString::fromLatin1(panel_key::kWidth), panel_format::fixed(now->width, 0));
    syncField(QString::fromLatin1(panel_key::kHeight), panel_format::fixed(now->height, 0));
  }
  syncField(QStringLiteral("img_aspectRatio"), panel_format::fixed(ratio, 4));
}

std::optional<std::pair<double, double>> PropertyPanelState::probedImageSize() const {
  const auto* img = dynamic_cast<const ImageComponent*>(m_inputs.component.get());
  if (!img || !m_imageIntrinsicSize || m_imageIntrinsicSizeKey != img->id + QLatin1Char('|') + img->imagePath)
    return std::nullopt;
  return m_imageIntrinsicSize;
}

}  // namespace brelo::kx7
