// The control panel's Commands tab with 500 commands in 10 folders: opened
// and drawn offscreen, and one keystroke in its filter.
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "bench_events.h"
#include "feature/devices/kx7/device.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/ui/command_library_page.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

constexpr int kCommands = 500;
constexpr int kFolders = 10;

std::shared_ptr<LayoutModel> libraryLayout() {
  std::shared_ptr<LayoutModel> layout(LayoutModel::empty());
  for (int f = 0; f < kFolders; ++f) {
    const QString id = QStringLiteral("f%1").arg(f);
    layout->commandFolders->push_back(std::make_shared<CommandFolder>(id, QStringLiteral("Rack %1").arg(f)));
    layout->commandOrder->push_back(QStringLiteral("f:") + id);
  }
  for (int i = 0; i < kCommands; ++i) {
    LayoutCommand::CustomArgs a;
    a.id = QStringLiteral("cmd%1").arg(i);
    a.name = QStringLiteral("Receiver %1 input %2").arg(i / 8).arg(i % 8);
    a.payload = QStringLiteral("SET IN %1\\r").arg(i % 8);
    a.target = QStringLiteral("127.0.0.%1").arg(i % 200 + 2);
    a.port = 23;
    LayoutCommandPtr c = LayoutCommand::custom(a);
    c->folderId = QStringLiteral("f%1").arg(i % kFolders);
    layout->commands->push_back(c);
    layout->commandOrder->push_back(QStringLiteral("c:") + a.id);
  }
  return layout;
}

std::unique_ptr<CommandLibraryPage> openPage(const std::shared_ptr<Device>& device,
                                             const std::shared_ptr<LayoutModel>& layout, bool expanded) {
  CommandLibraryPageArgs args;
  args.device = device;
  args.sharedModel = layout;
  auto page = std::make_unique<CommandLibraryPage>(std::move(args));
  page->resize(960, 720);
  page->show();
  bench::spinUntil([&] { return !page->state().isLoading(); });
  if (expanded) page->state().setAllFoldersExpanded(true);
  page->repaint();
  return page;
}

// Opening the tab as the device page does: every section starts closed.
void BM_CommandLibraryOpen500(benchmark::State& state) {
  auto device = std::make_shared<Device>();
  const auto layout = libraryLayout();
  for (auto _ : state) {
    auto page = openPage(device, layout, false);
    benchmark::DoNotOptimize(page.get());
  }
}
BENCHMARK(BM_CommandLibraryOpen500)->Unit(benchmark::kMillisecond);

// The same with every section open (all 500 rows built and drawn).
void BM_CommandLibraryOpen500Expanded(benchmark::State& state) {
  auto device = std::make_shared<Device>();
  const auto layout = libraryLayout();
  for (auto _ : state) {
    auto page = openPage(device, layout, true);
    benchmark::DoNotOptimize(page.get());
  }
}
BENCHMARK(BM_CommandLibraryOpen500Expanded)->Unit(benchmark::kMillisecond);

// One keystroke: the list rebuilt for the new filter text and drawn.
void BM_CommandLibraryFilter500(benchmark::State& state) {
  auto device = std::make_shared<Device>();
  const auto layout = libraryLayout();
  auto page = openPage(device, layout, false);
  bool longer = false;
  for (auto _ : state) {
    // Alternates "input 3" and "input 37" so each pass changes the text.
    page->filterField()->setText(longer ? QStringLiteral("input 37") : QStringLiteral("input 3"));
    page->repaint();
    longer = !longer;
  }
}
BENCHMARK(BM_CommandLibraryFilter500)->Unit(benchmark::kMillisecond);

}  // namespace
