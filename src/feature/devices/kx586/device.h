#pragma once
// KX-586 16×16 HDMI matrix: the shared binary-status matrix driver with this
// model's status keys and audio commands.
#include "feature/devices/local_model/sx_binary_matrix.h"

namespace brelo::kx586 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX586"};

const sx_binary::Model& model();

class Device : public SxBinaryMatrix {
  Q_OBJECT
 public:
  Device();
};

using DevicePtr = std::shared_ptr<Device>;

}  // namespace brelo::kx586
