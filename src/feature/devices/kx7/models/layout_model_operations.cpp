// Operations that restructure a layout document in memory: pages, groups and
// the cached index from a component to its group. Nothing here saves.
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/utils/variable_placeholders.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/models/component_variable_bindings.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kDuplicateSuffix = " copy";
constexpr const char* kDuplicateFallbackBase = "Page";

constexpr const char* kTcpDialogCaptureVariableKey = "captureVariableId";

template <typename T>
void opsAddBinding(const UIComponent& c, QSet<QString>& ids) {
  if (const auto* t = dynamic_cast<const T*>(&c); t && t->variableId) ids.insert(*t->variableId);
}

void opsAddActionItems(const QList<LayoutActionItem>& items, QSet<QString>& ids) {
  for (const auto& item : items) {
    if (item.setVariableId) ids.insert(*item.setVariableId);
  }
}

// The layout variables a component reads or writes, as the runtime controls
// and action items use them.
void opsAddComponentVariables(const UIComponent& c, QSet<QString>& ids) {
  if (const auto* radio = dynamic_cast<const RadioGroupComponent*>(&c)) ids.insert(radio->variableId);
  opsAddBinding<ButtonComponent>(c, ids);
  opsAddBinding<SliderComponent>(c, ids);
  opsAddBinding<RTSPComponent>(c, ids);
  opsAddBinding<TextComponent>(c, ids);
  opsAddBinding<ToggleButtonComponent>(c, ids);
  opsAddBinding<ToggleGroupComponent>(c, ids);
  opsAddBinding<DropdownComponent>(c, ids);
  opsAddBinding<DropdownWithLabelComponent>(c, ids);
  if (const auto* popup = dynamic_cast<const PopupMenuComponent*>(&c)) opsAddActionItems(popup->items, ids);
  if (const auto* rtsp = dynamic_cast<const RTSPComponent*>(&c)) opsAddActionItems(rtsp->tapActions, ids);
}

void opsAddStepVariables(const MacroStep& s, QSet<QString>& ids) {
  auto add = [&](const std::optional<QString>& v) {
    if (v) ids.insert(*v);
  };
  add(s.setVariableId);
  add(s.setVariableSourceId);
  add(s.loopVariableId);
  if (s.condition) ids.insert(s.condition->variableId);
  if (s.placeholderOverrides) {
    for (const auto& [name, binding] : *s.placeholderOverrides) {
      if (binding->kind() == PlaceholderBindingKind::layoutVar) add(binding->variableId);
    }
  }
  // Reply rules are keyed by the variable they write.
  if (s.responseParsingRules && s.responseParsingRules->is_object()) {
    for (auto it = s.responseParsingRules->begin(); it != s.responseParsingRules->end(); ++it) {
      ids.insert(QString::fromStdString(it.key()));
    }
  }
  if ((s.isTcpSend() || s.isTcpCapture()) && s.parameters && s.parameters->is_object()) {
    if (const auto it = s.parameters->find(kTcpDialogCaptureVariableKey); it != s.parameters->end() && !it->is_null()) {
      const QString id = valueText(*it).trimmed();
      if (!id.isEmpty()) ids.insert(id);
    }
  }
  if (s.bodySteps) {
    for (const auto& body : *s.bodySteps) {
      if (body) opsAddStepVariables(*body, ids);
    }
  }
}

// {{var:<id>}} may stand in any text of a command.
void opsAddTemplateVariables(const Json& value, QSet<QString>& ids) {
  if (value.is_string()) {
    for (const QString& id : templateVariableIds(jsonString(value))) ids.insert(id);
  } else if (value.is_structured()) {
    for (const auto& element : value) opsAddTemplateVariables(element, ids);
  }
}

void opsAddCommandVariables(const LayoutCommand& command, QSet<QString>& ids) {
  opsAddTemplateVariables(command.toJson(), ids);
  // Only a stored profile text can name a capture variable; presets never do.
  if (const auto text = layoutCommandTcpTransportProfileJson(command); text && !text->trimmed().isEmpty()) {
    const auto capture = TcpTransportProfile::fromCommand(command, std::nullopt).response.captureVariableId;
    if (capture) ids.insert(*capture);
  }
}

// Every variable id that something in the document uses: a group shares it
// or looks values up in it, a control binds it, an action item, macro step,
// reply rule or TCP capture writes it, a command reads it.
QSet<QString> opsVariableIdsInUse(const LayoutModel& model) {
  QSet<QString> ids;
  for (const auto& g : *model.buttonGroups) {
    if (g->sharedVariableId) ids.insert(*g->sharedVariableId);
    for (const auto& m : *g->indexMappings) {
      if (m->lookupVariableId) ids.insert(*m->lookupVariableId);
    }
  }
  for (const auto& page : *model.pages) {
    for (const auto& c : page->components) opsAddComponentVariables(*c, ids);
  }
  for (const auto& macro : *model.macros) {
    for (const auto& step : macro->steps) {
      if (step) opsAddStepVariables(*step, ids);
    }
  }
  for (const auto& command : *model.commands) {
    if (command) opsAddCommandVariables(*command, ids);
  }
  return ids;
}
}  // namespace

bool LayoutModel::isVariableStillBound(const QString& variableId) const {
  return opsVariableIdsInUse(*this).contains(variableId);
}

bool LayoutModel::removePage(const QString& pageId) {
  if (pages->size() <= 1) return false;
  qsizetype pageIndex = -1;
  for (qsizetype i = 0; i < pages->size(); ++i) {
    if ((*pages)[i]->id == pageId) {
      pageIndex = i;
      break;
    }
  }
  if (pageIndex < 0) return false;
  const OperationPagePtr page = (*pages)[pageIndex];
  QSet<QString> componentIds;
  for (const auto& c : page->components) componentIds.insert(c->id);

  // The page leaves before anything is looked at, so that its controls no
  // longer count as users of a variable.
  pages->removeAt(pageIndex);

  const RecordList<ButtonGroup> groups = *buttonGroups;
  for (const auto& g : groups) {
    bool touches = false;
    for (const QString& id : *g->componentIds) {
      if (componentIds.contains(id)) {
        touches = true;
        break;
      }
    }
    if (!touches) continue;
    for (const QString& id : componentIds) g->componentIds->removeOne(id);
    if (!g->componentIds->isEmpty()) {
      invalidateComponentGroupIndex();
      continue;
    }
    for (qsizetype i = 0; i < buttonGroups->size(); ++i) {
      if ((*buttonGroups)[i]->id == g->id) {
        buttonGroups->removeAt(i);
        break;
      }
    }
    if (g->sharedVariableId && !isVariableStillBound(*g->sharedVariableId)) {
      for (qsizetype i = variables->size() - 1; i >= 0; --i) {
        if ((*variables)[i]->id == *g->sharedVariableId) {
          const LayoutVariablePtr removed = (*variables)[i];
          variables->removeAt(i);
          removed->dispose();
        }
      }
    }
    invalidateComponentGroupIndex();
  }

  // The variables made for the page and its controls go with it, unless
  // something elsewhere still reads or writes them.
  const QSet<QString> inUse = opsVariableIdsInUse(*this);
  for (qsizetype i = variables->size() - 1; i >= 0; --i) {
    const auto& v = (*variables)[i];
    const bool tied = (v->pageId && *v->pageId == page->id) ||
                      (v->componentId && componentIds.contains(*v->componentId));
    if (tied && !inUse.contains(v->id)) {
      const LayoutVariablePtr removed = v;
      variables->removeAt(i);
      removed->dispose();
    }
  }

  bumpModificationEpoch();
  return true;
}

void LayoutModel::insertPage(qsizetype index, OperationPagePtr page) {
  if (index >= 0 && index <= pages->size()) {
    pages->insert(index, std::move(page));
  } else {
    pages->push_back(std::move(page));
  }
}

QString LayoutModel::suggestDuplicatePageName(const LayoutModel& model, const QString& name) {
  QString base = name.trimmed();
  if (base.isEmpty()) base = QLatin1String(kDuplicateFallbackBase);
  QSet<QString> names;
  for (const auto& p : *model.pages) names.insert(p->name);
  const QString first = base + QLatin1String(kDuplicateSuffix);
  if (!names.contains(first)) return first;
  for (qint64 n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)").arg(base, QString::number(n));
    if (!names.contains(candidate)) return candidate;
  }
}

OperationPagePtr LayoutModel::duplicateOperationPage(const OperationPage& page) {
  QHash<QString, QString> newIds;
  QList<ComponentPtr> copies;
  copies.reserve(page.components.size());
  for (const auto& c : page.components) {
    Json map = c->toJson();
    const QString newId = generateId();
    map["id"] = newId.toStdString();
    newIds.insert(c->id, newId);
    ComponentPtr copy = createComponentFromJson(map);
    resetComponentVariableBindings(*copy);
    copies.push_back(std::move(copy));
  }
  auto newPage = std::make_shared<OperationPage>(generateId(), suggestDuplicatePageName(*this, page.name),
                                                 std::move(copies), page.canvasWidth, page.canvasHeight);

  const RecordList<ButtonGroup> groups = *buttonGroups;
  for (const auto& g : groups) {
    auto members = std::make_shared<QStringList>();
    QSet<QString> onPage;
    for (const QString& id : *g->componentIds) {
      if (newIds.contains(id)) {
        members->push_back(newIds.value(id));
        onPage.insert(id);
      }
    }
    if (members->isEmpty()) continue;

    ButtonGroup::Changes ch;
    ch.id = generateId();
    if (members->size() == g->componentIds->size()) ch.name = g->name + QLatin1String(kDuplicateSuffix);
    ch.componentIds = members;
    ch.clearSharedVariableId = true;
    if (g->originalLayouts && g->originalLayouts->is_object()) {
      Json layouts = Json::object();
      bool any = false;
      for (const auto& [key, box] : g->originalLayouts->items()) {
        const QString id = QString::fromStdString(key);
        if (!onPage.contains(id)) continue;
        layouts[newIds.value(id).toStdString()] = box;
        any = true;
      }
      if (any) ch.originalLayouts = makeJsonPtr(std::move(layouts));
    }
    auto labels = std::make_shared<QStringList>();
    for (const QString& id : *g->customLabelIds) {
      if (onPage.contains(id)) labels->push_back(newIds.value(id));
    }
    ch.customLabelIds = labels;
    buttonGroups->push_back(g->copyWith(ch));
    invalidateComponentGroupIndex();
  }

  bumpModificationEpoch();
  return newPage;
}

void LayoutModel::reorderPagesById(const QStringList& ids) {
  if (ids.size() != pages->size()) return;
  RecordList<OperationPage> ordered;
  ordered.reserve(ids.size());
  for (const QString& id : ids) {
    OperationPagePtr page = getPageById(id);
    if (!page) return;
    ordered.push_back(std::move(page));
  }
  *pages = std::move(ordered);
  bumpModificationEpoch();
}

void LayoutModel::replaceContentsFrom(const LayoutModel& other) {
  if (&other == this) return;
  dispose();
  version = other.version;
  name = other.name;
  canvasWidth = other.canvasWidth;
  canvasHeight = other.canvasHeight;
  infiniteCanvasMode = other.infiniteCanvasMode;
  lastModifiedEpochMs = other.lastModifiedEpochMs;
  boundedOnLoad = other.boundedOnLoad;
  metadata = other.metadata ? makeJsonPtr(*other.metadata) : nullptr;
  // Copy the element lists first: `other` may share a list with this
  // document (a one-page view).
  const auto pagesCopy = *other.pages;
  const auto variablesCopy = *other.variables;
  const auto commandsCopy = *other.commands;
  const auto macrosCopy = *other.macros;
  const auto groupsCopy = *other.buttonGroups;
  const auto foldersCopy = *other.commandFolders;
  const auto orderCopy = *other.commandOrder;
  *pages = pagesCopy;
  *variables = variablesCopy;
  *commands = commandsCopy;
  *macros = macrosCopy;
  *buttonGroups = groupsCopy;
  *commandFolders = foldersCopy;
  *commandOrder = orderCopy;
  invalidateComponentGroupIndex();
  bumpModificationEpoch();
}

OperationPagePtr LayoutModel::getPageById(const QString& id) const {
  for (const auto& p : *pages) {
    if (p->id == id) return p;
  }
  return nullptr;
}

ButtonGroupPtr LayoutModel::getGroupById(const QString& id) const {
  for (const auto& g : *buttonGroups) {
    if (g->id == id) return g;
  }
  return nullptr;
}

QList<ComponentPtr> LayoutModel::allComponents() const {
  QList<ComponentPtr> out;
  for (const auto& p : *pages) out.append(p->components);
  return out;
}

void LayoutModel::addGroup(ButtonGroupPtr group) {
  buttonGroups->push_back(std::move(group));
  invalidateComponentGroupIndex();
}

bool LayoutModel::removeGroup(const QString& groupId) {
  for (qsizetype i = 0; i < buttonGroups->size(); ++i) {
    if ((*buttonGroups)[i]->id == groupId) {
      buttonGroups->removeAt(i);
      invalidateComponentGroupIndex();
      return true;
    }
  }
  return false;
}

void LayoutModel::invalidateComponentGroupIndex() {
  m_groupIndex->built = false;
  m_groupIndex->groupOf.clear();
}

void LayoutModel::ensureComponentGroupIndex() {
  if (m_groupIndex->built) return;
  m_groupIndex->groupOf.clear();
  for (const auto& g : *buttonGroups) {
    for (const QString& id : *g->componentIds) m_groupIndex->groupOf.insert(id, g);
  }
  m_groupIndex->built = true;
}

ButtonGroupPtr LayoutModel::getGroupByComponentId(const QString& componentId,
                                                  const QList<ComponentPtr>& pageComponents) {
  ensureComponentGroupIndex();
  ButtonGroupPtr group = m_groupIndex->groupOf.value(componentId);
  if (!group) return nullptr;
  if (group->hasDuplicateComponentIds()) {
    group->rebuildComponentIds(pageComponents);
    invalidateComponentGroupIndex();
    ensureComponentGroupIndex();
    return m_groupIndex->groupOf.value(componentId);
  }
  return group;
}

}  // namespace brelo::kx7
