#pragma once
// The seed layout and the mutations of the randomized lenient tests.
#include <limits>
#include <random>
#include <string>

#include "common/json.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "lenient_test_util.h"

namespace brelo::kx7::lenient_test {

inline const char* const kRandomComponentTypes[] = {
    "button", "dropdown",       "dropdownWithLabel", "radioGroup",       "toggleButton", "toggleGroup", "text",
    "image",  "rtsp",           "slider",            "pageJumpButton",   "devicePanelButton", "pageJumpDropdown",
    "popupMenu"};

// A valid layout of every component type, with references between entries.
inline Json randomSeedLayout() {
  Json pages = Json::array();
  for (int p = 0; p < 2; ++p) {
    Json components = Json::array();
    int n = 0;
    for (const char* type : kRandomComponentTypes) {
      ++n;
      PlaceholderComponent ph(QStringLiteral("p%1c%2").arg(p).arg(n - 1), 10.0 * n, 20.0, 100.0, 40.0, n);
      Json c = materializePlaceholderAs(ph, QString::fromLatin1(type))->toJson();
      if (c.contains("commandId")) c["commandId"] = "k1";
      if (c.contains("variableId")) c["variableId"] = "v1";
      if (c.contains("targetPageId")) c["targetPageId"] = "page1";
      components.push_back(std::move(c));
    }
    components.push_back(J(R"({"id":"ph)" + std::to_string(p) +
                           R"(","type":"placeholder","x":0,"y":0,"width":5,"height":5,)"
                           R"("placeholderOriginalType":"gizmo","placeholderRaw":{"type":"gizmo","x":1}})"));
    pages.push_back(Json::object({{"id", "page" + std::to_string(p)},
                                  {"name", "Page " + std::to_string(p)},
                                  {"components", std::move(components)},
                                  {"canvasWidth", 1280},
                                  {"canvasHeight", 800}}));
  }
  Json doc = J(R"({"version":"1.0.0","name":"Random","canvasWidth":1920,"canvasHeight":1080,
    "variables":[{"id":"v1","name":"Level","type":"number","value":3},{"id":"v2","name":"Mode","type":"list","value":"a,b"}],
    "commands":[{"id":"k1","name":"Power","type":"custom","protocol":"tcp","payload":"PWR\\r","port":23,"folderId":"f1"},
                {"id":"k2","name":"Get","type":"custom","protocol":"http","payload":"/x","httpMethod":"GET",
                 "reauthCommandId":"k1"}],
    "macros":[{"id":"m1","name":"Start","steps":[{"commandId":"k1"},{"delayMs":10}]}],
    "buttonGroups":[{"id":"g1","name":"Inputs","componentIds":["p0c0","p1c0"],"commandTemplate":"IN{{i}}",
                     "sharedCommandId":"k2",
                     "indexMappings":[{"placeholderName":"i","indexName":"index","indexValue":1}]}],
    "commandFolders":[{"id":"f1","name":"Main"}],"commandOrder":["f:f1","c:k1","c:k2"],
    "metadata":{"note":"seed"},"infiniteCanvasMode":false,"lastModifiedEpochMs":1700000000000})");
  doc["pages"] = std::move(pages);
  return doc;
}

class LenientRandom {
 public:
  explicit LenientRandom(unsigned seed) : m_rng(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

  Json scalar() {
    static const char* const kTexts[] = {"",       "k1",      "k2",    "m1",          "v1",   "page0", "p0c0",
                                         "gone",   "button",  "Button", "placeholder", "1.0.0", "2.0.0", "c:gone",
                                         "f:gone", "\xC3\xA9", "x"};
    switch (below(12)) {
      case 0: return Json(nullptr);
      case 1: return Json(below(2) == 0);
      case 2: return Json(below(100) - 50);
      case 3: return Json(std::numeric_limits<double>::quiet_NaN());
      case 4: return Json(std::numeric_limits<double>::infinity() * (below(2) ? 1 : -1));
      case 5: return Json(1e308 * (below(2) ? 1 : -1));
      case 6: return Json(std::numeric_limits<std::int64_t>::min());
      case 7: return Json(std::numeric_limits<std::uint64_t>::max());
      case 8: return Json(-0.0);
      case 9: return Json::array();
      case 10: return Json::object();
      default: return Json(kTexts[below(static_cast<int>(std::size(kTexts)))]);
    }
  }

  // A random node of the tree (the root included).
  Json& pick(Json& root) {
    Json* at = &root;
    for (int depth = 0; depth < 9 && at->is_structured() && !at->empty() && below(5) > 0; ++depth) {
      const auto index = static_cast<size_t>(below(static_cast<int>(at->size())));
      at = at->is_array() ? &(*at)[index] : &std::next(at->begin(), static_cast<std::ptrdiff_t>(index)).value();
    }
    return *at;
  }

  void mutate(Json& doc) {
    Json& at = pick(doc);
    switch (below(8)) {
      case 0:
      case 1: at = scalar(); break;
      case 2:  // drop a key
        if (at.is_object() && !at.empty()) at.erase(std::next(at.begin(), below(static_cast<int>(at.size()))).key());
        break;
      case 3:  // duplicate an entry: duplicate ids
        if (at.is_array() && !at.empty()) at.push_back(Json(at[static_cast<size_t>(below(static_cast<int>(at.size())))]));
        break;
      case 4:  // dangle or retarget a reference
        if (at.is_object()) {
          static const char* const kRefs[] = {"commandId", "macroId", "variableId", "targetPageId", "folderId",
                                              "sharedCommandId", "reauthCommandId", "id", "type"};
          at[kRefs[below(static_cast<int>(std::size(kRefs)))]] = scalar();
        }
        break;
      case 5:  // cut a list short
        if (at.is_array() && !at.empty()) at.erase(at.begin() + below(static_cast<int>(at.size())), at.end());
        break;
      case 6: at = Json::array({Json(at)}); break;
      default:
        if (at.is_object()) at["unexpected"] = scalar();
        break;
    }
  }

 private:
  std::mt19937 m_rng;
};

}  // namespace brelo::kx7::lenient_test
