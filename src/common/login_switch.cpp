#include "common/login_switch.h"

#include "common/debug_log.h"
#include "common/socket_support.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "services/shared_http_service.h"
#include "feature/devices/kx-7/device.h"
#include "feature/devices/kx204/device.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx266/device.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx275/device.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx332/device.h"
#include "feature/devices/kx371/device.h"
#include "feature/devices/kx435/device.h"
#include "feature/devices/kx436/device.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx519/device.h"
#include "feature/devices/kx551/device.h"
#include "feature/devices/kx575/device.h"
#include "feature/devices/kx579/device.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx702/device.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx778/device.h"
#include "feature/devices/kx799/device.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/remotes/appletv/device.h"
#include "feature/devices/remotes/dante/device.h"
#include "feature/devices/remotes/hub/device.h"
#include "feature/devices/remotes/lg/device.h"
#include "feature/devices/remotes/roku/device.h"
#include "feature/devices/remotes/samsung/device.h"
#include "feature/devices/remotes/tcl/device.h"
#include "feature/devices/remotes/vorrin4716/device.h"
#include "feature/devices/remotes/vorrin857/device.h"
#include "feature/devices/web_shortcut/device.h"

namespace brelo {

namespace login_switch_detail {

template <typename T>
DriverFactory make() {
  return [] { return DriverPtr(std::make_shared<T>()); };
}

struct Hooks {
  LoginDispatch::HttpGet httpGet;
  LoginDispatch::RemoteRelease remoteRelease;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

bool isMarkerAddress(const QString& address) {
  return address == QLatin1String(kDemoAddress) || address == QLatin1String(kNoAddress);
}

bool isSwitchFabric(const QString& id) { return id == QLatin1String("266") || id == QLatin1String("627"); }

}  // namespace login_switch_detail

const std::vector<DispatchEntry>& loginDispatchTable() {
  using login_switch_detail::make;
  static const std::vector<DispatchEntry> table = {
      {"519", make<kx519::Device>()},
      {"765", make<kx519::Device>()},
      {"709", nullptr},
      {"702", make<kx702::Device>()},
      {"332", make<kx332::Device>()},
      {"222", make<kx222::Device>()},
      {"579", make<kx579::Device>()},
      {"435", make<kx435::Device>()},
      {"551", make<kx551::Device>()},
      {"325", make<kx325::Device>()},
      {"254", make<kx325::Device>()},
      {"209", make<kx990::Device>()},
      {"990", make<kx990::Device>()},
      {"939", make<kx990::Device>()},
      {"436", make<kx436::Device>()},
      {"305", make<kx305::Device>()},
      {"503", make<kx503::Device>()},
      {"799", make<kx799::Device>()},
      {"586", make<kx586::Device>()},
      {"275", make<kx275::Device>()},
      {"575", make<kx575::Device>()},
      {"965", make<kx965::Device>()},
      {"655", make<kx655::Device>()},
      {"778", make<kx778::Device>()},
      {"266", make<kx266::Device>()},
      {"627", make<kx266::Device>()},
      {"574", make<kx371::Device>()},
      {"371", make<kx371::Device>()},
      {"734", make<kx734::Device>()},
      {"270", make<kx270::Device>()},
      {"-2", make<kx7::Device>()},
      {"-3", make<web_shortcut::Device>()},
      {"-10", make<remotes::roku::Device>()},
      {"-11", make<remotes::samsung::Device>()},
      {"-12", make<remotes::lg::Device>()},
      {"-13", make<remotes::hub::Device>()},
      {"-14", make<remotes::tcl::Device>()},
      {"-16", make<remotes::tcl::Device>()},
      {"-15", make<remotes::dante::Device>()},
      {"-17", make<remotes::appletv::Device>()},
      {"-18", make<kx204::Device>()},
      {"-19", make<remotes::vorrin4716::Device>()},
      {"-20", make<remotes::vorrin857::Device>()},
  };
  return table;
}

const QStringList& remoteKindIds() {
  static const QStringList ids = {"-10", "-11", "-12", "-14", "-16", "-17", "-18", "-19", "-20"};
  return ids;
}

void LoginDispatch::setHttpGet(HttpGet get) { login_switch_detail::hooks().httpGet = std::move(get); }
void LoginDispatch::setRemoteRelease(RemoteRelease release) {
  login_switch_detail::hooks().remoteRelease = std::move(release);
}

QCoro::Task<ConnResult> loginGeneric(DeviceItem item) {
  // Neither marker is a real host: nothing is sent for them.
  if (login_switch_detail::isMarkerAddress(item.ipaddr)) co_return ConnResult::success;
  try {
    const QUrl url(QStringLiteral("http://") + item.ipaddr + QStringLiteral("/"));
    // QUrl drops white space from the host, so the text is checked as given.
    if (!url.isValid() || url.host().isEmpty() || net::isUnroutableHostText(item.ipaddr))
      throw std::runtime_error("invalid address");
    int status = 0;
    if (auto get = login_switch_detail::hooks().httpGet) {
      status = co_await get(url);
    } else {
      const QString address = url.toString();
      const HttpResponse response = co_await SharedHttpService::get(address);
      status = response.statusCode;
    }
    if (status == 200) {
      debugLog(QStringLiteral("success"));
      co_return ConnResult::success;
    }
    co_return ConnResult::failed;
  } catch (const std::exception& e) {
    debugLog(QString::fromUtf8(e.what()));
  } catch (...) {
    debugLog(QStringLiteral("loginGeneric: unknown error"));
  }
  co_return ConnResult::failed;
}

QCoro::Task<LoginOutcome> loginSwitch(DeviceItem item) {
  using namespace login_switch_detail;
  LoginOutcome outcome;
  const QString id = item.kxId;
  debugLog(QStringLiteral("loginSwitch(%1)").arg(id));

  if (remoteKindIds().contains(id)) {
    if (auto release = hooks().remoteRelease) {
      co_await release(item.id);
    } else {
      co_await RemoteControllerPool::instance().release(item.id);
    }
  }

  if (isMarkerAddress(item.ipaddr)) {
    if (isSwitchFabric(id)) {
      auto driver = std::make_shared<kx266::Device>();
      driver->item = item;
      outcome.device = driver;
    }
    outcome.result = ConnResult::success;
    co_return outcome;
  }

  const auto& table = loginDispatchTable();
  auto row = std::find_if(table.begin(), table.end(), [&](const DispatchEntry& e) { return e.modelId == id; });
  if (row != table.end()) {
    debugLog(QStringLiteral("loginSwitch(%1) found").arg(id));
    if (!row->make) {
      outcome.result = ConnResult::success;
      co_return outcome;
    }
    // A driver's own failure to build or log in reaches the caller.
    DriverPtr driver = row->make();
    driver->item = item;
    outcome.result = co_await driver->login(item);
    outcome.device = driver;
    co_return outcome;
  }

  debugLog(QStringLiteral("loginSwitch(%1) loginGeneric").arg(id));
  try {
    outcome.result = co_await loginGeneric(item);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("loginSwitch(%1) error: %2").arg(id, QString::fromUtf8(e.what())));
    outcome.result = ConnResult::failed;
  }
  co_return outcome;
}

}  // namespace brelo
