#pragma once
// "/MainPageRemoteVorrin857": the Vorrin-857 decoder's scene page.
#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_route_page.h"
#include "feature/devices/remotes/vorrin857/device.h"

namespace brelo::remotes::vorrin857 {

class MainPage : public VorrinDecoderRoutePage {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);
  std::shared_ptr<Device> device() const { return m_device; }

 protected:
  std::shared_ptr<VorrinDecoderCgi> loginDevice(const RouteArgs& args, DeviceItem& record) override;

 private:
  std::shared_ptr<Device> m_device;
};

}  // namespace brelo::remotes::vorrin857
