// A fast sweep of 127.0.0.1..254 with ten answering hosts: through the scan
// service and the scanner controller (row updates, throttled notifications),
// against bare QTcpSocket connects to the same addresses in the same batches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>

#include "fakes/tcp_line_fake.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"
#include "support/test_support.h"

namespace {

using namespace brelo::network_scanner;

constexpr int kAnswering = 10;

// Ten listeners on port 80 of 127.0.0.10, .20, ... .100, made once.
void ensureListeners() {
  static std::vector<std::unique_ptr<brelo::test::TcpLineFake>> listeners;
  if (!listeners.empty()) return;
  for (int i = 1; i <= kAnswering; ++i) {
    auto fake = std::make_unique<brelo::test::TcpLineFake>(brelo::test::TcpLineFake::Mode::Silent);
    fake->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i * 10)), 80);
    listeners.push_back(std::move(fake));
  }
}

QStringList sweepAddresses() { return *IpRange::enumerate(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.254")); }

void BM_ScanSweep254(benchmark::State& state) {
  ensureListeners();
  ScannerControllerEnv env = ScannerControllerEnv::standard();
  env.wifiAddress = [] { return std::optional<QString>(); };
  env.saveSession = [](QStringList, QStringList) -> QCoro::Task<void> { co_return; };
  int alive = 0;
  for (auto _ : state) {
    NetworkScannerController controller(env);
    controller.setAutoEnrich(false);
    controller.setStartIp(QStringLiteral("127.0.0.1"));
    controller.setEndIp(QStringLiteral("127.0.0.254"));
    int notifications = 0;
    QObject::connect(&controller, &NetworkScannerController::changed, [&] {
      ++notifications;
      benchmark::DoNotOptimize(controller.visibleHosts().size());
    });
    brelo::test::run(controller.startScan());
    alive = controller.aliveCount();
    benchmark::DoNotOptimize(notifications);
  }
  if (alive != kAnswering) state.SkipWithError("the sweep did not find the ten listeners");
  state.counters["alive"] = alive;
}
BENCHMARK(BM_ScanSweep254)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bare connects, `batch` addresses at a time, each batch finished whole.
void BM_ScanSweep254_Floor(benchmark::State& state) {
  ensureListeners();
  const QStringList addresses = sweepAddresses();
  const int batch = int(state.range(0));
  int connected = 0;
  for (auto _ : state) {
    connected = 0;
    for (int offset = 0; offset < addresses.size(); offset += batch) {
      const int count = std::min<int>(batch, int(addresses.size()) - offset);
      std::vector<std::unique_ptr<QTcpSocket>> sockets;
      int pending = count;
      QEventLoop loop;
      for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::connected, &loop, [&, s] {
          ++connected;
          s->close();
          if (--pending == 0) loop.quit();
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [&] {
          if (--pending == 0) loop.quit();
        });
        s->connectToHost(addresses[offset + i], 80);
        sockets.push_back(std::move(socket));
      }
      if (pending > 0) loop.exec();
    }
  }
  if (connected != kAnswering) state.SkipWithError("the floor did not reach the ten listeners");
}
BENCHMARK(BM_ScanSweep254_Floor)->Arg(48)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
