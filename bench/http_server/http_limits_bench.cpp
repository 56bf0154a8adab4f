// The product's three HTTP servers (MCP, web configuration, LAN sync receive)
// under crowded and hostile loads, every client on a loopback address. Run it
// in a private network namespace, where every 127.x address is this
// machine's own:
//   unshare --net bash -c 'ip link set lo up; build/bench/bench_http_server'
// Each benchmark runs once, for a bounded time, and stops by itself; its
// counters are the figures:
//   ServedBesideSlowConnections: twenty connections from three addresses that
//     declare a full-size body and send nothing (MCP: with a well-formed wrong
//     password), while another client makes twelve requests;
//   ConcurrentLocalClients: twenty MCP clients on 127.0.0.1 calling a tool
//     on kept-alive connections for the given seconds;
//   ReconnectStorm: a hundred addresses reconnecting as fast as they are cut
//     (about 2,000 connects a second, one or eight connections each) while
//     another client makes twelve requests, 250 ms apart, on fresh
//     connections or on one kept-alive connection;
//   ConnectionChurn: the same hundred addresses with no cap on the rate
//     (several thousand connects a second), another client's twelve
//     requests timed during the churn and twelve more after it, on fresh
//     connections, one kept-alive connection, or connections opened ahead.
// Servers: 0 MCP, 1 web configuration, 2 LAN sync receive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/lock_password.h"
#include "data/device_data.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_server.h"
#include "feature/web_config/web_config_server.h"
#include "services/sync_server_io.h"

namespace {

using namespace brelo;
using Clock = std::chrono::steady_clock;

constexpr quint16 kSyncPort = 18392;

// ---- plain blocking clients, on threads of their own -----------------------

int openFrom(const std::string& local, quint16 port, bool blocking = true) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, local.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!blocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

struct Reply {
  int status = 0;  // 0: closed or timed out before a whole reply
  std::string body;
};

// One reply read by its Content-Length.
Reply readReply(int fd, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  std::string buf;
  size_t headEnd = std::string::npos;
  size_t length = 0;
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = buf.find("\r\n\r\n")) != std::string::npos) {
      std::string head = buf.substr(0, headEnd);
      for (char& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      const size_t at = head.find("content-length:");
      if (at != std::string::npos) length = size_t(std::stoul(head.substr(at + 15)));
      headEnd += 4;
    }
    if (headEnd != std::string::npos && buf.size() >= headEnd + length) {
      Reply r;
      r.status = std::atoi(buf.c_str() + 9);
      r.body = buf.substr(headEnd, length);
      return r;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left)) <= 0) return {};
    char chunk[16384];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return {};
    buf.append(chunk, size_t(n));
  }
}

// Runs the event loop (the servers' handlers) until `done`, at most `bound`.
void spinUntil(const std::function<bool()>& done, std::chrono::seconds bound) {
  const auto end = Clock::now() + bound;
  while (!done() && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// ---- the three servers -----------------------------------------------------

enum Kind { kMcp = 0, kWeb = 1, kSync = 2 };
const char* kindName(int k) { return k == kMcp ? "mcp" : k == kWeb ? "web_config" : "sync"; }

std::string basic(const std::string& credentials) {
  return "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString();
}

std::string mcpPost(const std::string& body, const std::string& credentials, bool close) {
  return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + basic(credentials) +
         "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
         "MCP-Protocol-Version: 2025-06-18\r\n" +
         (close ? "Connection: close\r\n" : "") + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string toolCall(int id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"app_bench_echo","arguments":{"n":)" + std::to_string(id) + "}}}";
}

// One server of a kind on 127.0.0.1, with what a good client sends it and
// what a slow one sends before it stops.
struct Server {
  explicit Server(int kind) : kind(kind) {
    if (kind == kMcp) {
      mcp = std::make_unique<McpServer>(QStringLiteral("bench"));
      McpTool echo;
      echo.name = QStringLiteral("app_bench_echo");
      echo.description = QStringLiteral("Echoes its arguments");
      echo.inputSchema = std::make_shared<const Json>(Json{{"type", "object"}});
      echo.handler = [](Json args) -> QCoro::Task<McpToolResult> { co_return McpToolResult::json(args); };
      echo.readOnlyHint = true;
      echo.domain = QStringLiteral("app");
      mcp->registerTool(echo);
      listener = std::make_unique<McpHttpServer>(0, QStringLiteral("127.0.0.1"), QStringLiteral("brelo"),
                                                 lock_password::protect(QStringLiteral("s3cret")));
      ok = QCoro::waitFor(listener->start(mcp.get()));
      port = quint16(listener->boundPort().value_or(0));
      good = mcpPost(toolCall(1), "brelo:s3cret", true);
      slowHead = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + basic("brelo:guess") +
                 "\r\nContent-Type: application/json\r\nContent-Length: 1048576\r\n\r\n";
    } else if (kind == kWeb) {
      AppPaths::overrideRoot(dir.path());
      DeviceData::resetForTests();
      QCoro::waitFor(DeviceData::initDatabase());
      auto& web = web_config::WebConfigServer::instance();
      web.resetForTests();
      web.setBindAddress(QHostAddress(QStringLiteral("127.0.0.1")));
      web.setAddressProvider([] { return QStringList(); });
      ok = QCoro::waitFor(web.start(QStringLiteral("bench"), 0));
      port = quint16(web.port().value_or(0));
      const std::string common = "Host: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nCookie: brelo_webcfg=" + web.accessToken().toStdString() +
                                 "\r\nContent-Type: application/json\r\n";
      good = "POST /submit HTTP/1.1\r\n" + common + "Connection: close\r\nContent-Length: 2\r\n\r\n[]";
      slowHead = "POST /submit HTTP/1.1\r\n" + common + "Content-Length: " +
                 std::to_string(web_config::WebConfigServer::defaultLimits().maxBodyBytes) + "\r\n\r\n";
    } else {
      SyncReceiveServerOptions o;
      o.bindAddress = QHostAddress(QStringLiteral("127.0.0.1"));
      auto applied = [](SyncRequestPayload, SyncSender) -> QCoro::Task<void> { co_return; };
      ok = startSyncReceiveServer(kSyncPort, applied, QStringLiteral("bench"), o);
      port = kSyncPort;
      const std::string common = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";
      good = "POST /sync-receive HTTP/1.1\r\n" + common + "Connection: close\r\nContent-Length: 2\r\n\r\n[]";
      slowHead = "POST /sync-receive HTTP/1.1\r\n" + common + "Content-Length: " + std::to_string(kMaxSyncBodyBytes) +
                 "\r\n\r\n";
    }
  }
  ~Server() {
    if (kind == kMcp && listener) QCoro::waitFor(listener->stop());
    if (kind == kWeb) {
      web_config::WebConfigServer::instance().resetForTests();
      DeviceData::resetForTests();
      AppPaths::overrideRoot(QString());
    }
    if (kind == kSync) stopSyncReceiveServer(QStringLiteral("bench"));
  }

  int kind;
  bool ok = false;
  quint16 port = 0;
  std::string good;
  std::string slowHead;
  QTemporaryDir dir;
  std::unique_ptr<McpServer> mcp;
  std::unique_ptr<McpHttpServer> listener;
};

// Twelve requests of the other client, each on a fresh connection from its
// own address: answered 2xx, answered otherwise, or cut off unanswered.
struct Tally {
  std::atomic<int> served{0}, refused{0}, cut{0};
  void add(const Reply& r) {
    if (r.status == 0) ++cut;
    else if (r.status / 100 == 2) ++served;
    else ++refused;
  }
};

void otherClient(const Server& s, Tally& t, int requests, std::chrono::milliseconds apart = {}) {
  for (int i = 0; i < requests; ++i) {
    if (i > 0 && apart.count() > 0) std::this_thread::sleep_for(apart);
    const int fd = openFrom("127.0.0.9", s.port);
    if (fd < 0) {
      ++t.cut;
      continue;
    }
    t.add(sendAll(fd, s.good) ? readReply(fd, std::chrono::seconds(5)) : Reply{});
    ::close(fd);
  }
}

// The same twelve on one kept-alive connection, as a client's connection
// pool sends them: on the connection it holds, without first looking whether
// the server has closed it meanwhile; one that gets no reply counts as cut,
// and the next request opens a new connection.
void keptAliveClient(const Server& s, Tally& t, int requests, std::chrono::milliseconds apart) {
  std::string request = s.good;
  request.erase(request.find("Connection: close\r\n"), 19);
  int fd = -1;
  for (int i = 0; i < requests; ++i) {
    if (i > 0) std::this_thread::sleep_for(apart);
    if (fd < 0) fd = openFrom("127.0.0.9", s.port);
    const Reply r = fd >= 0 && sendAll(fd, request) ? readReply(fd, std::chrono::seconds(5)) : Reply{};
    t.add(r);
    if (r.status == 0 && fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd >= 0) ::close(fd);
}

void BM_ServedBesideSlowConnections(benchmark::State& state) {
  const int kind = int(state.range(0));
  state.SetLabel(kindName(kind));
  Server s(kind);
  if (!s.ok) {
    state.SkipWithError("the server did not start");
    return;
  }
  Tally t;
  int slowAnswered = 0;
  for (auto _ : state) {
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
      const int fd = openFrom("127.0.0." + std::to_string(2 + i % 3), s.port);
      if (fd >= 0 && sendAll(fd, s.slowHead)) slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread client([&] {
      otherClient(s, t, 12);
      done = true;
    });
    spinUntil([&] { return done.load(); }, std::chrono::seconds(120));
    client.join();
    // The slow ones that were answered (MCP: refused from the head), given a
    // moment for the password checks still running.
    spinUntil([] { return false; }, std::chrono::seconds(kind == kMcp ? 2 : 0));
    for (int fd : slow) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) {
        char b[64];
        if (::recv(fd, b, sizeof b, MSG_PEEK) > 0) ++slowAnswered;
      }
      ::close(fd);
    }
  }
  state.counters["served"] = t.served.load();
  state.counters["refused"] = t.refused.load();
  state.counters["cut"] = t.cut.load();
  state.counters["slow_answered"] = slowAnswered;
}
BENCHMARK(BM_ServedBesideSlowConnections)->ArgName("server")->DenseRange(0, 2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConcurrentLocalClients(benchmark::State& state) {
  const auto seconds = std::chrono::seconds(state.range(0));
  Server s(kMcp);
  if (!s.ok) {
    state.SkipWithError("the server did not start");
    return;
  }
  std::atomic<long> calls{0}, errors{0}, reconnects{0};
  for (auto _ : state) {
    const auto end = Clock::now() + seconds;
    std::atomic<int> running{20};
    std::vector<std::thread> clients;
    for (int c = 0; c < 20; ++c) {
      clients.emplace_back([&, c] {
        int fd = -1;
        for (int id = c * 1000000; Clock::now() < end; ++id) {
          if (fd < 0) {
            fd = openFrom("127.0.0.1", s.port);
            ++reconnects;
          }
          const std::string body = toolCall(id);
          Reply r;
          if (fd >= 0 && sendAll(fd, mcpPost(body, "brelo:s3cret", false))) r = readReply(fd, std::chrono::seconds(10));
          ++calls;
          if (r.status != 200 || r.body.find("\"error\"") != std::string::npos ||
              r.body.find("\"isError\":true") != std::string::npos) {
            ++errors;
            if (fd >= 0) ::close(fd);
            fd = -1;
          }
        }
        if (fd >= 0) ::close(fd);
        --running;
      });
    }
    spinUntil([&] { return running.load() == 0; }, seconds + std::chrono::seconds(30));
    for (auto& t : clients) t.join();
  }
  state.counters["calls"] = double(calls);
  state.counters["errors"] = double(errors);
  state.counters["connects"] = double(reconnects);
  state.counters["calls_per_s"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConcurrentLocalClients)->ArgName("seconds")->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A hundred addresses, eight connections each, opened again as soon as the
// server cuts one, at most `perSecond` connects a second.
void storm(quint16 port, int perSecond, int kEach, const std::atomic<bool>& stop, std::atomic<long>& connects) {
  constexpr int kAddresses = 100;
  std::vector<std::vector<int>> held(kAddresses);
  double tokens = 0;
  auto last = Clock::now();
  while (!stop) {
    const auto now = Clock::now();
    tokens = perSecond <= 0 ? 1e9
                            : std::min<double>(perSecond / 10.0,
                                               tokens + perSecond * std::chrono::duration<double>(now - last).count());
    last = now;
    for (int a = 0; a < kAddresses && tokens >= 1; ++a) {
      while (int(held[a].size()) < kEach && tokens >= 1) {
        const int fd = openFrom("127.0.1." + std::to_string(a + 1), port, false);
        tokens -= 1;
        if (fd < 0) break;
        held[a].push_back(fd);
        ++connects;
      }
    }
    std::vector<pollfd> fds;
    for (const auto& list : held)
      for (int fd : list) fds.push_back({fd, POLLIN | POLLRDHUP, 0});
    ::poll(fds.data(), fds.size(), 2);
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) continue;
      for (auto& list : held) {
        auto it = std::find(list.begin(), list.end(), p.fd);
        if (it == list.end()) continue;
        ::close(p.fd);
        list.erase(it);
        break;
      }
    }
  }
  for (const auto& list : held)
    for (int fd : list) ::close(fd);
}

void BM_ReconnectStorm(benchmark::State& state) {
  const int kind = int(state.range(0));
  state.SetLabel(kindName(kind));
  Server s(kind);
  if (!s.ok) {
    state.SkipWithError("the server did not start");
    return;
  }
  Tally t;
  std::atomic<long> connects{0};
  double stormSeconds = 0;
  for (auto _ : state) {
    std::atomic<bool> stop{false}, done{false};
    const auto began = Clock::now();
    std::thread attacker([&] { storm(s.port, int(state.range(1)), int(state.range(3)), stop, connects); });
    std::thread client([&] {
      // Once the storm is under way.
      while (connects.load() < 1000 && Clock::now() - began < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (state.range(2) == 1)
        keptAliveClient(s, t, 12, std::chrono::milliseconds(250));
      else
        otherClient(s, t, 12, std::chrono::milliseconds(250));
      done = true;
    });
    spinUntil([&] { return done.load(); }, std::chrono::seconds(120));
    client.join();
    stop = true;
    attacker.join();
    stormSeconds = std::chrono::duration<double>(Clock::now() - began).count();
  }
  state.counters["served"] = t.served.load();
  state.counters["refused"] = t.refused.load();
  state.counters["cut"] = t.cut.load();
  state.counters["storm_connects_per_s"] = stormSeconds > 0 ? double(connects) / stormSeconds : 0;
}
BENCHMARK(BM_ReconnectStorm)
    ->ArgNames({"server", "connects_per_s", "kept_alive", "per_address"})
    ->ArgsProduct({{0, 1, 2}, {2000}, {0, 1}, {1, 8}})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each request of the other client on a fresh connection, timed from the
// connect to the whole reply.
struct TimedTally : Tally {
  std::vector<double> ms;
  std::vector<double> connectMs;  // of those the connect took
  void addTimed(const Reply& r, Clock::time_point began) {
    add(r);
    if (r.status != 0) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  double mean() const {
    double sum = 0;
    for (double m : ms) sum += m;
    return ms.empty() ? 0 : sum / double(ms.size());
  }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double connectMean() const {
    double sum = 0;
    for (double m : connectMs) sum += m;
    return connectMs.empty() ? 0 : sum / double(connectMs.size());
  }
};

// `headAfter`: the request goes that long after the connect, as from a
// client that opens its connection ahead of the request (a browser's
// preconnect); the time counts from the send.
void timedClient(const Server& s, TimedTally& t, int requests, std::chrono::milliseconds apart,
                 std::chrono::milliseconds headAfter = {}) {
  for (int i = 0; i < requests; ++i) {
    if (i > 0) std::this_thread::sleep_for(apart);
    auto began = Clock::now();
    const int fd = openFrom("127.0.0.9", s.port);
    if (fd < 0) {
      ++t.cut;
      continue;
    }
    t.connectMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    if (headAfter.count() > 0) {
      std::this_thread::sleep_for(headAfter);
      began = Clock::now();
    }
    t.addTimed(sendAll(fd, s.good) ? readReply(fd, std::chrono::seconds(5)) : Reply{}, began);
    ::close(fd);
  }
}

// The same on one kept-alive connection, as keptAliveClient sends them; the
// time of each request from its send.
void timedKeptAliveClient(const Server& s, TimedTally& t, int requests, std::chrono::milliseconds apart) {
  std::string request = s.good;
  request.erase(request.find("Connection: close\r\n"), 19);
  int fd = -1;
  for (int i = 0; i < requests; ++i) {
    if (i > 0) std::this_thread::sleep_for(apart);
    const auto began = Clock::now();
    if (fd < 0) fd = openFrom("127.0.0.9", s.port);
    const Reply r = fd >= 0 && sendAll(fd, request) ? readReply(fd, std::chrono::seconds(5)) : Reply{};
    t.addTimed(r, began);
    if (r.status == 0 && fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd >= 0) ::close(fd);
}

// A hundred addresses reconnecting as soon as they are cut, with no cap on
// the rate (several thousand connects a second on loopback), while another
// client makes twelve requests 250 ms apart (client 0: each on a fresh
// connection; 1: on one kept-alive connection; 2: each on a fresh connection
// opened 20 ms ahead of its request); then the
// same twelve once the churn has stopped. Counted: served, refused and cut,
// and the answer times.
void BM_ConnectionChurn(benchmark::State& state) {
  const int kind = int(state.range(0));
  state.SetLabel(kindName(kind));
  Server s(kind);
  if (!s.ok) {
    state.SkipWithError("the server did not start");
    return;
  }
  TimedTally during, after;
  std::atomic<long> connects{0};
  double stormSeconds = 0;
  for (auto _ : state) {
    std::atomic<bool> stop{false}, done{false};
    const auto began = Clock::now();
    std::thread attacker([&] { storm(s.port, 0, int(state.range(1)), stop, connects); });
    std::thread client([&] {
      while (connects.load() < 3000 && Clock::now() - began < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int mode = int(state.range(2));
      auto requests = [&](TimedTally& t) {
        if (mode == 1) timedKeptAliveClient(s, t, 12, std::chrono::milliseconds(250));
        else timedClient(s, t, 12, std::chrono::milliseconds(250), std::chrono::milliseconds(mode == 2 ? 20 : 0));
      };
      requests(during);
      stop = true;
      stormSeconds = std::chrono::duration<double>(Clock::now() - began).count();
      requests(after);
      done = true;
    });
    spinUntil([&] { return done.load(); }, std::chrono::seconds(120));
    client.join();
    attacker.join();
  }
  state.counters["served"] = during.served.load();
  state.counters["refused"] = during.refused.load();
  state.counters["cut"] = during.cut.load();
  state.counters["answer_ms_mean"] = during.mean();
  state.counters["answer_ms_max"] = during.max();
  state.counters["connect_ms_mean"] = during.connectMean();
  state.counters["after_served"] = after.served.load();
  state.counters["after_cut"] = after.cut.load() + after.refused.load();
  state.counters["after_answer_ms_mean"] = after.mean();
  state.counters["after_answer_ms_max"] = after.max();
  state.counters["storm_connects_per_s"] = stormSeconds > 0 ? double(connects) / stormSeconds : 0;
}
BENCHMARK(BM_ConnectionChurn)
    ->ArgNames({"server", "per_address", "client"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}, {0, 1, 2}})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
