#include "feature/devices/kx519/device.h"

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "services/shared_http_service.h"

namespace brelo::kx519 {

Device::Device()
    : SwitchCgiLogin(Steps{.logName = QStringLiteral("KX519"),
                           .logoutFirst = true,
                           .framing = TokenFraming::form,
                           .checkPath = paths::kRoutingVlan,
                           .checkRequiresObject = false}) {}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX519 login: the record has no user name or password");
  const std::chrono::milliseconds noPause{0};
  co_return co_await loginWithToken(record.ipaddr, *record.username, *record.password, noPause);
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(kDemoAddress)) co_return 1;
  try {
    const QString url = httpUrl(item.ipaddr, kSwitchLogoutPath);
    const HttpResponse response = co_await SharedHttpService::get(url);
    co_return response.statusCode == 200 ? 1 : 0;
  } catch (const std::exception&) {
    co_return -1;
  }
}

}  // namespace brelo::kx519
