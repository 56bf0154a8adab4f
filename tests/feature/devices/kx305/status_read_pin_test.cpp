// The settings map a status read leaves, byte for byte: the unit records, the
// route maps, the route ids and the walls as stored, for a first read and for
// a read after the units were named (the names carried, the walls rebound).
#include <gtest/gtest.h>

#include <string>

#include "common/json.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"
#include "feature/devices/kx305/parser.h"
#include "kx305_fixture.h"

using namespace brelo;
using namespace brelo::kx305;

namespace status_read_pin_test {

namespace kx305_pin_test {

constexpr const char* kStageDecStatus =
    "ID   Online Res   HDCP Mode  Scale Name\r\n"
    "001  On     1080p Yes  Video Auto  Stage\r\n"
    ">>IP\r\n"
    "192.168.1.31\r\n"
    "Output Type Volume\r\n"
    "HDMI 60\r\n";

// The pinned map in its stored form: pretty here to read, compact to compare.
std::string pinned(const char* text) { return jsonEncodeUtf8(Json::parse(text)); }

void statusRead(Device& device) {
  device.processKxyResponse("KXY GET STATUS", kx305_fixture::kStatus);
  device.processKxyResponse("KXY GET WALL STATUS", kx305_fixture::kWallStatus);
}

// As stored (compact) once re-encoded.
constexpr const char* kFirstRead = R"({
 "settings": {
  "lastViewed": "routing",
  "showPreviews": false
 },
 "config get devicejsonstring": {
  "response": [
   {
    "aliasName": "ENC-001",
    "trueName": "ENC-001",
    "deviceType": "Transmitter",
    "ip": "192.168.1.11",
    "online": true,
    "sequence": 1,
    "show": true,
    "encId": "001",
    "previewJpgUrl": "rtsp://192.168.1.11:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.11:554/chn0/sub"
   },
   {
    "aliasName": "ENC-002",
    "trueName": "ENC-002",
    "deviceType": "Transmitter",
    "ip": "192.168.1.12",
    "online": false,
    "sequence": 2,
    "show": true,
    "encId": "002",
    "previewJpgUrl": "rtsp://192.168.1.12:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.12:554/chn0/sub"
   },
   {
    "aliasName": "DEC-001",
    "trueName": "DEC-001",
    "deviceType": "Receiver",
    "ip": "192.168.1.31",
    "online": true,
    "sequence": 1,
    "show": true,
    "decId": "001",
    "inputMatrix": "ENC-002",
    "inputVideo": "ENC-002",
    "inputAudio": "ENC-002",
    "kxyMode": "Video",
    "previewJpgUrl": "rtsp://192.168.1.31:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.31:554/chn0/sub"
   },
   {
    "aliasName": "DEC-002",
    "trueName": "DEC-002",
    "deviceType": "Receiver",
    "ip": "192.168.1.32",
    "online": true,
    "sequence": 2,
    "show": true,
    "decId": "002",
    "previewJpgUrl": "rtsp://192.168.1.32:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.32:554/chn0/sub"
   },
   {
    "aliasName": "DEC-003",
    "trueName": "DEC-003",
    "deviceType": "Receiver",
    "ip": "192.168.1.33",
    "online": false,
    "sequence": 3,
    "show": true,
    "decId": "003",
    "kxyMode": "Matrix",
    "previewJpgUrl": "rtsp://192.168.1.33:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.33:554/chn0/sub"
   }
  ]
 },
 "matrix get": {
  "DEC-001": "ENC-002"
 },
 "matrix audio get": {
  "DEC-001": "ENC-002"
 },
 "matrix video get": {
  "DEC-001": "ENC-002"
 },
 "_routeIds": {
  "001": "002"
 },
 "config get device status": {
  "response": "In   Type   IP              Status  EDID\r\n1    HDMI   192.168.1.11    On\r\n2    HDMI   192.168.001.012 Off\r\n===================================\r\nOut  FromIn IP              State   Res    Mode\r\n1    2      192.168.1.31    On      1080p  Video\r\n2    000    192.168.1.32    on      x\r\n3    null   192.168.1.33    Off     720p   Matrix\r\nLAN  settings\r\n5    9      10.0.0.1        On\r\nWALL 01 TYPE 2x1 NAME Lobby SOURCE 002\r\n"
 },
 "vw get": {
  "Lobby": {
   "videoWallName": "Lobby",
   "wallHandle": "01",
   "name": "Lobby",
   "tx": "ENC-002",
   "rx": [
    [
     "DEC-001",
     "DEC-002"
    ],
    [
     "DEC-003",
     "DEC-004"
    ],
    [
     "DEC-005"
    ]
   ],
   "preset": "03",
   "window": "01",
   "cols": 2,
   "rows": 2,
   "show": true
  },
  "Side": {
   "videoWallName": "Side",
   "wallHandle": "02",
   "name": "Side",
   "tx": "null",
   "rx": [
    [
     "DEC-006",
     "DEC-007"
    ],
    [
     "DEC-008"
    ]
   ],
   "preset": "02",
   "window": "01",
   "cols": 2,
   "rows": 1,
   "show": true
  }
 },
 "config get scenejsonstring": {
  "response": [
   {
    "name": "Matrix Preset 01",
    "presetId": "01",
    "show": true
   },
   {
    "name": "Matrix Preset 02",
    "presetId": "02",
    "show": true
   },
   {
    "name": "Matrix Preset 03",
    "presetId": "03",
    "show": true
   },
   {
    "name": "Matrix Preset 04",
    "presetId": "04",
    "show": true
   },
   {
    "name": "Matrix Preset 05",
    "presetId": "05",
    "show": true
   },
   {
    "name": "Matrix Preset 06",
    "presetId": "06",
    "show": true
   },
   {
    "name": "Matrix Preset 07",
    "presetId": "07",
    "show": true
   },
   {
    "name": "Matrix Preset 08",
    "presetId": "08",
    "show": true
   },
   {
    "name": "Matrix Preset 09",
    "presetId": "09",
    "show": true
   }
  ]
 }
})";

constexpr const char* kNamedRead = R"({
 "settings": {
  "lastViewed": "routing",
  "showPreviews": false
 },
 "config get devicejsonstring": {
  "response": [
   {
    "aliasName": "ENC-001",
    "trueName": "ENC-001",
    "deviceType": "Transmitter",
    "ip": "192.168.1.11",
    "online": true,
    "sequence": 1,
    "show": true,
    "encId": "001",
    "previewJpgUrl": "rtsp://192.168.1.11:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.11:554/chn0/sub"
   },
   {
    "aliasName": "Laptop",
    "trueName": "ENC-002",
    "deviceType": "Transmitter",
    "ip": "192.168.1.12",
    "online": false,
    "sequence": 2,
    "show": true,
    "encId": "002",
    "previewJpgUrl": "rtsp://192.168.1.12:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.12:554/chn0/sub",
    "volumeInputAnalog": 35,
    "audioSource": "ANALOG"
   },
   {
    "aliasName": "Stage",
    "trueName": "DEC-001",
    "deviceType": "Receiver",
    "ip": "192.168.1.31",
    "online": true,
    "sequence": 1,
    "show": true,
    "decId": "001",
    "inputMatrix": "Laptop",
    "inputVideo": "Laptop",
    "inputAudio": "Laptop",
    "kxyMode": "Video",
    "previewJpgUrl": "rtsp://192.168.1.31:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.31:554/chn0/sub",
    "volumeAll": 60
   },
   {
    "aliasName": "DEC-002",
    "trueName": "DEC-002",
    "deviceType": "Receiver",
    "ip": "192.168.1.32",
    "online": true,
    "sequence": 2,
    "show": true,
    "decId": "002",
    "previewJpgUrl": "rtsp://192.168.1.32:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.32:554/chn0/sub"
   },
   {
    "aliasName": "DEC-003",
    "trueName": "DEC-003",
    "deviceType": "Receiver",
    "ip": "192.168.1.33",
    "online": false,
    "sequence": 3,
    "show": true,
    "decId": "003",
    "kxyMode": "Matrix",
    "previewJpgUrl": "rtsp://192.168.1.33:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.33:554/chn0/sub"
   }
  ]
 },
 "matrix get": {
  "Stage": "Laptop"
 },
 "matrix audio get": {
  "Stage": "Laptop"
 },
 "matrix video get": {
  "Stage": "Laptop"
 },
 "_routeIds": {
  "001": "002"
 },
 "config get device status": {
  "response": "In   Type   IP              Status  EDID\r\n1    HDMI   192.168.1.11    On\r\n2    HDMI   192.168.001.012 Off\r\n===================================\r\nOut  FromIn IP              State   Res    Mode\r\n1    2      192.168.1.31    On      1080p  Video\r\n2    000    192.168.1.32    on      x\r\n3    null   192.168.1.33    Off     720p   Matrix\r\nLAN  settings\r\n5    9      10.0.0.1        On\r\nWALL 01 TYPE 2x1 NAME Lobby SOURCE 002\r\n"
 },
 "vw get": {
  "Lobby": {
   "videoWallName": "Lobby",
   "wallHandle": "01",
   "name": "Lobby",
   "tx": "Laptop",
   "rx": [
    [
     "Stage",
     "DEC-002"
    ],
    [
     "DEC-003",
     "DEC-004"
    ],
    [
     "DEC-005"
    ]
   ],
   "preset": "03",
   "window": "01",
   "cols": 2,
   "rows": 2,
   "show": true
  },
  "Side": {
   "videoWallName": "Side",
   "wallHandle": "02",
   "name": "Side",
   "tx": "null",
   "rx": [
    [
     "DEC-006",
     "DEC-007"
    ],
    [
     "DEC-008"
    ]
   ],
   "preset": "02",
   "window": "01",
   "cols": 2,
   "rows": 1,
   "show": true
  }
 },
 "config get scenejsonstring": {
  "response": [
   {
    "name": "Matrix Preset 01",
    "presetId": "01",
    "show": true
   },
   {
    "name": "Matrix Preset 02",
    "presetId": "02",
    "show": true
   },
   {
    "name": "Matrix Preset 03",
    "presetId": "03",
    "show": true
   },
   {
    "name": "Matrix Preset 04",
    "presetId": "04",
    "show": true
   },
   {
    "name": "Matrix Preset 05",
    "presetId": "05",
    "show": true
   },
   {
    "name": "Matrix Preset 06",
    "presetId": "06",
    "show": true
   },
   {
    "name": "Matrix Preset 07",
    "presetId": "07",
    "show": true
   },
   {
    "name": "Matrix Preset 08",
    "presetId": "08",
    "show": true
   },
   {
    "name": "Matrix Preset 09",
    "presetId": "09",
    "show": true
   }
  ]
 }
})";

constexpr const char* kJsonSearch = R"({
 "config get devicejsonstring": {
  "response": [
   {
    "aliasName": "Cam",
    "trueName": "ENC-001",
    "deviceType": "Transmitter",
    "ip": "192.168.1.11",
    "online": true,
    "sequence": 1,
    "show": true,
    "encId": "001",
    "previewJpgUrl": "rtsp://192.168.1.11:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.11:554/chn0/sub"
   },
   {
    "aliasName": "DEC-002",
    "trueName": "DEC-002",
    "deviceType": "Receiver",
    "ip": "192.168.1.32",
    "online": true,
    "sequence": 2,
    "show": true,
    "decId": "002",
    "inputMatrix": "ENC-001",
    "inputVideo": "ENC-001",
    "inputAudio": "ENC-001",
    "previewJpgUrl": "rtsp://192.168.1.32:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.32:554/chn0/sub"
   },
   {
    "aliasName": "Cam",
    "trueName": "DEC-003",
    "deviceType": "Receiver",
    "ip": "192.168.1.33",
    "online": true,
    "sequence": 3,
    "show": true,
    "decId": "003",
    "previewJpgUrl": "rtsp://192.168.1.33:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.33:554/chn0/sub"
   }
  ]
 },
 "matrix get": {
  "DEC-002": "Cam"
 },
 "matrix audio get": {
  "DEC-002": "Cam"
 },
 "matrix video get": {
  "DEC-002": "Cam"
 },
 "_routeIds": {
  "002": "001"
 }
})";

constexpr const char* kLineSearch = R"({
 "config get devicejsonstring": {
  "response": [
   {
    "aliasName": "Cam",
    "trueName": "ENC-001",
    "deviceType": "Transmitter",
    "ip": "192.168.1.11",
    "online": true,
    "sequence": 1,
    "show": true,
    "encId": "001",
    "previewJpgUrl": "rtsp://192.168.1.11:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.11:554/chn0/sub"
   },
   {
    "aliasName": "Hall",
    "trueName": "DEC-002",
    "deviceType": "Receiver",
    "ip": "192.168.1.32",
    "online": false,
    "sequence": 2,
    "show": true,
    "decId": "002",
    "inputMatrix": "ENC-001",
    "inputVideo": "ENC-001",
    "inputAudio": "ENC-001",
    "previewJpgUrl": "rtsp://192.168.1.32:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.32:554/chn0/sub"
   },
   {
    "aliasName": "DEC-003",
    "trueName": "DEC-003",
    "deviceType": "Receiver",
    "ip": "192.168.1.33",
    "online": true,
    "sequence": 3,
    "show": true,
    "decId": "003",
    "previewJpgUrl": "rtsp://192.168.1.33:554/chn0/sub",
    "previewMjpegUrl": "rtsp://192.168.1.33:554/chn0/sub"
   }
  ]
 },
 "matrix get": {
  "Hall": "Cam"
 },
 "matrix audio get": {
  "Hall": "Cam"
 },
 "matrix video get": {
  "Hall": "Cam"
 },
 "_routeIds": {
  "002": "001"
 }
})";


TEST(Kx305StatusReadPin, FirstReadLeavesTheStoredMap) {
  Device device;
  statusRead(device);
  EXPECT_EQ(jsonEncodeUtf8(device.settings()), pinned(kFirstRead));
}

TEST(Kx305StatusReadPin, ReadAfterNamingCarriesTheNamesAndRebindsTheWalls) {
  Device device;
  statusRead(device);
  device.processKxyResponse("KXY GET ENC 002 STATUS", kx305_fixture::kEncStatus);
  device.processKxyResponse("KXY GET DEC 001 STATUS", kStageDecStatus);
  statusRead(device);
  EXPECT_EQ(jsonEncodeUtf8(device.settings()), pinned(kNamedRead));
}

TEST(Kx305StatusReadPin, SearchRepliesGiveTheSameFragments) {
  const QString json = QStringLiteral(
      R"([{"type":"enc","id":"1","ip":"192.168.1.11","name":"Cam"},)"
      R"({"type":"dec","id":"2","ip":"192.168.1.32","switch":"1"},)"
      R"({"type":"rx","id":"3","ip":"192.168.1.33","name":"Cam"}])");
  EXPECT_EQ(jsonEncodeUtf8(parseSearchBodyWithJson(json)), pinned(kJsonSearch));
  const QString kv = QStringLiteral(
      "ENC 1 NAME Cam IP 192.168.1.11\r\nDEC 2 NAME Hall IP 192.168.1.32 SWITCH 1 OFFLINE\r\nDEC 3 IP 192.168.1.33\r\n");
  EXPECT_EQ(jsonEncodeUtf8(parseSearchBody(kv)), pinned(kLineSearch));
}

TEST(Kx305StatusReadPin, ReceiverWordsSplitAtAnyWhiteSpace) {
  const Json parsed = parseGetStatusBody(QStringLiteral(
      "Out  FromIn IP   State   Res    Mode\r\n1 2 192.168.1.31 \ton\t\v1080p \fVideo  \r\n2 2 192.168.1.32 off\r\n"));
  const Json& units = parsed["config get devicejsonstring"]["response"];
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0]["online"], true);
  EXPECT_EQ(units[0]["kxyMode"], "Video");
  EXPECT_EQ(units[1]["online"], false);
  EXPECT_FALSE(units[1].contains("kxyMode"));
}

TEST(Kx305StatusReadPin, AddressesLoseLeadingZerosOnlyWhenFourNumbers) {
  struct Row { const char* given; const char* stored; };
  for (const Row& r : {Row{"192.168.001.012", "192.168.1.12"}, Row{" 000.00.0.0 ", "0.0.0.0"},
                       Row{"+1.2.3.4", "1.2.3.4"}, Row{"1.2.3.4.5", "1.2.3.4.5"}, Row{"1..2.3", "1..2.3"},
                       Row{"1.2.3.4.", "1.2.3.4."}, Row{"1.2.3.x", "1.2.3.x"},
                       Row{"099999999999999999999.1.1.1", "099999999999999999999.1.1.1"},
                       Row{"000000000000000007.1.1.1", "7.1.1.1"}}) {
    EXPECT_EQ(normalizeIp(QString::fromLatin1(r.given)), QString::fromLatin1(r.stored)) << r.given;
  }
}

}  // namespace kx305_pin_test

}  // namespace status_read_pin_test
