#include <optional>

#include <gtest/gtest.h>

#include "data/device_item.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {
namespace remote_hub_ids_test {

namespace {

DeviceItem hubRecordWithData(const char* data) {
  DeviceItem d;
  d.kxId = QString::fromLatin1(RemoteHubStore::kHubKxId);
  d.data = QString::fromUtf8(data);
  return d;
}

struct HubIdCase {
  const char* value;
  std::optional<int> expected;
};

// Ids are record ids (ints): a value beyond that range names no record, and
// a text names one only when it is a whole decimal number.
TEST(RemoteHubIds, HostileNumbersGiveNoIdInsteadOfOverflowing) {
  for (const HubIdCase& c :
       {HubIdCase{"7", 7}, HubIdCase{"7.9", 7}, HubIdCase{"-7.9", -7}, HubIdCase{"\" 12 \"", 12},
        HubIdCase{"\"12.5\"", std::nullopt}, HubIdCase{"2147483647", 2147483647}, HubIdCase{"2147483648", std::nullopt},
        HubIdCase{"-2147483649", std::nullopt}, HubIdCase{"9223372036854775807", std::nullopt},
        HubIdCase{"18446744073709551615", std::nullopt}, HubIdCase{"1e300", std::nullopt},
        HubIdCase{"-1e300", std::nullopt}, HubIdCase{"\"1e300\"", std::nullopt},
        HubIdCase{"\"99999999999\"", std::nullopt}, HubIdCase{"\"x\"", std::nullopt}}) {
    SCOPED_TRACE(c.value);
    const std::string layout = std::string(R"({"layout":{"remoteHubId":)") + c.value + "}}";
    EXPECT_EQ(RemoteHubStore::readLayoutRemoteHubId(hubRecordWithData(layout.c_str())), c.expected);
    const std::string hub = std::string(R"({"defaultMemberId":)") + c.value + "}";
    EXPECT_EQ(RemoteHubStore::defaultMemberIdOf(hubRecordWithData(hub.c_str())), c.expected);
  }
}

TEST(RemoteHubIds, MemberIdsOutOfRangeAreDropped) {
  const DeviceItem hub = hubRecordWithData(
      R"({"memberIds":[3,4294967299,18446744073709551615,-9223372036854775808,"5","99999999999",2147483647]})");
  EXPECT_EQ(RemoteHubStore::memberIdsOf(hub), (QList<int>{3, 5, 2147483647}));
}

}  // namespace
}  // namespace remote_hub_ids_test
}  // namespace brelo
