#pragma once
// The control panel's product record as the device list knows it (model id
// 40, kxId "-2"), for tests and samples that stand up a panel device.
#include "data/product_data.h"

namespace brelo::test {

inline ProductItem kx7PanelProduct() {
  ProductItem panel;
  panel.id = 40;
  panel.modelName = "KX-7";
  panel.kxId = "-2";
  panel.kxIdAlt = "kx7";
  panel.displayName = "Control panel";
  panel.category = "control";
  panel.mainActivity = "/MainPageKX-7";
  return panel;
}

}  // namespace brelo::test
