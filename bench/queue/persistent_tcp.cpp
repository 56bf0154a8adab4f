// The command queue over one persistent TCP connection: 1,000 commands with
// no pause between them (as many waiting as the queue lets one target have),
// beside raw writes of the same bytes on one socket.
#include <benchmark/benchmark.h>

#include <vector>

#include <QHostAddress>
#include <QTcpSocket>

#include "common/debug_log.h"
#include "fakes/tcp_line_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "support/test_support.h"

namespace {

constexpr int kQueueBenchCommands = 1000;
const QByteArray kQueueBenchPayload = "SET VOLUME 42\r\n";

brelo::test::TcpLineFake& queueBenchDevice() {
  static brelo::test::TcpLineFake* fake = [] {
    auto* f = new brelo::test::TcpLineFake(brelo::test::TcpLineFake::Mode::Silent);
    f->listen(QHostAddress::LocalHost, 0);
    return f;
  }();
  return *fake;
}

brelo::kx7::LayoutCommandPtr queueBenchCommand(quint16 port) {
  brelo::kx7::LayoutCommand::CustomArgs a;
  a.id = QStringLiteral("bench");
  a.name = QStringLiteral("bench");
  a.protocol = brelo::kx7::Protocol::tcp;
  a.target = QStringLiteral("127.0.0.1");
  a.port = port;
  a.payloadString = QString::fromLatin1(kQueueBenchPayload);
  a.appendCrlf = false;
  a.tcpTransportProfile = QStringLiteral(
      R"({"version":1,"connection":{"strategy":"tcpPersistent"},"send":{"appendCrlfAuto":false,"interCommandDelayMs":0}})");
  return brelo::kx7::LayoutCommand::custom(a);
}

bool queueBenchAllArrived(qsizetype bytes) {
  return brelo::test::waitUntil([&] { return queueBenchDevice().received().size() >= bytes; },
                                std::chrono::seconds(30));
}

// Runs a queued command to its end; its failure text, or empty.
QString queueBenchFinish(QCoro::Task<QString>& task) {
  try {
    brelo::test::run(std::move(task));
    return QString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

void BM_QueuePersistentTcp(benchmark::State& state) {
  brelo::DebugLog::setEcho(false);
  auto& device = queueBenchDevice();
  const auto command = queueBenchCommand(device.port());
  const qsizetype expected = kQueueBenchPayload.size() * kQueueBenchCommands;
  // The queue refuses a command once this many wait for one target, so the
  // burst keeps that many queued: a new one as soon as the oldest has run.
  const int window = brelo::kx7::CommandExecutor::limits().maxWaitingPerTarget;
  for (auto _ : state) {
    device.clear();
    std::vector<QCoro::Task<QString>> results;
    results.reserve(kQueueBenchCommands);
    QString failure;
    qsizetype finished = 0;
    for (int i = 0; i < kQueueBenchCommands && failure.isEmpty(); ++i) {
      if (i >= window) failure = queueBenchFinish(results[finished++]);
      results.push_back(brelo::kx7::CommandExecutor::queue(command));
    }
    // Every task runs to its end, also after a failure: none is left waiting.
    while (finished < qsizetype(results.size())) {
      const QString text = queueBenchFinish(results[finished++]);
      if (failure.isEmpty()) failure = text;
    }
    if (!failure.isEmpty()) {
      state.SkipWithError(failure.toStdString().c_str());
      break;
    }
    if (!queueBenchAllArrived(expected)) state.SkipWithError("bytes missing");
  }
  state.SetItemsProcessed(state.iterations() * kQueueBenchCommands);
  brelo::kx7::ConnectionManager::instance().closeAll();
}

void BM_QueuePersistentTcp_Floor(benchmark::State& state) {
  auto& device = queueBenchDevice();
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, device.port());
  if (!socket.waitForConnected(5000)) {
    state.SkipWithError("no connection");
    return;
  }
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  const qsizetype expected = kQueueBenchPayload.size() * kQueueBenchCommands;
  for (auto _ : state) {
    device.clear();
    for (int i = 0; i < kQueueBenchCommands; ++i) {
      socket.write(kQueueBenchPayload);
      socket.flush();
    }
    if (!queueBenchAllArrived(expected)) state.SkipWithError("bytes missing");
  }
  state.SetItemsProcessed(state.iterations() * kQueueBenchCommands);
}

}  // namespace

BENCHMARK(BM_QueuePersistentTcp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuePersistentTcp_Floor)->Unit(benchmark::kMillisecond);
