// Persisting a provisioning job: toJson, sealing the switch password, the
// preference write and loadJob of a 52-port job with a full registry and
// 2,000 log lines, beside a bare SQLite write and read of its text and a
// bare ordered_json parse.
#include <benchmark/benchmark.h>

#include <string_view>

#include <sqlite3.h>

#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"

namespace {

using namespace brelo;
using namespace brelo::avbp;

ProvisionJob bigJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1765000000000");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 52;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{51, 52};
  init.portPlan = port_plan::defaultPortPlan(52);
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("10.20.30.2");
  job.switchPassword = QStringLiteral("fabric-admin-pass");
  for (int port = 1; port <= 52; ++port) {
    const bool encoder = port <= 26;
    job.portPlan[port - 1].role = encoder ? PortPlanRole::encoder : PortPlanRole::decoder;
    DeviceRegistryEntry row;
    row.id = QStringLiteral("row-%1").arg(port);
    row.endpointModel = encoder ? EndpointModel::kx709 : EndpointModel::kx834;
    row.role = encoder ? DeviceRole::encoder : DeviceRole::decoder;
    row.port = port;
    row.defaultIp = encoder ? QStringLiteral("192.168.1.11") : QStringLiteral("192.168.1.12");
    row.defaultMac = QStringLiteral("aa:bb:cc:00:%1:%2").arg(port / 16, 2, 16, QLatin1Char('0')).arg(port % 16, 2, 16, QLatin1Char('0'));
    row.assignedIp = QStringLiteral("192.168.1.%1").arg(12 + port);
    row.assignedMac = row.defaultMac;
    if (encoder) row.encoderIndex = port;
    row.multicastGroup = encoder ? std::optional<int>(port) : std::nullopt;
    row.status = ProvisioningStatus::verified;
    row.updatedAt = QDateTime::currentDateTime();
    job.registry.append(row);
    job.recordPortFactorySighting(port, *row.defaultIp, row.defaultMac, row.role, row.role);
    ProvisionJob::LedgerOutcome outcome;
    outcome.port = port;
    outcome.status = PortLedgerStatus::verified;
    outcome.assignedIp = row.assignedIp;
    outcome.vlanAfter = 1;
    job.recordPortLedgerOutcome(outcome);
    job.switchMutationLog.add(QStringLiteral("setPortVlan"), port, 3800 + port);
    job.switchMutationLog.add(QStringLiteral("enablePort"), port);
  }
  for (int i = 0; i < 2000; ++i)
    job.appendLog(QStringLiteral("Port %1: set_static_ip ok, set_dhcp off ok, reboot sent, polling 192.168.1.%2").arg(i % 52).arg(i % 250));
  return job;
}

struct Store {
  QTemporaryDir dir;
  Store() {
    AppPaths::overrideRoot(dir.path());
    DeviceData::resetForTests();
    QCoro::waitFor(DeviceData::initDatabase());
  }
  ~Store() {
    DeviceData::resetForTests();
    AppPaths::overrideRoot(QString());
  }
};

void BM_ProvisionJobPersist(benchmark::State& state) {
  Store store;
  const ProvisionJob job = bigJob();
  for (auto _ : state) {
    QCoro::waitFor(JobRegistry::saveJob(job));
    std::optional<ProvisionJob> back = QCoro::waitFor(JobRegistry::loadJob());
    benchmark::DoNotOptimize(back);
  }
  state.counters["bytes"] = static_cast<double>(JobRegistry::encodeForStorage(job).size());
}
// Two seconds a repetition: each pass waits on the disk's flush, whose time
// wanders on a shared machine.
BENCHMARK(BM_ProvisionJobPersist)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor writes the same text durably and reads it back with bare SQLite,
// set up as the store sets its file up (page size, journal, full sync), and
// the ordered_json parse of what it read: a saved job cannot be had without
// its write reaching the disk, so a floor without the write counted the
// disk's flush as the store's own overhead. The text is made once, outside
// the loop: the job's own writer is quicker than a bare dump.
void BM_ProvisionJobPersist_Floor(benchmark::State& state) {
  const std::string text = jsonEncodeUtf8(bigJob().toJson(SwitchPasswordField::included));
  QTemporaryDir dir;
  const QByteArray file = (dir.path() + QStringLiteral("/floor.sqlite")).toUtf8();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    state.SkipWithError("open failed");
    sqlite3_close(db);
    return;
  }
  for (const char* sql : {"PRAGMA page_size=65536", "PRAGMA journal_mode=TRUNCATE", "PRAGMA synchronous=FULL",
                          "PRAGMA mmap_size=1073741824",
                          "CREATE TABLE IF NOT EXISTS entries(k PRIMARY KEY NOT NULL, v BLOB NOT NULL)"})
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(k, v) VALUES('job', ?1)", -1, &put, nullptr);
  sqlite3_prepare_v2(db, "SELECT v FROM entries WHERE k = 'job'", -1, &get, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_blob(put, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    const bool wrote = sqlite3_step(put) == SQLITE_DONE;
    sqlite3_reset(put);
    if (!wrote || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("write failed");
      break;
    }
    if (sqlite3_step(get) != SQLITE_ROW) {
      state.SkipWithError("read failed");
      break;
    }
    const std::string_view back(static_cast<const char*>(sqlite3_column_blob(get, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(get, 0)));
    Json parsed = Json::parse(back);
    sqlite3_reset(get);
    benchmark::DoNotOptimize(parsed);
  }
  sqlite3_finalize(put);
  sqlite3_finalize(get);
  sqlite3_close(db);
}
BENCHMARK(BM_ProvisionJobPersist_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
