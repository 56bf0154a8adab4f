#include "feature/mcp/domains/kx7/blunder_pack.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <QHash>
#include <QRegularExpression>

#include "common/json.h"
#include "feature/devices/kx7/utils/value_text.h"
#include "feature/mcp/domains/kx7/helpers_groups.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {

namespace {

constexpr const char* kBpSelectedValueToken = "{{selectedValue}}";
constexpr int kBpHintLength = 80;
constexpr int kBpSampleIds = 5;
constexpr int kBpDetailedIds = 40;
constexpr int kBpCrosstalkIds = 4;

const QRegularExpression& bpPlaceholderRe() {
  static const QRegularExpression re(QStringLiteral("\\{\\{([^}]+)\\}\\}"));
  return re;
}

const QRegularExpression& bpIpv4Re() {
  static const QRegularExpression re(QStringLiteral("^(?:\\d{1,3}\\.){3}\\d{1,3}$"));
  return re;
}

const Json* bpField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Ids and names through their text form; absent or null is empty.
QString bpText(const Json& map, const char* key) {
  const Json* v = bpField(map, key);
  return v ? _valueText(*v) : QString();
}

// A customValueMappings member; present but not a map stops the lint.
Json bpValueMap(const Json& map) {
  const Json* v = bpField(map, "customValueMappings");
  if (!v) return Json::object();
  if (!v->is_object()) throw std::invalid_argument("customValueMappings is not an object");
  return *v;
}

std::vector<const Json*> bpObjects(const Json& map, const char* key) {
  std::vector<const Json*> out;
  if (const Json* list = bpField(map, key); list && list->is_array())
    for (const Json& e : *list)
      if (e.is_object()) out.push_back(&e);
  return out;
}

struct BpCommandTable {
  std::vector<std::pair<QString, Json>> entries;
  QHash<QString, qsizetype> index;

  const Json* find(const QString& id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &entries[*it].second;
  }
};

BpCommandTable bpCommandMap(const Json& layout) {
  BpCommandTable table;
  for (const Json* c : bpObjects(layout, "commands")) {
    const Json* idField = bpField(*c, "id");
    if (!idField) continue;
    const QString id = _valueText(*idField);
    if (id.isEmpty()) continue;
    // A later duplicate wins but keeps the first one's place.
    if (auto it = table.index.find(id); it != table.index.end()) {
      table.entries[*it].second = *c;
    } else {
      table.index.insert(id, table.entries.size());
      table.entries.emplace_back(id, *c);
    }
  }
  return table;
}

std::vector<Json> bpPages(const Json& layout, const std::optional<QString>& pageId) {
  std::vector<Json> out;
  for (const Json* p : bpObjects(layout, "pages"))
    if (!pageId || pageId->isEmpty() || bpText(*p, "id") == *pageId) out.push_back(*p);
  return out;
}

// Replaces every {{name}} token whose trimmed name is `name`.
QString bpReplaceToken(const QString& text, const QString& name, const QString& value) {
  QString out;
  qsizetype last = 0;
  auto it = bpPlaceholderRe().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).trimmed() != name) continue;
    out += text.mid(last, m.capturedStart() - last);
    out += value;
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

// Integers stay integers unless the result leaves the 64-bit range.
kx7::NumberValue bpCombine(const kx7::NumberValue& a, const kx7::NumberValue& b, bool multiply) {
  qint64 r = 0;
  if (a.isInt && b.isInt &&
      !(multiply ? __builtin_mul_overflow(a.intValue, b.intValue, &r) : __builtin_add_overflow(a.intValue, b.intValue, &r)))
    return kx7::NumberValue::ofInt(r);
  return kx7::NumberValue::ofReal(multiply ? a.toDouble() * b.toDouble() : a.toDouble() + b.toDouble());
}

void bpScanCommandTargets(const BpCommandTable& commands, std::vector<BlunderHit>& hits) {
  for (const auto& [id, c] : commands.entries) {
    const QString protocol = bpText(c, "protocol").toLower();
    const QString target = bpText(c, "target").trimmed();
    const QString strategy = bpText(c, "connectionStrategy").toLower();
    const QString preset = bpText(c, "tcpPreset").toLower();
    if ((protocol == QLatin1String("tcp") || protocol == QLatin1String("udp")) && !bpField(c, "port")) {
      QString name = bpText(c, "name");
      if (name.isEmpty()) name = id;
      hits.push_back({kBlunderTcpMissingPort, false, id,
                      QStringLiteral("%1 command \"%2\" has no port").arg(protocol, name)});
    }
    QString suspicious;
    if (target.toLower() == QLatin1String("test"))
      suspicious = QStringLiteral("Command target is hostname \"test\" (unlikely to send)");
    else if (target.isEmpty() && protocol != QLatin1String("remote"))
      suspicious = QStringLiteral("Command has empty target");
    else if ((strategy.contains(QLatin1String("telnet")) || preset.contains(QLatin1String("telnet"))) &&
             !target.isEmpty() && !bpIpv4Re().match(target).hasMatch())
      suspicious = QStringLiteral("Telnet strategy with non-IP target \"%1\"").arg(target);
    if (!suspicious.isEmpty()) hits.push_back({kBlunderSuspiciousTarget, false, id, suspicious});
  }
}

void bpScanSelectedValueOnButtons(const Json& layout, const BpCommandTable& commands,
                                  const std::vector<const Json*>& groups, const std::optional<QString>& pageId,
                                  std::vector<BlunderHit>& hits) {
  QHash<QString, const Json*> groupOf;
  for (const Json* g : groups)
    if (const Json* ids = bpField(*g, "componentIds"); ids && ids->is_array())
      for (const Json& m : *ids)
        if (m.is_string()) groupOf.insert(QString::fromStdString(m.get<std::string>()), g);

  for (const Json& page : bpPages(layout, pageId)) {
    for (const Json* c : bpObjects(page, "components")) {
      const QString type = bpText(*c, "type");
      if (type != QLatin1String("button") && type != QLatin1String("toggleButton")) continue;
      if (!bpField(*c, "id")) continue;
      const QString id = bpText(*c, "id");
      const Json* group = groupOf.value(id, nullptr);
      QString commandId = bpText(*c, "overrideCommandId");
      if (commandId.isEmpty() && group) commandId = bpText(*group, "sharedCommandId");
      if (commandId.isEmpty()) commandId = bpText(*c, "commandId");
      if (commandId.isEmpty()) continue;
      const Json* command = commands.find(commandId);
      if (!command || !_commandTemplateFromJson(*command).contains(QLatin1String(kBpSelectedValueToken))) continue;
      if (bpValueMap(*c).contains("selectedValue")) continue;
      if (group && bpValueMap(*group).contains("selectedValue")) continue;
      hits.push_back({kBlunderSelectedValueOnButton, true, id,
                      QStringLiteral("%1 \"%2\" bound to payload with {{selectedValue}} but no static selectedValue "
                                     "fill — use dropdown or index tokens")
                          .arg(type, id)});
    }
  }
}

bool bpReservedToken(const QString& name) {
  static const QStringList reserved{"selectedValue", "rowIndex", "colIndex", "index", "labelIndex"};
  return reserved.contains(name) || name.startsWith(QLatin1String("var:"));
}

// The components of the layout by id, each the first of its id in page
// order, as _findComponentAcrossPages finds them; built once per scan so a
// large group costs one pass, not one pass per member. Pages after one whose
// id is not text are not indexed: a lookup that gets that far raises, as
// the finder does.
class BpComponentIndex {
 public:
  explicit BpComponentIndex(const Json& layout) {
    const Json* pages = bpField(layout, "pages");
    if (!pages || !pages->is_array()) return;
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      const Json* pid = bpField(page, "id");
      if (!pid || pid->is_null()) continue;
      if (!pid->is_string()) {
        m_broken = "page id is not text: " + _valueText(*pid).toStdString();
        return;
      }
      if (const Json* list = bpField(page, "components"); list && list->is_array())
        for (const Json& c : *list) {
          if (!c.is_object()) continue;
          const Json* id = bpField(c, "id");
          if (id && id->is_string()) m_first.try_emplace(id->get<std::string>(), &c);
        }
    }
  }
  const Json* find(const QString& id) const {
    const auto it = m_first.find(id.toStdString());
    if (it != m_first.end()) return it->second;
    if (m_broken) throw std::runtime_error(*m_broken);
    return nullptr;
  }

 private:
  std::unordered_map<std::string, const Json*> m_first;
  std::optional<std::string> m_broken;
};

void bpScanGroupBindings(const Json& layout, const BpCommandTable& commands, const std::vector<const Json*>& groups,
                         const std::optional<QString>& pageId, std::vector<BlunderHit>& hits) {
  QSet<QString> inScope;
  if (pageId)
    for (const Json& page : bpPages(layout, pageId))
      for (const Json* c : bpObjects(page, "components")) inScope.insert(bpText(*c, "id"));

  const BpComponentIndex components(layout);
  for (const Json* gp : groups) {
    const Json& group = *gp;
    QString subject = bpText(group, "id");
    if (!bpField(group, "id")) subject = QStringLiteral("(group)");
    QStringList members;
    if (const Json* ids = bpField(group, "componentIds"); ids && ids->is_array())
      for (const Json& m : *ids)
        if (m.is_string()) {
          const QString id = QString::fromStdString(m.get<std::string>());
          if (!pageId || inScope.contains(id)) members << id;
        }
    if (pageId && members.isEmpty()) continue;

    const QString sharedId = bpText(group, "sharedCommandId");
    const Json* shared = sharedId.isEmpty() ? nullptr : commands.find(sharedId);
    if (!sharedId.isEmpty() && !shared)
      hits.push_back({kBlunderGhostCommandId, true, subject,
                      QStringLiteral("Group sharedCommandId \"%1\" not in commands[]").arg(sharedId)});
    const QString templateText = shared ? _commandTemplateFromJson(*shared) : QString();
    const QString groupTemplate = bpText(group, "commandTemplate");
    if (!templateText.isEmpty() && !groupTemplate.isEmpty() && templateText != groupTemplate)
      hits.push_back({kBlunderTemplatePayloadMismatch, false, subject,
                      QStringLiteral("Group commandTemplate differs from command payloadString (runtime uses payload)")});

    Json mappings = Json::array();
    QSet<QString> mapped;
    for (const Json* m : bpObjects(group, "indexMappings")) {
      mappings.push_back(*m);
      mapped.insert(bpText(*m, "placeholderName"));
    }
    const Json groupValues = bpValueMap(group);
    if (!templateText.isEmpty())
      for (const QString& name : _placeholderNames(templateText))
        if (!bpReservedToken(name) && !mapped.contains(name) && !groupValues.contains(name.toStdString()))
          hits.push_back({kBlunderMissingPlaceholderMapping, false, subject,
                          QStringLiteral("Payload uses {{%1}} with no index/custom mapping").arg(name)});

    // A member listed twice takes the place of its first listing.
    QHash<QString, int> firstPlace;
    for (int i = 0; i < members.size(); ++i) firstPlace.insert(members[i], firstPlace.value(members[i], i));
    for (const QString& memberId : members) {
      const Json* found = components.find(memberId);
      if (!found) continue;
      const Json& c = *found;
      const QString cellCommand = bpText(c, "commandId");
      if (!cellCommand.isEmpty() && !commands.find(cellCommand))
        hits.push_back({kBlunderGhostCommandId, true, memberId,
                        QStringLiteral("Cell commandId \"%1\" not in commands[]").arg(cellCommand)});
      if (!sharedId.isEmpty() && !cellCommand.isEmpty() && sharedId != cellCommand && !bpField(c, "overrideCommandId"))
        hits.push_back({kBlunderCommandIdDrift, false, memberId,
                        QStringLiteral("Cell commandId \"%1\" differs from group sharedCommandId \"%2\"")
                            .arg(cellCommand, sharedId)});
      if (templateText.isEmpty()) continue;
      Json custom = groupValues;
      const Json own = bpValueMap(c);
      for (auto it = own.begin(); it != own.end(); ++it) custom[it.key()] = it.value();
      const Json indexValues = _computeGroupIndexValuesForJson(group, firstPlace.value(memberId));
      const QString resolved = _cheapResolvePlaceholders(templateText, custom, mappings, indexValues);
      QStringList left = _placeholderNames(resolved);
      const QString type = bpText(c, "type");
      if (type == QLatin1String("dropdown") || type == QLatin1String("dropdownWithLabel"))
        left.removeAll(QStringLiteral("selectedValue"));
      if (!left.isEmpty())
        hits.push_back({kBlunderUnresolvedPlaceholders, false, memberId,
                        QStringLiteral("Resolved payload still has placeholders: %1").arg(resolved)});
    }
  }
}

void bpScanSharedVarCrosstalk(const std::vector<const Json*>& groups, std::vector<BlunderHit>& hits) {
  std::vector<std::pair<QString, QStringList>> users;
  for (const Json* g : groups) {
    const QString variable = bpText(*g, "sharedVariableId");
    if (variable.isEmpty()) continue;
    const QString gid = bpField(*g, "id") ? bpText(*g, "id") : QStringLiteral("?");
    auto it = std::find_if(users.begin(), users.end(), [&](const auto& u) { return u.first == variable; });
    if (it == users.end())
      users.emplace_back(variable, QStringList{gid});
    else
      it->second << gid;
  }
  for (const auto& [variable, ids] : users)
    if (ids.size() >= 2)
      hits.push_back(
          {kBlunderSharedVarCrosstalk, false, variable,
           QStringLiteral("sharedVariableId \"%1\" used by %2 groups (%3)")
               .arg(variable, QString::number(ids.size()), ids.mid(0, kBpCrosstalkIds).join(QStringLiteral(", ")))});
}

// Findings grouped by code, codes in order of first appearance.
std::vector<std::pair<QString, std::vector<const BlunderHit*>>> bpByCode(const std::vector<BlunderHit>& hits) {
  std::vector<std::pair<QString, std::vector<const BlunderHit*>>> out;
  for (const BlunderHit& h : hits) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == h.code; });
    if (it == out.end())
      out.emplace_back(h.code, std::vector<const BlunderHit*>{&h});
    else
      it->second.push_back(&h);
  }
  return out;
}

QStringList bpDistinctIds(const std::vector<const BlunderHit*>& hits) {
  QStringList ids;
  for (const BlunderHit* h : hits)
    if (!ids.contains(h->id)) ids << h->id;
  return ids;
}

void bpSortByCode(Json& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
    return QString::fromStdString(a["code"].get<std::string>()) < QString::fromStdString(b["code"].get<std::string>());
  });
}

}  // namespace

bool BlunderPack::hasBlocking() const {
  return std::any_of(hits.begin(), hits.end(), [](const BlunderHit& h) { return h.blocking; });
}

std::vector<BlunderHit> BlunderPack::blockingHits() const {
  std::vector<BlunderHit> out;
  std::copy_if(hits.begin(), hits.end(), std::back_inserter(out), [](const BlunderHit& h) { return h.blocking; });
  return out;
}

std::vector<BlunderHit> BlunderPack::warningHits() const {
  std::vector<BlunderHit> out;
  std::copy_if(hits.begin(), hits.end(), std::back_inserter(out), [](const BlunderHit& h) { return !h.blocking; });
  return out;
}

QStringList _placeholderNames(const QString& text) {
  QStringList names;
  auto it = bpPlaceholderRe().globalMatch(text);
  while (it.hasNext()) {
    const QString name = it.next().captured(1).trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QString _cheapResolvePlaceholders(const QString& templateText, const Json& customValues, const Json& indexMappings,
                                  const Json& indexValues) {
  QString out = templateText;
  if (indexMappings.is_array()) {
    for (const Json& m : indexMappings) {
      if (!m.is_object()) continue;
      const QString placeholder = bpText(m, "placeholderName");
      if (placeholder.isEmpty()) continue;
      QString indexName = bpText(m, "indexName");
      if (!bpField(m, "indexName")) indexName = placeholder;
      const Json* fromIndex = bpField(indexValues, indexName.toStdString().c_str());
      const Json* raw = fromIndex ? fromIndex : bpField(m, "indexValue");
      kx7::NumberValue value = kx7::NumberValue::ofInt(0);
      if (raw)
        if (const auto n = kx7::jsonNumber(*raw)) value = *n;
      const QString op = bpField(m, "operationType") ? bpText(m, "operationType").toLower() : QStringLiteral("direct");
      if (op == QLatin1String("offset")) {
        if (const Json* o = bpField(m, "offset"))
          if (const auto n = kx7::jsonNumber(*o))
            value = bpCombine(value, *n, false);
      } else if (op == QLatin1String("multiply")) {
        if (const Json* f = bpField(m, "multiplier"))
          if (const auto n = kx7::jsonNumber(*f))
            value = bpCombine(value, *n, true);
      }
      out = bpReplaceToken(out, placeholder, kx7::numberText(value));
    }
  }
  if (customValues.is_object())
    for (auto it = customValues.begin(); it != customValues.end(); ++it)
      out = bpReplaceToken(out, QString::fromStdString(it.key()), _valueText(it.value()));
  for (const char* name : {"rowIndex", "colIndex", "index"})
    if (const Json* v = bpField(indexValues, name)) out = bpReplaceToken(out, QString::fromLatin1(name), _valueText(*v));
  return out;
}

BlunderPack _collectBlunders(const Json& layout, const std::optional<QString>& pageId, const BlunderCodes& onlyCodes) {
  BlunderPack pack;
  const BpCommandTable commands = bpCommandMap(layout);
  const std::vector<const Json*> groups = bpObjects(layout, "buttonGroups");
  bpScanCommandTargets(commands, pack.hits);
  bpScanSelectedValueOnButtons(layout, commands, groups, pageId, pack.hits);
  bpScanGroupBindings(layout, commands, groups, pageId, pack.hits);
  bpScanSharedVarCrosstalk(groups, pack.hits);
  if (!onlyCodes.empty())
    std::erase_if(pack.hits, [&](const BlunderHit& h) { return !onlyCodes.contains(h.code); });
  return pack;
}

QStringList _suggestedToolsForCode(const QString& code) {
  static const std::map<QString, QStringList> tools{
      {kBlunderGhostCommandId, {"kx7_update_group", "kx7_batch_update_components"}},
      {kBlunderSelectedValueOnButton, {"kx7_create_component_grid", "kx7_batch_add_commands", "kx7_update_group"}},
      {kBlunderTemplatePayloadMismatch, {"kx7_update_command", "kx7_update_group", "kx7_execute_group_command"}},
      {kBlunderMissingPlaceholderMapping, {"kx7_update_command", "kx7_update_group", "kx7_execute_group_command"}},
      {kBlunderUnresolvedPlaceholders, {"kx7_update_command", "kx7_update_group", "kx7_execute_group_command"}},
      {kBlunderCommandIdDrift, {"kx7_update_group", "kx7_batch_update_components"}},
      {kBlunderSharedVarCrosstalk, {"kx7_update_group", "kx7_list_variables"}},
      {kBlunderTcpMissingPort, {"kx7_update_command", "kx7_batch_add_commands"}},
      {kBlunderSuspiciousTarget, {"kx7_update_command", "kx7_batch_add_commands"}},
  };
  auto it = tools.find(code);
  return it == tools.end() ? QStringList{"kx7_verify_layout"} : it->second;
}

Json _compactBlunderEntries(const std::vector<BlunderHit>& hits) {
  Json entries = Json::array();
  for (const auto& [code, list] : bpByCode(hits)) {
    Json e = Json::object();
    e["code"] = code;
    e["n"] = list.size();
    e["sampleIds"] = bpDistinctIds(list).mid(0, kBpSampleIds);
    if (list.front()->blocking) {
      const QString& message = list.front()->message;
      e["hint"] = message.size() > kBpHintLength ? message.left(kBpHintLength - 3) + "..." : message;
    }
    entries.push_back(std::move(e));
  }
  bpSortByCode(entries);
  Json out = Json::object();
  out["entries"] = std::move(entries);
  return out;
}

Json _detailedBlunderEntries(const std::vector<BlunderHit>& hits) {
  Json entries = Json::array();
  for (const auto& [code, list] : bpByCode(hits)) {
    QStringList ids = bpDistinctIds(list);
    std::sort(ids.begin(), ids.end());
    Json e = Json::object();
    e["code"] = code;
    e["n"] = list.size();
    e["blocking"] = list.front()->blocking;
    e["message"] = list.front()->message;
    e["ids"] = ids.mid(0, kBpDetailedIds);
    if (ids.size() > kBpDetailedIds) e["idsTruncated"] = ids.size() - kBpDetailedIds;
    e["suggestedTools"] = _suggestedToolsForCode(code);
    entries.push_back(std::move(e));
  }
  bpSortByCode(entries);
  return entries;
}

Json _blundersAttachment(const BlunderPack& pack, const QString& deviceId, const std::optional<QString>& pageId) {
  if (pack.isEmpty()) return nullptr;
  const std::vector<BlunderHit> blocking = pack.blockingHits();
  const std::vector<BlunderHit> warnings = pack.warningHits();
  Json blunders = Json::object();
  if (!blocking.empty()) blunders["blocking"] = _compactBlunderEntries(blocking)["entries"];
  if (!warnings.empty()) blunders["warnings"] = _compactBlunderEntries(warnings)["entries"];
  blunders["expand"] = "kx7_verify_layout";
  Json expandArgs = Json::object();
  expandArgs["device_id"] = deviceId;
  if (pageId && !pageId->isEmpty()) expandArgs["page_id"] = *pageId;
  QStringList codes;
  for (const BlunderHit& h : pack.hits)
    if (!codes.contains(h.code)) codes << h.code;
  std::sort(codes.begin(), codes.end());
  expandArgs["codes"] = codes;
  blunders["expandArgs"] = std::move(expandArgs);
  Json out = Json::object();
  out["blunders"] = std::move(blunders);
  if (!blocking.empty()) out["before_done"] = "Clear blunders.blocking, then kx7_verify_layout with codes.";
  return out;
}

Json _attachBlunders(const Json& result, const Json& layout, const QString& deviceId,
                     const std::optional<QString>& pageId) {
  const Json attachment = _blundersAttachment(_collectBlunders(layout, pageId), deviceId, pageId);
  if (attachment.is_null()) return result;
  Json out = result.is_object() ? result : Json::object();
  for (auto it = attachment.begin(); it != attachment.end(); ++it) out[it.key()] = it.value();
  return out;
}

void _refuseBlockingBlunders(const Json& layout, const QString& deviceId, bool dryRun,
                             const BlunderCodes& alsoRefuseCodes, const std::optional<QString>& pageId) {
  if (dryRun) return;
  const BlunderPack pack = _collectBlunders(layout, pageId);
  const bool refuse = std::any_of(pack.hits.begin(), pack.hits.end(), [&](const BlunderHit& h) {
    return h.blocking || alsoRefuseCodes.contains(h.code);
  });
  if (!refuse) return;
  throw McpToolException(QString::fromUtf8(kBindingBlundersMessage), QString::fromLatin1(kBindingBlundersCode),
                         std::make_shared<Json>(_blundersAttachment(pack, deviceId, pageId)));
}

}  // namespace brelo::mcp
