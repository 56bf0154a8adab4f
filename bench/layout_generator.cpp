#include "layout_generator.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::bench {

namespace {

const char* const kGenComponentTypes[] = {"button",         "dropdown",          "dropdownWithLabel", "radioGroup",
                                          "toggleButton",   "toggleGroup",       "text",              "image",
                                          "rtsp",           "slider",            "pageJumpButton",    "devicePanelButton",
                                          "pageJumpDropdown", "popupMenu"};
constexpr int kGenTypeCount = static_cast<int>(sizeof(kGenComponentTypes) / sizeof(kGenComponentTypes[0]));

std::string genId(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

void genSetIfPresent(Json& map, const char* key, Json value) {
  if (map.contains(key)) map[key] = std::move(value);
}

// Hands out reference ids, turning the requested share of them into ids
// that exist nowhere.
class GenReferences {
 public:
  explicit GenReferences(int brokenPercent) : m_brokenPercent(brokenPercent) {}
  std::string operator()(std::string id) {
    // 37 is coprime to 100: every run of 100 references breaks exactly the
    // requested number, scattered rather than in one block.
    const bool broken = (m_count++ * 37) % 100 < m_brokenPercent;
    return broken ? "missing_" + id : id;
  }

 private:
  int m_brokenPercent;
  long m_count = 0;
};

Json genComponent(int n, int pageIndex, const LayoutGeneratorOptions& o, GenReferences& ref) {
  // Every second component is a button so that groups have members.
  const char* type = (n % 2 == 0) ? "button" : kGenComponentTypes[(n / 2) % kGenTypeCount];
  const double x = static_cast<double>((n * 37) % 1800);
  const double y = static_cast<double>((n * 53) % 1000);
  PlaceholderComponent ph(QString::fromStdString(genId("cmp_", n)), x, y, 120.5, 48.0, n % 5);
  Json map = materializePlaceholderAs(ph, QString::fromLatin1(type))->toJson();
  map["style"] = Json::object({{"opacity", 0.9}, {"corner", 6}});
  if (map.contains("commandId")) map["commandId"] = ref(genId("cmd_", n % o.commands));
  genSetIfPresent(map, "text", Json("Label " + std::to_string(n)));
  if (std::string(type) != "radioGroup" && map.contains("variableId"))
    map["variableId"] = ref(genId("var_", n % o.variables));
  genSetIfPresent(map, "groupIndexValues", Json::object({{"index", n % 8}, {"rowIndex", n % 3}}));
  genSetIfPresent(map, "customValueMappings", Json::object({{"input", std::to_string(n % 16)}}));
  if (map.contains("targetPageId")) map["targetPageId"] = ref(genId("page_", (pageIndex + 1) % o.pages));
  return map;
}

Json genCommand(int n, const LayoutGeneratorOptions& o, GenReferences& ref) {
  static const char* kProtocols[] = {"tcp", "http", "udp", "remote"};
  const std::string protocol = kProtocols[n % 4];
  Json c = Json::object();
  c["id"] = genId("cmd_", n);
  c["name"] = "Command " + std::to_string(n);
  c["type"] = n % 7 == 0 ? "device" : "custom";
  c["protocol"] = protocol;
  c["target"] = n % 3 == 0 ? Json(nullptr) : Json("10.0.0." + std::to_string(n % 250));
  c["port"] = protocol == "http" ? 80 : 4000 + n % 100;
  c["payload"] = "50 57 52 20 4F 4E 0D";
  c["payloadString"] = "PWR ON\r";
  c["payloadFormat"] = n % 5 == 0 ? "hex" : "string";
  c["parameters"] = protocol == "remote" ? Json::object({{"remoteKey", "UP"}, {"scope", "all"}}) : Json(nullptr);
  c["httpMethod"] = protocol == "http" ? Json("post") : Json(nullptr);
  c["httpHeaders"] = protocol == "http" ? Json::object({{"Content-Type", "application/json"}}) : Json(nullptr);
  c["requestTimeout"] = 3000 + n;
  c["folderId"] = n % 2 == 0 ? Json(ref(genId("fld_", n % o.folders))) : Json(nullptr);
  if (protocol == "tcp") c["tcpPreset"] = "rawTcpLine";
  return c;
}

Json genVariable(int n, const LayoutGeneratorOptions& o) {
  static const char* kTypes[] = {"string", "number", "boolean", "list"};
  const int t = n % 4;
  Json v = Json::object();
  v["id"] = genId("var_", n);
  v["name"] = "Variable " + std::to_string(n);
  v["type"] = kTypes[t];
  v["value"] = t == 0 ? Json("on") : t == 1 ? Json(n * 1.5) : t == 2 ? Json(n % 2 == 0) : Json::array({"a", "b", "c"});
  if (n % 3 == 0) v["pageId"] = genId("page_", n % o.pages);
  return v;
}

Json genMacro(int n, const LayoutGeneratorOptions& o, GenReferences& ref) {
  Json steps = Json::array();
  for (int s = 0; s < 6; ++s) {
    Json step = Json::object();
    switch (s % 3) {
      case 0:
        step["commandId"] = ref(genId("cmd_", (n * 6 + s) % o.commands));
        step["parameters"] = Json::object({{"target", "10.0.1.1"}});
        step["condition"] =
            Json::object({{"variableId", genId("var_", n % o.variables)}, {"operator", "equals"}, {"value", 1}});
        break;
      case 1:
        step["delayMs"] = 250;
        break;
      default:
        step["setVariableId"] = ref(genId("var_", (n + s) % o.variables));
        step["setVariableOperation"] = "increment";
        step["setVariableValue"] = 1;
        break;
    }
    steps.push_back(std::move(step));
  }
  Json m = Json::object();
  m["id"] = genId("mac_", n);
  m["name"] = "Macro " + std::to_string(n);
  m["steps"] = std::move(steps);
  m["variables"] = Json::array({Json::object({{"id", "mv"}, {"name", "count"}, {"initialValue", 0}})});
  m["trigger"] = n % 10 == 0 ? "timer" : "manual";
  m["intervalSeconds"] = n % 10 == 0 ? Json(30) : Json(nullptr);
  return m;
}

Json genGroup(int n, const LayoutGeneratorOptions& o, GenReferences& ref) {
  const int perGroup = 8;
  Json members = Json::array();
  for (int k = 0; k < perGroup; ++k) members.push_back(ref(genId("cmp_", ((n * perGroup + k) * 2) % o.components)));
  Json mapping = Json::object({{"placeholderName", "input"}, {"indexName", "index"}, {"indexValue", 0},
                               {"operationType", "offset"}, {"offset", 1.0}});
  Json g = Json::object();
  g["id"] = genId("grp_", n);
  g["name"] = "Group " + std::to_string(n);
  g["componentIds"] = std::move(members);
  g["commandTemplate"] = "ROUTE {{input}} {{output}}";
  g["indexMappings"] = Json::array({mapping});
  g["labelIndexMappings"] = Json::array();
  g["sharedCommandId"] = ref(genId("cmd_", n % o.commands));
  g["gridColumns"] = 4;
  g["customValueMappings"] = Json::object({{"output", "1"}});
  g["protocol"] = "tcp";
  g["target"] = "10.0.0.5";
  g["port"] = 23;
  return g;
}

}  // namespace

Json generateLayoutJson(const LayoutGeneratorOptions& o) {
  GenReferences ref(o.brokenReferencePercent);
  Json doc = Json::object();
  doc["version"] = "1.0.0";
  doc["name"] = "Generated layout";
  doc["canvasWidth"] = 1920.0;
  doc["canvasHeight"] = 1080.0;
  Json pages = Json::array();
  const int perPage = o.pages > 0 ? (o.components + o.pages - 1) / o.pages : 0;
  int n = 0;
  for (int p = 0; p < o.pages; ++p) {
    Json components = Json::array();
    for (int k = 0; k < perPage && n < o.components; ++k, ++n) components.push_back(genComponent(n, p, o, ref));
    pages.push_back(Json::object({{"id", genId("page_", p)},
                                  {"name", "Page " + std::to_string(p + 1)},
                                  {"components", std::move(components)},
                                  {"canvasWidth", 1920.0},
                                  {"canvasHeight", 1080.0}}));
  }
  doc["pages"] = std::move(pages);
  Json variables = Json::array();
  for (int i = 0; i < o.variables; ++i) variables.push_back(genVariable(i, o));
  doc["variables"] = std::move(variables);
  Json commands = Json::array();
  for (int i = 0; i < o.commands; ++i) commands.push_back(genCommand(i, o, ref));
  doc["commands"] = std::move(commands);
  Json macros = Json::array();
  for (int i = 0; i < o.macros; ++i) macros.push_back(genMacro(i, o, ref));
  doc["macros"] = std::move(macros);
  Json groups = Json::array();
  for (int i = 0; i < o.groups; ++i) groups.push_back(genGroup(i, o, ref));
  doc["buttonGroups"] = std::move(groups);
  Json folders = Json::array();
  Json order = Json::array();
  for (int i = 0; i < o.folders; ++i) {
    folders.push_back(Json::object({{"id", genId("fld_", i)}, {"name", "Folder " + std::to_string(i)}}));
    order.push_back("f:" + ref(genId("fld_", i)));
  }
  for (int i = 0; i < o.commands; ++i) order.push_back("c:" + ref(genId("cmd_", i)));
  doc["commandFolders"] = std::move(folders);
  doc["commandOrder"] = std::move(order);
  doc["metadata"] = Json::object({{"showFeedbackBubbles", true},
                                  {"canvasZoom", Json::object({{"wheelZoomEnabled", false}, {"defaultZoom", 1.0}})}});
  doc["infiniteCanvasMode"] = false;
  doc["lastModifiedEpochMs"] = 1700000000000LL;
  return doc;
}

std::string generateLayoutText(const LayoutGeneratorOptions& options) {
  return jsonEncodeUtf8(generateLayoutJson(options));
}

void keepGeneratedLayoutOnLoopback(Json& node) {
  static const QRegularExpression ipv4(QStringLiteral(R"(^\d{1,3}(\.\d{1,3}){3}$)"));
  if (node.is_object()) {
    if (node.contains("trigger")) node["trigger"] = "manual";
    for (auto& child : node) keepGeneratedLayoutOnLoopback(child);
  } else if (node.is_array()) {
    for (auto& child : node) keepGeneratedLayoutOnLoopback(child);
  } else if (node.is_string()) {
    const std::string text = node.get<std::string>();
    if (text.find("://") != std::string::npos) node = "";
    else if (ipv4.match(QString::fromStdString(text)).hasMatch()) node = "127.0.0.1";
  }
}

}  // namespace brelo::bench
