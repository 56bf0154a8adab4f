#include "feature/devices/kx7/layout_kits/layout_kit_models.h"

#include <algorithm>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/commands/udp_framing.h"
#include "feature/devices/kx7/layout_kits/layout_kit_texts.h"
#include "feature/devices/kx7/models/layout_command_ports.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {
namespace {

// The lenient readers: a key of the wrong kind counts as absent, except for
// numbers, whose wrong kind is a type error.
const Json* kitField(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<QString> kitText(const Json& map, const char* key) {
  const Json* v = kitField(map, key);
  if (!v) return std::nullopt;
  return recjson::textForm(*v);
}

QString kitTextOr(const Json& map, const char* key, const QString& fallback = {}) {
  return kitText(map, key).value_or(fallback);
}

bool kitFlag(const Json& map, const char* key) {
  const Json* v = kitField(map, key);
  return v && v->is_boolean() && v->get<bool>();
}

std::optional<double> kitNumber(const Json& map, const char* key, const char* record) {
  const Json* v = kitField(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    throw LayoutKitTypeError(QStringLiteral("%1 \"%2\" must be a number").arg(QLatin1String(record), QLatin1String(key)));
  }
  return v->get<double>();
}

std::optional<qint64> kitInt(const Json& map, const char* key, const char* record) {
  const Json* v = kitField(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    throw LayoutKitTypeError(QStringLiteral("%1 \"%2\" must be a number").arg(QLatin1String(record), QLatin1String(key)));
  }
  return recjson::numberToInt64(*v);
}

// A default port for the kit's commands: a number, and within 1..65535 (a
// socket takes 16 bits; 70536 would reach port 5000).
std::optional<qint64> kitPort(const Json& map, const char* record) {
  const std::optional<qint64> port = kitInt(map, "port", record);
  if (port && !commandPortInRange(*port))
    throw LayoutKitTypeError(commandPortRangeRefusal(QLatin1String(record), *kitField(map, "port")));
  return port;
}

const Json* kitObject(const Json& map, const char* key) {
  const Json* v = kitField(map, key);
  return v && v->is_object() ? v : nullptr;
}

const Json* kitArray(const Json& map, const char* key) {
  const Json* v = kitField(map, key);
  return v && v->is_array() ? v : nullptr;
}

// Every element's text form; a null element reads "null".
QStringList kitTextList(const Json* array) {
  QStringList out;
  if (!array) return out;
  for (const Json& e : *array) out.push_back(recjson::textForm(e));
  return out;
}

std::optional<QStringList> kitOptTextList(const Json& map, const char* key) {
  const Json* a = kitArray(map, key);
  if (!a) return std::nullopt;
  return kitTextList(a);
}

std::optional<HttpMethod> kitMethod(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString m = text->toLower();
  if (m == QLatin1String("post")) return HttpMethod::post;
  if (m == QLatin1String("put")) return HttpMethod::put;
  if (m == QLatin1String("patch")) return HttpMethod::patch;
  if (m == QLatin1String("delete")) return HttpMethod::delete_;
  if (m == QLatin1String("head")) return HttpMethod::head;
  if (m == QLatin1String("options")) return HttpMethod::options;
  return HttpMethod::get;
}

std::optional<ConnectionStrategy> parseTelnetConnectionStrategy(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString s = text->trimmed().toLower();
  if (s == QLatin1String("telnetoneshot") || s == QLatin1String("oneshot") || s == QLatin1String("one_shot") ||
      s == QLatin1String("one-shot")) {
    return ConnectionStrategy::telnetOneshot;
  }
  if (s == QLatin1String("telnetpersistent") || s == QLatin1String("persistent")) {
    return ConnectionStrategy::telnetPersistent;
  }
  return std::nullopt;
}

template <typename Record>
QList<Record> kitRecords(const Json& map, const char* key) {
  QList<Record> out;
  const Json* a = kitArray(map, key);
  if (!a) return out;
  for (const Json& e : *a) {
    if (e.is_object()) out.push_back(Record::fromJson(e));
  }
  return out;
}

[[noreturn]] void failKit(const QString& message) { throw LayoutKitValidationException(message); }

}  // namespace

LayoutKitCellType parseLayoutKitCellType(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("toggle")) return LayoutKitCellType::toggle;
  if (t == QLatin1String("dropdown")) return LayoutKitCellType::dropdown;
  if (t == QLatin1String("dropdownWithLabel")) return LayoutKitCellType::dropdownWithLabel;
  return LayoutKitCellType::button;
}

QString layoutKitCellTypeName(LayoutKitCellType v) {
  switch (v) {
    case LayoutKitCellType::toggle: return QStringLiteral("toggle");
    case LayoutKitCellType::dropdown: return QStringLiteral("dropdown");
    case LayoutKitCellType::dropdownWithLabel: return QStringLiteral("dropdownWithLabel");
    case LayoutKitCellType::button: break;
  }
  return QStringLiteral("button");
}

QString layoutKitCellTypeText(LayoutKitCellType v) {
  return QStringLiteral("LayoutKitCellType.") + layoutKitCellTypeName(v);
}

QString layoutKitImportModeName(LayoutKitImportMode v) {
  switch (v) {
    case LayoutKitImportMode::full: return QStringLiteral("full");
    case LayoutKitImportMode::custom: return QStringLiteral("custom");
    case LayoutKitImportMode::minimal: break;
  }
  return QStringLiteral("minimal");
}

QString layoutKitImportModeText(LayoutKitImportMode v) {
  return QStringLiteral("LayoutKitImportMode.") + layoutKitImportModeName(v);
}

IndexMappingList parseLayoutKitIndexMappings(const Json& value) {
  IndexMappingList out;
  if (!value.is_array()) return out;
  for (const Json& e : value) {
    if (e.is_object()) out.push_back(IndexMapping::fromJson(e));
  }
  return out;
}

LayoutKitCommand LayoutKitCommand::fromJson(const Json& map) {
  LayoutKitCommand c;
  c.id = kitTextOr(map, "id");
  c.name = kitTextOr(map, "name");
  c.kind = kitText(map, "kind");
  c.hex = kitText(map, "hex");
  c.line = kitText(map, "line");
  c.path = kitText(map, "path");
  c.body = kitText(map, "body");
  c.method = kitMethod(kitText(map, "method"));
  // "layoutCommand" is the older name; it counts only when "full" is absent or null.
  const Json* full = kitField(map, "full");
  if (!full) full = kitField(map, "layoutCommand");
  if (full && full->is_object()) {
    // The command made from the kit takes this port as it is; a value that
    // is no number is the command reader's to refuse when it is expanded.
    if (const auto port = full->find("port"); port != full->end() && port->is_number())
      if (std::optional<QString> refusal = commandPortRefusal(QStringLiteral("Kit command \"%1\"").arg(c.id), *port))
        throw LayoutKitTypeError(*refusal);
    c.full = makeJsonPtr(*full);
  }
  return c;
}

LayoutKitGridSpec LayoutKitGridSpec::fromJson(const Json& map) {
  static constexpr const char* kRecord = "Kit grid";
  LayoutKitGridSpec g;
  g.columns = kitInt(map, "columns", kRecord).value_or(1);
  g.rows = kitInt(map, "rows", kRecord);
  g.width = kitNumber(map, "width", kRecord).value_or(100);
  g.height = kitNumber(map, "height", kRecord).value_or(50);
  g.hGap = kitNumber(map, "hGap", kRecord).value_or(10);
  g.vGap = kitNumber(map, "vGap", kRecord).value_or(10);
  return g;
}

LayoutKitOrigin LayoutKitOrigin::fromJson(const Json& map) {
  static constexpr const char* kRecord = "Kit origin";
  LayoutKitOrigin o;
  o.x = kitNumber(map, "x", kRecord).value_or(0);
  o.y = kitNumber(map, "y", kRecord).value_or(0);
  return o;
}

LayoutKitSlice LayoutKitSlice::fromJson(const Json& map) {
  LayoutKitSlice s;
  s.id = kitTextOr(map, "id");
  if (const Json* ids = kitArray(map, "commandIds")) {
    for (const Json& e : *ids) {
      if (e.is_null()) {
        s.commandIds.push_back(std::nullopt);
      } else {
        s.commandIds.push_back(recjson::textForm(e));
      }
    }
  }
  s.cell = parseLayoutKitCellType(kitTextOr(map, "cell"));
  const Json* grid = kitObject(map, "grid");
  s.grid = LayoutKitGridSpec::fromJson(grid ? *grid : Json::object());
  if (const Json* origin = kitObject(map, "origin")) s.origin = LayoutKitOrigin::fromJson(*origin);
  s.dropdownOptions = kitOptTextList(map, "dropdownOptions");
  s.dropdownDisplayLabels = kitOptTextList(map, "dropdownDisplayLabels");
  s.initialValue = kitText(map, "initialValue");
  s.labelTemplate = kitText(map, "labelTemplate");
  s.labelIndexStartAtOne = kitFlag(map, "labelIndexStartAtOne");
  s.sharedVariableId = kitText(map, "sharedVariableId");
  s.buttonLabelTemplate = kitText(map, "buttonLabelTemplate");
  if (const Json* mappings = kitField(map, "indexMappings")) s.indexMappings = parseLayoutKitIndexMappings(*mappings);
  s.expandSingleCommandToGrid = kitFlag(map, "expandSingleCommandToGrid");
  const Json* custom = kitObject(map, "groupCustomValueMappings");
  s.groupCustomValueMappings = makeJsonPtr(custom ? *custom : Json::object());
  s.stateLabels = kitTextList(kitArray(map, "stateLabels"));
  s.stateValues = kitTextList(kitArray(map, "stateValues"));
  s.skipStyle = kitFlag(map, "skipStyle");
  s.pressAndHold = kitFlag(map, "pressAndHold");
  return s;
}

LayoutKitSlice LayoutKitSlice::copyWith(const QList<std::optional<QString>>& newCommandIds) const {
  LayoutKitSlice s = *this;
  s.commandIds = newCommandIds;
  return s;
}

LayoutKitPack LayoutKitPack::fromJson(const Json& map) {
  LayoutKitPack p;
  p.id = kitTextOr(map, "id");
  p.title = kitText(map, "title").value_or(p.id);
  p.description = kitText(map, "description");
  p.commandIds = kitTextList(kitArray(map, "commandIds"));
  for (const QString& mode : kitTextList(kitArray(map, "defaultIn"))) p.defaultIn.push_back(mode.toLower());
  return p;
}

LayoutKitModeConfig LayoutKitModeConfig::fromJson(const Json* map) {
  LayoutKitModeConfig m;
  if (!map || !map->is_object()) return m;
  m.enabled = kitFlag(*map, "enabled");
  m.sliceIds = kitOptTextList(*map, "sliceIds");
  m.allowSliceSelection = kitFlag(*map, "allowSliceSelection");
  m.allowGridOverrides = kitFlag(*map, "allowGridOverrides");
  m.allowCellTypeOverrides = kitFlag(*map, "allowCellTypeOverrides");
  return m;
}

LayoutKitSupportedImports LayoutKitSupportedImports::fromJson(const Json* map) {
  LayoutKitSupportedImports s;
  if (!map || !map->is_object()) {
    s.minimal.enabled = true;
    return s;
  }
  const QString mode = kitTextOr(*map, "default");
  if (mode == QLatin1String("full")) {
    s.defaultMode = LayoutKitImportMode::full;
  } else if (mode == QLatin1String("custom")) {
    s.defaultMode = LayoutKitImportMode::custom;
  }
  if (const Json* modes = kitObject(*map, "modes")) {
    s.minimal = LayoutKitModeConfig::fromJson(kitField(*modes, "minimal"));
    s.full = LayoutKitModeConfig::fromJson(kitField(*modes, "full"));
    s.custom = LayoutKitModeConfig::fromJson(kitField(*modes, "custom"));
  }
  s.notes = kitText(*map, "notes");
  return s;
}

const LayoutKitModeConfig& LayoutKitSupportedImports::mode(LayoutKitImportMode m) const {
  switch (m) {
    case LayoutKitImportMode::full: return full;
    case LayoutKitImportMode::custom: return custom;
    case LayoutKitImportMode::minimal: break;
  }
  return minimal;
}

LayoutKitCommandDefaults LayoutKitCommandDefaults::fromJson(const Json* map) {
  static constexpr const char* kTelnet = "Kit commandDefaults.telnet";
  static constexpr const char* kUdp = "Kit commandDefaults.udp";
  LayoutKitCommandDefaults d;
  if (!map || !map->is_object()) return d;
  if (const Json* telnet = kitObject(*map, "telnet")) {
    d.telnetTarget = kitText(*telnet, "target");
    d.telnetPort = kitPort(*telnet, kTelnet);
    d.telnetAppendCrlf = kitFlag(*telnet, "appendCrlf");
    d.telnetConnectionStrategy = parseTelnetConnectionStrategy(kitText(*telnet, "connectionStrategy"));
    d.telnetReadyPattern = kitText(*telnet, "expectedIndicator");
    if (!d.telnetReadyPattern) d.telnetReadyPattern = kitText(*telnet, "readyPattern");
    d.telnetPreset = kitText(*telnet, "preset");
  }
  if (const Json* udp = kitObject(*map, "udp")) {
    d.udpPort = kitPort(*udp, kUdp);
    d.udpAppendCrlf = kitFlag(*udp, "appendCrlf");
    std::optional<QString> frame = kitText(*udp, "frame");
    if (!frame) frame = kitText(*udp, "udpFrame");
    d.udpFrame = normalizeUdpFrame(frame);
  }
  return d;
}

LayoutKitInsertionDefaults LayoutKitInsertionDefaults::fromJson(const Json* value) {
  LayoutKitInsertionDefaults d;
  if (!value || !value->is_object()) return d;
  if (std::optional<QString> cell = kitText(*value, "defaultCell")) d.defaultCell = parseLayoutKitCellType(*cell);
  return d;
}

LayoutKitDefinitionPtr LayoutKitDefinition::fromJson(const Json& map) {
  // The version decides whether anything else is read at all.
  const qint64 version = kitInt(map, "breloLayoutKit", "Kit").value_or(-1);
  if (version != 1) failKit(QString::fromLatin1(kits::kUnsupportedVersion).arg(version));

  auto def = std::make_shared<LayoutKitDefinition>();
  def->commands = kitRecords<LayoutKitCommand>(map, "commands");
  def->slices = kitRecords<LayoutKitSlice>(map, "slices");
  def->packs = kitRecords<LayoutKitPack>(map, "packs");

  QString folder;
  if (const Json* f = kitObject(map, "folder")) folder = kitTextOr(*f, "name").trimmed();
  def->folderName = folder.isEmpty() ? QString::fromUtf8(kits::kDefaultFolderName) : folder;
  def->id = kitTextOr(map, "id");
  def->title = kitTextOr(map, "title");
  def->description = kitText(map, "description");
  def->tags = kitTextList(kitArray(map, "tags"));

  def->supportedImports = LayoutKitSupportedImports::fromJson(kitObject(map, "supportedImports"));
  def->commandDefaults = LayoutKitCommandDefaults::fromJson(kitObject(map, "commandDefaults"));
  def->insertionDefaults = LayoutKitInsertionDefaults::fromJson(kitField(map, "insertionDefaults"));
  return def;
}

void LayoutKitDefinition::validateOrThrow() const {
  using namespace kits;
  const auto msg = [](const char* text) { return QString::fromUtf8(text); };
  if (id.trimmed().isEmpty()) failKit(msg(kIdRequired));
  if (title.trimmed().isEmpty()) failKit(msg(kTitleRequired));
  if (commands.isEmpty()) failKit(msg(kNeedsCommand));
  if (slices.isEmpty()) failKit(msg(kNeedsSlice));

  QSet<QString> commandIds;
  QStringList duplicateCommands;
  QSet<QString> duplicateCommandSet;
  for (const LayoutKitCommand& c : commands) {
    if (c.id.trimmed().isEmpty()) failKit(msg(kCommandIdRequired));
    if (c.name.trimmed().isEmpty()) failKit(msg(kCommandNameRequired).arg(c.id));
    if (commandIds.contains(c.id)) {
      if (!duplicateCommandSet.contains(c.id)) {
        duplicateCommandSet.insert(c.id);
        duplicateCommands.push_back(c.id);
      }
    } else {
      commandIds.insert(c.id);
    }
  }
  if (!duplicateCommands.isEmpty()) failKit(msg(kDuplicateCommandIds) + duplicateCommands.join(QStringLiteral(", ")));

  QSet<QString> sliceIds;
  QStringList duplicateSlices;
  QSet<QString> duplicateSliceSet;
  for (const LayoutKitSlice& s : slices) {
    if (sliceIds.contains(s.id)) {
      if (!duplicateSliceSet.contains(s.id)) {
        duplicateSliceSet.insert(s.id);
        duplicateSlices.push_back(s.id);
      }
    } else {
      sliceIds.insert(s.id);
    }
    const bool toggle = s.cell == LayoutKitCellType::toggle;
    int nonNull = 0;
    for (const std::optional<QString>& cid : s.commandIds) {
      if (!cid) {
        if (!toggle) failKit(msg(kSliceNullCommand).arg(s.id));
        continue;
      }
      ++nonNull;
      if (!commandIds.contains(*cid)) failKit(msg(kSliceUnknownCommand).arg(s.id, *cid));
    }
    if (toggle) {
      const qsizetype states = s.stateLabels.size();
      if (states < 2 || s.stateValues.size() != states || s.commandIds.size() != states) {
        failKit(msg(kToggleShape).arg(s.id));
      }
    }
    if (s.expandSingleCommandToGrid) {
      if (toggle) {
        if (nonNull == 0) failKit(msg(kToggleExpandNeedsCommand).arg(s.id));
      } else if (s.commandIds.size() != 1 || !s.commandIds.front()) {
        failKit(msg(kExpandNeedsOneCommand).arg(s.id));
      }
      if (!s.grid.rows || *s.grid.rows < 1) {
        failKit(msg(kExpandNeedsRows).arg(s.id));
      } else {
        // Both factors are bounded first, so their product cannot overflow.
        const qint64 rows = *s.grid.rows;
        const qint64 columns = std::max<qint64>(s.grid.columns, 1);
        if (rows > kMaxExpandedCells || columns > kMaxExpandedCells || rows * columns > kMaxExpandedCells)
          failKit(msg(kExpandTooManyCells).arg(s.id, QString::number(kMaxExpandedCells)));
      }
    }
  }
  if (!duplicateSlices.isEmpty()) failKit(msg(kDuplicateSliceIds) + duplicateSlices.join(QStringLiteral(", ")));

  QSet<QString> packIds;
  for (const LayoutKitPack& p : packs) {
    if (p.id.trimmed().isEmpty()) failKit(msg(kPackIdRequired));
    if (packIds.contains(p.id)) failKit(msg(kDuplicatePackId).arg(p.id));
    packIds.insert(p.id);
    for (const QString& cid : p.commandIds) {
      if (!commandIds.contains(cid)) failKit(msg(kPackUnknownCommand).arg(p.id, cid));
    }
  }

  for (LayoutKitImportMode m : {LayoutKitImportMode::minimal, LayoutKitImportMode::full, LayoutKitImportMode::custom}) {
    const LayoutKitModeConfig& config = supportedImports.mode(m);
    if (!config.sliceIds) continue;
    for (const QString& sid : *config.sliceIds) {
      if (!sliceIds.contains(sid)) failKit(msg(kModeUnknownSlice).arg(layoutKitImportModeName(m), sid));
    }
  }
}

LayoutKitIndexEntry LayoutKitIndexEntry::fromJson(const Json& map) {
  static constexpr const char* kRecord = "Kit index entry";
  LayoutKitIndexEntry e;
  e.id = kitTextOr(map, "id");
  e.title = kitTextOr(map, "title");
  e.description = kitText(map, "description");
  e.tags = kitTextList(kitArray(map, "tags"));
  e.asset = kitTextOr(map, "asset");
  e.vendor = kitText(map, "vendor");
  e.deviceFamily = kitText(map, "deviceFamily");
  e.kitVersion = kitInt(map, "kitVersion", kRecord);
  e.commandCount = kitInt(map, "commandCount", kRecord);
  e.sliceCount = kitInt(map, "sliceCount", kRecord);
  e.category = kitText(map, "category");
  e.source = kitText(map, "source");
  e.minimalCommandCount = kitInt(map, "minimalCommandCount", kRecord);
  e.fullCommandCount = kitInt(map, "fullCommandCount", kRecord);
  return e;
}

}  // namespace brelo::kx7
