// One GET of a 4 KiB JSON answer through the shared HTTP service from a
// loopback device, beside the same GET on a bare QNetworkAccessManager: the
// service's own cost per request (host check, phase timers, size cap, text
// decoding, log texts).
// Binds 127.0.106.1:80: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoroNetworkReply>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace shared_http_bench {

brelo::test::HttpFake& device() {
  static brelo::test::HttpFake* fake = [] {
    auto* f = new brelo::test::HttpFake(QHostAddress(QStringLiteral("127.0.106.1")), 80);
    QByteArray body = "{\"data\":[";
    while (body.size() < 4096) body += "{\"port\":1,\"name\":\"Input 1\"},";
    body.chop(1);
    body += "]}";
    f->onText("GET", QStringLiteral("/status"), 200, body, "application/json; charset=utf-8");
    if (!f->listen()) {
      delete f;
      return static_cast<brelo::test::HttpFake*>(nullptr);
    }
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.106.1:80 (run as root inside unshare --net)");
  return *fake;
}

void BM_SharedHttpGet(benchmark::State& state) {
  const QString url = device().url(QStringLiteral("/status"));
  for (auto _ : state) {
    const brelo::HttpResponse r = brelo::test::run(brelo::SharedHttpService::get(url));
    if (r.statusCode != 200 || r.text.size() < 4096) {
      state.SkipWithError("no answer");
      break;
    }
    if (device().requestCount() > 1000) device().clearRequests();
  }
}
BENCHMARK(BM_SharedHttpGet)->Unit(benchmark::kMicrosecond);

QCoro::Task<qsizetype> bareGet(QNetworkAccessManager& nam, QUrl url) {
  QNetworkReply* reply = nam.get(QNetworkRequest(url));
  co_await qCoro(reply).waitForFinished();
  const QString text = QString::fromUtf8(reply->readAll());
  reply->deleteLater();
  co_return text.size();
}

void BM_SharedHttpGet_Floor(benchmark::State& state) {
  const QUrl url(device().url(QStringLiteral("/status")));
  QNetworkAccessManager nam;
  for (auto _ : state) {
    if (brelo::test::run(bareGet(nam, url)) < 4096) {
      state.SkipWithError("no answer");
      break;
    }
    if (device().requestCount() > 1000) device().clearRequests();
  }
}
BENCHMARK(BM_SharedHttpGet_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace shared_http_bench
