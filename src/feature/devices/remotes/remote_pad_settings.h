#pragma once
// Zoom and layout of the remote pads, read from the preferences at start-up.
#include <QCoroTask>

namespace brelo {

enum class RemotePadZoom { fit, full, compact };
enum class RemotePadLayout { graphic, grid };

class RemotePadSettings {
 public:
  static QCoro::Task<void> load();
  static RemotePadZoom zoom;
  static RemotePadLayout layout;
};

}  // namespace brelo
