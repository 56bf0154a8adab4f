// The Samsung remote channel's words: the channel URI with and without the
// pair token, the click message, the key codes, and what each frame means.
#include <gtest/gtest.h>

#include "feature/devices/remotes/samsung/samsung_key_map.h"
#include "feature/devices/remotes/samsung/samsung_tizen_protocol.h"

namespace brelo {
namespace samsung_protocol_test {

namespace {

using P = SamsungTizenProtocol;
using Kind = SamsungChannelEvent::Kind;

TEST(SamsungProtocol, ChannelUriCarriesTheNameAndOnlyANonEmptyToken) {
  EXPECT_EQ(P::channelName(), QStringLiteral("QnJlbG8gQ29udHJvbA=="));
  EXPECT_EQ(P::channelUri(QStringLiteral("192.168.1.20"), std::nullopt).toString(QUrl::FullyEncoded),
            QStringLiteral("wss://192.168.1.20:8002/api/v2/channels/samsung.remote.control?name=QnJlbG8gQ29udHJvbA%3D%3D"));
  EXPECT_EQ(P::channelUri(QStringLiteral("192.168.1.20"), QString()).toString(QUrl::FullyEncoded),
            P::channelUri(QStringLiteral("192.168.1.20"), std::nullopt).toString(QUrl::FullyEncoded));
  EXPECT_EQ(P::channelUri(QStringLiteral("10.0.0.5"), QStringLiteral("12345678")).toString(QUrl::FullyEncoded),
            QStringLiteral("wss://10.0.0.5:8002/api/v2/channels/samsung.remote.control?name=QnJlbG8gQ29udHJvbA%3D%3D&token=12345678"));
}

TEST(SamsungProtocol, ClickMessageHasItsFourTextParamsInOrder) {
  EXPECT_EQ(P::clickMessage(QStringLiteral("KEY_UP")),
            QStringLiteral(R"({"method":"ms.remote.control","params":{"Cmd":"Click","DataOfCmd":"KEY_UP","Option":"false","TypeOfRemote":"SendRemoteKey"}})"));
}

TEST(SamsungProtocol, EveryKeyHasItsCodeAndPowerToggles) {
  for (RemoteKey k : allRemoteKeys()) EXPECT_TRUE(SamsungKeyMap::keyCode(k).has_value()) << remoteKeyText(k).toStdString();
  EXPECT_EQ(SamsungKeyMap::keyCode(RemoteKey::powerOn), SamsungKeyMap::keyCode(RemoteKey::powerOff));
  EXPECT_EQ(SamsungKeyMap::keyCode(RemoteKey::select), QStringLiteral("KEY_ENTER"));
  EXPECT_EQ(SamsungKeyMap::keyCode(RemoteKey::instantReplay), QStringLiteral("KEY_ST_REPLAY"));
}

TEST(SamsungProtocol, FramesReadAsTheirEvents) {
  struct Row {
    const char* frame;
    Kind kind;
    std::optional<QString> token;
    QString text;
  };
  const Row rows[] = {
      {R"({"event":"ms.channel.connect","data":{"token":"777"}})", Kind::connected, QStringLiteral("777"), {}},
      {R"({"event":"ms.channel.connect","data":{"token":12}})", Kind::connected, QStringLiteral("12"), {}},
      {R"({"event":"ms.channel.connect","data":{"token":""}})", Kind::connected, std::nullopt, {}},
      {R"({"event":"ms.channel.connect","data":"x"})", Kind::connected, std::nullopt, {}},
      {R"({"event":"ms.channel.connect"})", Kind::connected, std::nullopt, {}},
      {R"({"event":"ms.channel.unauthorized"})", Kind::unauthorized, std::nullopt, QStringLiteral("unauthorized")},
      {R"({"event":"ms.error","data":"boom"})", Kind::error, std::nullopt, QStringLiteral("boom")},
      {R"({"event":"ms.error"})", Kind::error, std::nullopt, QStringLiteral("ms.error")},
      {R"({"event":"ms.channel.clientConnect"})", Kind::ignored, std::nullopt, {}},
      {R"({"data":1})", Kind::ignored, std::nullopt, {}},
  };
  for (const Row& r : rows) {
    const SamsungChannelEvent e = P::readFrame(QString::fromLatin1(r.frame));
    EXPECT_EQ(e.kind, r.kind) << r.frame;
    EXPECT_EQ(e.token, r.token) << r.frame;
    EXPECT_EQ(e.text, r.text) << r.frame;
  }
  for (const char* bad : {"[1,2]", "\"text\"", "not json", "42"}) {
    const SamsungChannelEvent e = P::readFrame(QString::fromLatin1(bad));
    EXPECT_EQ(e.kind, Kind::bad) << bad;
    EXPECT_TRUE(e.text.startsWith(QStringLiteral("Bad Samsung message: "))) << bad;
  }
}

}  // namespace
}  // namespace samsung_protocol_test
}  // namespace brelo
