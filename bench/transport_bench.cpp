// Transport figures: the one-shot TCP sender's round trip beside a bare
// QTcpSocket round trip to the same loopback echo device, and mvTp frames
// encoded and decoded per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QCoroAbstractSocket>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/tcp.h"
#include "fakes/tcp_line_fake.h"
#include "services/mvtp/mvtp_codec.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

brelo::test::TcpLineFake& echoDevice() {
  static brelo::test::TcpLineFake* fake = [] {
    auto* f = new brelo::test::TcpLineFake(brelo::test::TcpLineFake::Mode::Echo);
    f->listen(QHostAddress::LocalHost, 0);
    return f;
  }();
  return *fake;
}

const QByteArray kCommand = "GET STATUS\r\n";

void BM_TcpRoundTrip(benchmark::State& state) {
  const quint16 port = echoDevice().port();
  const brelo::TcpSendTimings timings{1000ms, 1000ms, 1000ms};
  for (auto _ : state) {
    const QList<int> reply = brelo::test::run(brelo::sendTCP(QStringLiteral("127.0.0.1"), port, kCommand, timings));
    if (reply.size() != kCommand.size()) state.SkipWithError("no echo");
  }
}
BENCHMARK(BM_TcpRoundTrip)->Unit(benchmark::kMicrosecond);

QCoro::Task<QByteArray> bareRoundTrip(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!co_await qCoro(socket).waitForConnected(1000)) co_return QByteArray();
  socket.write(kCommand);
  socket.flush();
  QByteArray reply;
  if (co_await qCoro(socket).waitForReadyRead(1000)) reply = socket.readAll();
  socket.disconnectFromHost();
  co_return reply;
}

void BM_TcpRoundTrip_Floor(benchmark::State& state) {
  const quint16 port = echoDevice().port();
  for (auto _ : state) {
    if (brelo::test::run(bareRoundTrip(port)).size() != kCommand.size()) state.SkipWithError("no echo");
  }
}
BENCHMARK(BM_TcpRoundTrip_Floor)->Unit(benchmark::kMicrosecond);

void BM_MvtpEncodeDecode(benchmark::State& state) {
  const brelo::Json command = {{"cmd", "registe ok"}, {"mac", "aa-bb-cc-dd-ee-ff-00-00"}, {"cmd id", 12345}};
  for (auto _ : state) {
    const QByteArray frame = brelo::MvtpCodec::encode(command);
    auto decoded = brelo::MvtpCodec::tryDecode(frame);
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MvtpEncodeDecode);

void BM_MvtpEncode(benchmark::State& state) {
  const brelo::Json command = {{"cmd", "registe ok"}, {"mac", "aa-bb-cc-dd-ee-ff-00-00"}, {"cmd id", 12345}};
  for (auto _ : state) benchmark::DoNotOptimize(brelo::MvtpCodec::encode(command));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MvtpEncode);

void BM_MvtpDecode(benchmark::State& state) {
  const QByteArray frame = brelo::MvtpCodec::encode(
      brelo::Json{{"cmd", "registe ok"}, {"mac", "aa-bb-cc-dd-ee-ff-00-00"}, {"cmd id", 12345}});
  for (auto _ : state) benchmark::DoNotOptimize(brelo::MvtpCodec::tryDecode(frame));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MvtpDecode);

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
