#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"

namespace brelo::remotes {

QList<VorrinPlaylistUri> vorrinPadSlots(const QList<VorrinPlaylistUri>& slotList) {
  QList<VorrinPlaylistUri> out = slotList.mid(0, 4);
  while (out.size() < 4) out.append(VorrinPlaylistUri::empty());
  return out;
}

QList<VorrinWindowGeom> vorrinPadWindows(QList<VorrinWindowGeom> windows, int screenWidth, int screenHeight) {
  while (windows.size() < 4) {
    const int index = int(windows.size());
    windows.append({0, 0, screenWidth, screenHeight, index, 0});
  }
  return windows;
}

const VorrinDecoderCapabilities& VorrinDecoderCapabilities::vorrin4716() {
  static const VorrinDecoderCapabilities caps{"Vorrin-4716 K7LITE", "-19", "rtsp://192.168.1.168", "wnd", false};
  return caps;
}

const VorrinDecoderCapabilities& VorrinDecoderCapabilities::vorrin857() {
  static const VorrinDecoderCapabilities caps{"Vorrin-857 TR4NDI", "-20", "rtsp://192.168.1.168", "wndnum", true};
  return caps;
}

}  // namespace brelo::remotes
