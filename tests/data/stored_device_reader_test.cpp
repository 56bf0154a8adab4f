// The direct reader of stored device values must read every stored value as
// the JSON reading does, errors included.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/secret_store.h"
#include "data/box_value_codec.h"
#include "data/device_data_state.h"
#include "data/stored_device_reader.h"
#include "support/test_support.h"

namespace brelo::test {
namespace stored_device_reader_test {

namespace {

struct ReadOutcome {
  std::optional<DeviceItem> item;
  std::string error;
};

ReadOutcome viaJson(const Json& stored) {
  try {
    return {DeviceItem::toItem(detail::restoreStoredMap(stored)), {}};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
}

ReadOutcome direct(const std::string& bytes) {
  try {
    return {readStoredDevice(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), {}};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
}

Json fullMap() {
  return Json::parse(R"({"id":3,"tag":"Rack A","ipaddr":"10.0.0.5","username":"admin","password":"pw","modelid":7,
    "kxId":"519","kxIdAlt":"","displayName":"Switch","modenamelist":"{\"m\":1}","portnamelist":"","savemodelist":"",
    "data":"{}","layoutData":"{\"pages\":[\"é ✓ 😀\"]}","listorder":4})");
}

TEST(StoredDeviceReader, ReadsEveryStoredValueAsTheJsonReadingDoes) {
  TempAppDirs dirs;
  SecretStore::resetCache();
  auto with = [](std::function<void(Json&)> change) {
    Json m = fullMap();
    change(m);
    return m;
  };
  const std::vector<std::pair<const char*, Json>> cases{
      {"complete", fullMap()},
      {"protected password", with([](Json& m) { m["password"] = SecretStore::protect("s3cret").toStdString(); })},
      {"legacy spellings", with([](Json& m) {
         m.erase("modelid");
         m["modelId"] = 9;
         m["kxid"] = "";
         m["displayname"] = "Lower";
       })},
      {"null modelid falls back", with([](Json& m) {
         m["modelid"] = nullptr;
         m["modelId"] = 2;
       })},
      {"nulls and missing optional", with([](Json& m) {
         m["username"] = nullptr;
         m.erase("password");
         m["data"] = nullptr;
         m.erase("listorder");
       })},
      {"unknown nested values", with([](Json& m) { m["extra"] = Json::parse(R"({"a":[1,2.5,true,null,{"b":"c"}]})"); })},
      {"negative and large numbers", with([](Json& m) {
         m["listorder"] = -3;
         m["id"] = std::uint64_t(1) << 40;
       })},
      {"missing tag", with([](Json& m) { m.erase("tag"); })},
      {"null ipaddr", with([](Json& m) { m["ipaddr"] = nullptr; })},
      {"number as text", with([](Json& m) { m["kxIdAlt"] = 765; })},
      {"text as number", with([](Json& m) { m["listorder"] = "first"; })},
      {"float id", with([](Json& m) { m["id"] = 3.0; })},
      {"boolean data", with([](Json& m) { m["data"] = true; })},
      {"map as layout", with([](Json& m) { m["layoutData"] = Json::object(); })},
      {"not a map", Json("not a map")},
      {"array", Json::array({1, 2})},
  };
  for (const auto& [name, stored] : cases) {
    SCOPED_TRACE(name);
    const ReadOutcome expected = viaJson(stored);
    const ReadOutcome got = direct(box_codec::encode(stored));
    EXPECT_EQ(got.error, expected.error);
    ASSERT_EQ(got.item.has_value(), expected.item.has_value());
    if (expected.item) {
      EXPECT_EQ(*got.item, *expected.item);
    }
  }
  // A repeated key keeps its last value, as the JSON map does.
  std::string bytes = box_codec::encode(fullMap());
  bytes[0] = char(0xA0 | 16);  // sixteen entries: the extra one follows
  bytes += box_codec::encode(Json("tag")) + box_codec::encode(Json("Later"));
  const ReadOutcome repeated = direct(bytes);
  ASSERT_TRUE(repeated.item);
  EXPECT_EQ(repeated.item->tag, "Later");
  // Damaged bytes fail with the decoder's own error.
  const std::string whole = box_codec::encode(fullMap());
  for (size_t cut : {size_t(0), size_t(1), whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::string part = whole.substr(0, cut);
    const ReadOutcome got = direct(part);
    EXPECT_FALSE(got.item);
    EXPECT_EQ(got.error, "box value is truncated");
  }
  EXPECT_EQ(direct(whole + '\x01').error, "box value has trailing bytes");
}

}  // namespace
}  // namespace stored_device_reader_test
}  // namespace brelo::test
