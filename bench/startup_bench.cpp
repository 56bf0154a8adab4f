// Start-up up to the shown window with the home page in front (1,000 stored
// devices; the list may still be loading), beside a bare application window
// and the same window showing one line of text. Each iteration's tear-down
// (window, application object, the store's close) is not start-up: it runs
// with the clock paused, in every figure alike.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QCoroTask>

#include "app/main_window.h"
#include "common/app_paths.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/driver_registry.h"
#include "feature/mcp/mcp_listen_settings.h"
#include "services/stream/media_engine.h"
#include "startup/startup_sequence.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace {

using namespace brelo;

void seedStore(int count) {
  QCoro::waitFor(DeviceData::initDatabase());
  QCoro::waitFor(AppData::set("listorder_densified_v1", "true"));
  QCoro::waitFor(ProductData::getAllProduct());
  const ProductItem product = ProductData::allProducts().front();
  QList<DeviceItem> batch;
  for (int i = 0; i < count; ++i) {
    DeviceItem d;
    d.modelid = product.id;
    d.kxId = product.kxId;
    d.kxIdAlt = product.kxIdAlt;
    d.displayName = product.displayName;
    d.tag = QStringLiteral("Device %1").arg(i);
    d.ipaddr = "10.1.0.1";
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("pw");
    d.portnamelist = R"({"inputs":{},"outputs":{}})";
    d.listorder = i;
    batch.push_back(d);
  }
  QCoro::waitFor(DeviceData::insertDevices(batch));
  // An installation that has started before: the listener's credentials
  // exist, so no timed start pays their one-time key derivation.
  QCoro::waitFor(McpListenSettings::load());
  DeviceData::resetForTests();
}

void waitShown(QWidget& w) {
  w.show();
  while (!w.isVisible()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// Counts the paint events a widget receives.
struct PaintCount : QObject {
  explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

int g_argc = 1;
char g_arg0[] = "bench_startup";
char* g_argv[] = {g_arg0, nullptr};

// One start per iteration, from no application object (the toolkit start is
// part of start-up and of the floors): `start` builds and shows a window, or
// gives none when the start failed. The window, the application object and
// the store they opened go with the clock paused.
template <typename Start>
void timedStarts(benchmark::State& state, Start start) {
  for (auto _ : state) {
    auto app = std::make_unique<QApplication>(g_argc, g_argv);
    std::unique_ptr<QWidget> window = start(*app);
    const bool started = window != nullptr;
    // A start that failed has ended the run (the clock may not be paused then).
    if (!started) {
      app.reset();
      DeviceData::resetForTests();
      break;
    }
    state.PauseTiming();
    window.reset();
    app.reset();
    DeviceData::resetForTests();
    state.ResumeTiming();
  }
}

void BM_StartupToFirstShow(benchmark::State& state) {
  QTemporaryDir dir;
  AppPaths::overrideRoot(dir.path());
  {
    QApplication seedApp(g_argc, g_argv);
    seedStore(1000);
  }
  timedStarts(state, [&state](QApplication& app) -> std::unique_ptr<QWidget> {
    theme::applyTheme(app);
    // As startApplication: the window is made first and shown only once the
    // start-up sequence has ended, with the home page pushed just before.
    auto window = std::make_unique<MainWindow>();
    StartupOptions options;
    options.initMediaEngine = [] { MediaEngine::ensureInitialized(); };
    QCoro::waitFor(StartupSequence::run(options));
    window->restoreSavedGeometry();
    window->openHome();
    window->show();
    Page* home = window->navigator()->currentPage();
    if (!home || window->currentRouteName() != QLatin1String("/")) {
      state.SkipWithError("home page not opened");
      return nullptr;
    }
    // Ends with the home page's first frame, as the event loop draws it; its
    // list loads after it.
    PaintCount painted(home);
    for (int turn = 0; painted.count == 0 && turn < 1000; ++turn) QCoreApplication::processEvents();
    if (painted.count == 0) {
      state.SkipWithError("home page not painted");
      return nullptr;
    }
    if (!home->isVisible()) {
      state.SkipWithError("home page not shown");
      return nullptr;
    }
    return window;
  });
  DeviceData::resetForTests();
  AppPaths::overrideRoot(QString());
}
BENCHMARK(BM_StartupToFirstShow)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstShow_Floor(benchmark::State& state) {
  timedStarts(state, [](QApplication&) -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<QMainWindow>();
    window->resize(900, 640);
    waitShown(*window);
    return window;
  });
}
BENCHMARK(BM_StartupToFirstShow_Floor)->Unit(benchmark::kMillisecond);

// The same window with one line of text: the first text on screen starts the
// font system (its configuration and cache), which no window with words avoids.
void BM_StartupToFirstShow_FloorWithText(benchmark::State& state) {
  timedStarts(state, [](QApplication&) -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QLabel(QStringLiteral("Brelo")));
    window->resize(900, 640);
    waitShown(*window);
    return window;
  });
}
BENCHMARK(BM_StartupToFirstShow_FloorWithText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  brelo::DebugLog::setEcho(false);
  brelo::installDriverRegistry();
  {
    QCoreApplication probe(argc, argv);
    brelo::Assets::setRoot(QCoreApplication::applicationDirPath() + "/../bin");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
