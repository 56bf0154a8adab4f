#include "canvas/canvas_bench_pages.h"

#include <string>

#include "common/json.h"
#include "layout_generator.h"

namespace brelo::bench {

std::shared_ptr<kx7::LayoutModel> generatedCanvasPage(int components) {
  LayoutGeneratorOptions o;
  o.pages = 1;
  o.components = components;
  Json doc = generateLayoutJson(o);
  keepGeneratedLayoutOnLoopback(doc);
  return std::shared_ptr<kx7::LayoutModel>(kx7::LayoutModel::fromJson(doc).release());
}

}  // namespace brelo::bench
