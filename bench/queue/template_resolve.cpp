// Template resolutions per second of a command with ten placeholders: four
// index mappings (direct, offset, expression, list lookup), three custom
// values and three live variables.
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/commands/command_template_resolver.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

IndexMappingPtr benchMapping(const QString& name, IndexOperationType op) {
  return std::make_shared<IndexMapping>(name, QStringLiteral("index"), 0, op);
}

void BM_TemplateResolve(benchmark::State& state) {
  VariableManager store;
  store.registerVariable(std::make_shared<LayoutVariable>("vol", "vol", VariableType::number, makeJsonPtr(Json(-12.5))));
  store.registerVariable(std::make_shared<LayoutVariable>("mute", "mute", VariableType::boolean, makeJsonPtr(Json(false))));
  store.registerVariable(std::make_shared<LayoutVariable>("src", "src", VariableType::string, makeJsonPtr(Json("HDMI1"))));

  IndexMappingList mappings{benchMapping("out", IndexOperationType::direct),
                            benchMapping("ch", IndexOperationType::offset),
                            benchMapping("addr", IndexOperationType::expression),
                            benchMapping("name", IndexOperationType::listLookup)};
  mappings[1]->offset = 1;
  mappings[2]->expression = QStringLiteral("(index+1)*16");
  mappings[3]->listValues = QStringLiteral("Hall|Lobby|Bar|Stage|Patio");
  const ComponentIndexValues values{{"index", 3}, {"rowIndex", 0}, {"colIndex", 3}};
  const Json custom{{"selectedValue", "HDMI2"}, {"zone", 4}, {"gain", 1.5}};
  const QString templ = QStringLiteral(
      "SET OUT {{out}} CH {{ch}} ADDR {{addr}} NAME {{name}} IN {{selectedValue}} ZONE {{zone}} GAIN {{gain}} "
      "VOL {{var:vol}} MUTE {{var:mute}} SRC {{var:src}}\r\n");

  const CommandTemplateResolver resolver(&store);
  for (auto _ : state) {
    QString out = resolver.resolveTemplate(mappings, templ, {&values, &custom});
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemplateResolve);

}  // namespace
