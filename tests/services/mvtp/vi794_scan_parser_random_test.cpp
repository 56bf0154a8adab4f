#include <random>

#include <gtest/gtest.h>

#include "common/json.h"
#include "services/mvtp/vi794_scan_parser.h"

namespace brelo {
namespace vi794_scan_parser_random_test {

namespace {

// Random scan answers built from the members the parser reads, with values of
// every JSON kind: parsing never raises, candidates always carry a channel id,
// one answer never repeats a channel and merging never grows the list.
Json randomValue(std::mt19937& rng, int depth);

Json randomAnswer(std::mt19937& rng, int depth) {
  static const char* keys[] = {"mac", "channel", "id", "ip", "addr", "sip", "additional param", "type", "eth",
                               "ethmac", "eth_mac", "name", "model", "devices", "nodes", "list", "report", "cmd"};
  Json o = Json::object();
  const int members = static_cast<int>(rng() % 8);
  for (int i = 0; i < members; ++i) o[keys[rng() % std::size(keys)]] = randomValue(rng, depth + 1);
  return o;
}

Json randomValue(std::mt19937& rng, int depth) {
  static const char* texts[] = {"AABBCCDDEEFF", "aa-bb-cc-dd-ee-ff-00-01", "[192.168.0.200]:0|112", "[::10.0.0.1]",
                                "10.0.0.5:13003", "  ", "", "24", "x|y:z", "\xC3\xA9", "999.999.999.999.1"};
  switch (depth > 3 ? rng() % 5 : rng() % 7) {
    case 0: return nullptr;
    case 1: return static_cast<int>(rng() % 50) - 10;
    case 2: return 24.0;
    case 3: return texts[rng() % std::size(texts)];
    case 4: return rng() % 2 == 0;
    case 5: {
      Json a = Json::array();
      for (int i = 0, n = static_cast<int>(rng() % 4); i < n; ++i) a.push_back(randomAnswer(rng, depth + 1));
      if (rng() % 3 == 0) a.push_back(7);
      return a;
    }
    default: return randomAnswer(rng, depth + 1);
  }
}

TEST(Vi794ScanParserRandom, NeverRaisesAndKeepsItsPromises) {
  std::mt19937 rng(2115);
  QList<Vi794ScanCandidate> all;
  for (int i = 0; i < 20000; ++i) {
    const Json answer = randomAnswer(rng, 0);
    QList<Vi794ScanCandidate> got;
    ASSERT_NO_THROW(got = Vi794ScanParser::parsePayload(answer, i % 2 ? "10.1.1.1" : ""));
    std::set<QString> seen;
    for (const auto& c : got) {
      ASSERT_FALSE(c.channelId.isEmpty()) << answer.dump();
      ASSERT_TRUE(seen.insert(Vi794Allocate::normalizeChannelId(c.channelId)).second);
      if (c.name) {
        ASSERT_FALSE(c.name->isEmpty());
      }
    }
    all << got;
  }
  const auto merged = Vi794ScanParser::merge(all);
  EXPECT_LE(merged.size(), all.size());
  EXPECT_GT(merged.size(), 0);
}

}  // namespace
}  // namespace vi794_scan_parser_random_test
}  // namespace brelo
