#include "feature/devices/kx305/demo_data.h"

#include <optional>

#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/kxy_protocol.h"

namespace brelo::kx305 {

namespace {

Json demoEnc(const char* alias, const char* id, const char* ip, int sequence) {
  const QString preview = buildPreviewRtspUrl(QString::fromLatin1(ip));
  Json unit = Json::object();
  unit[keys::kAliasName] = alias;
  unit[keys::kDeviceType] = kTransmitter;
  unit[keys::kIp] = ip;
  unit[keys::kOnline] = true;
  unit[keys::kSequence] = sequence;
  unit[keys::kTrueName] = std::string(kEncPrefix) + id;
  unit[keys::kEncId] = id;
  unit[keys::kPreviewJpgUrl] = preview;
  unit[keys::kPreviewMjpegUrl] = preview;
  unit[keys::kShow] = true;
  return unit;
}

Json demoDec(const char* alias, const char* id, const char* ip, const char* source, int sequence, const char* wall) {
  const QString preview = buildPreviewRtspUrl(QString::fromLatin1(ip));
  Json unit = Json::object();
  unit[keys::kAliasName] = alias;
  unit[keys::kDeviceType] = kReceiver;
  unit[keys::kIp] = ip;
  unit[keys::kOnline] = true;
  unit[keys::kSequence] = sequence;
  unit[keys::kTrueName] = std::string(kDecPrefix) + id;
  unit[keys::kDecId] = id;
  for (const char* field : keys::kInputFields) unit[field] = source;
  unit[keys::kPreviewJpgUrl] = preview;
  unit[keys::kPreviewMjpegUrl] = preview;
  unit[keys::kShow] = true;
  if (wall) unit[keys::kVideoWallName] = wall;
  return unit;
}

Json demoWallRx() { return Json::array({Json::array({"DEC-003"}), Json::array({"DEC-004"})}); }

Json makeDemoSettings() {
  Json settings = Json::object();
  settings[keys::kSettings] = Json{{keys::kLastViewed, "routing"}, {keys::kShowPreviews, false}};
  settings[keys::kLogin] = Json{{keys::kResponse, "login"}};
  const Json routes = Json{{"DEC-001", "ENC-001"}, {"DEC-002", "ENC-001"}, {"DEC-003", "ENC-002"}, {"DEC-004", "ENC-002"}};
  for (const char* key : keys::kRouteMaps) settings[key] = routes;
  Json wall = Json::object();
  wall[keys::kVideoWallName] = "Wall-01";
  wall[keys::kWallHandle] = "01";
  wall[keys::kTx] = "ENC-002";
  wall[keys::kRx] = demoWallRx();
  wall[keys::kShow] = true;
  settings[keys::kWalls] = Json{{"Wall-01", wall}};
  Json units = Json::array();
  units.push_back(demoDec("Lobby Display", "001", "192.168.1.31", "ENC-001", 1, nullptr));
  units.push_back(demoDec("Conference", "002", "192.168.1.32", "ENC-001", 2, nullptr));
  units.push_back(demoDec("Wall-L", "003", "192.168.1.33", "ENC-002", 3, "Wall-01"));
  units.push_back(demoDec("Wall-R", "004", "192.168.1.34", "ENC-002", 4, "Wall-01"));
  units.push_back(demoEnc("Laptop", "001", "192.168.1.11", 1));
  units.push_back(demoEnc("PC", "002", "192.168.1.12", 2));
  units.push_back(demoEnc("Camera", "003", "192.168.1.13", 3));
  settings[keys::kDevices] = Json{{keys::kResponse, units}};
  settings[keys::kScenes] = Json{{keys::kResponse, defaultMatrixPresetScenes()}};
  settings[keys::kDeviceStatus] = Json{{keys::kResponse,
                                        "ENC 001 NAME Laptop IP 192.168.1.11 ONLINE\n"
                                        "ENC 002 NAME PC IP 192.168.1.12 ONLINE\n"
                                        "DEC 001 NAME Lobby SWITCH 001 ONLINE\n"
                                        "DEC 002 NAME Conference SWITCH 001 ONLINE\n"
                                        "WALL 01 NAME Wall-01 SOURCE 002\n"}};
  return settings;
}

Json makeDemoPorts(const Json& settings) {
  Json inputs = Json::array();
  Json outputs = Json::array();
  for (const Json& unit : settings[keys::kDevices][keys::kResponse])
    (unit.value(keys::kDeviceType, Json()) == kTransmitter ? inputs : outputs).push_back(unit);
  Json wall = Json::object();
  wall[keys::kName] = "Wall-01";
  wall[keys::kVideoWallName] = "Wall-01";
  wall[keys::kWallHandle] = "01";
  wall[keys::kSequence] = 1;
  wall[keys::kTx] = "ENC-002";
  wall[keys::kRx] = demoWallRx();
  wall[keys::kShow] = true;
  Json ports = Json::object();
  ports["inputs"] = std::move(inputs);
  ports["outputs"] = std::move(outputs);
  ports["scenes"] = defaultMatrixPresetScenes();
  ports["groups"] = Json::array();
  ports["videoWalls"] = Json::array({wall});
  return ports;
}

struct DemoMaps {
  Json settings;
  Json ports;
};

std::optional<DemoMaps>& demoMapsSlot() {
  static std::optional<DemoMaps> maps;
  return maps;
}

DemoMaps& demoMaps() {
  std::optional<DemoMaps>& maps = demoMapsSlot();
  if (!maps) {
    Json settings = makeDemoSettings();
    Json ports = makeDemoPorts(settings);
    maps = DemoMaps{std::move(settings), std::move(ports)};
  }
  return *maps;
}

}  // namespace

const Json& demoSettings() { return demoMaps().settings; }

const Json& demoPorts() { return demoMaps().ports; }

void keepDemoMaps(const Json& settings, const Json& ports) {
  DemoMaps& maps = demoMaps();
  maps.settings = settings;
  maps.ports = ports;
}

void resetDemoMaps() { demoMapsSlot().reset(); }

}  // namespace brelo::kx305
