#include <gtest/gtest.h>

#include "common/command_handler.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "fakes/http_fake.h"
#include "support/test_support.h"

using namespace brelo;

namespace command_handler_test {

namespace {
const char* kCatalogue = R"({
  "version": "1.0.0",
  "default": {},
  "http": {
    "route": {"method": "GET", "commandString": "cgi-bin/route?prm={{input}},{{output}}",
              "params": {"input": {"required": true, "type": "rangeInt", "min": 0, "max": 255},
                         "output": {"required": false, "default": 1}}},
    "plain": "cgi-bin/plain?x={{x}}",
    "login": {"commandString": "login.php?user={{user}}&password={{password}}"},
    "broken": {"commandString": 5}
  }
})";

QString build(const char* key, const Json& params) {
  CommandHandler h(Json::parse(kCatalogue));
  return h.buildCommand(key, params, "1.0.0");
}

// Runs a task that may raise and gives its error text ("" when it did not raise).
QString errorOf(QCoro::Task<QString>&& task) {
  auto wrapper = [](QCoro::Task<QString> t) -> QCoro::Task<QString> {
    try {
      co_await std::move(t);
    } catch (const std::exception& e) {
      co_return QString::fromUtf8(e.what());
    }
    co_return QString();
  };
  return test::run(wrapper(std::move(task)));
}
}  // namespace

TEST(CommandHandler, BuildsAndChecksParameters) {
  EXPECT_EQ(build("route", Json{{"input", 0}}), "cgi-bin/route?prm=0,1");
  EXPECT_EQ(build("route", Json{{"input", 255}, {"output", 4}}), "cgi-bin/route?prm=255,4");
  for (const Json& bad : {Json(256), Json(-1), Json("5"), Json(2.5)}) {
    try {
      build("route", Json{{"input", bad}});
      ADD_FAILURE() << bad.dump();
    } catch (const CommandHandlerError& e) {
      EXPECT_STREQ(e.what(), "Parameter input must be an integer between 0 and 255");
    }
  }
  EXPECT_THROW(build("route", Json{{"output", 2}}), CommandHandlerError);
  try {
    build("route", Json::object());
    ADD_FAILURE() << "a missing required parameter must raise";
  } catch (const CommandHandlerError& e) {
    EXPECT_STREQ(e.what(), "Missing required parameter: input");
  }
  EXPECT_EQ(build("plain", Json{{"x", "{a}"}}), "cgi-bin/plain?x=\\{a\\}");
  DebugLog::clearRecent();
  EXPECT_EQ(build("plain", Json{{"host", "127.0.42.2"}}), "cgi-bin/plain?x={{x}}");
  EXPECT_TRUE(DebugLog::contains("Warning: Placeholder {{host}} not found in command."));
  EXPECT_TRUE(DebugLog::contains("Warning: Unresolved placeholders remain in command: cgi-bin/plain?x={{x}}"));
}

TEST(CommandHandler, CatalogueErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"missing", "Command missing not found for method http"},
      {"broken", "Invalid command template for broken in method http"},
  };
  for (const auto& [key, message] : cases) {
    try {
      build(key, Json::object());
      ADD_FAILURE() << key;
    } catch (const CommandHandlerError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  CommandHandler old(Json{{"version", "0.9.0"}, {"http", Json::object()}});
  EXPECT_EQ(errorOf(old.executeCommand("x", Json::object())), "Unsupported version: 1.0.0");
  CommandHandler noHttp(Json{{"version", "1.0.0"}});
  EXPECT_EQ(errorOf(noHttp.executeCommand("x", Json::object())), "Unsupported method: http");
}

TEST(CommandHandler, SendsThroughTheSharedServiceAndNeverContactsMarkers) {
  CommandHandler h(Json::parse(kCatalogue));
  const QString demo = test::run(h.executeCommand("route", Json{{"input", 2}, {"host", kDemoAddress}}));
  EXPECT_EQ(demo, "Simulated command send for host 999.999.999.999: cgi-bin/route?prm=2,1");
  EXPECT_TRUE(errorOf(h.executeCommand("route", Json{{"input", 2}, {"host", kNoAddress}}))
                  .startsWith("Failed to send HTTP command: "));
  EXPECT_TRUE(errorOf(h.executeCommand("route", Json{{"input", 2}})).startsWith("Failed to send HTTP command: "));

  test::HttpFake device(QHostAddress("127.0.42.6"));
  ASSERT_TRUE(device.listen());
  device.onText("GET", "/cgi-bin/route", 200, "OK");
  device.onText("POST", "/login.php", 200, "welcome");
  EXPECT_EQ(test::run(h.executeCommand("route", Json{{"input", 3}, {"host", "127.0.42.6"}})), "HTTP response: OK");
  ASSERT_EQ(device.requestCount(), 1);
  EXPECT_EQ(device.requests()[0].target, "/cgi-bin/route?prm=3,1");

  DebugLog::clearRecent();
  const QString posted = test::run(h.executeCommand(
      "login", Json{{"user", "admin"}, {"password", "s3cr3t-pw"}, {"host", "127.0.42.6"}, {"httpMethod", "POST"}}));
  EXPECT_EQ(posted, "HTTP response: welcome");
  ASSERT_EQ(device.requestCount(), 2);
  EXPECT_EQ(device.requests()[1].body, "login.php?user=admin&password=s3cr3t-pw");
  EXPECT_EQ(device.requests()[1].header("Content-Type"), "application/x-www-form-urlencoded");
  for (const QString& line : DebugLog::recent()) EXPECT_FALSE(line.contains("s3cr3t")) << line.toStdString();
}

}  // namespace command_handler_test
