// Names and per-unit fields on the unit records, carried across a full status
// read, and every reference renamed when an alias changes; the demo maps.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx305/demo_data.h"
#include "feature/devices/kx305/enrichment.h"
#include "feature/devices/kx305/parser.h"
#include "kx305_fixture.h"

using namespace brelo;
using namespace brelo::kx305;

namespace enrichment_test {

namespace kx305_enrichment_test {

Json statusSettings() {
  Json s = parseGetStatusBody(QString::fromLatin1(kx305_fixture::kStatus));
  s["matrix get"]["DEC-003"] = "ENC-002";
  return s;
}
Json& unitAt(Json& s, int i) { return s["config get devicejsonstring"]["response"][i]; }

TEST(Kx305Enrichment, ReceiverNameRekeysRoutes) {
  Json s = statusSettings();
  applyUnitEnrichment(s, Json(), Json{{"decId", "1"}, {"name", "Lobby"}, {"volumeAll", 40}, {"ip", "192.168.1.90"}});
  EXPECT_EQ(unitAt(s, 2)["aliasName"], "Lobby");
  EXPECT_EQ(unitAt(s, 2)["volumeAll"], 40);
  EXPECT_EQ(unitAt(s, 2)["previewMjpegUrl"], "rtsp://192.168.1.90:554/chn0/sub");
  EXPECT_EQ(s["matrix get"].dump(), R"({"DEC-003":"ENC-002","Lobby":"ENC-002"})");  // moved to the end
  EXPECT_EQ(s["matrix video get"].dump(), R"({"Lobby":"ENC-002"})");
}

TEST(Kx305Enrichment, TransmitterNameRebindsValuesAndInputs) {
  Json s = statusSettings();
  applyUnitEnrichment(s, Json{{"encId", "ENC-2"}, {"name", "Laptop"}, {"audioSource", "HDMI"}}, Json());
  EXPECT_EQ(s["matrix get"].dump(), R"({"DEC-001":"Laptop","DEC-003":"Laptop"})");
  EXPECT_EQ(unitAt(s, 2)["inputMatrix"], "Laptop");
  EXPECT_EQ(unitAt(s, 2)["inputAudio"], "Laptop");
  EXPECT_EQ(unitAt(s, 1)["audioSource"], "HDMI");
  // The same name again rebinds nothing (and a settings map without units is left alone).
  const Json before = s;
  applyUnitEnrichment(s, Json{{"encId", "2"}, {"name", "Laptop"}}, Json());
  EXPECT_EQ(s, before);
  Json empty = Json::object();
  applyUnitEnrichment(empty, Json{{"encId", "2"}, {"name", "X"}}, Json());
  EXPECT_EQ(empty, Json::object());
}

TEST(Kx305Enrichment, FreshStatusKeepsAliasesAndRekeysItsRoutes) {
  Json prior = statusSettings();
  applyUnitEnrichment(prior, Json{{"encId", "2"}, {"name", "Laptop"}}, Json{{"decId", "1"}, {"name", "Lobby"}, {"kxyMode", "Wall"}});
  Json fresh = parseGetStatusBody(QString::fromLatin1(kx305_fixture::kStatus) + QStringLiteral("Out FromIn\r\n9 1 192.168.1.39 On\r\n"));
  preserveUnitEnrichment(prior, fresh);
  EXPECT_EQ(unitAt(fresh, 2)["aliasName"], "Lobby");
  EXPECT_EQ(unitAt(fresh, 2)["kxyMode"], "Wall");  // prior wins over the reply
  EXPECT_EQ(unitAt(fresh, 2)["inputVideo"], "Laptop");
  EXPECT_EQ(fresh["matrix get"]["Lobby"], "Laptop");
  EXPECT_FALSE(fresh["matrix get"].contains("DEC-001"));
  EXPECT_EQ(unitAt(fresh, 5)["aliasName"], "DEC-009");  // new unit: its true name
}

TEST(Kx305Enrichment, WallsTakeAliases) {
  Json s = statusSettings();
  applyUnitEnrichment(s, Json{{"encId", "2"}, {"name", "Laptop"}}, Json{{"decId", "1"}, {"name", "Lobby"}});
  s["vw get"] = Json::parse(R"({"A":{"tx":"ENC-002","rx":[["DEC-001","DEC-077"],"odd"]},"B":{"tx":"null","rx":[]}})");
  rebindWallAliases(s);
  EXPECT_EQ(s["vw get"]["A"].dump(), R"({"tx":"Laptop","rx":[["Lobby","DEC-077"],"odd"]})");
  EXPECT_EQ(s["vw get"]["B"]["tx"], "null");
  Json noUnits = Json::parse(R"({"vw get":{"A":{"tx":"ENC-002"}}})");
  rebindWallAliases(noUnits);
  EXPECT_EQ(noUnits["vw get"]["A"]["tx"], "ENC-002");
}

// The demo maps are made once and shared; what is kept is what the next
// reader gets, until a reset brings the demo's own maps back.
TEST(Kx305Demo, TheMapsAreMadeOnceAndShared) {
  resetDemoMaps();
  Json a = demoSettings();
  const Json ports = demoPorts();
  EXPECT_EQ(&demoSettings(), &demoSettings());
  ASSERT_EQ(a["config get devicejsonstring"]["response"].size(), 7u);
  EXPECT_EQ(ports["inputs"].size(), 3u);
  EXPECT_EQ(ports["outputs"][2]["videoWallName"], "Wall-01");
  EXPECT_EQ(ports["videoWalls"][0]["rx"].dump(), R"([["DEC-003"],["DEC-004"]])");
  EXPECT_EQ(a["matrix get"].dump(), R"({"DEC-001":"ENC-001","DEC-002":"ENC-001","DEC-003":"ENC-002","DEC-004":"ENC-002"})");
  EXPECT_EQ(ports["inputs"][0], unitAt(a, 4));  // the unit records of the settings
  unitAt(a, 0)["aliasName"] = "Renamed";
  Json b = demoSettings();
  EXPECT_EQ(unitAt(b, 0)["aliasName"], "Lobby Display");  // a copy's change is not shared unless kept
  keepDemoMaps(a, ports);
  b = demoSettings();
  EXPECT_EQ(unitAt(b, 0)["aliasName"], "Renamed");
  resetDemoMaps();
  b = demoSettings();
  EXPECT_EQ(unitAt(b, 0)["aliasName"], "Lobby Display");
}

}  // namespace kx305_enrichment_test

}  // namespace enrichment_test
