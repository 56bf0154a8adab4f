#pragma once
// The frame of the layout edit tools' tests and their lookups in a layout.
#include <string>
#include <vector>

#include "common/json.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::test {

class Kx7LayoutEditTest : public Kx7ToolsTest {
 protected:
  // The component with the id on any page of the layout, or null.
  static Json componentIn(const Json& layout, const std::string& id) {
    for (const Json& page : layout.value("pages", Json::array()))
      for (const Json& c : page.value("components", Json::array()))
        if (c.is_object() && c.value("id", Json()) == id) return c;
    return nullptr;
  }

  static Json groupIn(const Json& layout, const std::string& id) {
    for (const Json& g : layout.value("buttonGroups", Json::array()))
      if (g.is_object() && g.value("id", Json()) == id) return g;
    return nullptr;
  }

  static std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  }
};

}  // namespace brelo::test
