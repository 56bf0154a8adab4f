#include "feature/tools/av_bulk_provision/export/device_list_exporter.h"

#include <map>

#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_data.h"
#include "data/device_list_order.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"
#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"
#include "feature/tools/network_scanner/import/device_list_importer.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

using network_scanner::DeviceListImporter;
using network_scanner::DeviceProductMatcher;

namespace {

const char* kMatrixKxId = "709";
constexpr int kIsolationVlanFirst = 3801;
constexpr int kIsolationVlanLast = 3852;
constexpr int kFabricJumboFrame = 9600;
constexpr int kUnitPort = 9001;
const char* kFabricPortsKey = "/switch.cgi?cmd=get&target=ports&select=all";
const char* kFabricVlansKey = "/switch.cgi?cmd=get&target=vlan&select=all";
const char* kPoeSummaryKey = "/en/poe_summary.htm";


ProvisionDeviceListImportResult refused(const QString& message) {
  ProvisionDeviceListImportResult r;
  r.failedCount = 1;
  r.messages << message;
  return r;
}

void countSaved(ProvisionDeviceListImportResult& result, bool saved, const QString& tag, const char* failedText) {
  if (saved) {
    result.addedCount = 1;
    result.addedTags << tag;
  } else {
    result.failedCount = 1;
    result.messages << provisionText(failedText);
  }
}

// The last row on a port, in list order.
template <class Row>
const Row* lastOnPort(const QList<Row>& rows, int port) {
  const Row* found = nullptr;
  for (const Row& e : rows)
    if (e.port == port) found = &e;
  return found;
}

const DeviceRegistryEntry* registryRowOf(const ProvisionJob& job, int port) { return lastOnPort(job.registry, port); }

std::optional<int> rowVlan(const ProvisionJob& job, int port) {
  const DeviceRegistryEntry* row = registryRowOf(job, port);
  if (!row) return std::nullopt;
  return row->vlanAfter;
}

const PortPlanEntry* firstPlanEntry(const ProvisionJob& job, int port) {
  for (const PortPlanEntry& e : job.portPlan)
    if (e.port == port) return &e;
  return nullptr;
}

const PortPlanEntry* lastPlanEntry(const ProvisionJob& job, int port) { return lastOnPort(job.portPlan, port); }

std::optional<QString> labelOf(const PortPlanEntry* entry) {
  if (!entry || !entry->installerLabel) return std::nullopt;
  const QString label = entry->installerLabel->trimmed();
  if (label.isEmpty()) return std::nullopt;
  return label;
}

PortPlanRole roleOf(const PortPlanEntry* entry) { return entry ? entry->role : PortPlanRole::skip; }

// A JSON integer, or a text holding one.
std::optional<int> intValue(const Json& v) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) {
    bool ok = false;
    const int n = jsonString(v).trimmed().toInt(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

std::optional<int> intField(const Json& row, const char* key) {
  if (!row.is_object() || !row.contains(key)) return std::nullopt;
  return intValue(row[key]);
}

Json repeated(int n, const Json& value) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(value);
  return out;
}

// --- PoE switches (KX-325/KX-254) ---

struct PoeSeed {
  QString modenamelist;
  QString portnamelist;
};

PoeSeed buildKx325RoutingSeed(const ProvisionJob& job) {
  const int n = job.portCount;
  const QString switchIp = job.switchIp.trimmed();
  Json inputs = Json::array();
  Json outputs = Json::array();
  for (const PortPlanEntry& e : port_plan::activePortPlanEntries(job.portPlan)) {
    const bool input = e.role == PortPlanRole::encoder;
    Json& list = input ? inputs : outputs;
    Json unit = Json::object();
    unit["portNumber"] = e.port;
    unit["position"] = static_cast<int>(list.size());
    unit["vid"] = rowVlan(job, e.port).value_or(1);
    unit["switchId"] = "1";
    unit["type"] = input ? "Tx" : "Rx";
    unit["inputs"] = Json::array();
    unit["outputs"] = Json::array();
    if (const std::optional<QString> label = labelOf(&e)) unit["name"] = *label;
    list.push_back(std::move(unit));
  }
  const int inputCount = static_cast<int>(inputs.size());
  const int outputCount = static_cast<int>(outputs.size());

  Json settings = Json::object();
  settings["lastViewed"] = "poe";
  settings["routingEnabled"] = true;
  settings["switchCount"] = 1;
  settings["inputCount"] = inputCount;
  settings["outputCount"] = outputCount;
  settings["linkPortCount"] = 0;
  settings["inputs"] = inputs;
  settings["outputs"] = outputs;
  settings["linkPorts"] = Json::array();

  Json summary = Json::object();
  summary["port_poe_state"] = repeated(n, 1);
  summary["port_poe_legacy_en"] = repeated(n, 0);
  summary["port_poe_priority"] = repeated(n, 0);
  summary["port_poe_mode"] = repeated(n, 0);
  summary["port_poe_power_info"] = repeated(n, true);
  summary["port_poe_power_draw"] = repeated(n, false);
  summary["device_power_info"] = Json::array({0, 600000, 20000, 580000});
  summary["MaxPortNo"] = n;
  summary["SoftwareVersion"] = "01.00.07";
  summary["BoardType"] = "1";
  summary["SoftwareUpdateStatus"] = 0;

  // The switch driver logs in with the credentials it finds here.
  Json unitSettings = Json::object();
  unitSettings["switchId"] = "1";
  unitSettings["switchPortCount"] = n;
  unitSettings["switchIp"] = switchIp;
  unitSettings["username"] = job.switchUsername;
  unitSettings["password"] = job.switchPassword;
  unitSettings["inputCount"] = inputCount;
  unitSettings["outputCount"] = outputCount;
  unitSettings["inputs"] = inputs;
  unitSettings["outputs"] = outputs;
  unitSettings["linkPorts"] = Json::array();

  Json one = Json::object();
  one[kPoeSummaryKey] = std::move(summary);
  one["settings"] = std::move(unitSettings);
  Json modes = Json::object();
  modes["settings"] = std::move(settings);
  modes["1"] = std::move(one);

  Json ports = Json::object();
  int encoders = 0;
  int decoders = 0;
  for (int p = 1; p <= n; ++p) {
    const PortPlanEntry* entry = firstPlanEntry(job, p);
    const PortPlanRole role = roleOf(entry);
    const std::optional<int> vlan = rowVlan(job, p);
    Json map = Json::object();
    map["switchId"] = "1";
    map["portNumber"] = p;
    if (role == PortPlanRole::skip) {
      map["position"] = nullptr;
      map["type"] = "";
      map["name"] = QString::number(p + 100);
    } else {
      const bool input = role == PortPlanRole::encoder;
      const int position = input ? encoders++ : decoders++;
      map["position"] = position;
      map["type"] = input ? "Tx" : "Rx";
      map["name"] = labelOf(entry).value_or((input ? QStringLiteral("Input ") : QStringLiteral("Output ")) +
                                            QString::number(position + 1));
    }
    map["inputs"] = Json::array();
    map["outputs"] = Json::array();
    map["poeEnabled"] = false;
    map["powerDraw"] = false;
    map["isFavorite"] = false;
    if (role != PortPlanRole::skip) map["vid"] = vlan.value_or(1);
    else if (vlan) map["vid"] = *vlan;
    ports[QString::number(p).toStdString()] = std::move(map);
  }
  return PoeSeed{jsonEncode(modes), jsonEncode(ports)};
}

// --- Fabric switches (KX-266/KX-627) ---

struct FabricSeed {
  QString portnamelist;
  QString savemodelist;
};

Json plannedKx266PortRow(const ProvisionJob& job, int port) {
  const PortPlanEntry* entry = lastPlanEntry(job, port);
  const PortPlanRole role = roleOf(entry);
  Json row = Json::object();
  row["portNumber"] = port;
  row["portAlias"] = labelOf(entry).value_or(QString());
  row["mode"] = role == PortPlanRole::decoder ? "hybrid" : "access";
  row["jumboFrameSize"] = kFabricJumboFrame;
  row["pvid"] = role == PortPlanRole::skip ? 1 : rowVlan(job, port).value_or(1);
  row["taggedVlanIds"] = Json::array();
  return row;
}

Json plannedKx266Vlans(const QList<Json>& rows) {
  std::vector<int> order{1};
  std::map<int, Json> members;
  members[1] = Json::array();
  for (const Json& row : rows) {
    const std::optional<int> port = intField(row, "portNumber");
    if (!port) continue;
    const int vlan = intField(row, "pvid").value_or(1);
    if (!members.contains(vlan)) {
      members[vlan] = Json::array();
      order.push_back(vlan);
    }
    members[vlan].push_back(*port);
  }
  Json out = Json::array();
  for (int vlan : order) {
    Json v = Json::object();
    v["vlanId"] = vlan;
    v["vlanAlias"] = QStringLiteral("vlan") + QString::number(vlan);
    v["untaggedVlanMembers"] = members[vlan];
    v["taggedVlanMembers"] = Json::array();
    out.push_back(std::move(v));
  }
  return out;
}

Json kx266PortnamelistFromRows(const ProvisionJob& job, const QList<Json>& rows) {
  Json inputs = Json::object();
  Json outputs = Json::object();
  for (const Json& row : rows) {
    const std::optional<int> port = intField(row, "portNumber");
    if (!port) continue;
    const PortPlanRole role = roleOf(lastPlanEntry(job, *port));
    if (role == PortPlanRole::skip) continue;
    const bool input = role == PortPlanRole::encoder;
    Json& list = input ? inputs : outputs;
    const int index = static_cast<int>(list.size());
    const int pvid = intField(row, "pvid").value_or(1);
    Json map = Json::object();
    map["switchId"] = 1;
    map["portNumber"] = *port;
    map[input ? "inputIndex" : "outputIndex"] = index;
    map["pvid"] = pvid;
    if (!input) map["input"] = pvid;
    map["portAlias"] = row.contains("portAlias") ? jsonValueText(row["portAlias"]) : QString();
    map["show"] = true;
    list[QString::number(index).toStdString()] = std::move(map);
  }
  Json out = Json::object();
  out["inputs"] = std::move(inputs);
  out["outputs"] = std::move(outputs);
  return out;
}

FabricSeed buildKx266Seed(const ProvisionJob& job, SwitchModel model, const Json* portsTable, const Json* vlansTable) {
  const int portCount = SwitchModelExt::fabricPortCount(model);
  QList<Json> rows;
  if (portsTable) {
    rows = Kx266SwitchClient::portsList(*portsTable);
  } else {
    for (int p = 1; p <= portCount; ++p) rows << plannedKx266PortRow(job, p);
  }
  // What the job verified wins over what the switch showed.
  for (Json& row : rows) {
    const std::optional<int> port = intField(row, "portNumber");
    if (!port) continue;
    const PortPlanEntry* entry = lastPlanEntry(job, *port);
    if (const std::optional<QString> label = labelOf(entry)) row["portAlias"] = *label;
    const DeviceRegistryEntry* reg = registryRowOf(job, *port);
    if (reg && reg->status == ProvisioningStatus::verified &&
        (reg->vlanAfter < kIsolationVlanFirst || reg->vlanAfter > kIsolationVlanLast)) {
      row["pvid"] = reg->vlanAfter;
      if (roleOf(entry) == PortPlanRole::encoder) row["mode"] = "access";
      else if (roleOf(entry) == PortPlanRole::decoder) row["mode"] = "hybrid";
    }
  }
  Json vlans = Json::array();
  if (vlansTable) {
    for (const Json& v : Kx266SwitchClient::vlansList(*vlansTable)) vlans.push_back(v);
  } else {
    vlans = plannedKx266Vlans(rows);
  }
  Json rowList = Json::array();
  for (const Json& row : rows) rowList.push_back(row);

  Json sw = Json::object();
  sw["switchId"] = 1;
  sw["ipaddr"] = job.switchIp.trimmed();
  sw["alias"] = "Switch1";
  sw["model"] = SwitchModelExt::label(model);
  sw["kxId"] = SwitchModelExt::kxId(model);
  sw["portCount"] = portCount;
  Json options = Json::object();
  options["switchCount"] = 1;
  options["switches"] = Json::array({sw});
  Json portsMap = Json::object();
  portsMap["ports"] = std::move(rowList);
  Json vlansMap = Json::object();
  vlansMap["vlans"] = std::move(vlans);
  Json one = Json::object();
  one[kFabricPortsKey] = std::move(portsMap);
  one[kFabricVlansKey] = std::move(vlansMap);
  Json save = Json::object();
  save["options"] = std::move(options);
  save["1"] = std::move(one);
  return FabricSeed{jsonEncode(kx266PortnamelistFromRows(job, rows)), jsonEncode(save)};
}

// --- The KX-709 matrix device ---

QString ipForEntry(const ProvisionJob& job, const DeviceRegistryEntry& e) {
  if (e.assignedIp && !e.assignedIp->trimmed().isEmpty()) return e.assignedIp->trimmed();
  if (const std::optional<PortProvisionStep> step = PortProvisionScript(job).stepForPort(e.port)) return step->plannedIp;
  return QString();
}

Json txRxUnit(const DeviceRegistryEntry& e, const QString& ip, const QString& name, int id) {
  const bool tx = e.role == DeviceRole::encoder;
  Json unit = Json::object();
  unit["ip"] = ip;
  unit["name"] = name;
  unit["connected"] = false;
  unit["id"] = id;
  unit["type"] = tx ? "tx" : "rx";
  unit["groupId"] = tx ? e.multicastGroup.value_or(e.encoderIndex.value_or(1)) : 1;
  unit["port"] = kUnitPort;
  unit["device_state"] = 0;
  unit["device_stream_type"] = 0;
  unit["device_streaming_mode"] = 0;
  unit["commandGroup"] = tx ? Json::array() : Json::array({0});
  return unit;
}

QString buildIp755SaveModeList(const ProvisionJob& job) {
  Json tx = Json::array();
  Json rx = Json::array();
  for (const DeviceRegistryEntry& e : ProvisionJobDeviceListExporter::exportableRegistry(job)) {
    const QString ip = ipForEntry(job, e);
    if (ip.isEmpty()) continue;
    const QString name = labelOf(firstPlanEntry(job, e.port))
                             .value_or((e.role == DeviceRole::encoder ? QStringLiteral("TX") : QStringLiteral("RX")) +
                                       QStringLiteral(" port ") + QString::number(e.port));
    Json& list = e.role == DeviceRole::encoder ? tx : rx;
    list.push_back(txRxUnit(e, ip, name, static_cast<int>(list.size()) + 1));
  }
  Json group = Json::object();
  group["id"] = 0;
  group["name"] = "Group 1";
  group["color"] = "Blue";
  group["icon"] = "TV";
  group["receivers"] = Json::array();
  Json scan = Json::object();
  scan["listenDuration"] = 5;
  scan["multicastHops"] = 2;
  scan["discovery"] = 0;
  scan["polling"] = 0;
  scan["resumePolling"] = 0;
  Json out = Json::object();
  out["rx"] = std::move(rx);
  out["tx"] = std::move(tx);
  out["groups"] = Json::array({group});
  out["scanParams"] = std::move(scan);
  out["networkControlMode"] = "telnet";
  out["lastScreen"] = "devices";
  return jsonEncode(out);
}

// The demo marker is the address of every matrix record, not a unit's: two
// records holding it are no clash.
std::optional<QString> duplicateAddress(const QString& ip, const QList<DeviceItem>& devices) {
  if (ip == QLatin1String(kDemoAddress)) return std::nullopt;
  return DeviceListImporter::validateIp(ip, devices);
}

}  // namespace

bool ProvisionJobDeviceListExporter::exportsIp755Matrix(const ProvisionJob& job) {
  return job.endpointProductLine == EndpointProductLine::kx755 && job.routingMode == RoutingMode::perEncoderIsolation;
}

QList<DeviceRegistryEntry> ProvisionJobDeviceListExporter::exportableRegistry(const ProvisionJob& job) {
  QList<DeviceRegistryEntry> out;
  for (const DeviceRegistryEntry& e : job.registry)
    if (e.status == ProvisioningStatus::verified) out.append(e);
  return out;
}

QString ProvisionJobDeviceListExporter::suggestTag(const ProvisionJob& job) {
  const QString ip = job.switchIp.trimmed();
  if (exportsIp755Matrix(job)) return ip.isEmpty() ? QStringLiteral("IP755 AV system") : QStringLiteral("IP755 ") + ip;
  return ip.isEmpty() ? QStringLiteral("AV switch") : QStringLiteral("Switch ") + ip;
}

DeviceItem ProvisionJobDeviceListExporter::buildSwitchDevice(const ProvisionJob& job, int listOrder,
                                                             const Json* portsTable, const Json* vlansTable,
                                                             const ProductItem& product, const QString& tag) {
  network_scanner::ScannedHostInit init;
  init.tag = tag;
  init.username = job.switchUsername;
  init.password = job.switchPassword;
  const network_scanner::ScannedHost host(job.switchIp.trimmed(), init);
  DeviceItem item = DeviceListImporter::buildDeviceItem(host, listOrder, product);
  if (!job.switchModel) return item;
  switch (*job.switchModel) {
    case SwitchModel::kx325:
    case SwitchModel::kx254: {
      const PoeSeed seed = buildKx325RoutingSeed(job);
      item.modenamelist = seed.modenamelist;
      item.portnamelist = seed.portnamelist;
      break;
    }
    case SwitchModel::kx266:
    case SwitchModel::kx627: {
      const FabricSeed seed = buildKx266Seed(job, *job.switchModel, portsTable, vlansTable);
      item.modenamelist = QStringLiteral("{}");
      item.portnamelist = seed.portnamelist;
      item.savemodelist = seed.savemodelist;
      break;
    }
    case SwitchModel::kx519:
    case SwitchModel::kx765:
      break;
  }
  return item;
}

DeviceItem ProvisionJobDeviceListExporter::buildIp755MatrixDevice(const ProvisionJob& job, int listOrder,
                                                                  const ProductItem& product, const QString& tag) {
  DeviceItem item = DeviceListImporter::newItemOf(product);
  item.data = product.data;
  item.tag = tag.trimmed();
  item.ipaddr = QString::fromLatin1(kDemoAddress);
  item.username = job.switchUsername;
  item.password = job.switchPassword;
  item.savemodelist = buildIp755SaveModeList(job);
  item.listorder = listOrder;
  return item;
}

QCoro::Task<ProvisionDeviceListImportResult> ProvisionJobDeviceListExporter::importToDeviceList(
    ProvisionJob job, QString tag, ProvisionExportOptions options) {
  tag = tag.trimmed();
  if (tag.isEmpty()) co_return refused(provisionText(export_text::kTagRequired));
  if (exportableRegistry(job).isEmpty()) co_return refused(provisionText(export_text::kNoVerified));

  try {
    co_await ProductData::getAllProduct();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("[AvBulkProvision] product catalogue: ") + QString::fromUtf8(e.what()));
  }
  const QList<ProductItem> products = ProductData::allProducts();
  if (products.isEmpty()) co_return refused(provisionText(export_text::kNoCatalog));

  co_await DeviceData::getAllDevice();
  const QList<DeviceItem> devices = DeviceData::allDevices();
  if (const std::optional<QString> bad = DeviceListImporter::validateTag(tag, devices)) co_return refused(*bad);
  const int listOrder = DeviceListOrder::nextListOrder(devices);

  ProvisionDeviceListImportResult result;
  if (exportsIp755Matrix(job)) {
    const std::optional<ProductItem> product =
        DeviceProductMatcher::findByKxId(products, QString::fromLatin1(kMatrixKxId));
    if (!product) co_return refused(provisionText(export_text::kNo709));
    DeviceItem record = buildIp755MatrixDevice(job, listOrder, *product, tag);
    if (const std::optional<QString> bad = duplicateAddress(record.ipaddr, devices)) co_return refused(*bad);
    countSaved(result, co_await DeviceData::insertDevice(record), tag, export_text::kMatrixSaveFailed);
    co_return result;
  }

  if (!job.switchModel) co_return refused(provisionText(export_text::kNoSwitchModel));
  const SwitchModel model = *job.switchModel;
  const QString switchIp = job.switchIp.trimmed();
  if (switchIp.isEmpty()) co_return refused(provisionText(export_text::kNoSwitchIp));
  const QString kxId = SwitchModelExt::kxId(model);
  const std::optional<ProductItem> product = DeviceProductMatcher::findByKxId(products, kxId);
  if (!product) co_return refused(provisionText(export_text::kSwitchProductMissing).arg(kxId));

  const bool fabric = model == SwitchModel::kx266 || model == SwitchModel::kx627;
  std::optional<Json> ports;
  std::optional<Json> vlans;
  if (fabric) {
    Kx266SwitchClient::Options o;
    o.host = switchIp;
    o.minGap = options.requestGap;
    o.delay = options.delay;
    Kx266SwitchClient client(o);
    try {
      ports = co_await client.getPorts();
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("[AvBulkProvision] export: port table of ") + switchIp + QStringLiteral(": ") +
               QString::fromUtf8(e.what()));
    }
    if (ports) {
      try {
        vlans = co_await client.getVlans();
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("[AvBulkProvision] export: VLAN table of ") + switchIp + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
      }
    }
  }
  const bool live = ports && vlans;
  DeviceItem record =
      buildSwitchDevice(job, listOrder, ports ? &*ports : nullptr, vlans ? &*vlans : nullptr, *product, tag);
  if (const std::optional<QString> bad = duplicateAddress(switchIp, devices)) co_return refused(*bad);
  countSaved(result, co_await DeviceData::insertDevice(record), tag, export_text::kSwitchSaveFailed);
  switch (model) {
    case SwitchModel::kx325:
    case SwitchModel::kx254:
      result.messages << provisionText(export_text::kPoeSeeded);
      break;
    case SwitchModel::kx266:
    case SwitchModel::kx627:
      result.messages << provisionText(live ? export_text::kFabricLive : export_text::kFabricPlanned);
      break;
    case SwitchModel::kx519:
    case SwitchModel::kx765:
      result.messages << provisionText(export_text::kConnectionOnly);
      break;
  }
  co_return result;
}

}  // namespace brelo::avbp
