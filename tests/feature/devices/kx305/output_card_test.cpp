// What the routing page's output cards show, without a window: decoder and
// wall cards, their lines, the preview layer and its stream address.
#include <gtest/gtest.h>

#include "common/address_markers.h"
#include "common/json.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/output_card_logic.h"

using namespace brelo;
using namespace brelo::kx305;

namespace output_card_test {

namespace kx305_output_card_test {

struct CardBench {
  CardBench(const char* settings, const char* ports) {
    d.item.ipaddr = QStringLiteral("127.0.0.1");
    d.settings() = Json::parse(settings);
    d.ports() = Json::parse(ports);
  }
  Device d;
};

constexpr const char* kInputs = R"({"inputs": [
    {"aliasName": "Laptop", "trueName": "ENC-001", "deviceType": "Transmitter", "ip": " 10.0.0.11 "},
    {"aliasName": "PC", "trueName": "ENC-002", "deviceType": "Transmitter"},
    {"aliasName": "Bad", "trueName": "ENC-003", "deviceType": "Transmitter", "ip": "999.999.999.999"}],
  "videoWalls": [{"videoWallName": "VW_Lobby", "tx": "Laptop", "rx": [["A", "B"], ["C"]]},
                 {"videoWallName": "Side_", "tx": "PC"}, {"videoWallName": "Odd", "tx": "Bad"}]})";

TEST(Kx305OutputCard, DecoderCards) {
  CardBench b(R"({"settings": {"showPreviews": true, "audioRouting": true}})", kInputs);
  struct Row { const char* tile; const char* title; const char* a; const char* v; PreviewKind preview; const char* url; };
  for (const Row& r : {
           Row{R"({"aliasName": "Lobby", "videoWallName": "null", "inputVideo": "Laptop", "inputAudio": "Laptop", "deviceType": "Receiver"})", "Lobby", "",
               "V: Laptop", PreviewKind::video, "rtsp://10.0.0.11:554/chn0/sub"},
           Row{R"({"aliasName": "", "trueName": "DEC-002", "inputMatrix": "", "inputVideo": "null", "inputAudio": "No input"})",
               "DEC-002", "A: No input", "V: No input", PreviewKind::none, ""},
           Row{R"({"aliasName": "M", "inputMatrix": "Laptop", "deviceType": "Receiver"})", "M", "", "V: No input",
               PreviewKind::video, "rtsp://10.0.0.11:554/chn0/sub"},
           Row{R"({"aliasName": "S", "inputVideo": "ENC-001", "inputAudio": "ENC-002", "deviceType": "Receiver"})", "S",
               "A: ENC-002", "V: ENC-001", PreviewKind::video, "rtsp://10.0.0.11:554/chn0/sub"},
           Row{R"({"aliasName": "O", "inputVideo": "Nobody", "deviceType": "Receiver", "ip": "10.0.0.31"})", "O", "",
               "V: Nobody", PreviewKind::video, "rtsp://10.0.0.31:554/chn0/sub"}}) {
    const OutputCardView v = outputCardView(b.d, Json::parse(r.tile));
    EXPECT_FALSE(v.wall) << r.tile;
    EXPECT_EQ(v.title.toStdString(), r.title) << r.tile;
    EXPECT_EQ(v.audioLine.toStdString(), r.a) << r.tile;
    EXPECT_EQ(v.videoLine.toStdString(), r.v) << r.tile;
    EXPECT_EQ(v.preview, r.preview) << r.tile;
    EXPECT_EQ(v.streamUrl.toStdString(), r.url) << r.tile;
  }
}

TEST(Kx305OutputCard, WallCards) {
  CardBench b(R"({"settings": {"showPreviews": true}})", kInputs);
  OutputCardView v = outputCardView(b.d, Json::parse(R"({"videoWallName": "VW_Lobby"})"));
  EXPECT_TRUE(v.wall);
  EXPECT_EQ(v.title, "Lobby");
  EXPECT_EQ(v.videoLine, "V: Laptop");
  EXPECT_EQ(v.layoutCells, (QList<int>{2, 1}));
  EXPECT_EQ(v.preview, PreviewKind::video);
  EXPECT_EQ(v.streamUrl, "rtsp://10.0.0.11:554/chn0/sub");
  v = outputCardView(b.d, Json::parse(R"({"videoWallName": "Side_"})"));
  EXPECT_EQ(v.title, "Video Wall");
  EXPECT_EQ(v.preview, PreviewKind::placeholder) << "a source without an address";
  v = outputCardView(b.d, Json::parse(R"({"videoWallName": "Odd"})"));
  EXPECT_EQ(v.preview, PreviewKind::fetchError);
  v = outputCardView(b.d, Json::parse(R"({"videoWallName": "Gone"})"));
  EXPECT_EQ(v.videoLine, "V: No input");
  EXPECT_EQ(v.preview, PreviewKind::placeholder);
}

TEST(Kx305OutputCard, NoPlayerUnlessPreviewsAreExactlyOn) {
  for (const char* s : {R"({})", R"({"settings": {"showPreviews": false}})", R"({"settings": {"showPreviews": "true"}})"}) {
    CardBench b(s, kInputs);
    EXPECT_EQ(outputCardView(b.d, Json::parse(R"({"aliasName": "L", "inputVideo": "Laptop"})")).preview,
              PreviewKind::placeholder) << s;
    EXPECT_EQ(outputCardView(b.d, Json::parse(R"({"videoWallName": "VW_Lobby"})")).preview, PreviewKind::placeholder) << s;
  }
  CardBench demoOff(R"({"settings": {"showPreviews": false}})", kInputs);
  demoOff.d.item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  EXPECT_EQ(outputCardView(demoOff.d, Json::parse(R"({"aliasName": "L", "inputVideo": "Laptop"})")).preview,
            PreviewKind::placeholder) << "the demo image only while previews are on";
  CardBench demo(R"({"settings": {"showPreviews": true}})", kInputs);
  demo.d.item.ipaddr = QString::fromLatin1(net::kDemoAddress);
  EXPECT_EQ(outputCardView(demo.d, Json::parse(R"({"aliasName": "L", "inputVideo": "Laptop"})")).preview,
            PreviewKind::demoImage);
  const OutputCardView wall = outputCardView(demo.d, Json::parse(R"({"videoWallName": "VW_Lobby"})"));
  EXPECT_EQ(wall.preview, PreviewKind::demoImage);
  EXPECT_EQ(wall.tintIndex, 0);
}

}  // namespace kx305_output_card_test

}  // namespace output_card_test
