// Roku pad settings: the stored texts they load from, what the setters
// store, and one revision per load and change.
#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/store_fixture.h"
#include "feature/devices/remotes/roku/roku_pad_settings.h"

namespace brelo {
namespace roku_pad_settings_test {

namespace {

using test::run;
using P = RokuPadSettings;

class RokuSettings : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
  }
  void TearDown() override {
    P::layout = RokuPadLayout::graphic;
    P::favoriteApps.clear();
    StoreTest::TearDown();
  }
};

TEST_F(RokuSettings, StoredTextsLoadAsTheyShould) {
  struct Row {
    const char* layout;  // nullptr: absent
    const char* favourites;
    RokuPadLayout l;
    QStringList ids;
  };
  const Row rows[] = {
      {nullptr, nullptr, RokuPadLayout::graphic, {}},
      {"grid", "[]", RokuPadLayout::grid, {}},
      {"Grid", "{}", RokuPadLayout::graphic, {}},
      {"graphic", "not json", RokuPadLayout::graphic, {}},
      {"grid ", R"([3,{"id":"1"},{"id":"12","name":"Netflix"},"x",{"id":"2","name":"Two","type":5}])",
       RokuPadLayout::graphic, {"12", "2"}},
  };
  for (const Row& r : rows) {
    if (r.layout) AppData::setNow("remote_roku_pad_layout", QString::fromLatin1(r.layout));
    else AppData::removeNow("remote_roku_pad_layout");
    if (r.favourites) AppData::setNow("remote_roku_favorite_apps", QString::fromLatin1(r.favourites));
    else AppData::removeNow("remote_roku_favorite_apps");
    P::layout = RokuPadLayout::grid;
    P::favoriteApps = {RokuApp{"old", "Old", {}, {}, {}}};
    const int before = P::revision().value();
    run(P::load());
    EXPECT_EQ(P::layout, r.l) << (r.layout ? r.layout : "absent");
    QStringList ids;
    for (const RokuApp& a : P::favoriteApps) ids << a.id;
    EXPECT_EQ(ids, r.ids) << (r.favourites ? r.favourites : "absent");
    EXPECT_EQ(P::revision().value(), before + 1);
  }
}

TEST_F(RokuSettings, SettersStoreAndRaiseTheRevisionEvenForTheSameValue) {
  const int before = P::revision().value();
  run(P::setLayout(RokuPadLayout::grid));
  EXPECT_EQ(AppData::getNow("remote_roku_pad_layout"), QStringLiteral("grid"));
  run(P::setLayout(RokuPadLayout::grid));
  run(P::setFavoriteApps({RokuApp{"12", "Netflix", {}, {}, {}}, RokuApp{"837", "YouTube", "2", "appl", "ndka"}}));
  EXPECT_EQ(AppData::getNow("remote_roku_favorite_apps"),
            QStringLiteral(R"([{"id":"12","name":"Netflix"},{"id":"837","name":"YouTube","version":"2","type":"appl","subtype":"ndka"}])"));
  EXPECT_EQ(P::revision().value(), before + 3);
  run(P::setLayout(RokuPadLayout::graphic));
  EXPECT_EQ(AppData::getNow("remote_roku_pad_layout"), QStringLiteral("graphic"));
  P::favoriteApps.clear();
  run(P::load());
  EXPECT_EQ(P::favoriteApps.size(), 2);
  EXPECT_EQ(P::favoriteApps[1].subtype, QStringLiteral("ndka"));
}

}  // namespace
}  // namespace roku_pad_settings_test
}  // namespace brelo
