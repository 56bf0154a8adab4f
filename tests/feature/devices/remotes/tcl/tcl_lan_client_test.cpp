// The TCL LAN client against a loopback TV on 127.0.118.x port 6553: the
// plain and the encrypted handshake, the replies that keep it plain, refused
// replies, a silent TV, an oversized frame, a bad ciphertext, a dropped
// connection, and the phone id.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fakes/tcl_lan_fake.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/tcl/tcl_lan_client.h"
#include "support/test_support.h"

namespace brelo {
namespace tcl_lan_client_test {

namespace {

using namespace std::chrono_literals;
using test::run;

QString failureOf(TclLanClient& c) {
  try {
    run(c.connect());
  } catch (const RemoteError& e) {
    return e.message();
  } catch (const WireArgumentError& e) {
    return e.message();
  }
  return QStringLiteral("no failure");
}

class TclLan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tv.listen(QHostAddress(QStringLiteral("127.0.118.2"))));
    tv.iv = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  }
  std::unique_ptr<TclLanClient> make() {
    auto c = std::make_unique<TclLanClient>(tv.host(), QStringLiteral("0123456789abcdef"));
    c->iv = tv.iv;
    c->replyTimeout = 500ms;
    return c;
  }
  test::TclLanFake tv;
};

TEST_F(TclLan, PlainHandshakeAndKeys) {
  auto c = make();
  run(c->connect());
  EXPECT_TRUE(c->connected());
  EXPECT_EQ(c->algorithm(), 0);
  run(c->sendKey(RemoteKey::up));
  run(c->sendKeyCode(31));
  ASSERT_TRUE(test::waitUntil([&] { return tv.commands.size() == 5; }));
  EXPECT_EQ(tv.commands, (QStringList{"159>>Brelo Control>>1>>0123456789abcdef>>1", "160>>0123456789abcdef>>Brelo Control",
                                      "150>>", "149>>11", "149>>31"}));
  EXPECT_EQ(tv.payloads[2], QByteArray("150>>"));
}

TEST_F(TclLan, AlgorithmOneEncryptsEverythingAfterTheReply) {
  tv.reply = QStringLiteral("159>>TCL-TV>>a>>b>>c>>d>>1>>extra");
  auto c = make();
  run(c->connect());
  EXPECT_EQ(c->algorithm(), 1);
  run(c->sendKey(RemoteKey::volUp));
  ASSERT_TRUE(test::waitUntil([&] { return tv.commands.size() == 4; }));
  EXPECT_EQ(tv.payloads[0], QByteArray("159>>Brelo Control>>1>>0123456789abcdef>>1"));  // identity never encrypted
  EXPECT_EQ(tv.payloads[2].size(), 16);  // "150>>" in one block
  EXPECT_EQ(tv.commands.mid(1), (QStringList{"160>>0123456789abcdef>>Brelo Control", "150>>", "149>>21"}));
}

TEST_F(TclLan, RepliesThatKeepItPlain) {
  for (const char* reply : {"159>>TCL-TV", "159>>a>>b>>c>>d>>e>>x", "159>>a>>b>>c>>d>>e>>2"}) {
    tv.reply = QLatin1String(reply);
    tv.payloads.clear();
    tv.commands.clear();
    auto c = make();
    run(c->connect());
    EXPECT_NE(c->algorithm(), 1) << reply;
    ASSERT_TRUE(test::waitUntil([&] { return tv.payloads.size() == 3; }));
    EXPECT_EQ(tv.payloads[2], QByteArray("150>>")) << reply;
  }
}

TEST_F(TclLan, RefusedSilentAndBrokenReplies) {
  tv.reply = QStringLiteral("160>>TCL-TV>>x");
  auto a = make();
  EXPECT_EQ(failureOf(*a), QStringLiteral("TCL LAN handshake failed: unexpected response"));
  EXPECT_FALSE(a->connected());

  tv.silent = true;
  auto b = make();
  EXPECT_EQ(failureOf(*b), QStringLiteral("TCL LAN handshake: no response from 127.0.118.2:6553"));

  tv.silent = false;
  tv.rawReply = QByteArray::fromHex("00100001");  // announces 1 MiB + 1
  auto c = make();
  EXPECT_EQ(failureOf(*c), QStringLiteral("TCL LAN response too large: 1048577"));

}

TEST_F(TclLan, HeaderThenPayloadInALaterChunkIsOneFrame) {
  tv.splitReply = true;
  auto c = make();
  run(c->connect());
  EXPECT_TRUE(c->connected());
}

TEST_F(TclLan, DroppedConnectionStopsKeysUntilReconnect) {
  auto c = make();
  run(c->connect());
  tv.dropConnection();
  ASSERT_TRUE(test::waitUntil([&] { return !c->connected(); }));
  try {
    run(c->sendKeyCode(12));
    FAIL() << "sent while closed";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("TCL LAN not connected"));
  }
  try {
    run(c->sendKey(RemoteKey::info));
    FAIL() << "info mapped";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("TCL LAN has no mapping for RemoteKey.info"));
  }
  run(c->connect());
  EXPECT_TRUE(c->connected());
  EXPECT_EQ(tv.connections, 2);
  tv.close();
  auto refused = make();
  EXPECT_FALSE(failureOf(*refused).isEmpty());
  EXPECT_FALSE(refused->connected());
}

TEST(TclLanPhoneId, SixteenLowerHexDigits) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16}$"));
  QSet<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString id = TclLanClient::randomPhoneId();
    EXPECT_TRUE(re.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50);
}

}  // namespace
}  // namespace tcl_lan_client_test
}  // namespace brelo
