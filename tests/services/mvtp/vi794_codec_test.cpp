#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "common/json.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/mvtp/vi794_allocate.h"
#include "services/mvtp/vi794_polish.h"
#include "services/mvtp/vi794_scan_parser.h"
#include "services/mvtp/vi794_schd.h"

namespace brelo {
namespace vi794_codec_test {

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

TEST(MvtpCodecTest, EncodesTheScanCommandExactly) {
  EXPECT_EQ(MvtpCodec::encode(Vi794Allocate::buildScanCommand()).toHex(' '),
            hex("6D7654701900 00E7 0000 7B22636D64223A227363616E227D0A").toHex(' '));
  const QByteArray big = MvtpCodec::frame(QByteArray(300, 'x'));
  EXPECT_EQ(static_cast<quint8>(big[4]), 0x36);
  EXPECT_EQ(static_cast<quint8>(big[5]), 0x01);
  EXPECT_EQ(static_cast<quint8>(big[7]), 0xC9);
  // Bytes 4 + 5 + 7 sum to 0 modulo 256 for every length.
  for (int n : {0, 1, 245, 246, 255, 1000, 65000}) {
    const QByteArray f = MvtpCodec::frame(QByteArray(n, 'a'));
    EXPECT_EQ((static_cast<quint8>(f[4]) + static_cast<quint8>(f[5]) + static_cast<quint8>(f[7])) % 256, 0) << n;
  }
  // Non-ASCII text goes as UTF-8 and comes back.
  const Json cmd = {{"cmd", "name"}, {"name", "Salle \xC3\xA9t\xC3\xA9"}};
  EXPECT_EQ(MvtpCodec::tryDecode(MvtpCodec::encode(cmd)), cmd);
}

TEST(MvtpCodecTest, DecodeTable) {
  const QByteArray good = MvtpCodec::encode(Json{{"cmd", "scan"}});
  QByteArray wrongLength = good;
  wrongLength[4] = 0x7F;
  wrongLength[7] = 0x00;
  struct Case {
    const char* name;
    QByteArray in;
    bool decodes;
  } cases[] = {
      {"frame", good, true},
      {"wrong length and check bytes", wrongLength, true},
      {"trailing spaces and line feeds", MvtpCodec::frame("{\"cmd\":\"x\"}   \n\n\r\n"), true},
      {"leading unicode space", MvtpCodec::frame("\xC2\xA0{\"cmd\":\"x\"}"), true},
      {"json list", MvtpCodec::frame("[1,2]"), false},
      {"json text", MvtpCodec::frame("\"scan\""), false},
      {"exactly ten bytes", good.left(10), false},
      {"capital P", "mvTP" + good.mid(4), false},
      {"empty payload", MvtpCodec::frame("  \n"), false},
      {"truncated json", good.left(good.size() - 4), false},
      {"bad utf-8 inside a string", MvtpCodec::frame("{\"cmd\":\"\xFF\xFE\"}"), true},
      {"empty", QByteArray(), false},
      {"nul in payload", MvtpCodec::frame(QByteArray("{\"cmd\":1}\0x", 11)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(MvtpCodec::tryDecode(c.in).has_value(), c.decodes) << c.name;
  EXPECT_EQ(*MvtpCodec::tryDecode(MvtpCodec::frame("{\"cmd\":\"\xFF\"}")), (Json{{"cmd", "\xEF\xBF\xBD"}}));
}

// Random and mutated datagrams: decoding never raises and never crashes, and
// everything it accepts is an object.
TEST(MvtpCodecTest, RandomizedDatagrams) {
  std::mt19937 rng(794);
  const QList<QByteArray> seeds = {
      MvtpCodec::encode(Vi794Allocate::buildAllocateConfig("aabbccddeeff", "10.0.0.9")),
      MvtpCodec::encode(Json{{"cmd", "registe"}, {"mac", "aa-bb"}, {"list", Json::array({1, 2, 3})}}),
      MvtpCodec::frame("{\"a\":[[[[[{\"b\":\"\\u00e9\"}]]]]]}"),
  };
  int accepted = 0;
  for (int i = 0; i < 60000; ++i) {
    QByteArray d;
    if (i % 3 == 0) {
      const int n = static_cast<int>(rng() % 64);
      d = "mvTp" + QByteArray(6, '\0');
      for (int k = 0; k < n; ++k) d.append(static_cast<char>(rng() % 256));
    } else {
      d = seeds[i % seeds.size()];
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < edits && !d.isEmpty(); ++k) {
        const int at = static_cast<int>(rng() % d.size());
        switch (rng() % 3) {
          case 0: d[at] = static_cast<char>(rng() % 256); break;
          case 1: d.truncate(at); break;
          default: d.insert(at, static_cast<char>(rng() % 256)); break;
        }
      }
    }
    std::optional<Json> got;
    ASSERT_NO_THROW(got = MvtpCodec::tryDecode(d));
    if (got) {
      ++accepted;
      ASSERT_TRUE(got->is_object());
      // Whatever decodes also parses as scan answers without raising.
      ASSERT_NO_THROW(Vi794ScanParser::parsePayload(*got, "1.2.3.4"));
    }
  }
  EXPECT_GT(accepted, 0);
}

TEST(Vi794AllocateTest, ChannelIds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"AA:BB:CC:DD:EE:FF", "aa-bb-cc-dd-ee-ff-00-00"},
      {"aabbccddeeff0001", "aa-bb-cc-dd-ee-ff-00-01"},
      {"  Decoder 1  ", "decoder 1"},
      {"", ""},
      {"AA-BB-CC-DD-EE-FF-00-0G", "aa-bb-cc-dd-ee-ff-00-0g"},
      {"zz-bb", "zz-bb"},
      // Only ASCII letters count as hex digits; wide ones only fold case.
      {"\uFF21\uFF21:BB:CC:DD:EE:FF", "\uFF41\uFF41:bb:cc:dd:ee:ff"},
      {"aAbBcCdDeEfF", "aa-bb-cc-dd-ee-ff-00-00"},
      {"aa-bb-cc-dd-ee-ff-00-01", "aa-bb-cc-dd-ee-ff-00-01"},
      {"AA-bb-cc-dd-ee-ff-00-01", "aa-bb-cc-dd-ee-ff-00-01"},
      {"aa-bb-cc-dd-ee-ff-00:01", "aa-bb-cc-dd-ee-ff-00-01"},
      {"aa-bb-cc-dd-ee-ff-00-0 ", "aa-bb-cc-dd-ee-ff-00-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Vi794Allocate::normalizeChannelId(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  for (const char* id : {"aa-bb-cc-dd-ee-ff-00-01", "01-23-45-67-89-ab-cd-ef"})
    EXPECT_TRUE(Vi794Allocate::isNormalChannelId(QString::fromLatin1(id))) << id;
  for (const char* id : {"AA-bb-cc-dd-ee-ff-00-01", "aa-bb-cc-dd-ee-ff-00-0g", "aa-bb-cc-dd-ee-ff-00:01", "aabbccddeeff0001",
                         "aa-bb-cc-dd-ee-ff-00-011", ""})
    EXPECT_FALSE(Vi794Allocate::isNormalChannelId(QString::fromLatin1(id))) << id;
  EXPECT_TRUE(Vi794Allocate::sameChannelId("AA-BB-CC-DD-EE-FF-00-00", "aabbccddeeff"));
  EXPECT_FALSE(Vi794Allocate::sameChannelId("aabbccddeeff0001", "aabbccddeeff"));
  EXPECT_EQ(Vi794Allocate::gatewayFor("169.254.20.7"), "169.254.8.1");
  EXPECT_EQ(Vi794Allocate::gatewayFor("10.1.2.3"), "10.1.2.1");
  EXPECT_EQ(Vi794Allocate::gatewayFor("fe80::1"), "169.254.8.1");
}

TEST(Vi794AllocateTest, CommandsAreExact) {
  EXPECT_EQ(jsonEncode(Vi794Allocate::buildAllocateConfig("AABBCCDDEEFF", "192.168.1.50")),
            "{\"cmd\":\"config\",\"mac\":\"aa-bb-cc-dd-ee-ff-00-00\",\"params\":[{\"additional param/dhcp\":0},"
            "{\"additional param/ip\":\"[192.168.1.50]:0|112\"},{\"additional param/gw\":\"192.168.1.1\"},"
            "{\"additional param/dhcp2\":0},{\"additional param/ip2\":\"[192.168.5.100]:0|120\"},"
            "{\"additional param/gw2\":\"192.168.5.1\"}]}");
  EXPECT_EQ(jsonEncode(Vi794Polish::buildRegisteOk("AABBCCDDEEFF", 12345)),
            "{\"cmd\":\"registe ok\",\"mac\":\"aa-bb-cc-dd-ee-ff-00-00\",\"cmd id\":12345}");
}

TEST(Vi794AllocateTest, NextUnusedDecoder) {
  auto cand = [](const char* id, std::optional<QString> ip, std::optional<int> type = std::nullopt) {
    Vi794ScanCandidate c;
    c.channelId = Vi794Allocate::normalizeChannelId(id);
    c.address = std::move(ip);
    c.unitType = type;
    return c;
  };
  const QList<Vi794ScanCandidate> list = {
      cand("aabbccddeeff0001", std::nullopt),            // encoder
      cand("111111111111", QStringLiteral("192.168.0.200")),  // used
      cand("222222222222", QStringLiteral("10.0.0.5")),       // already moved
      cand("333333333333", std::nullopt),
  };
  const auto next = Vi794Allocate::nextUnusedDecoderCandidate(list, {"11-11-11-11-11-11-00-00"});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->channelId, "33-33-33-33-33-33-00-00");
  EXPECT_TRUE(cand("typed 1", QStringLiteral("192.168.0.200"), 24).isDecoderChannel());
  EXPECT_FALSE(Vi794Allocate::nextUnusedDecoderCandidate(list.mid(0, 3), {"11-11-11-11-11-11-00-00"}));
}

TEST(Vi794ScanParserTest, Answers) {
  auto parse = [](const char* json, const char* source = "") {
    return Vi794ScanParser::parsePayload(Json::parse(json), QString::fromLatin1(source));
  };
  auto one = parse(R"({"mac":"AABBCCDDEEFF","ip":"[192.168.0.200]:0|112","type":"24","eth":"AA:01","name":"  Lobby "})");
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].channelId, "aa-bb-cc-dd-ee-ff-00-00");
  EXPECT_EQ(one[0].address, QString("192.168.0.200"));
  EXPECT_EQ(one[0].unitType, 24);
  EXPECT_EQ(one[0].ethMac, QString("aa:01"));
  EXPECT_EQ(one[0].name, QString("Lobby"));
  EXPECT_FALSE(one[0].model);
  EXPECT_TRUE(one[0].isDecoderChannel());

  auto nested = parse(R"({"cmd":"scan","devices":[{"id":"111111111111"},{"channel":"2222222222220001"},7]})", "10.9.8.7");
  ASSERT_EQ(nested.size(), 2);
  EXPECT_EQ(nested[0].address, QString("10.9.8.7"));
  EXPECT_EQ(nested[1].address, QString("10.9.8.7"));
  EXPECT_TRUE(nested[1].isEncoderChannel());

  auto twice = parse(R"({"mac":"111111111111","name":"a","list":[{"mac":"11:11:11:11:11:11","name":"b"}]})");
  ASSERT_EQ(twice.size(), 1);
  EXPECT_EQ(twice[0].name, QString("a"));

  // "ip" without an address stops at it: "addr" is skipped, the extra map and the sender are not.
  auto stop = parse(R"({"mac":"111111111111","ip":"none","addr":"10.0.0.1","additional param":{"addr":"[::10.0.0.2]"}})");
  EXPECT_EQ(stop[0].address, QString("10.0.0.2"));
  auto fallback = parse(R"({"mac":"111111111111","ip":"none","addr":"10.0.0.1"})", "10.0.0.3");
  EXPECT_EQ(fallback[0].address, QString("10.0.0.3"));
  EXPECT_EQ(parse(R"({"mac":"111111111111","ip":"192.168.0.200:13003","type":24.0})")[0].unitType, std::nullopt);
  EXPECT_EQ(parse(R"({"mac":"111111111111","ip":"192.168.0.200:13003","type":24})")[0].address, QString("192.168.0.200"));
  EXPECT_TRUE(parse(R"({"mac":null,"id":""})").isEmpty());
  EXPECT_TRUE(parse(R"({"name":"no id"})").isEmpty());

  const auto merged = Vi794ScanParser::merge(
      parse(R"({"devices":[{"mac":"111111111111","name":"first"},{"mac":"222222222222"}]})") +
      parse(R"({"mac":"11-11-11-11-11-11-00-00","name":"second"})"));
  ASSERT_EQ(merged.size(), 2);
  EXPECT_EQ(merged[0].name, QString("second"));
}

TEST(Vi794SchdTest, ResetPairLayout) {
  const auto [a, b] = Vi794Schd::buildResetPair("AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(a.toHex(), QByteArray("ffff53434844014317000000aabbccddeeff000007fefe"));
  EXPECT_EQ(b.toHex(), QByteArray("ffff53434844014317000000aabbccddeeff000003fefe"));
  // Short or odd ids are padded; any text gives a pair.
  EXPECT_EQ(Vi794Schd::buildResetPair("abc").first.mid(12, 6).toHex(), QByteArray("abc000000000"));
  for (const char* id : {"", "zz", "\xC3\xA9\xC3\xA9", "aa-bb-cc-dd-ee-ff-00-01-99"}) {
    const auto p = Vi794Schd::buildResetPair(QString::fromUtf8(id));
    EXPECT_EQ(p.first.size(), 23);
    EXPECT_EQ(p.second.size(), 23);
  }
  EXPECT_EQ(Vi794Schd::buildResetPair("").first.mid(12, 6).toHex(), QByteArray("000000000000"));
}

}  // namespace
}  // namespace vi794_codec_test
}  // namespace brelo

#include "services/mvtp/mvtp_fast_json.h"

namespace brelo {
namespace vi794_codec_test {

namespace {

std::string jsonShape(const Json& j) {
  std::string s(1, static_cast<char>('a' + static_cast<int>(j.type())));
  if (j.is_structured())
    for (const auto& e : j) s += jsonShape(e);
  return s;
}

// What the fast reader accepts, the full parser reads to the same value with
// the same number kinds; what it gives up on is left to the full parser.
TEST(MvtpFastJson, AgreesWithTheFullParser) {
  std::mt19937 rng(2114);
  const std::vector<std::string> seeds = {
      R"({"cmd":"registe ok","mac":"aa-bb","cmd id":12345,"neg":-7,"z":0,"t":true,"f":false,"n":null})",
      R"({"a":[1,[2,{"b":"c\"\\\/\n\t"}],[]],"e":{},"dup":1,"dup":"x"})",
      R"( { "s" : "\u00e9" , "r" : 1.5e3 , "big" : 123456789012345678901 } )",
      R"({"x":"é ü","y":[true,false,null,"",-0]})",
  };
  const char alphabet[] = "{}[]\":,-0123456789.eE \\tfnulrsa\n\t";
  int fastCount = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text = seeds[i % seeds.size()];
    for (int k = 0, n = static_cast<int>(rng() % 4); k < n && !text.empty(); ++k) {
      const size_t at = rng() % text.size();
      const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
      switch (rng() % 3) {
        case 0: text[at] = c; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, c); break;
      }
    }
    // The reader is only ever given valid UTF-8.
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    if (QString::fromUtf8(bytes).toUtf8() != bytes) continue;
    Json fast;
    if (mvtp_detail::fastParseJson(text, fast) != mvtp_detail::FastParse::Ok) continue;
    ++fastCount;
    const Json full = Json::parse(text, nullptr, false);
    ASSERT_FALSE(full.is_discarded()) << text;
    ASSERT_EQ(fast, full) << text;
    ASSERT_EQ(jsonShape(fast), jsonShape(full)) << text;
  }
  EXPECT_GT(fastCount, 1000);
}

// A random value of the forms commands carry, with now and then one the
// fast writer leaves to the full encoder (a real, a control or non-ASCII
// character, a deep nesting).
Json randomMvtpValue(std::mt19937& rng, int depth) {
  static const std::vector<std::string> texts = {"",      "registe ok", "aa-bb-cc-dd-ee-ff", "q\"uo\\te/", "~\x7f",
                                                 "tab\t", "caf\xc3\xa9", "line\n",           "0",         "cmd id"};
  switch (rng() % (depth > 70 ? 6 : 9)) {
    case 0: return nullptr;
    case 1: return rng() % 2 == 0;
    case 2: return static_cast<long long>(rng()) - 2147483648LL;
    case 3: return static_cast<unsigned long long>(rng()) * 4294967296ULL + rng();
    case 4: return texts[rng() % texts.size()];
    case 5:
      if (rng() % 8 == 0) return 1.5;
      return rng() % 16 == 0 ? Json(std::numeric_limits<long long>::min()) : Json(-static_cast<long long>(rng() % 10));
    case 6: {
      Json a = Json::array();
      for (int i = 0, n = static_cast<int>(rng() % 4); i < n; ++i) a.push_back(randomMvtpValue(rng, depth + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      for (int i = 0, n = static_cast<int>(rng() % 4); i < n; ++i)
        o[texts[rng() % texts.size()]] = randomMvtpValue(rng, depth + (rng() % 16 == 0 ? 30 : 1));
      return o;
    }
  }
}

// What the fast writer writes is byte for byte the full encoder's text; what
// it leaves alone reaches the full encoder, so encode() frames the full
// encoder's text either way.
TEST(MvtpFastJson, WritesWhatTheFullEncoderWrites) {
  std::mt19937 rng(3114);
  int fastCount = 0;
  int fullCount = 0;
  for (int i = 0; i < 20000; ++i) {
    const Json value = randomMvtpValue(rng, 0);
    const std::string full = jsonEncodeUtf8(value);
    QByteArray fast("prefix");
    if (mvtp_detail::fastWriteJson(value, fast)) {
      ++fastCount;
      ASSERT_EQ(fast.toStdString(), "prefix" + full);
    } else {
      ++fullCount;
      ASSERT_EQ(fast, QByteArray("prefix")) << full;
    }
    ASSERT_EQ(MvtpCodec::encode(value), MvtpCodec::frame(QByteArray::fromStdString(full + "\n"))) << full;
  }
  EXPECT_GT(fastCount, 5000);
  EXPECT_GT(fullCount, 1000);
}

}  // namespace
}  // namespace vi794_codec_test
}  // namespace brelo
