#include <string>

#include <gtest/gtest.h>

#include "common/json.h"
#include "services/mvtp/mvtp_codec.h"

namespace brelo {
namespace mvtp_depth_test {

namespace {

// A command whose "x" member nests `levels` lists (the command object adds one).
std::string mvtpNestedCommand(int levels) {
  return R"({"cmd":"scan","x":)" + std::string(size_t(levels), '[') + "1" + std::string(size_t(levels), ']') + "}";
}

struct MvtpDepthCase {
  int levels;
  bool decodes;
};

TEST(MvtpDepth, DeepDatagramsAreAbsentAndShallowOnesRoundTrip) {
  // 63 levels stay within the fast reader, 400 and 511 go to the full parser.
  for (const MvtpDepthCase& c : {MvtpDepthCase{63, true}, MvtpDepthCase{400, true}, MvtpDepthCase{511, true},
                                 MvtpDepthCase{512, false}, MvtpDepthCase{32000, false}}) {
    SCOPED_TRACE(c.levels);
    const std::string text = mvtpNestedCommand(c.levels);
    const QByteArray datagram = MvtpCodec::frame(QByteArray::fromStdString(text + "\n"));
    const std::optional<Json> decoded = MvtpCodec::tryDecode(datagram);
    ASSERT_EQ(decoded.has_value(), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(MvtpCodec::encode(*decoded), datagram);
    }
  }
}

}  // namespace
}  // namespace mvtp_depth_test
}  // namespace brelo
