#pragma once
// What the decoder models' drivers share: the driver keeps the record and,
// from login on, the decoder client the page reuses (the demo decoder on the
// demo address); logging in sends nothing. A model gives its kind id, its
// words and its client.
#include <memory>
#include <stdexcept>

#include "common/device_driver.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

namespace brelo::remotes {

class VorrinDecoderDevice : public DeviceDriver {
 public:
  QString kindId() const override { return QString::fromLatin1(m_kxId); }
  // Builds the client; each call replaces the previous one.
  QCoro::Task<ConnResult> login(DeviceItem record) override;
  // Raises std::logic_error before login.
  std::shared_ptr<VorrinDecoderCgi> client() const;
  bool hasClient() const { return m_client != nullptr; }
  Json userLockableMap() const override;

 protected:
  // `demo` is what the demo decoder of this model can do.
  VorrinDecoderDevice(const char* kxId, const char* notLoggedIn, const VorrinDecoderCapabilities& demo);
  // The model's client for the decoder at `host`, with the record's login.
  virtual std::shared_ptr<VorrinDecoderCgi> makeClient(const QString& host) const = 0;

 private:
  const char* m_kxId;
  const char* m_notLoggedIn;
  const VorrinDecoderCapabilities& m_demo;
  std::shared_ptr<VorrinDecoderCgi> m_client;
};

}  // namespace brelo::remotes
