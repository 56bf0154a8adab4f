// The stream control: which URL a bound variable selects, its border
// style, placeholders, taps, and what it draws (rendered offscreen).
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include "common/json.h"
#include "fakes/mjpeg_fake.h"
#include "feature/devices/kx7/components/layout_rtsp_state.h"
#include "feature/devices/kx7/components/ui/layout_rtsp_item.h"
#include "feature/devices/kx7/components/ui/runtime_control_builder.h"
#include "services/stream/fake_media_backend.h"
#include "services/stream/stream_test_images.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_rtsp_test {

namespace {

using namespace std::chrono_literals;
using stream_test::FakeMediaLog;
using brelo::test::waitUntil;

const QString kA = QStringLiteral("rtsp://127.0.0.1/a");
const QString kB = QStringLiteral("rtsp://127.0.0.1/b");

StreamUrlTable table(std::initializer_list<std::pair<const char*, QString>> entries) {
  StreamUrlTable t;
  for (const auto& [k, v] : entries) t.insert(QString::fromUtf8(k), v);
  return t;
}

std::shared_ptr<RTSPComponent> component(StreamUrlTable urls, std::optional<QString> variableId = std::nullopt,
                                         double w = 320, double h = 180) {
  auto c = std::make_shared<RTSPComponent>(QStringLiteral("cam"), 0, 0, w, h, std::move(urls));
  c->variableId = std::move(variableId);
  return c;
}

LayoutVariablePtr variable(VariableType type, const Json& value) {
  return std::make_shared<LayoutVariable>(QStringLiteral("v"), QStringLiteral("v"), type, std::make_shared<Json>(value));
}

struct UrlCase {
  const char* name;
  StreamUrlTable urls;
  bool bound;  // the component names the variable
  LayoutVariablePtr var;
  QString expected;
};

TEST(LayoutRtspUrl, TheVariableSelectsTheUrl) {
  const QString c = QStringLiteral("http://127.0.0.1/c.mjpg");
  const UrlCase cases[] = {
      {"number 2.0 matches the key 2", table({{"1", kA}, {"2", kB}}), true, variable(VariableType::number, 2.0), kB},
      {"number 3 without fallback: nothing", table({{"1", kA}, {"2", kB}}), true, variable(VariableType::number, 3),
       QString()},
      {"number 0: first inferred URL", table({{"1", kA}, {"2", kB}}), true, variable(VariableType::number, 0), kA},
      {"unbound: the fallback entry", table({{"", kA}, {"x", kB}}), false, nullptr, kA},
      {"unknown value: the fallback entry", table({{"", kA}, {"x", kB}}), true, variable(VariableType::string, "y"), kA},
      {"exact key", table({{"", kA}, {"x", kB}}), true, variable(VariableType::string, " x "), kB},
      {"keys that are URLs, index 1", table({{"rtsp://127.0.0.1/a", "A"}, {"rtsp://127.0.0.1/b", "B"}}), true,
       variable(VariableType::number, 1), kB},
      {"keys that are URLs, empty value", table({{"rtsp://127.0.0.1/a", "A"}, {"rtsp://127.0.0.1/b", "B"}}), true,
       variable(VariableType::string, ""), kA},
      {"single entry, no variable", table({{"cam1", c}}), false, nullptr, c},
      {"a named variable that does not exist is unbound", table({{"cam1", c}}), true, nullptr, c},
      {"empty table", StreamUrlTable{}, false, nullptr, QString()},
      {"values are trimmed", table({{"1", QStringLiteral("  ") + kA + QStringLiteral(" ")}}), true,
       variable(VariableType::number, 1), kA},
      {"duplicates dropped when inferring", table({{"a", kA}, {"b", kA}, {"c", kB}}), true,
       variable(VariableType::number, 1), kB},
  };
  for (const UrlCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto comp = component(tc.urls, tc.bound ? std::optional<QString>(QStringLiteral("v")) : std::nullopt);
    EXPECT_EQ(effectiveStreamUrl(*comp, tc.var), tc.expected);
  }
}

TEST(LayoutRtspStyle, BorderFromStyle) {
  struct Case {
    const char* style;
    bool show;
    double width;
    quint32 argb;
  };
  const Case cases[] = {
      {"{}", true, 1, 0xFF9E9E9E},
      {R"({"rtspBoundaryWidth": 20})", true, 12, 0xFF9E9E9E},
      {R"({"rtspBoundaryWidth": 0})", true, 0, 0xFF9E9E9E},
      {R"({"rtspBoundaryWidth": "3.5"})", true, 3.5, 0xFF9E9E9E},
      {R"({"rtspBoundaryWidth": "wide"})", true, 1, 0xFF9E9E9E},
      {R"({"rtspShowBoundary": false, "rtspBoundaryWidth": 6})", false, 6, 0xFF9E9E9E},
      {R"({"rtspShowBoundary": "no"})", true, 1, 0xFF9E9E9E},
      {R"({"rtspBoundaryColor": 4294901760})", true, 1, 0xFFFF0000},
      {R"({"rtspBoundaryColor": "0xFF00FF00"})", true, 1, 0xFF00FF00},
      {R"({"rtspBoundaryColor": "4278190335"})", true, 1, 0xFF0000FF},
      {R"({"rtspBoundaryColor": "teal"})", true, 1, 0xFF9E9E9E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const RtspBoundary b = rtspBoundaryFromStyle(JsonValue(Json::parse(c.style)));
    EXPECT_EQ(b.show, c.show);
    EXPECT_DOUBLE_EQ(b.width, c.width);
    EXPECT_EQ(b.argb, c.argb);
  }
  EXPECT_EQ(rtspBoundaryFromStyle(JsonValue()).drawnWidth(), 1.0);
  EXPECT_EQ(rtspBoundaryFromStyle(JsonValue(Json::parse(R"({"rtspShowBoundary": false})"))).drawnWidth(), 0.0);
}

// ---- the item ----------------------------------------------------------------

struct ItemRig {
  std::shared_ptr<FakeMediaLog> log = std::make_shared<FakeMediaLog>();
  std::shared_ptr<ControlEnvironment> env = std::make_shared<ControlEnvironment>();
  QGraphicsScene scene;
  int deviceOpens = 0;

  ItemRig() {
    env->variableManager = std::make_shared<VariableManager>();
    env->openDevice = [this](qint64) -> QCoro::Task<bool> {
      ++deviceOpens;
      co_await QCoro::sleepFor(80ms);
      co_return true;
    };
  }
  LayoutRtspInputs inputs(std::shared_ptr<RTSPComponent> c) const {
    LayoutRtspInputs in;
    in.component = std::move(c);
    in.playerDeps = {stream_test::fakeFactory(log), stream_test::shortTimings()};
    StreamSwitcherTimings t;
    t.urlDebounce = 10ms;
    t.emptyClear = 30ms;
    t.hold = 40ms;
    t.crossfade = 40ms;
    t.switchWatchdog = 2s;
    in.switcherTimings = t;
    return in;
  }
  std::unique_ptr<LayoutRTSP> item(std::shared_ptr<RTSPComponent> c, bool editMode = false) {
    env->isEditMode = editMode;
    auto it = std::make_unique<LayoutRTSP>(env, inputs(std::move(c)));
    scene.addItem(it.get());
    return it;
  }
};

QImage render(LayoutRTSP& item, const QString& name) {
  QImage image(item.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0x30, 0x30, 0x30));
  {
    QPainter p(&image);
    item.paint(&p, nullptr, nullptr);
  }
  QDir().mkpath(QStringLiteral("/tmp/stream-shots"));
  image.save(QStringLiteral("/tmp/stream-shots/%1.png").arg(name));
  return image;
}

TEST(LayoutRtspItem, PlaceholdersInEditAndWithoutUrl) {
  ItemRig rig;
  auto edit = rig.item(component(table({{"", kA}})), true);
  EXPECT_EQ(edit->switcher(), nullptr);
  EXPECT_EQ(rig.log->creations, 0);
  const QImage e = render(*edit, QStringLiteral("placeholder-edit"));
  // Border in the default grey along the inside of the box.
  EXPECT_EQ(e.pixelColor(0, 90).rgb(), QColor(0x9E, 0x9E, 0x9E).rgb());
  auto none = rig.item(component(StreamUrlTable{}));
  EXPECT_EQ(none->switcher(), nullptr);
  render(*none, QStringLiteral("placeholder-no-url"));
  // Too small for a message: the fill and the border only.
  auto small = rig.item(component(StreamUrlTable{}, std::nullopt, 60, 200));
  const QImage s = render(*small, QStringLiteral("placeholder-small"));
  const QRgb fill = s.pixel(30, 100);
  for (int y = 2; y < 198; y += 4)
    for (int x = 2; x < 58; x += 4) ASSERT_EQ(s.pixel(x, y), fill) << x << "," << y;
}

// In edit mode a small control shows fewer message lines rather than let
// its frame cut the icon or a line: the drawn icon and text keep clear of
// the content box's edges, top and bottom.
TEST(LayoutRtspItem, SmallEditPlaceholdersKeepIconAndLinesInsideTheFrame) {
  ItemRig rig;
  struct Size {
    double w, h;
    bool url;
  };
  for (const Size& sz : {Size{150, 110, false}, Size{100, 100, false}, Size{150, 110, true}, Size{100, 100, true},
                         Size{320, 180, false}}) {
    auto it = rig.item(component(sz.url ? table({{"", kA}}) : StreamUrlTable{}, std::nullopt, sz.w, sz.h), true);
    const QImage img = render(*it, QStringLiteral("placeholder-edit-%1x%2").arg(sz.w).arg(sz.h));
    const QRect content = it->contentRect().toAlignedRect();
    const QRgb fill = img.pixel(content.left() + 1, content.top() + 1);
    int first = -1, last = -1;
    for (int y = content.top(); y <= content.bottom(); ++y)
      for (int x = content.left(); x <= content.right(); ++x)
        if (img.pixel(x, y) != fill) {
          if (first < 0) first = y;
          last = y;
        }
    ASSERT_GE(first, 0) << sz.w << "x" << sz.h;
    EXPECT_GT(first, content.top() + 1) << sz.w << "x" << sz.h << ": the icon's top is cut";
    EXPECT_LT(last, content.bottom() - 1) << sz.w << "x" << sz.h << ": a line is cut";
  }
  // Four lines at most, fewer where the box holds fewer under the icon.
  EXPECT_EQ(LayoutRTSP::placeholderMaxLines(178, 19), 4);
  EXPECT_EQ(LayoutRTSP::placeholderMaxLines(108, 19), 3);
  EXPECT_EQ(LayoutRTSP::placeholderMaxLines(62, 19), 1);
}

TEST(LayoutRtspItem, BorderWidthIsLimitedAndCanBeHidden) {
  ItemRig rig;
  auto wide = component(StreamUrlTable{});
  wide->style = JsonValue(Json::parse(R"({"rtspBoundaryWidth": 20, "rtspBoundaryColor": "0xFFFF0000"})"));
  auto it = rig.item(wide);
  const QImage img = render(*it, QStringLiteral("border-12"));
  EXPECT_EQ(img.pixelColor(11, 90).rgb(), QColor(Qt::red).rgb());
  EXPECT_NE(img.pixelColor(13, 90).rgb(), QColor(Qt::red).rgb());
  auto hidden = component(StreamUrlTable{});
  hidden->style = JsonValue(Json::parse(R"({"rtspShowBoundary": false, "rtspBoundaryWidth": 6})"));
  auto h = rig.item(hidden);
  const QImage himg = render(*h, QStringLiteral("border-hidden"));
  EXPECT_EQ(himg.pixel(0, 90), himg.pixel(20, 90));
}

TEST(LayoutRtspItem, VariableChangeSwitchesTheSource) {
  ItemRig rig;
  auto var = variable(VariableType::number, 1);
  rig.env->variableManager->registerVariable(var);
  auto it = rig.item(component(table({{"1", kA}, {"2", kB}}), QStringLiteral("v")));
  ASSERT_NE(it->switcher(), nullptr);
  EXPECT_EQ(it->effectiveUrl(), kA);
  const QImage connecting = render(*it, QStringLiteral("run-connecting"));
  ASSERT_TRUE(waitUntil([&] { return rig.log->last() && !rig.log->last()->audioTrack.isEmpty(); }));
  rig.log->last()->play(true);
  rig.log->last()->width(320);
  StreamFrame still;
  still.encoding = StreamFrame::Encoding::jpeg;
  still.bytes = stream_test::jpegStill(320, 180, 9);
  rig.log->last()->emitFrame(still);
  ASSERT_TRUE(waitUntil([&] { return it->hasLiveFrame() && it->switcher()->livePlaying(); }));
  render(*it, QStringLiteral("run-playing"));
  var->setValue(Json(2));
  EXPECT_EQ(it->effectiveUrl(), kB);
  ASSERT_TRUE(waitUntil([&] { return it->switcher()->phase() == StreamPreviewSwitcher::Phase::switching; }));
  EXPECT_TRUE(it->hasHoldFrame());
  render(*it, QStringLiteral("run-switching"));
  // The value 3 has no entry: the control shows its placeholder and no player.
  var->setValue(Json(3));
  EXPECT_EQ(it->switcher(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return rig.log->alive() == 0; }));
}

TEST(LayoutRtspItem, TwoQuickTapsRunTheActionOnce) {
  ItemRig rig;
  auto c = component(table({{"", kA}}));
  LayoutActionItem open(QStringLiteral("Open"));
  open.openDeviceId = 7;
  c->tapActions = {open};
  auto it = rig.item(c);
  QList<bool> outcomes;
  QObject::connect(it.get(), &LayoutRTSP::tapFinished, [&](bool ok) { outcomes.append(ok); });
  it->tap();
  it->tap();
  ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }));
  EXPECT_EQ(rig.deviceOpens, 1);
  EXPECT_TRUE(outcomes.first());
  it->tap();
  ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(rig.deviceOpens, 2);
}

TEST(LayoutRtspItem, SeveralActionsOfferAChoiceAndEditModeIgnoresTaps) {
  ItemRig rig;
  auto c = component(table({{"", kA}}));
  LayoutActionItem nothing(QStringLiteral("Nothing"));
  LayoutActionItem open(QStringLiteral("Open"));
  open.openDeviceId = 3;
  c->tapActions = {nothing, open};
  c->tapTrigger = QString::fromLatin1(kRtspTapTriggerCorner);
  auto it = rig.item(c);
  QStringList offered;
  it->setActionChooser([&](QStringList labels) -> QCoro::Task<std::optional<int>> {
    offered = labels;
    co_return 1;
  });
  QList<bool> outcomes;
  QObject::connect(it.get(), &LayoutRTSP::tapFinished, [&](bool ok) { outcomes.append(ok); });
  it->tap();
  ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }));
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Nothing"), QStringLiteral("Open")}));
  EXPECT_EQ(rig.deviceOpens, 1);
  render(*it, QStringLiteral("corner-trigger"));

  auto edit = rig.item(c, true);
  edit->tap();
  EXPECT_FALSE(waitUntil([&] { return rig.deviceOpens > 1; }, 150ms));
}

TEST(LayoutRtspItem, MjpegCameraFramesReachTheItemAndGoWithIt) {
  test::MjpegFake::Options o;
  o.stills = {stream_test::jpegStill(320, 180, 0), stream_test::jpegStill(320, 180, 5)};
  test::MjpegFake fake(o);
  ASSERT_TRUE(fake.listen());
  ItemRig rig;
  auto it = rig.item(component(table({{"", fake.url()}})));
  int shown = 0;
  QObject::connect(it.get(), &LayoutRTSP::frameShown, [&] { ++shown; });
  ASSERT_TRUE(waitUntil([&] { return shown >= 3; }));
  ASSERT_TRUE(waitUntil([&] { return it->switcher()->livePlaying(); }));
  const QImage img = render(*it, QStringLiteral("mjpeg-live"));
  // The still's colour field fills the preview.
  const QColor mid = img.pixelColor(200, 40);
  EXPECT_NEAR(mid.blue(), 200, 30);
  EXPECT_EQ(fake.openConnections(), 1);
  it.reset();
  EXPECT_TRUE(waitUntil([&] { return fake.closedConnections() == 1; }));
}

TEST(LayoutRtspItem, DestroyedMidLoadReleasesItsConnection) {
  test::MjpegFake fake(test::MjpegFake::Options{});  // the answer's head, then nothing
  ASSERT_TRUE(fake.listen());
  ItemRig rig;
  auto it = rig.item(component(table({{"", fake.url()}})));
  ASSERT_TRUE(waitUntil([&] { return fake.openConnections() == 1 && !fake.requests().isEmpty(); }));
  EXPECT_EQ(it->switcher()->chromeText(), QStringLiteral("Connecting…"));
  it.reset();
  EXPECT_TRUE(waitUntil([&] { return fake.closedConnections() == 1; }));
}

TEST(LayoutRtspItem, ThePageBuildsItForStreamComponents) {
  for (bool edit : {false, true}) {
    SCOPED_TRACE(edit);
    auto env = std::make_shared<ControlEnvironment>();
    env->isEditMode = edit;
    std::unique_ptr<RuntimeControlItem> made(
        RuntimeControlBuilder::build(env, component(table({{"", QStringLiteral("udp://127.0.0.1:5004")}})), {}));
    auto* stream = dynamic_cast<LayoutRTSP*>(made.get());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->switcher() != nullptr, !edit);
  }
}

TEST(LayoutRtspItem, GivenUpStreamShowsItsError) {
  ItemRig rig;
  rig.log->script.failCreate = true;
  auto it = rig.item(component(table({{"", kA}})));
  ASSERT_TRUE(waitUntil([&] { return it->switcher()->loadStatus() == QStringLiteral("Video engine unavailable"); }));
  EXPECT_TRUE(it->switcher()->chromeIsTerminal());
  const QImage img = render(*it, QStringLiteral("run-engine-unavailable"));
  // Somewhere the light red of the error chrome is drawn.
  bool red = false;
  for (int y = 0; y < img.height() && !red; ++y)
    for (int x = 0; x < img.width() && !red; ++x) {
      const QColor px = img.pixelColor(x, y);
      red = px.red() > 180 && px.green() < 170 && px.blue() < 170;
    }
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace layout_rtsp_test
}  // namespace brelo::kx7
