// soak_links: runs the persistent-connection clients for a given time
// against loopback fakes that drop, stall, hang, flood and reboot at random,
// and reports resident memory each minute, the longest event-loop stall, the
// time each client took to notice a hung fake and to be usable again after
// its fake came back, commands lost and sends refused. Exits non-zero when
// an aim is missed:
//   memory at the end within 1.3x of minute 5 (runs of 6 minutes or more),
//   no event-loop stall over 100 ms,
//   every hung fake noticed within 10 s of its falling silent,
//   every client usable again within 10 s of its fake coming back,
//   no accepted command lost,
//   no send refused while its link was healthy.
//
// A hang leaves the client's open connections up and silent for good: the
// fake never cuts them and serves new connections at once, so only the
// client's own dead-peer check gets it going again. It is noticed when the
// client says it can no longer send, or when the fake acts on a command that
// came over a new connection, whichever is first.
// A come-back is the end of a fault: the fake answers again after a stall or
// reboot, the connection was cut (a drop), the client noticed a hang, or 2 s
// after a flood began. The time to be usable again runs from there until the
// fake acts on the first command the client accepted after it (sent as soon
// as the client says it is ready, again every 2 s while none arrives); no
// command is sent on the link in between, so the client comes back by itself.
// The event-loop stall is how late a 10 ms precise timer fires; the fakes
// share the loop, and a loaded machine's scheduling counts too (the JSON
// gives, for each tick over 50 ms late, how much of it the thread ran).
//
// A command arrives when the fake acts on it: answers it or carries it out.
// One the fake took in and then dropped the connection on, or swallowed in a
// stall or a hang, has not arrived. A command counts as lost only when the
// client accepted it and nothing excuses its absence at the fake:
// - refused: the client raised an error or reported it failed (counted, not
//   lost; a refusal of a send made wholly while the link was healthy misses
//   an aim);
// - skipped: the client said it changed nothing (counted, not lost);
// - sent into a fault: a TV key accepted while its fake was in a fault, in
//   the second before one began, or before the client was usable again
//   after it. TV keys have no acknowledgement: a key written to a peer
//   that just lost power is gone and the client cannot know. (Counted.)
// - dropped by a queue cap the client logged (the KX-305 session drops the
//   oldest of 256 waiting commands and says so). (Counted.)
// A KX-305 command has no such excuse otherwise: the session queues what it
// cannot send and sends again the command a lost connection interrupted, so
// every accepted command must be acted on by the end of the run. A TV key
// accepted while its fake was healthy must arrive within 5 s.
//
// Usage: soak_links --minutes N [--fakes 50] [--seed S] [--json out.json] [--kinds k1,k2] [--faults f1,f2] [--log]
// (--kinds picks some of kx305, samsung, lg, androidtv, tcllan, appletv;
// --faults some of drop, stall, hang, flood, flood-beyond-caps, reboot;
// --log echoes the application's diagnostic log to stderr).
// Run inside a private network namespace (unshare --net, loopback up): the
// fakes bind 127.0.200.x-127.0.205.x on the devices' real ports.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include <malloc.h>
#include <time.h>

#include <nlohmann/json.hpp>

#include "soak_link.h"

#include "common/app_paths.h"
#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/device_data.h"
#include "feature/devices/remotes/appletv/apple_tv_discovery.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "services/mdns/memory_browser.h"
#include "startup/device_store_hooks.h"
#include "support/test_support.h"

namespace brelo::soak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr Ms kTick{10};
constexpr Ms kStallAim{100};
constexpr Ms kReconnectAim{10000};
// A peer that hangs is noticed within this of going silent.
constexpr Ms kDeadPeerAim{10000};
// A hang not noticed by then is reported as not noticed.
constexpr Ms kHangBound{20000};
constexpr double kMemoryAim = 1.3;
// A TV key accepted while its fake was healthy arrives within this.
constexpr Ms kDeliveryLimit{5000};
// Keys accepted this long before a fault began may be cut off by it.
constexpr Ms kFaultMargin{1000};
// A probe that has not arrived after this is sent again.
constexpr Ms kProbeWait{2000};
// Past this after a come-back the link is reported as not back.
constexpr Ms kGiveUp{60000};

struct Options {
  double minutes = 0;
  int fakes = 50;
  quint64 seed = 1;
  QString json;
  bool log = false;
  // Only these kinds (all when empty).
  QStringList kinds;
  // Only these faults (all when empty).
  QStringList faults;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

qint64 residentKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Bytes the allocator has handed out and not had back: unlike the resident
// size, blind to freed memory the allocator keeps for reuse.
double heapInUseMiB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// CPU time of this thread: a late tick with little of it was waiting for a
// processor (a loaded machine), not for the event loop.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

enum class Fault { drop, stall, hang, flood, floodBeyond, reboot };
const char* faultName(Fault f) {
  switch (f) {
    case Fault::drop: return "drop";
    case Fault::stall: return "stall";
    case Fault::hang: return "hang";
    case Fault::flood: return "flood";
    case Fault::floodBeyond: return "flood-beyond-caps";
    case Fault::reboot: return "reboot";
  }
  return "?";
}

struct Pending {
  QString token;
  Clock::time_point at;
  bool clean = true;
  bool probe = false;
};

struct KindStats {
  int links = 0;
  qint64 accepted = 0, refused = 0, skipped = 0, arrived = 0, intoFault = 0, capDropped = 0, lost = 0;
  // Refusals of sends made wholly while the link was healthy.
  qint64 refusedHealthy = 0;
  // Hangs: the time from the fake falling silent to the client noticing.
  std::vector<double> hangNoticedMs;
  int hangNotNoticed = 0;
  std::map<std::string, int> faults;
  std::vector<double> reconnectMs;
  int notBack = 0;
  double longestSendMs = 0;
  double longestDeliveryMs = 0;
};

struct LinkRun {
  std::unique_ptr<Link> link;
  enum Phase { healthy, inFault, recovering } phase = healthy;
  Fault fault = Fault::drop;
  Clock::time_point nextFaultAt, faultStartAt, faultEndAt, comeback, nextSendAt, probeAt;
  bool sending = false;
  bool probeOut = false;
  bool notBackTold = false;
  // Bumped at every fault start and come-back: a send that saw it change
  // was not wholly in a healthy time.
  quint64 epoch = 0;
  std::deque<Pending> pending;
  // Tokens the fake took in while no accepted command waited for them: a
  // client that waits for the peer's answer accepts after the fake got it.
  std::deque<std::pair<QString, Clock::time_point>> early;
};

class Soak : public QObject {
 public:
  explicit Soak(Options o) : m_opt(std::move(o)), m_rng(m_opt.seed) {}

  QCoro::Task<int> run();

 private:
  QCoro::Task<bool> setUpAll();
  void tick();
  void startFault(LinkRun& r, Clock::time_point now);
  void endFault(LinkRun& r, Clock::time_point now);
  void sendFrom(LinkRun& r, bool probe);
  QCoro::Task<void> sendTask(LinkRun* r, bool probe);
  void heard(Link* link, const QString& token);
  void down(Link* link);
  // The client noticed its fake hang (it went down or reached the fake anew).
  void hangNoticed(LinkRun& r, Clock::time_point now);
  void expire(LinkRun& r, Clock::time_point now, bool final);
  void minuteLine(int minute);
  KindStats& stats(const Link* l) { return m_stats[l->kind.toStdString()]; }
  Ms uniform(Ms lo, Ms hi) { return Ms(std::uniform_int_distribution<qint64>(lo.count(), hi.count())(m_rng)); }
  LinkRun* runOf(const Link* l) {
    for (LinkRun& r : m_links)
      if (r.link.get() == l) return &r;
    return nullptr;
  }

  Options m_opt;
  std::mt19937_64 m_rng;
  mdns::MemoryMdnsNetwork m_mdns;
  std::vector<LinkRun> m_links;
  std::map<std::string, KindStats> m_stats;
  bool m_chaos = false;
  int m_setUpDone = 0;
  int m_setUpFailed = 0;
  bool m_sending = false;
  // The stall meter.
  QElapsedTimer m_sinceTick;
  double m_cpuAtTick = 0;
  // Ticks over 50 ms late: how late, and how much of it the thread ran.
  std::vector<std::pair<double, double>> m_lateTicks;
  bool m_measuring = false;
  double m_longestStallMs = 0;
  double m_minuteStallMs = 0;
  qint64 m_stallsOver50 = 0, m_stallsOver100 = 0;
  std::vector<qint64> m_rssKiB;
  std::vector<double> m_heapMiB;
  std::vector<double> m_minuteStalls;
  qint64 m_faultsStarted = 0;
  QStringList m_anomalies;
  // Commands the KX-305 session said it dropped at its queue cap.
  QStringList m_capDrops;
};

QCoro::Task<bool> Soak::setUpAll() {
  const QStringList kinds = m_opt.kinds.isEmpty() ? linkKinds() : m_opt.kinds;
  for (int i = 0; i < m_opt.fakes; ++i) {
    const int kindAt = i % static_cast<int>(kinds.size());
    const int n = 1 + i / static_cast<int>(kinds.size());
    const QString address = QStringLiteral("127.0.%1.%2").arg(200 + kindAt).arg(n);
    LinkRun r;
    r.link = makeLink(kinds.at(kindAt), i, address, &m_mdns);
    r.link->onHeard = [this](Link* l, const QString& t) { heard(l, t); };
    r.link->onDown = [this](Link* l) { down(l); };
    m_links.push_back(std::move(r));
  }
  // Up together, as at start-up with a full hub.
  for (LinkRun& r : m_links) {
    startDetached([](Link* l, Soak* soak) -> QCoro::Task<void> {
      const bool ok = co_await l->setUp();
      if (!ok) {
        ++soak->m_setUpFailed;
        std::fprintf(stderr, "soak: %s %s did not come up\n", qPrintable(l->kind), qPrintable(l->address));
      }
      ++soak->m_setUpDone;
    }(r.link.get(), this), QStringLiteral("soak set-up"));
  }
  QElapsedTimer clock;
  clock.start();
  const int all = static_cast<int>(m_links.size());
  while (m_setUpDone < all && clock.elapsed() < 180000) co_await preciseSleep(50ms);
  for (LinkRun& r : m_links) stats(r.link.get()).links++;
  co_return m_setUpFailed == 0 && m_setUpDone == all;
}

void Soak::hangNoticed(LinkRun& r, Clock::time_point now) {
  stats(r.link.get()).hangNoticedMs.push_back(ms(now - r.faultStartAt));
  endFault(r, now);
}

void Soak::down(Link* link) {
  LinkRun* r = runOf(link);
  if (r && r->phase == LinkRun::inFault && r->fault == Fault::hang) hangNoticed(*r, Clock::now());
}

void Soak::heard(Link* link, const QString& token) {
  LinkRun* r = runOf(link);
  if (!r) return;
  KindStats& s = stats(link);
  // A hung connection hears nothing: a command the fake acted on came over a
  // new one, so the client noticed (without being seen to go down).
  if (r->phase == LinkRun::inFault && r->fault == Fault::hang) hangNoticed(*r, Clock::now());
  auto it = std::find_if(r->pending.begin(), r->pending.end(), [&](const Pending& p) { return p.token == token; });
  if (qEnvironmentVariableIsSet("SOAK_TRACE"))
    std::fprintf(stderr, "soak heard %s %s %s\n", qPrintable(link->kind), qPrintable(link->address), qPrintable(token));
  if (it == r->pending.end()) {
    // Its send may still be under way; else a resend, a flood line or a
    // probe line of the client's own.
    r->early.emplace_back(token, Clock::now());
    while (r->early.size() > 64) r->early.pop_front();
    return;
  }
  const bool probe = it->probe;
  s.arrived++;
  s.longestDeliveryMs = std::max(s.longestDeliveryMs, ms(Clock::now() - it->at));
  r->pending.erase(it);
  if (probe && r->phase == LinkRun::recovering) {
    const Clock::time_point now = Clock::now();
    s.reconnectMs.push_back(ms(now - r->comeback));
    r->phase = LinkRun::healthy;
    r->probeOut = false;
    ++r->epoch;
    r->nextFaultAt = now + uniform(20s, 90s);
    r->nextSendAt = now + uniform(200ms, 2s);
  }
}

void Soak::sendFrom(LinkRun& r, bool probe) {
  r.sending = true;
  startDetached(sendTask(&r, probe), QStringLiteral("soak send"));
}

QCoro::Task<void> Soak::sendTask(LinkRun* r, bool probe) {
  const quint64 epoch = r->epoch;
  const bool healthyAtStart = r->phase == LinkRun::healthy;
  const Clock::time_point start = Clock::now();
  const SendResult result = co_await r->link->send(m_rng);
  KindStats& s = stats(r->link.get());
  s.longestSendMs = std::max(s.longestSendMs, ms(Clock::now() - start));
  r->sending = false;
  if (probe) r->probeAt = Clock::now();
  const bool healthyThroughout = healthyAtStart && r->phase == LinkRun::healthy && epoch == r->epoch;
  switch (result.kind) {
    case SendResult::refused:
      s.refused++;
      if (healthyThroughout) {
        s.refusedHealthy++;
        m_anomalies << QStringLiteral("refused while healthy: %1 %2: %3").arg(r->link->kind, r->link->address, result.why);
      }
      if (probe) r->probeOut = false;
      co_return;
    case SendResult::skipped:
      s.skipped++;
      if (probe) r->probeOut = false;
      co_return;
    case SendResult::accepted:
      break;
  }
  s.accepted++;
  if (qEnvironmentVariableIsSet("SOAK_TRACE"))
    std::fprintf(stderr, "soak accepted %s %s %s\n", qPrintable(r->link->kind), qPrintable(r->link->address), qPrintable(result.token));
  Pending p;
  p.token = result.token;
  p.at = Clock::now();
  p.clean = healthyThroughout;
  p.probe = probe;
  r->pending.push_back(p);
  // Taken in by the fake while the send was under way.
  const auto early = std::find_if(r->early.begin(), r->early.end(),
                                  [&](const auto& e) { return e.first == p.token && e.second >= start; });
  if (early != r->early.end()) {
    r->early.erase(early);
    heard(r->link.get(), p.token);
  }
}

void Soak::startFault(LinkRun& r, Clock::time_point now) {
  Link& l = *r.link;
  std::vector<Fault> choice{Fault::drop, Fault::drop, Fault::reboot, Fault::reboot};
  if (l.canStall()) choice.insert(choice.end(), {Fault::stall, Fault::stall});
  if (l.canHang()) choice.insert(choice.end(), {Fault::hang, Fault::hang});
  if (l.canFlood()) choice.insert(choice.end(), {Fault::flood, Fault::floodBeyond});
  if (!m_opt.faults.isEmpty()) {
    std::erase_if(choice, [this](Fault f) { return !m_opt.faults.contains(QLatin1String(faultName(f))); });
    if (choice.empty()) {
      r.nextFaultAt = now + uniform(20s, 90s);
      return;
    }
  }
  r.fault = choice.at(std::uniform_int_distribution<std::size_t>(0, choice.size() - 1)(m_rng));
  stats(&l).faults[faultName(r.fault)]++;
  ++m_faultsStarted;
  ++r.epoch;
  r.phase = LinkRun::inFault;
  r.faultStartAt = now;
  for (Pending& p : r.pending)
    if (now - p.at < kFaultMargin) p.clean = false;
  switch (r.fault) {
    case Fault::drop:
      l.drop();
      r.faultEndAt = now + 10s;  // bound; ends as soon as the drop happened
      break;
    case Fault::stall:
      l.stallBegin();
      r.faultEndAt = now + uniform(2s, 25s);
      break;
    case Fault::hang:
      // Ends when the client notices; the fake serves new connections at once.
      l.hang();
      r.faultEndAt = now + kHangBound;
      break;
    case Fault::flood:
    case Fault::floodBeyond:
      l.flood(m_rng, r.fault == Fault::floodBeyond);
      r.faultEndAt = now + 2s;
      break;
    case Fault::reboot: {
      const Ms downtime = uniform(5s, 40s);
      l.rebootBegin(downtime);
      r.faultEndAt = now + downtime;
      break;
    }
  }
}

void Soak::endFault(LinkRun& r, Clock::time_point now) {
  Link& l = *r.link;
  if (r.fault == Fault::stall) l.stallEnd();
  if (r.fault == Fault::reboot) l.rebootEnd();
  ++r.epoch;
  r.phase = LinkRun::recovering;
  r.comeback = now;
  r.probeOut = false;
  r.notBackTold = false;
  // TV keys of the fault that have not arrived never will: the connection
  // they went on is gone.
  if (!l.holdsCommands()) {
    KindStats& s = stats(&l);
    for (auto it = r.pending.begin(); it != r.pending.end();) {
      if (!it->clean) {
        s.intoFault++;
        it = r.pending.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void Soak::expire(LinkRun& r, Clock::time_point now, bool final) {
  KindStats& s = stats(r.link.get());
  for (auto it = r.pending.begin(); it != r.pending.end();) {
    const bool due = final || (!r.link->holdsCommands() && now - it->at > kDeliveryLimit);
    if (!due) {
      ++it;
      continue;
    }
    if (r.link->holdsCommands() && m_capDrops.contains(it->token)) {
      s.capDropped++;
    } else if (it->clean || r.link->holdsCommands()) {
      s.lost++;
      m_anomalies << QStringLiteral("lost: %1 %2 \"%3\" accepted %4 ms before the check")
                         .arg(r.link->kind, r.link->address, it->token)
                         .arg(qint64(ms(now - it->at)));
    } else {
      s.intoFault++;
    }
    it = r.pending.erase(it);
  }
}

void Soak::tick() {
  if (m_measuring) {
    const double late = m_sinceTick.nsecsElapsed() / 1e6 - double(kTick.count());
    m_longestStallMs = std::max(m_longestStallMs, late);
    m_minuteStallMs = std::max(m_minuteStallMs, late);
    m_stallsOver50 += late > 50;
    m_stallsOver100 += late > 100;
    const double cpu = threadCpuMs();
    if (late > 50 && m_lateTicks.size() < 10000) m_lateTicks.emplace_back(late, cpu - m_cpuAtTick);
  }
  m_sinceTick.restart();
  m_cpuAtTick = threadCpuMs();
  const Clock::time_point now = Clock::now();
  for (LinkRun& r : m_links) {
    Link& l = *r.link;
    switch (r.phase) {
      case LinkRun::healthy:
        if (m_chaos && now >= r.nextFaultAt) startFault(r, now);
        break;
      case LinkRun::inFault:
        if (r.fault == Fault::hang && !l.ready()) {
          hangNoticed(r, now);
        } else if (now >= r.faultEndAt && r.fault == Fault::hang) {
          stats(&l).hangNotNoticed++;
          m_anomalies << QStringLiteral("hang not noticed within %1 s: %2 %3")
                             .arg(kHangBound.count() / 1000)
                             .arg(l.kind, l.address);
          endFault(r, now);
        } else if (now >= r.faultEndAt || (r.fault == Fault::drop && l.dropDone())) {
          endFault(r, now);
        }
        break;
      case LinkRun::recovering:
        if (r.probeOut && now - r.probeAt > kProbeWait) r.probeOut = false;
        if (!r.probeOut && !r.sending && l.ready()) {
          r.probeOut = true;
          r.probeAt = now;
          sendFrom(r, true);
        }
        if (!r.notBackTold && now - r.comeback > kGiveUp) {
          r.notBackTold = true;
          stats(&l).notBack++;
          m_anomalies << QStringLiteral("not back %1 s after the come-back: %2 %3 (after %4)")
                             .arg(kGiveUp.count() / 1000)
                             .arg(l.kind, l.address, QString::fromLatin1(faultName(r.fault)));
        }
        break;
    }
    if (m_sending && r.phase != LinkRun::recovering && !r.sending && now >= r.nextSendAt) {
      sendFrom(r, false);
      r.nextSendAt = now + uniform(1s, 5s);
    }
    expire(r, now, false);
  }
}

void Soak::minuteLine(int minute) {
  const qint64 rss = residentKiB();
  m_rssKiB.push_back(rss);
  const double heap = heapInUseMiB();
  m_heapMiB.push_back(heap);
  m_minuteStalls.push_back(m_minuteStallMs);
  qint64 accepted = 0, refused = 0, refusedHealthy = 0, lost = 0, intoFault = 0, reconnects = 0;
  double longestReconnect = 0;
  for (const auto& [kind, s] : m_stats) {
    accepted += s.accepted;
    refused += s.refused;
    refusedHealthy += s.refusedHealthy;
    lost += s.lost;
    intoFault += s.intoFault;
    reconnects += static_cast<qint64>(s.reconnectMs.size());
    for (double v : s.reconnectMs) longestReconnect = std::max(longestReconnect, v);
  }
  std::printf("minute %3d  rss %8.1f MiB  heap %7.1f MiB  stall %6.1f ms (longest %6.1f)  faults %6lld  back %6lld (longest %7.0f ms)"
              "  accepted %7lld  refused %6lld (healthy %lld)  into-fault %5lld  lost %lld\n",
              minute, rss / 1024.0, heap, m_minuteStallMs, m_longestStallMs, static_cast<long long>(m_faultsStarted),
              static_cast<long long>(reconnects), longestReconnect, static_cast<long long>(accepted),
              static_cast<long long>(refused), static_cast<long long>(refusedHealthy), static_cast<long long>(intoFault),
              static_cast<long long>(lost));
  std::fflush(stdout);
  m_minuteStallMs = 0;
  // The fakes' logs are the run's, not the clients': keep them from
  // growing the process.
  for (LinkRun& r : m_links) r.link->trimLogs();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QCoro::Task<int> Soak::run() {
  std::printf("soak_links: %d fakes, %.1f minutes, seed %llu\n", m_opt.fakes, m_opt.minutes,
              static_cast<unsigned long long>(m_opt.seed));
  std::fflush(stdout);
  DebugLog::setEcho(m_opt.log);
  DebugLog::setObserver([this](const QString& line) {
    static const QString capDrop = QStringLiteral("KX305 TX queue full, dropped: ");
    if (line.startsWith(capDrop)) m_capDrops << line.mid(capDrop.size());
  });
  AppleTvRemoteController::setDiscoveryFactory(
      [this] { return std::make_unique<appletv::AppleTvDiscovery>(m_mdns.factory()); });

  PreciseTimer ticker;
  ticker.setInterval(static_cast<int>(kTick.count()));
  connect(&ticker, &QTimer::timeout, this, [this] { tick(); });
  m_sinceTick.start();
  ticker.start();

  QElapsedTimer setUpClock;
  setUpClock.start();
  const bool up = co_await setUpAll();
  std::printf("set-up: %s in %.1f s\n", up ? "every link ready" : "NOT every link came up", setUpClock.elapsed() / 1000.0);
  if (!up) co_return 2;

  // Minute 0: every link up, nothing failed yet.
  const Clock::time_point start = Clock::now();
  for (LinkRun& r : m_links) {
    r.nextFaultAt = start + uniform(5s, 60s);
    r.nextSendAt = start + uniform(100ms, 3s);
  }
  m_measuring = true;
  m_chaos = true;
  m_sending = true;
  minuteLine(0);
  const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::ratio<60>>(m_opt.minutes));
  int minute = 0;
  while (Clock::now() - start < length) {
    const Clock::time_point next = std::min(start + std::chrono::minutes(minute + 1), start + length);
    co_await preciseSleep(std::chrono::duration_cast<Ms>(next - Clock::now()) + 1ms);
    if (Clock::now() >= start + std::chrono::minutes(minute + 1)) minuteLine(++minute);
  }

  // Wind-down: no new faults; those under way run out, every link must be
  // back, then the commands still under way must arrive.
  m_chaos = false;
  QElapsedTimer wind;
  wind.start();
  const auto allBack = [this] {
    return std::all_of(m_links.begin(), m_links.end(), [](const LinkRun& r) { return r.phase == LinkRun::healthy; });
  };
  while (!allBack() && wind.elapsed() < 40000 + kGiveUp.count() + 5000) co_await preciseSleep(50ms);
  m_sending = false;
  const auto settled = [this] {
    return std::all_of(m_links.begin(), m_links.end(), [](const LinkRun& r) { return !r.sending && r.pending.empty(); });
  };
  wind.restart();
  while (!settled() && wind.elapsed() < 30000) co_await preciseSleep(50ms);
  m_measuring = false;
  const Clock::time_point end = Clock::now();
  for (LinkRun& r : m_links) {
    if (r.phase != LinkRun::healthy && !r.notBackTold) {
      stats(r.link.get()).notBack++;
      m_anomalies << QStringLiteral("not back at the end: %1 %2").arg(r.link->kind, r.link->address);
    }
    expire(r, end, true);
  }
  const qint64 finalRss = residentKiB();
  for (LinkRun& r : m_links) co_await r.link->tearDown();
  AppleTvRemoteController::setDiscoveryFactory({});
  DebugLog::setObserver(nullptr);

  // Summary.
  nlohmann::json out;
  out["minutes"] = m_opt.minutes;
  out["fakes"] = m_opt.fakes;
  out["seed"] = m_opt.seed;
  std::vector<double> rssMiB;
  for (qint64 k : m_rssKiB) rssMiB.push_back(k / 1024.0);
  out["rss_mib_per_minute"] = rssMiB;
  out["rss_mib_final"] = finalRss / 1024.0;
  out["heap_in_use_mib_per_minute"] = m_heapMiB;
  out["stall_ms_per_minute"] = m_minuteStalls;
  out["longest_stall_ms"] = m_longestStallMs;
  out["stalls_over_50ms"] = m_stallsOver50;
  out["stalls_over_100ms"] = m_stallsOver100;
  out["late_ticks_over_50ms"] = nlohmann::json::array();
  for (const auto& [late, cpu] : m_lateTicks) out["late_ticks_over_50ms"].push_back({{"late_ms", late}, {"cpu_ms", cpu}});
  std::vector<double> allReconnects, allHangs;
  qint64 lost = 0, notBack = 0, refusedHealthy = 0, hangsNotNoticed = 0;
  std::printf("\n%-10s %5s %8s %7s %6s %7s %8s %6s %4s %5s %7s %9s %9s %9s %9s %5s %9s\n", "kind", "links", "accepted",
              "refused", "ref-ok", "skipped", "arrived", "fault", "cap", "lost", "backs", "median ms", "max ms", "send ms",
              "deliv ms", "hangs", "notice ms");
  for (const auto& [kind, s] : m_stats) {
    nlohmann::json k;
    k["links"] = s.links;
    k["accepted"] = s.accepted;
    k["refused"] = s.refused;
    k["refused_while_healthy"] = s.refusedHealthy;
    k["skipped"] = s.skipped;
    k["arrived"] = s.arrived;
    k["sent_into_fault"] = s.intoFault;
    k["dropped_at_queue_cap"] = s.capDropped;
    k["lost"] = s.lost;
    k["faults"] = s.faults;
    k["reconnects"] = s.reconnectMs.size();
    k["reconnect_ms_median"] = median(s.reconnectMs);
    const double maxBack = s.reconnectMs.empty() ? 0 : *std::max_element(s.reconnectMs.begin(), s.reconnectMs.end());
    k["reconnect_ms_max"] = maxBack;
    k["reconnects_over_10s"] = std::count_if(s.reconnectMs.begin(), s.reconnectMs.end(), [](double v) { return v > kReconnectAim.count(); });
    k["not_back"] = s.notBack;
    k["longest_send_ms"] = s.longestSendMs;
    k["longest_delivery_ms"] = s.longestDeliveryMs;
    const double maxNotice = s.hangNoticedMs.empty() ? 0 : *std::max_element(s.hangNoticedMs.begin(), s.hangNoticedMs.end());
    k["hangs_noticed"] = s.hangNoticedMs.size();
    k["hang_noticed_ms_median"] = median(s.hangNoticedMs);
    k["hang_noticed_ms_max"] = maxNotice;
    k["hangs_not_noticed"] = s.hangNotNoticed;
    out["kinds"][kind] = k;
    allReconnects.insert(allReconnects.end(), s.reconnectMs.begin(), s.reconnectMs.end());
    allHangs.insert(allHangs.end(), s.hangNoticedMs.begin(), s.hangNoticedMs.end());
    lost += s.lost;
    notBack += s.notBack;
    refusedHealthy += s.refusedHealthy;
    hangsNotNoticed += s.hangNotNoticed;
    std::printf("%-10s %5d %8lld %7lld %6lld %7lld %8lld %6lld %4lld %5lld %7zu %9.0f %9.0f %9.0f %9.0f %5zu %9.0f\n",
                kind.c_str(), s.links, static_cast<long long>(s.accepted), static_cast<long long>(s.refused),
                static_cast<long long>(s.refusedHealthy), static_cast<long long>(s.skipped),
                static_cast<long long>(s.arrived), static_cast<long long>(s.intoFault),
                static_cast<long long>(s.capDropped), static_cast<long long>(s.lost), s.reconnectMs.size(),
                median(s.reconnectMs), maxBack, s.longestSendMs, s.longestDeliveryMs,
                s.hangNoticedMs.size() + static_cast<std::size_t>(s.hangNotNoticed), maxNotice);
  }
  const double longestBack = allReconnects.empty() ? 0 : *std::max_element(allReconnects.begin(), allReconnects.end());
  const qint64 slowBacks = std::count_if(allReconnects.begin(), allReconnects.end(), [](double v) { return v > kReconnectAim.count(); });
  out["reconnect_ms_max"] = longestBack;
  out["reconnect_ms_median"] = median(allReconnects);
  out["faults"] = m_faultsStarted;
  out["lost"] = lost;
  out["refused_while_healthy"] = refusedHealthy;
  const double longestNotice = allHangs.empty() ? 0 : *std::max_element(allHangs.begin(), allHangs.end());
  const qint64 slowNotices = std::count_if(allHangs.begin(), allHangs.end(), [](double v) { return v > kDeadPeerAim.count(); });
  out["hang_noticed_ms_max"] = longestNotice;
  out["hang_noticed_ms_median"] = median(allHangs);
  out["hangs_noticed_over_10s"] = slowNotices;
  out["hangs_not_noticed"] = hangsNotNoticed;
  out["anomalies"] = nlohmann::json::array();
  for (const QString& a : m_anomalies) out["anomalies"].push_back(a.toStdString());

  // The aims.
  QStringList missed;
  if (m_rssKiB.size() > 5) {
    const double ratio = double(m_rssKiB.back()) / double(m_rssKiB[5]);
    out["rss_end_over_minute5"] = ratio;
    std::printf("\nmemory: minute 5 %.1f MiB, minute %zu %.1f MiB (%.3fx); heap in use %.1f and %.1f MiB (%.3fx)\n",
                m_rssKiB[5] / 1024.0, m_rssKiB.size() - 1, m_rssKiB.back() / 1024.0, ratio, m_heapMiB[5], m_heapMiB.back(),
                m_heapMiB.back() / m_heapMiB[5]);
    if (ratio > kMemoryAim) missed << QStringLiteral("memory %1x of minute 5").arg(ratio, 0, 'f', 3);
  } else {
    std::printf("\nmemory: run shorter than 6 minutes, no minute-5 comparison (minute 0 %.1f MiB, end %.1f MiB)\n",
                m_rssKiB.front() / 1024.0, finalRss / 1024.0);
  }
  std::printf("longest event-loop stall: %.1f ms (%lld over 50 ms, %lld over 100 ms)\n", m_longestStallMs,
              static_cast<long long>(m_stallsOver50), static_cast<long long>(m_stallsOver100));
  for (const auto& [late, cpu] : m_lateTicks)
    if (late > 100) std::printf("  a tick %.1f ms late, %.1f ms of it on the CPU\n", late, cpu);
  std::printf("come-backs: %zu, median %.0f ms, longest %.0f ms, %lld over 10 s, %lld not back\n", allReconnects.size(),
              median(allReconnects), longestBack, static_cast<long long>(slowBacks), static_cast<long long>(notBack));
  std::printf("hangs: %zu noticed, median %.0f ms, longest %.0f ms, %lld over 10 s, %lld not noticed\n", allHangs.size(),
              median(allHangs), longestNotice, static_cast<long long>(slowNotices), static_cast<long long>(hangsNotNoticed));
  std::printf("commands lost: %lld\n", static_cast<long long>(lost));
  std::printf("refused while healthy: %lld\n", static_cast<long long>(refusedHealthy));
  if (m_longestStallMs > kStallAim.count()) missed << QStringLiteral("stall %1 ms").arg(m_longestStallMs, 0, 'f', 1);
  if (slowBacks > 0 || notBack > 0) missed << QStringLiteral("%1 come-backs over 10 s, %2 not back").arg(slowBacks).arg(notBack);
  if (slowNotices > 0 || hangsNotNoticed > 0)
    missed << QStringLiteral("%1 hangs noticed after 10 s, %2 not noticed").arg(slowNotices).arg(hangsNotNoticed);
  if (lost > 0) missed << QStringLiteral("%1 commands lost").arg(lost);
  if (refusedHealthy > 0) missed << QStringLiteral("%1 refused while healthy").arg(refusedHealthy);
  for (const QString& a : m_anomalies.mid(0, 40)) std::printf("  %s\n", qPrintable(a));
  if (m_anomalies.size() > 40) std::printf("  ... %lld more\n", static_cast<long long>(m_anomalies.size() - 40));
  out["aims_missed"] = nlohmann::json::array();
  for (const QString& m : missed) out["aims_missed"].push_back(m.toStdString());
  std::printf("%s\n", missed.isEmpty() ? "every aim met" : qPrintable(QStringLiteral("AIMS MISSED: ") + missed.join(QStringLiteral("; "))));
  if (!m_opt.json.isEmpty()) {
    QFile f(m_opt.json);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray::fromStdString(out.dump(2)) + "\n");
  }
  std::fflush(stdout);
  co_return missed.isEmpty() ? 0 : 1;
}

std::optional<Options> parse(const QStringList& args) {
  Options o;
  bool haveMinutes = false;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const QString value = args.value(i + 1);
    bool ok = true;
    if (a == QLatin1String("--minutes")) {
      o.minutes = value.toDouble(&ok);
      haveMinutes = ok && o.minutes > 0;
      ++i;
    } else if (a == QLatin1String("--fakes")) {
      o.fakes = value.toInt(&ok);
      ok = ok && o.fakes > 0 && o.fakes <= 6 * 250;
      ++i;
    } else if (a == QLatin1String("--seed")) {
      o.seed = value.toULongLong(&ok);
      ++i;
    } else if (a == QLatin1String("--json")) {
      o.json = value;
      ok = !value.isEmpty();
      ++i;
    } else if (a == QLatin1String("--kinds")) {
      o.kinds = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
      for (const QString& k : o.kinds) ok = ok && linkKinds().contains(k);
      ++i;
    } else if (a == QLatin1String("--faults")) {
      o.faults = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
      for (const QString& f : o.faults)
        ok = ok && QStringList{"drop", "stall", "hang", "flood", "flood-beyond-caps", "reboot"}.contains(f);
      ++i;
    } else if (a == QLatin1String("--log")) {
      o.log = true;
    } else {
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  if (!haveMinutes) return std::nullopt;
  return o;
}

}  // namespace
}  // namespace brelo::soak

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto options = brelo::soak::parse(QCoreApplication::arguments());
  if (!options) {
    std::fprintf(stderr, "usage: soak_links --minutes N [--fakes 50] [--seed S] [--json out.json] [--kinds k1,k2] [--faults f1,f2] [--log]\n");
    return 64;
  }
  // Files of the run's own: a fresh device store and key, never the user's.
  brelo::test::TempAppDirs dirs;
  brelo::installDeviceStoreHooks();
  brelo::DeviceData::resetForTests();
  brelo::SecretStore::resetCache();
  int code = 0;
  brelo::soak::Soak soak(*options);
  brelo::startDetached(
      [](brelo::soak::Soak& s, int& code) -> QCoro::Task<void> {
        co_await brelo::DeviceData::initDatabase();
        code = co_await s.run();
        QCoreApplication::exit(0);
      }(soak, code),
      QStringLiteral("soak"));
  app.exec();
  brelo::DebugLog::flush();
  return code;
}
