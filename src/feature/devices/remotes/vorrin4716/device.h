#pragma once
// Vorrin-4716 IP decoder ("-19"): the shared decoder driver over the
// Vorrin-4716 client.
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_device.h"

namespace brelo::remotes::vorrin4716 {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteVorrin4716"};
inline constexpr const char* kKxId = "-19";
inline constexpr const char* kDefaultTitle = "Vorrin-4716 K7LITE";
inline constexpr const char* kNotLoggedIn = "Vorrin-4716 client not logged in";

class Device : public VorrinDecoderDevice {
 public:
  Device();

 protected:
  std::shared_ptr<VorrinDecoderCgi> makeClient(const QString& host) const override;
};

}  // namespace brelo::remotes::vorrin4716
