#include "feature/devices/kx7/persistence/layout_change_summary.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "common/json.h"
#include "common/json_same.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"

namespace brelo::kx7 {

namespace layout_change_summary_detail {

constexpr const char* kEpochKey = "lastModifiedEpochMs";
constexpr const char* kPagesKey = "pages";
constexpr const char* kComponentsKey = "components";
constexpr const char* kNameKey = "name";
constexpr const char* kIdKey = "id";
constexpr const char* kRawTextKey = "\x01text";

// The members of a list that carry a text id, by id; a later duplicate
// wins. Members without an id cannot be matched and are compared by place.
QHash<QString, const Json*> byId(const Json& list, QList<const Json*>* unmatched = nullptr) {
  QHash<QString, const Json*> out;
  if (!list.is_array()) return out;
  for (const Json& item : list) {
    const auto id = item.is_object() ? item.find(kIdKey) : item.end();
    if (item.is_object() && id != item.end() && id->is_string()) out.insert(id->get<QString>(), &item);
    else if (unmatched) unmatched->push_back(&item);
  }
  return out;
}

const Json& member(const Json& map, const char* key) {
  static const Json none;
  if (!map.is_object()) return none;
  const auto found = map.find(key);
  return found == map.end() ? none : *found;
}

// Items matched by id count as changed when `differs` says so, and as
// renamed when `renamed` does (pages only). Items without an id pair by place.
using ItemsDiffer = bool (*)(const Json& before, const Json& after);

bool plainlyDiffer(const Json& before, const Json& after) { return !sameJson(before, after); }

void compareItems(const Json& before, const Json& after, LayoutItemChanges& out, ItemsDiffer differs = plainlyDiffer,
                  ItemsDiffer renamed = nullptr) {
  QList<const Json*> looseBefore;
  QList<const Json*> looseAfter;
  const QHash<QString, const Json*> a = byId(before, &looseBefore);
  const QHash<QString, const Json*> b = byId(after, &looseAfter);
  for (auto it = a.cbegin(); it != a.cend(); ++it) {
    const auto other = b.constFind(it.key());
    if (other == b.cend()) {
      ++out.removed;
      continue;
    }
    if (renamed && renamed(*it.value(), *other.value())) ++out.renamed;
    if (differs(*it.value(), *other.value())) ++out.changed;
  }
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (!a.contains(it.key())) ++out.added;
  const qsizetype common = std::min(looseBefore.size(), looseAfter.size());
  for (qsizetype i = 0; i < common; ++i)
    if (!sameJson(*looseBefore[i], *looseAfter[i])) ++out.changed;
  out.removed += int(looseBefore.size() - common);
  out.added += int(looseAfter.size() - common);
}

// A page without its components and name: the components are compared on
// their own, wherever they sit, and a new name is a rename.
Json pageShell(const Json& page) {
  if (!page.is_object()) return page;
  Json shell = Json::object();
  for (auto it = page.begin(); it != page.end(); ++it)
    if (it.key() != kComponentsKey && it.key() != kNameKey) shell[it.key()] = it.value();
  return shell;
}

QStringList componentIds(const Json& page) {
  QStringList ids;
  for (const Json& c : member(page, kComponentsKey)) {
    const Json& id = member(c, kIdKey);
    ids << (id.is_string() ? id.get<QString>() : QString());
  }
  return ids;
}

// The components both versions hold on the page stand in another order.
bool reordered(const Json& before, const Json& after) {
  const QStringList a = componentIds(before);
  const QStringList b = componentIds(after);
  const QSet<QString> inA(a.begin(), a.end());
  const QSet<QString> inB(b.begin(), b.end());
  QStringList commonA;
  QStringList commonB;
  for (const QString& id : a)
    if (inB.contains(id)) commonA << id;
  for (const QString& id : b)
    if (inA.contains(id)) commonB << id;
  return commonA != commonB;
}

bool pageRenamed(const Json& before, const Json& after) {
  return !sameJson(member(before, kNameKey), member(after, kNameKey));
}

bool pageChanged(const Json& before, const Json& after) {
  return !sameJson(pageShell(before), pageShell(after)) || reordered(before, after);
}

void comparePages(const Json& before, const Json& after, LayoutChangeSummary& out) {
  compareItems(before, after, out.pages, pageChanged, pageRenamed);
}

// Every component with the page it sits on: one moved to another page is a
// changed component.
Json allComponents(const Json& map) {
  Json out = Json::array();
  for (const Json& page : member(map, kPagesKey))
    for (const Json& component : member(page, kComponentsKey)) {
      Json placed = component;
      if (placed.is_object()) placed["\x01page"] = member(page, kIdKey);
      out.push_back(std::move(placed));
    }
  return out;
}

bool settingsDiffer(const Json& before, const Json& after) {
  static const char* const itemized[] = {kPagesKey, "variables", "commands", "macros", kEpochKey};
  const auto isItemized = [](const std::string& key) {
    for (const char* k : itemized)
      if (key == k) return true;
    return false;
  };
  const auto settings = [&](const Json& map) {
    Json out = Json::object();
    if (!map.is_object()) return out;
    for (auto it = map.begin(); it != map.end(); ++it)
      if (!isItemized(it.key())) out[it.key()] = it.value();
    return out;
  };
  return !sameJson(settings(before), settings(after));
}

void appendCounts(QStringList& parts, const LayoutItemChanges& c, const char* one, const char* many) {
  const auto add = [&](int n, const char* verb) {
    if (n > 0) parts << QStringLiteral("%1 %2 %3").arg(n).arg(QString::fromUtf8(n == 1 ? one : many), QString::fromUtf8(verb));
  };
  add(c.added, "added");
  add(c.removed, "removed");
  add(c.renamed, "renamed");
  add(c.changed, "changed");
}

LayoutChangeSummary summarize(const Json& before, const Json& after) {
  LayoutChangeSummary out;
  comparePages(member(before, kPagesKey), member(after, kPagesKey), out);
  compareItems(allComponents(before), allComponents(after), out.components);
  compareItems(member(before, "variables"), member(after, "variables"), out.variables);
  compareItems(member(before, "commands"), member(after, "commands"), out.commands);
  compareItems(member(before, "macros"), member(after, "macros"), out.macros);
  out.settingsChanged = settingsDiffer(before, after);
  return out;
}

}  // namespace layout_change_summary_detail

bool LayoutChangeSummary::isEmpty() const {
  return pages.isEmpty() && components.isEmpty() && variables.isEmpty() && commands.isEmpty() && macros.isEmpty() &&
         !settingsChanged;
}

QString LayoutChangeSummary::text() const {
  QStringList parts;
  layout_change_summary_detail::appendCounts(parts, pages, "page", "pages");
  layout_change_summary_detail::appendCounts(parts, components, "component", "components");
  layout_change_summary_detail::appendCounts(parts, variables, "variable", "variables");
  layout_change_summary_detail::appendCounts(parts, commands, "command", "commands");
  layout_change_summary_detail::appendCounts(parts, macros, "macro", "macros");
  if (settingsChanged) parts << QStringLiteral("layout settings changed");
  return parts.join(QStringLiteral(", "));
}

Json storedLayoutMap(const QString& storedText) {
  if (storedText.isEmpty()) return Json::object();
  // Read as the editor reads it, so that two writers' forms of the same
  // layout (key order, fields left at their defaults) compare equal.
  const LayoutLoadOutcome outcome = loadLayoutOutcomeFromText(storedText);
  if (outcome.hadStoredLayout && !outcome.storedTextUnreadable && outcome.model) {
    try {
      return outcome.model->toJson();
    } catch (const std::exception&) {
    }
  }
  Json raw = Json::object();
  raw[layout_change_summary_detail::kRawTextKey] = storedText.toStdString();
  return raw;
}

LayoutChangeSummary summarizeLayoutChanges(const Json& before, const Json& after) {
  return layout_change_summary_detail::summarize(before, after);
}

}  // namespace brelo::kx7
