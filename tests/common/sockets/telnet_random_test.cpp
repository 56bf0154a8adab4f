#include <random>

#include <gtest/gtest.h>

#include "common/telnet.h"

namespace brelo {
namespace telnet_random_test {

namespace {

// Random streams rich in command bytes: however they are cut into chunks the
// filter gives the same data and answers, and every answer is a well-formed
// three-byte IAC command.
TEST(TelnetFilterRandom, ChunkingNeverChangesTheOutcome) {
  std::mt19937 rng(2112);
  const int special[] = {255, 254, 253, 252, 251, 250, 240, 1, 24, 31};
  const TelnetOptionPolicy policies[] = {TelnetOptionPolicy(), TelnetOptionPolicy(false, {{1, 253}, {3, 251}, {24, 0}})};
  for (int round = 0; round < 4000; ++round) {
    QByteArray stream;
    const int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i)
      stream.append(static_cast<char>(rng() % 2 ? special[rng() % std::size(special)] : rng() % 256));
    const TelnetOptionPolicy& policy = policies[round % 2];
    TelnetFilter whole(policy);
    whole.processChunk(stream);
    TelnetFilter pieces(policy);
    for (qsizetype at = 0; at < stream.size();) {
      const qsizetype len = 1 + static_cast<qsizetype>(rng() % 7);
      pieces.processChunk(QByteArrayView(stream).sliced(at, std::min(len, stream.size() - at)));
      at += len;
    }
    const QByteArray replies = whole.takeReplies();
    ASSERT_EQ(replies, pieces.takeReplies()) << stream.toHex().toStdString();
    ASSERT_EQ(whole.takeData(), pieces.takeData()) << stream.toHex().toStdString();
    ASSERT_EQ(whole.state(), pieces.state());
    ASSERT_EQ(replies.size() % 3, 0);
    for (qsizetype i = 0; i < replies.size(); i += 3) ASSERT_EQ(static_cast<quint8>(replies[i]), 255);
  }
}

}  // namespace
}  // namespace telnet_random_test
}  // namespace brelo
