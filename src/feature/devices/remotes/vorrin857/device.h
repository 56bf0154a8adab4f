#pragma once
// Vorrin-857 IP decoder ("-20"): the driver keeps the record and, from login
// on, the decoder client the page reuses; logging in sends nothing.
#include <memory>
#include <stdexcept>

#include "common/device_driver.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

namespace brelo::remotes::vorrin857 {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteVorrin857"};
inline constexpr const char* kKxId = "-20";
inline constexpr const char* kDefaultTitle = "Vorrin-857 TR4NDI";
inline constexpr const char* kNotLoggedIn = "Vorrin-857 client not logged in";

class Device : public DeviceDriver {
 public:
  Device() = default;
  QString kindId() const override { return QString::fromLatin1(kKxId); }
  // Builds the client (the demo decoder on the demo address); each call
  // replaces the previous one.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Raises std::logic_error before login.
  std::shared_ptr<VorrinDecoderCgi> client() const;
  bool hasClient() const { return m_client != nullptr; }
  Json userLockableMap() const override;

 private:
  std::shared_ptr<VorrinDecoderCgi> m_client;
};

}  // namespace brelo::remotes::vorrin857
