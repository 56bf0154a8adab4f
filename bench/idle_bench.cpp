// The application at rest, as a user leaves it: ten device pages open and
// polling their loopback units (the HTTP switches and the Telnet wall
// controllers), the auto bench loop idling with its real waits, or the home
// page alone. Reports the process's CPU over the run (after the first poll
// burst), its CPU in the stretches that hold no poll, and its resident memory
// at the start and at each minute.
//
//   bench_idle --mode pages|benchauto|home --seconds N
//
// The units run in a child process, so their answers are not counted as the
// application's CPU; the child notes when each request arrives, which is how
// the quiet stretches are told apart. Every address is on 127.0.0.0/8: run
// it inside a private network namespace.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app/home_list_tap.h"
#include "app/main_window.h"
#include "common/app_paths.h"
#include "common/debug_log.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/cgi_switch_fake.h"
#include "fakes/kx655_fake.h"
#include "fakes/kxy_controller_fake.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/driver_registry.h"
#include "feature/tools/av_bulk_provision/bench/bench_factory_prober.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"
#include "widgets/theme.h"

namespace {

using namespace brelo;
using namespace brelo::test;
using Clock = std::chrono::steady_clock;

enum class Family { cgi519, cgi765, poe254, matrix655, wall305 };

struct Unit {
  Family family;
  const char* kxId;
  const char* route;
  const char* address;
};

// Two of each polling family, each on an address of its own.
constexpr Unit kUnits[] = {
    {Family::cgi519, "519", "/MainPageKX519", "127.0.61.1"},
    {Family::cgi519, "519", "/MainPageKX519", "127.0.61.2"},
    {Family::cgi765, "765", "/MainPageKX765", "127.0.61.3"},
    {Family::cgi765, "765", "/MainPageKX765", "127.0.61.4"},
    {Family::poe254, "254", "/MainPageKX254", "127.0.74.1"},
    {Family::poe254, "254", "/MainPageKX254", "127.0.74.2"},
    {Family::matrix655, "655", "/MainPageKX655", "127.0.66.1"},
    {Family::matrix655, "655", "/MainPageKX655", "127.0.66.2"},
    {Family::wall305, "305", "/MainPageKX305", "127.0.170.1"},
    {Family::wall305, "305", "/MainPageKX305", "127.0.170.2"},
};

// Where the auto bench loop's reads go: nothing listens there.
constexpr const char* kSilentBenchUnit = "127.0.90.1";

QString passwordOf(Family f) { return f == Family::cgi519 || f == Family::cgi765 ? "s3cret-pass" : "admin"; }

qint64 monoNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// utime + stime of this process, in clock ticks.
long statTicks() {
  QFile f(QStringLiteral("/proc/self/stat"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = f.readAll();
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (rest.size() < 13) return -1;
  return rest[11].toLong() + rest[12].toLong();
}

qint64 cpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long rssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').front().toLong();
  return -1;
}

// The units' process: serves every unit until it is ended, writing the
// monotonic time of each request to `logFd`; writes one byte to `readyFd`
// once all listen (0 when one could not bind).
[[noreturn]] void serveUnits(int readyFd, int logFd) {
  int argc = 1;
  char arg0[] = "bench_idle_units";
  char* argv[] = {arg0, nullptr};
  QCoreApplication app(argc, argv);
  std::vector<std::unique_ptr<DeviceFake>> fakes;
  bool ok = true;
  for (const Unit& u : kUnits) {
    const QString address = QString::fromLatin1(u.address);
    switch (u.family) {
      case Family::cgi519:
      case Family::cgi765: {
        auto f = std::make_unique<CgiSwitchFake>(address, QStringLiteral("port_hdmiportVlan"));
        const int ports = u.family == Family::cgi519 ? 24 : 48;
        f->enableHdmiSwitch(ports);
        f->route(1, 1, ports / 2 + 1);
        ok = f->http.listen() && ok;
        fakes.push_back(std::move(f));
        break;
      }
      case Family::poe254: {
        auto f = std::make_unique<PoeSwitchFake>(QStringList{address});
        f->unit(0).poeState = QList<int>(24, 1);
        ok = f->listen() && ok;
        fakes.push_back(std::move(f));
        break;
      }
      case Family::matrix655: {
        auto f = std::make_unique<Kx655Fake>(QStringList{address});
        f->password = "admin";
        ok = f->listen() && ok;
        fakes.push_back(std::move(f));
        break;
      }
      case Family::wall305: {
        auto f = std::make_unique<KxyControllerFake>(QStringList{address});
        ok = f->listenAll() && ok;
        fakes.push_back(std::move(f));
        break;
      }
    }
  }
  for (auto& f : fakes)
    QObject::connect(f.get(), &DeviceFake::requestLogged, [logFd] {
      const qint64 t = monoNs();
      if (write(logFd, &t, sizeof t) != sizeof t) _exit(3);
    });
  const char ready = ok ? 1 : 0;
  if (write(readyFd, &ready, 1) != 1) _exit(2);
  app.exec();
  _exit(0);
}

struct Sample {
  qint64 at;  // monotonic ns
  long ticks;
  qint64 cpu;  // ns of the process's CPU clock
};

struct Options {
  QString mode;
  int seconds = 300;
  int settleSeconds = 15;
};

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const QByteArray key = argv[i];
    if (key == "--mode") o.mode = QString::fromLatin1(argv[i + 1]);
    else if (key == "--seconds") o.seconds = QByteArray(argv[i + 1]).toInt();
    else if (key == "--settle") o.settleSeconds = QByteArray(argv[i + 1]).toInt();
    else return std::nullopt;
  }
  if (o.mode != "pages" && o.mode != "benchauto" && o.mode != "home") return std::nullopt;
  if (o.seconds <= 0 || o.settleSeconds < 0) return std::nullopt;
  return o;
}

void storeUnits() {
  for (const Unit& u : kUnits) {
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(u.kxId)) product = &p;
    if (!product) {
      std::fprintf(stderr, "no product %s in the catalogue\n", u.kxId);
      std::exit(1);
    }
    DeviceItem d;
    d.modelid = product->id;
    d.kxId = product->kxId;
    d.displayName = product->displayName;
    d.tag = QStringLiteral("Unit %1").arg(QString::fromLatin1(u.address));
    d.ipaddr = QString::fromLatin1(u.address);
    d.username = QStringLiteral("admin");
    d.password = passwordOf(u.family);
    if (!QCoro::waitFor(DeviceData::insertDevice(d))) {
      std::fprintf(stderr, "the record of %s was not stored\n", u.address);
      std::exit(1);
    }
  }
}

std::unique_ptr<MainWindow> homeWindow() {
  auto w = std::make_unique<MainWindow>();
  w->resize(900, 640);
  w->show();
  w->openHome();
  return w;
}

void spin(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

avbp::ProvisionJob benchJob() {
  avbp::ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000300");
  init.endpointProductLine = avbp::EndpointProductLine::kx861;
  init.portIsolationMode = avbp::PortIsolationMode::manualPhysical;
  avbp::ProvisionJob job(init);
  job.usePortPlanTemplate = false;
  job.dryRun = false;
  return job;
}

double pct(qint64 cpu, qint64 wall) { return wall > 0 ? 100.0 * double(cpu) / double(wall) : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: bench_idle --mode pages|benchauto|home --seconds N [--settle S]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");

  // The units' process first, before this one has a toolkit.
  QTemporaryDir logDir;
  const QByteArray logPath = (logDir.path() + "/requests").toLocal8Bit();
  int ready[2];
  if (pipe(ready) != 0) return 1;
  pid_t units = -1;
  if (options->mode != "benchauto") {
    const int logFd = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (logFd < 0) return 1;
    units = fork();
    if (units == 0) {
      close(ready[0]);
      serveUnits(ready[1], logFd);
    }
    close(logFd);
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || !ok) {
      std::fprintf(stderr, "the loopback units could not listen\n");
      if (units > 0) kill(units, SIGTERM);
      return 1;
    }
  }
  const auto endUnits = [units] {
    if (units <= 0) return;
    kill(units, SIGTERM);
    waitpid(units, nullptr, 0);
  };

  DebugLog::setEcho(false);
  installDriverRegistry();
  QApplication app(argc, argv);
  Assets::setRoot(QCoreApplication::applicationDirPath() + "/../bin");
  theme::applyTheme(app);
  TempAppDirs dirs;
  StartupOptions startup;
  startup.initMediaEngine = [] {};
  QCoro::waitFor(StartupSequence::run(startup));
  QCoro::waitFor(ProductData::getAllProduct());

  std::vector<std::unique_ptr<MainWindow>> windows;
  std::unique_ptr<avbp::AvBulkProvisionController> bench;
  if (options->mode == "pages" || options->mode == "home") storeUnits();
  if (options->mode == "pages") {
    for (const Unit& u : kUnits) {
      windows.push_back(homeWindow());
      const QString tag = QStringLiteral("Unit %1").arg(QString::fromLatin1(u.address));
      if (!tapHomeTile(*windows.back(), tag, QString::fromLatin1(u.route), std::chrono::seconds(15))) {
        std::fprintf(stderr, "the page of %s did not open\n", u.address);
        endUnits();
        return 1;
      }
    }
  } else if (options->mode == "home") {
    windows.push_back(homeWindow());
  } else {
    avbp::AvBulkProvisionControllerOptions o;
    // The loop's own waits stay real; its reads go to a loopback address
    // where no unit answers, as on a bench with nothing plugged in.
    o.benchFactoryProbe = [](const avbp::ProvisionJob& job) -> QCoro::Task<avbp::BenchFactoryProbe> {
      // Named, not temporaries in the co_await: g++ 12 frees those while the
      // read's frame still holds them (the options' lists and texts).
      const QString silent = QString::fromLatin1(kSilentBenchUnit);
      const avbp::BenchProbeOptions probeOptions;
      co_await avbp::BenchFactoryProber::readAssignedLight(job, silent, probeOptions);
      co_return avbp::BenchFactoryProbe{};
    };
    bench = std::make_unique<avbp::AvBulkProvisionController>(o);
    bench->job = benchJob();
    // It answers whether a pool sweep gave way; running is the loop's own flag.
    bench->startBenchAuto();
    if (!bench->benchAutoRunning) {
      std::fprintf(stderr, "the auto bench loop did not start: %s\n",
                   qPrintable(bench->benchAutoStatusLine.value_or(QString())));
      return 1;
    }
  }

  // The first poll burst (logins, first reads, first draws) is not rest.
  spin(std::chrono::seconds(options->settleSeconds));

  std::vector<Sample> samples;
  std::vector<std::pair<int, long>> rss;  // minute, kB
  samples.reserve(size_t(options->seconds) * 4 + 8);
  const auto sample = [&samples] { samples.push_back({monoNs(), statTicks(), cpuNs()}); };
  rss.push_back({0, rssKb()});
  sample();
  const qint64 start = samples.front().at;
  QTimer sampler;
  sampler.setTimerType(Qt::PreciseTimer);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    sample();
    const int minute = int((samples.back().at - start) / 60000000000LL);
    if (minute > rss.back().first) rss.push_back({minute, rssKb()});
  });
  sampler.start(250);
  spin(std::chrono::seconds(options->seconds));
  sampler.stop();
  sample();
  if (rss.back().first * 60 < options->seconds) rss.push_back({-1, rssKb()});

  // Request times from the units, then the units go.
  std::vector<qint64> requests;
  if (units > 0) {
    QFile log(QString::fromLocal8Bit(logPath));
    endUnits();
    if (log.open(QIODevice::ReadOnly)) {
      const QByteArray all = log.readAll();
      requests.resize(size_t(all.size()) / sizeof(qint64));
      std::memcpy(requests.data(), all.constData(), requests.size() * sizeof(qint64));
    }
  }
  std::sort(requests.begin(), requests.end());

  const Sample& first = samples.front();
  const Sample& last = samples.back();
  const long hz = sysconf(_SC_CLK_TCK);
  const qint64 wall = last.at - first.at;
  // A stretch is quiet when no request came within 300 ms of it: the work
  // before a poll's request and after its answer stays out of it.
  constexpr qint64 kMargin = 300000000;
  qint64 quietWall = 0, quietCpu = 0;
  long quietTicks = 0;
  int quietWindows = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const qint64 from = samples[i - 1].at - kMargin, to = samples[i].at + kMargin;
    const auto hit = std::lower_bound(requests.begin(), requests.end(), from);
    if (hit != requests.end() && *hit <= to) continue;
    quietWall += samples[i].at - samples[i - 1].at;
    quietCpu += samples[i].cpu - samples[i - 1].cpu;
    quietTicks += samples[i].ticks - samples[i - 1].ticks;
    ++quietWindows;
  }
  size_t inRun = 0;
  for (qint64 t : requests) inRun += t >= first.at && t <= last.at;

  std::printf("mode %s: %.1f s measured after %d s of settling, %zu requests to the units in it\n",
              qPrintable(options->mode), wall / 1e9, options->settleSeconds, inRun);
  const long ticks = last.ticks - first.ticks;
  std::printf("cpu over the run:     %.3f %% of one core (%ld ticks of 1/%ld s; process cpu clock %.3f %%)\n",
              pct(qint64(ticks) * 1000000000 / hz, wall), ticks, hz, pct(last.cpu - first.cpu, wall));
  std::printf("cpu between polls:    %.3f %% of one core over %d quiet 250 ms windows, %.1f s (%ld ticks; cpu clock %.3f %%)\n",
              pct(qint64(quietTicks) * 1000000000 / hz, quietWall), quietWindows, quietWall / 1e9, quietTicks,
              pct(quietCpu, quietWall));
  for (const auto& [minute, kb] : rss) {
    if (minute < 0) std::printf("resident at the end:  %.1f MB\n", kb / 1024.0);
    else std::printf("resident at minute %d: %.1f MB\n", minute, kb / 1024.0);
  }
  std::fflush(stdout);

  bench.reset();
  windows.clear();
  return 0;
}
