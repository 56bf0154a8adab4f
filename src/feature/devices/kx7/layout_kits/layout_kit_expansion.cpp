// Kit templates turned into layout commands, and the pure selections over a
// kit definition: slices and default ids of a mode, repeated template ids,
// selection buckets.
#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/commands/kit_http_path.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"
#include "feature/devices/kx7/models/record_json.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"

namespace brelo::kx7 {
namespace {

QString trimmedHex(const std::optional<QString>& hex) { return hex ? hex->trimmed() : QString(); }

bool hasHttpScheme(const QString& url) {
  return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

LayoutCommandPtr overlayFullCommand(const LayoutCommand& expanded, const Json& full, const QString& id,
                                    const QString& name, const QString& deviceAddress) {
  Json map = expanded.toJson();
  for (auto it = full.begin(); it != full.end(); ++it) map[it.key()] = it.value();
  map["id"] = id;
  map["name"] = name;
  auto target = map.find("target");
  if (target == map.end() || target->is_null() || recjson::textForm(*target).isEmpty()) map["target"] = deviceAddress;
  return LayoutCommand::fromJson(map);
}

}  // namespace

LayoutCommandPtr LayoutKitCommand::expand(const LayoutKitCommandDefaults& defaults, const QString& newId,
                                          const QString& deviceAddress) const {
  const QString k = kind ? kind->trimmed().toLower() : QStringLiteral("tcp_hex");
  const QString telnetTarget = defaults.telnetTarget && !defaults.telnetTarget->trimmed().isEmpty()
                                   ? *defaults.telnetTarget
                                   : deviceAddress;

  auto cmd = std::make_shared<LayoutCommand>();
  cmd->id = newId;
  cmd->name = name;
  cmd->type = CommandType::custom;
  cmd->telnetRequireReady = false;
  cmd->followRedirects = true;
  cmd->maxRedirects = 5;
  cmd->responseType = QStringLiteral("json");
  cmd->requestTimeout = 5000;

  const auto textPayload = [&](const QString& text) {
    cmd->payload = LayoutCommand::stringToHex(text);
    cmd->payloadString = text;
    cmd->payloadFormat = PayloadFormat::string;
  };
  const auto hexPayload = [&]() {
    cmd->payload = trimmedHex(hex);
    cmd->payloadFormat = PayloadFormat::hex;
  };

  if (k == QLatin1String("http_get")) {
    cmd->protocol = Protocol::http;
    cmd->target = deviceAddress;
    textPayload(kitHttpPathToUrlPayload(path));
    cmd->httpMethod = HttpMethod::get;
    cmd->connectionStrategy = ConnectionStrategy::httpManaged;
  } else if (k == QLatin1String("http_post_json")) {
    cmd->protocol = Protocol::http;
    const QString url = kitHttpHostAndPathToUrl(deviceAddress, path);
    cmd->target = hasHttpScheme(url) ? url : deviceAddress;
    textPayload(body.value_or(QString()));
    cmd->httpMethod = HttpMethod::post;
    cmd->connectionStrategy = ConnectionStrategy::httpManaged;
  } else if (k == QLatin1String("rs232_hex")) {
    cmd->protocol = Protocol::tcp;
    cmd->target = deviceAddress;
    hexPayload();
    cmd->connectionStrategy = ConnectionStrategy::tcpOneshot;
  } else if (k == QLatin1String("telnet_line")) {
    cmd->protocol = Protocol::tcp;
    cmd->target = telnetTarget;
    cmd->port = defaults.telnetPort;
    textPayload(line.value_or(QString()));
    cmd->connectionStrategy = defaults.telnetConnectionStrategy.value_or(ConnectionStrategy::telnetPersistent);
    cmd->telnetReadyPattern = defaults.telnetReadyPattern;
    cmd->appendCrlf = defaults.telnetAppendCrlf;
    if (defaults.telnetPreset && *defaults.telnetPreset == QLatin1String("telnetCli")) {
      cmd = applyTcpPresetToCommand(*cmd, TcpPreset::telnetCli);
    }
  } else if (k == QLatin1String("udp_line")) {
    cmd->protocol = Protocol::udp;
    cmd->target = deviceAddress;
    cmd->port = defaults.udpPort;
    textPayload(line.value_or(QString()));
    cmd->appendCrlf = defaults.udpAppendCrlf;
    cmd->udpFrame = defaults.udpFrame;
  } else if (k == QLatin1String("udp_hex")) {
    cmd->protocol = Protocol::udp;
    cmd->target = deviceAddress;
    cmd->port = defaults.udpPort;
    hexPayload();
    cmd->udpFrame = defaults.udpFrame;
  } else {
    cmd->protocol = Protocol::tcp;
    cmd->target = deviceAddress;
    hexPayload();
    cmd->connectionStrategy = ConnectionStrategy::tcpPersistent;
  }

  if (method) cmd->httpMethod = *method;
  if (full && full->is_object() && !full->empty()) return overlayFullCommand(*cmd, *full, newId, name, deviceAddress);
  // The form the command has once its layout is stored and read back (the
  // reader fills in the text of a hex payload), so that a fingerprint taken
  // now still matches the stored command.
  return LayoutCommand::fromJson(cmd->toJson());
}

QList<LayoutKitSlice> LayoutKitDefinition::slicesForMode(LayoutKitImportMode mode) const {
  const LayoutKitModeConfig& config = supportedImports.mode(mode);
  if (!config.sliceIds || config.sliceIds->isEmpty()) return slices;
  QHash<QString, qsizetype> byId;
  for (qsizetype i = 0; i < slices.size(); ++i) byId.insert(slices[i].id, i);  // a later repeat wins
  QList<LayoutKitSlice> out;
  QSet<QString> taken;
  for (const QString& sid : *config.sliceIds) {
    if (taken.contains(sid)) continue;
    auto it = byId.constFind(sid);
    if (it == byId.constEnd()) {
      throw LayoutKitValidationException(
          QString::fromUtf8(kits::kModeListUnknownSlice).arg(sid, layoutKitImportModeName(mode)));
    }
    taken.insert(sid);
    out.push_back(slices[*it]);
  }
  return out;
}

QStringList LayoutKitDefinition::seedTemplateIdsForMode(LayoutKitImportMode mode) const {
  QStringList out;
  QSet<QString> seen;
  const auto take = [&](const QString& cid) {
    if (seen.contains(cid)) return;
    seen.insert(cid);
    out.push_back(cid);
  };
  const QString modeName = layoutKitImportModeName(mode);
  for (const LayoutKitPack& p : packs) {
    if (!p.defaultIn.contains(modeName)) continue;
    for (const QString& cid : p.commandIds) take(cid);
  }
  if (!out.isEmpty()) return out;
  for (const LayoutKitSlice& s : slicesForMode(mode)) {
    for (const std::optional<QString>& cid : s.commandIds) {
      if (cid) take(*cid);
    }
  }
  return out;
}

QList<LayoutKitPreflightConflict> LayoutKitDefinition::detectTemplateCommandIdConflicts() const {
  QHash<QString, int> counts;
  QStringList order;
  for (const LayoutKitCommand& c : commands) {
    if (counts[c.id]++ == 0) order.push_back(c.id);
  }
  QList<LayoutKitPreflightConflict> out;
  for (const QString& cid : order) {
    if (counts.value(cid) > 1) out.push_back({cid});
  }
  return out;
}

LayoutKitDefinitionPtr LayoutKitDefinition::autoRenameTemplateCommandIds() const {
  // For each id, the id its n-th command now has (index n - 1).
  QHash<QString, QStringList> renamed;
  QList<LayoutKitCommand> newCommands;
  newCommands.reserve(commands.size());
  for (const LayoutKitCommand& c : commands) {
    QStringList& seen = renamed[c.id];
    LayoutKitCommand copy = c;
    if (!seen.isEmpty()) copy.id = c.id + QStringLiteral("__dup") + QString::number(seen.size() + 1);
    seen.push_back(copy.id);
    newCommands.push_back(copy);
  }
  QList<LayoutKitSlice> newSlices;
  newSlices.reserve(slices.size());
  for (const LayoutKitSlice& s : slices) {
    QHash<QString, int> occurrence;
    QList<std::optional<QString>> ids;
    ids.reserve(s.commandIds.size());
    for (const std::optional<QString>& cid : s.commandIds) {
      if (!cid) {
        ids.push_back(std::nullopt);
        continue;
      }
      auto it = renamed.constFind(*cid);
      if (it == renamed.constEnd()) {
        ids.push_back(cid);
        continue;
      }
      const int k = ++occurrence[*cid];
      ids.push_back(k <= it->size() ? it->at(k - 1) : it->front());
    }
    newSlices.push_back(s.copyWith(ids));
  }
  return copyWith(newCommands, newSlices);
}

LayoutKitDefinitionPtr LayoutKitDefinition::copyWith(const QList<LayoutKitCommand>& newCommands,
                                                     const QList<LayoutKitSlice>& newSlices) const {
  auto def = std::make_shared<LayoutKitDefinition>(*this);
  def->formatVersion = 1;
  def->commands = newCommands;
  def->slices = newSlices;
  return def;
}

QList<LayoutKitSelectionBucket> LayoutKitDefinition::selectionBuckets() const {
  QList<LayoutKitSelectionBucket> out;
  if (!packs.isEmpty()) {
    for (const LayoutKitPack& p : packs) out.push_back({p.id, p.title, p.description, p.commandIds});
    return out;
  }
  for (const LayoutKitSlice& s : slices) {
    QStringList ids;
    for (const std::optional<QString>& cid : s.commandIds) {
      if (cid) ids.push_back(*cid);
    }
    QString title = s.id;
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    out.push_back({s.id, title, std::nullopt, ids});
  }
  return out;
}

}  // namespace brelo::kx7
