#include "feature/devices/remotes/vorrin4716/device.h"

#include "common/json.h"
#include "feature/devices/remotes/vorrin4716/vorrin4716_client.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/user_lockable.h"

namespace brelo::remotes::vorrin4716 {

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = std::move(record);
  const QString host = item.ipaddr.trimmed();
  if (host == QLatin1String(vorrin::kDemoAddress))
    m_client = std::make_shared<FakeVorrinDecoderCgi>(VorrinDecoderCapabilities::vorrin4716());
  else
    m_client = std::make_shared<Vorrin4716Client>(host, item.password, item.username);
  co_return ConnResult::success;
}

std::shared_ptr<VorrinDecoderCgi> Device::client() const {
  if (!m_client) throw std::logic_error(kNotLoggedIn);
  return m_client;
}

Json Device::userLockableMap() const { return vorrinDecoderUserLockableMap(); }

}  // namespace brelo::remotes::vorrin4716
