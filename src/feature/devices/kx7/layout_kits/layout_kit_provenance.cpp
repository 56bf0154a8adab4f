#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"

#include <QCryptographicHash>

#include "common/json.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {
namespace {

Json enumOrNull(const std::optional<HttpMethod>& v) { return v ? Json(httpMethodName(*v)) : Json(nullptr); }
Json enumOrNull(const std::optional<ConnectionStrategy>& v) {
  return v ? Json(connectionStrategyName(*v)) : Json(nullptr);
}

QStringList membershipTextList(const Json& map, const char* key) {
  QStringList out;
  auto it = map.find(key);
  if (it == map.end() || !it->is_array()) return out;
  for (const Json& e : *it) out.push_back(recjson::textForm(e));
  return out;
}

QString membershipText(const Json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  return recjson::textForm(*it);
}

void collectMacroSteps(const MacroStepList& steps, QSet<QString>& out) {
  // Loops nest; walk them with a stack of lists rather than recursion.
  QList<const MacroStepList*> pending{&steps};
  while (!pending.isEmpty()) {
    const MacroStepList* list = pending.takeLast();
    for (const MacroStepPtr& step : *list) {
      if (!step) continue;
      if (step->commandId && !step->commandId->isEmpty()) out.insert(*step->commandId);
      if (step->bodySteps) pending.push_back(step->bodySteps.get());
    }
  }
}

void collectComponentRefs(const Json& map, QSet<QString>& out) {
  for (const char* key : {"commandId", "overrideCommandId"}) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) continue;
    const QString id = recjson::textForm(*it);
    if (!id.isEmpty()) out.insert(id);
  }
  // Every place the design review checks a command reference counts as a
  // use, so a kit command behind a toggle group, a popup item or a stream
  // tap is not removed from under it.
  for (const char* key : {"commandIdsOnEdge", "selectCommandIds"}) {
    auto list = map.find(key);
    if (list == map.end() || !list->is_array()) continue;
    for (const Json& e : *list) {
      if (e.is_null()) continue;
      const QString id = recjson::textForm(e);
      if (!id.isEmpty()) out.insert(id);
    }
  }
  for (const char* key : {"items", "tapActions"}) {
    auto list = map.find(key);
    if (list == map.end() || !list->is_array()) continue;
    for (const Json& item : *list) {
      if (!item.is_object()) continue;
      auto id = item.find("commandId");
      if (id == item.end() || id->is_null()) continue;
      const QString text = recjson::textForm(*id);
      if (!text.isEmpty()) out.insert(text);
    }
  }
}

}  // namespace

QString layoutKitCommandRelationText(LayoutKitCommandRelation v) {
  switch (v) {
    case LayoutKitCommandRelation::managed: return QStringLiteral("LayoutKitCommandRelation.managed");
    case LayoutKitCommandRelation::forked: return QStringLiteral("LayoutKitCommandRelation.forked");
    case LayoutKitCommandRelation::handRolled: break;
  }
  return QStringLiteral("LayoutKitCommandRelation.handRolled");
}

Json LayoutKitMembership::toJson() const {
  Json out = Json::object();
  out["kitId"] = kitId;
  if (kitVersion) out["kitVersion"] = static_cast<std::int64_t>(*kitVersion);
  out["asset"] = asset;
  out["selectedTemplateIds"] = selectedTemplateIds;
  out["selectedPackIds"] = selectedPackIds;
  return out;
}

LayoutKitMembership LayoutKitMembership::fromJson(const Json& map) {
  LayoutKitMembership m;
  m.kitId = membershipText(map, "kitId");
  auto version = map.find("kitVersion");
  if (version != map.end() && !version->is_null()) {
    if (!version->is_number()) throw LayoutKitTypeError(QStringLiteral("Kit membership \"kitVersion\" must be a number"));
    m.kitVersion = recjson::numberToInt64(*version);
  }
  m.asset = membershipText(map, "asset");
  m.selectedTemplateIds = membershipTextList(map, "selectedTemplateIds");
  m.selectedPackIds = membershipTextList(map, "selectedPackIds");
  return m;
}

QString LayoutKitProvenance::fingerprintCommand(const LayoutCommand& c) {
  Json map = Json::object();
  map["protocol"] = protocolName(c.protocol);
  map["port"] = recjson::intOrNull(c.port);
  map["payload"] = c.payload;
  map["payloadString"] = recjson::textOrNull(c.payloadString);
  map["payloadFormat"] = payloadFormatName(c.payloadFormat);
  map["httpMethod"] = enumOrNull(c.httpMethod);
  map["httpAdvancedRequest"] = recjson::textOrNull(c.httpAdvancedRequest);
  map["httpHeaders"] = recjson::ptrOrNull(c.httpHeaders);
  map["connectionStrategy"] = enumOrNull(c.connectionStrategy);
  map["appendCrlf"] = recjson::boolOrNull(c.appendCrlf);
  map["udpFrame"] = recjson::textOrNull(c.udpFrame);
  map["tcpPreset"] = recjson::textOrNull(c.tcpPreset);
  map["tcpTransportProfile"] = recjson::textOrNull(c.tcpTransportProfile);
  map["tcpEncoding"] = recjson::textOrNull(c.tcpEncoding);
  map["parameters"] = recjson::ptrOrNull(c.parameters);
  const std::string text = jsonEncodeUtf8(map);
  const QByteArray digest =
      QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha1);
  return QString::fromLatin1(digest.toHex());
}

LayoutKitFingerprints LayoutKitProvenance::expectedFingerprints(const LayoutKitDefinition& kit,
                                                                const QString& deviceAddress) {
  LayoutKitFingerprints out;
  for (const LayoutKitCommand& c : kit.commands) {
    LayoutCommandPtr expanded = c.expand(kit.commandDefaults, QStringLiteral("fp"), deviceAddress);
    out.insert(c.id, fingerprintCommand(*expanded));
  }
  return out;
}

LayoutKitCommandRelation LayoutKitProvenance::classify(const LayoutCommand& command, const QString& kitId,
                                                       const LayoutKitFingerprints& expected) {
  if (!command.layoutKitId || command.layoutKitId->isEmpty()) return LayoutKitCommandRelation::handRolled;
  if (!command.layoutKitTemplateId || command.layoutKitTemplateId->isEmpty()) {
    return LayoutKitCommandRelation::handRolled;
  }
  if (*command.layoutKitId != kitId) return LayoutKitCommandRelation::handRolled;
  auto it = expected.constFind(*command.layoutKitTemplateId);
  if (it != expected.constEnd() && *it == fingerprintCommand(command)) return LayoutKitCommandRelation::managed;
  return LayoutKitCommandRelation::forked;
}

QList<LayoutKitMembership> LayoutKitProvenance::readMemberships(const LayoutModel& model) {
  QList<LayoutKitMembership> out;
  if (!model.metadata || !model.metadata->is_object()) return out;
  auto list = model.metadata->find(kMembershipsKey);
  if (list == model.metadata->end() || !list->is_array()) return out;
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    try {
      LayoutKitMembership m = LayoutKitMembership::fromJson(e);
      if (!m.kitId.isEmpty()) out.push_back(std::move(m));
    } catch (const LayoutFormatError&) {
      // A version that is not a number: the entry is not a membership.
    }
  }
  return out;
}

std::optional<LayoutKitMembership> LayoutKitProvenance::membershipFor(const LayoutModel& model, const QString& kitId) {
  for (const LayoutKitMembership& m : readMemberships(model)) {
    if (m.kitId == kitId) return m;
  }
  return std::nullopt;
}

void LayoutKitProvenance::writeMembership(LayoutModel& model, const LayoutKitMembership& membership) {
  Json metadata = model.metadata && model.metadata->is_object() ? *model.metadata : Json::object();
  QList<LayoutKitMembership> memberships = readMemberships(model);
  bool replaced = false;
  for (LayoutKitMembership& m : memberships) {
    if (m.kitId == membership.kitId) {
      m = membership;
      replaced = true;
      break;
    }
  }
  if (!replaced) memberships.push_back(membership);
  Json list = Json::array();
  for (const LayoutKitMembership& m : memberships) list.push_back(m.toJson());
  metadata[kMembershipsKey] = std::move(list);
  model.metadata = makeJsonPtr(std::move(metadata));
}

QSet<QString> LayoutKitProvenance::collectReferencedCommandIds(const LayoutModel& model) {
  QSet<QString> out;
  if (model.pages) {
    for (const auto& page : *model.pages) {
      if (!page) continue;
      for (const ComponentPtr& component : page->components) {
        if (component) collectComponentRefs(component->toJson(), out);
      }
    }
  }
  if (model.buttonGroups) {
    for (const auto& group : *model.buttonGroups) {
      if (group && group->sharedCommandId && !group->sharedCommandId->isEmpty()) out.insert(*group->sharedCommandId);
    }
  }
  if (model.macros) {
    for (const auto& macro : *model.macros) {
      if (macro) collectMacroSteps(macro->steps, out);
    }
  }
  // A command that logs in again through another one keeps that one alive.
  if (model.commands) {
    for (const auto& c : *model.commands) {
      if (c && c->reauthCommandId && !c->reauthCommandId->isEmpty() && *c->reauthCommandId != c->id) {
        out.insert(*c->reauthCommandId);
      }
    }
  }
  return out;
}

LayoutKitPreview LayoutKitProvenance::previewDelta(const LayoutKitDefinition& kit, const LayoutModel& model,
                                                   const QSet<QString>& selected, const QString& deviceAddress) {
  const LayoutKitFingerprints expected = expectedFingerprints(kit, deviceAddress);
  QSet<QString> managed;
  QSet<QString> forked;
  if (model.commands) {
    for (const LayoutCommandPtr& c : *model.commands) {
      if (!c || !c->layoutKitTemplateId || c->layoutKitTemplateId->isEmpty()) continue;
      switch (classify(*c, kit.id, expected)) {
        case LayoutKitCommandRelation::managed: managed.insert(*c->layoutKitTemplateId); break;
        case LayoutKitCommandRelation::forked: forked.insert(*c->layoutKitTemplateId); break;
        case LayoutKitCommandRelation::handRolled: break;
      }
    }
  }
  QSet<QString> kitIds;
  for (const LayoutKitCommand& c : kit.commands) kitIds.insert(c.id);
  LayoutKitPreview p;
  p.forks = static_cast<int>(forked.size());
  p.managed = static_cast<int>(managed.size());
  for (const QString& id : selected) {
    if (!managed.contains(id) && !forked.contains(id) && kitIds.contains(id)) ++p.wouldAdd;
  }
  for (const QString& id : managed) {
    if (!selected.contains(id)) ++p.wouldRemove;
  }
  return p;
}

}  // namespace brelo::kx7
