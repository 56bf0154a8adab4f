#include "feature/devices/kx7/layout_kits/layout_kit_manage_controller.h"

#include <algorithm>

#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync.h"

namespace brelo::kx7 {
namespace {

namespace mt = kit_pages;

QString manageText(const char* text) { return QString::fromUtf8(text); }

void manageAddUnique(QStringList& list, const QString& v) {
  if (!list.contains(v)) list.push_back(v);
}

bool manageSameSet(const QStringList& a, const QStringList& b) {
  return a.size() == b.size() && std::all_of(b.cbegin(), b.cend(), [&](const QString& v) { return a.contains(v); });
}

}  // namespace

LayoutKitManageController::LayoutKitManageController(LayoutModel& layout, QString deviceAddress,
                                                     LayoutKitIndexEntry entry, LayoutKitDefinitionPtr kit,
                                                     LayoutKitManageView* view, QObject* parent)
    : QObject(parent),
      m_layout(layout),
      m_deviceAddress(std::move(deviceAddress)),
      m_entry(std::move(entry)),
      m_kit(std::move(kit)),
      m_view(view) {
  // The kit and the address are fixed for the page's life; so are these.
  m_fingerprints = LayoutKitProvenance::expectedFingerprints(*m_kit, m_deviceAddress);
  m_buckets = m_kit->selectionBuckets();

  const std::optional<LayoutKitMembership> membership = LayoutKitProvenance::membershipFor(m_layout, m_kit->id);
  const QStringList live = _liveManagedTemplateIds();
  if (membership && !membership->selectedTemplateIds.isEmpty()) {
    for (const QString& id : membership->selectedTemplateIds) manageAddUnique(m_selected, id);
    for (const QString& id : live) manageAddUnique(m_selected, id);
    for (const QString& id : membership->selectedPackIds) manageAddUnique(m_selectedPacks, id);
    _syncPackSelectionFromCommands();
  } else if (!live.isEmpty()) {
    for (const QString& id : live) manageAddUnique(m_selected, id);
    _syncPackSelectionFromCommands();
  } else {
    m_selected = m_kit->seedTemplateIdsForMode(LayoutKitImportMode::minimal);
    m_selectedPacks = seedPacks(LayoutKitImportMode::minimal);
  }
}

const LayoutKitCommand* LayoutKitManageController::kitCommand(const QString& id) const {
  const LayoutKitCommand* found = nullptr;
  for (const LayoutKitCommand& c : m_kit->commands) {
    if (c.id == id) found = &c;  // a later duplicate wins
  }
  return found;
}

QStringList LayoutKitManageController::seedPacks(LayoutKitImportMode mode) const {
  QStringList out;
  const QString name = layoutKitImportModeName(mode);
  for (const LayoutKitPack& p : m_kit->packs) {
    if (p.defaultIn.contains(name)) manageAddUnique(out, p.id);
  }
  return out;
}

QStringList LayoutKitManageController::_liveManagedTemplateIds() const {
  QStringList out;
  for (const LayoutCommandPtr& c : *m_layout.commands) {
    if (!c || !c->layoutKitTemplateId) continue;
    if (LayoutKitProvenance::classify(*c, m_kit->id, m_fingerprints) == LayoutKitCommandRelation::managed) {
      manageAddUnique(out, *c->layoutKitTemplateId);
    }
  }
  return out;
}

QSet<QString> LayoutKitManageController::inLayout() const {
  const QStringList live = _liveManagedTemplateIds();
  return QSet<QString>(live.cbegin(), live.cend());
}

QSet<QString> LayoutKitManageController::forks() const {
  QSet<QString> out;
  for (const LayoutCommandPtr& c : *m_layout.commands) {
    if (!c || !c->layoutKitTemplateId) continue;
    if (LayoutKitProvenance::classify(*c, m_kit->id, m_fingerprints) == LayoutKitCommandRelation::forked) {
      out.insert(*c->layoutKitTemplateId);
    }
  }
  return out;
}

LayoutKitPreview LayoutKitManageController::preview() const {
  return LayoutKitProvenance::previewDelta(*m_kit, m_layout, QSet<QString>(m_selected.cbegin(), m_selected.cend()),
                                           m_deviceAddress);
}

bool LayoutKitManageController::isBalloonBucket(const LayoutKitSelectionBucket& b) {
  return b.id.toLower().contains(QLatin1String("balloon"));
}

bool LayoutKitManageController::bucketMatchesQuery(const LayoutKitSelectionBucket& b, const QString& query) const {
  if (query.isEmpty()) return true;
  const auto has = [&](const QString& s) { return s.toLower().contains(query); };
  if (has(b.id) || has(b.title) || (b.description && has(*b.description))) return true;
  for (const QString& id : b.commandIds) {
    if (has(id)) return true;
    if (const LayoutKitCommand* c = kitCommand(id); c && has(c->name)) return true;
  }
  return false;
}

QList<LayoutKitSelectionBucket> LayoutKitManageController::listedBuckets() const {
  QList<LayoutKitSelectionBucket> out;
  const QString query = q();
  for (const LayoutKitSelectionBucket& b : m_buckets) {
    if (m_hideBalloons && isBalloonBucket(b)) continue;
    if (bucketMatchesQuery(b, query)) out.push_back(b);
  }
  return out;
}

bool LayoutKitManageController::bucketStartsOpen(const LayoutKitSelectionBucket& b) const {
  if (!isBalloonBucket(b) && b.commandIds.size() <= 16) return true;
  const QString query = q();
  return !query.isEmpty() && bucketMatchesQuery(b, query);
}

bool LayoutKitManageController::cmdMatchesScope(const QString& id, const QSet<QString>& forkIds,
                                                const QSet<QString>& inLayoutIds) const {
  switch (m_scope) {
    case ManageCmdScope::all: return true;
    case ManageCmdScope::selected: return m_selected.contains(id);
    case ManageCmdScope::available:
      return !m_selected.contains(id) && !inLayoutIds.contains(id) && !forkIds.contains(id);
    case ManageCmdScope::inLayout: return inLayoutIds.contains(id);
    case ManageCmdScope::forks: break;
  }
  return forkIds.contains(id);
}

QStringList LayoutKitManageController::shownInPack(const LayoutKitSelectionBucket& b) const {
  return shownOf(b, false);
}

// The flat list also keeps a command whose pack title matches the search.
QStringList LayoutKitManageController::shownInFlatList(const LayoutKitSelectionBucket& b) const {
  return shownOf(b, true);
}

QStringList LayoutKitManageController::shownOf(const LayoutKitSelectionBucket& b, bool titleMatches) const {
  const QSet<QString> f = forks();
  const QSet<QString> live = inLayout();
  const QString query = q();
  QStringList out;
  for (const QString& id : b.commandIds) {
    if (!cmdMatchesScope(id, f, live)) continue;
    if (!query.isEmpty()) {
      const LayoutKitCommand* c = kitCommand(id);
      if (!id.toLower().contains(query) && !(c && c->name.toLower().contains(query)) &&
          !(titleMatches && b.title.toLower().contains(query))) {
        continue;
      }
    }
    out.push_back(id);
  }
  return out;
}

int LayoutKitManageController::packCheckState(const LayoutKitSelectionBucket& b) const {
  if (b.commandIds.isEmpty()) return 0;
  const qsizetype n = std::count_if(b.commandIds.cbegin(), b.commandIds.cend(),
                                    [&](const QString& id) { return m_selected.contains(id); });
  if (n == b.commandIds.size()) return 2;
  return n > 0 ? 1 : 0;
}

QString LayoutKitManageController::saveLabel() const { return manageText(mt::kSaveCount).arg(m_selected.size()); }

std::optional<QString> LayoutKitManageController::versionNotice() const {
  const std::optional<LayoutKitMembership> m = LayoutKitProvenance::membershipFor(m_layout, m_kit->id);
  if (!m || !m->kitVersion || !m_entry.kitVersion || *m->kitVersion == *m_entry.kitVersion) return std::nullopt;
  return manageText(mt::kVersionNotice).arg(*m->kitVersion).arg(*m_entry.kitVersion);
}

QString LayoutKitManageController::summaryLine() const {
  QStringList parts;
  if (m_entry.commandCount) parts.push_back(manageText(mt::kRowCommands).arg(*m_entry.commandCount));
  if (m_entry.minimalCommandCount) parts.push_back(manageText(mt::kRowMinimal).arg(*m_entry.minimalCommandCount));
  if (m_entry.sliceCount) parts.push_back(manageText(mt::kSlices).arg(*m_entry.sliceCount));
  if (!m_kit->packs.isEmpty()) parts.push_back(manageText(mt::kPacks).arg(m_kit->packs.size()));
  if (m_entry.kitVersion) parts.push_back(manageText(mt::kVersion).arg(*m_entry.kitVersion));
  return parts.join(manageText(mt::kJoin));
}

QString LayoutKitManageController::bucketSubtitle(const LayoutKitSelectionBucket& b) const {
  QStringList parts;
  if (b.description && !b.description->isEmpty()) parts.push_back(*b.description);
  parts.push_back(manageText(mt::kNCommands).arg(b.commandIds.size()));
  if (isBalloonBucket(b)) parts.push_back(manageText(mt::kExpansion));
  const qsizetype k = std::count_if(b.commandIds.cbegin(), b.commandIds.cend(),
                                    [&](const QString& id) { return m_selected.contains(id); });
  parts.push_back(manageText(mt::kNSelected).arg(k));
  return parts.join(manageText(mt::kJoin));
}

QString LayoutKitManageController::commandTitle(const QString& id) const {
  const LayoutKitCommand* c = kitCommand(id);
  return c ? c->name : id;
}

QString LayoutKitManageController::commandSubtitle(const QString& id) const {
  QStringList parts{id};
  if (inLayout().contains(id)) parts.push_back(manageText(mt::kRowInLayout));
  if (forks().contains(id)) parts.push_back(manageText(mt::kRowFork));
  return parts.join(manageText(mt::kJoin));
}

QString LayoutKitManageController::footerText() const {
  const LayoutKitPreview p = preview();
  QStringList parts{manageText(mt::kNSelected).arg(m_selected.size())};
  if (p.wouldAdd >= 1) parts.push_back(manageText(mt::kAdd).arg(p.wouldAdd));
  if (p.wouldRemove > 0) parts.push_back(manageText(mt::kRemove).arg(p.wouldRemove));
  if (p.wouldAdd == 0 && p.wouldRemove == 0) parts.push_back(manageText(mt::kNoLibraryChange));
  parts.push_back(manageText(mt::kForks).arg(p.forks));
  parts.push_back(manageText(mt::kHandRolled));
  return parts.join(manageText(mt::kJoin));
}

std::optional<QString> LayoutKitManageController::forksNote() const {
  const QSet<QString> f = forks();
  if (f.isEmpty()) return std::nullopt;
  return manageText(mt::kForksNote).arg(f.size());
}

void LayoutKitManageController::_syncPackSelectionFromCommands() {
  for (const LayoutKitSelectionBucket& b : m_buckets) {
    if (b.commandIds.isEmpty()) continue;
    const bool all = std::all_of(b.commandIds.cbegin(), b.commandIds.cend(),
                                 [&](const QString& id) { return m_selected.contains(id); });
    if (all) {
      manageAddUnique(m_selectedPacks, b.id);
    } else {
      m_selectedPacks.removeAll(b.id);
    }
  }
}

void LayoutKitManageController::toggleCommand(const QString& id, bool on) {
  if (on) {
    manageAddUnique(m_selected, id);
  } else {
    m_selected.removeAll(id);
  }
  _syncPackSelectionFromCommands();
  Q_EMIT changed();
}

void LayoutKitManageController::togglePack(const QString& bucketId, bool on) {
  const LayoutKitSelectionBucket* bucket = nullptr;
  for (const LayoutKitSelectionBucket& b : m_buckets) {
    if (b.id == bucketId) bucket = &b;
  }
  if (!bucket) return;
  if (on) {
    manageAddUnique(m_selectedPacks, bucket->id);
    for (const QString& id : bucket->commandIds) manageAddUnique(m_selected, id);
  } else {
    m_selectedPacks.removeAll(bucket->id);
    QSet<QString> kept;
    for (const LayoutKitSelectionBucket& b : m_buckets) {
      if (!m_selectedPacks.contains(b.id)) continue;
      for (const QString& id : b.commandIds) kept.insert(id);
    }
    for (const QString& id : bucket->commandIds) {
      if (!kept.contains(id)) m_selected.removeAll(id);
    }
  }
  _syncPackSelectionFromCommands();
  Q_EMIT changed();
}

void LayoutKitManageController::clearBalloonSelection() {
  for (const LayoutKitSelectionBucket& b : m_buckets) {
    if (!isBalloonBucket(b)) continue;
    m_selectedPacks.removeAll(b.id);
    for (const QString& id : b.commandIds) m_selected.removeAll(id);
  }
  _syncPackSelectionFromCommands();
  Q_EMIT changed();
}

QCoro::Task<void> LayoutKitManageController::applySeed(LayoutKitImportMode mode) {
  QPointer<LayoutKitManageController> self(this);
  const QStringList seed = m_kit->seedTemplateIdsForMode(mode);
  const QStringList packs = seedPacks(mode);
  if ((!manageSameSet(m_selected, seed) || !manageSameSet(m_selectedPacks, packs)) && !m_selected.isEmpty()) {
    const QString title = manageText(mt::kReplaceSelectionTitle);
    const QString text = manageText(mt::kReplaceSelectionText).arg(layoutKitImportModeName(mode)).arg(m_selected.size());
    const QString yes = manageText(mt::kReplace);
    const bool ok = co_await m_view->confirm(title, text, yes);
    if (!self || !m_view->isShown() || !ok) co_return;
  }
  m_seedMode = mode;
  m_selected = seed;
  m_selectedPacks = packs;
  Q_EMIT changed();
}

QCoro::Task<void> LayoutKitManageController::save() {
  if (m_saving) co_return;
  QPointer<LayoutKitManageController> self(this);
  m_saving = true;
  Q_EMIT changed();
  std::optional<QString> failure;
  try {
    const LayoutKitSelectionSyncResult result = LayoutKitSelectionSync::apply(
        m_entry.asset, m_deviceAddress, *m_kit, m_entry.kitVersion, m_layout, m_selectedPacks, m_selected);
    if (!result.keptReferenced.isEmpty()) {
      QStringList lines = result.keptReferenced.mid(0, mt::kKeptShown);
      if (result.keptReferenced.size() > mt::kKeptShown) lines.push_back(QStringLiteral("…"));
      const QString title = manageText(mt::kKeptTitle);
      const QString text = manageText(mt::kKeptText) + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
      co_await m_view->showInfo(title, text);
      if (!self || !m_view->isShown()) co_return;
    }
    m_view->closeWith(result);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  if (failure && m_view->isShown()) m_view->showMessage(manageText(mt::kSaveFailed).arg(*failure));
  m_saving = false;
  Q_EMIT changed();
}

void LayoutKitManageController::setQuery(const QString& text) {
  m_query = text;
  if (!text.trimmed().isEmpty()) m_flatList = true;
  Q_EMIT changed();
}

void LayoutKitManageController::setFlatList(bool on) {
  m_flatList = on;
  Q_EMIT changed();
}

void LayoutKitManageController::setHideBalloons(bool on) {
  m_hideBalloons = on;
  Q_EMIT changed();
}

void LayoutKitManageController::setScope(ManageCmdScope scope) {
  m_scope = scope;
  Q_EMIT changed();
}

}  // namespace brelo::kx7
