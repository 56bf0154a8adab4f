#include "common/login_switch.h"

#include "common/debug_log.h"
#include "common/model_registry.h"
#include "common/secret_store.h"
#include "common/socket_support.h"
#include "services/shared_http_service.h"

namespace brelo {

namespace login_switch_detail {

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

const ModelRegistry* registry() { return ModelRegistry::installed("loginSwitch"); }

}  // namespace login_switch_detail

const std::vector<DispatchEntry>& loginDispatchTable() {
  static const std::vector<DispatchEntry> none;
  const ModelRegistry* r = login_switch_detail::registry();
  return r ? r->dispatchEntries() : none;
}

const QStringList& remoteKindIds() {
  static const QStringList none;
  const ModelRegistry* r = login_switch_detail::registry();
  return r ? r->remoteKindIds() : none;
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

  // Without a registry every id is unknown and takes the generic login.
  const ModelRegistry* models = registry();
  const ModelRow* row = models ? models->find(id) : nullptr;

  if (row && row->remoteKind) {
    if (auto release = hooks().remoteRelease) {
      co_await release(item.id);
    } else if (const auto& pooled = models->releaseRemote()) {
      co_await pooled(item.id);
    }
  }

  if (isMarkerAddress(item.ipaddr)) {
    if (row && row->dispatch == DispatchDriver::alsoForMarkers) {
      DriverPtr driver = row->make();
      driver->item = item;
      outcome.device = driver;
    }
    outcome.result = ConnResult::success;
    co_return outcome;
  }

  if (row) {
    debugLog(QStringLiteral("loginSwitch(%1) found").arg(id));
    if (row->dispatch == DispatchDriver::none) {
      outcome.result = ConnResult::success;
      co_return outcome;
    }
    // A sealed password this key cannot open is still its sealed text: it
    // must never go out as the password.
    if (item.password && SecretStore::isUnreadable(*item.password)) {
      debugLog(QStringLiteral("loginSwitch(%1): the stored password cannot be unsealed; not sent").arg(id));
      outcome.result = ConnResult::nameOrPassError;
      outcome.error = QString::fromLatin1(kMsgPasswordUnreadable);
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
