#include "canvas/canvas_bench_pages.h"

#include <string>

#include "common/json.h"
#include "layout_generator.h"

namespace brelo::bench {

namespace {

void blankUrls(Json& node) {
  if (node.is_object() || node.is_array()) {
    for (auto& child : node) blankUrls(child);
  } else if (node.is_string() && node.get<std::string>().find("://") != std::string::npos) {
    node = "";
  }
}

}  // namespace

std::shared_ptr<kx7::LayoutModel> generatedCanvasPage(int components) {
  LayoutGeneratorOptions o;
  o.pages = 1;
  o.components = components;
  Json doc = generateLayoutJson(o);
  blankUrls(doc["pages"]);
  return std::shared_ptr<kx7::LayoutModel>(kx7::LayoutModel::fromJson(doc).release());
}

}  // namespace brelo::bench
