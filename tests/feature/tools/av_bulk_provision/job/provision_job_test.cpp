// The job, its records and their JSON forms.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {
namespace provision_job_test {

namespace {

DeviceRegistryEntry registryRow(const QString& id, EndpointModel model = EndpointModel::kx709,
                                DeviceRole role = DeviceRole::encoder, int port = 0) {
  DeviceRegistryEntry e;
  e.id = id;
  e.endpointModel = model;
  e.role = role;
  e.port = port;
  return e;
}

ProvisionJob::LedgerOutcome outcome(int port, PortLedgerStatus status, std::optional<QString> assignedIp = std::nullopt,
                                    std::optional<int> vlanAfter = std::nullopt) {
  ProvisionJob::LedgerOutcome o;
  o.port = port;
  o.status = status;
  o.assignedIp = assignedIp;
  o.vlanAfter = vlanAfter;
  return o;
}

AcknowledgedBenchHost benchHost(const QString& ip) {
  AcknowledgedBenchHost h;
  h.ip = ip;
  h.acknowledgedAt = QDateTime::currentDateTime();
  return h;
}

Json parse(const char* text) { return jsonParseStrict(text); }

QStringList keysOf(const Json& j) {
  QStringList out;
  for (const auto& [k, v] : j.items()) out.append(QString::fromStdString(k));
  return out;
}

// A job with every list filled, for the round trip.
ProvisionJob fullJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000000");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 48;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{47, 48};
  init.portPlan = port_plan::defaultPortPlan(48);
  init.macSalt = 4242;
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("10.1.1.2");
  job.switchPassword = QStringLiteral("s3cret");
  job.portPlan[0] = job.portPlan[0].copyWith(PortPlanRole::encoder, QStringLiteral(" Lobby "));
  job.portPlan[1] = job.portPlan[1].copyWith(PortPlanRole::decoder);
  DeviceRegistryEntry row = registryRow(QStringLiteral("r-1"), EndpointModel::kx709, DeviceRole::encoder, 1);
  row.assignedIp = QStringLiteral("192.168.1.13");
  row.encoderIndex = 1;
  row.multicastGroup = 1;
  row.status = ProvisioningStatus::provisioned;
  row.updatedAt = QDateTime::currentDateTime();
  job.registry.append(row);
  job.recordPortFactorySighting(1, QStringLiteral("192.168.1.11"), QStringLiteral("aa:bb:cc:dd:ee:01"),
                                DeviceRole::encoder, DeviceRole::encoder);
  job.recordPortLedgerOutcome(outcome(1, PortLedgerStatus::provisioned, QStringLiteral("192.168.1.13"), 1));
  job.recordPortLedgerProbe(1, true);
  AcknowledgedBenchHost host = benchHost(QStringLiteral("192.168.1.99"));
  host.role = DeviceRole::decoder;
  host.label = QStringLiteral("spare");
  job.acknowledgedBenchHosts.append(host);
  job.reclaimablePoolIps.append(QStringLiteral("192.168.1.14"));
  job.switchMutationLog.add(QStringLiteral("connect"), std::nullopt, std::nullopt, QStringLiteral("kx266"));
  job.switchMutationLog.add(QStringLiteral("setPortVlan"), 3, 3803);
  job.appendLog(QStringLiteral("started"));
  job.plannedActions.append(PlannedAction{QStringLiteral("Switch"), QStringLiteral("KX-TRVA48P"),
                                          QStringLiteral("connect"), QStringLiteral("login"),
                                          ApiReadiness::availableInApp, std::nullopt});
  job.phase = JobPhase::ready;
  return job;
}

TEST(ProvisionJob, JsonRoundTripsInKeyOrder) {
  const ProvisionJob job = fullJob();
  const Json stored = job.toJson(SwitchPasswordField::included);
  EXPECT_EQ(keysOf(stored),
            (QStringList{"id", "switchModel", "endpointProductLine", "endpointModel", "switchIp", "switchUsername",
                         "switchPassword", "portCount", "criticalPorts", "routingMode", "portIsolationMode",
                         "usePortPlanTemplate", "ipPools", "portPlan", "dryRun", "fastMode", "macSalt", "phase",
                         "registry", "portLedger", "acknowledgedBenchHosts", "reclaimablePoolIps",
                         "switchMutationLog", "logLines", "plannedActions", "verificationPassed",
                         "resultsAcknowledged", "savedToBoot", "createdAt", "updatedAt"}));
  EXPECT_EQ(keysOf(stored["registry"][0]),
            (QStringList{"id", "endpointModel", "role", "port", "defaultMac", "defaultIp", "assignedMac", "assignedIp",
                         "vlanBefore", "vlanAfter", "encoderIndex", "multicastGroup", "status", "lastError",
                         "updatedAt"}));
  EXPECT_EQ(keysOf(stored["portLedger"][0]),
            (QStringList{"port", "plannedRole", "factoryIp", "factoryMac", "seenRole", "seenAt", "assignedIp",
                         "vlanAfter", "status", "lastProbedAt", "lastProbeReachable", "updatedAt"}));
  EXPECT_EQ(keysOf(stored["switchMutationLog"]["entries"][1]), (QStringList{"at", "action", "port", "vlan", "detail"}));
  EXPECT_EQ(keysOf(stored["plannedActions"][0]),
            (QStringList{"phase", "target", "operation", "detail", "readiness", "appReference"}));
  EXPECT_EQ(stored["portPlan"][0]["installerLabel"], " Lobby ");
  EXPECT_FALSE(stored["portPlan"][1].contains("installerLabel"));
  EXPECT_EQ(stored["endpointModel"], "kx709");

  const ProvisionJob back = ProvisionJob::fromJson(stored);
  EXPECT_EQ(back.toJson(SwitchPasswordField::included), stored);
  EXPECT_EQ(back.switchPassword, QStringLiteral("s3cret"));
  EXPECT_EQ(back.registry, job.registry);
  EXPECT_EQ(back.portLedger, job.portLedger);
}

// A job file that another writer saved with microseconds keeps every time
// through a read and a save.
TEST(ProvisionJob, StoredTimesKeepTheirMicroseconds) {
  const Json stored = parse(R"J({"id":"1","createdAt":"2026-03-04T05:06:07.089123","updatedAt":"2026-03-04T05:06:08.000001",
    "registry":[{"id":"r","port":3,"updatedAt":"2026-03-04T05:06:09.100200"}],
    "portLedger":[{"port":3,"seenAt":"2026-03-04T05:06:10.999999","lastProbedAt":"2026-03-04T05:06:11.000500","updatedAt":"2026-03-04T05:06:12.345678"}],
    "acknowledgedBenchHosts":[{"ip":"192.168.1.9","acknowledgedAt":"2026-03-04T05:06:13.000007"}],
    "switchMutationLog":{"entries":[{"at":"2026-03-04T05:06:14.120034","action":"connect"}]}})J");
  const Json saved = ProvisionJob::fromJson(stored).toJson();
  EXPECT_EQ(saved["createdAt"], "2026-03-04T05:06:07.089123");
  EXPECT_EQ(saved["updatedAt"], "2026-03-04T05:06:08.000001");
  EXPECT_EQ(saved["registry"][0]["updatedAt"], "2026-03-04T05:06:09.100200");
  EXPECT_EQ(saved["portLedger"][0]["seenAt"], "2026-03-04T05:06:10.999999");
  EXPECT_EQ(saved["portLedger"][0]["lastProbedAt"], "2026-03-04T05:06:11.000500");
  EXPECT_EQ(saved["portLedger"][0]["updatedAt"], "2026-03-04T05:06:12.345678");
  EXPECT_EQ(saved["acknowledgedBenchHosts"][0]["acknowledgedAt"], "2026-03-04T05:06:13.000007");
  EXPECT_EQ(saved["switchMutationLog"]["entries"][0]["at"], "2026-03-04T05:06:14.120034");
  EXPECT_EQ(ProvisionJob::fromJson(saved).toJson(), saved);
}

TEST(ProvisionJob, TimestampFractions) {
  struct Case {
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      {"2026-01-02T03:04:05", "2026-01-02T03:04:05.000"},
      {"2026-01-02T03:04:05.5", "2026-01-02T03:04:05.500"},
      {"2026-01-02T03:04:05.123", "2026-01-02T03:04:05.123"},
      {"2026-01-02T03:04:05.123000", "2026-01-02T03:04:05.123"},  // zero microseconds are not written
      {"2026-01-02T03:04:05.0001", "2026-01-02T03:04:05.000100"},
      {"2026-01-02T03:04:05.1234567", "2026-01-02T03:04:05.123456"},  // past microseconds: dropped, not rounded
      {"2026-01-02T03:04:05.999999", "2026-01-02T03:04:05.999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::optional<JobTime> t = parseJobTimestamp(QString::fromLatin1(c.stored));
    ASSERT_TRUE(t);
    EXPECT_EQ(jobTimestamp(*t), QString::fromLatin1(c.written));
    EXPECT_EQ(jobTimestampUtf8(*t), c.written);
  }
  // A stamp with a zone goes through the ISO reader and keeps its microseconds too.
  const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5, 123), Qt::UTC);
  const std::optional<JobTime> zoned = parseJobTimestamp(QStringLiteral("2026-01-02T03:04:05.123456Z"));
  ASSERT_TRUE(zoned);
  EXPECT_EQ(jobTimestamp(*zoned), jobTimestamp(utc.toLocalTime()) + QStringLiteral("456"));
  EXPECT_NE(*zoned, JobTime(utc));
  EXPECT_EQ(*zoned, JobTime(utc, 456));
}

TEST(ProvisionJob, PasswordOnlyWhenAskedFor) {
  const Json publicForm = fullJob().toJson();
  EXPECT_FALSE(publicForm.contains("switchPassword"));
  EXPECT_EQ(jsonEncode(publicForm).indexOf(QStringLiteral("s3cret")), -1);
  ProvisionJob noSwitch = ProvisionJob::create();
  EXPECT_FALSE(noSwitch.toJson().contains("switchModel"));
  EXPECT_EQ(noSwitch.toJson()["endpointModel"], "kx515");
  EXPECT_EQ(noSwitch.switchLabel(), QStringLiteral("No switch"));
  EXPECT_GE(noSwitch.macSalt, 0);
  EXPECT_LT(noSwitch.macSalt, 65536);
}

TEST(ProvisionJob, ReadingRulesOfOlderAndPartialJobs) {
  struct Case {
    const char* json;
    EndpointProductLine line;
    int portCount;
    QList<int> critical;
    PortIsolationMode mode;
  };
  const Case cases[] = {
      {R"({"id":"1"})", EndpointProductLine::kx755, 24, {}, PortIsolationMode::manualPhysical},
      {R"({"id":"1","endpointModel":"kx552"})", EndpointProductLine::kx552tr, 24, {}, PortIsolationMode::manualPhysical},
      {R"({"id":"1","switchModel":"kx266","portIsolationMode":"switchAutomated"})", EndpointProductLine::kx755, 48,
       {47, 48}, PortIsolationMode::switchAutomated},
      {R"({"id":"1","portIsolationMode":"manualPhysical","criticalPorts":[1,2]})", EndpointProductLine::kx755, 24, {},
       PortIsolationMode::manualPhysical},
      {R"({"id":"1","endpointProductLine":"nope","endpointModel":"kx590","switchModel":"bogus"})",
       EndpointProductLine::kx861, 24, {}, PortIsolationMode::manualPhysical},
  };
  for (const Case& c : cases) {
    const ProvisionJob job = ProvisionJob::fromJson(parse(c.json));
    EXPECT_EQ(job.endpointProductLine, c.line) << c.json;
    EXPECT_EQ(job.portCount, c.portCount) << c.json;
    EXPECT_EQ(job.criticalPorts, c.critical) << c.json;
    EXPECT_EQ(job.portIsolationMode, c.mode) << c.json;
    EXPECT_EQ(job.portPlan.size(), c.portCount) << c.json;
    EXPECT_EQ(job.macSalt, 0);
  }
  // An unsupported line reads as a KX-VA861 job without a switch.
  const ProvisionJob clamped =
      ProvisionJob::fromJson(parse(R"({"id":"9","endpointProductLine":"kx344","switchModel":"kx266"})"));
  EXPECT_EQ(clamped.endpointProductLine, EndpointProductLine::kx861);
  EXPECT_EQ(clamped.switchModel, std::nullopt);
  EXPECT_EQ(clamped.ipPools, IpPoolConfig::defaultFor(EndpointProductLine::kx861));
}

TEST(ProvisionJob, WrongTypesAndMissingIdFail) {
  for (const char* bad : {R"({"portCount":24})", R"({"id":5})", R"({"id":"1","portCount":"24"})",
                          R"({"id":"1","dryRun":"false"})", R"({"id":"1","portIsolationMode":"switchAutomated","criticalPorts":["23"]})",
                          R"({"id":"1","criticalPorts":{}})",
                          R"({"id":"1","registry":[{"id":"r"}]})", R"({"id":"1","registry":[7]})",
                          R"({"id":"1","logLines":[1]})", R"({"id":"1","ipPools":[]})",
                          R"({"id":"1","plannedActions":[{"phase":"p"}]})",
                          R"({"id":"1","switchMutationLog":{"entries":[{"at":"x"}]}})", "[]"})
    EXPECT_THROW(ProvisionJob::fromJson(parse(bad)), JobFormatError) << bad;
  // Nulls count as absent.
  const ProvisionJob nulls = ProvisionJob::fromJson(parse(R"({"id":"1","portCount":null,"ipPools":null})"));
  EXPECT_EQ(nulls.portCount, 24);
  // A manual job never reads its critical ports.
  EXPECT_TRUE(ProvisionJob::fromJson(parse(R"({"id":"1","criticalPorts":["23"]})")).criticalPorts.isEmpty());
}

// A port count comes from a job file or an MCP client: one that no supported
// switch has (the largest has 52 ports) is refused before a port list is
// built for it; the largest reader value would otherwise end in bad_alloc.
TEST(ProvisionJob, PortCountsNoSwitchHasAreRefused) {
  for (const char* shape : {R"({"id":"1"})", R"({"id":"1","switchModel":"kx266","portIsolationMode":"switchAutomated"})"}) {
    for (const qint64 count : {-2147483648LL, -1LL, 0LL, 53LL, 10000000LL, 2147483647LL}) {
      SCOPED_TRACE(std::string(shape) + " " + std::to_string(count));
      Json j = parse(shape);
      j["portCount"] = count;
      try {
        ProvisionJob::fromJson(j);
        ADD_FAILURE() << "read";
      } catch (const JobFormatError& e) {
        EXPECT_EQ(std::string(e.what()), "\"portCount\" must be from 1 to 52 (got: " + std::to_string(count) + ")");
      }
    }
    for (const int count : {1, 23, 24, 48, 52}) {
      Json j = parse(shape);
      j["portCount"] = count;
      const ProvisionJob job = ProvisionJob::fromJson(j);
      EXPECT_EQ(job.portCount, count) << shape;
      EXPECT_EQ(job.portPlan.size(), count) << shape;
    }
  }
}

// An MCP client may write a whole number as 52.0: it is that count, and the
// bounds hold for it as for 52; any other fraction is no count.
TEST(ProvisionJob, APortCountWrittenAsAWholeRealIsThatCount) {
  const ProvisionJob job = ProvisionJob::fromJson(parse(R"({"id":"1","portCount":52.0})"));
  EXPECT_EQ(job.portCount, 52);
  EXPECT_EQ(job.portPlan.size(), 52);
  for (const char* bad : {R"({"id":"1","portCount":53.0})", R"({"id":"1","portCount":0.0})"}) {
    try {
      ProvisionJob::fromJson(parse(bad));
      ADD_FAILURE() << bad;
    } catch (const JobFormatError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("\"portCount\" must be from 1 to 52 (got: ")) << e.what();
    }
  }
  for (const char* bad : {R"({"id":"1","portCount":51.5})", R"({"id":"1","portCount":1e300})"})
    EXPECT_THROW(ProvisionJob::fromJson(parse(bad)), JobFormatError) << bad;
  const ProvisionJob critical = ProvisionJob::fromJson(
      parse(R"({"id":"1","switchModel":"kx266","portIsolationMode":"switchAutomated","criticalPorts":[47.0,48]})"));
  EXPECT_EQ(critical.criticalPorts, (QList<int>{47, 48}));
}

// The port lists of a job hold at most one entry per port a switch can have:
// longer ones from outside are refused, since every plan step walks the
// critical ports for each plan entry.
TEST(ProvisionJob, PortListsLongerThanASwitchAreRefused) {
  const auto list = [](int n, bool entries) {
    Json out = Json::array();
    for (int i = 1; i <= n; ++i) out.push_back(entries ? Json{{"port", i}} : Json(i));
    return out;
  };
  struct Case {
    const char* key;
    int size;
    const char* refusal;  // nullptr: read
  };
  const Case cases[] = {
      {"portPlan", 52, nullptr},
      {"portPlan", 53, "\"portPlan\" must hold at most 52 ports (got: 53)"},
      {"portPlan", 20000, "\"portPlan\" must hold at most 52 ports (got: 20000)"},
      {"criticalPorts", 52, nullptr},
      {"criticalPorts", 53, "\"criticalPorts\" must hold at most 52 ports (got: 53)"},
      {"criticalPorts", 80000, "\"criticalPorts\" must hold at most 52 ports (got: 80000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.size));
    Json j = parse(R"({"id":"1","switchModel":"kx266","portIsolationMode":"switchAutomated","portCount":52})");
    j[c.key] = list(c.size, std::string_view(c.key) == "portPlan");
    if (!c.refusal) {
      const ProvisionJob job = ProvisionJob::fromJson(j);
      EXPECT_EQ(std::string_view(c.key) == "portPlan" ? job.portPlan.size() : job.criticalPorts.size(), c.size);
      continue;
    }
    try {
      ProvisionJob::fromJson(j);
      ADD_FAILURE() << "read";
    } catch (const JobFormatError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
  }
  // A manual job never reads its critical ports, however many.
  Json manual = parse(R"({"id":"1","portIsolationMode":"manualPhysical"})");
  manual["criticalPorts"] = list(80000, false);
  EXPECT_TRUE(ProvisionJob::fromJson(manual).criticalPorts.isEmpty());
}

// A stored ledger reads as storing its entries one after another leaves it:
// a port given twice keeps its first place and its last entry, however long
// the ledger is.
TEST(ProvisionJob, AStoredLedgerKeepsOneEntryPerPortInItsFirstPlace) {
  const ProvisionJob job = ProvisionJob::fromJson(parse(
      R"({"id":"1","portLedger":[{"port":5,"status":"seen"},{"port":2,"status":"seen"},7,)"
      R"({"port":5,"status":"verified"},{"port":9,"status":"failed"},{"port":2,"status":"skipped"}]})"));
  QList<int> ports;
  QList<PortLedgerStatus> statuses;
  for (const PortLedgerEntry& e : job.portLedger.values()) {
    ports << e.port;
    statuses << e.status;
  }
  EXPECT_EQ(ports, (QList<int>{5, 2, 9}));
  EXPECT_EQ(statuses, (QList<PortLedgerStatus>{PortLedgerStatus::verified, PortLedgerStatus::skipped, PortLedgerStatus::failed}));

  Json many = parse(R"({"id":"1"})");
  Json ledger = Json::array();
  for (int port = 1; port <= 5000; ++port) ledger.push_back(Json{{"port", port % 4000}, {"status", "seen"}});
  many["portLedger"] = std::move(ledger);
  const ProvisionJob long_ = ProvisionJob::fromJson(many);
  ASSERT_EQ(long_.portLedger.size(), 4000);
  EXPECT_EQ(long_.portLedger.values().front().port, 1);
  EXPECT_EQ(long_.portLedger.values().back().port, 0);
}

TEST(ProvisionJob, LedgerFromSightingsOnlyWhenTheLedgerIsEmpty) {
  const ProvisionJob legacy = ProvisionJob::fromJson(parse(
      R"({"id":"1","portLedger":[],"portFactorySightings":[{"port":4,"factoryIp":"192.168.1.11","mac":"aa","role":"decoder","seenAt":"2026-01-02T03:04:05.123456"},7]})"));
  ASSERT_EQ(legacy.portLedger.size(), 1);
  const PortLedgerEntry& e = legacy.portLedger.values().first();
  EXPECT_EQ(e.port, 4);
  EXPECT_EQ(e.factoryMac, QStringLiteral("aa"));
  EXPECT_EQ(e.seenRole, DeviceRole::decoder);
  EXPECT_EQ(e.status, PortLedgerStatus::seen);
  EXPECT_EQ(jobTimestamp(*e.seenAt), QStringLiteral("2026-01-02T03:04:05.123456"));
  EXPECT_EQ(e.updatedAt, e.seenAt);

  const ProvisionJob current = ProvisionJob::fromJson(parse(
      R"({"id":"1","portLedger":[{"port":2,"mac":"bb","role":"decoder"},{"port":2,"status":"verified"}],"portFactorySightings":[{"port":4}]})"));
  ASSERT_EQ(current.portLedger.size(), 1);
  EXPECT_EQ(current.portLedger.values().first().status, PortLedgerStatus::verified);

  const PortLedgerEntry legacyKeys = PortLedgerEntry::fromJson(parse(R"({"port":2,"mac":"bb","role":"decoder"})"));
  EXPECT_EQ(legacyKeys.factoryMac, QStringLiteral("bb"));
  EXPECT_EQ(legacyKeys.seenRole, DeviceRole::decoder);
}

TEST(ProvisionJob, PoolValidation) {
  struct Case {
    IpPoolConfig pools;
    std::optional<QString> message;
  };
  const QString ok = QStringLiteral("192.168.81.10");
  const Case cases[] = {
      {{"192.168.1.10", "192.168.1.10", ok, ok}, std::nullopt},
      {{"10.0.0.9", "10.0.0.10", ok, ok}, std::nullopt},
      {{"192.168.1.10", "192.168.1.300", ok, ok}, QStringLiteral("Encoder range must use valid IPv4 addresses.")},
      {{"192.168.1.10", "192.168.1.20", "1.2.3", ok}, QStringLiteral("Decoder range must use valid IPv4 addresses.")},
      {{"192.168.1.20", "192.168.1.10", ok, ok}, QString::fromUtf8("Encoder start must be ≤ encoder end.")},
      {{"192.168.1.1", "192.168.1.2", "192.168.81.20", ok}, QString::fromUtf8("Decoder start must be ≤ decoder end.")},
      // 1025 addresses pass; one more, or a whole /8, is refused.
      {{"10.0.0.0", "10.0.4.0", ok, ok}, std::nullopt},
      {{"10.0.0.0", "10.0.4.1", ok, ok}, QStringLiteral("Encoder range must span at most 1025 addresses.")},
      {{"192.168.1.1", "192.168.1.2", "10.0.0.0", "10.255.255.255"},
       QStringLiteral("Decoder range must span at most 1025 addresses.")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pools.validate(), c.message) << c.pools.encoderEnd.toStdString();
  EXPECT_EQ(IpPoolConfig::fromJson(parse(R"({"encoderStart":"1.2.3.4"})")).encoderEnd, QStringLiteral("192.168.80.200"));
}

TEST(ProvisionJob, AddressChecks) {
  EXPECT_TRUE(isDottedIpv4(QStringLiteral("127.0.176.1")));
  for (const char* bad : {"1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2.3.-1", "1.2.3.4 ", "a.b.c.d", "1.2.3.0004", ""})
    EXPECT_FALSE(isDottedIpv4(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(isSwitchHost(QStringLiteral("switch-1.lan")));
  for (const char* bad : {"-c1", "host;rm", "a b", "x/y", ""}) EXPECT_FALSE(isSwitchHost(QString::fromLatin1(bad))) << bad;
  EXPECT_EQ(ipv4Span(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.1")), 1);
}

TEST(ProvisionJob, LedgerOperations) {
  ProvisionJob job = fullJob();
  job.recordPortLedgerOutcome(outcome(1, PortLedgerStatus::verified));
  job.recordPortFactorySighting(1, QStringLiteral("192.168.1.12"), std::nullopt, std::nullopt, DeviceRole::decoder);
  const PortLedgerEntry& e = *job.portLedger.find(1);
  EXPECT_EQ(e.status, PortLedgerStatus::verified);
  EXPECT_EQ(e.factoryIp, QStringLiteral("192.168.1.12"));
  EXPECT_EQ(e.factoryMac, QStringLiteral("aa:bb:cc:dd:ee:01"));
  EXPECT_EQ(e.seenRole, DeviceRole::decoder);
  EXPECT_EQ(job.expectedIpForPort(1), QStringLiteral("192.168.1.13"));

  PortLedgerEntry::Changes c;
  c.factoryIp = QStringLiteral("1.1.1.1");
  c.clearFactory = true;
  EXPECT_EQ(e.copyWith(QDateTime::currentDateTime(), c).factoryIp, std::nullopt);
  PortLedgerEntry blank;
  blank.port = 5;
  blank.factoryIp = QStringLiteral("192.168.1.11");
  blank.assignedIp = QStringLiteral(" ");
  EXPECT_EQ(blank.expectedIp(), QStringLiteral("192.168.1.11"));
  blank.status = PortLedgerStatus::skipped;
  EXPECT_EQ(blank.expectedIp(), std::nullopt);

  // Done ports count only when the run visits them: not the critical ports.
  job.recordPortLedgerOutcome(outcome(47, PortLedgerStatus::provisioned));
  job.recordPortLedgerOutcome(outcome(2, PortLedgerStatus::skipped));
  EXPECT_EQ(job.portLedgerDoneInPlanCount(), 2);
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.recordPortLedgerOutcome(outcome(3, PortLedgerStatus::provisioned));
  EXPECT_EQ(job.portLedgerDoneInPlanCount(), 2);  // ports 1 and 2 are planned, 3 is a skip port

  const QDateTime before = job.updatedAt;
  job.recordPortLedgerProbe(30, false);
  EXPECT_EQ(job.portLedger.find(30), nullptr);
  EXPECT_EQ(job.updatedAt, before);

  job.invalidatePortProgressForPlanChange(QList<int>{});
  EXPECT_EQ(job.registry.size(), 1);
  job.invalidatePortProgressForPlanChange();
  job.invalidatePortProgressForPlanChange();
  EXPECT_EQ(job.reclaimablePoolIps, (QStringList{"192.168.1.14", "192.168.1.13"}));
  EXPECT_TRUE(job.registry.isEmpty());
  EXPECT_TRUE(job.portLedger.isEmpty());
  job.consumeReclaimablePoolIp(QStringLiteral("192.168.1.14"));
  EXPECT_EQ(job.reclaimablePoolIps, QStringList{"192.168.1.13"});
}

TEST(ProvisionJob, RecordsAndPlanFunctions) {
  const QList<PortPlanEntry> plan = port_plan::defaultPortPlan(24);
  const QList<PortPlanEntry> run = port_plan::runPortPlanEntries({23, 24}, plan, true);
  ASSERT_EQ(run.size(), 22);
  EXPECT_EQ(run.last().port, 22);
  EXPECT_TRUE(port_plan::runPortPlanEntries({23, 24}, plan, false).isEmpty());
  EXPECT_EQ(port_plan::isolationPortsForJob({2, 4}, 5), (QList<int>{1, 3, 5}));
  EXPECT_TRUE(port_plan::defaultPortPlan(0).isEmpty());

  const PortPlanEntry labelled{1, PortPlanRole::encoder, QStringLiteral("x")};
  EXPECT_EQ(labelled.copyWith(std::nullopt, QStringLiteral("y"), true).installerLabel, std::nullopt);
  const PortPlanEntry blankLabel{1, PortPlanRole::skip, QStringLiteral("  ")};
  EXPECT_FALSE(blankLabel.toJson().contains("installerLabel"));
  EXPECT_EQ(PortPlanEntry::fromJson(parse(R"({"port":3,"role":"Encoder"})")).role, PortPlanRole::skip);

  DeviceRegistryEntry row = registryRow(QStringLiteral("r"), EndpointModel::kx515, DeviceRole::decoder, 3);
  row.lastError = QStringLiteral("boom");
  DeviceRegistryEntry::Changes verified;
  verified.status = ProvisioningStatus::verified;
  EXPECT_EQ(row.copyWith(verified).lastError, std::nullopt);
  const DeviceRegistryEntry read = DeviceRegistryEntry::fromJson(parse(R"({"id":"r","port":3,"endpointModel":"x"})"));
  EXPECT_EQ(read.vlanBefore, 1);
  EXPECT_EQ(read.vlanAfter, 1);
  EXPECT_EQ(read.endpointModel, EndpointModel::kx709);
  EXPECT_THROW(DeviceRegistryEntry::fromJson(parse(R"({"id":"r","port":"3"})")), JobFormatError);

  const PlannedAction action{QStringLiteral("Endpoints"), QStringLiteral("KX-VA861E"), QStringLiteral("detect"),
                             QStringLiteral("at 192.168.168.55"), ApiReadiness::partial, QStringLiteral("lanset")};
  EXPECT_EQ(action.toLogLine(), QString::fromUtf8("[DRY RUN] Endpoints | KX-VA861E | detect: at 192.168.168.55 "
                                                  "(Partial — needs mapping/doc) [lanset]"));
  EXPECT_EQ(PlannedAction::fromJson(parse(R"({"phase":"a","target":"b","operation":"c","detail":"d"})")).readiness,
            ApiReadiness::stubOnly);
  EXPECT_TRUE(SwitchMutationLog::fromJson(Json(nullptr)).entries.isEmpty());
  EXPECT_TRUE(SwitchMutationLog::fromJson(parse("{}")).entries.isEmpty());
  EXPECT_EQ(parseJobTimestamp(QStringLiteral("not a date")), std::nullopt);
}

}  // namespace
}  // namespace provision_job_test
}  // namespace brelo::avbp
