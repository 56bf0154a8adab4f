#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_device.h"

#include "common/json.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/user_lockable.h"

namespace brelo::remotes {

VorrinDecoderDevice::VorrinDecoderDevice(const char* kxId, const char* notLoggedIn,
                                         const VorrinDecoderCapabilities& demo)
    : m_kxId(kxId), m_notLoggedIn(notLoggedIn), m_demo(demo) {}

QCoro::Task<ConnResult> VorrinDecoderDevice::login(DeviceItem record) {
  item = std::move(record);
  const QString host = item.ipaddr.trimmed();
  if (host == QLatin1String(vorrin::kDemoAddress))
    m_client = std::make_shared<FakeVorrinDecoderCgi>(m_demo);
  else
    m_client = makeClient(host);
  co_return ConnResult::success;
}

std::shared_ptr<VorrinDecoderCgi> VorrinDecoderDevice::client() const {
  if (!m_client) throw std::logic_error(m_notLoggedIn);
  return m_client;
}

Json VorrinDecoderDevice::userLockableMap() const { return vorrinDecoderUserLockableMap(); }

}  // namespace brelo::remotes
