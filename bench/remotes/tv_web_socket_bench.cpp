// TV WebSocket open: through the permissive client with a stored pin (the
// fingerprint check included) beside a bare QWebSocket that ignores every
// certificate error, both to the same loopback TLS TV until connected.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QHostAddress>
#include <QWebSocket>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "fakes/tv_web_socket_fake.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

brelo::test::TvWebSocketFake& tv() {
  static brelo::test::TvWebSocketFake* fake = [] {
    auto* f = new brelo::test::TvWebSocketFake;
    f->listen(QHostAddress(QStringLiteral("127.0.41.1")));
    return f;
  }();
  return *fake;
}

QCoro::Task<bool> openPinned(const QUrl& url, const QString& pin) {
  const brelo::TvTlsClient client = brelo::InsecureWebSocket::createPermissiveClient({}, pin);
  std::unique_ptr<QWebSocket> socket(brelo::InsecureWebSocket::connect(url, client));
  bool ok = true;
  try {
    co_await brelo::InsecureWebSocket::waitOpen(socket.get(), 5s);
  } catch (...) {
    ok = false;
  }
  socket->abort();
  co_return ok;
}

void BM_TvWebSocketOpen(benchmark::State& state) {
  const QUrl url = tv().url();
  const QString pin = tv().fingerprint();
  for (auto _ : state)
    if (!brelo::test::run(openPinned(url, pin))) state.SkipWithError("not opened");
}
BENCHMARK(BM_TvWebSocketOpen)->Unit(benchmark::kMillisecond);

QCoro::Task<bool> openBare(const QUrl& url) {
  QWebSocket socket;
  QObject::connect(&socket, &QWebSocket::sslErrors, &socket, [&socket] { socket.ignoreSslErrors(); });
  socket.open(url);
  const bool ok = co_await brelo::preciseWaitForSignal(&socket, &QWebSocket::connected, 5s);
  socket.abort();
  co_return ok;
}

void BM_TvWebSocketOpen_Floor(benchmark::State& state) {
  const QUrl url = tv().url();
  for (auto _ : state)
    if (!brelo::test::run(openBare(url))) state.SkipWithError("not opened");
}
BENCHMARK(BM_TvWebSocketOpen_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  brelo::DebugLog::setEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
