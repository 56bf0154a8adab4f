// The LG SSAP words without a TV: the registration payload in the TV's
// member order with its 16 permissions, request messages, what a frame
// holds, the key map's whole table and the pointer socket address check.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/remotes/lg/lg_key_map.h"
#include "feature/devices/remotes/lg/lg_ssap_protocol.h"
#include "feature/devices/remotes/lg/lg_webos_client.h"

namespace brelo {
namespace lg_protocol_test {

namespace {

QStringList keysOf(const Json& object) {
  QStringList out;
  for (auto it = object.begin(); it != object.end(); ++it) out << QString::fromStdString(it.key());
  return out;
}

TEST(LgProtocol, TheRegistrationPayloadKeepsTheTvsOrderAndCarriesOnlyAHeldKey) {
  const Json payload = LgWebOsClient::registerPayload(std::nullopt);
  EXPECT_EQ(keysOf(payload), (QStringList{"forcePairing", "pairingType", "manifest"}));
  EXPECT_EQ(payload["forcePairing"], false);
  EXPECT_EQ(payload["pairingType"], "PROMPT");
  const Json& manifest = payload["manifest"];
  EXPECT_EQ(keysOf(manifest), (QStringList{"manifestVersion", "appVersion", "signed", "permissions", "signatures"}));
  EXPECT_EQ(manifest["manifestVersion"], 1);
  EXPECT_EQ(manifest["appVersion"], "1.1");
  const Json& s = manifest["signed"];
  EXPECT_EQ(keysOf(s), (QStringList{"created", "appId", "vendorId", "localizedAppNames", "localizedVendorNames",
                                    "permissions", "serial"}));
  EXPECT_EQ(s["created"], "20140509");
  EXPECT_EQ(jsonEncode(s["localizedAppNames"]), QStringLiteral(R"({"":"Brelo Control","en-US":"Brelo Control"})"));
  EXPECT_EQ(jsonEncode(s["localizedVendorNames"]), QStringLiteral(R"({"":"Brelo"})"));
  const QStringList permissions{"LAUNCH", "LAUNCH_WEBAPP", "APP_TO_APP", "CONTROL_AUDIO", "CONTROL_INPUT_MEDIA_PLAYBACK",
                                "CONTROL_POWER", "READ_CURRENT_CHANNEL", "READ_RUNNING_APPS", "READ_INPUT_DEVICE_LIST",
                                "CONTROL_INPUT_JOYSTICK", "CONTROL_INPUT_TEXT", "CONTROL_MOUSE_AND_KEYBOARD",
                                "CONTROL_INPUT_TV", "READ_TV_CHANNEL_LIST", "WRITE_NOTIFICATION_TOAST", "CONTROL_TV_SCREEN"};
  EXPECT_EQ(s["permissions"].get<QStringList>(), permissions);
  EXPECT_EQ(manifest["permissions"].get<QStringList>(), permissions);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(jsonString(s["serial"])).hasMatch());
  ASSERT_EQ(manifest["signatures"].size(), 1u);
  EXPECT_EQ(keysOf(manifest["signatures"][0]), (QStringList{"signatureVersion", "signature"}));
  EXPECT_EQ(jsonString(manifest["signatures"][0]["signature"]).size(), 100);

  EXPECT_FALSE(LgWebOsClient::registerPayload(QString()).contains("client-key"));
  const Json keyed = LgWebOsClient::registerPayload(QStringLiteral("k1"));
  EXPECT_EQ(keysOf(keyed).last(), QStringLiteral("client-key"));
  EXPECT_EQ(keyed["client-key"], "k1");
}

TEST(LgProtocol, MessagesAndFrames) {
  EXPECT_EQ(LgSsapProtocol::requestMessage(QStringLiteral("req_7"), QStringLiteral("ssap://audio/volumeUp"), Json()),
            QStringLiteral(R"({"type":"request","id":"req_7","uri":"ssap://audio/volumeUp","payload":{}})"));
  EXPECT_TRUE(LgSsapProtocol::registerMessage(QStringLiteral("req_1"), std::nullopt)
                  .startsWith(QStringLiteral(R"({"type":"register","id":"req_1","payload":{"forcePairing":false)")));
  EXPECT_EQ(LgSsapProtocol::channelUri(QStringLiteral("192.168.1.20"), 3001).toString(), QStringLiteral("wss://192.168.1.20:3001"));

  const LgSsapMessage m = LgSsapProtocol::readMessage(QStringLiteral(R"({"type":"response","id":4,"payload":[1]})"));
  EXPECT_FALSE(m.bad);
  EXPECT_EQ(m.type, QStringLiteral("response"));
  EXPECT_EQ(m.id, QStringLiteral("4"));  // the text form of a number
  EXPECT_EQ(m.payload, nullptr);         // only an object counts
  for (const char* frame : {"[1,2]", "\"text\"", "{oops"}) {
    const LgSsapMessage bad = LgSsapProtocol::readMessage(QString::fromLatin1(frame));
    EXPECT_TRUE(bad.bad) << frame;
    EXPECT_TRUE(bad.badText.startsWith(QStringLiteral("Bad LG message: "))) << bad.badText.toStdString();
  }
}

TEST(LgProtocol, TheKeyMapSendsNavigationAsButtonsAndTheRestAsRequests) {
  struct Row {
    RemoteKey key;
    const char* value;
    bool ssap;
  };
  const Row rows[] = {
      {RemoteKey::up, "UP", false},
      {RemoteKey::down, "DOWN", false},
      {RemoteKey::left, "LEFT", false},
      {RemoteKey::right, "RIGHT", false},
      {RemoteKey::select, "ENTER", false},
      {RemoteKey::back, "BACK", false},
      {RemoteKey::home, "HOME", false},
      {RemoteKey::info, "INFO", false},
      {RemoteKey::instantReplay, "EXIT", false},
      {RemoteKey::playPause, "ssap://media.controls/play", true},
      {RemoteKey::rev, "ssap://media.controls/rewind", true},
      {RemoteKey::fwd, "ssap://media.controls/fastForward", true},
      {RemoteKey::volUp, "ssap://audio/volumeUp", true},
      {RemoteKey::volDown, "ssap://audio/volumeDown", true},
      {RemoteKey::mute, "ssap://audio/setMute", true},
      {RemoteKey::powerOn, "ssap://system/turnOn", true},
      {RemoteKey::powerOff, "ssap://system/turnOff", true},
  };
  ASSERT_EQ(std::size(rows), static_cast<size_t>(allRemoteKeys().size()));
  for (const Row& r : rows) {
    const QString value = QString::fromLatin1(r.value);
    EXPECT_EQ(LgKeyMap::usesSsap(r.key), r.ssap) << r.value;
    EXPECT_EQ(LgKeyMap::ssapUri(r.key), r.ssap ? std::optional<QString>(value) : std::nullopt) << r.value;
    EXPECT_EQ(LgKeyMap::buttonName(r.key), r.ssap ? std::nullopt : std::optional<QString>(value)) << r.value;
  }
  EXPECT_EQ(LgKeyMap::pointerButtonPayload(QStringLiteral("UP")), QStringLiteral("type:button\nname:UP\n\n"));
}

TEST(LgProtocol, APointerSocketIsDialledOnlyOnTheTvsOwnAddress) {
  const QString tv = QStringLiteral("192.168.1.20");
  struct Row {
    const char* url;
    bool allowed;
  };
  for (const Row& r : {Row{"wss://192.168.1.20:3001/resources/ab/netinput.pointer.sock", true},
                       Row{"ws://192.168.1.20:3000/resources/ab/netinput.pointer.sock", true},
                       Row{"WSS://192.168.1.20/x", true},
                       Row{"wss://192.168.1.21:3001/x", false},
                       Row{"wss://attacker.example:3001/x", false},
                       Row{"https://192.168.1.20:3001/x", false},
                       Row{"file:///etc/passwd", false},
                       Row{"wss://user:pw@192.168.1.20:3001/x", false},
                       Row{"/resources/ab/netinput.pointer.sock", false},
                       Row{"", false}}) {
    EXPECT_EQ(LgSsapProtocol::pointerSocketUrlAllowed(QUrl(QString::fromLatin1(r.url)), tv), r.allowed) << r.url;
  }
}

}  // namespace
}  // namespace lg_protocol_test
}  // namespace brelo
