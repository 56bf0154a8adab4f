// KX-305 figures: one status read ("KXY GET STATUS" and "KXY GET WALL
// STATUS") of a controller with 64 encoders, 64 decoders and 4 walls from the
// loopback controller, parsed and merged into the settings map, beside a bare
// QTcpSocket writing the same two lines and reading each reply to its prompt.
// Binds 127.0.36.1:23: run inside `unshare --net` with lo up, as root.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include <QTcpSocket>

#include "common/async/precise_timer.h"
#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/device.h"
#include "support/test_support.h"

namespace kx305_bench {

constexpr const char* kBenchController = "127.0.36.1";
constexpr int kUnits = 64;
constexpr int kWalls = 4;

QByteArray statusText() {
  QByteArray text = "In   Type   IP   Status  EDID\r\n";
  for (int i = 1; i <= kUnits; ++i) text += QByteArray::number(i) + " HDMI 192.168.1." + QByteArray::number(i) + " On\r\n";
  text += "Out  FromIn IP   State   Res    Mode\r\n";
  for (int i = 1; i <= kUnits; ++i)
    text += QByteArray::number(i) + " " + QByteArray::number(i % kUnits + 1) + " 192.168.2." + QByteArray::number(i) + " On 1080p Video\r\n";
  text += "LAN\r\n";
  for (int w = 1; w <= kWalls; ++w)
    text += "WALL 0" + QByteArray::number(w) + " TYPE 4x4 NAME Wall-" + QByteArray::number(w) + " SOURCE 00" + QByteArray::number(w) + "\r\n";
  return text;
}

QByteArray wallText() {
  QByteArray text;
  for (int w = 1; w <= kWalls; ++w) {
    text += "VW Col Row Preset Name\r\n0" + QByteArray::number(w) + " 4 4 01 Wall-" + QByteArray::number(w) + "\r\nOutID\r\n";
    for (int r = 1; r <= 16; ++r) text += QByteArray::number((w - 1) * 16 + r).rightJustified(3, '0') + "\r\n";
    text += "CFG Name\r\n01 Default\r\nGroup FromIn Screen\r\nG1 00" + QByteArray::number(w) + " H1V1\r\n";
  }
  return text;
}

brelo::test::KxyControllerFake& controller() {
  static brelo::test::KxyControllerFake* fake = [] {
    auto* f = new brelo::test::KxyControllerFake(QStringList{QString::fromLatin1(kBenchController)});
    f->setReply(QStringLiteral("KXY GET STATUS"), statusText());
    f->setReply(QStringLiteral("KXY GET WALL STATUS"), wallText());
    if (!f->listenAll()) f = nullptr;
    return f;
  }();
  if (!fake) throw std::runtime_error("cannot bind 127.0.36.1:23 (run as root inside unshare --net)");
  return *fake;
}

void BM_Kx305StatusRead(benchmark::State& state) {
  controller();
  brelo::kx305::Device device;
  brelo::DeviceItem item;
  item.ipaddr = QString::fromLatin1(kBenchController);
  if (brelo::test::run(device.login(item)) != brelo::ConnResult::success) {
    state.SkipWithError("no login");
    return;
  }
  for (auto _ : state) {
    brelo::test::run(device.readAll(false));
    // Read as a page reads it, without a writable reference.
    const brelo::Json& s = std::as_const(device).settings();
    if (s["config get devicejsonstring"]["response"].size() != 2 * kUnits || s["vw get"].size() != kWalls) {
      state.SkipWithError("the read merged nothing");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx305StatusRead)->Unit(benchmark::kMicrosecond);

QCoro::Task<bool> readToPrompt(QTcpSocket& socket) {
  QByteArray got;
  while (!got.contains("KX-IP552C> ")) {
    if (socket.bytesAvailable() == 0 && !co_await brelo::preciseWaitForReadyRead(&socket, std::chrono::seconds(5))) co_return false;
    got += socket.readAll();
  }
  co_return true;
}

QCoro::Task<bool> bareRead(QTcpSocket& socket) {
  for (const char* line : {"KXY GET STATUS\r\n", "KXY GET WALL STATUS\r\n"}) {
    socket.write(line);
    if (!co_await readToPrompt(socket)) co_return false;
  }
  co_return true;
}

void BM_Kx305StatusRead_Floor(benchmark::State& state) {
  controller();
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QString::fromLatin1(kBenchController)), 23);
  if (!socket.waitForConnected(5000) || !brelo::test::run(readToPrompt(socket))) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    if (!brelo::test::run(bareRead(socket))) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Kx305StatusRead_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace kx305_bench
