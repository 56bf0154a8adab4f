#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/mcp/domains/kx7/register.h"
#include "feature/mcp/domains/kx7/support/forwarding_kx7_bridge.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace layout_commit_chain_test {

namespace layout_commit_chain_test {

// The app bridge, noting when a tool's save reaches the layout store.
class SaveNotingBridge final : public ForwardingKx7Bridge {
 public:
  using ForwardingKx7Bridge::ForwardingKx7Bridge;
  bool saveStarted = false;
  QCoro::Task<QString> saveLayoutJson(QString id, QString text) override {
    saveStarted = true;
    return m_inner.saveLayoutJson(id, text);
  }
  QCoro::Task<QString> saveLayoutJsonIfVersion(QString id, QString text, qint64 expectedEpoch) override {
    saveStarted = true;
    return m_inner.saveLayoutJsonIfVersion(id, text, expectedEpoch);
  }
};

Json layoutNamed(const char* name, qint64 epoch) {
  Json layout = kx7TestLayout();
  layout["name"] = name;
  layout["lastModifiedEpochMs"] = epoch;
  return layout;
}

class CommitInWriteChain : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    noting = std::make_unique<SaveNotingBridge>(*bridge);
    server = std::make_unique<McpServer>(QStringLiteral("Test"));
    mcp::registerMcpKx7Tools(*server, *noting);
  }
  void TearDown() override {
    server.reset();
    noting.reset();
    Kx7ToolsTest::TearDown();
  }
  DeviceItem record() {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == 7) return d;
    return DeviceItem();
  }
  std::unique_ptr<SaveNotingBridge> noting;
};

// An editor save waits in the device's write chain behind a write that is
// still running; a tool commits with the version it read before. The
// editor's save lands and the tool answers the conflict instead of
// overwriting it.
TEST_F(CommitInWriteChain, ASaveWaitingInTheChainMakesTheCommitStale) {
  putLayout(7, layoutNamed("Stored", 1000));
  const auto held = store->holdNext();
  auto running = LayoutStorage::saveLayoutJsonCoalesced(record(), jsonEncode(layoutNamed("Running", 1001)));
  ASSERT_TRUE(waitUntil([&] { return store->attempts.size() == 1; }));

  std::shared_ptr<kx7::LayoutModel> edited = kx7::LayoutModel::fromJson(layoutNamed("Editor", 1001));
  auto editorSave = LayoutStorage::saveLayoutImmediate(record(), edited);

  auto commit = server->callTool(QStringLiteral("kx7_update_layout"),
                                 Json{{"device_id", "7"}, {"patch", {{"name", "Tool"}}}, {"expected_version", 1001}});
  ASSERT_TRUE(waitUntil([&] { return noting->saveStarted; }));
  held->open();

  const Json answer = run(std::move(commit)).toJson();
  EXPECT_TRUE(run(std::move(editorSave)));
  EXPECT_TRUE(run(std::move(running)));

  EXPECT_EQ(answer.value("isError", false), true) << answer.dump();
  const Json body = Json::parse(answer["content"][0].value("text", std::string()), nullptr, false);
  EXPECT_EQ(body.value("code", std::string()), "layout_conflict") << answer.dump();
  EXPECT_EQ(body["expectedEpoch"], 1001) << answer.dump();
  EXPECT_EQ(body["currentEpoch"], edited->lastModifiedEpochMs) << answer.dump();
  EXPECT_EQ(storedLayout()["name"], "Editor");
  EXPECT_EQ(Json::parse(store->stored(7).toStdString())["name"], "Editor");
}

// Without a write in between, the chain's check passes and the tool's save
// is the one stored.
TEST_F(CommitInWriteChain, ACommitWithTheCurrentVersionIsWritten) {
  putLayout(7, layoutNamed("Stored", 1000));
  const Kx7Call c = call(QStringLiteral("kx7_update_layout"),
                         Json{{"device_id", "7"}, {"patch", {{"name", "Tool"}}}, {"expected_version", 1000}});
  ASSERT_FALSE(c.isError) << c.text.toStdString();
  EXPECT_TRUE(noting->saveStarted);
  EXPECT_EQ(Json::parse(store->stored(7).toStdString())["name"], "Tool");
}

}  // namespace layout_commit_chain_test
}  // namespace layout_commit_chain_test
}  // namespace brelo::test
