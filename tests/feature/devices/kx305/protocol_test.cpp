// Ids, addresses, previews, preset scenes, routing tiles, the command texts,
// the name rule and the prompt: pure functions over small tables.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx305/kxy_prompt.h"
#include "feature/devices/kx305/kxy_protocol.h"

using namespace brelo;
using namespace brelo::kx305;

namespace protocol_test {

namespace kx305_protocol_test {

TEST(Kx305Protocol, IdsAndAddresses) {
  struct Row { QString in, unit, slot; };
  for (const Row& r : {Row{"ENC-7", "007", "07"}, Row{"1234", "1234", "1234"}, Row{"abc", "abc", "abc"},
                       Row{"", "000", "00"}, Row{"3", "003", "03"}, Row{"Preset 12", "012", "12"}}) {
    EXPECT_EQ(padUnitId(r.in), r.unit) << r.in.toStdString();
    EXPECT_EQ(padSlotId(r.in), r.slot) << r.in.toStdString();
  }
  EXPECT_EQ(normalizeIp(" 192.168.001.010 "), "192.168.1.10");
  EXPECT_EQ(normalizeIp(" 10.0.0 "), "10.0.0");
  EXPECT_EQ(normalizeIp("10.0.x.1"), "10.0.x.1");
  EXPECT_EQ(buildPreviewRtspUrl("  "), "");
  EXPECT_EQ(buildPreviewRtspUrl(" 192.168.1.20 "), "rtsp://192.168.1.20:554/chn0/sub");
}

TEST(Kx305Protocol, ResolveUnitId) {
  struct Row { const char* unit; bool encoder; std::optional<QString> id; };
  for (const Row& r : {Row{R"({"encId":5})", true, "005"}, Row{R"({"trueName":"DEC-004"})", false, "004"},
                       Row{R"({"aliasName":"Lobby E12"})", true, "012"}, Row{R"({"sequence":7})", false, "007"},
                       Row{R"({"sequence":" "})", true, std::nullopt}, Row{R"({"encId":" ","trueName":"enc_9"})", true, "009"},
                       Row{"{}", true, std::nullopt}}) {
    EXPECT_EQ(resolveUnitId(Json::parse(r.unit), r.encoder), r.id) << r.unit;
  }
}

TEST(Kx305Protocol, PresetScenesAndTiles) {
  const Json scenes = defaultMatrixPresetScenes();
  ASSERT_EQ(scenes.size(), 9u);
  EXPECT_EQ(scenes[0].dump(), R"({"name":"Matrix Preset 01","presetId":"01","show":true})");
  EXPECT_EQ(scenes[8]["presetId"], "09");
  const Json outputs = Json::parse(R"([{"n":1},{"n":2,"videoWallName":"null"},{"n":3,"videoWallName":"W"},
                                      {"n":4,"show":false},"x"])");
  const Json walls = Json::parse(R"([{"w":1},{"w":2,"show":false}])");
  EXPECT_EQ(buildFlatRoutingTiles(outputs, walls).dump(), R"([{"n":1},{"n":2,"videoWallName":"null"},{"w":1}])");
}

TEST(Kx305Protocol, CommandTexts) {
  struct Row { QString built, text; };
  for (const Row& r : {
           Row{buildSwitchAll("3", "ENC-12"), "KXY SET DEC 003 SWITCH 012 ALL USER admin"},
           Row{buildSwitchVideo("3", "ENC-12"), "KXY SET DEC 003 SWITCH 012 VIDEO"},
           Row{buildSwitchAudio("DEC-1", "2"), "KXY SET DEC 001 SWITCH 002 AUDIO"},
           Row{buildSwitchRs232("1", "2"), "KXY SET DEC 001 SWITCH 002 RS232"},
           Row{buildWallSource("2", "1", "1", "1"), "KXY SET WALL 01 PRESET 01 WND 01 SOURCE 002"},
           Row{buildApplyWall("5", "2"), "KXY APPLY WALL 02 PRESET 05"},
           Row{buildCreateMatrixPreset("3"), "KXY CREATE MATRIX PRESET 03"},
           Row{buildApplyMatrixPreset("3"), "KXY APPLY MATRIX PRESET 03"},
           Row{buildSetEncName("1", "Café_Room"), "KXY SET ENC 001 NAME Café_Room"},
           Row{buildSetDecName("12", "Lobby"), "KXY SET DEC 012 NAME Lobby"},
           Row{buildEncAudio("1", "ANALOG"), "KXY SET ENC 001 AUDIO ANALOG"},
           Row{buildDecVolume("4", 0), "KXY SET DEC 004 AUOUTVOL 0"},
           Row{buildEncReboot("1"), "KXY SET ENC 001 REBOOT"},
           Row{buildDecReboot("2"), "KXY SET DEC 002 REBOOT"},
           Row{buildEncLed("1", false), "KXY SET ENC 001 LED OFF"},
           Row{buildDecLed("1", true), "KXY SET DEC 001 LED ON"},
       })
    EXPECT_EQ(r.built, r.text);
}

TEST(Kx305Protocol, UnitNameRule) {
  struct Row { QString in, out; };
  for (const Row& r : {Row{"  Board   Room ", "Board_Room"}, Row{"Board \t Room", "Board_Room"}, Row{"Board\tRoom", "Board_Room"},
                       Row{"   ", ""}, Row{"", ""},
                       // control characters go before the white-space rule
                       Row{QString::fromUtf8("Lo\x01" "bby\x1b"), "Lobby"}, Row{QString::fromUtf8("\x02 Hall \x07"), "Hall"},
                       Row{QString::fromUtf8("Bühne 2"), QString::fromUtf8("Bühne_2")}})
    EXPECT_EQ(sanitizeKxyUnitName(r.in), r.out) << r.in.toStdString();
}

// Only "KX-IP<n>C>" ends a reply; "KX-VI794C>" is a greeting word, no prompt.
TEST(Kx305Protocol, PromptIsTheIpControllerPromptAtALineEnd) {
  struct Row { const char* text; bool prompt; };
  for (const Row& r : {Row{"ok\r\nKX-IP552C> ", true}, Row{"ok\r\nKX-VI794C>  \r\n", false}, Row{"KX-IP12C> more", false},
                       Row{"line\nKX-IP7C>\t\nrest", true}, Row{"kx-ip552c>", false}, Row{"no prompt", false}})
    EXPECT_EQ(kxyPromptRegex().match(QString::fromLatin1(r.text)).hasMatch(), r.prompt) << r.text;
}

// The prompt search finds what the expression finds, from every start:
// texts with no, one or several prompts, near-misses that begin like one,
// prompts split by a line end, and text after the last prompt.
TEST(Kx305Protocol, PromptSearchFindsWhatTheExpressionFinds) {
  const char* texts[] = {"",
                         "no prompt",
                         "KX-IP552C> ",
                         "ok\r\nKX-IP552C> ",
                         "KX-\r\nKKX-VI794C>  \r\nKX-IP1C>\r\n",
                         "KX-IP12C> more\r\nK\r\nKX-IP12C>",
                         "kx-ip552c>\r\nKX-IPC>\r\nKX-IP7C>\t\nrest",
                         "KX-IP552C>x KX-VI794C>"};
  for (const char* t : texts) {
    const QString text = QString::fromLatin1(t);
    for (qsizetype from = 0; from <= text.size(); ++from) {
      const QRegularExpressionMatch want = kxyPromptRegex().match(text, from);
      const QRegularExpressionMatch got = matchKxyPrompt(text, from);
      ASSERT_EQ(got.hasMatch(), want.hasMatch()) << t << " from " << from;
      if (!want.hasMatch()) continue;
      EXPECT_EQ(got.capturedStart(), want.capturedStart()) << t << " from " << from;
      EXPECT_EQ(got.capturedEnd(), want.capturedEnd()) << t << " from " << from;
    }
  }
}

}  // namespace kx305_protocol_test

}  // namespace protocol_test
