// A 32 x 32 button grid generated and placed on the first page of the
// generated 2,000-component layout, and the same grid resized to 16 x 16.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/json.h"
#include "feature/devices/kx7/editor/component_palette.h"
#include "feature/devices/kx7/editor/layout_editor_chrome.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/editor/row_grid_group_resize.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/variables/variable_bindings.h"
#include "layout_generator.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

const Json& benchLayoutJson() {
  static const Json doc = brelo::bench::generateLayoutJson();
  return doc;
}

RowGridDialogResult grid32(const LayoutModel& layout) {
  ButtonGridDialogResult g;
  g.rows = 32;
  g.columns = 32;
  g.rowIndexMapping = std::make_shared<IndexMapping>(QStringLiteral("rowIndex"), QStringLiteral("rowIndex"), 0,
                                                     IndexOperationType::direct);
  g.colIndexMapping = std::make_shared<IndexMapping>(QStringLiteral("colIndex"), QStringLiteral("colIndex"), 0,
                                                     IndexOperationType::direct);
  g.labelTemplate = QStringLiteral("R{{rowIndex}} C{{colIndex}}");
  g.command = layout.commands->isEmpty() ? nullptr : layout.commands->first();
  return RowGridDialogResult::fromButtonGrid(g);
}

// What the layout page does with a generated batch: move it to the origin,
// append the cells with their variables, add the group.
void place(LayoutModel& layout, OperationPage& page, const RowGridGeneration& made) {
  LayoutEditorChrome::offsetComponentsToOrigin(made.components);
  for (const auto& c : made.components) {
    page.components.append(c);
    ensureVariablesForComponent(*c, page.id, layout);
  }
  layout.addGroup(made.group);
}

void BM_GenerateGrid32x32(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<LayoutModel> layout = LayoutModel::fromJson(benchLayoutJson());
    const OperationPagePtr page = layout->pages->first();
    const RowGridDialogResult request = grid32(*layout);
    state.ResumeTiming();
    const RowGridOutcome out = createRowOrGrid(request, &ComponentPalette::generateId);
    place(*layout, *page, *out.generated);
    benchmark::DoNotOptimize(page->components.size());
    state.PauseTiming();
    layout.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_GenerateGrid32x32)->Unit(benchmark::kMillisecond);

void BM_ResizeGroup32to16(benchmark::State& state) {
  std::unique_ptr<LayoutModel> layout = LayoutModel::fromJson(benchLayoutJson());
  const OperationPagePtr page = layout->pages->first();
  const RowGridOutcome out = createRowOrGrid(grid32(*layout), &ComponentPalette::generateId);
  place(*layout, *page, *out.generated);
  const ButtonGroup& group = *out.generated->group;
  for (auto _ : state) {
    auto result = resizeGridTopology(page->components, group, 16, 16);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_ResizeGroup32to16)->Unit(benchmark::kMillisecond);

}  // namespace
