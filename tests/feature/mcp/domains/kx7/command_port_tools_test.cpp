// A command port outside 1..65535 would reach another port (a socket takes 16
// bits: 70536 lands on 5000, -1 and 131071 on 65535). Every tool that writes
// a command or group port refuses one with the port reader's message and
// writes nothing; a stored one is refused before anything is sent.
#include <string>
#include <vector>

#include <QUdpSocket>

#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/devices/kx7/commands/command_executor.h"
#include "feature/mcp/domains/kx7/support/kx7_tools_fixture.h"

namespace brelo::test {
namespace command_port_tools_test {

// Named, not anonymous: the unity build joins these files.
namespace command_port_tools_test {

const Json kBadPorts[] = {Json(70536), Json(131071), Json(-1), Json(0), Json(2147483648LL)};

std::string outOfRange(const char* owner, const Json& port) {
  return std::string(owner) + ": \"port\" is out of range (got: " + port.dump() + ")";
}

// A refusal's text: the "error" of a coded one, else the whole text.
std::string errorOf(const Kx7Call& r) {
  return r.value.is_object() ? r.value.value("error", std::string()) : r.text.toStdString();
}

Json udpCommand(const char* id, const Json& port) {
  return Json{{"id", id},          {"name", id},   {"type", "custom"},        {"protocol", "udp"},
              {"target", "127.0.61.2"}, {"port", port}, {"payloadString", "PWR ON"}};
}

class CommandPortTools : public Kx7ToolsTest {
 protected:
  void SetUp() override {
    Kx7ToolsTest::SetUp();
    kx7::CommandExecutor::timings().defaultPause = std::chrono::milliseconds(0);
    const auto button = [](const char* id, int x) {
      return Json{{"id", id}, {"type", "button"}, {"text", id}, {"x", x}, {"y", 0}, {"width", 100}, {"height", 50}};
    };
    Json layout = kx7TestLayout(Json::array({button("b1", 0), button("b2", 200)}));
    layout["commands"] = Json::array({udpCommand("c1", 5000)});
    layout["buttonGroups"] = Json::array({Json{{"id", "g1"},
                                               {"name", "Row"},
                                               {"componentIds", {"b1"}},
                                               {"childType", "button"},
                                               {"commandTemplate", "ROUTE"}}});
    putLayout(7, layout);
  }
};

TEST_F(CommandPortTools, EveryToolThatWritesAPortRefusesOneOutsideTheRange) {
  const Json stored = storedLayout();
  for (const Json& port : kBadPorts) {
    Json saved = stored;
    saved["commands"].push_back(udpCommand("c9", port));
    Json groupSaved = stored;
    groupSaved["buttonGroups"][0]["port"] = port;
    struct Case {
      const char* tool;
      Json args;
      std::string error;
    };
    const std::vector<Case> cases = {
        {"kx7_add_command", {{"device_id", "7"}, {"command", udpCommand("c9", port)}},
         outOfRange("kx7_add_command", port)},
        // A port written as text is read by its number, then held to the range.
        {"kx7_add_command", {{"device_id", "7"}, {"command", udpCommand("c9", port.dump())}},
         outOfRange("kx7_add_command", port)},
        {"kx7_batch_add_commands",
         {{"device_id", "7"}, {"commands", Json::array({udpCommand("c9", port)})}, {"dry_run", true}},
         outOfRange("kx7_batch_add_commands", port)},
        {"kx7_batch_add_commands", {{"device_id", "7"}, {"commands", Json::array({udpCommand("c9", port)})}},
         outOfRange("kx7_batch_add_commands", port)},
        {"kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", port}}}},
         outOfRange("kx7_update_command", port)},
        {"kx7_compose_matrix_page", {{"device_id", "7"}, {"port", port}}, outOfRange("kx7_compose_matrix_page", port)},
        {"kx7_add_group",
         {{"device_id", "7"}, {"group", {{"name", "N"}, {"componentIds", {"b2"}}, {"port", port}}}},
         outOfRange("add_group", port)},
        {"kx7_update_group", {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"port", port}}}},
         outOfRange("update_group", port)},
        {"kx7_save_layout", {{"device_id", "7"}, {"layout", saved}},
         "save_layout: layout rejected — " + outOfRange("command \"c9\"", port)},
        {"kx7_save_layout", {{"device_id", "7"}, {"layout", saved}, {"dry_run", true}},
         "save_layout: layout rejected — " + outOfRange("command \"c9\"", port)},
        {"kx7_save_layout", {{"device_id", "7"}, {"layout", groupSaved}},
         "save_layout: layout rejected — " + outOfRange("buttonGroup \"g1\"", port)},
    };
    for (const Case& c : cases) {
      const Kx7Call r = call(QString::fromLatin1(c.tool), c.args);
      const std::string where = std::string(c.tool) + " " + c.args.dump();
      ASSERT_TRUE(r.isError && !r.rpcError) << where << ": " << r.rpc.dump();
      EXPECT_EQ(errorOf(r), c.error) << where;
      EXPECT_EQ(storedLayout(), stored) << where;
    }
  }
}

TEST_F(CommandPortTools, TheEndsOfTheRangeAreStored) {
  for (const int port : {1, 65535}) {
    const Kx7Call r = call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", port}}}});
    ASSERT_FALSE(r.isError || r.rpcError) << r.text.toStdString();
    EXPECT_EQ(storedLayout()["commands"][0]["port"], port);
  }
}

// A layout stored with such a port (by an older build, or before these
// checks) is kept as it is and its command is refused before anything is
// sent; other changes through the tools go on, and the port can be mended.
TEST_F(CommandPortTools, AStoredPortOutsideTheRangeIsNeverSent) {
  UdpPeerFake wrapped[2];
  ASSERT_NE(wrapped[0].bind(QHostAddress(QStringLiteral("127.0.61.2")), 5000), 0);
  ASSERT_NE(wrapped[1].bind(QHostAddress(QStringLiteral("127.0.61.2")), 65535), 0);
  for (const Json& port : kBadPorts) {
    SCOPED_TRACE(port.dump());
    Json layout = storedLayout();
    layout["commands"][0]["port"] = port;
    putLayout(7, layout);
    const Json stored = storedLayout();
    EXPECT_EQ(stored["commands"][0]["port"], port);
    for (const bool dryRun : {false, true}) {
      const Kx7Call r = call("kx7_execute_command", {{"device_id", "7"}, {"command_id", "c1"}, {"dry_run", dryRun}});
      ASSERT_TRUE(r.isError && !r.rpcError) << r.rpc.dump();
      EXPECT_EQ(errorOf(r), outOfRange("kx7_execute_command", port));
      EXPECT_FALSE(r.text.contains(QStringLiteral("executed"))) << r.text.toStdString();
    }
    // An edit that does not touch the port is not refused for it; the port
    // stays as stored, and is still never sent.
    const Kx7Call renamed = call("kx7_update_page", {{"device_id", "7"}, {"page_id", "p1"}, {"patch", {{"name", "M"}}}});
    ASSERT_FALSE(renamed.isError || renamed.rpcError) << renamed.text.toStdString();
    EXPECT_EQ(storedLayout()["commands"][0]["port"], port);
  }
  // A marker sent now is the first datagram each port hears.
  const quint16 ports[] = {5000, 65535};
  for (int i = 0; i < 2; ++i) {
    QUdpSocket sender;
    sender.writeDatagram(QByteArray("marker"), QHostAddress(QStringLiteral("127.0.61.2")), ports[i]);
    ASSERT_TRUE(waitUntil([&] { return wrapped[i].count() >= 1; }));
    EXPECT_EQ(wrapped[i].datagrams()[0].data, QByteArray("marker")) << ports[i];
  }
  // Mending the port makes the command go out again.
  const Kx7Call mended = call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", 5000}}}});
  ASSERT_FALSE(mended.isError || mended.rpcError) << mended.text.toStdString();
  const Kx7Call sent = call("kx7_execute_command", {{"device_id", "7"}, {"command_id", "c1"}});
  ASSERT_FALSE(sent.isError || sent.rpcError) << sent.text.toStdString();
  EXPECT_EQ(sent.value["executed"], true);
  ASSERT_TRUE(waitUntil([&] { return wrapped[0].count() == 2; }));
  EXPECT_EQ(wrapped[0].datagrams()[1].data, QByteArray("PWR ON"));
}

// kx7_save_layout reads every port of the layout by the one port reader, in
// a preview as in the save: a group port that is a text, a fraction, a list
// or a whole number beyond the range is refused with the reason rather than
// stored as another port or dropped with the group ("Skipped invalid button
// group") while the answer says saved. A command port is held to an integer
// as written.
TEST_F(CommandPortTools, SaveLayoutReadsEveryPortByThePortReader) {
  const Json stored = storedLayout();
  struct Case {
    Json port;
    bool groupTaken;    // a group port saved
    bool commandTaken;  // a command port saved
    const char* groupRefusal;
  };
  const Case cases[] = {
      {80, true, true, nullptr},
      {80.0, true, false, nullptr},
      {Json(), true, true, nullptr},
      {0, false, false, "is out of range (got: 0)"},
      {65535, true, true, nullptr},
      {65536, false, false, "is out of range (got: 65536)"},
      {"80", false, false, "must be an integer (got: \"80\")"},
      {"70536", false, false, "must be an integer (got: \"70536\")"},
      {80.5, false, false, "must be a whole number (got: 80.5)"},
      {70536.0, false, false, "is out of range (got: 70536.0)"},
      {1e308, false, false, "is out of range (got: 1e+308)"},
      {Json::object(), false, false, "must be an integer (got: {})"},
      {Json::array(), false, false, "must be an integer (got: [])"},
  };
  for (const Case& c : cases) {
    for (const bool dryRun : {true, false}) {
      SCOPED_TRACE(c.port.dump() + (dryRun ? " preview" : " save"));
      putLayout(7, stored);
      const Json before = storedLayout();
      Json grouped = before;
      grouped["buttonGroups"][0]["port"] = c.port;
      const Kx7Call g = call("kx7_save_layout", {{"device_id", "7"}, {"layout", grouped}, {"dry_run", dryRun}});
      if (c.groupTaken) {
        ASSERT_FALSE(g.isError || g.rpcError) << g.text.toStdString();
        EXPECT_EQ(g.value["saved"], !dryRun);
        if (dryRun) {
          EXPECT_EQ(g.value["groups"], 1);
        }
        EXPECT_FALSE(g.value.contains("saveWarning")) << g.text.toStdString();
        if (dryRun) {
          EXPECT_EQ(storedLayout(), before);
        } else {
          ASSERT_EQ(storedLayout()["buttonGroups"].size(), 1u);
          EXPECT_EQ(storedLayout()["buttonGroups"][0].value("port", Json()), c.port);
        }
      } else {
        ASSERT_TRUE(g.isError && !g.rpcError) << g.rpc.dump();
        EXPECT_EQ(errorOf(g), std::string("save_layout: layout rejected — buttonGroup \"g1\": \"port\" ") +
                                  c.groupRefusal);
        EXPECT_EQ(storedLayout(), before);
      }
      // A udp command without a port is refused as a binding blunder.
      if (c.port.is_null()) continue;
      putLayout(7, stored);
      Json commanded = stored;
      commanded["commands"][0]["port"] = c.port;
      const Kx7Call k = call("kx7_save_layout", {{"device_id", "7"}, {"layout", commanded}, {"dry_run", dryRun}});
      if (c.commandTaken) {
        ASSERT_FALSE(k.isError || k.rpcError) << k.text.toStdString();
        EXPECT_EQ(k.value["saved"], !dryRun);
        if (!dryRun) {
          EXPECT_EQ(storedLayout()["commands"][0]["port"], c.port);
        }
      } else {
        ASSERT_TRUE(k.isError && !k.rpcError) << k.rpc.dump();
        EXPECT_EQ(errorOf(k).rfind("save_layout: layout rejected — command \"c1\": \"port\" ", 0), 0u) << errorOf(k);
        EXPECT_EQ(storedLayout(), stored);
      }
    }
  }
}

// A layout stored with two bad ports (by an older build) is mended one entry
// at a time: the edit that fixes one is not refused for the other, and an
// edit that touches neither goes through too.
TEST_F(CommandPortTools, AStoredLayoutWithTwoBadPortsIsMendedOneAtATime) {
  Json layout = storedLayout();
  // As older builds stored them: a group's 70536.0 read as 70536, a command's
  // 70536 as written.
  layout["commands"][0]["port"] = 70536;
  layout["buttonGroups"][0]["port"] = 70536.0;
  layout["variables"] = Json::array({Json{{"id", "v1"}, {"name", "v1"}, {"type", "string"}, {"value", "a"}}});
  putLayout(7, layout);
  const Kx7Call set = call("kx7_set_variable", {{"device_id", "7"},
                                                 {"variable", {{"id", "v1"}, {"name", "v1"}, {"type", "string"}, {"value", "b"}}}});
  ASSERT_FALSE(set.isError || set.rpcError) << set.text.toStdString();
  EXPECT_EQ(storedLayout()["variables"][0]["value"], "b");
  const Kx7Call command = call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", 5000}}}});
  ASSERT_FALSE(command.isError || command.rpcError) << command.text.toStdString();
  EXPECT_EQ(storedLayout()["commands"][0]["port"], 5000);
  EXPECT_EQ(storedLayout()["buttonGroups"][0]["port"], 70536.0);
  // Another bad port brought by an edit is still refused.
  const Kx7Call worse = call("kx7_update_command", {{"device_id", "7"}, {"command_id", "c1"}, {"patch", {{"port", 70537}}}});
  ASSERT_TRUE(worse.isError) << worse.text.toStdString();
  EXPECT_EQ(storedLayout()["commands"][0]["port"], 5000);
  const Kx7Call group = call("kx7_update_group", {{"device_id", "7"}, {"group_id", "g1"}, {"patch", {{"port", 80}}}});
  ASSERT_FALSE(group.isError || group.rpcError) << group.text.toStdString();
  EXPECT_EQ(storedLayout()["buttonGroups"][0]["port"], 80);
}

}  // namespace command_port_tools_test
}  // namespace command_port_tools_test
}  // namespace brelo::test
