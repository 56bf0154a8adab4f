#include "feature/devices/kx7/layout_kits/layout_kit_catalog_controller.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_page_texts.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"

namespace brelo::kx7 {
namespace {

namespace ct = kit_pages;

QString catalogText(const char* text) { return QString::fromUtf8(text); }

QString catalogFailureText(const std::exception& e) {
  if (auto* v = dynamic_cast<const LayoutKitValidationException*>(&e)) return v->message();
  if (auto* f = dynamic_cast<const LayoutFormatError*>(&e)) return f->message();
  return QString::fromUtf8(e.what());
}

}  // namespace

LayoutKitCatalogController::LayoutKitCatalogController(const LayoutModel& layout,
                                                       std::unique_ptr<LayoutKitCatalogRepository> repo,
                                                       LayoutKitCatalogView* view, QObject* parent)
    : QObject(parent),
      m_layout(layout),
      m_repo(repo ? std::move(repo) : std::make_unique<LayoutKitCatalogRepository>()),
      m_view(view) {}

QSet<QString> LayoutKitCatalogController::membershipIds() const {
  QSet<QString> out;
  for (const LayoutKitMembership& m : LayoutKitProvenance::readMemberships(m_layout)) out.insert(m.kitId);
  return out;
}

bool LayoutKitCatalogController::hasLocalKits() const {
  return std::any_of(m_entries.cbegin(), m_entries.cend(),
                     [](const LayoutKitIndexEntry& e) { return e.source == QStringLiteral("local"); });
}

QList<LayoutKitIndexEntry> LayoutKitCatalogController::filtered() const {
  LayoutKitFilterParams p;
  p.query = m_search;
  p.vendor = m_vendor;
  p.deviceFamily = m_family;
  p.source = m_source;
  p.productCategory = m_category;
  p.density = m_density;
  p.onlyInLayout = m_onlyInLayout;
  p.membershipIds = membershipIds();
  return LayoutKitCatalogFilter::sortEntries(LayoutKitCatalogFilter::filter(m_entries, p), m_sort);
}

QString LayoutKitCatalogController::countText() const {
  return catalogText(ct::kShownOfTotal).arg(filtered().size()).arg(m_entries.size());
}

QStringList LayoutKitCatalogController::vendorChoices() const {
  QStringList out = LayoutKitCatalogFilter::allVendors(m_entries);
  std::sort(out.begin(), out.end());
  return out;
}

QStringList LayoutKitCatalogController::presentBuckets() const {
  const QSet<QString> present = LayoutKitCatalogFilter::presentProductCategories(m_entries);
  QStringList out;
  for (const QString& b : LayoutKitCatalogFilter::bucketOrder()) {
    if (present.contains(b)) out.push_back(b);
  }
  return out;
}

bool LayoutKitCatalogController::showsNoLocalKits() const {
  return m_source == QLatin1String("local") && !hasLocalKits() && filtered().isEmpty();
}

bool LayoutKitCatalogController::isHeavy(const LayoutKitIndexEntry& e) { return e.commandCount.value_or(0) >= 80; }

QString LayoutKitCatalogController::rowDetail(const LayoutKitIndexEntry& e) const {
  QStringList parts;
  if (e.vendor) parts.push_back(*e.vendor);
  if (e.deviceFamily) parts.push_back(*e.deviceFamily);
  if (e.commandCount) parts.push_back(catalogText(ct::kRowCommands).arg(*e.commandCount));
  if (e.minimalCommandCount) parts.push_back(catalogText(ct::kRowMinimal).arg(*e.minimalCommandCount));
  if (e.source) parts.push_back(*e.source);
  return parts.join(catalogText(ct::kJoin));
}

void LayoutKitCatalogController::setSearch(const QString& text) {
  m_search = text;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setVendor(const std::optional<QString>& v) {
  m_vendor = v;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setSource(const QString& s) {
  m_source = s;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setCategory(const std::optional<QString>& c) {
  m_category = c;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setFamily(const QString& f) {
  m_family = f;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setDensity(LayoutKitDensityFilter d) {
  m_density = d;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setSort(LayoutKitCatalogSort s) {
  m_sort = s;
  Q_EMIT changed();
}
void LayoutKitCatalogController::setOnlyInLayout(bool on) {
  m_onlyInLayout = on;
  Q_EMIT changed();
}

void LayoutKitCatalogController::clearFilters() {
  m_search.clear();
  m_vendor.reset();
  m_category.reset();
  m_source = QStringLiteral("all");
  m_family.clear();
  m_density = LayoutKitDensityFilter::all;
  m_sort = LayoutKitCatalogSort::title;
  m_onlyInLayout = false;
  Q_EMIT fieldsCleared();
  Q_EMIT changed();
}

QCoro::Task<void> LayoutKitCatalogController::loadIndex(bool quiet) {
  QPointer<LayoutKitCatalogController> self(this);
  m_loading = true;
  m_error.reset();
  Q_EMIT changed();
  try {
    LayoutKitCatalogIndexResult r = m_repo->loadIndex();
    if (!self || !m_view->isShown()) co_return;
    m_entries = r.entries;
    m_loading = false;
    if (!quiet && !r.drops.isEmpty()) {
      m_view->showMessage(r.drops.size() == 1 ? catalogText(ct::kRemovedOne).arg(r.drops.first().id)
                                              : catalogText(ct::kRemovedMany).arg(r.drops.size()));
    }
  } catch (const std::exception& e) {
    if (!self || !m_view->isShown()) co_return;
    m_error = catalogFailureText(e);
  }
  m_loading = false;
  Q_EMIT changed();
}

QCoro::Task<void> LayoutKitCatalogController::openKit(LayoutKitIndexEntry entry) {
  if (m_busy) co_return;
  QPointer<LayoutKitCatalogController> self(this);
  m_busy = true;
  Q_EMIT changed();
  std::optional<QString> failure;
  try {
    LayoutKitDefinitionPtr kit = m_repo->loadKit(entry.asset);
    kit->validateOrThrow();
    auto result = co_await m_view->openManage(entry, kit);
    if (!self || !m_view->isShown()) co_return;
    if (result) {
      m_busy = false;
      m_view->closeWith(result);
      co_return;
    }
  } catch (const std::exception& e) {
    failure = catalogFailureText(e);
  }
  if (!self || !m_view->isShown()) co_return;
  if (failure) {
    if (LayoutKitLocalPaths::isLocalAsset(entry.asset)) {
      // The load quarantined it; its text says so.
      m_view->showMessage(*failure);
      m_busy = false;
      co_await loadIndex(true);
      co_return;
    }
    m_view->showMessage(catalogText(ct::kCouldNotOpen).arg(*failure));
  }
  m_busy = false;
  Q_EMIT changed();
}

QCoro::Task<void> LayoutKitCatalogController::deleteLocalKit(LayoutKitIndexEntry entry) {
  QPointer<LayoutKitCatalogController> self(this);
  const QString title = catalogText(ct::kDeleteTitle);
  const QString text = catalogText(ct::kDeleteText).arg(entry.title, entry.id);
  const QString no = catalogText(ct::kCancel);
  const QString yes = catalogText(ct::kDelete);
  const bool ok = co_await m_view->confirm(title, text, no, yes);
  if (!self || !m_view->isShown() || !ok) co_return;
  try {
    m_repo->deleteLocalKit(entry.id);
    m_view->showMessage(catalogText(ct::kDeleted).arg(entry.id));
  } catch (const std::exception& e) {
    m_view->showMessage(catalogFailureText(e));
  }
  co_await loadIndex(true);
}

QCoro::Task<void> LayoutKitCatalogController::clearAllLocalKits() {
  QPointer<LayoutKitCatalogController> self(this);
  const QString title = catalogText(ct::kClearTitle);
  const QString text = catalogText(ct::kClearText);
  const QString no = catalogText(ct::kCancel);
  const QString yes = catalogText(ct::kClearAll);
  const bool ok = co_await m_view->confirm(title, text, no, yes);
  if (!self || !m_view->isShown() || !ok) co_return;
  m_repo->deleteAllLocalKits();
  m_view->showMessage(catalogText(ct::kCleared));
  co_await loadIndex(true);
}

QCoro::Task<void> LayoutKitCatalogController::applyPastedText(QString text) {
  m_paste = PasteOutcome{};
  const QByteArray bytes = text.toUtf8();
  if (bytes.size() > kLayoutKitMaxTextBytes) {
    throw LayoutKitFormatError(QString::fromUtf8(kits::kTooLarge).arg(kLayoutKitMaxTextBytes));
  }
  Json object;
  try {
    object = jsonDecode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const std::exception& e) {
    throw LayoutKitFormatError(QString::fromUtf8(e.what()));
  }
  if (!object.is_object()) throw LayoutKitFormatError(catalogText(ct::kPasteNotObject));
  const LayoutKitReadResult read = readLayoutKitJson(object);
  if (!read.ok()) throw LayoutKitFormatError(read.error);
  QString id = read.definition->id;
  LayoutKitLocalPaths::validateKitId(id);
  if (m_repo->isBundledKitId(id)) {
    const QString freeId = m_repo->allocateUniqueLocalId(id);
    m_paste.reservedId = id;
    object["id"] = freeId.toStdString();
    auto folder = object.find("folder");
    if (folder != object.end() && folder->is_object()) {
      Json copy = *folder;
      copy["name"] = freeId.toStdString();
      object["folder"] = copy;
    }
    id = freeId;
  }
  LayoutKitLocalPaths::validateKitId(id);
  const QString encoded = QString::fromStdString(object.dump(2));
  if (!m_paste.reservedId && m_repo->localKitExists(id)) {
    m_paste.pending = PendingReplace{id, read.definition->title, encoded};
    co_return;
  }
  m_repo->saveLocalKit(id, encoded);
  m_paste.savedId = id;
}

QCoro::Task<void> LayoutKitCatalogController::pasteKitJson() {
  QPointer<LayoutKitCatalogController> self(this);
  const QString title = catalogText(ct::kPasteTitle);
  const QString description = catalogText(ct::kPasteDescription);
  KitPasteApply apply = [self](QString text) -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->applyPastedText(text);
  };
  const bool applied = co_await m_view->pasteJson(title, description, apply);
  if (!self || !m_view->isShown() || !applied) co_return;
  const PasteOutcome outcome = m_paste;
  try {
    bool replaced = false;
    if (outcome.pending) {
      const QString askTitle = catalogText(ct::kReplaceTitle);
      const QString text = catalogText(ct::kReplaceText).arg(outcome.pending->title, outcome.pending->id);
      const QString no = catalogText(ct::kKeepExisting);
      const QString yes = catalogText(ct::kReplace);
      const bool ok = co_await m_view->confirm(askTitle, text, no, yes);
      if (!self || !m_view->isShown() || !ok) co_return;
      m_repo->saveLocalKit(outcome.pending->id, outcome.pending->text);
      replaced = true;
    }
    co_await loadIndex(true);
    if (!self || !m_view->isShown()) co_return;
    if (outcome.reservedId) {
      m_view->showMessage(catalogText(ct::kReservedSaved).arg(*outcome.reservedId, outcome.savedId));
    } else {
      m_view->showMessage(catalogText(replaced ? ct::kReplaced : ct::kSaved));
    }
    co_return;
  } catch (const std::exception& e) {
    if (!self || !m_view->isShown()) co_return;
    m_view->showMessage(catalogText(ct::kCouldNotSave).arg(catalogFailureText(e)));
  }
  co_await loadIndex(true);
}

}  // namespace brelo::kx7
