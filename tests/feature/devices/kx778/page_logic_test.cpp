// The KX-778 Routing, Audio and IO Settings tabs without a window: the status
// map they change and the command lines the loopback processor receives.
#include <gtest/gtest.h>

#include <QHash>

#include "common/json.h"
#include "fakes/http_fake.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx778/page_logic.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx778;

namespace page_logic_test {

namespace kx778_pages_test {

constexpr const char* kCookie = "sx_login_name=YQ; sx_login_pwd=Yg";

struct Kx778PagesTest : ::testing::Test {
  explicit Kx778PagesTest(const char* address = "127.0.78.11") : fake(QHostAddress(QString::fromLatin1(address))) {
    device->item.ipaddr = QString::fromLatin1(address);
    device->cookie = QLatin1String(kCookie);
  }
  void SetUp() override {
    fake.onText("POST", QStringLiteral("/*"), 200, "{}");
    ASSERT_TRUE(fake.listen());
  }
  // "<path> <body> [<cookie>]" of every request.
  QStringList sent() const {
    QStringList out;
    for (const test::HttpFakeRequest& r : fake.requests())
      out << r.path.mid(1) + ' ' + QString::fromUtf8(r.body) + " [" + QString::fromUtf8(r.header("Cookie")) + ']';
    return out;
  }
  test::HttpFake fake;
  DevicePtr device = std::make_shared<Device>();
};

}  // namespace kx778_pages_test
using namespace kx778_pages_test;

TEST_F(Kx778PagesTest, RoutingChangesTheMapAndPortTableAtOnceAndHoldsThePollForTheWrite) {
  EXPECT_EQ(routedInput(*device, 0), 1);
  auto task = routeOutput(device, 2, 4);
  EXPECT_TRUE(device->pauseTimer) << "held while the write is out";
  EXPECT_EQ(device->settings()["source_mx"][2], 3);
  EXPECT_EQ(device->ports()["outputs"]["3"]["in"], "4");
  EXPECT_TRUE(markedInput(*device, 2, 4));
  EXPECT_TRUE(test::run(std::move(task)));
  EXPECT_FALSE(device->pauseTimer);

  // All outputs at once: out255; every row follows.
  EXPECT_TRUE(test::run(routeOutput(device, kAllOutputs, 2)));
  EXPECT_EQ(device->settings()["source_mx"], Json::array({1, 1, 1, 1}));
  for (int o = 0; o < 4; ++o) EXPECT_EQ(routedInput(*device, o), 2);

  // An entry the device reports out of range routes no input.
  device->settings()["source_mx"][0] = 7;
  EXPECT_EQ(routedInput(*device, 0), std::nullopt);

  EXPECT_EQ(sent(), (QStringList{QStringLiteral("video.set #video_d out2 source=3 [%1]").arg(kCookie),
                                 QStringLiteral("video.set #video_d out255 source=1 [%1]").arg(kCookie)}));
}

TEST_F(Kx778PagesTest, RoutingWriteFreesThePollEvenWhenItFails) {
  fake.close();
  EXPECT_FALSE(test::run(routeOutput(device, 0, 2)));
  EXPECT_FALSE(device->pauseTimer);
  EXPECT_EQ(device->settings()["source_mx"][0], 1) << "the local change stays until the next poll";
}

TEST_F(Kx778PagesTest, PresetTabsCategoriesAndTheLinesOfUserAndFactoryPresets) {
  PresetSelection sel;
  EXPECT_EQ(sel.category, "User");
  const int before = device->refresh.value();
  EXPECT_FALSE(selectCategoryTab(device, sel, 0, 0)) << "the selected tab changes nothing";
  EXPECT_EQ(device->refresh.value(), before);

  struct Row {
    int tab;
    const char* title;
    int number;
  };
  for (const Row& r : {Row{2, "4x1", 13}, Row{3, "4x1", 28}, Row{1, "All > Input 3", 3}}) {
    sel.preset = QStringLiteral("1");
    ASSERT_TRUE(selectCategoryTab(device, sel, 0, r.tab));
    EXPECT_TRUE(sel.preset.isEmpty()) << "another tab clears the preset";
    EXPECT_FALSE(selectedPreset(*device, sel));
    EXPECT_EQ(sel.category, kPresetCategories[r.tab]);
    const auto list = categoryPresets(*device, sel.category);
    int found = -1;
    for (const FactoryPreset& p : list)
      if (p.title == QLatin1String(r.title)) found = p.number;
    EXPECT_EQ(found, r.number) << r.title;
    sel.preset = QString::number(found);
    ASSERT_TRUE(selectedPreset(*device, sel));
    EXPECT_EQ(selectedPreset(*device, sel)->title, r.title);
  }
  EXPECT_EQ(categoryPresets(*device, QStringLiteral("Matrix")).size(), 5);
  EXPECT_EQ(categoryPresets(*device, QStringLiteral("Video Wall")).size(), 20);
  EXPECT_EQ(categoryPresets(*device, QStringLiteral("MultiView")).size(), 5);
  EXPECT_EQ(presetPicture(28), "source/images/videowall_config/28.png");
  selectCategoryTab(device, sel, 1, 9);
  EXPECT_EQ(sel.category, "User") << "an unknown tab is the user tab";

  EXPECT_EQ(userPresetName(*device, 0), "Preset1");
  EXPECT_EQ(userPresetName(*device, 7), "Preset8");
  EXPECT_TRUE(test::run(recallUserPreset(device, 0)));
  EXPECT_TRUE(test::run(recallUserPreset(device, 7)));
  EXPECT_TRUE(test::run(applyFactoryPreset(device, 28)));
  EXPECT_FALSE(device->pauseTimer) << "presets are sent without holding the poll";
  EXPECT_EQ(sent(), (QStringList{QStringLiteral("video.set #preset scene0 exe=2 [%1]").arg(kCookie),
                                 QStringLiteral("video.set #preset scene7 exe=2 [%1]").arg(kCookie),
                                 QStringLiteral("video.set #preset mode28 exe=2 [%1]").arg(kCookie)}));
}

TEST_F(Kx778PagesTest, AudioAndIoSettingsStoreTheValueAndSendItWithoutCookie) {
  struct Row {
    std::function<QCoro::Task<bool>()> change;
    const char* key;
    int index;
    int value;
    const char* line;
  };
  const std::vector<Row> rows = {
      {[&] { return setAudio(device, AudioField::decSource, 2, 8); }, "audio_dec_src", 2, 8, "output.set #audio_d out2 dec_source=8"},
      {[&] { return setAudio(device, AudioField::hdmiSource, 2, 8); }, "audio_hdmi_src", 2, 8, "output.set #audio_d out2 hdmi_source=8"},
      {[&] { return setAudio(device, AudioField::hdmiSource, 0, 9); }, "audio_hdmi_src", 0, 9, "output.set #audio_d out0 hdmi_source=9"},
      {[&] { return setAudio(device, AudioField::hdmiOnOff, 3, 0); }, "audio_hdmi_onoff", 3, 0, "output.set #audio_d out3 hdmi_onoff=0"},
      {[&] { return setAudio(device, AudioField::decOnOff, 1, 1); }, "audio_dec_onoff", 1, 1, "output.set #audio_d out1 dec_onoff=1"},
      {[&] { return setIo(device, IoField::inputDelay, 2, 51); }, "audio_delay_val", 4, 51, "audio_set #audio_d in2 delay_value=51"},
      {[&] { return setIo(device, IoField::inputDelay, 0, 0); }, "audio_delay_val", 0, 0, "audio_set #audio_d in0 delay_value=0"},
      {[&] { return setIo(device, IoField::outputFormat, 1, 3); }, "format", 1, 3, "output.set #video_d out1 resolution=3"},
      {[&] { return setIo(device, IoField::inputOnOff, 3, 0); }, "onoff_in", 3, 0, "input.set #video_d in3 onoff=0"},
      {[&] { return setIo(device, IoField::outputOnOff, 0, 1); }, "onoff_out", 0, 1, "output.set #video_d out0 onoff=1"},
  };
  device->settings()["audio_delay_val"] = Json::array({9, 7, 9, 9, 9, 9, 9, 9});
  QStringList want;
  for (const Row& r : rows) {
    fake.clearRequests();
    EXPECT_TRUE(test::run(r.change())) << r.line;
    EXPECT_EQ(listEntry(*device, r.key, r.index), r.value) << r.line;
    EXPECT_FALSE(device->pauseTimer) << r.line;
    EXPECT_EQ(sent(), QStringList{QLatin1String(r.line) + " []"});
  }
  EXPECT_EQ(device->settings()["audio_delay_val"][1], 7) << "the odd delay entries are untouched";
  EXPECT_EQ(delayLabel(51), "Auto");
  EXPECT_EQ(delayLabel(50), "50");
  EXPECT_FALSE(switchOn(*device, "audio_hdmi_onoff", 3));
  EXPECT_TRUE(switchOn(*device, "audio_dec_onoff", 1));
}

TEST_F(Kx778PagesTest, PresetDialogActionsSendTheSceneAndSaySo) {
  PageContext context;
  QStringList messages;
  QObject::connect(&context, &PageContext::messageRequested, [&](const QString& t, int) { messages << t; });
  const QString host = device->item.ipaddr;
  EXPECT_TRUE(test::run(onPressedPresetLoad(&context, host, 0)));
  EXPECT_TRUE(test::run(onPressedPresetSave(&context, host, 7)));
  EXPECT_EQ(sent(), (QStringList{"preset.set #preset scene0 exe=2 []", "preset.set #preset scene7 exe=1 []"}));
  fake.close();
  EXPECT_FALSE(test::run(onPressedPresetLoad(&context, host, 3)));
  EXPECT_EQ(messages, (QStringList{"Preset loaded", "Preset saved", "Communication error"}));
}

// Each factory picture draws its own layout: matrices four screens of their
// own, walls one area over the screens they join, multiviews one screen split.
TEST(Kx778PresetPictures, EachLayoutDrawsItsScreensAndAreas) {
  const auto device = std::make_shared<Device>();
  QHash<int, QString> io;
  for (const char* category : {"Matrix", "Video Wall", "MultiView"})
    for (const FactoryPreset& p : categoryPresets(*device, QLatin1String(category))) io.insert(p.number, p.io);
  ASSERT_EQ(io.size(), 30);
  struct Case {
    int number;
    int screens;
    QList<int> inputs;        // the areas' inputs, in order (-1: a separate output)
    QList<int> spans;         // how many screens each area covers (multiview: 0)
    bool flipped;
  };
  const Case cases[] = {
      {0, 4, {0, 1, 2, 3}, {1, 1, 1, 1}, false},  {2, 4, {1, 1, 1, 1}, {1, 1, 1, 1}, false},
      {5, 4, {0}, {4}, false},                    {6, 4, {0, 1}, {2, 2}, false},
      {7, 4, {0, -1, -1}, {2, 1, 1}, false},      {10, 4, {0, 1}, {2, 2}, false},
      {11, 4, {0, -1}, {3, 1}, false},            {14, 4, {0}, {4}, false},
      {20, 4, {0, 1}, {2, 2}, true},              {25, 1, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
      {26, 1, {0, 1, 2, 3}, {0, 0, 0, 0}, false}, {29, 1, {0, 1, 2, 3}, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const PresetPictureLayout l = presetPictureLayout(c.number, io.value(c.number));
    EXPECT_EQ(l.screens.size(), c.screens) << c.number;
    EXPECT_EQ(l.flipped, c.flipped) << c.number;
    ASSERT_EQ(l.areas.size(), c.inputs.size()) << c.number;
    for (int k = 0; k < l.areas.size(); ++k) {
      EXPECT_EQ(l.areas[k].input, c.inputs[k]) << c.number << " area " << k;
      int covered = 0;
      const QRectF area = l.areas[k].rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
      for (const QRectF& s : l.screens) covered += area.contains(s) ? 1 : 0;
      if (c.spans[k] > 0) EXPECT_EQ(covered, c.spans[k]) << c.number << " area " << k;
      else EXPECT_TRUE(l.screens[0].adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(l.areas[k].rect)) << c.number << " area " << k;
    }
  }
  // "3x2 L": one large area over three equal small ones in a row; "2x3 U"
  // the large one beside three in a column; the 2x2 multiview four equal.
  const auto sizes = [&](int n) {
    QList<double> out;
    for (const PresetPictureArea& a : presetPictureLayout(n, io.value(n)).areas) out << a.rect.width() * a.rect.height();
    return out;
  };
  const QList<double> l = sizes(26);
  EXPECT_NEAR(l[0], 6 * l[1], 1e-9) << "three small ones wide, two high";
  EXPECT_NEAR(l[1], l[3], 1e-9);
  const PresetPictureLayout u = presetPictureLayout(27, io.value(27));
  EXPECT_NEAR(u.areas[1].rect.left(), u.areas[3].rect.left(), 1e-9) << "the small ones stand in one column";
  EXPECT_GT(u.areas[0].rect.height(), u.areas[1].rect.height() * 2.5);
  const QList<double> q = sizes(25);
  EXPECT_NEAR(q[0], q[3], 1e-9);
  // Rows and columns differ: "4x1" stacks, "1x4" lines up.
  const PresetPictureLayout stacked = presetPictureLayout(28, io.value(28));
  EXPECT_GT(stacked.areas[1].rect.top(), stacked.areas[0].rect.top());
  EXPECT_DOUBLE_EQ(stacked.areas[1].rect.left(), stacked.areas[0].rect.left());
}

}  // namespace page_logic_test
