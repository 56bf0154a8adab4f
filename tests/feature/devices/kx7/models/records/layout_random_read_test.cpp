// Randomized reads of layout documents: mutated valid documents and
// arbitrary JSON values never crash the strict reader, fail only with the
// readers' own errors, and whatever reads writes back to JSON that reads
// again to the same text.
#include <gtest/gtest.h>

#include <random>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/ui_component.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace layout_random_read_test {

namespace {

using test::J;

const char* const kFuzzTypes[] = {"button",         "dropdown",          "dropdownWithLabel", "radioGroup",
                                  "toggleButton",   "toggleGroup",       "text",              "image",
                                  "rtsp",           "slider",            "pageJumpButton",    "devicePanelButton",
                                  "pageJumpDropdown", "popupMenu"};

Json fuzzSeedDocument() {
  Json components = Json::array();
  int n = 0;
  for (const char* type : kFuzzTypes) {
    PlaceholderComponent ph(QStringLiteral("c%1").arg(n++), 10.0, 20.0, 100.0, 40.0, 1);
    components.push_back(materializePlaceholderAs(ph, QString::fromLatin1(type))->toJson());
  }
  components.push_back(J(R"({"id":"ph","type":"placeholder","x":0,"y":0,"width":1,"height":1,)"
                         R"("placeholderOriginalType":"slider","placeholderRaw":{"type":"slider","x":"5"}})"));
  Json doc = J(R"({"version":"1.0.0","name":"Seed","canvasWidth":1920,"canvasHeight":1080,
    "variables":[{"id":"v1","name":"V","type":"list","value":"a,b"},{"id":"v2","name":"N","type":"number","value":2,"pageId":"p1"}],
    "commands":[{"id":"k1","name":"K","type":"custom","protocol":"tcp","payload":"PWR\\r","port":23,"parameters":{"a":1},
                 "httpHeaders":{"h":"v"},"udpFrame":"mvtp","appendCrlf":true,"folderId":"f1","tcpPreset":""},
                {"id":"k2","name":"H","type":"custom","protocol":"http","payload":"0x41","payloadFormat":"hex","httpMethod":"PUT",
                 "connectionStrategy":"httpWithBasicAuth","layoutKitId":"kit"}],
    "macros":[{"id":"m1","name":"M","trigger":"timer","intervalSeconds":5,"steps":[
                {"commandId":"k1","condition":{"variableId":"v2","operator":"greaterThan","value":1},
                 "placeholderOverrides":{"p":{"type":"layoutVar","variableId":"v1"}}},
                {"loopType":"for","loopCount":2,"bodySteps":[{"delayMs":5}]},{"stepType":"tcpSend","parameters":{"payload":"x"}}],
               "variables":[{"id":"mv","name":"n","initialValue":1.0,"placeholderName":"p"}]}],
    "buttonGroups":[{"id":"g1","name":"G","componentIds":["c0","c4"],"commandTemplate":"IN{{i}}","protocol":"udp",
                     "indexMappings":[{"placeholderName":"i","indexName":"index","indexValue":1,"offset":2}],
                     "originalLayouts":{"c0":{"x":1,"y":2,"width":3,"height":4}},"udpFrame":"MVTP","optionsList":[1,"a"]}],
    "commandFolders":[{"id":"f1","name":"F"}],"commandOrder":["f:f1","c:k1"],
    "metadata":{"designTarget":{"id":"t"},"x":[1,2.5,null]},"infiniteCanvasMode":true,"lastModifiedEpochMs":5})");
  doc["pages"] = Json::array({Json::object({{"id", "p1"}, {"name", "One"}, {"components", std::move(components)}}),
                              Json::object({{"id", "p2"}, {"name", "Two"}, {"components", Json::array()}})});
  return doc;
}

class FuzzRandom {
 public:
  explicit FuzzRandom(unsigned seed) : m_rng(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

  Json scalar() {
    static const char* const kTexts[] = {"",     "tcp",   "HTTP", "hex",    "1.0.0",  "button", "list", "timer",
                                         "0x1F", "12",    "  MvTp ", "none", "\\r\\n", "\xC3\xA9", "c:k1", "f:f1",
                                         "p1",   "k1",    "v1",    "g1",   "placeholder", "equals"};
    switch (below(9)) {
      case 0: return Json(nullptr);
      case 1: return Json(below(2) == 0);
      case 2: return Json(below(200) - 100);
      case 3: return Json(static_cast<double>(below(2000)) / 7.0 - 100.0);
      case 4: return Json(1.0);
      case 5: return Json(std::numeric_limits<std::int64_t>::max());
      case 6: return Json(1e300 * (below(2) ? 1 : -1));
      case 7: return Json(std::numeric_limits<std::uint64_t>::max());
      default: return Json(kTexts[below(static_cast<int>(std::size(kTexts)))]);
    }
  }

  Json value(int depth) {
    if (depth <= 0 || below(3) > 0) return scalar();
    if (below(2) == 0) {
      Json a = Json::array();
      for (int i = below(4); i > 0; --i) a.push_back(value(depth - 1));
      return a;
    }
    static const char* const kKeys[] = {"id", "name", "type", "x", "y", "width", "height", "value", "pages",
                                        "components", "commands", "protocol", "steps", "zz"};
    Json o = Json::object();
    for (int i = below(5); i > 0; --i) o[kKeys[below(static_cast<int>(std::size(kKeys)))]] = value(depth - 1);
    return o;
  }

  // One random change somewhere in the tree.
  void mutate(Json& node) {
    Json* at = &node;
    for (int depth = 0; depth < 8 && at->is_structured() && !at->empty() && below(4) > 0; ++depth) {
      const int index = below(static_cast<int>(at->size()));
      at = at->is_array() ? &(*at)[static_cast<size_t>(index)] : &(std::next(at->begin(), index)).value();
    }
    switch (below(6)) {
      case 0:
      case 1: *at = value(2); break;
      case 2:
        if (at->is_object() && !at->empty()) at->erase(std::next(at->begin(), below(static_cast<int>(at->size()))).key());
        break;
      case 3:
        if (at->is_array() && !at->empty()) at->push_back(Json((*at)[static_cast<size_t>(below(static_cast<int>(at->size())))]));
        break;
      case 4:
        if (at->is_object()) (*at)["unknownKey"] = value(1);
        break;
      default: *at = scalar(); break;
    }
  }

 private:
  std::mt19937 m_rng;
};

// Reads `doc`; on success checks the second trip. Returns whether it read.
bool fuzzCheck(const Json& doc, int caseIndex) {
  std::unique_ptr<LayoutModel> model;
  try {
    model = LayoutSerializer::deserialize(doc);
  } catch (const LayoutFormatError&) {
    return false;
  } catch (const ComponentError&) {
    return false;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "case " << caseIndex << ": unexpected error kind: " << e.what() << "\n" << doc.dump();
    return false;
  }
  const std::string first = jsonEncodeUtf8(model->toJson());
  try {
    const auto again = LayoutSerializer::deserialize(jsonParseStrict(first));
    const std::string second = jsonEncodeUtf8(again->toJson());
    EXPECT_EQ(second, first) << "case " << caseIndex << "\n" << doc.dump();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "case " << caseIndex << ": written layout does not read again: " << e.what() << "\n" << first;
  }
  return true;
}

TEST(LayoutRandomRead, MutatedDocuments) {
  const Json seed = fuzzSeedDocument();
  ASSERT_TRUE(fuzzCheck(seed, -1));
  FuzzRandom random(20261215);
  int read = 0;
  constexpr int kCases = 4000;
  for (int i = 0; i < kCases; ++i) {
    Json doc = seed;
    for (int m = 1 + random.below(3); m > 0; --m) random.mutate(doc);
    if (fuzzCheck(doc, i)) ++read;
  }
  // Both paths must be exercised: some mutations are tolerated, some refused.
  EXPECT_GT(read, kCases / 20);
  EXPECT_LT(read, kCases);
}

TEST(LayoutRandomRead, ArbitraryValues) {
  FuzzRandom random(7);
  for (int i = 0; i < 3000; ++i) {
    Json doc = random.value(4);
    if (i % 2 == 0) {
      // Arbitrary values under the document's own keys.
      static const char* const kTop[] = {"version", "name", "canvasWidth", "pages", "variables", "commands",
                                         "macros", "buttonGroups", "commandFolders", "commandOrder", "metadata",
                                         "infiniteCanvasMode", "lastModifiedEpochMs"};
      doc = Json::object();
      for (const char* key : kTop) {
        if (random.below(2) == 0) doc[key] = random.value(4);
      }
    }
    fuzzCheck(doc, i);
  }
}

}  // namespace
}  // namespace layout_random_read_test
}  // namespace brelo::kx7
