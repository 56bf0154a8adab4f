// Status, wall, per-unit and search replies to settings fragments, and the
// search merge: fixture texts, no traffic.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx305/parser.h"
#include "kx305_fixture.h"

using namespace brelo;
using namespace brelo::kx305;

namespace parser_test {

namespace kx305_parser_test {

const Json& units(const Json& fragment) { return fragment["config get devicejsonstring"]["response"]; }

TEST(Kx305Parser, StatusTableGivesUnitsRoutesAndWalls) {
  const Json f = parseGetStatusBody(QString::fromLatin1(kx305_fixture::kStatus));
  ASSERT_EQ(units(f).size(), 5u);  // the row after "LAN" is not a unit
  const Json& enc1 = units(f)[0];
  EXPECT_EQ(enc1.dump(),
            R"({"aliasName":"ENC-001","trueName":"ENC-001","deviceType":"Transmitter","ip":"192.168.1.11","online":true,)"
            R"("sequence":1,"show":true,"encId":"001","previewJpgUrl":"rtsp://192.168.1.11:554/chn0/sub",)"
            R"("previewMjpegUrl":"rtsp://192.168.1.11:554/chn0/sub"})");
  EXPECT_EQ(units(f)[1]["ip"], "192.168.1.12");
  EXPECT_EQ(units(f)[1]["online"], false);
  const Json& dec1 = units(f)[2];
  EXPECT_EQ(dec1["inputMatrix"], "ENC-002");
  EXPECT_EQ(dec1["kxyMode"], "Video");
  EXPECT_EQ(units(f)[3]["online"], true);  // "on" in lower case
  EXPECT_FALSE(units(f)[3].contains("kxyMode"));  // fewer than three words
  for (int i : {3, 4}) EXPECT_FALSE(units(f)[i].contains("inputVideo")) << i;  // 000 and null
  EXPECT_EQ(f["matrix get"].dump(), R"({"DEC-001":"ENC-002"})");
  EXPECT_EQ(f["matrix video get"], f["matrix audio get"]);
  EXPECT_EQ(f["_routeIds"].dump(), R"({"001":"002"})");
  EXPECT_EQ(f["config get device status"]["response"], kx305_fixture::kStatus);
  EXPECT_EQ(f["vw get"]["Lobby"].dump(),
            R"({"videoWallName":"Lobby","wallHandle":"01","name":"Lobby","tx":"ENC-002","rx":[],"preset":"01","window":"01","show":true})");
}

TEST(Kx305Parser, StatusWithoutRecognisableRowsIsEmpty) {
  for (const char* text : {"", "garbage\r\nmore", "Out FromIn\r\n1 2 3"}) {
    const Json f = parseGetStatusBody(QString::fromLatin1(text));
    EXPECT_TRUE(units(f).empty()) << text;
    EXPECT_FALSE(f.contains("matrix get")) << text;
    EXPECT_FALSE(f.contains("vw get")) << text;
  }
}

TEST(Kx305Parser, WallStatusLaysOutReceiversRowByRow) {
  const Json walls = parseGetWallStatusBody(QString::fromLatin1(kx305_fixture::kWallStatus));
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_EQ(walls["Lobby"].dump(),
            R"({"videoWallName":"Lobby","wallHandle":"01","name":"Lobby","tx":"ENC-002",)"
            R"("rx":[["DEC-001","DEC-002"],["DEC-003","DEC-004"],["DEC-005"]],"preset":"03","window":"01",)"
            R"("cols":2,"rows":2,"show":true})");
  // No screen section: no source; three ids on a 2x1 wall spill into one more row.
  EXPECT_EQ(walls["Side"]["tx"], "null");
  EXPECT_EQ(walls["Side"]["rx"].dump(), R"([["DEC-006","DEC-007"],["DEC-008"]])");
  EXPECT_EQ(walls["Side"]["preset"], "02");
}

TEST(Kx305Parser, WallStatusEdgeRows) {
  // Three ids on a 2x2 wall give two rows; a table without a wall row gives nothing.
  const Json three = parseGetWallStatusBody("VW Col Row Preset Name\n01 2 2 01 A\n001\n002\n003\n");
  EXPECT_EQ(three["A"]["rx"].dump(), R"([["DEC-001","DEC-002"],["DEC-003"]])");
  EXPECT_TRUE(parseGetWallStatusBody("VW Col Row\nOutID\n001\n").empty());
  EXPECT_TRUE(parseGetWallStatusBody("").empty());
  // Columns that do not parse as an int fall back to 1.
  const Json big = parseGetWallStatusBody("VW Col\n01 99999999999 1 01 B\n001\n002\n");
  EXPECT_EQ(big["B"]["cols"], 1);
  // The wall row's preset column stands until a preset section names another.
  const Json lobby = parseGetWallStatusBody("VW Col Row Preset Name\n01 2 1 03 Lobby\nOutID\n001\n002\n");
  EXPECT_EQ(lobby["Lobby"]["preset"], "03");
  EXPECT_EQ(lobby["Lobby"]["rx"].dump(), R"([["DEC-001","DEC-002"]])");
  const Json configured = parseGetWallStatusBody("VW Col Row Preset Name\n01 2 1 03 Lobby\nCFG Name\n05 Evening\n");
  EXPECT_EQ(configured["Lobby"]["preset"], "05");
}

TEST(Kx305Parser, EncoderStatus) {
  const Json r = parseEncStatusBody(QString::fromLatin1(kx305_fixture::kEncStatus), "2");
  EXPECT_EQ(r.dump(), R"({"encId":"002","name":"Laptop","ip":"192.168.1.12","volumeInputAnalog":35,"audioSource":"ANALOG"})");
  EXPECT_EQ(parseEncStatusBody(">>IP\n192.168.1.5\n", "1").dump(), R"({"encId":"001","ip":"192.168.1.5"})");
  EXPECT_TRUE(parseEncStatusBody("nothing here", "1").is_null());
  // Another unit's row: E1 and E5 do not count, E4 does.
  const Json other = parseEncStatusBody(QString::fromLatin1(kx305_fixture::kEncStatus), "9");
  EXPECT_EQ(other["name"], "Laptop");
  EXPECT_FALSE(other.contains("audioSource"));
}

TEST(Kx305Parser, DecoderStatusAndRoute) {
  const QString text = QString::fromLatin1(kx305_fixture::kDecStatus);
  EXPECT_EQ(parseDecStatusBody(text, "DEC-4").dump(), R"({"decId":"004","name":"Lobby","kxyMode":"Video","ip":"192.168.1.34","volumeAll":80})");
  // A row of another id: no name or mode, but address and volume still read.
  EXPECT_EQ(parseDecStatusBody(text, "5").dump(), R"({"decId":"005","ip":"192.168.1.34","volumeAll":80})");
  EXPECT_TRUE(parseDecStatusBody("SWITCH 3", "1").is_null());
  EXPECT_EQ(parseSwitchRoutesFromStatus("a\nswitch: 7\n", "Lobby").dump(), R"({"Lobby":"ENC-007"})");
  EXPECT_TRUE(parseSwitchRoutesFromStatus("no route", "Lobby").empty());
}

TEST(Kx305Parser, SearchJsonForm) {
  const Json f = parseSearchBodyWithJson(R"({"devices":[{"type":"RX","id":4,"switch":3},{"role":"encoder","ID":2,"name":"Cam",}]})");
  ASSERT_EQ(units(f).size(), 2u);
  EXPECT_EQ(units(f)[0]["trueName"], "DEC-004");
  EXPECT_EQ(units(f)[0]["inputVideo"], "ENC-003");
  EXPECT_EQ(units(f)[1]["trueName"], "ENC-002");
  EXPECT_EQ(units(f)[1]["aliasName"], "Cam");
  EXPECT_EQ(f["matrix get"].dump(), R"({"DEC-004":"ENC-003"})");
  EXPECT_FALSE(parseSearchBodyWithJson(R"([{"type":"tx","id":1}])").contains("matrix get"));
  EXPECT_EQ(units(parseSearchBodyWithJson(R"({"response":[{"deviceType":"Receiver","decId":"7"}]})"))[0]["decId"], "007");
}

TEST(Kx305Parser, SearchKeyValueForm) {
  const Json f = parseSearchBodyWithJson(
      "KXY SEARCH\r\nENC 001 NAME Laptop IP 192.168.1.11 ONLINE\r\nDEC 002 NAME Conference SWITCH 001 ONLINE\r\n"
      "DEC 003 OFFLINE\r\nENC NAME Camera\r\nWALL 01 NAME W\r\nKX-IP552C> \r\n");
  ASSERT_EQ(units(f).size(), 4u);
  EXPECT_EQ(units(f)[1]["aliasName"], "Conference");
  EXPECT_EQ(units(f)[2]["online"], false);
  EXPECT_EQ(units(f)[3]["trueName"], "ENC-004");  // no digits: the next unit in order
  EXPECT_EQ(f["matrix get"].dump(), R"({"Conference":"Laptop"})");
  // Not JSON although it starts like it.
  EXPECT_EQ(units(parseSearchBodyWithJson("{ ENC 5 broken")).at(0)["encId"], "005");
  // In none of the three forms: no units, no routes.
  const Json none = parseSearchBodyWithJson("hello\r\nworld");
  EXPECT_TRUE(units(none).empty());
  EXPECT_FALSE(none.contains("matrix get"));
  EXPECT_EQ(parseSearchBody("  ").dump(), R"({"config get devicejsonstring":{"response":[]}})");
}

TEST(Kx305Parser, SearchTableForm) {
  const Json f = parseSearchBody(
      "Scan Device Result\r\n1 1 192.168.1.99 aa:bb 9\r\nNew Output\r\nNO. x\r\n1 1 192.168.1.40 00:11:22 4\r\n"
      "Scan Device Result\r\n2 1 192.168.1.41 00:11:23 5\r\nNew Input\r\nNone\r\n3 1 192.168.1.12 00:11:24 2\r\n");
  ASSERT_EQ(units(f).size(), 3u);  // the row before any section is ignored
  EXPECT_EQ(units(f)[0]["trueName"], "DEC-004");
  EXPECT_EQ(units(f)[0]["mac"], "00:11:22");
  EXPECT_EQ(units(f)[1]["trueName"], "DEC-005");  // still under "New Output"
  EXPECT_EQ(units(f)[2]["trueName"], "ENC-002");
}

TEST(Kx305Parser, SearchMerge) {
  Json settings = Json::object();
  const Json fragment = parseSearchBody("DEC 002 IP 192.168.1.50 SWITCH 1\r\n");
  mergeSearchIntoSettings(settings, fragment);
  EXPECT_EQ(settings["matrix get"].dump(), R"({"DEC-002":"ENC-001"})");  // copied whole

  Json known = parseGetStatusBody(QString::fromLatin1(kx305_fixture::kStatus));
  const Json found = parseSearchBody(
      "Scan Device Result\r\nNew Input\r\n1 1 192.168.9.9 aa:01 1\r\nNew Output\r\n2 1 192.168.9.8 aa:02 9\r\n");
  mergeSearchIntoSettings(known, found);
  EXPECT_EQ(known["config get devicejsonstring"]["response"][0]["mac"], "aa:01");
  EXPECT_EQ(known["config get devicejsonstring"]["response"][0]["ip"], "192.168.1.11");  // kept
  EXPECT_EQ(known["config get devicejsonstring"]["response"].size(), 5u);  // DEC-009 unknown: dropped

  Json blank = Json::parse(R"({"config get devicejsonstring":{"response":[{"decId":"004","ip":""}]}})");
  mergeSearchIntoSettings(blank, parseSearchBody("Scan Device Result\r\nNew Output\r\n1 1 192.168.9.7 aa:03 4\r\n"));
  EXPECT_EQ(blank["config get devicejsonstring"]["response"][0]["previewJpgUrl"], "rtsp://192.168.9.7:554/chn0/sub");
}

}  // namespace kx305_parser_test

}  // namespace parser_test
