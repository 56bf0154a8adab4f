// The KX-655 stream settings: which addresses are taken, and what a save
// stores in the settings and on the port entries.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/stream_settings.h"

using namespace brelo;
using namespace brelo::kx655;

namespace stream_settings_test {

TEST(Kx655Streams, OnlyPlayableSchemesAreTaken) {
  struct Row {
    const char* text;
    bool valid;
  };
  const std::vector<Row> rows = {
      {"", true},
      {"   ", true},
      {"rtsp://127.0.0.1:554/live", true},
      {" http://127.0.0.1/cam.mjpg ", true},
      {"RTMPS://127.0.0.1/app", true},
      {"udp://127.0.0.1:5004", true},
      {"rtp://127.0.0.1:5004", true},
      {"rtsps://127.0.0.1:322/live", true},  // every scheme the preview plays
      {"127.0.0.1/live", false},
      {"file:///etc/passwd", false},
      {"data:video/mp4;base64,AAAA", false},
      {"ftp://127.0.0.1/x", false},
      {"http://", false},
      {"ht tp://x", false},
  };
  for (const Row& row : rows) EXPECT_EQ(isValidStreamUrl(row.text), row.valid) << row.text;
}

TEST(Kx655Streams, SaveStoresTrimmedAndClearsEmptied) {
  Device device;
  device.item.ipaddr = "999.999.999.999";
  device.item.kxId = "655";
  device.init();
  device.settings()["streams"] = Json{{"input_1", "rtsp://127.0.0.1/old"}};
  device.ports()["1"]["streamUrl"] = "rtsp://127.0.0.1/old";
  StreamSettingsForm form(device);
  form.open();
  ASSERT_EQ(form.texts.size(), 11);
  EXPECT_EQ(form.texts[1], "rtsp://127.0.0.1/old");
  form.texts[0] = "  rtsp://127.0.0.1/a  ";
  form.texts[1] = "";
  const int before = device.refresh.value();
  ASSERT_TRUE(form.save());
  EXPECT_EQ(device.settings()["streams"], (Json{{"input_0", "rtsp://127.0.0.1/a"}}));
  EXPECT_EQ(device.ports()["0"]["streamUrl"], "rtsp://127.0.0.1/a");
  EXPECT_FALSE(device.ports()["1"].contains("streamUrl"));
  EXPECT_EQ(device.refresh.value(), before + 1);

  // One refused field: nothing is stored, the field says why.
  form.texts[2] = "file:///tmp/x.mp4";
  form.texts[3] = "rtsp://127.0.0.1/b";
  EXPECT_FALSE(form.save());
  EXPECT_EQ(form.errors[2], "Please enter a valid URL");
  EXPECT_TRUE(form.errors[3].isEmpty());
  EXPECT_FALSE(device.settings()["streams"].contains("input_3"));
  EXPECT_EQ(device.refresh.value(), before + 1);
}

}  // namespace stream_settings_test
