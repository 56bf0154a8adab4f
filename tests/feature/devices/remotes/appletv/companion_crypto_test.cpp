// The pairing cryptography against published vectors, and the pairing
// handler's own rules.
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "feature/devices/remotes/appletv/companion_crypto.h"
#include "feature/devices/remotes/appletv/hap_tlv8.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo::test {
namespace companion_crypto_test {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

template <typename F>
QString errorOf(F&& f) {
  try {
    f();
  } catch (const RemoteError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("no error");
}

// RFC 5054, Appendix B: SHA-1, the 1024-bit group, g 2.
TEST(Srp6a, MatchesRfc5054AppendixB) {
  const Srp6a srp(hex("EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D6"
                      "92C6E0E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F5"
                      "66660E57EC68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3"),
                  hex("02"), EVP_sha1());
  const QByteArray salt = hex("BEB25379D1A8581EB5A727673A2441EE");
  EXPECT_EQ(srp.k(), hex("7556AA045AEF2CDD07ABAF0F665C3E818913186F"));
  const QByteArray x = srp.x(salt, "alice", "password123");
  EXPECT_EQ(x, hex("94B7555AABE9127CC58CCF4993DB6CF84D16C124"));
  EXPECT_EQ(srp.verifier(x),
            hex("7E273DE8696FFC4F4E337D05B4B375BEB0DDE1569E8FA00A9886D8129BADA1F1822223CA1A605B530E379BA4729FDC59"
                "F105B4787E5186F5C671085A1447B52A48CF1970B4FB6F8400BBF4CEBFBB168152E08AB5EA53D15C1AFF87B2B9DA6E04E0"
                "58AD51CC72BFC9033B564E26480D78E955A5E29E7AB245DB2BE315E2099AFB"));
  const QByteArray a = hex("60975527035CF2AD1989806F0407210BC81EDC04E2762A56AFD529DDDA2D4393");
  const QByteArray A = srp.publicA(a);
  EXPECT_EQ(A, hex("61D5E490F6F1B79547B0704C436F523DD0E560F0C64115BB72557EC44352E8903211C04692272D8B2D1A5358A2CF1B6E"
                   "0BFCF99F921530EC8E39356179EAE45E42BA92AEACED825171E1E8B9AF6D9C03E1327F44BE087EF06530E69F66615261EE"
                   "F54073CA11CF5858F0EDFDFE15EFEAB349EF5D76988A3672FAC47B0769447B"));
  const QByteArray B = hex("BD0C61512C692C0CB6D041FA01BB152D4916A1E77AF46AE105393011BAF38964DC46A0670DD125B95A981652236F"
                           "99D9B681CBF87837EC996C6DA04453728610D0C6DDB58B318885D7D82C7F8DEB75CE7BD4FBAA37089E6F9C6059F388"
                           "838E7A00030B331EB76840910440B1B27AAEAEEB4012B7D7665238A8E3FB004B117B58");
  const QByteArray u = srp.u(A, B);
  EXPECT_EQ(u, hex("CE38B9593487DA98554ED47D70A7AE5F462EF019"));
  EXPECT_EQ(srp.clientS(B, x, a, u),
            hex("B0DC82BABCF30674AE450C0287745E7990A3381F63B387AAF271A10D233861E359B48220F7C4693C9AE12B0A6F67809F08"
                "76E2D013800D6C41BB59B6D5979B5C00A172B4A2A5903A0BDCAF8A709585EB2AFAFA8F3499B200210DCC1F10EB33943CD6"
                "7FC88A2F39A4BE5BEC4EC0A3212DC346D7E474B29EDE8A469FFECA686E5A"));
}

TEST(Srp6a, PairingGroupPadsAndSeeds) {
  const Srp6a srp = Srp6a::pairing();
  EXPECT_EQ(srp.modulus().size(), 384);
  EXPECT_EQ(srp.generator(), hex("05"));
  EXPECT_EQ(srp.hash("abc").size(), 64);
  const QByteArray v383(383, '\x7f');
  EXPECT_EQ(srp.pad(v383), QByteArray(1, '\0') + v383);
  EXPECT_EQ(srp.pad(QByteArray(390, '\x01')).size(), 384);
  EXPECT_EQ(Srp6a::minimal(hex("000000")), hex("00"));
  EXPECT_EQ(Srp6a::minimal(hex("000102")), hex("0102"));
  EXPECT_EQ(srp.exponentFromSeed(QByteArray(32, '\0')), hex("01"));
}

// RFC 5869, Appendix A, cases 1 to 3 (SHA-256).
TEST(Hkdf, MatchesRfc5869) {
  EXPECT_EQ(hkdf(EVP_sha256(), hex("000102030405060708090a0b0c"), QByteArray(22, '\x0b'), hex("f0f1f2f3f4f5f6f7f8f9"), 42),
            hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
  QByteArray ikm, salt, info;
  for (int i = 0; i < 80; ++i) {
    ikm.append(char(i));
    salt.append(char(0x60 + i));
    info.append(char(0xb0 + i));
  }
  EXPECT_EQ(hkdf(EVP_sha256(), salt, ikm, info, 82),
            hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da32"
                "75600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"));
  EXPECT_EQ(hkdf(EVP_sha256(), {}, QByteArray(22, '\x0b'), {}, 42),
            hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
  const QByteArray secret(32, '\x42');
  const QByteArray out = hkdfExpand(QStringLiteral("ClientEncrypt-main"), QString(), secret);
  EXPECT_EQ(out.size(), 32);
  EXPECT_NE(out, hkdfExpand(QStringLiteral("ServerEncrypt-main"), QString(), secret));
}

// RFC 8439, section 2.8.2.
TEST(ChaChaPoly, MatchesRfc8439) {
  QByteArray key;
  for (int i = 0x80; i < 0xa0; ++i) key.append(char(i));
  const QByteArray nonce = hex("070000004041424344454647");
  const QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
  const QByteArray plain(
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would be "
      "it.");
  const QByteArray sealed = chachaPolySeal(key, nonce, aad, plain);
  EXPECT_EQ(sealed.toHex(),
            QByteArray("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b1a"
                       "71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc3f"
                       "f4def08e4b7a9de576d26586cec64b6116"
                       "1ae10b594f09e26a7e902ecbd0600691"));
  EXPECT_EQ(chachaPolyOpen(key, nonce, aad, sealed), plain);
  QByteArray forged = sealed;
  forged[3] = char(forged[3] ^ 1);
  EXPECT_THROW(chachaPolyOpen(key, nonce, aad, forged), RemoteError);
}

// RFC 8032, section 7.1, tests 1 to 3.
TEST(Ed25519, MatchesRfc8032) {
  struct Case {
    const char *seed, *pub, *msg, *sig;
  };
  const Case cases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
       "24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
       "eeb00d291612bb0c00"},
      {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
       "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
       "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed2"
       "8dc027beceea1ec40a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ed25519PublicKey(hex(c.seed)), hex(c.pub));
    EXPECT_EQ(ed25519Sign(hex(c.seed), hex(c.msg)), hex(c.sig));
    EXPECT_TRUE(ed25519Verify(hex(c.pub), hex(c.msg), hex(c.sig)));
    EXPECT_FALSE(ed25519Verify(hex(c.pub), hex(c.msg) + 'x', hex(c.sig)));
  }
}

// RFC 7748, sections 5.2 and 6.1.
TEST(X25519, MatchesRfc7748) {
  EXPECT_EQ(x25519(hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4"),
                   hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c")),
            hex("c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"));
  EXPECT_EQ(x25519(hex("4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d"),
                   hex("e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493")),
            hex("95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"));
  const QByteArray alice = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
  const QByteArray bob = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
  EXPECT_EQ(x25519PublicKey(alice), hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
  EXPECT_EQ(x25519PublicKey(bob), hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"));
  const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
  EXPECT_EQ(x25519(alice, x25519PublicKey(bob)), shared);
  EXPECT_EQ(x25519(bob, x25519PublicKey(alice)), shared);
}

TEST(Chacha20Layer, CountersAndLabelNonces) {
  EXPECT_EQ(Chacha20Layer::_namedNonce(QStringLiteral("PS-Msg05")), QByteArray(4, '\0') + "PS-Msg05");
  EXPECT_EQ(Chacha20Layer::_namedNonce(QStringLiteral("0123456789abcdef")), QByteArray("456789abcdef"));
  EXPECT_EQ(Chacha20Layer::counterNonce(1), hex("010000000000000000000000"));
  const QByteArray key(32, '\x11');
  Chacha20Layer out = Chacha20Layer::shared(key);
  Chacha20Layer in = Chacha20Layer::shared(key);
  const QByteArray first = out.encrypt("one");
  EXPECT_EQ(first, chachaPolySeal(key, QByteArray(12, '\0'), {}, "one"));
  const QByteArray second = out.encrypt("two", "aad");
  EXPECT_EQ(second, chachaPolySeal(key, Chacha20Layer::counterNonce(1), "aad", "two"));
  // Short data does not use up a nonce; a forged tag does.
  EXPECT_EQ(errorOf([&] { in.decrypt(QByteArray(15, 'x')); }), QStringLiteral("Ciphertext too short for Poly1305 tag"));
  EXPECT_EQ(in.inCounter, 0u);
  EXPECT_EQ(in.decrypt(first), QByteArray("one"));
  EXPECT_EQ(in.decrypt(second, "aad"), QByteArray("two"));
  EXPECT_THROW(in.decrypt(first), RemoteError);
  EXPECT_EQ(in.inCounter, 3u);
  EXPECT_EQ(out.outCounter, 2u);
  Chacha20Layer named = Chacha20Layer::shared(key);
  EXPECT_EQ(named.decryptNamed(named.encryptNamed("x", QStringLiteral("PV-Msg02")), QStringLiteral("PV-Msg02")),
            QByteArray("x"));
  EXPECT_EQ(named.outCounter, 0u);
}

TEST(HapCredentials, StorageTextRoundTripsAndRejectsBadText) {
  const std::optional<HapCredentials> c = HapCredentials::tryParse(QStringLiteral("AA:bb:0c:ff"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ltpk, hex("aa"));
  EXPECT_EQ(c->ltsk, hex("bb"));
  EXPECT_EQ(c->atvId, hex("0c"));
  EXPECT_EQ(c->clientId, hex("ff"));
  EXPECT_EQ(c->toStorageString(), QStringLiteral("aa:bb:0c:ff"));
  for (const char* bad : {"", "aa:bb:cc", "aa:bbb:cc:dd", "aa:bb:cc:dd:ee", "zz:bb:cc:dd", "+a:bb:cc:dd"})
    EXPECT_FALSE(HapCredentials::tryParse(QString::fromLatin1(bad))) << bad;
  EXPECT_FALSE(HapCredentials::tryParse(std::nullopt));
  EXPECT_EQ(errorOf([] { HapCredentials::hexDecode(QStringLiteral("abc")); }), QStringLiteral("Odd-length hex: abc"));
}

TEST(SrpAuthHandler, IdentifiersAndStateErrors) {
  static const QRegularExpression shape(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(shape.match(SrpAuthHandler::_randomUuid()).hasMatch());
  SrpAuthHandler h(SrpAuthHandler::_randomUuid().toUtf8());
  EXPECT_EQ(errorOf([&] { h.step2("B", "salt"); }), QStringLiteral("Call initialize() and step1(pin) first"));
  EXPECT_EQ(errorOf([&] { h.step3(); }), QStringLiteral("SRP session not ready"));
  EXPECT_EQ(errorOf([&] { h.verify1({}, QByteArray(32, 'k'), "x"); }), QStringLiteral("Call initialize() first"));
  EXPECT_EQ(errorOf([&] { h.verify2(); }), QStringLiteral("verify1 not completed"));
  EXPECT_FALSE(h.verifyServerProof(QByteArray(64, 'x')));
  const auto [ed, x] = h.initialize();
  EXPECT_EQ(ed.size(), 32);
  EXPECT_EQ(x.size(), 32);
  EXPECT_NE(h.initialize().first, ed);
}

}  // namespace companion_crypto_test
using namespace companion_crypto_test;
}  // namespace brelo::test
