// Pad settings: what each stored text loads as, what a change writes, and
// that listeners hear of it once, after both writes.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "data/app_data.h"
#include "data/store_fixture.h"
#include "feature/devices/remotes/remote_pad_settings.h"

namespace brelo {
namespace remote_pad_settings_test {

namespace {

using test::run;
using P = RemotePadSettings;

class PadSettings : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    open();
    P::zoom = RemotePadZoom::fit;
    P::layout = RemotePadLayout::graphic;
  }
  void TearDown() override {
    P::zoom = RemotePadZoom::fit;
    P::layout = RemotePadLayout::graphic;
    StoreTest::TearDown();
  }
};

TEST_F(PadSettings, StoredTextsLoadExactlyOrAsDefaults) {
  struct Row {
    const char* zoom;  // nullptr: absent
    const char* layout;
    RemotePadZoom z;
    RemotePadLayout l;
  };
  for (const Row& r : {Row{nullptr, nullptr, RemotePadZoom::fit, RemotePadLayout::graphic},
                       Row{"full", "grid", RemotePadZoom::full, RemotePadLayout::grid},
                       Row{"compact", "graphic", RemotePadZoom::compact, RemotePadLayout::graphic},
                       Row{"Compact", "grid ", RemotePadZoom::fit, RemotePadLayout::graphic},
                       Row{"", "GRID", RemotePadZoom::fit, RemotePadLayout::graphic},
                       Row{"fit", "{}", RemotePadZoom::fit, RemotePadLayout::graphic}}) {
    if (r.zoom) AppData::setNow("remote_pad_zoom", QString::fromLatin1(r.zoom));
    else AppData::removeNow("remote_pad_zoom");
    if (r.layout) AppData::setNow("remote_pad_layout", QString::fromLatin1(r.layout));
    else AppData::removeNow("remote_pad_layout");
    P::zoom = RemotePadZoom::compact;
    P::layout = RemotePadLayout::grid;
    const int before = P::revision().value();
    run(P::load());
    EXPECT_EQ(P::zoom, r.z) << (r.zoom ? r.zoom : "absent");
    EXPECT_EQ(P::layout, r.l) << (r.layout ? r.layout : "absent");
    EXPECT_EQ(P::revision().value(), before + 1);
  }
}

TEST_F(PadSettings, AChangeWritesBothKeysAndNotifiesOnceAfterTheWrites) {
  P::layout = RemotePadLayout::grid;
  QSignalSpy spy(&P::revision(), &RemotePadRevision::changed);
  std::optional<QString> storedWhenNotified;
  QObject::connect(&P::revision(), &RemotePadRevision::changed, [&] { storedWhenNotified = AppData::getNow("remote_pad_layout"); });
  run(P::setZoom(RemotePadZoom::compact));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(AppData::getNow("remote_pad_zoom"), QStringLiteral("compact"));
  EXPECT_EQ(AppData::getNow("remote_pad_layout"), QStringLiteral("grid"));
  EXPECT_EQ(storedWhenNotified, QStringLiteral("grid"));
  QObject::disconnect(&P::revision(), &RemotePadRevision::changed, nullptr, nullptr);
  EXPECT_EQ(P::text(RemotePadZoom::full), QStringLiteral("RemotePadZoom.full"));
  EXPECT_EQ(P::text(RemotePadLayout::graphic), QStringLiteral("RemotePadLayout.graphic"));
}

TEST_F(PadSettings, WithoutAStoreTheChoiceStillChangesForTheRun) {
  test::StoreTest::TearDown();  // the box is closed again
  const int before = P::revision().value();
  run(P::setLayout(RemotePadLayout::grid));
  EXPECT_EQ(P::layout, RemotePadLayout::grid);
  EXPECT_EQ(P::revision().value(), before + 1);
  EXPECT_FALSE(AppData::getNow("remote_pad_layout"));
}

}  // namespace
}  // namespace remote_pad_settings_test
}  // namespace brelo
