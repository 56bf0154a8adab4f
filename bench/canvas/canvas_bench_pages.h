#pragma once
// Generated one-page layouts for the canvas benchmarks. Every address in
// them is a loopback one or blank, so nothing a control does can leave the machine.
#include <memory>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::bench {

std::shared_ptr<kx7::LayoutModel> generatedCanvasPage(int components);

}  // namespace brelo::bench
