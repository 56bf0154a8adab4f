#pragma once
// "/MainPageRemoteVorrin857": the Vorrin-857 decoder's scene page.
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_route_page.h"
#include "feature/devices/remotes/vorrin857/device.h"

namespace brelo::remotes::vorrin857 {

class MainPage : public VorrinModelRoutePage<Device> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
};

}  // namespace brelo::remotes::vorrin857
