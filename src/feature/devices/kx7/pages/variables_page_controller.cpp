#include "feature/devices/kx7/pages/variables_page_controller.h"

#include <cmath>
#include <cstdlib>

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/editor/global_edit_mode_controller.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace {

bool isEmptyText(const std::optional<QString>& text) { return !text || text->isEmpty(); }

QString numberText(const Json& value) {
  if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  const double d = value.get<double>();
  // Reals always show a fraction or an exponent, so 1.0 stays apart from 1.
  QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
  if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
    text += QStringLiteral(".0");
  return text;
}

bool isNonFinite(const Json& value) { return value.is_number_float() && !std::isfinite(value.get<double>()); }

QString plainText(const Json& value) {
  if (value.is_string()) return value.get<QString>();
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (value.is_number()) return isNonFinite(value) ? QString() : numberText(value);
  if (value.is_null()) return QString();
  if (value.is_array()) {
    QStringList items;
    for (const auto& item : value) items << plainText(item);
    return u'[' + items.join(QStringLiteral(", ")) + u']';
  }
  return QString::fromStdString(value.dump());
}

std::optional<qint64> parseIntegerLiteral(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
  static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
  bool ok = false;
  if (decimal.match(text).hasMatch()) {
    const qint64 v = text.toLongLong(&ok, 10);
    if (ok) return v;
    return std::nullopt;
  }
  const auto m = hex.match(text);
  if (m.hasMatch()) {
    const qint64 v = m.captured(2).toLongLong(&ok, 16);
    if (ok) return m.captured(1) == QStringLiteral("-") ? -v : v;
  }
  return std::nullopt;
}

std::optional<double> parseRealLiteral(const QString& text) {
  static const QRegularExpression real(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  if (!real.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = QLocale::c().toDouble(text, &ok);
  // Out-of-range literals overflow to infinity: no value, like NaN.
  if (!std::isfinite(v)) return std::nullopt;
  if (!ok) {
    const double fallback = std::strtod(text.toLatin1().constData(), nullptr);
    if (!std::isfinite(fallback)) return std::nullopt;
    return fallback;
  }
  return v;
}

QString joined(const QStringList& items, const char* separator) { return items.join(QString::fromUtf8(separator)); }

}  // namespace

// ---- Values ----

bool isNoValue(const JsonPtr& value) { return !value || value->is_null() || isNonFinite(*value); }

QString variableValueText(const JsonPtr& value) {
  if (isNoValue(value)) return QString::fromUtf8(variables_page_text::kNoValue);
  return plainText(*value);
}

QString variableValueToString(const JsonPtr& value) {
  if (isNoValue(value)) return QString();
  if (value->is_array()) {
    QStringList items;
    for (const auto& item : *value) items << plainText(item);
    return items.join(QStringLiteral(", "));
  }
  return plainText(*value);
}

JsonPtr coerceVariableValue(const QString& text, VariableType type) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return nullptr;
  switch (type) {
    case VariableType::string:
      return makeJsonPtr(Json(trimmed));
    case VariableType::number: {
      if (const auto i = parseIntegerLiteral(trimmed)) return makeJsonPtr(Json(*i));
      // "NaN" and "Infinity" parse as reals but are not stored: no value.
      if (const auto d = parseRealLiteral(trimmed)) return makeJsonPtr(Json(*d));
      return nullptr;
    }
    case VariableType::boolean: {
      const QString lower = trimmed.toLower();
      if (lower == QStringLiteral("true") || lower == QStringLiteral("1")) return makeJsonPtr(Json(true));
      if (lower == QStringLiteral("false") || lower == QStringLiteral("0")) return makeJsonPtr(Json(false));
      return nullptr;
    }
    case VariableType::list: {
      Json list = Json::array();
      for (const QString& piece : trimmed.split(u',')) {
        const QString item = piece.trimmed();
        if (!item.isEmpty()) list.push_back(item);
      }
      return makeJsonPtr(std::move(list));
    }
  }
  return nullptr;
}

bool variableDisplayNameIsId(const LayoutVariable& variable) {
  const QString name = variable.name.trimmed();
  return name.isEmpty() || name == variable.id;
}

QString variableDisplayName(const LayoutVariable& variable) {
  return variableDisplayNameIsId(variable) ? variable.id : variable.name.trimmed();
}

QString variableCountText(qsizetype count) {
  return QString::fromLatin1(variables_page_text::kVariableCount).arg(count);
}

QString clearConfirmationText(int count) {
  return count == 1 ? QString::fromUtf8(variables_page_text::kClearOne) : QString::fromUtf8(variables_page_text::kClearMany).arg(count);
}

QString deleteConfirmationText(int count) {
  return count == 1 ? QString::fromUtf8(variables_page_text::kDeleteOne) : QString::fromUtf8(variables_page_text::kDeleteMany).arg(count);
}

// ---- Labels ----

QString pageSectionTitle(const LayoutModel& layout, const QString& pageId) {
  const auto page = layout.getPageById(pageId);
  return (page ? page->name : pageId) + QString::fromUtf8(variables_page_text::kTitleSeparator) + pageId;
}

QString groupSectionTitle(const LayoutModel& layout, const QString& groupKey) {
  const auto group = groupKey == QString::fromUtf8(variables_page_text::kUngroupedKey) ? nullptr : layout.getGroupById(groupKey);
  if (!group) return QString::fromUtf8(variables_page_text::kUngrouped);
  return QString::fromUtf8(group->gridColumns ? variables_page_text::kGridPrefix : variables_page_text::kRowPrefix) + QStringLiteral(": ") +
         group->name;
}

QString componentDisplayLabel(const LayoutModel& layout, const QString& pageId, const QString& componentId) {
  const auto page = layout.getPageById(pageId);
  if (!page) return componentId;
  ComponentPtr component;
  for (const auto& c : page->components) {
    if (c && c->id == componentId) {
      component = c;
      break;
    }
  }
  if (!component) return componentId;
  const UIComponent* c = component.get();
  if (const auto* rtsp = dynamic_cast<const RTSPComponent*>(c)) {
    if (rtsp->streamUrlByValue.isEmpty()) return QString::fromUtf8(variables_page_text::kStreamPreview);
    QString label = QString::number(rtsp->streamUrlByValue.size()) + QString::fromUtf8(variables_page_text::kStreamMapSuffix);
    if (!isEmptyText(rtsp->variableId)) label += QString::fromUtf8(variables_page_text::kStreamVariableSuffix);
    return label;
  }
  if (const auto* image = dynamic_cast<const ImageComponent*>(c)) return image->imagePath;
  if (const auto* text = dynamic_cast<const TextComponent*>(c)) return text->text;
  if (const auto* withLabel = dynamic_cast<const DropdownWithLabelComponent*>(c)) return withLabel->label;
  if (const auto* toggles = dynamic_cast<const ToggleGroupComponent*>(c))
    return toggles->labels.isEmpty() ? QString::fromUtf8(variables_page_text::kToggleGroup) : joined(toggles->labels, " | ");
  if (const auto* cyclic = dynamic_cast<const ToggleButtonComponent*>(c))
    return cyclic->stateLabels.isEmpty() ? QString::fromUtf8(variables_page_text::kCyclicToggle)
                                         : joined(cyclic->stateLabels, " \u2192 ");
  if (const auto* radio = dynamic_cast<const RadioGroupComponent*>(c))
    return radio->options.isEmpty() ? QString::fromUtf8(variables_page_text::kRadioGroup) : joined(radio->options, ", ");
  if (const auto* dropdown = dynamic_cast<const DropdownComponent*>(c))
    return dropdown->options.isEmpty() ? QString::fromUtf8(variables_page_text::kDropdown) : dropdown->options.first();
  if (const auto* button = dynamic_cast<const ButtonComponent*>(c)) {
    const QString text = button->text ? button->text->trimmed() : QString();
    return text.isEmpty() ? QString::fromUtf8(variables_page_text::kButton) : text;
  }
  return c->type;
}

QStringList orderedGroupKeys(const LayoutModel& layout, const QString& pageId, const QStringList& keysAsMet) {
  if (!layout.getPageById(pageId)) return keysAsMet;
  const QSet<QString> present(keysAsMet.begin(), keysAsMet.end());
  QStringList ordered;
  QSet<QString> taken;
  for (const auto& group : *layout.buttonGroups) {
    if (group && present.contains(group->id) && !taken.contains(group->id)) {
      ordered << group->id;
      taken.insert(group->id);
    }
  }
  const QString ungrouped = QString::fromUtf8(variables_page_text::kUngroupedKey);
  if (present.contains(ungrouped) && !taken.contains(ungrouped)) {
    ordered << ungrouped;
    taken.insert(ungrouped);
  }
  for (const QString& key : keysAsMet) {
    if (!taken.contains(key)) {
      ordered << key;
      taken.insert(key);
    }
  }
  return ordered;
}

// ---- Grouping ----

QList<LayoutVariablePtr> VariableGroupSection::variables() const {
  QList<LayoutVariablePtr> all;
  for (const auto& column : columns) all += column.variables;
  return all;
}

QList<LayoutVariablePtr> VariablePageSection::variables() const {
  QList<LayoutVariablePtr> all;
  for (const auto& group : groups) all += group.variables();
  return all;
}

VariablesOverview buildVariablesOverview(LayoutModel& layout) {
  struct GroupBucket {
    QStringList componentOrder;
    QHash<QString, QList<LayoutVariablePtr>> byComponent;
  };
  struct PageBucket {
    QStringList groupOrder;
    QHash<QString, GroupBucket> groups;
  };
  VariablesOverview overview;
  QStringList pageOrder;
  QHash<QString, PageBucket> pages;
  const QString ungroupedKey = QString::fromUtf8(variables_page_text::kUngroupedKey);

  for (const auto& variable : *layout.variables) {
    if (!variable) continue;
    if (isEmptyText(variable->componentId) || isEmptyText(variable->pageId)) {
      overview.ungrouped << variable;
      continue;
    }
    const QString pageId = *variable->pageId;
    const QString componentId = *variable->componentId;
    QString groupKey = ungroupedKey;
    if (const auto page = layout.getPageById(pageId)) {
      if (const auto group = layout.getGroupByComponentId(componentId, page->components)) groupKey = group->id;
    }
    if (!pages.contains(pageId)) pageOrder << pageId;
    PageBucket& pageBucket = pages[pageId];
    if (!pageBucket.groups.contains(groupKey)) pageBucket.groupOrder << groupKey;
    GroupBucket& groupBucket = pageBucket.groups[groupKey];
    if (!groupBucket.byComponent.contains(componentId)) groupBucket.componentOrder << componentId;
    groupBucket.byComponent[componentId] << variable;
  }

  for (const QString& pageId : pageOrder) {
    const PageBucket& bucket = pages[pageId];
    VariablePageSection section;
    section.pageId = pageId;
    section.title = pageSectionTitle(layout, pageId);
    for (const QString& key : orderedGroupKeys(layout, pageId, bucket.groupOrder)) {
      const GroupBucket& groupBucket = bucket.groups[key];
      VariableGroupSection group;
      group.key = key;
      group.title = groupSectionTitle(layout, key);
      for (const QString& componentId : groupBucket.componentOrder) {
        group.columns << VariableComponentColumn{componentId, componentDisplayLabel(layout, pageId, componentId),
                                                 groupBucket.byComponent[componentId]};
      }
      section.groups << group;
    }
    overview.pages << section;
  }
  return overview;
}

// ---- The controller ----

VariablesPageController::VariablesPageController(VariablesPageArgs args, VariablesPageConfirmations* confirmations,
                                                 QObject* parent)
    : QObject(parent), m_args(std::move(args)), m_confirmations(confirmations) {}

bool VariablesPageController::inEditMode() const {
  return m_args.editModeController && m_args.editModeController->value();
}

VariablesOverview VariablesPageController::overview() const {
  if (!m_args.layout) return {};
  return buildVariablesOverview(*m_args.layout);
}

void VariablesPageController::setSectionOpen(const QString& key, bool open) {
  std::optional<QString> next = m_expandedSectionKey;
  if (open) {
    next = key;
  } else if (m_expandedSectionKey == key) {
    next.reset();
  }
  if (next == m_expandedSectionKey) return;
  m_expandedSectionKey = next;
  emit expandedSectionChanged();
}

void VariablesPageController::closeSections() {
  if (!m_expandedSectionKey) return;
  m_expandedSectionKey.reset();
  emit expandedSectionChanged();
}

QString VariablesPageController::newVariableId() const {
  // The clock alone repeats within a millisecond and may meet an id already
  // in the layout, so a taken id gets a counter after it.
  const QString base = QString::fromUtf8(variables_page_text::kNewVariableIdPrefix) +
                       QString::number(QDateTime::currentMSecsSinceEpoch());
  QSet<QString> taken;
  for (const auto& v : *m_args.layout->variables)
    if (v) taken.insert(v->id);
  if (!taken.contains(base)) return base;
  for (int n = 2;; ++n) {
    const QString candidate = base + u'_' + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

LayoutVariablePtr VariablesPageController::addUngroupedVariable() {
  if (!m_args.layout) return nullptr;
  auto variable = std::make_shared<LayoutVariable>(newVariableId(), QString::fromUtf8(variables_page_text::kNewVariableName),
                                                   VariableType::string, nullptr);
  m_args.layout->variables->append(variable);
  emit changed();
  notifyStructuralChange();
  if (m_args.onVariablesChanged) m_args.onVariablesChanged();
  return variable;
}

QCoro::Task<bool> VariablesPageController::clearVariable(LayoutVariablePtr variable) {
  if (!variable) co_return false;
  QPointer<VariablesPageController> self(this);
  const bool yes = co_await m_confirmations->confirmClearVariables(1);
  if (!yes || !self) co_return false;
  variable->setValue(JsonPtr());
  emit changed();
  notifyRuntimeStateChange();
  co_return true;
}

QCoro::Task<bool> VariablesPageController::bulkClearVariables(QList<LayoutVariablePtr> variables) {
  if (variables.isEmpty()) co_return false;
  QPointer<VariablesPageController> self(this);
  const int count = static_cast<int>(variables.size());
  const bool yes = co_await m_confirmations->confirmClearVariables(count);
  if (!yes || !self) co_return false;
  for (const auto& v : variables)
    if (v) v->setValue(JsonPtr());
  emit changed();
  notifyRuntimeStateChange();
  co_return true;
}

void VariablesPageController::removeVariables(const QList<LayoutVariablePtr>& variables) {
  for (const auto& variable : variables) {
    if (!variable) continue;
    if (m_args.layout) {
      const QString id = variable->id;
      m_args.layout->variables->removeIf([&id](const LayoutVariablePtr& v) { return v && v->id == id; });
    }
    variable->dispose();
  }
}

QCoro::Task<bool> VariablesPageController::deleteVariable(LayoutVariablePtr variable) {
  if (!variable) co_return false;
  QPointer<VariablesPageController> self(this);
  const bool yes = co_await m_confirmations->confirmDeleteVariables(1);
  if (!yes || !self) co_return false;
  removeVariables({variable});
  emit changed();
  notifyStructuralChange();
  if (m_args.onVariablesChanged) m_args.onVariablesChanged();
  co_return true;
}

QCoro::Task<bool> VariablesPageController::bulkDeleteVariables(QList<LayoutVariablePtr> variables) {
  if (variables.isEmpty()) co_return false;
  QPointer<VariablesPageController> self(this);
  const int count = static_cast<int>(variables.size());
  const bool yes = co_await m_confirmations->confirmDeleteVariables(count);
  if (!yes || !self) co_return false;
  removeVariables(variables);
  emit changed();
  notifyStructuralChange();
  if (m_args.onVariablesChanged) m_args.onVariablesChanged();
  co_return true;
}

VariableDetailSession VariablesPageController::beginDetail(LayoutVariablePtr variable) const {
  VariableDetailSession session;
  session.variable = variable;
  if (variable) {
    session.nameAtOpening = variable->name;
    session.typeAtOpening = variable->type;
  }
  return session;
}

void VariablesPageController::setDetailType(const VariableDetailSession& session, VariableType type) {
  if (!session.variable || session.variable->type == type) return;
  session.variable->type = type;
  emit changed();
}

void VariablesPageController::applyAndSave(const VariableDetailSession& session, const QString& nameText,
                                           const QString& valueText) {
  const auto& variable = session.variable;
  if (!variable) return;
  const QString name = nameText.trimmed();
  variable->name = name.isEmpty() ? variable->id : name;
  variable->setValue(coerceVariableValue(valueText, variable->type));
  emit changed();
  if (variable->name == session.nameAtOpening.trimmed() && variable->type == session.typeAtOpening) {
    notifyRuntimeStateChange();
  } else {
    notifyStructuralChange();
  }
}

void VariablesPageController::detailClearValue(const VariableDetailSession& session) {
  if (!session.variable) return;
  session.variable->setValue(JsonPtr());
  emit changed();
  notifyRuntimeStateChange();
}

QCoro::Task<bool> VariablesPageController::detailDelete(VariableDetailSession session) {
  if (!session.variable) co_return false;
  QPointer<VariablesPageController> self(this);
  const bool yes = co_await m_confirmations->confirmDeleteVariables(1);
  if (!yes || !self) co_return false;
  removeVariables({session.variable});
  emit changed();
  notifyStructuralChange();
  if (m_args.onVariablesChanged) m_args.onVariablesChanged();
  co_return true;
}

void VariablesPageController::notifyStructuralChange() {
  if (m_args.onStructuralChange) m_args.onStructuralChange();
}

void VariablesPageController::notifyRuntimeStateChange() {
  if (inEditMode()) {
    notifyStructuralChange();
  } else if (m_args.onRuntimeStateChange) {
    m_args.onRuntimeStateChange();
  }
}

}  // namespace brelo::kx7
