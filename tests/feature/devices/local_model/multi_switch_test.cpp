// The login loop over a multi-unit switch list, with each family's choices,
// driven by recorded login steps (no traffic).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/multi_switch.h"
#include "support/test_support.h"

using namespace brelo;

namespace multi_switch_test {

namespace multi_switch_test {

QCoro::Task<ConnResult> recordedLogin(ConnResult result) { co_return result; }

// Answers per address (failed for any other) and notes each address tried.
struct RecordedSteps {
  std::map<QString, ConnResult> answers;
  std::vector<QString> one;
  std::vector<QString> own;

  SwitchLoginStep step(std::vector<QString>& calls) {
    return [this, &calls](QString address) {
      calls.push_back(address);
      const auto found = answers.find(address);
      return recordedLogin(found == answers.end() ? ConnResult::failed : found->second);
    };
  }
};

Json switchList(std::initializer_list<Json> entries) {
  Json list = Json::array();
  for (const Json& entry : entries) list.push_back(entry);
  return list;
}

}  // namespace multi_switch_test
using namespace multi_switch_test;

TEST(MultiSwitchLogin, TheListOrTheOwnAddressDecides) {
  const QString demo = QString::fromLatin1(net::kDemoAddress);
  struct Row {
    const char* name;
    Json switches;
    QString ownAddress;
    bool trim;
    bool demoOwnFails;
    bool withOwnStep;
    ConnResult expected;
    std::vector<QString> one;  // addresses given to the list step, in order
    std::vector<QString> own;  // addresses given to the own-address step
  };
  const std::vector<Row> rows = {
      {"one of two switches logs in",
       switchList({Json{{"switchId", 1}, {"ipaddr", "127.0.0.8"}}, Json{{"switchId", 2}, {"ipaddr", "127.0.0.9"}}}),
       "127.0.0.5", false, true, true, ConnResult::success, {"127.0.0.8", "127.0.0.9"}, {}},
      {"no switch logs in",
       switchList({Json{{"switchId", 1}, {"ipaddr", "127.0.0.8"}}}), "127.0.0.5", false, true, true,
       ConnResult::failed, {"127.0.0.8"}, {}},
      {"empty, demo, missing and non-object entries are skipped",
       switchList({Json{{"ipaddr", ""}}, Json{{"ipaddr", net::kDemoAddress}}, Json{{"switchId", 4}}, Json(7),
                   Json{{"ipaddr", nullptr}}}),
       "127.0.0.9", false, true, true, ConnResult::success, {}, {"127.0.0.9"}},
      {"addresses trimmed when asked", switchList({Json{{"ipaddr", " 127.0.0.9 "}}, Json{{"ipaddr", "  "}}}),
       "127.0.0.5", true, true, true, ConnResult::success, {"127.0.0.9"}, {}},
      {"addresses as written otherwise", switchList({Json{{"ipaddr", " 127.0.0.9 "}}}), "127.0.0.5", false, true,
       true, ConnResult::failed, {" 127.0.0.9 "}, {}},
      {"a demo own address fails without a login", Json::array(), demo, false, true, true, ConnResult::failed, {}, {}},
      {"a demo own address is tried when asked", Json::array(), demo, false, false, true, ConnResult::failed, {},
       {demo}},
      {"without an own step the list step takes the own address", Json::array(), "127.0.0.9", false, true, false,
       ConnResult::success, {"127.0.0.9"}, {}},
  };
  for (const Row& row : rows) {
    RecordedSteps steps;
    steps.answers = {{"127.0.0.9", ConnResult::success}};
    SwitchListLogin how;
    how.loginOne = steps.step(steps.one);
    if (row.withOwnStep) how.loginOwn = steps.step(steps.own);
    how.trimAddresses = row.trim;
    how.demoOwnAddressFails = row.demoOwnFails;
    EXPECT_EQ(test::run(loginSwitchList(row.switches, row.ownAddress, how)), row.expected) << row.name;
    EXPECT_EQ(steps.one, row.one) << row.name;
    EXPECT_EQ(steps.own, row.own) << row.name;
  }
}

TEST(MultiSwitchLogin, SwitchesAreNamedWithOrWithoutTheirId) {
  const Json switches = switchList({Json{{"switchId", 3}, {"ipaddr", "127.0.0.9"}}, Json{{"ipaddr", "127.0.0.8"}}});
  for (const bool withId : {true, false}) {
    RecordedSteps steps;
    steps.answers = {{"127.0.0.9", ConnResult::success}, {"127.0.0.8", ConnResult::nameOrPassError}};
    SwitchListLogin how;
    how.loginOne = steps.step(steps.one);
    how.namesWithId = withId;
    DebugLog::clearRecent();
    EXPECT_EQ(test::run(loginSwitchList(switches, "127.0.0.5", how)), ConnResult::success);
    if (withId) {
      EXPECT_TRUE(DebugLog::contains("Attempting login to switch 3 at 127.0.0.9"));
      EXPECT_TRUE(DebugLog::contains("Successfully logged into switch 3 at 127.0.0.9"));
      EXPECT_TRUE(DebugLog::contains("Failed to login to switch  at 127.0.0.8: ConnResult.nameOrPassError"));
    } else {
      EXPECT_TRUE(DebugLog::contains("Attempting login to switch at 127.0.0.9"));
      EXPECT_TRUE(DebugLog::contains("Successfully logged into switch at 127.0.0.9"));
      EXPECT_TRUE(DebugLog::contains("Failed to login to switch at 127.0.0.8: ConnResult.nameOrPassError"));
      EXPECT_FALSE(DebugLog::contains("switch 3"));
    }
  }
}

TEST(MultiSwitchLogout, TheDemoRecordSendsNothing) {
  // A switch no test serves: reaching it would make the answer -1.
  const Json settings = Json{{"options", Json{{"switches", switchList({Json{{"switchId", 1}, {"ipaddr", "127.0.88.9"}}})}}}};
  EXPECT_EQ(test::run(logoutMultiSwitch(QString::fromLatin1(net::kDemoAddress), settings)), 1);
  EXPECT_EQ(test::run(logoutMultiSwitch(QStringLiteral("127.0.0.5"), settings)), -1);
}

}  // namespace multi_switch_test
