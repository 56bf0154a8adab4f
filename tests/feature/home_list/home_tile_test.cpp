// Tile state, the list model and the empty home sizes, without drawing.
#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

#include "common/debug_log.h"
#include "data/product_data.h"
#include "feature/home_list/device_list_model.h"
#include "feature/home_list/empty_home_layout.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/product_tile_state.h"
#include "support/test_support.h"
#include "widgets/icon_names.h"

using namespace brelo;
using brelo::test::run;

namespace home_tile_test {

namespace home_tile_test {

ProductItem product(const QString& kxId, const QString& modelName, const QString& category = QStringLiteral("Control")) {
  ProductItem p;
  p.kxId = kxId;
  p.modelName = modelName;
  p.displayName = modelName + QStringLiteral(" device");
  p.category = category;
  return p;
}

DeviceItem device(int id, const QString& kxId, const QString& address, const QString& tag = QStringLiteral("Tag")) {
  DeviceItem d;
  d.id = id;
  d.kxId = kxId;
  d.ipaddr = address;
  d.tag = tag;
  return d;
}

TEST(HomeOnlineStatus, ByModelIdAndAddress) {
  struct Case {
    const char* kxId;
    const char* address;
    bool online;
  };
  const Case cases[] = {
      {"-10", "192.168.1.20", true},  {"-11", "10.0.0.3", true},   {"-18", "10.0.0.3", true},
      {"-3", "10.0.0.3", false},      {"-2", "10.0.0.3", false},   {"-13", "10.0.0.3", false},
      {"-15", "10.0.0.3", false},     {"519", "", false},          {"519", "10.0.0.3", true},
      {"abc", "10.0.0.3", true},      {"-10", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kxId) + " " + c.address);
    EXPECT_EQ(HomePageController::onlineStatusFor(device(1, c.kxId, c.address)), c.online);
    // Never opened here: the kinds with an indicator show the "never" look,
    // none of them the reachable one.
    HomePageController controller;
    EXPECT_FALSE(run(controller.refreshOnlineStatus(device(1, c.kxId, c.address))));
    EXPECT_EQ(controller.linkSeen(device(1, c.kxId, c.address)), c.online ? LinkSeen::never : LinkSeen::none);
  }
}

TEST(HomeTileState, KeyedCacheAndFrontPage) {
  int asked = 0;
  const ProductTileState::Refresh refresh = [&asked](DeviceItem d) -> QCoro::Task<bool> {
    ++asked;
    return [](DeviceItem item) -> QCoro::Task<bool> { co_return HomePageController::onlineStatusFor(item); }(d);
  };
  ProductTileState state;
  DeviceItem d = device(4, "-10", "192.168.1.20");
  EXPECT_EQ(onlineStatusKey(d), QStringLiteral("4|192.168.1.20|-10"));
  EXPECT_EQ(state.onlineStatus(d, refresh, true), ProductTileState::Status::online);
  EXPECT_EQ(state.onlineStatus(d, refresh, true), ProductTileState::Status::online);
  EXPECT_EQ(asked, 1);

  // A new address is a new key: asked again.
  d.ipaddr = QString();
  EXPECT_EQ(state.onlineStatus(d, refresh, true), ProductTileState::Status::offline);
  EXPECT_EQ(asked, 2);

  // First drawn behind another page: no indicator, and nothing asked, until the key changes.
  ProductTileState behind;
  DeviceItem e = device(5, "-10", "192.168.1.21");
  EXPECT_EQ(behind.onlineStatus(e, refresh, false), ProductTileState::Status::offline);
  EXPECT_EQ(behind.onlineStatus(e, refresh, true), ProductTileState::Status::offline);
  EXPECT_EQ(asked, 2);
  e.ipaddr = QStringLiteral("192.168.1.22");
  EXPECT_EQ(behind.onlineStatus(e, refresh, true), ProductTileState::Status::online);

  // A failing status counts as not online.
  ProductTileState failing;
  const ProductTileState::Refresh raises = [](DeviceItem) -> QCoro::Task<bool> {
    throw std::runtime_error("no route");
    co_return true;
  };
  EXPECT_NE(failing.onlineStatus(e, raises, true), ProductTileState::Status::online);
}

TEST(HomeTileState, FrontPageRoutes) {
  EXPECT_TRUE(shouldPingRoute(QString()));
  EXPECT_TRUE(shouldPingRoute(QStringLiteral("/")));
  EXPECT_TRUE(shouldPingRoute(QStringLiteral("/home")));
  EXPECT_FALSE(shouldPingRoute(QStringLiteral("/MainPageKX519")));
}

TEST(HomeTileView, ProductLookupAndLabels) {
  const QList<ProductItem> products{product("-10", "Roku", "Remotes"), product("519", "KX-519"),
                                    product("777", "Twin A"), product("777", "Twin B"), product("", "Nameless")};
  DebugLog::clearRecent();
  // Without a catalogue: invisible and silent.
  EXPECT_FALSE(lookupTileProduct({}, device(1, "519", "a")).has_value());
  EXPECT_TRUE(DebugLog::recent().isEmpty());

  struct Case {
    const char* kxId;
    bool found;
    const char* designation;
  };
  const Case cases[] = {{"-10", true, "Roku"}, {"519", true, "KX-519"}, {"777", false, ""},
                        {"404", false, ""},    {"", true, "Nameless"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kxId);
    DebugLog::clearRecent();
    const auto p = lookupTileProduct(products, device(1, c.kxId, "a"));
    ASSERT_EQ(p.has_value(), c.found);
    if (!c.found) {
      EXPECT_TRUE(DebugLog::contains(QStringLiteral("ProductListTile: Product not found for KX ID: ") + c.kxId));
      EXPECT_FALSE(makeTileView(p, device(1, c.kxId, "a"), TileMode::home, true).visible);
      continue;
    }
    EXPECT_EQ(tileDesignation(*p, device(1, c.kxId, "a")), QString::fromUtf8(c.designation));
  }

  const auto roku = lookupTileProduct(products, device(1, "-10", "a"));
  const TileView home = makeTileView(roku, device(1, "-10", "a", "Lounge"), TileMode::home, true);
  EXPECT_TRUE(home.visible);
  EXPECT_TRUE(home.online);
  EXPECT_TRUE(home.remotePicture);
  EXPECT_EQ(home.secondLine, QStringLiteral("Lounge"));
  EXPECT_EQ(home.buttonTooltip, QStringLiteral("Edit device"));
  const TileView demo = makeTileView(roku, device(1, "-10", "a", "Lounge"), TileMode::demo, true);
  EXPECT_FALSE(demo.online);
  EXPECT_EQ(demo.secondLine, QStringLiteral("Roku device"));
  EXPECT_EQ(demo.buttonTooltip, QStringLiteral("Details"));
}

// A row shows the designation at the end of its first line, the model name
// again when the model id gives none (even where the two read alike), and
// draws the glyph of its kind.
TEST(HomeTileView, TheDesignationOrTheModelNameAgainAndTheGlyphOfTheKind) {
  struct Case {
    const char* kxId;
    const char* modelName;
    const char* category;
    const char* designation;
    ushort glyph;
  };
  const Case cases[] = {
      {"519", "KX-519", "AV Network Switches", "KX-519", kIconRouter},
      {"519", "Rack switch", "AV Network Switches", "KX-519", kIconRouter},
      {"-10", "Roku", "Remotes", "Roku", kIconSettingsRemote},
      {"990", "kx-990", "Matrices and Processors", "KX-990", kIconGridOn},
      {"371", "KX-371", "Audio", "KX-371", kIconSpeaker},
      {"709", "KX-709", "AV over IP", "KX-709", kIconSettingsInputHdmi},
      {"-7", "KX-7", "Control", "KX-7", kIconTouchApp},
      {"275", "KX-275", "Presentation", "KX-275", kIconPresentToAll},
      {"1", "Odd one", "Lighting", "KX-1", kIconDevicesOther},
      {"", "Blank", "Control", "Blank", kIconTouchApp},
      {"07a", "Odd id", "Control", "Odd id", kIconTouchApp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelName);
    const TileView v = makeTileView(product(c.kxId, c.modelName, c.category), device(1, c.kxId, "a"), TileMode::home, false);
    EXPECT_EQ(v.designation, QString::fromLatin1(c.designation));
    EXPECT_EQ(v.kindGlyph, c.glyph);
  }
  // Every kind in the shipped catalogue has a glyph of its own.
  ASSERT_TRUE(ProductData::loadNow());
  ASSERT_FALSE(ProductData::allProducts().isEmpty());
  QSet<ushort> kinds;
  for (const ProductItem& p : ProductData::allProducts()) {
    EXPECT_NE(tileKindGlyph(p.category), kIconDevicesOther) << p.category.toStdString();
    kinds.insert(tileKindGlyph(p.category));
  }
  EXPECT_GE(kinds.size(), 7);
}

TEST(HomeEmptyLayout, Sizes) {
  struct Case {
    double w, h, content, logo, minHeight;
  };
  const Case cases[] = {
      {20, 40, 0, 0, 0},         {32, 48, 0, 0, 0},          {132, 49, 100, 70, 1},
      {332, 600, 300, 210, 552}, {2000, 1200, 400, 250, 1152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const EmptyHomeLayout l = emptyHomeLayout(c.w, c.h);
    EXPECT_DOUBLE_EQ(l.contentWidth, c.content);
    EXPECT_DOUBLE_EQ(l.logoWidth, c.logo);
    EXPECT_DOUBLE_EQ(l.minContentHeight, c.minHeight);
  }
}

TEST(HomeDeviceList, DedupeAndRowsFollowTheController) {
  HomePageController controller;
  controller.allProducts = {product("519", "KX-519"), product("-10", "Roku", "Remotes")};
  controller.devices = {device(1, "519", "10.0.0.1", "A"), device(2, "519", "10.0.0.2", "B"),
                        device(1, "519", "10.0.0.9", "A again"), device(3, "404", "10.0.0.3", "Unknown")};
  DeviceListModel model(&controller);
  model.setRouteNameSource([] { return QStringLiteral("/"); });
  model.rebuild();
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.rows()[0].tag, QStringLiteral("A"));
  EXPECT_TRUE(model.tileView(0).visible);
  EXPECT_FALSE(model.tileView(0).online) << "never opened here";
  EXPECT_EQ(model.tileView(0).link, LinkSeen::never);
  EXPECT_FALSE(model.tileView(2).visible);
  EXPECT_EQ(model.tileState(3), nullptr);

  // A redraw keeps the tile state of an id; its status is not asked again.
  ProductTileState* kept = model.tileState(1);
  ASSERT_NE(kept, nullptr);
  Q_EMIT controller.deviceListChanged();
  EXPECT_EQ(model.tileState(1), kept);
  EXPECT_EQ(kept->evaluations(), 1);

  QSignalSpy spy(&model, &DeviceListModel::editModeChanged);
  EXPECT_FALSE(model.editMode());
  model.toggleEditMode();
  EXPECT_TRUE(model.editMode());
  Q_EMIT controller.deviceListChanged();
  EXPECT_TRUE(model.editMode());
  model.toggleEditMode();
  EXPECT_FALSE(model.editMode());
  EXPECT_EQ(spy.count(), 2);
}

TEST(HomeSignature, IdTagNameAndOrder) {
  DeviceItem a = device(1, "519", "10.0.0.1", "A");
  a.displayName = QStringLiteral("Switch");
  a.listorder = 0;
  DeviceItem b = device(2, "-10", "10.0.0.2", "B");
  b.displayName = QStringLiteral("Roku remote");
  b.listorder = 1;
  EXPECT_EQ(HomePageController::deviceSignature({a, b}), QStringLiteral("1|A|Switch|0,2|B|Roku remote|1"));
  DeviceItem moved = a;
  moved.ipaddr = QStringLiteral("10.9.9.9");
  EXPECT_EQ(HomePageController::deviceSignature({moved, b}), HomePageController::deviceSignature({a, b}));
}

}  // namespace home_tile_test

}  // namespace home_tile_test
