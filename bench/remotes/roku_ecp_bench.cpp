// A burst of 50 Roku key presses queued on the controller's send chain and
// sent in order to the loopback ECP player, beside the same 50 bodiless
// POSTs sent one after another with a bare QNetworkAccessManager.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "common/async/start_detached.h"
#include "fakes/roku_ecp_fake.h"
#include "feature/devices/remotes/roku/roku_remote_controller.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
constexpr int kBurst = 50;

brelo::test::RokuEcpFake& player() {
  static brelo::test::RokuEcpFake* fake = [] {
    auto* f = new brelo::test::RokuEcpFake(QStringLiteral("127.0.43.40"));
    f->listen();
    return f;
  }();
  return *fake;
}

void BM_RokuKeyBurst(benchmark::State& state) {
  brelo::RokuRemoteController controller(std::make_shared<brelo::RokuEcpClient>(player().host()));
  for (auto _ : state) {
    player().keys.clear();
    int done = 0;
    auto one = [](brelo::RokuRemoteController* c, int* done) -> QCoro::Task<void> {
      co_await c->send(brelo::RemoteKey::right);
      ++*done;
    };
    for (int i = 0; i < kBurst; ++i) brelo::startDetached(one(&controller, &done), QStringLiteral("burst"));
    if (!brelo::test::waitUntil([&] { return done == kBurst; }, 20s)) state.SkipWithError("burst not sent");
  }
  player().http.clearRequests();
}
BENCHMARK(BM_RokuKeyBurst)->Unit(benchmark::kMillisecond);

void BM_RokuKeyBurst_Floor(benchmark::State& state) {
  QNetworkAccessManager manager;
  const QUrl url(QStringLiteral("http://%1:8060/keypress/Right").arg(player().host()));
  for (auto _ : state) {
    // Each POST starts when the previous one has finished.
    int done = 0;
    std::function<void()> next = [&] {
      QNetworkReply* reply = manager.post(QNetworkRequest(url), QByteArray());
      QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
        reply->deleteLater();
        if (++done < kBurst) next();
      });
    };
    next();
    if (!brelo::test::waitUntil([&] { return done == kBurst; }, 20s)) state.SkipWithError("burst not answered");
  }
  player().http.clearRequests();
}
BENCHMARK(BM_RokuKeyBurst_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
