#include "feature/devices/kx7/pages/page_management.h"

#include <algorithm>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/variables/variable_bindings.h"

namespace brelo::kx7 {

using namespace page_management_text;

std::unique_ptr<LayoutModel> cloneLayoutForPageEditing(const LayoutModel& layout) {
  return LayoutModel::fromJson(layout.toJson());
}

bool applyConfigurePagesResult(LayoutModel& layout, const ConfigurePagesDialogResult& result) {
  const LayoutModel* draft = result.draftLayout.get();
  QStringList idsBefore;
  QHash<QString, QString> namesBefore;
  for (const auto& p : *layout.pages) {
    idsBefore << p->id;
    namesBefore.insert(p->id, p->name);
  }
  QSet<QString> groupIdsBefore;
  for (const auto& g : *layout.buttonGroups) groupIdsBefore.insert(g->id);

  for (const QString& id : result.orderedPageIds) {
    const QString name = result.pageNamesById.value(id).trimmed();
    if (name.isEmpty()) continue;
    if (OperationPagePtr live = layout.getPageById(id)) {
      live->name = name;
    } else if (draft) {
      if (OperationPagePtr added = draft->getPageById(id)) added->name = name;
    }
  }

  RecordList<OperationPage> pages;
  for (const QString& id : result.orderedPageIds) {
    OperationPagePtr page = layout.getPageById(id);
    if (!page && draft) page = draft->getPageById(id);
    if (page) pages.push_back(std::move(page));
  }
  *layout.pages = std::move(pages);

  *layout.buttonGroups = draft ? *draft->buttonGroups : RecordList<ButtonGroup>{};
  layout.invalidateComponentGroupIndex();

  QSet<QString> pageIds;
  QSet<QString> componentIds;
  for (const auto& p : *layout.pages) {
    pageIds.insert(p->id);
    for (const auto& c : p->components) componentIds.insert(c->id);
  }
  for (qsizetype i = layout.variables->size() - 1; i >= 0; --i) {
    const LayoutVariablePtr v = (*layout.variables)[i];
    const bool orphaned = (v->pageId && !pageIds.contains(*v->pageId)) ||
                          (v->componentId && !componentIds.contains(*v->componentId));
    if (!orphaned) continue;
    layout.variables->removeAt(i);
    v->dispose();
  }
  if (draft) {
    QSet<QString> liveIds;
    for (const auto& v : *layout.variables) liveIds.insert(v->id);
    for (const auto& v : *draft->variables) {
      if (liveIds.contains(v->id)) continue;
      layout.variables->push_back(v);
      liveIds.insert(v->id);
    }
  }

  layout.bumpModificationEpoch();

  if (idsBefore.size() != layout.pages->size()) return true;
  if (groupIdsBefore.size() != layout.buttonGroups->size()) return true;
  for (qsizetype i = 0; i < idsBefore.size(); ++i) {
    if ((*layout.pages)[i]->id != idsBefore[i]) return true;
  }
  for (auto it = namesBefore.cbegin(); it != namesBefore.cend(); ++it) {
    const QString entry = result.pageNamesById.value(it.key()).trimmed();
    if (entry.isEmpty() || entry != it.value()) return true;
  }
  return false;
}

int remapCurrentPageIndex(const QString& currentPageId, int currentIndex, const QStringList& orderedPageIds) {
  const qsizetype found = orderedPageIds.indexOf(currentPageId);
  if (found >= 0) return int(found);
  const int last = std::max(0, int(orderedPageIds.size()) - 1);
  return std::clamp(currentIndex, 0, last);
}

QString pageDeleteConfirmBody(const QString& name, qsizetype controlCount) {
  if (controlCount <= 0) return QStringLiteral("Delete \"%1\"? This cannot be undone.").arg(name);
  const char* word = controlCount == 1 ? "control" : "controls";
  return QStringLiteral("Delete \"%1\"? This page has %2 %3. This cannot be undone.")
      .arg(name, QString::number(controlCount), QLatin1String(word));
}

QString pageControlCountText(qsizetype controlCount) {
  if (controlCount <= 0) return QLatin1String(kEmptyPage);
  return QString::number(controlCount) + QLatin1String(controlCount == 1 ? kControlSingular : kControlPlural);
}

ConfigurePagesState::ConfigurePagesState(std::unique_ptr<LayoutModel> draft, QString currentPageId, QObject* parent)
    : QObject(parent), m_draftLayout(std::move(draft)), m_currentPageId(std::move(currentPageId)) {
  for (const auto& p : *m_draftLayout->pages) {
    m_orderedIds << p->id;
    m_names.insert(p->id, p->name);
  }
}

QString ConfigurePagesState::rowLabel(qsizetype row) const {
  return QLatin1String(kPageLabelPrefix) + QString::number(row + 1);
}

QString ConfigurePagesState::rowSubtitle(qsizetype row) const {
  if (row < 0 || row >= m_orderedIds.size()) return {};
  const OperationPagePtr page = m_draftLayout->getPageById(m_orderedIds[row]);
  return pageControlCountText(page ? page->components.size() : 0);
}

QString ConfigurePagesState::removeTooltip() const {
  return QLatin1String(canRemove() ? kRemoveTooltip : kCannotRemoveLastTooltip);
}

void ConfigurePagesState::setNameText(const QString& pageId, const QString& text) {
  if (m_names.contains(pageId)) m_names[pageId] = text;
}

void ConfigurePagesState::moveRow(qsizetype from, qsizetype to) {
  if (from < 0 || from >= m_orderedIds.size()) return;
  to = std::clamp<qsizetype>(to, 0, m_orderedIds.size());
  if (from < to) --to;
  if (from == to) return;
  const QString id = m_orderedIds.takeAt(from);
  m_orderedIds.insert(to, id);
  emit rowsChanged();
}

void ConfigurePagesState::adoptRowOrder(const QStringList& ids) {
  if (ids.size() != m_orderedIds.size() || ids == m_orderedIds) return;
  qsizetype k = 0;
  while (k < ids.size() && ids[k] == m_orderedIds[k]) ++k;
  // Either a later row was lifted up to k, or row k was carried further down.
  const qsizetype liftedFrom = m_orderedIds.indexOf(ids[k]);
  QStringList probe = m_orderedIds;
  probe.move(liftedFrom, k);
  if (probe == ids) {
    moveRow(liftedFrom, k);
    return;
  }
  const qsizetype droppedAt = ids.indexOf(m_orderedIds[k]);
  probe = m_orderedIds;
  probe.move(k, droppedAt);
  if (probe == ids) moveRow(k, droppedAt + 1);
}

void ConfigurePagesState::addPage() {
  const QString name = QLatin1String(kPageLabelPrefix) + QString::number(m_orderedIds.size() + 1);
  auto page = std::make_shared<OperationPage>(generateId(), name);
  m_draftLayout->insertPage(m_orderedIds.size(), page);
  m_orderedIds << page->id;
  m_names.insert(page->id, page->name);
  emit rowsChanged();
}

void ConfigurePagesState::duplicateRow(qsizetype row) {
  if (row < 0 || row >= m_orderedIds.size()) return;
  m_draftLayout->reorderPagesById(m_orderedIds);
  const OperationPagePtr page = m_draftLayout->getPageById(m_orderedIds[row]);
  if (!page) return;
  OperationPagePtr copy = m_draftLayout->duplicateOperationPage(*page);
  const qsizetype at = m_draftLayout->pages->indexOf(page);
  m_draftLayout->insertPage(at + 1, copy);
  ensureVariablesForPage(*copy, *m_draftLayout);
  m_orderedIds.insert(row + 1, copy->id);
  m_names.insert(copy->id, copy->name);
  emit rowsChanged();
}

OperationPagePtr ConfigurePagesState::removablePage(qsizetype row) const {
  if (!canRemove() || row < 0 || row >= m_orderedIds.size()) return nullptr;
  return m_draftLayout->getPageById(m_orderedIds[row]);
}

bool ConfigurePagesState::removePageById(const QString& pageId) {
  if (!canRemove() || !m_orderedIds.contains(pageId) || !m_draftLayout->getPageById(pageId)) return false;
  m_orderedIds.removeOne(pageId);
  m_draftLayout->removePage(pageId);
  m_names.remove(pageId);
  m_draftLayout->reorderPagesById(m_orderedIds);
  emit rowsChanged();
  return true;
}

ConfigurePagesDialogResult ConfigurePagesState::save() {
  ConfigurePagesDialogResult result;
  for (const QString& id : m_orderedIds) {
    const QString text = m_names.value(id).trimmed();
    if (!text.isEmpty()) {
      if (OperationPagePtr page = m_draftLayout->getPageById(id)) page->name = text;
    }
    result.pageNamesById.insert(id, text);
  }
  m_draftLayout->reorderPagesById(m_orderedIds);
  result.orderedPageIds = m_orderedIds;
  result.draftLayout = m_draftLayout;
  return result;
}

}  // namespace brelo::kx7
