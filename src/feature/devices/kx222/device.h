#pragma once
// KX-222 HDMI matrix (eight inputs, eight outputs): logs in with the Sx
// cookie login, reads its two callback-wrapped status pages one after the
// other, and posts "#" routing lines with the login cookie. Port and preset
// names live only in the application.
#include <chrono>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx222/constants.h"
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx222 {

Json defaultSettings();
Json defaultPorts();

class Device : public SxSentCookieLoginDriver {
  Q_OBJECT
 public:
  Device();

  // The pause before the audio page (tests run it short).
  std::chrono::milliseconds audioGap = kAudioGap;

  bool hasGetAllSettings() const override { return true; }
  QCoro::Task<void> getAllSettings(DeviceDriver& device) override;
  // One endpoint's map, or on any failure the one the settings hold.
  QCoro::Task<Json> getSettings(QString endpoint);
  Json parsePorts(const Json& settings) override;
  // A copy of the settings with "video.get" "o1".."o8" from the ports.
  Json parseSettings() const;
  // No deniedInput: port and preset names stay in the application (the
  // device takes no names), so any character may be typed.

  // One body of routing lines to "video_set<ms>" with the cookie: true on 200.
  QCoro::Task<bool> postSetting(QString body, QString ip);
  // The audio decoding ("0".."7" DEC 1..8, "8" mute) to "audio_set".
  QCoro::Task<bool> setAudioDecoding(QString value);
  bool isDemo() const;
};

}  // namespace brelo::kx222
