#include "feature/devices/kx7/models/command_folder_json_bundle.h"

#include <QHash>
#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

namespace {
constexpr const char* kEnvelopeVersionKey = "breloCommand";
constexpr const char* kEnvelopeCommandKey = "command";
constexpr const char* kBundleVersionKey = "breloCommandFolderBundle";
constexpr const char* kBundleLayoutVersionKey = "layoutVersion";
constexpr const char* kBundleFolderKey = "folder";
constexpr const char* kBundleCommandsKey = "commands";
constexpr const char* kBundleCommandOrderKey = "commandOrder";
constexpr const char* kCommandEntryPrefix = "c:";
constexpr const char* kFolderEntryPrefix = "f:";

constexpr const char* kErrRootNotObject = "JSON root must be an object";
constexpr const char* kErrEnvelopeVersion = "Unsupported breloCommand version: %1 (expected 1)";
constexpr const char* kErrEnvelopeCommand = "Missing or invalid \"command\" object";
constexpr const char* kErrBundleVersion = "Unsupported breloCommandFolderBundle version: %1 (expected 1)";
constexpr const char* kErrBundleCommands = "Missing or invalid \"commands\" array";
constexpr const char* kErrBundleElement = "commands[%1] is not an object";
constexpr const char* kErrBundleDuplicate = "Duplicate command id \"%1\" in \"commands\" array";
constexpr const char* kErrBundleConflict =
    "Command id \"%1\" already exists outside this folder. Change or remove that id in the JSON, or remove the "
    "conflicting command first.";
constexpr const char* kErrOrderPrefix = "commandOrder entries must start with \"c:\" (got \"%1\")";
constexpr const char* kErrOrderUnknown = "commandOrder references unknown command id \"%1\"";

constexpr int kFormatVersion = 1;
constexpr const char* kBundleRecord = "command bundle";

bool bundleVersionOk(const Json* v) { return v && v->is_number() && *v == Json(kFormatVersion); }

QString bundleValueText(const Json* v) { return v ? recjson::textForm(*v) : QStringLiteral("null"); }

[[noreturn]] void bundleFail(const QString& message) { throw LayoutFormatError(message); }

QString bundleIndented(const Json& value) {
  return QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace));
}

Json bundleDecodeObject(const QString& text) {
  Json root = jsonDecode(text);
  if (!root.is_object()) bundleFail(QLatin1String(kErrRootNotObject));
  recjson::requireRecordDepth(root, kBundleRecord);
  return root;
}

bool bundleInFolder(const LayoutCommand& c, const QString& folderId) { return c.folderId && *c.folderId == folderId; }
}  // namespace

QString encodeCommandEnvelope(const LayoutCommand& command) {
  Json out = Json::object();
  recjson::put(out, kEnvelopeVersionKey, Json(kFormatVersion));
  recjson::put(out, kEnvelopeCommandKey, command.toJson());
  return bundleIndented(out);
}

LayoutCommandPtr decodeCommandEnvelope(const Json& map) {
  recjson::requireRecordDepth(map, kBundleRecord);
  const Json* version = recjson::field(map, kEnvelopeVersionKey);
  if (!bundleVersionOk(version)) bundleFail(QString::fromLatin1(kErrEnvelopeVersion).arg(bundleValueText(version)));
  const Json* command = recjson::field(map, kEnvelopeCommandKey);
  if (!command || !command->is_object()) bundleFail(QLatin1String(kErrEnvelopeCommand));
  return LayoutCommand::fromJson(*command);
}

LayoutCommandPtr parseCommandPasteJson(const QString& text) {
  const Json root = bundleDecodeObject(text);
  if (!recjson::field(root, kEnvelopeVersionKey)) return LayoutCommand::fromJson(root);
  return decodeCommandEnvelope(root);
}

QList<LayoutCommandPtr> orderedCommandsInFolder(const LayoutModel& layout, const QString& folderId) {
  // Ids in first-occurrence order; a later duplicate is the one found.
  QStringList indexOrder;
  QHash<QString, LayoutCommandPtr> byId;
  for (const auto& c : *layout.commands) {
    if (!byId.contains(c->id)) indexOrder.push_back(c->id);
    byId.insert(c->id, c);
  }
  QList<LayoutCommandPtr> out;
  QSet<QString> listed;
  const QLatin1String prefix(kCommandEntryPrefix);
  for (const QString& entry : *layout.commandOrder) {
    if (!entry.startsWith(prefix)) continue;
    const QString id = entry.mid(prefix.size());
    const LayoutCommandPtr c = byId.value(id);
    // An id the order names twice is listed once, so that the bundle written
    // from this list never holds a duplicate id and always imports again.
    if (!c || !bundleInFolder(*c, folderId) || listed.contains(id)) continue;
    out.push_back(c);
    listed.insert(id);
  }
  for (const QString& id : indexOrder) {
    const LayoutCommandPtr c = byId.value(id);
    if (bundleInFolder(*c, folderId) && !listed.contains(id)) out.push_back(c);
  }
  return out;
}

QStringList commandOrderKeysForFolder(const LayoutModel& layout, const QString& folderId) {
  QSet<QString> ids;
  for (const auto& c : *layout.commands) {
    if (bundleInFolder(*c, folderId)) ids.insert(c->id);
  }
  QStringList out;
  const QLatin1String prefix(kCommandEntryPrefix);
  for (const QString& entry : *layout.commandOrder) {
    if (entry.startsWith(prefix) && ids.contains(entry.mid(prefix.size()))) out.push_back(entry);
  }
  return out;
}

QString encodeFolderBundle(const LayoutModel& layout, const CommandFolder& folder) {
  Json out = Json::object();
  recjson::put(out, kBundleVersionKey, Json(kFormatVersion));
  recjson::put(out, kBundleLayoutVersionKey, layout.version.toStdString());
  recjson::put(out, kBundleFolderKey, folder.toJson());
  Json commands = Json::array();
  for (const auto& c : orderedCommandsInFolder(layout, folder.id)) commands.push_back(c->toJson());
  recjson::put(out, kBundleCommandsKey, std::move(commands));
  recjson::put(out, kBundleCommandOrderKey, recjson::textList(commandOrderKeysForFolder(layout, folder.id)));
  return bundleIndented(out);
}

void applyFolderBundleImportFromJsonString(LayoutModel& layout, const CommandFolder& folder, const QString& text) {
  applyFolderBundleImport(layout, folder, bundleDecodeObject(text));
}

void applyFolderBundleImport(LayoutModel& layout, const CommandFolder& folder, const Json& map) {
  recjson::requireRecordDepth(map, kBundleRecord);
  const Json* version = recjson::field(map, kBundleVersionKey);
  if (!bundleVersionOk(version)) bundleFail(QString::fromLatin1(kErrBundleVersion).arg(bundleValueText(version)));
  const Json* commandsJson = recjson::field(map, kBundleCommandsKey);
  if (!commandsJson || !commandsJson->is_array()) bundleFail(QLatin1String(kErrBundleCommands));

  QList<LayoutCommandPtr> incoming;
  QSet<QString> incomingIds;
  for (size_t i = 0; i < commandsJson->size(); ++i) {
    const Json& e = (*commandsJson)[i];
    if (!e.is_object()) bundleFail(QString::fromLatin1(kErrBundleElement).arg(i));
    LayoutCommandPtr c = LayoutCommand::fromJson(e);
    if (incomingIds.contains(c->id)) bundleFail(QString::fromLatin1(kErrBundleDuplicate).arg(c->id));
    incomingIds.insert(c->id);
    incoming.push_back(std::move(c));
  }

  QSet<QString> oldIds;
  QSet<QString> outsideIds;
  for (const auto& c : *layout.commands) {
    if (bundleInFolder(*c, folder.id)) {
      oldIds.insert(c->id);
    } else {
      outsideIds.insert(c->id);
    }
  }
  for (const auto& c : incoming) {
    if (outsideIds.contains(c->id) && !oldIds.contains(c->id)) {
      bundleFail(QString::fromLatin1(kErrBundleConflict).arg(c->id));
    }
  }

  const QLatin1String prefix(kCommandEntryPrefix);
  QStringList bundleOrder;
  const Json* orderJson = recjson::field(map, kBundleCommandOrderKey);
  if (orderJson && orderJson->is_array() && !orderJson->empty()) {
    for (const Json& e : *orderJson) {
      const QString entry = recjson::textForm(e);
      if (!entry.startsWith(prefix)) bundleFail(QString::fromLatin1(kErrOrderPrefix).arg(entry));
      const QString id = entry.mid(prefix.size());
      if (!incomingIds.contains(id)) bundleFail(QString::fromLatin1(kErrOrderUnknown).arg(id));
      bundleOrder.push_back(entry);
    }
  }

  // Every check passed: change the layout.
  layout.commands->removeIf([&](const LayoutCommandPtr& c) { return bundleInFolder(*c, folder.id); });
  layout.commandOrder->removeIf(
      [&](const QString& entry) { return entry.startsWith(prefix) && oldIds.contains(entry.mid(prefix.size())); });
  for (const auto& c : incoming) {
    c->folderId = folder.id;
    layout.commands->push_back(c);
  }

  QStringList newEntries = bundleOrder;
  QSet<QString> named;
  for (const QString& entry : bundleOrder) named.insert(entry.mid(prefix.size()));
  for (const auto& c : incoming) {
    if (!named.contains(c->id)) newEntries.push_back(prefix + c->id);
  }

  layout.commandOrder->removeIf(
      [&](const QString& entry) { return entry.startsWith(prefix) && incomingIds.contains(entry.mid(prefix.size())); });
  const QString folderEntry = QLatin1String(kFolderEntryPrefix) + folder.id;
  qsizetype at = layout.commandOrder->indexOf(folderEntry);
  if (at < 0) {
    layout.commandOrder->push_back(folderEntry);
    at = layout.commandOrder->size() - 1;
  }
  for (qsizetype i = 0; i < newEntries.size(); ++i) layout.commandOrder->insert(at + 1 + i, newEntries[i]);
}

}  // namespace brelo::kx7
