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

// The 3072-bit group (RFC 5054's, as the TV uses it) with g 5 and the
// published SRP-6a vector set's identity, salt and exponents: every step up
// to K = H(S), M1 and M2, with SHA-1 and with SHA-256 as the hash.
TEST(Srp6a, Matches3072BitPublishedVectors) {
  struct Case {
    const EVP_MD* md;
    const char *k, *x, *v, *B, *u, *S, *K, *M1, *M2;
  };
  const QByteArray n = hex("ffffffffffffffffc90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b139b22514a08798e3404dd"
                          "ef9519b3cd3a431b302b0a6df25f14374fe1356d6d51c245e485b576625e7ec6f44c42e9a637ed6b0bff5cb6f406b7ed"
                          "ee386bfb5a899fa5ae9f24117c4b1fe649286651ece45b3dc2007cb8a163bf0598da48361c55d39a69163fa8fd24cf5f"
                          "83655d23dca3ad961c62f356208552bb9ed529077096966d670c354e4abc9804f1746c08ca18217c32905e462e36ce3b"
                          "e39e772c180e86039b2783a2ec07a28fb5c55df06f4c52c9de2bcbf6955817183995497cea956ae515d2261898fa0510"
                          "15728e5a8aaac42dad33170d04507a33a85521abdf1cba64ecfb850458dbef0a8aea71575d060c7db3970f85a6e1e4c7"
                          "abf5ae8cdb0933d71e8c94e04a25619dcee3d2261ad2ee6bf12ffa06d98a0864d87602733ec86a64521f2b18177b200c"
                          "bbe117577a615d6c770988c0bad946e208e24fa074e5ab3143db5bfce0fd108e4b82d120a93ad2caffffffffffffffff");
  const QByteArray salt = hex("beb25379d1a8581eb5a727673a2441ee");
  const QByteArray a = hex("60975527035cf2ad1989806f0407210bc81edc04e2762a56afd529ddda2d4393");
  const QByteArray A = hex("fab6f5d2615d1e323512e7991cc37443f487da604ca8c9230fcb04e541dce6280b27ca4680b0374f179dc3bdc7553fe6"
                          "2459798c701ad864a91390a28c93b644adbf9c00745b942b79f9012a21b9b78782319d83a1f8362866fbd6f46bfc0ddb"
                          "2e1ab6e4b45a9906b82e37f05d6f97f6a3eb6e182079759c4f6847837b62321ac1b4fa68641fcb4bb98dd697a0c73641"
                          "385f4bab25b793584cc39fc8d48d4bd867a9a3c10f8ea12170268e34fe3bbe6ff89998d60da2f3e4283cbec1393d52af"
                          "724a57230c604e9fbce583d7613e6bffd67596ad121a8707eec46944957033686a155f644d5c5863b48f61bdbf19a53e"
                          "ab6dad0a186b8c152e5f5d8cad4b0ef8aa4ea5008834c3cd342e5e0f167ad04592cd8bd279639398ef9e114dfaaab919"
                          "e14e850989224ddd98576d79385d2210902e9f9b1f2d86cfa47ee244635465f71058421a0184be51dd10cc9d079e6f16"
                          "04e7aa9b7cf7883c7d4ce12b06ebe16081e23f27a231d18432d7d1bb55c28ae21ffcf005f57528d15a88881bb3bbb7fe");
  EXPECT_EQ(Srp6a::pairing().modulus(), n);
  const Case cases[] = {
      {EVP_sha1(),
       "c2fd8f8b274fa634efd702bd22fb6c1218d9f2a0",
       "94b7555aabe9127cc58ccf4993db6cf84d16c124",
       "24cbd3a96ed900d33fa12ba65fb24dd2e45ef35658c0930bceca6f50656c32f930bbdad3b0bcf7790f8dd74e213ee25e"
       "3eb4749550f32cd07b8bb2f60006f3819dca00ae13a20727dad29339467dd9926670fba4ada87e719ebca0f51fe8e427"
       "c965857b7b726de324d0a2564906da4cebfc625e9482da305c23026b19004759ae863b1fb906b5a97131bcf80a67d513"
       "9ed06cbd22af1639627cf450735e52832d416adb16de0ac8dbdb9e31377ae48de9097580d9b185007e0e5ccee0499e85"
       "97f86a2ae74c2d931c27722f5b61b8827d422744368e76406bfdcb08e1057af858b3c17f2d1b2e9648b63f897c751044"
       "b1f90c5f9c262115cb28b3836106d40c62144d318232845145d7832d254a329f42276ade4fe63d6d2748160ddb5e1a08"
       "64dee473ee1cd59caef54d729e6417b710a923909c2b801ca2f211c6c782efc6798b389ca7ddbbc9b3bc4f0f418f0aad"
       "b688221f40fed75dd535c59bdb4a74a6c217b28c4e6be6f3a227fabe8ee94bc33ee6bef9c5f368cbd90aa6d137249245",
       "596948ccb187b15c93a0b85aaed3eb39fa3fd3908a5bc55e09dff92f5e06263305c82cf4b484926b9343846763e4c257"
       "14744a1d9314090098d00bc92b2fefaa3b090707a8746d4f017dae822d3bd76b4f9bf1c92d2bec207d52c12ff3e4d060"
       "73a38a21673701491a9ac5d22dc9e1516704fe9dd978b8ea65f4bc05e19f9046054e300b6abb883e986f8e51f5c8e4ef"
       "72082deed7db32d293d026ba3eff8cffee1d56895cbfc4939e8a49ba044d0ea7593b84d45f7a8ad8e40b0448b3bcafc8"
       "deebbc64aac02b9d9bf8a557cd64a36e686f8580fdacbd3266cc58ecac846a3b7d658ead95d27ac3fea0925ebff49cd0"
       "c71d4ee002fbed15201401cc94e676559d1cc0da5f3baa150a20641da67ad9628e2aae0ea4648ae1efe31ab6b412dd47"
       "7f3c1e1f42c9fc1c77da75312c3d538f983b13fae2a9ad4d7b05c5fa00e3405d260d2e85350c40628f4fa24c732f2b58"
       "978fcb397dada4f5ce5b6ca466d0225dd6f68e8236bcc6c68af0a76f8652f9bd55430c9f3873401175104c5d895f460d",
       "c7db2448c1e981e2bbe25ae348527078572a81e3",
       "ebad5c66220a39c43168ba7a93dd3c898513f46d861966005e8bebfbb0abf99fcc37d26c8b103671f84aeb6c009464fd"
       "9fa6158461394d980a7534bb3cae8ca58e81e5e1d2f26a6febf90d9bbbd2a7e429878d2b2e3b0f10a4636c953ae1a10b"
       "7a3b2bb34bab92c9672e1f2f25f1dba03f67f421fc402864b4ac37a408d9d2370372fd5ab1f0b50070b0e2a85a9314c4"
       "c3401a26708d48f4e172b1d884d4b4d12428b8c439e000544d047b20e700c07b5025b555abf3a52f0c181ebc34a4dbf9"
       "1699c8622bf3082497c31302b0cec32f2140123df41ec603d35f14be29b324159cfe5b0cba345f6704c9cda70ba70622"
       "714b7231e582621db8d321cb609b07f406bb6fc3b1bb59ec42410848b0e8ab59442d47215217f2214161d770a774cb76"
       "ca3c3f6b6fe5ec207a95d8d7397631d8ba2062584d7ec5bf01f5680c7380f6933081ad2b2b90f7178184d89b8152ffac"
       "941b0c804d88f174de551c28efde7e14362e8dc4a922baf79abc156b64e1d6c5e23f7eabc2e3e6df69954a66c5e0ada0",
       "af5864b1841cc97486db51e8ae18cab435bdd381",
       "fde71d3398e61a117fe7a65ec1620aec398af9cc",
       "7fd2d50edf6cf135b5b44c6d576cb3181d1ab098"},
      {EVP_sha256(),
       "081f4874fa543a371b49a670402fda59ecfab53a1b850fc42e1c357cc846111e",
       "65ac38dff8bc34ae0f259e91fbd0f4ca2fa43081c9050cec7cac20d015f303",
       "ebe52c3cac712e0be1ba08d4dae9d38c960c3f092ed0ee375b12173b1cbe8c2d3380eb4b38f0c529b3c5b207226c2b4c"
       "7741249d965a1437abe480b1bb331584673e6e0b83daaf3b2fa370f10dc3b8d599b419133bce88a42cc2675543563faa"
       "999d939e90c1c8e7024b906811faa9034512890e21b07135a1ad306380aa5c9462a21e0d635a20b076091145f8f1c016"
       "6efde224af4d0ce5ffb9857ddac93875758e4f191131f5837e3dd5bbf8c3242879d0bd7bc9f75a0e492804c69b4fbac8"
       "ec02844729a565b859f176e8fff9348deb0ff1ee429c2fffc14af6764dc0c4578d41cd3907e21cde6db94aa64fb79113"
       "dde08144c77b404d15addb04d001579d19bfa16830da366a7476a29aadcdef47423ca652f773eb0457c0816683913b63"
       "f15a4b17d2bbf3da2dbf976fe5bf66db1cd5a02f0f4765bc636ebe151d95031c6a3fc285c3df130be7cc7281f3664fec"
       "acb66be80571551d15a71b0599ef76b8793f1e75eb611f33dd33a046d9c476df84c76c5fa85b6627e6c38756c84b271a",
       "e4e338879ef55928d8c6242187fc514f5118675749ecbdd76cbd01759ff6f94399e655fe92d656bedfebfe5f4444be01"
       "c74ef747f11a7deb67ac99ef9837bc37e5a2c94ccbac1b1b12a1e9be0eb0ae5e0f74b314e3a7625b2e11364dfba043ee"
       "facc9da0bb0aa14f3806b079fadb55abb1362cc8090924fa13e30f4198dc3fcf012d69c8eb32e4a93126a830f37709c0"
       "7dfdf8e66c0fa6d00ad4efc3f03956cbb06f7d2739c14f8bf057ca9282117659114dc265535f7a49db4fefe558a36d80"
       "b96bddb96feba4bfc62be99b19b7bf363d59c0e47d1465ad768df7b0f4c4a3be2ab58c9f60591c485b96a0d02481a58c"
       "7df3926d4df09a80b80f197cf3c4e20cb8bd6fb4951fe3289c1774a96581e2489f19f0f8671e0fd7547c212fa328b7b9"
       "3039fec06e55fa7bb2cc373ba1c5f3abaf10f2a42dbe741421757709c9d23440ff2a256f9909b04ebacabf95efcd5676"
       "c74bb4f7f4a188643511cb64fa5f00809dea47998fba13c8eb5de902e89870ec1ea189de5e5d6a990391fd324644f83f",
       "250bbec635f367f772c0ecbd993c068f98d08480251209dd0599784a6473d129",
       "b15cbaf557c03f0e657550a2aea0ad2ef92a76d1cff2f078597504754f540498f891ea952c85ccb74b6a9af22990364d"
       "b8a55d424745a97ef0ac43c03d3a0b36bd1145a2e7db880d42283cf3541f960b33afbd1d39bc9bb6d34f3ac9844e796f"
       "4fb5724d906bf28961062248f229327ef5c57e6fc754bb5decb56c021079e9ef8a0b1f2b5f8571c2eb14c04b7d794b1e"
       "8bf17b9940ff466d3a337f361e41eb52a7a48d478d0cbc470e2e10dca3120f0b0c41c69bb5bf0510f67e9981dd5c6a11"
       "61259a18b7c795002f1c7bdde398372ffea2dcf70c6217540af8c4ca3d5e0f334c281339fbcfe736236196ab12666ee6"
       "e46d4a8ba3999671ea54c5896392d7fe1aaf493832a3be150906bdc27b6cb0735575f5f32a799242f543c444340ca7f1"
       "1589308b0b479f82fa2cc321935e82a3a5d628db2329e6657fde217d3010246c7de650e2439d2e0bdd0fd5b7ee97408d"
       "ec362490916f82698db530cfd17b35c93107780453cb598b390da1391d01757c18b67488f800e8576408a8464e0d53fc",
       "468f4bb304eb97c9c5141ba81e44369a929c3aa7d695078cc7ed7761915d0396",
       "c5bea29ec22dc8bdfd4f7ac1e2c3438beeb58fe767bf31b6d444838efe0a6603",
       "8481e8dd0e76f3f23c52a96a27e4ae550a98279e326a3e27bf57e3b11d77632b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EVP_MD_get0_name(c.md));
    const Srp6a srp(n, hex("05"), c.md);
    EXPECT_EQ(srp.k(), hex(c.k));
    const QByteArray x = srp.x(salt, "alice", "password123");
    EXPECT_EQ(Srp6a::minimal(x), hex(c.x));
    EXPECT_EQ(srp.verifier(x), hex(c.v));
    EXPECT_EQ(srp.publicA(a), A);
    const QByteArray B = hex(c.B);
    const QByteArray u = srp.u(A, B);
    EXPECT_EQ(u, hex(c.u));
    const QByteArray S = srp.clientS(B, x, a, u);
    EXPECT_EQ(S, hex(c.S));
    const QByteArray K = srp.sessionKey(S);
    EXPECT_EQ(K, hex(c.K));
    const QByteArray m1 = srp.clientProof("alice", salt, A, B, K);
    EXPECT_EQ(m1, hex(c.M1));
    EXPECT_EQ(srp.serverProof(A, m1, K), hex(c.M2));
  }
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

// Frames are sealed and opened one after another on the same thread, with
// keys and nonces changing between them: a refused frame leaves nothing that
// spoils the next one, and each result is the one a frame alone gives.
TEST(ChaChaPoly, FramesInARowAreIndependent) {
  const QByteArray keyA(32, '\x11');
  const QByteArray keyB(32, '\x22');
  const QByteArray first = chachaPolySeal(keyA, Chacha20Layer::counterNonce(0), "hdr", "first frame");
  const QByteArray second = chachaPolySeal(keyB, Chacha20Layer::counterNonce(7), {}, "second");
  QByteArray forged = first;
  forged[0] = char(forged[0] ^ 1);
  EXPECT_THROW(chachaPolyOpen(keyA, Chacha20Layer::counterNonce(0), "hdr", forged), RemoteError);
  EXPECT_EQ(chachaPolyOpen(keyB, Chacha20Layer::counterNonce(7), {}, second), QByteArray("second"));
  EXPECT_THROW(chachaPolyOpen(keyB, Chacha20Layer::counterNonce(0), "hdr", first), RemoteError);
  EXPECT_EQ(chachaPolyOpen(keyA, Chacha20Layer::counterNonce(0), "hdr", first), QByteArray("first frame"));
  EXPECT_EQ(chachaPolySeal(keyA, Chacha20Layer::counterNonce(0), "hdr", "first frame"), first);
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
}  // namespace companion_crypto_test
}  // namespace brelo::test
