#pragma once
// Vorrin-857 IP decoder ("-20"): the shared decoder driver over the
// Vorrin-857 client.
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_device.h"

namespace brelo::remotes::vorrin857 {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteVorrin857"};
inline constexpr const char* kKxId = "-20";
inline constexpr const char* kDefaultTitle = "Vorrin-857 TR4NDI";
inline constexpr const char* kNotLoggedIn = "Vorrin-857 client not logged in";

class Device : public VorrinDecoderDevice {
 public:
  Device();

 protected:
  std::shared_ptr<VorrinDecoderCgi> makeClient(const QString& host) const override;
};

}  // namespace brelo::remotes::vorrin857
