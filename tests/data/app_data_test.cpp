#include "data/app_data.h"
#include "store_fixture.h"

namespace brelo::test {
namespace app_data_test {

namespace {

using Prefs = StoreTest;

TEST_F(Prefs, TypedValues) {
  open();
  run(AppData::setBool("b", true));
  EXPECT_TRUE(run(AppData::getBool("b")));
  run(AppData::set("b", "TRUE"));
  EXPECT_FALSE(run(AppData::getBool("b")));
  EXPECT_FALSE(run(AppData::getBool("never")));
  EXPECT_FALSE(run(AppData::getInt("never")).has_value());
  run(AppData::setInt("i", -5));
  EXPECT_EQ(run(AppData::get("i")), QString("-5"));
  EXPECT_EQ(run(AppData::getInt("i")), -5);
  run(AppData::set("i", "12a"));
  EXPECT_FALSE(run(AppData::getInt("i")).has_value());
  run(AppData::remove("i"));
  run(AppData::remove("i"));
  EXPECT_FALSE(run(AppData::get("i")).has_value());
  // Values stored by older builds as booleans or numbers read as text.
  DeviceData::prefsBox()->put(QString("legacyBool"), Json(true));
  DeviceData::prefsBox()->put(QString("legacyNum"), Json(12));
  EXPECT_TRUE(run(AppData::getBool("legacyBool")));
  EXPECT_EQ(run(AppData::get("legacyNum")), QString("12"));
}

TEST_F(Prefs, ClosedStoreDropsWritesAndReadsAbsent) {
  run(AppData::set("k", "v"));
  EXPECT_FALSE(run(AppData::get("k")).has_value());
  open();
  EXPECT_FALSE(run(AppData::get("k")).has_value());
}

TEST(AppDataKeys, Builders) {
  EXPECT_EQ(AppDataKeys::kx7LayoutHelperBannerDismissedKey(12), "kx7_layout_helper_banner_dismissed_12");
  EXPECT_EQ(AppDataKeys::remoteDiscoveryCacheKey("roku"), "remote_discovery_cache_roku");
}

}  // namespace
}  // namespace app_data_test
}  // namespace brelo::test
