#include "feature/devices/kx586/device.h"

namespace brelo::kx586 {

const sx_binary::Model& model() {
  static const sx_binary::Model m{"586", {"pattern_in", "onoff_in", "power_out", "source_mx", "pattern_out", "onoff_out", "tx_hdcp", "format", "color_out", "deep_out", "rang_out", "audio_hdmi_onoff", "audio_hdmi_src", "audio_dec_onoff", "audio_dec_src"}, {}, "audio_dec_src", " dec_source=", " hdmi_onoff=", nullptr, false};
  return m;
}

// Qualified: inside the class, model() is the driver's own.
Device::Device() : SxBinaryMatrix(kx586::model()) {}

}  // namespace brelo::kx586
