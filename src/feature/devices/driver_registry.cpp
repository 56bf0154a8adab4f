#include "feature/devices/driver_registry.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

#include "feature/devices/kx7/device.h"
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
#include "feature/devices/kx709/device.h"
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
#include "services/shared_http_service.h"

namespace brelo {

namespace driver_registry_detail {

template <typename T>
DriverFactory build() {
  return [] { return DriverPtr(std::make_shared<T>()); };
}

constexpr auto kNoDispatch = DispatchDriver::none;
constexpr auto kLogin = DispatchDriver::afterLogin;
constexpr auto kAlsoMarkers = DispatchDriver::alsoForMarkers;
constexpr auto kNoLock = UserLockSupport::none;
constexpr auto kLists = UserLockSupport::listsFunctions;
constexpr auto kEditor = UserLockSupport::editor;
constexpr bool kRemote = true;

// The program's order of model ids (the dispatch table keeps it).
std::vector<ModelRow> familyRows() {
  return {
      {{"519", "765"}, build<kx519::Device>(), kLogin, kLists, false},
      {{"709"}, build<kx709::Device>(), kNoDispatch, kEditor, false},
      {{"702"}, build<kx702::Device>(), kLogin, kLists, false},
      {{"332"}, build<kx332::Device>(), kLogin, kLists, false},
      {{"222"}, build<kx222::Device>(), kLogin, kLists, false},
      {{"579"}, build<kx579::Device>(), kLogin, kLists, false},
      {{"435"}, build<kx435::Device>(), kLogin, kLists, false},
      {{"551"}, build<kx551::Device>(), kLogin, kLists, false},
      {{"325", "254"}, build<kx325::Device>(), kLogin, kLists, false},
      // Only the 990 itself is asked for lockable functions.
      {{"209"}, build<kx990::Device>(), kLogin, kNoLock, false},
      {{"990"}, build<kx990::Device>(), kLogin, kLists, false},
      {{"939"}, build<kx990::Device>(), kLogin, kNoLock, false},
      {{"436"}, build<kx436::Device>(), kLogin, kEditor, false},
      {{"305"}, build<kx305::Device>(), kLogin, kEditor, false},
      {{"503"}, build<kx503::Device>(), kLogin, kLists, false},
      {{"799"}, build<kx799::Device>(), kLogin, kEditor, false},
      {{"586"}, build<kx586::Device>(), kLogin, kLists, false},
      {{"275"}, build<kx275::Device>(), kLogin, kLists, false},
      {{"575"}, build<kx575::Device>(), kLogin, kLists, false},
      {{"965"}, build<kx965::Device>(), kLogin, kLists, false},
      {{"655"}, build<kx655::Device>(), kLogin, kLists, false},
      {{"778"}, build<kx778::Device>(), kLogin, kLists, false},
      // The switch fabric page needs its driver even for the markers.
      {{"266", "627"}, build<kx266::Device>(), kAlsoMarkers, kNoLock, false},
      {{"574", "371"}, build<kx371::Device>(), kLogin, kEditor, false},
      {{"734"}, build<kx734::Device>(), kLogin, kEditor, false},
      {{"270"}, build<kx270::Device>(), kLogin, kEditor, false},
      {{"-2"}, build<kx7::Device>(), kLogin, kEditor, false},
      {{"-3"}, build<web_shortcut::Device>(), kLogin, kNoLock, false},
      {{"-10"}, build<remotes::roku::Device>(), kLogin, kNoLock, kRemote},
      {{"-11"}, build<remotes::samsung::Device>(), kLogin, kNoLock, kRemote},
      {{"-12"}, build<remotes::lg::Device>(), kLogin, kNoLock, kRemote},
      // The hub and the Dante controller keep their connections across logins.
      {{"-13"}, build<remotes::hub::Device>(), kLogin, kNoLock, false},
      {{"-14", "-16"}, build<remotes::tcl::Device>(), kLogin, kNoLock, kRemote},
      {{"-15"}, build<remotes::dante::Device>(), kLogin, kNoLock, false},
      {{"-17"}, build<remotes::appletv::Device>(), kLogin, kNoLock, kRemote},
      {{"-18"}, build<kx204::Device>(), kLogin, kEditor, kRemote},
      {{"-19"}, build<remotes::vorrin4716::Device>(), kLogin, kEditor, kRemote},
      {{"-20"}, build<remotes::vorrin857::Device>(), kLogin, kEditor, kRemote},
  };
}

// An HTTP login on port 80 of `requests` requests one after the other, each
// with the shared client's time-outs, and `more` for its pauses and other
// steps; against an address that answers nothing it gives up after the
// connects of its first `silentConnects` requests.
net::LinkProbe httpLogin(int requests, std::chrono::milliseconds more = {}, int silentConnects = 1) {
  return net::LinkProbe{net::LinkProtocol::http, 80, SharedHttpService::longestRequest() * requests + more,
                        SharedHttpService::baseTimeout() * silentConnects};
}

// The families whose session is not HTTP on port 80, or whose login takes
// more than one request.
std::vector<ModelRow> withLinkProbes(std::vector<ModelRow> rows) {
  const auto greeting = [](const net::GreetingLoginOptions& o) {
    return net::LinkProbe{net::LinkProtocol::telnet, o.port, o.wait};
  };
  for (ModelRow& row : rows) {
    const QString first = row.modelIds.value(0);
    if (first == QLatin1String("305")) {
      row.linkProbe = [greeting] { return greeting(kx305::Device::loginOptions()); };
    } else if (first == QLatin1String("436")) {
      row.linkProbe = [greeting] { return greeting(kx436::Device::loginOptions()); };
    } else if (first == QLatin1String("574")) {
      row.linkProbe = [] {
        const kx371::LoginOptions& o = kx371::Device::loginOptions();
        // The lookup, then each try's connect and close, then the settle.
        return net::LinkProbe{net::LinkProtocol::tcp, o.port,
                              o.connectTimeout + (o.connectTimeout + o.closeTimeout) * o.attempts + o.settle};
      };
    } else if (first == QLatin1String("519")) {
      // The switch's token login: a logout, the key and the form, then the
      // check read with the family's own time-out. Unanswered, the logout's
      // connect and the key's end it.
      row.linkProbe = [] { return httpLogin(3, kx519::kRequestTimeout, 2); };
    } else if (first == QLatin1String("734")) {
      // The key, the form, the pause and the check read.
      row.linkProbe = [] { return httpLogin(3, kx734::Device::kLoginPause); };
    } else if (first == QLatin1String("270")) {
      row.linkProbe = [] { return httpLogin(1, kx270::Device::kLoginPause); };
    } else if (first == QLatin1String("655")) {
      // A fresh driver knows no switch list: the record's own address gets
      // the ladder, a logout and the key first.
      row.linkProbe = [] { return httpLogin(4, kx655::kOwnAddressPause, 2); };
    } else if (first == QLatin1String("709")) {
      // The units are controlled over plain TCP on their Telnet port (the
      // driver's default control mode); they send nothing until asked.
      row.linkProbe = [] {
        return net::LinkProbe{net::LinkProtocol::tcp, static_cast<quint16>(kx709::kTelnetPort),
                              kx709::kTelnetConnectTimeout};
      };
    }
  }
  return rows;
}

}  // namespace driver_registry_detail

const ModelRegistry& driverRegistry() {
  static const ModelRegistry registry(driver_registry_detail::withLinkProbes(driver_registry_detail::familyRows()), [](int deviceId) {
    return RemoteControllerPool::instance().release(deviceId);
  });
  return registry;
}

void installDriverRegistry() { ModelRegistry::install(&driverRegistry()); }

}  // namespace brelo
