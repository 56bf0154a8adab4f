#include "feature/devices/kx503/device.h"

namespace brelo::kx503 {

const sx_binary::Model& model() {
  static const sx_binary::Model m{"503", {"onoff_in", "source_mx", "onoff_out", "audio_hdmi_onoff", "audio_dec_onoff", "audio_arc_onoff", "audio_hdmi_src", "audio_analog_src"}, {"audio_arc_onoff"}, "audio_analog_src", " source_analog=", " onoff_hdmi=", "audio_arc_onoff", true};
  return m;
}

// Qualified: inside the class, model() is the driver's own.
Device::Device() : SxBinaryMatrix(kx503::model()) {}

}  // namespace brelo::kx503
