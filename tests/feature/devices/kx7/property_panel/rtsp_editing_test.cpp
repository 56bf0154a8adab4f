#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/ui/property_panel.h"

namespace brelo::kx7 {
namespace rtsp_editing_test {

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

TEST(StreamUrlLines, ParseKeyedAndUnkeyedAddresses) {
  struct Case {
    const char* text;
    Entries entries;
  } cases[] = {
      {"rtsp://cam/main", {{"", "rtsp://cam/main"}}},
      {" 0 | rtsp://a \n\n1|udp://b:5000", {{"0", "rtsp://a"}, {"1", "udp://b:5000"}}},
      {"rtsp://a|rtsp://b", {{"0", "rtsp://a"}, {"1", "rtsp://b"}}},
      {"hdmi1|rtsp://a\nrtsp://b\nrtsp://c", {{"hdmi1", "rtsp://a"}, {"0", "rtsp://b"}, {"1", "rtsp://c"}}},
      {"0|rtsp://x\nrtsp://y", {{"0", "rtsp://x"}, {"1", "rtsp://y"}}},
      {"k|\nk2\trtsp://t", {{"k2", "rtsp://t"}}},
      {"a|http://h/x?a|b", {{"a", "http://h/x?a|b"}}},
      {"a|rtsp://1\na|rtsp://2\nb|rtsp://3", {{"a", "rtsp://2"}, {"b", "rtsp://3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRtspValueUrlLines(QString::fromUtf8(c.text)).entries(), c.entries);
  }
  StreamUrlTable t;
  t.insert("", "rtsp://a");
  t.insert("1", "rtsp://b");
  EXPECT_EQ(formatRtspStreamUrlByValue(t), "rtsp://a\n1|rtsp://b");
  // Beside keyed lines a bare address takes the first free number.
  EXPECT_EQ(parseRtspValueUrlLines(formatRtspStreamUrlByValue(t)).entries(),
            (Entries{{"1", "rtsp://b"}, {"0", "rtsp://a"}}));
}

TEST(StreamSourceMenu, LabelsNeverShowCredentials) {
  EXPECT_EQ(streamSourceMenuLabel("0", "rtsp://admin:secret@cam.local/live/main"), "main");
  EXPECT_EQ(streamSourceMenuLabel("1", "rtsp://admin:secret@cam.local"), "cam.local");
  EXPECT_EQ(streamSourceMenuLabel("hdmi1", "rtsp://x/y"), "hdmi1");
  EXPECT_EQ(maskStreamUrlCredentials("rtsp://admin:secret@cam.local/live"), "rtsp://admin:****@cam.local/live");
  EXPECT_EQ(maskStreamUrlCredentials("rtsp://cam.local/live"), "rtsp://cam.local/live");
}

TEST(StreamSourceMenu, AppendsOneItemPerKeyNotYetOffered) {
  StreamUrlTable t;
  t.insert("", "rtsp://fixed");
  t.insert("1", "rtsp://h/a");
  t.insert("2", "rtsp://h/b");
  LayoutActionItem existing(QStringLiteral("Mine"));
  existing.setVariableId = QStringLiteral("src");
  existing.setVariableValue = JsonValue(Json("1"));
  const auto items = appendStreamSources({existing}, t, "src");
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].label, "Mine");
  EXPECT_EQ(items[1].label, "b");
  EXPECT_EQ(items[1].setVariableValue.get(), Json("2"));
  EXPECT_EQ(appendStreamSources(items, t, "src").size(), 2);
}

TEST(StreamOptions, OnlyThePlayersAllowListPasses) {
  EXPECT_TRUE(refusedStreamMpvOptions("hwdec=auto\nframedrop=decoder\ncache=no\nbuffer-size=1048576").isEmpty());
  EXPECT_TRUE(refusedStreamMpvOptions("rtsp_transport=udp no-cache").isEmpty());
  EXPECT_EQ(refusedStreamMpvOptions("hwdec=auto script=/tmp/x.lua\nstream-record=/tmp/out script=y"),
            QStringList({"script", "stream-record"}));
}

PropertyPanelInputs streamInputs(std::shared_ptr<RTSPComponent>& current, std::function<void()>& feed) {
  PropertyPanelInputs in;
  in.component = current;
  in.selectedComponents = {current};
  in.selectionCount = 1;
  in.pageComponents = {current};
  in.onComponentUpdated = [&current, &feed](const ComponentPtr& c) {
    current = std::dynamic_pointer_cast<RTSPComponent>(c);
    feed();
  };
  return in;
}

TEST(StreamUpdate, ALockedHeightChangeCouplesTheWidth) {
  auto current = std::make_shared<RTSPComponent>("r", 0, 0, 160, 90, StreamUrlTable{});
  current->lockAspectRatio = true;
  current->aspectRatio = 16.0 / 9.0;
  PropertyPanelState state;
  std::function<void()> feed = [&] { state.setInputs(streamInputs(current, feed)); };
  feed();
  RtspPatch p;
  p.height = Patch<double>::set(180);
  state.updateRtsp(p);
  EXPECT_DOUBLE_EQ(current->width, 320);
  EXPECT_DOUBLE_EQ(current->height, 180);

  RtspPatch clear;
  clear.aspectRatio = Patch<double>::clear();
  state.updateRtsp(clear);
  EXPECT_FALSE(current->aspectRatio.has_value());
  EXPECT_TRUE(current->lockAspectRatio);  // the lock is not touched

  EXPECT_FALSE(state.applyRtspOriginalSize());  // no recorded size
  current->sourceWidth = 1280;
  current->sourceHeight = 720;
  feed();
  EXPECT_TRUE(state.applyRtspOriginalSize());
  EXPECT_DOUBLE_EQ(current->width, 1280);
  EXPECT_EQ(state.fieldText("rtsp_aspectRatio"), "1.7778");
  EXPECT_EQ(state.fieldText("width"), "1280");
}

TEST(StreamCard, RefusedCustomOptionsStayInTheFieldWithTheReason) {
  auto current = std::make_shared<RTSPComponent>("r", 0, 0, 160, 90, StreamUrlTable{});
  current->mpvOptions = QStringLiteral("cache=no");
  PropertyPanel panel;
  std::function<void()> feed = [&] { panel.setInputs(streamInputs(current, feed)); };
  feed();
  panel.show();
  auto* options = panel.findChild<QPlainTextEdit*>(QStringLiteral("rtsp_mpvOptions"));
  auto* reason = panel.findChild<QLabel*>(QStringLiteral("rtspOptionsRefused"));
  ASSERT_TRUE(options && reason);
  options->setFocus();
  options->moveCursor(QTextCursor::End);
  QTest::keyClicks(options, " script=x.lua");
  EXPECT_FALSE(current->mpvOptions.contains("script"));  // never stored
  EXPECT_EQ(options->toPlainText(), "cache=no script=x.lua");
  EXPECT_TRUE(reason->isVisibleTo(&panel));
  EXPECT_TRUE(reason->text().contains("script"));
  for (int i = 0; i < 13; ++i) QTest::keyClick(options, Qt::Key_Backspace);
  QTest::keyClicks(options, " untimed");
  EXPECT_EQ(current->mpvOptions, "cache=no untimed");
  EXPECT_FALSE(reason->isVisibleTo(&panel));
}

}  // namespace
}  // namespace rtsp_editing_test
}  // namespace brelo::kx7
