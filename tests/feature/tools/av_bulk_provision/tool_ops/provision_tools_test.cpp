// The provision tools through the composed MCP server and the application
// context as the startup binds it, a live run going against a fabric switch
// and KX-709/834 units on loopback with every wait at 0.
#include <gtest/gtest.h>

#include <memory>

#include "common/json.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "fakes/fabric_switch_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/mcp/mcp_app_context_app.h"
#include "feature/mcp/mcp_compose.h"
#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "feature/tools/av_bulk_provision/tool_ops/provision_tool_operations.h"
#include "startup/mcp_app_features.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace provision_tools_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using brelo::test::waitUntil;
using kx709::Ip755TelnetClient;
using kx709::Ip755TelnetPacer;
using avbp::test::quickClient;

const QString kSwitch = QStringLiteral("127.0.195.1");
const QString kEncoderFactory = QStringLiteral("127.0.195.11");
const QString kDecoderFactory = QStringLiteral("127.0.195.12");

ProvisionDelay noWait() {
  return [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
}

ProvisioningOrchestratorOptions loopbackOptions() {
  ProvisioningOrchestratorOptions o;
  o.switchApiFactory = {[](SwitchModel model, SwitchApiOptions options) {
    options.delay = noWait();
    return SwitchApi::forModel(model, std::move(options));
  }};
  o.endpointProvisionerFactory = {[](EndpointModel, DeviceRole role) -> std::unique_ptr<AvEndpointProvisioner> {
    return std::make_unique<AvEndpointProvisioner709834>(role, quickClient());
  }};
  o.delay = noWait();
  o.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
  return o;
}

class ProvisionToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    run(DeviceData::initDatabase());
    SecretStore::resetCache();
    SecretStore::resetUnreadable();
    AppData::removeNow(QString::fromLatin1(JobRegistry::kPreferenceKey));
    ProvisionRunLock::resetForTests();
    Ip755TelnetPacer::gap = 0ms;
    Ip755TelnetPacer::resetForTests();
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::encoder, kEncoderFactory);
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::decoder, kDecoderFactory);
    ASSERT_TRUE(m_switch.listen());
    ASSERT_TRUE(m_units.listen());
    m_units.unit(2).present = false;
    m_units.unit(3).present = false;
    m_units.unit(0).moveDelay = 10ms;
    m_units.unit(1).moveDelay = 10ms;
    m_units.unit(1).mac = QStringLiteral("AA:BB:CC:00:11:33");
  }
  void TearDown() override {
    EXPECT_TRUE(waitUntil([&] { return !m_ops.runInFlight(); }));
    Ip755TelnetPacer::gap = 1000ms;
    Ip755TelnetPacer::resetForTests();
    DefaultIdentities::resetForTests();
    ProvisionRunLock::resetForTests();
    AppData::removeNow(QString::fromLatin1(JobRegistry::kPreferenceKey));
    brelo::test::resetProcessWide();
  }

  static ProvisionJob benchJob(const QString& id = QStringLiteral("1700000000109")) {
    ProvisionJob::Init init;
    init.id = id;
    init.endpointProductLine = EndpointProductLine::kx755;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 4;
    init.portIsolationMode = PortIsolationMode::switchAutomated;
    init.criticalPorts = QList<int>{3, 4};
    init.portPlan = port_plan::defaultPortPlan(4);
    init.ipPools = IpPoolConfig{QStringLiteral("127.0.195.21"), QStringLiteral("127.0.195.29"),
                                QStringLiteral("127.0.195.31"), QStringLiteral("127.0.195.39")};
    ProvisionJob j(init);
    j.switchIp = kSwitch;
    j.switchUsername = QString();
    j.switchPassword = QStringLiteral("pw-109");
    j.fastMode = true;
    j.portPlan[0].role = PortPlanRole::encoder;
    j.portPlan[1].role = PortPlanRole::decoder;
    return j;
  }
  static Json jobJson(const ProvisionJob& j) { return j.toJson(SwitchPasswordField::included); }

  // The tools are extended: reached through the invoke meta tools, in one
  // tools/call request; the JSON-RPC result.
  Json call(const char* tool, const Json& args) {
    const bool readOnly = m_server->findTool(QString::fromLatin1(tool))->readOnlyHint;
    Json invoke = {{"name", tool}, {"arguments", args}};
    if (!readOnly) invoke["confirm_tool"] = tool;
    const char* meta = readOnly ? "mcp_invoke_readonly_tool" : "mcp_invoke_tool";
    std::vector<Json> requests{
        Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", meta}, {"arguments", invoke}}}}};
    const std::vector<Json> answers = run(m_server->handle(std::move(requests)));
    if (answers.size() != 1u || !answers.front().contains("result")) {
      ADD_FAILURE() << (answers.empty() ? std::string("no answer") : answers.front().dump());
      return Json::object();
    }
    return answers.front().at("result");
  }
  Json ok(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    EXPECT_FALSE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json::object()).value("result", Json());
  }
  Json refused(const char* tool, const Json& args) {
    const Json r = call(tool, args);
    EXPECT_TRUE(r.value("isError", false)) << tool << " " << r.dump();
    return r.value("structuredContent", Json::object()).value("result", Json());
  }
  std::optional<ProvisionJob> saved() { return run(JobRegistry::loadJob()); }
  void waitForRunEnd() { ASSERT_TRUE(waitUntil([&] { return !m_ops.runInFlight(); }, 20s)); }

  brelo::test::TempAppDirs m_dirs;
  FabricSwitchFake m_switch{kSwitch, 1, 8};
  IptvUnitFake m_units{{kEncoderFactory, kDecoderFactory, QStringLiteral("127.0.195.21"), QStringLiteral("127.0.195.31")}};
  ProvisionToolOperations m_ops{loopbackOptions()};
  AppMcpAppContext m_context{[this] {
    McpAppEnvironment e = McpAppEnvironment::standard();
    bindMcpAppFeatures(e);
    bindMcpProvisionOperations(e, m_ops);
    return e;
  }()};
  kx7::LayoutKitCatalogRepository m_kits;
  AppKx7McpBridge m_bridge{m_kits};
  std::unique_ptr<McpServer> m_server{buildMcpBreloServer(m_context, m_bridge)};
};

TEST_F(ProvisionToolsTest, FiveToolsInTheProvisionDomain) {
  const std::vector<std::pair<const char*, bool>> tools{{"provision_get_job", true},
                                                        {"provision_list_jobs", true},
                                                        {"provision_run", false},
                                                        {"provision_abort", false},
                                                        {"provision_save_to_boot", false}};
  for (const auto& [name, readOnly] : tools) {
    const McpTool* t = m_server->findTool(QString::fromLatin1(name));
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->domain, QStringLiteral("provision"));
    EXPECT_EQ(t->readOnlyHint, readOnly) << name;
    EXPECT_EQ(t->destructiveHint, !readOnly) << name;
    EXPECT_FALSE(t->experimental);
  }
  EXPECT_EQ(m_server->findTool(QStringLiteral("provision_run"))->description,
            QStringLiteral("Run (or dry-run) a provision job. dry_run defaults to true and returns the planned action "
                           "list. Set dry_run=false for a live orchestrator run."));
  EXPECT_EQ((*m_server->findTool(QStringLiteral("provision_run"))->inputSchema)["required"], Json::array({"job"}));
  std::vector<Json> list{Json{{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "tools/call"},
                              {"params", {{"name", "list_mcp_domains"}, {"arguments", Json::object()}}}}};
  const std::vector<Json> answers = run(m_server->handle(std::move(list)));
  ASSERT_EQ(answers.size(), 1u);
  // All five are extended: found through search and invoked by the wrappers.
  Json provision;
  for (const Json& d : answers.front()["result"]["structuredContent"]["domains"])
    if (d["id"] == "provision") provision = d;
  EXPECT_EQ(provision["tools"], Json::array());
  EXPECT_EQ(provision["extendedToolCount"], 5);
}

TEST_F(ProvisionToolsTest, ADryRunAnswersThePlanAndSavesNothing) {
  const ProvisionJob j = benchJob();
  for (const Json& args : {Json{{"job", jobJson(j)}}, Json{{"job", jobJson(j)}, {"dry_run", nullptr}},
                           Json{{"job", Json{{"exportedAt", "x"}, {"job", jobJson(j)}}}, {"dry_run", true}}}) {
    SCOPED_TRACE(args.dump());
    const Json r = ok("provision_run", args);
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"domain", "dry_run", "phase", "persisted", "action_count", "actions",
                                              "job_id", "note"}));
    EXPECT_EQ(r["dry_run"], true);
    EXPECT_EQ(r["persisted"], false);
    EXPECT_EQ(r["phase"], "setup");
    EXPECT_EQ(r["job_id"], "1700000000109");
    EXPECT_EQ(r["note"], "Dry-run does not overwrite the saved provision job.");
    ASSERT_GT(r["action_count"].get<int>(), 0);
    EXPECT_EQ(r["actions"].size(), r["action_count"].get<size_t>());
    std::vector<std::string> actionKeys;
    for (const auto& [k, v] : r["actions"][0].items()) actionKeys.push_back(k);
    EXPECT_EQ(actionKeys, (std::vector<std::string>{"phase", "target", "operation", "detail", "readiness", "appReference"}));
  }
  EXPECT_FALSE(saved());
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_EQ(ok("provision_get_job", Json::object()), (Json{{"job", nullptr}}));
  EXPECT_EQ(ok("provision_list_jobs", Json::object()), (Json{{"jobs", Json::array()}}));
}

// A "dry_run" that is not a JSON boolean is refused, never taken for a
// preview: a caller who wrote "false" meaning a live run is told so.
TEST_F(ProvisionToolsTest, ADryRunThatIsNoBooleanIsRefused) {
  struct Case {
    Json value;
    const char* kind;
  };
  const Case cases[] = {{"true", "string"}, {"false", "string"}, {"yes", "string"},
                        {1, "integer"},     {0, "integer"},      {Json::object(), "object"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    const Json r = refused("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", c.value}});
    EXPECT_EQ(r["code"], "bad_args");
    EXPECT_EQ(r["error"], std::string("provision_run: \"dry_run\" must be a boolean (got: ") + c.kind + ")");
  }
  EXPECT_FALSE(m_ops.runInFlight());
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_FALSE(saved());
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
}

TEST_F(ProvisionToolsTest, JobsOfTheWrongShapeAreRefused) {
  // Missing or not an object: the tool's own refusal, in its words.
  for (const Json& args : {Json::object(), Json{{"job", "x"}}, Json{{"job", Json::array()}}, Json{{"job", nullptr}}}) {
    const Json r = call("provision_run", args);
    EXPECT_TRUE(r.value("isError", false)) << args.dump();
    std::string shown;
    if (r.contains("content") && r["content"].is_array() && !r["content"].empty())
      shown = r["content"][0].value("text", std::string());
    EXPECT_EQ(shown, "job object required") << r.dump();
  }
  // What the job reader refuses comes back with its message and a code.
  Json wrongType = jobJson(benchJob());
  wrongType["portCount"] = "four";
  Json twice = Json{{"job", Json{{"job", jobJson(benchJob())}}}};
  for (const Json& job : {wrongType, twice}) {
    const Json r = refused("provision_run", {{"job", job}, {"dry_run", false}});
    EXPECT_EQ(r["code"], "bad_args") << r.dump();
    EXPECT_FALSE(r["error"].get<std::string>().empty());
  }
  EXPECT_FALSE(m_ops.runInFlight());
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_FALSE(saved());
}

// A port count no supported switch has is refused as the caller's mistake
// before any port list is built: nothing planned, started or saved.
TEST_F(ProvisionToolsTest, PortCountsNoSwitchHasAreRefused) {
  struct Case {
    qint64 portCount;
    bool dryRun;
  };
  const Case cases[] = {{-1, true}, {0, true}, {0, false}, {53, true}, {53, false}, {10000000, true}, {2147483647, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.portCount) + (c.dryRun ? " dry run" : " live"));
    Json job = jobJson(benchJob());
    job["portCount"] = c.portCount;
    const Json r = refused("provision_run", {{"job", job}, {"dry_run", c.dryRun}});
    EXPECT_EQ(r["code"], "bad_args");
    EXPECT_EQ(r["error"], "\"portCount\" must be from 1 to 52 (got: " + std::to_string(c.portCount) + ")");
  }
  EXPECT_FALSE(m_ops.runInFlight());
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_FALSE(saved());
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
}

TEST_F(ProvisionToolsTest, ALiveRunGoesOnInTheBackgroundAndIsFollowedThroughTheSnapshot) {
  const Json started = ok("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", false}});
  EXPECT_EQ(started, (Json{{"domain", "provision"},
                           {"executed", true},
                           {"started", true},
                           {"dry_run", false},
                           {"job_id", "1700000000109"},
                           {"phase", "setup"},
                           {"note", "Live run continues in background; use provision_abort / provision_get_job "
                                    "(logs_tail) to follow."}}));
  // One live run at a time, here and in the wizard.
  EXPECT_EQ(refused("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", false}}),
            (Json{{"code", "provision_busy"}, {"error", "A provision run is already in flight; abort or wait."}}));
  EXPECT_EQ(ProvisionRunLock::wizardRefusal(), QStringLiteral("An MCP provisioning run is in progress."));
  EXPECT_TRUE(ok("provision_get_job", Json::object())["job"]["run_in_flight"].get<bool>());
  waitForRunEnd();
  EXPECT_FALSE(ProvisionRunLock::holder());

  const Json snap = ok("provision_get_job", {{"job_id", "1700000000109"}})["job"];
  std::vector<std::string> keys;
  for (const auto& [k, v] : snap.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"exportedAt", "job", "run_in_flight", "phase_hint", "logs_tail"}));
  EXPECT_EQ(snap["run_in_flight"], false);
  EXPECT_EQ(snap["phase_hint"], "ready");
  EXPECT_EQ(snap["job"]["phase"], "ready");
  EXPECT_EQ(snap["job"]["switchPassword"], "***");
  EXPECT_EQ(snap.dump().find("pw-109"), std::string::npos);
  const Json& tail = snap["logs_tail"];
  ASSERT_FALSE(tail.empty());
  EXPECT_LE(tail.size(), 40u);
  EXPECT_EQ(tail.back(), "Re-enabling ports 1, 2 (batch enablePorts)…");

  // The saved job is the run's: both units at their addresses, the bench open.
  const std::optional<ProvisionJob> after = saved();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->switchPassword, QStringLiteral("pw-109"));
  ASSERT_EQ(after->registry.size(), 2);
  EXPECT_EQ(after->registry[0].status, ProvisioningStatus::provisioned);
  EXPECT_EQ(after->registry[0].assignedIp, QStringLiteral("127.0.195.21"));
  EXPECT_EQ(after->registry[1].assignedIp, QStringLiteral("127.0.195.31"));
  EXPECT_EQ(m_switch.port(0, 1).pvid, 2);
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3);
  EXPECT_EQ(ok("provision_list_jobs", Json::object())["jobs"].size(), 1u);
  EXPECT_EQ(ok("provision_get_job", {{"job_id", "other"}}), (Json{{"job", nullptr}}));
  EXPECT_EQ(ok("provision_get_job", {{"job_id", ""}})["job"]["job"]["id"], "1700000000109");

  // The snapshot passed back as it is: the saved password, never the mask.
  m_units.unit(0).present = false;
  m_units.unit(1).present = false;
  ok("provision_run", {{"job", snap}, {"dry_run", false}});
  waitForRunEnd();
  EXPECT_EQ(saved()->switchPassword, QStringLiteral("pw-109"));
  EXPECT_EQ(saved()->logLines.filter(QStringLiteral("Port 1 already provisioned")).size(), 1);
  // Another job with the mask logs in with no password at all.
  Json other = snap;
  other["job"]["id"] = "1700000000110";
  ok("provision_run", {{"job", other}, {"dry_run", false}});
  waitForRunEnd();
  EXPECT_EQ(saved()->id, QStringLiteral("1700000000110"));
  EXPECT_EQ(saved()->switchPassword, QString());
}

TEST_F(ProvisionToolsTest, AbortsBeforeTheStartDuringTheRunAndWithoutARun) {
  EXPECT_EQ(ok("provision_abort", Json::object()), (Json{{"domain", "provision"}, {"dry_run", true}, {"would_abort", true}}));
  EXPECT_EQ(ok("provision_abort", {{"execute", true}}),
            (Json{{"domain", "provision"}, {"executed", true}, {"aborted", false}, {"reason", "no_active_run"},
                  {"phase", nullptr}}));

  // Asked while the start is reserved: the start is called off, nothing saved.
  auto starting = m_ops.run(false, jobJson(benchJob()));
  EXPECT_EQ(m_ops.abort(), (Json{{"aborted", true}, {"phase", nullptr}, {"note", "abort_before_start"}}));
  const Json calledOff = run(std::move(starting));
  EXPECT_EQ(calledOff["started"], false);
  EXPECT_EQ(calledOff["aborted"], true);
  EXPECT_EQ(calledOff["note"], "Aborted during start reservation; job was not saved.");
  EXPECT_FALSE(saved());
  EXPECT_FALSE(m_ops.runInFlight());
  EXPECT_FALSE(ProvisionRunLock::holder());

  // Asked during the run: it stops at its next check and reopens the bench.
  ok("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", false}});
  ASSERT_TRUE(waitUntil([&] { return m_switch.server(0).requestCount() > 0; }));  // the walk has begun
  const Json stop = ok("provision_abort", {{"execute", true}});
  EXPECT_EQ(stop["aborted"], true);
  waitForRunEnd();
  const Json snap = ok("provision_get_job", Json::object())["job"];
  EXPECT_EQ(snap["phase_hint"], "aborted");
  bool abortLine = false;
  for (const Json& line : snap["logs_tail"]) abortLine = abortLine || line == "Abort requested.";
  EXPECT_TRUE(abortLine);
  EXPECT_EQ(saved()->phase, JobPhase::aborted);
  EXPECT_EQ(m_switch.port(0, 1).pvid, 2);
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3);

  // A wizard run holds the lock: no MCP start beside it.
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));
  EXPECT_EQ(refused("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", false}})["code"], "provision_busy");
  EXPECT_FALSE(ProvisionRunLock::wizardRefusal());
  ProvisionRunLock::release(ProvisionRunOwner::wizard);
}

TEST_F(ProvisionToolsTest, TheSnapshotShowsTheNewestFortyLogLines) {
  // A cabled run of twenty decoders, none of them there, writes many lines.
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000112");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 24;
  init.portIsolationMode = PortIsolationMode::manualPhysical;
  init.criticalPorts = QList<int>{24};
  init.portPlan = port_plan::defaultPortPlan(24);
  init.ipPools = IpPoolConfig{QStringLiteral("127.0.195.21"), QStringLiteral("127.0.195.29"),
                              QStringLiteral("127.0.195.31"), QStringLiteral("127.0.195.59")};
  ProvisionJob many(init);
  many.fastMode = true;
  many.switchIp = kSwitch;
  for (int p = 0; p < 20; ++p) many.portPlan[p].role = PortPlanRole::decoder;
  m_units.unit(1).present = false;
  ok("provision_run", {{"job", jobJson(many)}, {"dry_run", false}});
  waitForRunEnd();
  const std::optional<ProvisionJob> after = saved();
  ASSERT_TRUE(after);
  ASSERT_GT(after->logLines.size(), 40);
  const Json tail = ok("provision_get_job", Json::object())["job"]["logs_tail"];
  ASSERT_EQ(tail.size(), 40u);
  // The newest lines, as the job log has them without its time prefix.
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(after->logLines[after->logLines.size() - 40 + i].endsWith(
        QString::fromStdString(tail[static_cast<size_t>(i)].get<std::string>())))
        << i;
}

TEST_F(ProvisionToolsTest, SaveToBootNeedsBothFlagsASavedJobAndItsVerification) {
  EXPECT_EQ(ok("provision_save_to_boot", {{"execute", true}}),
            (Json{{"domain", "provision"}, {"dry_run", true}, {"saved", false},
                  {"needs", Json{{"execute", true}, {"confirm", true}}}}));
  EXPECT_EQ(refused("provision_save_to_boot", {{"execute", true}, {"confirm", true}}),
            (Json{{"code", "no_job"}, {"error", "No active provision job"}}));

  // A live run leaves the job ready but not verified.
  ok("provision_run", {{"job", jobJson(benchJob())}, {"dry_run", false}});
  waitForRunEnd();
  EXPECT_EQ(ok("provision_save_to_boot", {{"execute", true}, {"confirm", true}}),
            (Json{{"domain", "provision"}, {"dry_run", true}, {"saved", false}, {"reason", "verification_not_passed"},
                  {"phase", "ready"}, {"dry_run_job", false}}));
  EXPECT_EQ(m_switch.unit(0).saves, 0);

  // Verified since (by the wizard): the save works on the job as saved now,
  // although the orchestrator held from the run saw it unverified.
  ProvisionJob verified = *saved();
  verified.verificationPassed = true;
  run(JobRegistry::saveJob(verified));
  EXPECT_EQ(ok("provision_save_to_boot", {{"execute", true}, {"confirm", true}}),
            (Json{{"domain", "provision"}, {"executed", true}, {"saved", true}, {"phase", "complete"},
                  {"verification_passed", true}}));
  EXPECT_EQ(m_switch.unit(0).saves, 1);
  EXPECT_TRUE(saved()->savedToBoot);
  EXPECT_EQ(saved()->phase, JobPhase::complete);

  // Another job saved in its place is saved by an orchestrator of its own: a
  // dry-run job's save is simulated.
  ProvisionJob other = benchJob(QStringLiteral("1700000000111"));
  other.dryRun = true;
  other.verificationPassed = true;
  other.phase = JobPhase::ready;
  run(JobRegistry::saveJob(other));
  const Json simulated = ok("provision_save_to_boot", {{"execute", true}, {"confirm", true}});
  EXPECT_EQ(simulated["saved"], true);
  EXPECT_EQ(simulated["phase"], "complete");
  EXPECT_EQ(m_switch.unit(0).saves, 1);
  EXPECT_EQ(saved()->id, QStringLiteral("1700000000111"));
  EXPECT_TRUE(saved()->savedToBoot);
}

}  // namespace
}  // namespace provision_tools_test
}  // namespace brelo::avbp
