// The TCL codecs: LAN frames and AES-128-CBC (the NIST SP 800-38A CBC
// vectors with their own IV), the lenient PKCS#7 unpad, the ADB wire header,
// the ADB key's signature and public-key blob, and the two key maps.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "data/app_data.h"
#include "data/store_fixture.h"
#include "data/stored_secrets.h"
#include "feature/devices/remotes/atv/atv_remote_client.h"
#include "feature/devices/remotes/common/wire_errors.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/tcl/adb_crypto.h"
#include "feature/devices/remotes/tcl/adb_protocol.h"
#include "feature/devices/remotes/tcl/tcl_adb_key_map.h"
#include "feature/devices/remotes/tcl/tcl_lan_crypto.h"
#include "feature/devices/remotes/tcl/tcl_lan_key_map.h"

namespace brelo {
namespace tcl_codecs_test {

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// NIST SP 800-38A F.2.1 (encrypt) and F.2.2 (decrypt), AES-128-CBC.
const char* kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* kNistCipher =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

TEST(TclLanCrypto, NistCbcVectors) {
  EXPECT_EQ(TclLanCrypto::cbcProcess(hex(kNistPlain), true, hex(kNistKey), hex(kNistIv)), hex(kNistCipher));
  EXPECT_EQ(TclLanCrypto::cbcProcess(hex(kNistCipher), false, hex(kNistKey), hex(kNistIv)), hex(kNistPlain));
}

TEST(TclLanCrypto, FramesPaddingAndMessageCipher) {
  EXPECT_EQ(TclLanCrypto::buildFrame("150>>"), hex("00000005") + "150>>");
  EXPECT_EQ(TclLanCrypto::parseFrameLength(hex("01020304ff")), 0x01020304u);
  EXPECT_FALSE(TclLanCrypto::parseFrameLength(hex("000000")).has_value());
  EXPECT_EQ(TclLanCrypto::keyBytes(), QByteArray("qulvahodmirbeksa"));
  EXPECT_EQ(TclLanCrypto::ivBytes().size(), 16);

  const QByteArray iv = hex("f0e0d0c0b0a090807060504030201000");
  const QByteArray small = TclLanCrypto::encrypt("150>>", iv);
  EXPECT_EQ(small.size(), 16);
  EXPECT_EQ(TclLanCrypto::decrypt(small, iv), QByteArray("150>>"));
  const QByteArray block(16, 'x');
  const QByteArray two = TclLanCrypto::encrypt(block, iv);
  EXPECT_EQ(two.size(), 32);
  EXPECT_EQ(TclLanCrypto::parseFrameLength(TclLanCrypto::buildFrame(two)), 32u);
  // Each message starts again from the same IV.
  EXPECT_EQ(TclLanCrypto::encrypt("150>>", iv), small);
  EXPECT_NE(TclLanCrypto::encrypt("150>>", hex(kNistIv)), small);
  EXPECT_EQ(TclLanCrypto::decrypt({}, iv), QByteArray());
  try {
    TclLanCrypto::decrypt(QByteArray(17, 'a'), iv);
    FAIL() << "odd length accepted";
  } catch (const WireArgumentError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("TCL AES ciphertext length must be a multiple of 16 (got 17)"));
  }
}

TEST(TclLanCrypto, UnpadIsLenient) {
  EXPECT_EQ(TclLanCrypto::pkcs7Pad(QByteArray(16, 'a')), QByteArray(16, 'a') + QByteArray(16, '\x10'));
  EXPECT_EQ(TclLanCrypto::pkcs7Unpad(QByteArray("abc") + QByteArray(13, '\x0d')), QByteArray("abc"));
  const QByteArray cases[] = {QByteArray(), hex("6100"), hex("6111"), hex("61620303"), hex("05050505")};
  for (const QByteArray& c : cases) EXPECT_EQ(TclLanCrypto::pkcs7Unpad(c), c) << c.toHex().constData();
}

TEST(AdbWire, HeaderChecksumAndMagic) {
  const QByteArray bytes = adb::encode({adb::kCnxn, adb::kVersion, adb::kMaxPayload, QByteArray("host::\0", 7)});
  ASSERT_EQ(bytes.size(), 24 + 7);
  EXPECT_EQ(bytes.left(24), hex("434e584e 00000001 00000400 07000000 32020000 bcb1a7b1"));
  QByteArray buffer = bytes + hex("4f4b4159");
  const std::optional<adb::Message> m = adb::takeMessage(buffer);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->command, adb::kCnxn);
  EXPECT_EQ(m->arg1, adb::kMaxPayload);
  EXPECT_EQ(m->payload, QByteArray("host::\0", 7));
  EXPECT_EQ(buffer, hex("4f4b4159"));  // the start of the next, kept
  EXPECT_FALSE(adb::takeMessage(buffer).has_value());

  QByteArray badMagic = bytes;
  badMagic[20] = 0;
  EXPECT_THROW(adb::takeMessage(badMagic), WireFormatError);
  QByteArray badSum = bytes;
  badSum[24] = 'H';
  EXPECT_THROW(adb::takeMessage(badSum), WireFormatError);
  QByteArray huge = adb::encode({adb::kWrte, 1, 2, {}});
  huge[14] = 0x20;  // announces 2 MiB
  EXPECT_THROW(adb::takeMessage(huge, false), WireFormatError);
}

TEST(AdbKey, RoundTripsItsMapSignsTokensAndGivesTheAndroidBlob) {
  const AdbKeyPair key = AdbKeyPair::generate();
  const QMap<QString, QString> map = key.toMap();
  EXPECT_EQ(map.keys(), (QStringList{"d", "e", "n", "p", "q"}));
  EXPECT_EQ(map.value("e"), QStringLiteral("10001"));
  EXPECT_EQ(key.shortFingerprint(), map.value("n").left(8));
  const AdbKeyPair back = AdbKeyPair::fromMap(map);
  EXPECT_EQ(back.toMap(), map);

  const QByteArray token = hex("0102030405060708090a0b0c0d0e0f1011121314");
  const QByteArray sig = back.signToken(token);
  ASSERT_EQ(sig.size(), 256);
  // PKCS#1 v1.5 with the SHA-1 digest info around the raw token.
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.pkey(), nullptr),
                                                                  EVP_PKEY_CTX_free);
  ASSERT_EQ(EVP_PKEY_verify_init(ctx.get()), 1);
  EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
  EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1());
  EXPECT_EQ(EVP_PKEY_verify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), sig.size(),
                            reinterpret_cast<const unsigned char*>(token.constData()), token.size()),
            1);

  const QByteArray blob = key.androidPublicKey();
  ASSERT_EQ(blob.size(), 524);
  EXPECT_EQ(blob.left(4), hex("40000000"));
  EXPECT_EQ(blob.right(4), hex("01000100"));
  // Modulus words little-endian: the blob's last modulus byte is n's first.
  EXPECT_EQ(blob.mid(8 + 255, 1).toHex(), map.value("n").left(2).toLatin1());
  const QByteArray payload = key.publicKeyPayload("me@here");
  EXPECT_TRUE(payload.endsWith(QByteArray(" me@here\0", 9)));

  QMap<QString, QString> bad = map;
  bad.insert("d", QStringLiteral("xyz"));
  EXPECT_THROW(AdbKeyPair::fromMap(bad), std::exception);
}

TEST(TclKeyMaps, LanAndAdbCodes) {
  EXPECT_EQ(TclLanKeyMap::code(RemoteKey::up), 11);
  EXPECT_EQ(TclLanKeyMap::code(RemoteKey::powerOn), 20);
  EXPECT_EQ(TclLanKeyMap::code(RemoteKey::powerOff), 20);
  EXPECT_EQ(TclLanKeyMap::code(RemoteKey::mute), 23);
  for (RemoteKey k : {RemoteKey::playPause, RemoteKey::rev, RemoteKey::fwd, RemoteKey::info, RemoteKey::instantReplay})
    EXPECT_FALSE(TclLanKeyMap::code(k).has_value());
  try {
    TclLanKeyMap::requireCode(RemoteKey::info);
    FAIL() << "info mapped";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.kind(), RemoteErrorKind::unsupported);
    EXPECT_EQ(e.message(), QStringLiteral("TCL LAN has no mapping for RemoteKey.info"));
  }
  for (RemoteKey k : allRemoteKeys()) EXPECT_TRUE(TclAdbKeyMap::code(k).has_value());
  EXPECT_EQ(TclAdbKeyMap::code(RemoteKey::instantReplay), 89);
  EXPECT_EQ(TclAdbKeyMap::code(RemoteKey::rev), 89);
  EXPECT_EQ(TclAdbKeyMap::code(RemoteKey::info), 165);
  EXPECT_EQ(TclAdbKeyMap::code(RemoteKey::powerOff), 223);
}

// ADB and the Android TV remote protocol send the same platform key codes,
// but for Replay, which ADB sends as rewind.
TEST(TclAdbKeyMap, SendsTheAndroidTvCodesButRewindForReplay) {
  for (RemoteKey k : allRemoteKeys()) {
    if (k == RemoteKey::instantReplay) continue;
    EXPECT_EQ(TclAdbKeyMap::code(k), AtvRemoteClient::keyCode(k)) << remoteKeyName(k).toStdString();
  }
  EXPECT_EQ(AtvRemoteClient::keyCode(RemoteKey::instantReplay), 273);
  EXPECT_EQ(TclAdbKeyMap::code(RemoteKey::instantReplay), AtvRemoteClient::keyCode(RemoteKey::rev));
}

// The protocol key is a sealed setting shipped with the protocol's value.
using TclLanKeySetting = test::StoreTest;

TEST_F(TclLanKeySetting, TheKeyIsTheSealedSettingOrItsShippedValue) {
  open();
  EXPECT_EQ(TclLanCrypto::keyBytes(), QByteArray("qulvahodmirbeksa"));
  StoredSecrets::writePreference(QStringLiteral("tcl_lan_aes_key"), QStringLiteral("0123456789abcdef"));
  EXPECT_EQ(TclLanCrypto::keyBytes(), QByteArray("0123456789abcdef"));
  const auto raw = AppData::getNow(QStringLiteral("tcl_lan_aes_key"));
  ASSERT_TRUE(raw.has_value());
  EXPECT_FALSE(raw->contains(QStringLiteral("0123456789abcdef")));
  const QByteArray iv(16, '\x01');
  EXPECT_EQ(TclLanCrypto::encrypt("150>>", iv),
            TclLanCrypto::cbcProcess(TclLanCrypto::pkcs7Pad("150>>"), true, "0123456789abcdef", iv));
  // A value that is no AES-128 key falls back to the shipped one.
  StoredSecrets::writePreference(QStringLiteral("tcl_lan_aes_key"), QStringLiteral("short"));
  EXPECT_EQ(TclLanCrypto::keyBytes(), QByteArray("qulvahodmirbeksa"));
}

}  // namespace
}  // namespace tcl_codecs_test
}  // namespace brelo
