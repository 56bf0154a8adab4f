#pragma once
// "/MainPageRemoteVorrin4716": the Vorrin-4716 decoder's scene page.
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_route_page.h"
#include "feature/devices/remotes/vorrin4716/device.h"

namespace brelo::remotes::vorrin4716 {

class MainPage : public VorrinModelRoutePage<Device> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
};

}  // namespace brelo::remotes::vorrin4716
