#pragma once
// Layouts the store's strict reader refuses although they are JSON objects
// with sound ports, with the reader's words: stored as sent, each would be
// read in part or as one empty default page. Tests of each way a layout
// comes in (a sync, the web page, the raw import, an MCP save) run the same
// table; `wholeLayout` is the same layout as it reads whole.
#include <vector>

#include "common/json.h"

namespace brelo::test {

// One page "Main" holding the button "b1", with the page's canvas as given.
inline Json wholeLayout(const Json& pageWidth = 1280, const Json& pageHeight = 720) {
  const Json button{{"id", "b1"}, {"type", "button"}, {"text", "Go"}, {"x", 10},
                    {"y", 10},    {"width", 100},     {"height", 60}};
  const Json page{{"id", "p1"},
                  {"name", "Main"},
                  {"components", Json::array({button})},
                  {"canvasWidth", pageWidth},
                  {"canvasHeight", pageHeight}};
  return Json{{"version", "1.0.0"},  {"name", "Hall"},          {"canvasWidth", 1280},
              {"canvasHeight", 720}, {"pages", Json::array({page})}};
}

struct UnreadLayoutCase {
  const char* name;
  Json layout;
  const char* reason;  // the strict reader's refusal
};

inline const std::vector<UnreadLayoutCase>& unreadLayoutCases() {
  static const std::vector<UnreadLayoutCase> cases = [] {
    const char* width = "OperationPage: \"canvasWidth\" must be a number or null";
    const char* height = "OperationPage: \"canvasHeight\" must be a number or null";
    const auto withVersion = [](const Json& version) {
      Json layout = wholeLayout();
      layout["version"] = version;
      return layout;
    };
    return std::vector<UnreadLayoutCase>{
        {"a page width written as a text", wholeLayout("1280"), width},
        {"a page width \"NaN\"", wholeLayout("NaN"), width},
        {"a page width that is an object", wholeLayout(Json::object()), width},
        {"a page width that is a list", wholeLayout(Json::array({1280})), width},
        {"a page width that is a boolean", wholeLayout(true), width},
        {"a page height written as a text", wholeLayout(1280, "720"), height},
        {"a page height that is a boolean", wholeLayout(1280, false), height},
        {"an empty version", withVersion(""), "Unsupported layout version: "},
        {"another version", withVersion("9.9.9"), "Unsupported layout version: 9.9.9"},
        {"a version that is a number", withVersion(5), "LayoutModel: \"version\" must be a text or null"},
    };
  }();
  return cases;
}

}  // namespace brelo::test
