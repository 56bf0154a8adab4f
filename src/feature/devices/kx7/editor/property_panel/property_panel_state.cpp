#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_variable.h"

namespace brelo::kx7 {

namespace fmt = panel_format;

namespace {

std::optional<QString> idOf(const ComponentPtr& c) { return c ? std::optional<QString>(c->id) : std::nullopt; }
std::optional<QString> idOf(const ButtonGroupPtr& g) { return g ? std::optional<QString>(g->id) : std::nullopt; }

QStringList idsOf(const QList<ComponentPtr>& list) {
  QStringList ids;
  ids.reserve(list.size());
  for (const auto& c : list) ids.push_back(c ? c->id : QString());
  return ids;
}

bool geometryDiffers(const UIComponent& a, const UIComponent& b) {
  return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

QString ratioText(const std::optional<double>& ratio) { return ratio ? fmt::fixed(*ratio, 4) : QString(); }

QString streamUrlsText(const StreamUrlTable& table) { return formatRtspStreamUrlByValue(table); }

// The style's boundary width, as the stream editor's field shows it.
double rtspBorderWidth(const JsonValue& style) {
  if (!style.isObject()) return 1.0;
  const Json& map = style.get();
  auto it = map.find("rtspBoundaryWidth");
  if (it == map.end()) return 1.0;
  std::optional<double> v;
  if (it->is_number()) v = it->get<double>();
  else if (it->is_string()) v = fmt::parseDecimal(QString::fromStdString(it->get<std::string>()));
  if (!v || !std::isfinite(*v)) return 1.0;
  return std::clamp(*v, 0.0, 12.0);
}

template <typename T>
const T* as(const ComponentPtr& c) {
  return dynamic_cast<const T*>(c.get());
}

bool urlTablesEqual(const StreamUrlTable& a, const StreamUrlTable& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, url] : a.entries()) {
    const auto other = b.value(key);
    if (!other || *other != url) return false;
  }
  return true;
}

}  // namespace

PropertyPanelState::PropertyPanelState(QObject* parent)
    : QObject(parent), m_groupIndexMappings(std::make_unique<GroupIndexMappings>(*this)) {}

PropertyPanelState::~PropertyPanelState() = default;

bool PropertyPanelState::groupMode() const {
  if (!m_inputs.group) return false;
  const EditModeController* edit = m_inputs.editController.data();
  return !edit || !edit->singleSelectedInGroupId();
}

FieldController* PropertyPanelState::controller(const QString& key) const {
  auto it = m_controllers.find(key);
  return it == m_controllers.end() ? nullptr : it->second.get();
}

FieldController* PropertyPanelState::ensureController(const QString& key, const QString& initialText) {
  auto& slot = m_controllers[key];
  if (!slot) slot = std::make_unique<FieldController>(initialText);
  return slot.get();
}

void PropertyPanelState::dropController(const QString& key) {
  auto it = m_controllers.find(key);
  if (it == m_controllers.end()) return;
  it->second.release()->deleteLater();
  m_controllers.erase(it);
}

QStringList PropertyPanelState::controllerKeys() const {
  QStringList keys;
  for (const auto& [key, c] : m_controllers) keys.push_back(key);
  return keys;
}

void PropertyPanelState::removeController(const QString& key) {
  auto it = m_controllers.find(key);
  if (it == m_controllers.end()) return;
  // Deleted later: the field's own signal may be what led here.
  it->second.release()->deleteLater();
  m_controllers.erase(it);
}

QString PropertyPanelState::fieldText(const QString& key) const {
  const FieldController* c = controller(key);
  return c ? c->text() : QString();
}

LayoutVariablePtr PropertyPanelState::firstVariableById(const QString& id) const {
  for (const auto& v : m_inputs.variables)
    if (v && v->id == id) return v;
  return nullptr;
}

void PropertyPanelState::setInputs(PropertyPanelInputs next) {
  if (!m_hasInputs) {
    m_inputs = std::move(next);
    m_hasInputs = true;
    updateControllers();
    emit rebuilt();
    return;
  }
  const PropertyPanelInputs previous = std::exchange(m_inputs, std::move(next));
  const bool componentChanged = idOf(previous.component) != idOf(m_inputs.component);
  const bool groupChanged = idOf(previous.group) != idOf(m_inputs.group);
  const bool selectionChanged = !listsEqual(idsOf(previous.selectedComponents), idsOf(m_inputs.selectedComponents));
  if (componentChanged || groupChanged || selectionChanged) {
    m_commandFilter.sync(QString());
    m_macroFilter.sync(QString());
  }

  bool membershipChanged = false;
  if (m_inputs.component && m_inputs.group && m_lastGroupMemberIds && m_lastGroupId == m_inputs.group->id) {
    const QString& id = m_inputs.component->id;
    membershipChanged = m_lastGroupMemberIds->contains(id) != m_inputs.group->containsComponent(id);
  }
  // A component replaced by one of another type under the same id (a
  // placeholder made into a control) needs its type's fields: rebuild as
  // for a new id.
  const bool typeChanged = !componentChanged && previous.component && m_inputs.component &&
                           previous.component->type != m_inputs.component->type;

  if (componentChanged || selectionChanged || groupChanged || membershipChanged || typeChanged) {
    // A pending index-mapping edit lives in fields that are about to go:
    // it is written to the group it was typed for.
    m_groupIndexMappings->flushPending(previous.group, previous.onGroupUpdated);
    updateControllers();
    emit rebuilt();
    return;
  }
  if (previous.component && m_inputs.component && geometryDiffers(*previous.component, *m_inputs.component)) {
    syncGeometryControllers();
  } else if (previous.contentTick == m_inputs.contentTick) {
    if (m_inputs.component && m_inputs.component->type == QLatin1String("slider") &&
        sliderConfigChanged(previous.component, m_inputs.component)) {
      syncSliderControllers(m_inputs.component, false, m_sliderEditKey);
    } else if (rtspConfigChanged(previous.component, m_inputs.component)) {
      syncRtspControllers(m_inputs.component, previous.component);
    }
  } else {
    syncGeometryControllers();
  }
  emit inputsRefreshed();
}

void PropertyPanelState::takeGroupSnapshot() {
  if (m_inputs.group) {
    m_lastGroupId = m_inputs.group->id;
    m_lastGroupMemberIds = m_inputs.group->componentIds ? *m_inputs.group->componentIds : QStringList();
  } else {
    m_lastGroupId.reset();
    m_lastGroupMemberIds.reset();
  }
}

void PropertyPanelState::dispose() {
  m_groupIndexMappings->cancelTimer();
  if (m_inputs.group) m_groupIndexMappings->flushPending(m_inputs.group);
  clearControllers();
  m_commandFilter.sync(QString());
  m_macroFilter.sync(QString());
}

void PropertyPanelState::clearControllers() {
  // Deleted later: a field's own signal may be what led here.
  for (auto& [key, c] : m_controllers) c.release()->deleteLater();
  m_controllers.clear();
}

void PropertyPanelState::syncField(const QString& key, const QString& text) {
  if (FieldController* c = controller(key)) c->sync(text);
}

void PropertyPanelState::updateControllers() {
  clearControllers();
  const ComponentPtr& c = m_inputs.component;
  if (!c) return;
  auto put = [this](const QString& key, const QString& text) { ensureController(key, text); };
  auto putMappings = [&](const JsonValue& mappings, const QString& namePrefix, const QString& valuePrefix) {
    if (!mappings.isObject()) return;
    for (const auto& [name, value] : mappings.get().items()) {
      const QString k = QString::fromStdString(name);
      put(namePrefix + k, k);
      put(valuePrefix + k, fmt::jsonText(value));
    }
  };
  put(QString::fromLatin1(panel_key::kX), fmt::fixed(c->x, 0));
  put(QString::fromLatin1(panel_key::kY), fmt::fixed(c->y, 0));
  put(QString::fromLatin1(panel_key::kWidth), fmt::fixed(c->width, 0));
  put(QString::fromLatin1(panel_key::kHeight), fmt::fixed(c->height, 0));
  const QString nl(QLatin1Char('\n'));

  if (const auto* b = as<ButtonComponent>(c)) {
    put(QStringLiteral("text"), b->text.value_or(QString()));
    put(QStringLiteral("borderRadius"), fmt::fixed(b->borderRadius, 1));
    putMappings(b->customValueMappings, QStringLiteral("customValue_name_"), QStringLiteral("customValue_"));
  } else if (const auto* t = as<TextComponent>(c)) {
    put(QStringLiteral("text"), t->text);
    put(QStringLiteral("text_fontSize"), t->fontSize ? fmt::shortestDecimal(*t->fontSize) : QStringLiteral("14"));
  } else if (const auto* tb = as<ToggleButtonComponent>(c)) {
    put(QStringLiteral("tb_cyclic_labels"), tb->stateLabels.join(nl));
    put(QStringLiteral("tb_cyclic_values"), tb->stateValues.join(nl));
    putMappings(tb->customValueMappings, QStringLiteral("tbtn_custom_name_"), QStringLiteral("tbtn_custom_"));
  } else if (const auto* tg = as<ToggleGroupComponent>(c)) {
    put(QStringLiteral("tg_labels"), tg->labels.join(nl));
    put(QStringLiteral("tg_values"), tg->stateValues.join(nl));
    putMappings(tg->customValueMappings, QStringLiteral("tg_custom_name_"), QStringLiteral("tg_custom_"));
  } else if (const auto* s = as<SliderComponent>(c)) {
    put(QStringLiteral("slider_label"), s->label.value_or(QString()));
    put(QStringLiteral("slider_min"), fmt::sliderNumber(s->min));
    put(QStringLiteral("slider_max"), fmt::sliderNumber(s->max));
    put(QStringLiteral("slider_step"), fmt::sliderNumber(s->step));
    put(QStringLiteral("slider_levels"), s->levels.join(QLatin1Char('|')));
    put(QStringLiteral("slider_suffix"), s->valueSuffix.value_or(QString()));
    put(QStringLiteral("slider_decimals"), s->valueDecimals ? QString::number(*s->valueDecimals) : QString());
    put(QStringLiteral("slider_live_debounce_ms"), QString::number(s->liveCommandDebounceMs));
    put(QStringLiteral("slider_border_radius"), fmt::fixed(s->borderRadius, 0));
  } else if (const auto* pj = as<PageJumpButtonComponent>(c)) {
    put(QStringLiteral("pjb_text"), pj->text.value_or(QString()));
  } else if (const auto* dp = as<DevicePanelButtonComponent>(c)) {
    put(QStringLiteral("dpb_text"), dp->text.value_or(QString()));
  } else if (const auto* pd = as<PageJumpDropdownComponent>(c)) {
    put(QStringLiteral("pjd_label"), pd->label.value_or(QString()));
  } else if (const auto* img = as<ImageComponent>(c)) {
    put(QStringLiteral("img_url"), img->imagePath);
    put(QStringLiteral("img_aspectRatio"), ratioText(img->aspectRatio));
    put(QStringLiteral("img_scale"), fmt::fixed(img->scale, 2));
    put(QStringLiteral("img_focalX"), fmt::fixed(img->focalX, 2));
    put(QStringLiteral("img_focalY"), fmt::fixed(img->focalY, 2));
    const ImageCrop crop = img->crop.value_or(ImageCrop{0.0, 0.0, 1.0, 1.0});
    put(QStringLiteral("img_cropX"), fmt::fixed(crop.x(), 2));
    put(QStringLiteral("img_cropY"), fmt::fixed(crop.y(), 2));
    put(QStringLiteral("img_cropW"), fmt::fixed(crop.width(), 2));
    put(QStringLiteral("img_cropH"), fmt::fixed(crop.height(), 2));
    put(QStringLiteral("img_borderRadius"), fmt::fixed(img->borderRadius, 0));
  } else if (const auto* r = as<RTSPComponent>(c)) {
    QString current = QStringLiteral("0");
    if (r->variableId) {
      if (auto v = firstVariableById(*r->variableId); v && v->value() && !v->value()->is_null())
        current = fmt::jsonText(*v->value());
    }
    put(QStringLiteral("rtsp_currentValue"), current);
    put(QStringLiteral("rtsp_streamUrlByValue"), streamUrlsText(r->streamUrlByValue));
    put(QStringLiteral("rtsp_mpvOptions"), r->mpvOptions);
    put(QStringLiteral("rtsp_aspectRatio"), ratioText(r->aspectRatio));
    put(QStringLiteral("rtsp_borderWidth"), fmt::fixed(rtspBorderWidth(r->style), 1));
  } else if (const auto* m = as<PopupMenuComponent>(c)) {
    put(QStringLiteral("popupMenu_label"), m->label.value_or(QString()));
  }
  initActionItemControllersFromComponent(*this, c);
}

void PropertyPanelState::syncGeometryControllers() {
  if (groupMode() && m_inputs.group && m_inputs.group->componentIds) {
    QList<ComponentPtr> members;
    for (const auto& id : *m_inputs.group->componentIds) {
      auto it = std::find_if(m_inputs.pageComponents.cbegin(), m_inputs.pageComponents.cend(),
                             [&](const ComponentPtr& c) { return c && c->id == id; });
      if (it != m_inputs.pageComponents.cend()) members.push_back(*it);
    }
    if (!members.isEmpty()) {
      double left = members.first()->x, top = members.first()->y;
      double right = left + members.first()->width, bottom = top + members.first()->height;
      for (const auto& m : members) {
        left = std::min(left, m->x);
        top = std::min(top, m->y);
        right = std::max(right, m->x + m->width);
        bottom = std::max(bottom, m->y + m->height);
      }
      syncField(QString::fromLatin1(panel_key::kGroupX), fmt::fixed(left, 0));
      syncField(QString::fromLatin1(panel_key::kGroupY), fmt::fixed(top, 0));
      syncField(QString::fromLatin1(panel_key::kGroupWidth), fmt::fixed(right - left, 0));
      syncField(QString::fromLatin1(panel_key::kGroupHeight), fmt::fixed(bottom - top, 0));
      return;
    }
  }
  if (groupMode()) return;
  if (const ComponentPtr& c = m_inputs.component) {
    syncField(QString::fromLatin1(panel_key::kX), fmt::fixed(c->x, 0));
    syncField(QString::fromLatin1(panel_key::kY), fmt::fixed(c->y, 0));
    syncField(QString::fromLatin1(panel_key::kWidth), fmt::fixed(c->width, 0));
    syncField(QString::fromLatin1(panel_key::kHeight), fmt::fixed(c->height, 0));
  }
}

bool PropertyPanelState::sliderConfigChanged(const ComponentPtr& previous, const ComponentPtr& next) {
  const auto* a = as<SliderComponent>(previous);
  const auto* b = as<SliderComponent>(next);
  if (!a || !b || a->id != b->id) return false;
  // NaN never equals itself, so it always counts as a change here.
  return !(a->min == b->min) || !(a->max == b->max) || !(a->step == b->step) || a->valueMode != b->valueMode ||
         a->curveType != b->curveType || a->valueSuffix != b->valueSuffix || a->valueDecimals != b->valueDecimals ||
         a->liveCommandDebounceMs != b->liveCommandDebounceMs || a->commandOnDragEnd != b->commandOnDragEnd ||
         a->vertical != b->vertical || a->label != b->label || a->levels != b->levels;
}

bool PropertyPanelState::rtspConfigChanged(const ComponentPtr& previous, const ComponentPtr& next) {
  const auto* a = as<RTSPComponent>(previous);
  const auto* b = as<RTSPComponent>(next);
  if (!a || !b || a->id != b->id) return false;
  return a->mpvOptions != b->mpvOptions || a->variableId != b->variableId || a->tapTrigger != b->tapTrigger ||
         a->fit != b->fit || a->lockAspectRatio != b->lockAspectRatio || a->aspectRatio != b->aspectRatio ||
         a->locked != b->locked || a->sourceWidth != b->sourceWidth || a->sourceHeight != b->sourceHeight ||
         !urlTablesEqual(a->streamUrlByValue, b->streamUrlByValue);
}

void PropertyPanelState::syncSliderControllers(const ComponentPtr& slider, bool includeLabel, const QString& skipKey) {
  const auto* s = as<SliderComponent>(slider);
  if (!s || !m_inputs.component || m_inputs.component->id != s->id) return;
  // A number field is rewritten only when what it reads as differs from
  // the stored value, so "1." on the way to "1.5" stays as typed.
  auto syncNumber = [this, &skipKey](const QString& key, double stored, const QString& text) {
    FieldController* c = key == skipKey ? nullptr : controller(key);
    if (!c) return;
    const auto typed = fmt::parseDecimal(c->text());
    if (typed && *typed == stored) return;
    c->sync(text);
  };
  syncNumber(QStringLiteral("slider_min"), s->min, fmt::sliderNumber(s->min));
  syncNumber(QStringLiteral("slider_max"), s->max, fmt::sliderNumber(s->max));
  syncNumber(QStringLiteral("slider_step"), s->step, fmt::sliderNumber(s->step));
  syncNumber(QStringLiteral("slider_live_debounce_ms"), double(s->liveCommandDebounceMs),
             QString::number(s->liveCommandDebounceMs));
  syncNumber(QStringLiteral("slider_border_radius"), s->borderRadius, fmt::fixed(s->borderRadius, 0));
  auto field = [this, &skipKey](const char* key) {
    const QString k = QString::fromLatin1(key);
    return k == skipKey ? nullptr : controller(k);
  };
  if (FieldController* d = field("slider_decimals")) {
    const auto typed = fmt::parseInteger(d->text());
    if (typed != s->valueDecimals) d->sync(s->valueDecimals ? QString::number(*s->valueDecimals) : QString());
  }
  if (FieldController* lv = field("slider_levels")) {
    QStringList typed;
    for (const QString& piece : lv->text().split(QLatin1Char('|'))) {
      const QString t = piece.trimmed();
      if (!t.isEmpty()) typed.push_back(t);
    }
    if (typed != s->levels) lv->sync(s->levels.join(QLatin1Char('|')));
  }
  if (FieldController* suffix = field("slider_suffix")) suffix->sync(s->valueSuffix.value_or(QString()));
  if (includeLabel)
    if (FieldController* label = field("slider_label")) label->sync(s->label.value_or(QString()));
}

void PropertyPanelState::syncRtspControllers(const ComponentPtr& next, const ComponentPtr& previous) {
  const auto* n = as<RTSPComponent>(next);
  const auto* o = as<RTSPComponent>(previous);
  if (!n || !o || !m_inputs.component || m_inputs.component->id != n->id) return;
  // Only a field that still shows the old value follows the new one.
  auto setIfSafe = [this](const QString& key, const QString& newText, const QString& oldText) {
    FieldController* c = controller(key);
    if (c && c->text() != newText && c->text() == oldText) c->sync(newText);
  };
  setIfSafe(QStringLiteral("rtsp_mpvOptions"), n->mpvOptions, o->mpvOptions);
  setIfSafe(QStringLiteral("rtsp_aspectRatio"), ratioText(n->aspectRatio), ratioText(o->aspectRatio));
  setIfSafe(QStringLiteral("rtsp_streamUrlByValue"), streamUrlsText(n->streamUrlByValue),
            streamUrlsText(o->streamUrlByValue));
  if (n->variableId) {
    QString current = QStringLiteral("0");
    if (auto v = firstVariableById(*n->variableId); v && v->value() && !v->value()->is_null())
      current = fmt::jsonText(*v->value());
    syncField(QStringLiteral("rtsp_currentValue"), current);
  }
}

}  // namespace brelo::kx7
