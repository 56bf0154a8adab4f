// The processor's command catalogue as CommandHandler runs it.
#include <gtest/gtest.h>

#include "common/command_handler.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx990/catalogue.h"
#include "support/test_support.h"

using namespace brelo;

namespace catalogue_test {

namespace kx990_catalogue_test {
Json routeParams(Json in, Json out) {
  return Json{{"host", "999.999.999.999"}, {"httpMethod", "GET"}, {"port", 80}, {"in", in}, {"out", out}};
}
}  // namespace kx990_catalogue_test
using namespace kx990_catalogue_test;

TEST(Kx990Catalogue, SectionsAndCommandTexts) {
  const Json& c = kx990::commandCatalogue();
  EXPECT_EQ(c["version"], "1.0.0");
  EXPECT_EQ(c["default"], "tcp");
  EXPECT_EQ(c["http"].size(), 10u);
  EXPECT_EQ(c["tcp"].size(), 29u);
  EXPECT_EQ(jsonEncode(c["http"]["switchSource"]["params"]["out"]),
            R"j({"label":"Output","description":"Output number (0-255)","type":"rangeInt","min":0,"max":255,"required":true,"default":0})j");
  EXPECT_FALSE(c["tcp"]["closeOutput$"].contains("params"));
  CommandHandler handler(c);
  EXPECT_EQ(handler.buildCommand("switchSource", routeParams(2, 5), "1.0.0"), "get_json_cmd.php?cmd=o2ox&prm=2,5");
  EXPECT_EQ(handler.buildCommand("switchSourceAllToOne", routeParams(4, 0), "1.0.0"), "get_json_cmd.php?cmd=o2a&prm=4");
  EXPECT_EQ(handler.buildCommand("loadMode", Json{{"id", 7}}, "1.0.0"), "get_json_cmd.php?cmd=load&prm=7,");
}

TEST(Kx990Catalogue, RangesAreCheckedBeforeAnythingIsSent) {
  CommandHandler handler(kx990::commandCatalogue());
  EXPECT_EQ(test::run(handler.executeCommand("switchSource", routeParams(0, 255))),
            "Simulated command send for host 999.999.999.999: get_json_cmd.php?cmd=o2ox&prm=0,255");
  const std::string message = "Parameter in must be an integer between 0 and 255";
  for (const Json& bad : {Json(256), Json("3"), Json(-1)}) {
    try {
      test::run(handler.executeCommand("switchSource", routeParams(bad, 1)));
      ADD_FAILURE() << "accepted " << bad.dump();
    } catch (const CommandHandlerError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_THROW(test::run(handler.executeCommand("switchSource", Json{{"host", "999.999.999.999"}, {"in", 1}})),
               CommandHandlerError);  // "out" is required
  EXPECT_THROW(test::run(handler.executeCommand("closeOutputVideo", routeParams(1, 1))), CommandHandlerError);
}

TEST(Kx990Catalogue, CommandsWithoutParametersIgnoreTheTransportOnes) {
  CommandHandler handler(kx990::commandCatalogue());
  DebugLog::clearRecent();
  const Json params{{"host", "999.999.999.999"}, {"httpMethod", "GET"}, {"port", 80}};
  EXPECT_EQ(test::run(handler.executeCommand("switchSourceAllToNone", params)),
            "Simulated command send for host 999.999.999.999: get_json_cmd.php?cmd=a2n&prm=0");
  for (const char* p : {"{{host}}", "{{httpMethod}}", "{{port}}"})
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("Warning: Placeholder %1 not found in command.").arg(p))) << p;
}

}  // namespace catalogue_test
