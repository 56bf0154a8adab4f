// Requests per second of the web configuration server's device list on
// loopback: 8 clients, each on its own keep-alive connection, while the
// server answers from this thread's event loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench_events.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "feature/web_config/web_config_server.h"
#include "support/test_support.h"

namespace {

using brelo::DeviceData;
using brelo::DeviceItem;

constexpr int kClients = 8;
constexpr int kRequestsPerClient = 250;

// One keep-alive connection sending `count` GETs; false on any failure.
bool getRepeatedly(quint16 port, const QByteArray& request, int count) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  QByteArray buffer;
  char chunk[65536];
  for (int i = 0; ok && i < count; ++i) {
    ok = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    qsizetype need = -1;
    while (ok) {
      const qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end >= 0 && need < 0) {
        const qsizetype at = buffer.toLower().indexOf("content-length:");
        ok = at >= 0 && at < end && buffer.startsWith("HTTP/1.1 200");
        if (!ok) break;
        need = end + 4 + buffer.mid(at + 15, buffer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
      }
      if (need >= 0 && buffer.size() >= need) {
        buffer.remove(0, need);
        break;
      }
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) ok = false;
      else buffer.append(chunk, n);
    }
  }
  ::close(fd);
  return ok;
}

void BM_WebConfigGet(benchmark::State& state) {
  brelo::test::TempAppDirs dirs;
  DeviceData::resetForTests();
  brelo::SecretStore::resetCache();
  brelo::test::run(DeviceData::initDatabase());
  QList<DeviceItem> devices;
  for (int i = 0; i < 20; ++i) {
    DeviceItem d;
    d.modelid = 519;
    d.kxId = "519";
    d.displayName = "HDMI AV switch";
    d.tag = QStringLiteral("Room %1").arg(i);
    d.ipaddr = QStringLiteral("10.0.0.%1").arg(i + 10);
    d.username = QString("admin");
    d.password = QString("secret");
    devices << d;
  }
  brelo::test::run(DeviceData::insertDevices(devices));
  auto& server = brelo::web_config::WebConfigServer::instance();
  server.resetForTests();
  server.setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
  if (!brelo::test::run(server.start("ui", 0))) {
    state.SkipWithError("web configuration server did not start");
    return;
  }
  const quint16 port = quint16(*server.port());
  const QByteArray request = "GET /devices HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                             "\r\nCookie: brelo_webcfg=" + server.accessToken().toLatin1() + "\r\n\r\n";
  std::atomic<int> failures{0};
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&] {
        if (!getRepeatedly(port, request, kRequestsPerClient)) ++failures;
        ++done;
      });
    brelo::bench::spinUntil([&] { return done.load() == kClients; });
    for (std::thread& t : clients) t.join();
  }
  if (failures.load() > 0) state.SkipWithError("a client saw a failed request");
  state.SetItemsProcessed(state.iterations() * kClients * kRequestsPerClient);
  server.resetForTests();
  DeviceData::resetForTests();
}
BENCHMARK(BM_WebConfigGet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
