// The status read's one-step merge against the steps it stands for (parse,
// carry the previous names over, merge the fragment), byte for byte, over
// maps a controller and the pages leave; and the row readers against the
// row patterns they read without the regex engine.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/enrichment.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"
#include "feature/devices/kx305/status_merge.h"
#include "kx305_fixture.h"

using namespace brelo;
using namespace brelo::kx305;

namespace status_merge_test {

namespace kx305_status_merge_test {

bool stepByStep(Json& settings, const QString& reply) {
  Json prior = Json::object();
  if (settings.contains("config get devicejsonstring")) prior["config get devicejsonstring"] = std::move(settings["config get devicejsonstring"]);
  Json parsed = parseGetStatusBody(reply);
  preserveUnitEnrichment(prior, parsed);
  const bool walls = parsed.contains("vw get");
  for (auto& [key, value] : parsed.items()) settings[key] = std::move(value);
  return walls;
}

Json& units(Json& settings) { return settings["config get devicejsonstring"]["response"]; }

void expectSameMerge(const Json& start, const QString& reply, const char* what) {
  Json expected = start;
  Json merged = start;
  const bool expectedWalls = stepByStep(expected, reply);
  EXPECT_EQ(mergeStatusReply(merged, reply), expectedWalls) << what;
  EXPECT_EQ(jsonEncodeUtf8(merged), jsonEncodeUtf8(expected)) << what;
  EXPECT_EQ(merged, expected) << what;
}

const QString kStatus = QString::fromLatin1(kx305_fixture::kStatus);

// Units as the names sync and the pages leave them, before the next read.
Json namedAfterAFirstRead() {
  Json s = Json::object();
  stepByStep(s, kStatus);
  applyUnitEnrichment(s, Json::parse(R"({"encId": "002", "name": "Laptop", "volumeInputAnalog": 35, "audioSource": "ANALOG"})"), Json());
  applyUnitEnrichment(s, Json(), Json::parse(R"({"decId": "001", "name": "Stage", "volumeAll": 60, "kxyMode": "Matrix"})"));
  return s;
}

TEST(Kx305StatusMerge, EqualsTheStepsOverTheMapsAReadMeets) {
  const Json settings = Json::parse(R"({"settings": {"lastViewed": "routing", "showPreviews": false}})");
  expectSameMerge(settings, kStatus, "first read");

  Json read = settings;
  stepByStep(read, kStatus);
  expectSameMerge(read, kStatus, "the same reply again");
  expectSameMerge(read, QStringLiteral("In EDID\r\n1 HDMI 192.168.1.11 Off\r\nOut FromIn\r\n1 1 192.168.1.31 On 1080p Video\r\n"),
                  "fewer units, a changed route, no walls");
  expectSameMerge(read, QString(), "an empty reply");

  const Json named = namedAfterAFirstRead();
  expectSameMerge(named, kStatus, "named units: aliases, volumes and modes carried, routes renamed");

  // Records the pages and a search wrote into: fields added, a field moved to
  // the end, a carried field null, a unit that is not a map, a non-text id.
  Json worked = named;
  Json& list = units(worked);
  list[0]["mac"] = "aa:bb:01";
  list[1]["show"] = false;
  list[2]["videoWallName"] = "Lobby";
  list[3]["txName"] = "ENC-002";
  const Json ip = list[4]["ip"];
  list[4].erase("ip");
  list[4]["ip"] = ip;
  list[3]["volumeAll"] = nullptr;
  list.push_back("junk");
  list.push_back(Json::parse(R"({"encId": 100, "aliasName": 17})"));
  expectSameMerge(worked, kStatus, "records the pages worked on");
  expectSameMerge(worked, kStatus + QStringLiteral("In EDID\r\n100 HDMI 192.168.1.19 On\r\n"), "a unit whose id was a number");

  Json broken = named;
  broken["config get devicejsonstring"] = "not a map";
  expectSameMerge(broken, kStatus, "no unit list known");
}

TEST(Kx305StatusMerge, EqualsTheStepsForRepeatedIdsAndAliasesThatAreTrueNames) {
  Json s = Json::object();
  stepByStep(s, kStatus);
  // Encoder 1 took encoder 2's true name, decoder 2 took decoder 1's.
  applyUnitEnrichment(s, Json::parse(R"({"encId": "001", "name": "ENC-002"})"), Json());
  applyUnitEnrichment(s, Json::parse(R"({"encId": "002", "name": "Camera"})"), Json());
  applyUnitEnrichment(s, Json(), Json::parse(R"({"decId": "002", "name": "DEC-001"})"));
  applyUnitEnrichment(s, Json(), Json::parse(R"({"decId": "001", "name": "Stage"})"));
  const QString routed = QStringLiteral(
      "In EDID\r\n1 HDMI 192.168.1.11 On\r\n2 HDMI 192.168.1.12 On\r\n1 HDMI 192.168.1.99 On\r\n"
      "Out FromIn\r\n1 2 192.168.1.31 On 1080p Video\r\n2 1 192.168.1.32 On 1080p Video\r\n"
      "2 2 192.168.1.32 On 1080p Matrix\r\n3 001 192.168.1.33 On\r\n");
  expectSameMerge(s, routed, "repeated ids and swapped names");

  Json twice = s;
  units(twice).push_back(units(twice)[0]);
  expectSameMerge(twice, routed, "a previous list holding one unit twice");
}

TEST(Kx305StatusMerge, EqualsTheStepsForRowsOutOfTheOrdinary) {
  const Json settings = Json::parse(R"({"settings": {}})");
  const QString odd = QString::fromUtf8(
      "In   Type   IP   Status  EDID\r\n"
      "007 HDMI 192.168.001.010 offline mOn\r\n"
      "99999999999 HDMI 10.0.0.1 ÖN\r\n"
      "3 HDMI 10.0.0.0000000000000000000000001 On\r\n"
      "Out  FromIn IP   State   Res    Mode\r\n"
      "1 NULL 10.0.1.1 on 1080p Vidéo\r\n"
      "2 null 10.0.1.2 ON\r\n"
      "3 000 10.0.1.3 Off 720p\r\n"
      "4 IN12 10.0.1.4 On\t1080p\x0bMatrix extra\r\n"
      "5 ü 10.0.1.5 On 1080p Video\r\n"
      "Power\r\n6 1 10.0.1.6 On\r\n");
  expectSameMerge(settings, odd, "odd rows");
  Json read = settings;
  stepByStep(read, odd);
  expectSameMerge(read, odd, "odd rows again");
}

// The driver's merge skips a reply it has merged over the same map before, and
// only then: after every step both maps are the same as a plain merge leaves.
TEST(Kx305StatusMerge, ARepeatedReplyIsSkippedOnlyOverTheMapTheMergeLeft) {
  struct Step {
    const char* what;
    QString reply;
    std::function<void(Json&)> edit;
    bool skipped;
  };
  const auto rename = [](Json& s) { applyUnitEnrichment(s, Json::parse(R"({"encId": "002", "name": "Laptop"})"), Json()); };
  const QString fewer = QStringLiteral("In EDID\r\n1 HDMI 192.168.1.11 Off\r\nOut FromIn\r\n1 1 192.168.1.31 On 1080p Video\r\n");
  const std::vector<Step> steps = {
      {"first read", kStatus, nullptr, false},
      {"the same reply: merged to see that it changes nothing", kStatus, nullptr, false},
      {"the same reply over the same map", kStatus, nullptr, true},
      {"walls the wall read replaced: the reply's walls again", kStatus, [](Json& s) { s["vw get"] = Json::object(); }, true},
      {"a unit renamed", kStatus, rename, false},
      {"after the rename, once more", kStatus, nullptr, false},
      {"after the rename, skipped", kStatus, nullptr, true},
      {"a route map changed", kStatus, [](Json& s) { s["matrix video get"]["DEC-001"] = "ENC-009"; }, false},
      {"a unit field changed", kStatus, [](Json& s) { units(s)[0]["online"] = "yes"; }, false},
      {"the route ids gone", kStatus, [](Json& s) { s.erase("_routeIds"); }, false},
      {"the status text changed", kStatus, [](Json& s) { s["config get device status"]["response"] = "old"; }, false},
      {"a unit added", kStatus, [](Json& s) { units(s).push_back(Json::parse(R"({"encId": "009"})")); }, false},
      {"another reply", fewer, nullptr, false},
      {"another reply again", fewer, nullptr, false},
      {"another reply skipped", fewer, nullptr, true},
      {"the first reply back", kStatus, nullptr, false},
  };
  Json plain = Json::parse(R"({"settings": {"lastViewed": "routing"}})");
  Json driven = plain;
  StatusMerge merge;
  for (const Step& step : steps) {
    if (step.edit) {
      step.edit(plain);
      step.edit(driven);
    }
    const bool plainWalls = mergeStatusReply(plain, step.reply);
    EXPECT_EQ(merge.merge(driven, step.reply), plainWalls) << step.what;
    EXPECT_EQ(merge.skippedLast(), step.skipped) << step.what;
    EXPECT_EQ(jsonEncodeUtf8(driven), jsonEncodeUtf8(plain)) << step.what;
  }
}

// The wall read takes the walls of the last equal reply only over the same
// unit names: after every step they are what parsing and rebinding give.
TEST(Kx305StatusMerge, ARepeatedWallReplyTakesTheLastWallsOnlyOverTheSameUnitNames) {
  struct Step {
    const char* what;
    QString reply;
    std::function<void(Json&)> edit;
    bool skipped;
  };
  const QString walls = QString::fromLatin1(kx305_fixture::kWallStatus);
  const QString oneWall = QStringLiteral("VW Col Row Preset Name\r\n01 1 1 01 Lobby\r\nOutID\r\n002\r\n");
  const std::vector<Step> steps = {
      {"first read", walls, nullptr, false},
      {"the same reply over the same units", walls, nullptr, true},
      {"a wall preset set here meanwhile", walls, [](Json& s) { s["vw get"]["Lobby"]["preset"] = "03"; }, true},
      {"a receiver renamed", walls,
       [](Json& s) { applyUnitEnrichment(s, Json(), Json::parse(R"({"decId": "002", "name": "Stage"})")); }, false},
      {"after the rename", walls, nullptr, true},
      {"a unit's address and state changed", walls, [](Json& s) { units(s)[0]["ip"] = "10.1.1.1"; units(s)[1]["online"] = false; }, true},
      {"a unit's id written as a number", walls, [](Json& s) { units(s)[0]["encId"] = 1; }, false},
      {"a transmitter renamed", walls,
       [](Json& s) { applyUnitEnrichment(s, Json::parse(R"({"encId": "002", "name": "Laptop"})"), Json()); }, false},
      {"another reply", oneWall, nullptr, false},
      {"the unit list gone", oneWall, [](Json& s) { s.erase("config get devicejsonstring"); }, false},
      {"no unit list again", oneWall, nullptr, true},
      {"the first reply back", walls, nullptr, false},
  };
  Json plain = Json::object();
  stepByStep(plain, kStatus);
  Json driven = plain;
  WallStatusMerge merge;
  for (const Step& step : steps) {
    if (step.edit) {
      step.edit(plain);
      step.edit(driven);
    }
    plain["vw get"] = parseGetWallStatusBody(step.reply);
    rebindWallAliases(plain);
    merge.merge(driven, step.reply);
    EXPECT_EQ(merge.skippedLast(), step.skipped) << step.what;
    EXPECT_EQ(jsonEncodeUtf8(driven), jsonEncodeUtf8(plain)) << step.what;
  }
}

// The hand-read rows agree with the patterns, line by line.
TEST(Kx305StatusMerge, RowsAreReadAsTheirPatternsReadThem) {
  const QStringList lines = {
      "1 HDMI 192.168.1.11 On", "1 HDMI 192.168.1.11", "1a HDMI 192.168.1.11 On", "1 HDMI 192.168.1 On",
      "1 HDMI 192.168.1.11.4 On", "1 HDMI 192.168.1.11x On", "1\tHDMI\v192.168.1.11\fOn", "١ HDMI 192.168.1.11 On",
      "1 HDMI 1.2.3.4 \u00a0x", "12 x 001.002.003.004 a b c", "1 \u00a0 1.2.3.4 On",
      "01 2 1 03 Lobby", "01 2 1 03 Lobby Left", "01 2 1 03", "7", "12a", "01  x", "01\tDefault", "01 ",
      "G1 002 H1V1", "G1 002 h2v3", "G1 2 HV1", "G1 002 H1V", "G1 002 H1V1 x", "a b", "01 2 1 03 Wall\u00a0A",
      "007", "0x1 1", "G 1 H12V34"};
  const auto re = [](const char* pattern, bool anyCase = false) {
    return QRegularExpression(QString::fromLatin1(pattern),
                              anyCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
  };
  const QRegularExpression statusRow = re(re::kStatusRow), wallRow = re(re::kWallRow), rxId = re(re::kWallRxId),
                           cfg = re(re::kWallCfg), screen = re(re::kWallScreen, true);
  const QString wall = QStringLiteral("VW Col Row Preset Name\n01 1 1 01 W\n");
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();  // the readers see trimmed lines
    const std::string shown = line.toStdString();
    const QRegularExpressionMatch row = statusRow.match(line);
    const std::vector<StatusRow> rows = readStatusRows(QStringLiteral("In EDID\n") + line + QStringLiteral("\nOut FromIn\n") + line);
    ASSERT_EQ(rows.size(), row.hasMatch() ? 2u : 0u) << shown;
    if (row.hasMatch()) {
      EXPECT_EQ(rows[0].id, padUnitId(row.captured(1)).toStdString()) << shown;
      EXPECT_EQ(rows[0].ip, normalizeIp(row.captured(3)).toStdString()) << shown;
      EXPECT_EQ(rows[0].online, row.captured(4).toUpper().contains(QLatin1String("ON"))) << shown;
    }

    const QRegularExpressionMatch w = wallRow.match(line);
    const Json walls = parseGetWallStatusBody(QStringLiteral("VW Col\n") + line + QStringLiteral("\n"));
    EXPECT_EQ(walls.size(), w.hasMatch() ? 1u : 0u) << shown;
    if (w.hasMatch()) {
      EXPECT_EQ(walls[w.captured(5).toStdString()]["preset"], padSlotId(w.captured(4)).toStdString()) << shown;
    }

    const Json withId = parseGetWallStatusBody(wall + line + QStringLiteral("\n"));
    EXPECT_EQ(withId["W"]["rx"].empty(), !rxId.match(line).hasMatch()) << shown;

    const QRegularExpressionMatch c = cfg.match(line);
    const Json configured = parseGetWallStatusBody(wall + QStringLiteral("CFG Name\n") + line + QStringLiteral("\n"));
    EXPECT_EQ(configured["W"]["preset"], c.hasMatch() ? padSlotId(c.captured(1)).toStdString() : std::string("01")) << shown;

    const QRegularExpressionMatch sc = screen.match(line);
    const Json sourced = parseGetWallStatusBody(wall + QStringLiteral("Group FromIn Screen\n") + line + QStringLiteral("\n"));
    EXPECT_EQ(sourced["W"]["tx"], sc.hasMatch() ? ("ENC-" + padUnitId(sc.captured(2))).toStdString() : std::string("null")) << shown;
  }
}

}  // namespace kx305_status_merge_test

namespace kx305_unit_list_writes_test {

using kx305_status_merge_test::kStatus;

const QString kWalls = QString::fromLatin1(kx305_fixture::kWallStatus);

void statusRead(Device& device) {
  device.processKxyResponse(QStringLiteral("KXY GET STATUS"), kStatus);
  device.processKxyResponse(QStringLiteral("KXY GET WALL STATUS"), kWalls);
}

Json& unitAt(Device& device, std::size_t i) { return device.settings()["config get devicejsonstring"]["response"][i]; }

// The driver skips a repeated reply by its count of unit-list writes instead
// of comparing the list. Each of its writers counts, so the next repeated
// reply is merged again and leaves what a first merge over the same map
// leaves; a step that writes no unit leaves the skip in place.
TEST(Kx305StatusMerge, EveryWriterOfTheUnitListCountsAndUndoesTheSkip) {
  struct Writer {
    const char* what;
    std::function<void(Device&)> write;
    bool counted;  // a write of the driver's own; otherwise none or one from outside
    bool skipped;  // the repeated reply after it
  };
  const auto onDemo = [](Device& d) { d.item.ipaddr = QString::fromLatin1(net::kDemoAddress); };
  const std::vector<Writer> writers = {
      {"a search merge",
       [](Device& d) {
         d.processKxyResponse(QStringLiteral("KXY SEARCH"),
                              QStringLiteral("Scan Device Result\r\nNew Input\r\n1 1 192.168.1.11 aa:bb:01 1\r\n"));
       },
       true, false},
      {"an encoder's own status",
       [](Device& d) { d.processKxyResponse(QStringLiteral("KXY GET ENC 002 STATUS"), QString::fromLatin1(kx305_fixture::kEncStatus)); },
       true, false},
      {"a decoder's own status",
       [](Device& d) {
         d.processKxyResponse(QStringLiteral("KXY GET DEC 001 STATUS"),
                              QStringLiteral("ID Online Res HDCP Mode Scale Name\r\n001 On 1080p Yes Video Auto Stage\r\n"));
       },
       true, false},
      {"a rename",
       [&](Device& d) {
         onDemo(d);
         Json unit = unitAt(d, 0);
         ASSERT_TRUE(d.renameUnit(true, QStringLiteral("Podium"), unit));
       },
       true, false},
      {"an encoder's audio source",
       [&](Device& d) {
         onDemo(d);
         Json unit = unitAt(d, 0);
         d.setEncAudioSource(QStringLiteral("analog"), unit);
       },
       true, false},
      {"a changed record written back",
       [](Device& d) {
         Json record = unitAt(d, 2);
         record["ip"] = "10.0.0.7";
         d.storeUnitRecord(record);
       },
       true, false},
      {"a unit hidden on the pages, written back by the ports map",
       [](Device& d) {
         d.ports() = d.parsePorts(d.settings());
         d.ports()["outputs"][0]["show"] = false;
         d.ports() = d.parsePorts(d.settings());
       },
       true, false},
      {"the demo data", [&](Device& d) { onDemo(d); d.initSettings(); }, true, false},
      {"the map restored from the stored record",
       [](Device& d) {
         Json restored = Json::parse(jsonEncodeUtf8(d.settings()));
         restored["config get devicejsonstring"]["response"][1]["ip"] = "10.0.0.8";
         d.settings() = std::move(restored);
       },
       false, false},
      {"a record written back unchanged", [](Device& d) { d.storeUnitRecord(unitAt(d, 2)); }, false, true},
      {"a reply to another command", [](Device& d) { d.processKxyResponse(QStringLiteral("KXY GET VERSION"), QStringLiteral("1.0")); },
       false, true},
      {"a wall preset set meanwhile", [](Device& d) { d.settings()["vw get"]["Lobby"]["preset"] = "03"; }, false, true},
  };
  for (const Writer& w : writers) {
    Device device;
    device.item.ipaddr = QStringLiteral("127.0.35.91");  // never dialled: nothing here sends
    for (int i = 0; i < 3; ++i) statusRead(device);
    ASSERT_TRUE(device.statusMerge().skippedLast()) << w.what;
    ASSERT_TRUE(device.wallMerge().skippedLast()) << w.what;

    const quint64 before = device.unitListWrites();
    w.write(device);
    EXPECT_EQ(device.unitListWrites() > before, w.counted) << w.what;

    // What a first merge of the same replies leaves over the same map.
    Device plain;
    plain.item.ipaddr = device.item.ipaddr;
    plain.settings() = device.settings();
    statusRead(plain);
    ASSERT_FALSE(plain.statusMerge().skippedLast());

    statusRead(device);
    EXPECT_EQ(device.statusMerge().skippedLast(), w.skipped) << w.what;
    EXPECT_EQ(jsonEncodeUtf8(device.settings()), jsonEncodeUtf8(plain.settings())) << w.what;
    // Once merged again, repeated replies are skipped again.
    statusRead(device);
    statusRead(device);
    EXPECT_TRUE(device.statusMerge().skippedLast()) << w.what;
    EXPECT_TRUE(device.wallMerge().skippedLast()) << w.what;
  }
}

// Reads that bring the same replies over settings nobody wrote in between
// hand the status's walls and the wall read's walls back and forth: after
// each step the settings read exactly as after that step of a first read,
// and a write in between (the walls, a route map, the status text, each in
// place) is merged over as a first merge would.
TEST(Kx305StatusMerge, UnchangedReadsLeaveEachStepAsAFirstReadDoes) {
  struct Step {
    std::string afterStatus, afterWalls;
  };
  const auto read = [](Device& d) {
    Step step;
    d.processKxyResponse(QStringLiteral("KXY GET STATUS"), kStatus);
    step.afterStatus = jsonEncodeUtf8(std::as_const(d).settings());
    d.processKxyResponse(QStringLiteral("KXY GET WALL STATUS"), kWalls);
    step.afterWalls = jsonEncodeUtf8(std::as_const(d).settings());
    return step;
  };
  struct Write {
    const char* what;
    std::function<void(Json&)> write;
  };
  const std::vector<Write> writes = {
      {"nothing", [](Json&) {}},
      {"a wall preset", [](Json& s) { s[keys::kWalls]["Lobby"]["preset"] = "03"; }},
      {"the walls replaced", [](Json& s) { s[keys::kWalls] = Json::object(); }},
      {"a route", [](Json& s) { s[keys::kRouteMaps[1]]["DEC1"] = "ENC9"; }},
      {"the route ids", [](Json& s) { s[keys::kRouteIds] = Json::object(); }},
      {"the status text", [](Json& s) { s[keys::kDeviceStatus]["response"] = "old"; }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    Device device;
    device.item.ipaddr = QStringLiteral("127.0.35.92");  // never dialled: nothing here sends
    const Step first = read(device);
    for (int i = 0; i < 3; ++i) {
      const Step again = read(device);
      EXPECT_EQ(again.afterStatus, first.afterStatus);
      EXPECT_EQ(again.afterWalls, first.afterWalls);
    }
    ASSERT_TRUE(device.statusMerge().skippedLast());
    ASSERT_TRUE(device.wallMerge().skippedLast());
    w.write(device.settings());
    Device plain;
    plain.item.ipaddr = device.item.ipaddr;
    plain.settings() = std::as_const(device).settings();
    const Step expected = read(plain);
    for (int i = 0; i < 3; ++i) {
      const Step again = read(device);
      EXPECT_EQ(again.afterStatus, expected.afterStatus) << "read " << i;
      EXPECT_EQ(again.afterWalls, expected.afterWalls) << "read " << i;
    }
  }
}

}  // namespace kx305_unit_list_writes_test

}  // namespace status_merge_test
