// A 2x2 preset with a playlist applied by the "-19" decoder client to the
// loopback decoder fake (four requests with pre-emptive digest headers, the
// XML replies parsed and the queries built), beside the same four GETs with
// precomputed Authorization headers sent one after another by a bare
// QNetworkAccessManager.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "common/json.h"
#include "fakes/vorrin_decoder_fake.h"
#include "feature/devices/remotes/vorrin4716/digest_auth_interceptor.h"
#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using brelo::remotes::DigestAuthInput;
using brelo::remotes::DigestAuthInterceptor;
using brelo::remotes::VorrinDecoderRmw;
using brelo::remotes::VorrinLayoutPreset;
using brelo::remotes::VorrinPlaylistUri;

brelo::test::VorrinDecoderFake& decoder() {
  static brelo::test::VorrinDecoderFake* fake = [] {
    auto* f = new brelo::test::VorrinDecoderFake(QStringLiteral("127.0.192.1"));
    f->listen();
    return f;
  }();
  return *fake;
}

void forget() {
  decoder().clearQueries();
  decoder().clearLog();
}

VorrinLayoutPreset preset() {
  QList<VorrinPlaylistUri> slotList;
  for (int i = 0; i < 4; ++i) slotList.append({QStringLiteral("rtsp://127.0.192.9/stream/%1").arg(i), {}, {}, {}});
  return VorrinLayoutPreset(QStringLiteral("bench"), QStringLiteral("Bench"), 4,
                            VorrinLayoutPreset::builtin2x2().windows(), false, slotList);
}

void BM_DecoderApplyPreset(benchmark::State& state) {
  brelo::remotes::Vorrin4716Client client(decoder().host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
  // The first challenge is answered before timing: requests are pre-emptive from then on.
  brelo::test::run(client.getStatus());
  const VorrinLayoutPreset p = preset();
  for (auto _ : state) {
    const brelo::remotes::VorrinCgiResult r = brelo::test::run(client.applyLayoutPreset(p));
    if (!r.ok) state.SkipWithError(r.message.value_or(QString()).toStdString().c_str());
    if (decoder().queries().size() > 4000) forget();
  }
  forget();
}
BENCHMARK(BM_DecoderApplyPreset)->Unit(benchmark::kMicrosecond);

void BM_DecoderApplyPreset_Floor(benchmark::State& state) {
  // The nonce comes from one challenge; the four headers are computed once.
  brelo::remotes::Vorrin4716Client primer(decoder().host(), QStringLiteral("tewpo"), QStringLiteral("admin"));
  brelo::test::run(primer.getStatus());
  const VorrinLayoutPreset p = preset();
  const brelo::remotes::VorrinPlaylist playlist{4, *p.playlistSlots()};
  const brelo::remotes::VorrinVopos vopos{1920, 1080, 4, 0, p.windows()};
  const QStringList targets{
      QStringLiteral("/get_playlist"),
      VorrinDecoderRmw::pathWithQuery(QStringLiteral("/set_playlist"), VorrinDecoderRmw::toSetPlaylistQuery(playlist)),
      QStringLiteral("/get_vopos"),
      VorrinDecoderRmw::pathWithQuery(QStringLiteral("/set_vopos"),
                                      VorrinDecoderRmw::toSetVoposQuery(
                                          vopos, brelo::remotes::VorrinDecoderCapabilities::vorrin4716()))};
  QList<QNetworkRequest> requests;
  for (const QString& target : targets) {
    DigestAuthInput in{QStringLiteral("admin"), decoder().challenge.realm, QStringLiteral("tewpo"),
                       QStringLiteral("GET"), target, decoder().nonce(), 1, QStringLiteral("0123456789abcdef"),
                       QStringLiteral("auth"), brelo::test::VorrinDecoderFake::md5Hex("opaque"), QStringLiteral("MD5")};
    QNetworkRequest req(QUrl(QStringLiteral("http://") + decoder().host() + target, QUrl::TolerantMode));
    req.setRawHeader("Authorization", DigestAuthInterceptor::buildAuthorization(in).toUtf8());
    requests.append(req);
  }
  QNetworkAccessManager manager;
  for (auto _ : state) {
    int done = 0;
    bool failed = false;
    QEventLoop loop;
    std::function<void()> next = [&] {
      QNetworkReply* reply = manager.get(requests[done]);
      QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
        reply->deleteLater();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) failed = true;
        reply->readAll();
        if (++done < int(requests.size())) next();
        else loop.quit();
      });
    };
    next();
    // The same event-loop wait as the client's run, bounded.
    QTimer::singleShot(20s, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    if (done != int(requests.size()) || failed) state.SkipWithError("requests not answered with 200");
    if (decoder().queries().size() > 4000) forget();
  }
  forget();
}
BENCHMARK(BM_DecoderApplyPreset_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
