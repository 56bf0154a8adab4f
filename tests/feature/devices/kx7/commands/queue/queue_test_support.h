#pragma once
// Shared set-up of the queue tests: a clean executor with short waits, and
// stand-ins for the transports that record what the queue asked of them.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/devices/kx7/commands/command_executor_transports.h"
#include "fakes/udp_peer_fake.h"
#include "support/test_support.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace brelo::kx7::queue_test {

struct CommandSpec {
  QString name = QStringLiteral("cmd");
  Protocol protocol = Protocol::http;
  std::optional<QString> target{};
  std::optional<qint64> port{};
  std::optional<QString> payloadString{};
  std::optional<ConnectionStrategy> strategy{};
  std::optional<QString> reauthCommandId{};
  std::optional<HttpMethod> method{};
  QString responseType = QStringLiteral("plain");
};

inline LayoutCommandPtr makeCommand(const CommandSpec& s) {
  LayoutCommand::CustomArgs a;
  a.id = s.name;
  a.name = s.name;
  a.protocol = s.protocol;
  a.target = s.target;
  a.port = s.port;
  a.payloadString = s.payloadString;
  a.connectionStrategy = s.strategy;
  a.reauthCommandId = s.reauthCommandId;
  a.httpMethod = s.method;
  a.responseType = s.responseType;
  return LayoutCommand::custom(a);
}

// The text form of the failure a task ends with; empty when it succeeds.
inline QString failureOf(QCoro::Task<QString>&& task) {
  try {
    brelo::test::run(std::move(task));
  } catch (...) {
    return failureText(std::current_exception());
  }
  return QString();
}

inline ManagedHttpResponse answer(int status, const QString& body) {
  ManagedHttpResponse r;
  r.statusCode = status;
  r.text = body;
  r.bytes = body.toUtf8();
  return r;
}

// Stand-in HTTP endpoint: answers by handler, records each request with the
// time it started (ms since the test began).
struct FakeHttpEndpoint {
  struct Call {
    QString url;
    QString method;
    qint64 atMs = 0;
    HttpCommandRequest request;
  };
  std::function<ManagedHttpResponse(const HttpCommandRequest&, int callIndex)> handler =
      [](const HttpCommandRequest&, int) { return answer(200, QStringLiteral("ok")); };
  QList<Call> calls;
  QElapsedTimer clock;

  void install() {
    clock.start();
    CommandExecutorTransports::instance().sendHttp = [this](HttpCommandRequest r) -> QCoro::Task<ManagedHttpResponse> {
      return respond(this, std::move(r));
    };
  }

 private:
  static QCoro::Task<ManagedHttpResponse> respond(FakeHttpEndpoint* self, HttpCommandRequest r) {
    self->calls.append({r.url, r.method, self->clock.elapsed(), r});
    const int index = int(self->calls.size()) - 1;
    co_return self->handler(r, index);
  }
};

class QueueTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetProcessWide();
    CommandExecutor::timings() = {std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                                  std::chrono::milliseconds(1)};
    DebugLog::clearRecent();
  }
  void TearDown() override { test::resetProcessWide(); }
};

inline QCoro::Task<TcpSendOutcome> recordedTcpSent() { co_return TcpSendOutcome{true, QStringLiteral("sent"), QString()}; }

// Every transport replaced by a recorder (TCP hosts, the HTTP endpoint, a UDP
// peer on loopback), for tests of what does or does not leave the queue.
class RecordingTransportsTest : public QueueTestBase {
 protected:
  FakeHttpEndpoint http;
  test::UdpPeerFake udpPeer;
  quint16 udpPort = 0;
  QStringList tcpHosts;
  void SetUp() override {
    QueueTestBase::SetUp();
    http.install();
    CommandExecutorTransports::instance().sendTcp = [this](LayoutCommandPtr, QString host, int) {
      tcpHosts << host;
      return recordedTcpSent();
    };
    udpPort = udpPeer.bind(QHostAddress::LocalHost, 0);
    ASSERT_NE(udpPort, 0);
  }
  // What reached any transport so far.
  qsizetype sentCount() const { return tcpHosts.size() + http.calls.size() + udpPeer.count(); }
};

}  // namespace brelo::kx7::queue_test
