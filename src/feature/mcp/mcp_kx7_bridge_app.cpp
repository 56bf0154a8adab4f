#include "feature/mcp/mcp_kx7_bridge_app.h"

#include <chrono>
#include <vector>

#include <QCoreApplication>

#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/device_list_order.h"
#include "data/product_data.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/command_library.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/editor/component_presets.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/mcp/domains/kx7/layout_kit_api_view.h"
#include "feature/mcp/mcp_layout_surface.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {

constexpr const char* kStoredLayoutReplacedNote =
    "The stored layout could not be read at all; this save replaced its text, which is not kept: ";

std::string u8(const QString& text) { return text.toStdString(); }

// Text as it is, anything else as its compact JSON.
QString textForm(const Json& value) {
  if (value.is_string()) return jsonString(value);
  return QString::fromStdString(value.dump());
}

std::optional<Json> parseJson(const QString& text) {
  Json value = Json::parse(u8(text), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// The text form of whatever a store or reader raised.
QString errorText(const std::exception& e) {
  if (const auto* component = dynamic_cast<const ComponentError*>(&e)) return component->textForm();
  return QString::fromUtf8(e.what());
}

std::optional<qint64> parseDeviceId(const QString& deviceId) {
  bool ok = false;
  const qint64 id = deviceId.trimmed().toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return id;
}

qint64 requireNumericId(const QString& deviceId) {
  const auto id = parseDeviceId(deviceId);
  if (!id) throw McpToolException(QStringLiteral("device_id must be numeric (got: ") + deviceId + ')');
  return *id;
}

const DeviceItem* findDevice(qint64 id) {
  for (const DeviceItem& d : DeviceData::allDevices())
    if (d.id == id) return &d;
  return nullptr;
}

// A copy, so the record can change while a call waits.
DeviceItem requireDevice(const QString& deviceId) {
  const qint64 id = requireNumericId(deviceId);
  const DeviceItem* device = findDevice(id);
  if (!device) throw McpToolException(QStringLiteral("Unknown device: ") + deviceId);
  return *device;
}

std::optional<ProductItem> productOf(const DeviceItem& device) {
  const auto& products = ProductData::allProducts();
  for (const ProductItem& p : products)
    if (p.kxId == device.kxId || p.kxIdAlt == device.kxId) return p;
  for (const ProductItem& p : products)
    if (p.id == device.modelid) return p;
  return std::nullopt;
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(u8(*text)) : Json(nullptr); }

Json texts(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(u8(s));
  return out;
}

Json portSide(const Json& side) {
  if (!side.is_object()) return nullptr;
  Json names = Json::array();
  for (const auto& [key, entry] : side.items())
    if (entry.is_object() && entry.contains("name") && !entry["name"].is_null()) names.push_back(u8(textForm(entry["name"])));
  if (names.empty()) return nullptr;
  return Json{{"count", names.size()}, {"names", names}};
}

qint64 nowMs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

// Queues the command for the device and logs how it went; a failure is
// raised with the same log.
QCoro::Task<QString> timedRun(kx7::LayoutCommandPtr command, DeviceItem device, QString lead) {
  const QString head = lead + '"' + command->name + QStringLiteral("\" (Protocol.") + kx7::protocolName(command->protocol) +
                       QStringLiteral(") on ") + device.ipaddr;
  const qint64 started = nowMs();
  QString failure;
  QString reply;
  bool failed = false;
  try {
    const std::optional<QString> host = device.ipaddr;
    reply = co_await kx7::CommandExecutor::queue(command, host, std::nullopt);
  } catch (const std::exception& e) {
    failed = true;
    failure = errorText(e);
  }
  const qint64 elapsed = nowMs() - started;
  if (failed)
    throw McpToolException(head + QStringLiteral(" FAILED after ") + QString::number(elapsed) + QStringLiteral("ms: ") +
                           failure);
  co_return head + QStringLiteral(" → ") + QString::number(elapsed) + QStringLiteral("ms\n") + mcpCutReply(reply);
}

}  // namespace

namespace {
// Reads a layout text for its top-level "name" without building the whole
// document: device rows are asked for often and layouts can be large. A
// name that is a list or an object sends the caller to the full parse.
class LayoutNameSax {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;
  using String = Json::string_t;
  using Binary = Json::binary_t;

  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool v) { return scalar(Json(v)); }
  bool number_integer(Number v) { return scalar(Json(v)); }
  bool number_unsigned(Unsigned v) { return scalar(Json(v)); }
  bool number_float(Float v, const String&) { return scalar(Json(v)); }
  bool string(String& v) { return scalar(Json(v)); }
  bool binary(Binary&) { return scalar(Json(nullptr)); }
  bool start_object(std::size_t) { return open(true); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(); }
  bool key(String& k) {
    m_nameNext = m_depth == 1 && k == "name";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool topIsObject = false;
  bool nameIsComplex = false;
  std::optional<Json> name;

 private:
  bool scalar(Json value) {
    if (m_nameNext) name = std::move(value);
    m_nameNext = false;
    return true;
  }
  bool open(bool object) {
    if (m_depth == 0) topIsObject = object;
    if (m_nameNext) nameIsComplex = true;
    m_nameNext = false;
    ++m_depth;
    return true;
  }
  bool close() {
    --m_depth;
    return true;
  }
  int m_depth = 0;
  bool m_nameNext = false;
};
}  // namespace

std::optional<QString> mcpLayoutNameOf(const QString& layoutData) {
  if (layoutData.isEmpty()) return std::nullopt;
  const std::string text = layoutData.toStdString();
  LayoutNameSax sax;
  if (!Json::sax_parse(text, &sax) || !sax.topIsObject) return std::nullopt;
  if (sax.nameIsComplex) {
    const auto value = parseJson(layoutData);
    if (!value || !value->is_object()) return std::nullopt;
    const auto it = value->find("name");
    if (it == value->end() || it->is_null()) return std::nullopt;
    return textForm(*it);
  }
  if (!sax.name || sax.name->is_null()) return std::nullopt;
  return textForm(*sax.name);
}

Json mcpPortsSummary(const QString& portnamelist) {
  if (portnamelist.isEmpty()) return nullptr;
  const auto value = parseJson(portnamelist);
  if (!value || !value->is_object()) return nullptr;
  const Json outputs = portSide(value->value("outputs", Json()));
  const Json inputs = portSide(value->value("inputs", Json()));
  if (outputs.is_null() && inputs.is_null()) return nullptr;
  return Json{{"outputs", outputs}, {"inputs", inputs}};
}

QString mcpCutReply(const QString& reply) {
  if (reply.size() <= kKx7ReplyLogLimit) return reply;
  return reply.left(kKx7ReplyLogLimit) + QStringLiteral("… (") + QString::number(reply.size()) +
         QStringLiteral(" chars total)");
}

Json AppKx7McpBridge::deviceRowForMcp(const DeviceItem& device, bool detailed) {
  Json row = Json::object();
  row["id"] = u8(QString::number(device.id));
  row["name"] = u8(device.displayName);
  row["displayName"] = u8(device.displayName);
  row["tag"] = u8(device.tag);
  row["host"] = u8(device.ipaddr);
  row["modelid"] = device.modelid;
  row["kxId"] = u8(device.kxId);
  row["kxIdAlt"] = u8(device.kxIdAlt);
  row["layoutName"] = textOrNull(mcpLayoutNameOf(device.layoutData));
  row["hasLayout"] = !device.layoutData.isEmpty();
  row["listorder"] = device.listorder;
  if (detailed) row["ports"] = mcpPortsSummary(device.portnamelist);
  const auto product = productOf(device);
  return mcpAttachLayoutSurface(row, product ? std::optional<QString>(product->mainActivity) : std::nullopt);
}

QCoro::Task<Json> AppKx7McpBridge::listDevices() {
  Json rows = Json::array();
  for (const DeviceItem& d : DeviceData::allDevices()) rows.push_back(deviceRowForMcp(d));
  co_return rows;
}

QCoro::Task<Json> AppKx7McpBridge::getDevice(QString deviceId) {
  const qint64 id = requireNumericId(deviceId);
  const DeviceItem* device = findDevice(id);
  if (!device) co_return Json(nullptr);
  co_return deviceRowForMcp(*device, true);
}

QCoro::Task<QString> AppKx7McpBridge::getLayoutJson(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  const kx7::LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(device);
  co_return jsonEncode(outcome.model->toJson());
}

// The model's map as getLayoutJson would encode it; the record's own text
// says whether a layout is stored (reading the row would parse it again).
QCoro::Task<Kx7LayoutMap> AppKx7McpBridge::getLayoutMap(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  // A copy of the decoded map the reviews keep: the same text reads the same.
  const std::shared_ptr<const Json> shared = co_await getSharedLayoutMap(deviceId);
  Kx7LayoutMap out;
  out.layout = *shared;
  out.hasStoredLayout = !device.layoutData.isEmpty();
  co_return out;
}

QCoro::Task<Kx7SharedLayoutRead> AppKx7McpBridge::getSharedLayoutRead(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  Kx7SharedLayoutRead out;
  out.layout = co_await getSharedLayoutMap(deviceId);
  out.hasStoredLayout = !device.layoutData.isEmpty();
  co_return out;
}

QCoro::Task<std::shared_ptr<const Json>> AppKx7McpBridge::getSharedLayoutMap(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  const auto cached = m_decodedLayouts.constFind(device.id);
  // The cache holds a copy of the record's text, so while nobody wrote the
  // record both share one buffer: equal without comparing megabytes.
  const auto sameText = [&device](const QString& stored) {
    return (stored.constData() == device.layoutData.constData() && stored.size() == device.layoutData.size()) ||
           stored == device.layoutData;
  };
  if (cached != m_decodedLayouts.constEnd() && sameText(cached->storedText)) co_return cached->map;
  const kx7::LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(device);
  auto map = std::make_shared<const Json>(outcome.model->toJson());
  // Only a clean read is a function of the stored text alone: the empty
  // document and repaired ones carry fresh ids.
  const bool clean = outcome.hadStoredLayout && !outcome.usedLenientRecovery && !outcome.invalidJson &&
                     !outcome.storedTextUnreadable;
  constexpr qsizetype kDecodedLayoutsKept = 8;
  // Maps that leave the cache are freed once the answer is on its way: a
  // large layout takes milliseconds to free.
  std::vector<std::shared_ptr<const Json>> leaving;
  if (m_decodedLayouts.size() >= kDecodedLayoutsKept) {
    for (DecodedLayout& entry : m_decodedLayouts) leaving.push_back(std::move(entry.map));
    m_decodedLayouts.clear();
  } else if (const auto old = m_decodedLayouts.find(device.id); old != m_decodedLayouts.end()) {
    leaving.push_back(std::move(old->map));
  }
  if (clean) m_decodedLayouts.insert(device.id, DecodedLayout{device.layoutData, map});
  else m_decodedLayouts.remove(device.id);
  if (QCoreApplication* app = QCoreApplication::instance(); app && !leaving.empty())
    QMetaObject::invokeMethod(app, [held = std::make_shared<decltype(leaving)>(std::move(leaving))] { held->clear(); },
                              Qt::QueuedConnection);
  co_return map;
}

QCoro::Task<QString> AppKx7McpBridge::saveLayoutJson(QString deviceId, QString layoutJson) {
  co_return co_await saveLayoutText(deviceId, layoutJson, std::nullopt);
}

QCoro::Task<QString> AppKx7McpBridge::saveLayoutJsonIfVersion(QString deviceId, QString layoutJson,
                                                              qint64 expectedEpoch) {
  co_return co_await saveLayoutText(deviceId, layoutJson, expectedEpoch);
}

QCoro::Task<QString> AppKx7McpBridge::saveLayoutText(QString deviceId, QString layoutJson,
                                                     std::optional<qint64> expectedEpoch) {
  const DeviceItem device = requireDevice(deviceId);
  Json map;
  try {
    map = Json::parse(u8(layoutJson));
  } catch (const Json::parse_error& e) {
    throw McpToolException(QStringLiteral("Layout JSON is malformed: ") + QString::fromUtf8(e.what()));
  }
  if (!map.is_object()) throw McpToolException(QStringLiteral("Layout JSON is not an object"));

  QString toStore = layoutJson;
  // Read as the store will read it: what the strict reader refuses is stored
  // as the lenient reader keeps it, and what neither reads is refused.
  kx7::IncomingLayoutRead read = kx7::readIncomingLayout(map);
  if (read.unreadable) throw McpToolException(QLatin1String(kKx7LayoutNotDeserialized) + *read.unreadable);
  if (read.strictError) toStore = jsonEncode(read.model->toJson());
  const kx7::LayoutIssueList issues = std::move(read.issues);
  read.model.reset();
  // What the tools read of the stored layout is what the lenient reader
  // kept of it: an entry it skipped is gone once this write lands.
  bool storedUnreadable = false;
  const QStringList storedSkips = entriesTheStoredReadSkips(device, storedUnreadable);
  bool saved = false;
  if (expectedEpoch) {
    const VersionedLayoutWrite write = co_await LayoutStorage::saveLayoutJsonIfVersion(device, toStore, *expectedEpoch);
    if (write.outcome == VersionedLayoutWrite::Outcome::stale) throw Kx7StaleLayout(write.currentEpochMs);
    saved = write.outcome == VersionedLayoutWrite::Outcome::written;
  } else {
    saved = co_await LayoutStorage::saveLayoutJsonCoalesced(device, toStore);
  }
  if (!saved) throw McpToolException(QStringLiteral("Failed to persist layout for device ") + deviceId);
  QStringList notes;
  if (!issues.isEmpty()) {
    QStringList messages;
    for (const kx7::LayoutIssue& issue : issues) messages << issue.message();
    notes << QStringLiteral("Recovered via lenient path with ") + QString::number(issues.size()) +
                 QStringLiteral(" issue(s): ") + messages.join(QStringLiteral(" | "));
  }
  // Text nobody could read is gone once this write lands: the note says so
  // rather than that it was kept for recovery.
  if (storedUnreadable)
    notes << QLatin1String(kStoredLayoutReplacedNote) + storedSkips.join(QStringLiteral(" | "));
  else if (!storedSkips.isEmpty())
    notes << QStringLiteral("The stored layout could only be read in part; what the reader left out is not in the "
                            "saved layout: ") +
                 storedSkips.join(QStringLiteral(" | "));
  if (notes.isEmpty()) co_return QString();
  const QString note = notes.join(QStringLiteral(". "));
  debugLog(QStringLiteral("MCP layout save (") + deviceId + QStringLiteral("): ") + note);
  co_return note;
}

QStringList AppKx7McpBridge::entriesTheStoredReadSkips(const DeviceItem& device, bool& unreadable) const {
  unreadable = false;
  if (device.layoutData.isEmpty()) return {};
  // A cached map is a clean read of this very text.
  if (const auto cached = m_decodedLayouts.constFind(device.id);
      cached != m_decodedLayouts.constEnd() && cached->storedText == device.layoutData)
    return {};
  const kx7::LayoutLoadOutcome outcome = kx7::loadLayoutOutcomeFromText(device.layoutData);
  if (!outcome.usedLenientRecovery && !outcome.storedTextUnreadable) return {};
  // Text nobody could read is replaced whole. Of a lenient read only the
  // skipped entries are lost: a placeholder keeps its component's JSON.
  unreadable = outcome.storedTextUnreadable;
  QStringList skipped;
  for (const kx7::LayoutIssue& issue : outcome.issues) {
    // The load's own closing words promise the text is kept; this write is
    // about to replace it.
    if (unreadable && issue.message() == QLatin1String(kx7::kNoPagesRecoveredMessage)) continue;
    // Nor was anything recovered from it: its strict failure is told alone.
    const std::optional<QString>& detail = issue.detail();
    if (unreadable && detail &&
        issue.message() == QString::fromLatin1(kx7::kStrictValidationFailedMessage).arg(*detail)) {
      skipped << QString::fromLatin1(kx7::kStrictValidationFailedAloneMessage).arg(*detail);
      continue;
    }
    if (unreadable || issue.message().startsWith(QLatin1String("Skipped "))) skipped << issue.message();
  }
  if (unreadable || !outcome.model) return skipped;
  // The reader's messages give the reason; the ids say which entries.
  Json stored;
  try {
    stored = Json::parse(u8(device.layoutData));
  } catch (const Json::parse_error&) {
  }
  const Json kept = outcome.model->toJson();
  const std::pair<const char*, const char*> lists[] = {{"pages", "page"},         {"variables", "variable"},
                                                       {"commands", "command"},   {"macros", "macro"},
                                                       {"buttonGroups", "group"}, {"commandFolders", "folder"}};
  QStringList named;
  for (const auto& [key, noun] : lists) {
    const auto storedList = stored.is_object() ? stored.find(key) : stored.end();
    if (!stored.is_object() || storedList == stored.end() || !storedList->is_array()) continue;
    QSet<QString> keptIds;
    if (const auto keptList = kept.find(key); keptList != kept.end() && keptList->is_array())
      for (const Json& entry : *keptList)
        if (entry.is_object() && entry.contains("id")) keptIds.insert(textForm(entry["id"]));
    for (const Json& entry : *storedList)
      if (entry.is_object() && entry.contains("id") && !keptIds.contains(textForm(entry["id"])))
        named << QLatin1String(noun) + QStringLiteral(" \"") + textForm(entry["id"]) + QLatin1Char('"');
  }
  if (!named.isEmpty()) skipped << QStringLiteral("left out: ") + named.join(QStringLiteral(", "));
  return skipped;
}

std::optional<Json> AppKx7McpBridge::liveVariableValue(const QString& variableId) {
  return kx7::CommandExecutor::liveVariableValue(variableId);
}

bool AppKx7McpBridge::setLiveVariableValue(const QString& variableId, const Json& value) {
  return kx7::CommandExecutor::setLiveVariableValue(variableId, value);
}

std::optional<int> AppKx7McpBridge::openLayoutDeviceId() { return kx7::CommandExecutor::pageHooks().activeLayoutDeviceId; }

QCoro::Task<QString> AppKx7McpBridge::executeCommandJson(QString deviceId, Json command) {
  const DeviceItem device = requireDevice(deviceId);
  kx7::LayoutCommandPtr parsed;
  try {
    parsed = kx7::LayoutCommand::fromJson(command);
  } catch (const std::exception& e) {
    const Json id = command.is_object() ? command.value("id", Json()) : Json();
    throw McpToolException(QStringLiteral("resolved command JSON is invalid (") +
                           (id.is_null() ? QStringLiteral("null") : textForm(id)) + QStringLiteral("): ") + errorText(e));
  }
  const QString lead = QStringLiteral("resolved command ");
  co_return co_await timedRun(parsed, device, lead);
}

QCoro::Task<QString> AppKx7McpBridge::executeCommand(QString deviceId, QString commandId) {
  const DeviceItem device = requireDevice(deviceId);
  const kx7::LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(device);
  if (!outcome.hadStoredLayout)
    throw McpToolException(QStringLiteral("Device ") + deviceId + QStringLiteral(" has no stored layout"));
  kx7::LayoutCommandPtr found;
  for (const kx7::LayoutCommandPtr& c : *outcome.model->commands)
    if (c && c->id == commandId) {
      found = c;
      break;
    }
  if (!found)
    throw McpToolException(QStringLiteral("Device ") + deviceId + QStringLiteral(" layout has no command \"") +
                           commandId + '"');
  const QString lead = QStringLiteral("command ");
  co_return co_await timedRun(found, device, lead);
}

QCoro::Task<Json> AppKx7McpBridge::getExecutionState(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  co_return Json{{"deviceId", u8(deviceId)},
                 {"host", u8(device.ipaddr)},
                 {"queueLength", kx7::CommandExecutor::queueLength()},
                 {"blockedWaitingReauth", kx7::CommandExecutor::isBlockedWaitingReauth()}};
}

QCoro::Task<QStringList> AppKx7McpBridge::deviceLibraryCommandIds(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  kx7::Device runtime;
  runtime.item = device;
  const Json lists = kx7::CommandLibrary::extractDeviceCommands(runtime);
  QStringList ids;
  for (const kx7::LayoutCommandPtr& c : kx7::CommandLibrary::convertToLayoutCommands(lists)) ids << c->id;
  co_return ids;
}

QCoro::Task<Json> AppKx7McpBridge::addDevice(Kx7NewDevice request) {
  std::optional<ProductItem> product;
  const QString kxId = request.productKxId.value_or(QString());
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == kxId || p.kxIdAlt == kxId) {
      product = p;
      break;
    }
  if (!product && request.productModelId)
    for (const ProductItem& p : ProductData::allProducts())
      if (p.id == *request.productModelId) {
        product = p;
        break;
      }
  if (!product) co_return Json(nullptr);

  DeviceItem record;
  record.id = -1;
  record.modelid = product->id;
  record.kxId = product->kxId;
  record.kxIdAlt = product->kxIdAlt;
  record.displayName = product->displayName;
  record.tag = request.tag.value_or(request.name);
  record.ipaddr = request.host;
  record.username = request.username.value_or(QString());
  record.password = request.password.value_or(QString());
  record.listorder = DeviceListOrder::nextListOrder(DeviceData::allDevices());
  const bool inserted = co_await DeviceData::insertDevice(record);
  if (!inserted)
    throw McpToolException(QStringLiteral("Failed to insert device \"") + request.name + QStringLiteral("\" (") +
                           request.host + ')');
  if (record.id >= 0) {
    const QString idText = QString::number(record.id);
    Json row = co_await getDevice(idText);
    if (!row.is_null()) co_return row;
  }
  Json row = Json::object();
  row["id"] = record.id >= 0 ? Json(u8(QString::number(record.id))) : Json(nullptr);
  row["name"] = u8(product->displayName);
  row["displayName"] = u8(product->displayName);
  row["tag"] = u8(record.tag);
  row["host"] = u8(record.ipaddr);
  row["modelid"] = product->id;
  row["kxId"] = u8(product->kxId);
  row["layoutName"] = nullptr;
  co_return mcpAttachLayoutSurface(row, product->mainActivity);
}

QCoro::Task<Json> AppKx7McpBridge::updateDeviceRow(QString deviceId, Json patch) {
  const int id = requireDevice(deviceId).id;
  // A patch may carry a layout: it takes the devices' write turn as every
  // writer of a layout does, the record is read at that turn, and an open
  // page hears of a layout it changed.
  bool ok = false;
  auto write = [&]() -> QCoro::Task<void> {
    std::optional<DeviceItem> device;
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) device = d;
    if (!device) co_return;
    Json map = device->toMap();
    if (patch.is_object())
      for (const auto& [key, value] : patch.items()) map[key] = value;
    // The record is stored under its own id; a patched "id" must not move it.
    if (map.contains("id")) map["id"] = id;
    ok = co_await DeviceData::updateDeviceFromMap(id, map);
  };
  co_await LayoutStorage::writeRecordsInTurn(write);
  if (!ok) co_return Json(nullptr);
  co_return co_await getDevice(deviceId);
}

QCoro::Task<bool> AppKx7McpBridge::deleteDevice(QString deviceId) {
  const DeviceItem device = requireDevice(deviceId);
  co_return co_await DeviceData::deleteDevice(device.id);
}

QCoro::Task<Json> AppKx7McpBridge::listProducts() {
  Json rows = Json::array();
  for (const ProductItem& p : ProductData::allProducts()) {
    Json row = Json::object();
    row["modelId"] = p.id;
    row["modelName"] = u8(p.modelName);
    row["kxId"] = u8(p.kxId);
    row["kxIdAlt"] = u8(p.kxIdAlt);
    row["displayName"] = u8(p.displayName);
    row["category"] = u8(p.category);
    row["haspass"] = p.haspass;
    row["mainActivity"] = u8(p.mainActivity);
    rows.push_back(mcpAttachLayoutSurface(row));
  }
  co_return rows;
}

QCoro::Task<std::optional<QString>> AppKx7McpBridge::validateComponent(Json component) {
  try {
    const Json map = component.is_object() ? component : Json::object();
    createComponentFromJson(map);
  } catch (const std::exception& e) {
    co_return errorText(e);
  } catch (...) {
    co_return QStringLiteral("Exception: unknown error");
  }
  co_return std::nullopt;
}

}  // namespace brelo

// ---- component presets and layout kits ----

namespace brelo {

namespace {

QString normalisedFilter(const std::optional<QString>& filter) { return filter.value_or(QString()).trimmed().toLower(); }

// The catalogue, with its readers' failures as tool errors.
QList<kx7::LayoutKitIndexEntry> loadKitCatalog(kx7::LayoutKitCatalogRepository& kits) {
  try {
    return kits.loadIndex().entries;
  } catch (const kx7::LayoutFormatError& e) {
    throw McpToolException(QStringLiteral("layout kit catalog unreadable: ") + e.message(),
                           QStringLiteral("kit_catalog_error"));
  } catch (const kx7::LayoutKitFileError& e) {
    auto details = e.path().isEmpty() ? nullptr : std::make_shared<Json>(Json{{"path", e.path().toStdString()}});
    throw McpToolException(QStringLiteral("layout kit catalog unreadable: ") + e.message(),
                           QStringLiteral("kit_catalog_error"), details);
  }
}

}  // namespace

Json mcpKitRow(const kx7::LayoutKitIndexEntry& entry) {
  Json row = Json::object();
  row["id"] = u8(entry.id);
  row["title"] = u8(entry.title);
  if (entry.description) row["description"] = u8(*entry.description);
  Json tags = Json::array();
  for (const QString& t : entry.tags) tags.push_back(u8(t));
  row["tags"] = tags;
  row["asset"] = u8(entry.asset);
  if (entry.vendor) row["vendor"] = u8(*entry.vendor);
  if (entry.deviceFamily) row["deviceFamily"] = u8(*entry.deviceFamily);
  if (entry.category) row["category"] = u8(*entry.category);
  if (entry.source) row["source"] = u8(*entry.source);
  if (entry.commandCount) row["commandCount"] = *entry.commandCount;
  if (entry.sliceCount) row["sliceCount"] = *entry.sliceCount;
  if (entry.minimalCommandCount) row["minimalCommandCount"] = *entry.minimalCommandCount;
  if (entry.fullCommandCount) row["fullCommandCount"] = *entry.fullCommandCount;
  return row;
}

QCoro::Task<Json> AppKx7McpBridge::listComponentPresets(std::optional<QString> kind) {
  const QString wanted = kind.value_or(QString()).trimmed();
  Json rows = Json::array();
  for (const kx7::ComponentPresetCatalogEntry& entry : kx7::componentPresetCatalog())
    if (wanted.isEmpty() || entry.kind == wanted) rows.push_back(entry.toJson());
  co_return rows;
}

QCoro::Task<Json> AppKx7McpBridge::buildComponentPreset(Kx7PresetRequest request) {
  const auto& catalog = kx7::componentPresetCatalog();
  bool known = false;
  Json knownIds = Json::array();
  for (const kx7::ComponentPresetCatalogEntry& entry : catalog) {
    knownIds.push_back(u8(entry.id));
    known = known || entry.id == request.presetId;
  }
  if (!known)
    throw McpToolException(QStringLiteral("insert_component_preset: unknown preset_id \"") + request.presetId + '"',
                           QStringLiteral("unknown_preset"), std::make_shared<Json>(Json{{"knownIds", knownIds}}));

  // Ids unique within the call, and across calls through the clock.
  auto counter = std::make_shared<int>(0);
  const kx7::PresetIdGenerator generateId = [counter] {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return QStringLiteral("c_") + QString::number(micros) + '_' + QString::number((*counter)++);
  };
  kx7::ComponentPresetJsonArgs args;
  args.rows = request.rows;
  args.columns = request.columns;
  args.options = request.options;
  args.sharedCommandId = request.sharedCommandId;
  args.originX = request.originX;
  args.originY = request.originY;
  try {
    co_return kx7::buildComponentPresetJson(request.presetId, generateId, args);
  } catch (const kx7::ComponentPresetArgumentError& e) {
    const QString message = QString::fromUtf8(e.what());
    throw McpToolException(QStringLiteral("insert_component_preset: ") + message,
                           message.contains(QLatin1String("matrix")) ? QStringLiteral("invalid_matrix_size")
                                                                      : QStringLiteral("unknown_preset"));
  }
}

QCoro::Task<Json> AppKx7McpBridge::listLayoutKits(std::optional<QString> category, std::optional<QString> query,
                                                  std::optional<QString> tag) {
  const QString wantCategory = normalisedFilter(category);
  const QString wantQuery = normalisedFilter(query);
  const QString wantTag = normalisedFilter(tag);
  Json rows = Json::array();
  for (const kx7::LayoutKitIndexEntry& entry : loadKitCatalog(m_kits)) {
    if (!wantCategory.isEmpty() && entry.category.value_or(QString()).toLower() != wantCategory) continue;
    if (!wantTag.isEmpty()) {
      bool tagged = false;
      for (const QString& t : entry.tags) tagged = tagged || t.toLower() == wantTag;
      if (!tagged) continue;
    }
    if (!wantQuery.isEmpty()) {
      QStringList parts{entry.id,
                        entry.title,
                        entry.description.value_or(QString()),
                        entry.vendor.value_or(QString()),
                        entry.deviceFamily.value_or(QString()),
                        entry.category.value_or(QString())};
      parts << entry.tags;
      if (!parts.join(' ').toLower().contains(wantQuery)) continue;
    }
    rows.push_back(mcpKitRow(entry));
  }
  co_return rows;
}

}  // namespace brelo

namespace brelo {

namespace {

constexpr char kImportTool[] = "import_layout_kit";
constexpr char kGetTool[] = "get_layout_kit";

constexpr kx7::LayoutKitImportMode kModeOrder[] = {kx7::LayoutKitImportMode::minimal, kx7::LayoutKitImportMode::full,
                                                   kx7::LayoutKitImportMode::custom};

// Kit reader failures as tool errors of the named tool; others pass through.
[[noreturn]] void rethrowKitError(const char* tool, const QString& kitId) {
  const auto details = [&](const QString& path) {
    Json d{{"kit_id", u8(kitId)}};
    if (!path.isEmpty()) d["path"] = u8(path);
    return std::make_shared<Json>(d);
  };
  const QString lead = QString::fromLatin1(tool) + QStringLiteral(": ");
  try {
    throw;
  } catch (const McpToolException&) {
    throw;
  } catch (const kx7::LayoutKitValidationException& e) {
    throw McpToolException(lead + e.message(), QStringLiteral("kit_validation"), details({}));
  } catch (const kx7::LayoutFormatError& e) {
    throw McpToolException(lead + QStringLiteral("invalid kit asset (") + kitId + QStringLiteral("): ") + e.message(),
                           QStringLiteral("kit_load_error"), details({}));
  } catch (const kx7::LayoutKitFileError& e) {
    throw McpToolException(lead + QStringLiteral("failed to load kit \"") + kitId + QStringLiteral("\": ") + e.message(),
                           QStringLiteral("kit_load_error"), details(e.path()));
  }
}

Json modeConfigJson(const kx7::LayoutKitModeConfig& config) {
  Json c = Json::object();
  c["enabled"] = config.enabled;
  if (config.sliceIds) c["sliceIds"] = texts(*config.sliceIds);
  c["allowSliceSelection"] = config.allowSliceSelection;
  c["allowGridOverrides"] = config.allowGridOverrides;
  c["allowCellTypeOverrides"] = config.allowCellTypeOverrides;
  return c;
}

}  // namespace

Json mcpKitDetail(const kx7::LayoutKitIndexEntry& entry, const kx7::LayoutKitDefinition& definition) {
  Json detail = mcpKitRow(entry);
  detail["folderName"] = u8(definition.folderName);

  const kx7::LayoutKitSupportedImports& imports = definition.supportedImports;
  Json modes = Json::array();
  Json configs = Json::object();
  for (const auto m : kModeOrder) {
    const QString name = kx7::layoutKitImportModeName(m);
    if (imports.mode(m).enabled) modes.push_back(u8(name));
    configs[u8(name)] = modeConfigJson(imports.mode(m));
  }
  detail["supportedImports"] = Json{{"default", u8(kx7::layoutKitImportModeName(imports.defaultMode))},
                                    {"modes", std::move(modes)},
                                    {"modeConfigs", std::move(configs)}};

  Json slices = Json::array();
  for (const kx7::LayoutKitSlice& slice : definition.slices) {
    Json s = Json::object();
    s["id"] = u8(slice.id);
    Json ids = Json::array();
    for (const auto& id : slice.commandIds) ids.push_back(id ? Json(u8(*id)) : Json(nullptr));
    s["commandIds"] = std::move(ids);
    if (slice.origin) s["origin"] = Json{{"x", slice.origin->x}, {"y", slice.origin->y}};
    slices.push_back(std::move(s));
  }
  detail["slices"] = std::move(slices);

  Json packs = Json::array();
  for (const kx7::LayoutKitPack& pack : definition.packs) {
    Json p = Json::object();
    p["id"] = u8(pack.id);
    p["title"] = u8(pack.title);
    if (pack.description) p["description"] = u8(*pack.description);
    p["commandIds"] = texts(pack.commandIds);
    packs.push_back(std::move(p));
  }
  detail["packs"] = std::move(packs);
  // The kit's own count wins over the index's, in the index's place when it had one.
  detail["commandCount"] = definition.commands.size();
  return detail;
}

QCoro::Task<Json> AppKx7McpBridge::getLayoutKit(QString kitId, std::optional<QString> query, std::optional<QString> view) {
  std::optional<kx7::LayoutKitIndexEntry> entry;
  for (const kx7::LayoutKitIndexEntry& e : loadKitCatalog(m_kits))
    if (e.id == kitId) {
      entry = e;
      break;
    }
  if (!entry) co_return Json(nullptr);
  try {
    const kx7::LayoutKitDefinitionPtr definition = m_kits.loadKit(entry->asset);
    if (view == QLatin1String("api")) co_return mcp::layoutKitApiSurface(*definition, query);
    co_return mcpKitDetail(*entry, *definition);
  } catch (...) {
    rethrowKitError(kGetTool, kitId);
  }
}

namespace {
McpToolException kitLayoutConflict(qint64 expected, qint64 current) {
  return McpToolException(QStringLiteral("layout_conflict: layout changed since this mutation started (expected "
                                         "lastModifiedEpochMs=") +
                              QString::number(expected) + QStringLiteral(", current=") + QString::number(current) +
                              QStringLiteral("). Re-run kx7_get_layout and retry."),
                          QStringLiteral("layout_conflict"),
                          std::make_shared<Json>(Json{{"expectedEpoch", expected},
                                                      {"currentEpoch", current},
                                                      {"hint", "kx7_get_layout then retry with matching expected_version"}}));
}
}  // namespace

QCoro::Task<Json> AppKx7McpBridge::importLayoutKit(Kx7KitImport request) {
  const DeviceItem device = requireDevice(request.deviceId);
  std::optional<kx7::LayoutKitIndexEntry> entry;
  for (const kx7::LayoutKitIndexEntry& e : loadKitCatalog(m_kits))
    if (e.id == request.kitId) {
      entry = e;
      break;
    }
  if (!entry) throw McpToolException(QStringLiteral("Unknown layout kit \"") + request.kitId + '"');

  const kx7::LayoutKitImportMode mode = request.mode == QLatin1String("full")     ? kx7::LayoutKitImportMode::full
                                        : request.mode == QLatin1String("custom") ? kx7::LayoutKitImportMode::custom
                                                                                  : kx7::LayoutKitImportMode::minimal;
  const kx7::LayoutKitImportDestination destination =
      request.destination == QLatin1String("libraryOnly")  ? kx7::LayoutKitImportDestination::libraryOnly
      : request.destination == QLatin1String("canvasOnly") ? kx7::LayoutKitImportDestination::canvasOnly
                                                           : kx7::LayoutKitImportDestination::canvasAndLibrary;

  std::optional<kx7::LayoutLoadOutcome> loaded;
  std::unique_ptr<kx7::LayoutModel> copy;
  kx7::LayoutKitPreflightOutcome preflight;
  try {
    const kx7::LayoutKitDefinitionPtr definition = m_kits.loadKit(entry->asset);
    const kx7::LayoutKitModeConfig& config = definition->supportedImports.mode(mode);
    if (!config.enabled) {
      Json enabled = Json::array();
      for (const auto m : kModeOrder)
        if (definition->supportedImports.mode(m).enabled) enabled.push_back(u8(kx7::layoutKitImportModeName(m)));
      throw McpToolException(QStringLiteral("import_layout_kit: mode \"") + request.mode +
                                 QStringLiteral("\" is not enabled for kit \"") + request.kitId + '"',
                             QStringLiteral("mode_not_enabled"),
                             std::make_shared<Json>(Json{{"kit_id", u8(request.kitId)},
                                                         {"mode", u8(request.mode)},
                                                         {"enabledModes", enabled}}));
    }
    if (request.sliceIds) {
      if (mode != kx7::LayoutKitImportMode::custom)
        throw McpToolException(QStringLiteral("import_layout_kit: slice_ids requires mode:custom (got mode:\"") +
                                   request.mode + QStringLiteral("\")"),
                               QStringLiteral("invalid_slice_ids"));
      if (request.sliceIds->isEmpty())
        throw McpToolException(QStringLiteral("import_layout_kit: custom mode slice_ids must be non-empty when set "
                                              "(omit slice_ids to use the kit custom defaults)"),
                               QStringLiteral("missing_slice_ids"));
      QStringList known;
      for (const kx7::LayoutKitSlice& slice : definition->slices) known << slice.id;
      QStringList missing;
      for (const QString& id : *request.sliceIds)
        if (!known.contains(id)) missing << id;
      if (!missing.isEmpty()) {
        known.sort();
        Json missingJson = Json::array();
        for (const QString& id : missing) missingJson.push_back(u8(id));
        Json knownJson = Json::array();
        for (const QString& id : known) knownJson.push_back(u8(id));
        throw McpToolException(QStringLiteral("import_layout_kit: unknown slice_ids: ") + missing.join(QStringLiteral(", ")),
                               QStringLiteral("unknown_slice_ids"),
                               std::make_shared<Json>(Json{{"missingIds", missingJson}, {"knownIds", knownJson}}));
      }
    }
    preflight = kx7::LayoutKitImporter::preflight(definition);
  } catch (...) {
    rethrowKitError(kImportTool, request.kitId);
  }

  const kx7::LayoutLoadOutcome outcome = co_await LayoutStorage::loadLayoutWithOutcome(device);
  const QString pageId = request.pageId.value_or(QString());
  Json layoutJson;
  qint64 versionBefore = 0;
  try {
    // The import works on a copy; the stored layout changes only by the one write below.
    copy = kx7::LayoutModel::fromJson(outcome.model->toJson());
    if (destination != kx7::LayoutKitImportDestination::libraryOnly) {
      bool found = false;
      for (const auto& page : *copy->pages) found = found || (page && page->id == pageId);
      if (!found)
        throw McpToolException(QStringLiteral("import_layout_kit: unknown page \"") + pageId + QStringLiteral("\" on device ") +
                               request.deviceId);
    }
    versionBefore = copy->lastModifiedEpochMs;
    if (!request.dryRun && request.expectedVersion && *request.expectedVersion != versionBefore)
      throw kitLayoutConflict(*request.expectedVersion, versionBefore);
    const kx7::LayoutKitImportOutcome imported = kx7::LayoutKitImporter::importAtomically(
        *copy, device.ipaddr, *preflight.definition, mode, destination, pageId,
        mode == kx7::LayoutKitImportMode::custom ? request.sliceIds : std::nullopt);
    copy->bumpModificationEpoch();
    layoutJson = Json::object();
    layoutJson["kit_id"] = u8(request.kitId);
    layoutJson["page_id"] = textOrNull(request.pageId);
    layoutJson["mode"] = u8(request.mode);
    layoutJson["destination"] = u8(request.destination);
    layoutJson["dry_run"] = request.dryRun;
    layoutJson["saved"] = !request.dryRun;
    layoutJson["commandCount"] = imported.commandCount;
    layoutJson["componentCount"] = imported.componentCount;
    layoutJson["groupCount"] = imported.groupCount;
    layoutJson["folderName"] = u8(imported.folderName);
    layoutJson["hadAutoRename"] = preflight.hadAutoRename;
  } catch (...) {
    rethrowKitError(kImportTool, request.kitId);
  }
  const QString text = jsonEncode(copy->toJson());
  Json result = layoutJson;
  if (request.dryRun) {
    result["lastModifiedEpochMs"] = versionBefore;
  } else {
    const QString id = request.deviceId;
    QString warning;
    try {
      // The import was made from the layout of versionBefore: a save that
      // lands first in the device's write chain makes it stale.
      warning = co_await saveLayoutJsonIfVersion(id, text, versionBefore);
    } catch (const Kx7StaleLayout& stale) {
      throw kitLayoutConflict(request.expectedVersion.value_or(versionBefore), stale.currentEpochMs);
    }
    result["lastModifiedEpochMs"] = copy->lastModifiedEpochMs;
    if (!warning.isEmpty()) result["saveWarning"] = u8(warning);
  }
  result["layoutJson"] = u8(text);
  co_return result;
}

}  // namespace brelo
