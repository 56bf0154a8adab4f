#include "feature/devices/kx7/editor/layout_clipboard.h"

#include <stdexcept>

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_variable_bindings.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/variables/variable_bindings.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kClipIdKey = "id";
constexpr const char* kClipXKey = "x";
constexpr const char* kClipYKey = "y";
constexpr const char* kClipEmptyIdsArgument = "componentIds";
constexpr const char* kClipEmptyIdsMessage = "cannot be empty";
constexpr const char* kClipCopiedPrefix = "Copied ";
constexpr const char* kClipPastedPrefix = "Pasted ";
constexpr const char* kClipControlWord = " control";
constexpr const char* kClipPluralSuffix = "s";
constexpr const char* kClipBoxRecord = "originalLayouts";

bool clipOnPage(const OperationPage& page, const QString& id) {
  for (const auto& c : page.components) {
    if (c && c->id == id) return true;
  }
  return false;
}

QStringList clipIdsOnPage(const QStringList& ids, const OperationPage& page) {
  QStringList out;
  for (const QString& id : ids) {
    if (clipOnPage(page, id) && !out.contains(id)) out.push_back(id);
  }
  return out;
}

double clipBoxCoordinate(const Json& box, const char* key) {
  const auto it = box.find(key);
  if (it == box.end() || !it->is_number()) {
    throw LayoutFormatError(QStringLiteral("%1.%2: must be a number").arg(QLatin1String(kClipBoxRecord),
                                                                          QLatin1String(key)));
  }
  return it->get<double>();
}

QString clipCountText(const char* prefix, qsizetype count) {
  QString text = QLatin1String(prefix) + QString::number(count) + QLatin1String(kClipControlWord);
  if (count != 1) text += QLatin1String(kClipPluralSuffix);
  return text;
}
}  // namespace

QStringList componentIdsForCopy(const LayoutSelection& selection, const OperationPage& page) {
  if (selection.singleSelectedInGroupId) {
    if (clipOnPage(page, *selection.singleSelectedInGroupId)) return {*selection.singleSelectedInGroupId};
    return {};
  }
  if (selection.selectedRadioComponentId) {
    if (clipOnPage(page, *selection.selectedRadioComponentId)) return {*selection.selectedRadioComponentId};
    return {};
  }
  if (selection.hasGroup()) {
    const QStringList members = clipIdsOnPage(*selection.selectedGroup->componentIds, page);
    if (!members.isEmpty()) return members;
  }
  return clipIdsOnPage(selection.selectedIds, page);
}

LayoutClipboardPayload captureLayoutSelection(const QStringList& ids, const LayoutModel& layout,
                                              const OperationPage& page) {
  if (ids.isEmpty()) {
    throw std::invalid_argument(std::string(kClipEmptyIdsArgument) + ": " + kClipEmptyIdsMessage);
  }
  // The first component of an id is the one the page shows and edits.
  QHash<QString, ComponentPtr> byId;
  for (const auto& c : page.components) {
    if (c && !byId.contains(c->id)) byId.insert(c->id, c);
  }
  LayoutClipboardPayload payload;
  QSet<QString> taken;
  for (const QString& id : ids) {
    const ComponentPtr c = byId.value(id);
    if (!c || taken.contains(id)) continue;
    taken.insert(id);
    payload.components.push_back(c->toJson());
  }
  const QSet<QString> idSet(ids.begin(), ids.end());
  for (const auto& g : *layout.buttonGroups) {
    if (!g || g->componentIds->isEmpty()) continue;
    bool whole = true;
    for (const QString& member : *g->componentIds) {
      if (!idSet.contains(member)) {
        whole = false;
        break;
      }
    }
    if (whole) payload.groups.push_back(g->toJson());
  }
  payload.pasteCount = 0;
  return payload;
}

LayoutPasteResult pasteLayoutClipboard(const LayoutClipboardPayload& payload, QPointF offset) {
  LayoutPasteResult result;
  if (payload.components.isEmpty()) return result;
  const double dx = offset.x();
  const double dy = offset.y();

  QHash<QString, QString> newIds;
  for (const Json& map : payload.components) {
    const QString oldId = component_json::requiredText(map, kClipIdKey);
    Json copy = map;
    const QString newId = generateId();
    copy[kClipIdKey] = newId.toStdString();
    newIds.insert(oldId, newId);
    ComponentPtr component = createComponentFromJson(copy);
    component->x += dx;
    component->y += dy;
    resetComponentVariableBindings(*component);
    result.components.push_back(std::move(component));
  }

  struct PendingGroup {
    ButtonGroupPtr read;
    ButtonGroup::Changes changes;
  };
  QList<PendingGroup> pending;
  for (const Json& map : payload.groups) {
    const Json copy = map;
    ButtonGroupPtr read = ButtonGroup::fromJson(copy);
    auto members = std::make_shared<QStringList>();
    for (const QString& old : *read->componentIds) {
      // A member listed twice is one control: it is pasted once.
      if (newIds.contains(old) && !members->contains(newIds.value(old))) members->push_back(newIds.value(old));
    }
    if (members->isEmpty()) continue;

    ButtonGroup::Changes ch;
    ch.componentIds = members;
    ch.clearSharedVariableId = true;
    if (read->originalLayouts && read->originalLayouts->is_object()) {
      Json boxes = Json::object();
      for (const auto& [key, box] : read->originalLayouts->items()) {
        const QString old = QString::fromStdString(key);
        if (!newIds.contains(old)) continue;
        if (!box.is_object()) {
          throw LayoutFormatError(QStringLiteral("%1: entry must be a map").arg(QLatin1String(kClipBoxRecord)));
        }
        Json moved = box;
        moved[kClipXKey] = clipBoxCoordinate(box, kClipXKey) + dx;
        moved[kClipYKey] = clipBoxCoordinate(box, kClipYKey) + dy;
        boxes[newIds.value(old).toStdString()] = std::move(moved);
      }
      if (!boxes.empty()) ch.originalLayouts = makeJsonPtr(std::move(boxes));
    }
    auto labels = std::make_shared<QStringList>();
    for (const QString& old : *read->customLabelIds) {
      if (newIds.contains(old)) labels->push_back(newIds.value(old));
    }
    ch.customLabelIds = labels;
    pending.push_back(PendingGroup{std::move(read), std::move(ch)});
  }
  // Group ids are drawn after all component ids.
  for (auto& p : pending) {
    p.changes.id = generateId();
    result.groups.push_back(p.read->copyWith(p.changes));
  }
  return result;
}

LayoutClipboard& LayoutClipboard::instance() {
  static LayoutClipboard clipboard;
  return clipboard;
}

void LayoutClipboard::bump() {
  ++m_revision;
  Q_EMIT revisionChanged(m_revision);
}

void LayoutClipboard::write(LayoutClipboardPayload payload) {
  LayoutClipboard& self = instance();
  self.m_payload = std::move(payload);
  self.bump();
}

void LayoutClipboard::clear() {
  LayoutClipboard& self = instance();
  if (!self.m_payload) return;
  self.m_payload.reset();
  self.bump();
}

const std::optional<LayoutClipboardPayload>& LayoutClipboard::payload() { return instance().m_payload; }

int LayoutClipboard::componentCount() {
  const auto& p = payload();
  return p ? static_cast<int>(p->components.size()) : 0;
}

int LayoutClipboard::revision() { return instance().m_revision; }

std::optional<QPointF> LayoutClipboard::takeNextPasteOffset() {
  auto& p = instance().m_payload;
  if (!p) return std::nullopt;
  ++p->pasteCount;
  return QPointF(kLayoutPasteStep * p->pasteCount, kLayoutPasteStep * p->pasteCount);
}

QString clipboardCopiedText(qsizetype count) { return clipCountText(kClipCopiedPrefix, count); }
QString clipboardPastedText(qsizetype count) { return clipCountText(kClipPastedPrefix, count); }

qsizetype copyLayoutSelection(const LayoutSelection& selection, const LayoutModel& layout, const OperationPage& page) {
  const QStringList ids = componentIdsForCopy(selection, page);
  if (ids.isEmpty()) return 0;
  LayoutClipboardPayload payload = captureLayoutSelection(ids, layout, page);
  const qsizetype count = payload.components.size();
  LayoutClipboard::write(std::move(payload));
  return count;
}

bool clearLayoutSelectionAndClipboard(const LayoutSelection& selection) {
  const bool selected = selection.hasAnything();
  if (selected || LayoutClipboard::hasPayload()) LayoutClipboard::clear();
  return selected;
}

LayoutPasteOutcome pasteLayoutSelection(LayoutModel& layout, OperationPage& page, VariableManager* store) {
  LayoutPasteOutcome outcome;
  const std::optional<QPointF> offset = LayoutClipboard::takeNextPasteOffset();
  if (!offset) return outcome;
  // Built whole before anything is inserted, so a bad map leaves the page as it was.
  outcome.result = pasteLayoutClipboard(*LayoutClipboard::payload(), *offset);
  if (outcome.result.isEmpty()) return outcome;

  for (const auto& c : outcome.result.components) {
    page.components.push_back(c);
    ensureVariablesForComponent(*c, page.id, layout);
  }
  for (const auto& g : outcome.result.groups) layout.buttonGroups->push_back(g);
  layout.invalidateComponentGroupIndex();
  if (store) syncVariableStoreToLayout(*store, layout);

  if (outcome.result.groups.size() == 1) {
    outcome.groupToSelect = outcome.result.groups.first();
  } else {
    for (const auto& c : outcome.result.components) outcome.idsToSelect.push_back(c->id);
  }
  if (outcome.result.components.size() == 1) outcome.focusId = outcome.result.components.first()->id;
  layout.bumpModificationEpoch();
  return outcome;
}

void syncVariableStoreToLayout(VariableManager& store, const LayoutModel& layout) {
  QSet<QString> ids;
  for (const auto& v : *layout.variables) {
    if (v) ids.insert(v->id);
  }
  for (const auto& [id, variable] : store.variables()) {
    if (!ids.contains(id)) store.unregisterVariable(id);
  }
  for (const auto& v : *layout.variables) {
    if (v && store.getVariable(v->id) != v) store.registerVariable(v);
  }
}

}  // namespace brelo::kx7
