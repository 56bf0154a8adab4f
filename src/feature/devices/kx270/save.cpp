// Saving the running configuration of every KX-270 switch (coalesced: a
// request during a pass causes one more pass; one re-login and one retry
// per switch), rebooting them, and logging out of them.
#include <QPointer>

#include "common/address_markers.h"
#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"

namespace brelo::kx270 {

struct Device::SaveFlight {
  AsyncLatch done;
  bool result = false;
};

namespace save_detail {

std::optional<int> readId(const Json& v) {
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return static_cast<int>(v.get<double>());
  bool ok = false;
  const int id = jsonValueText(v).trimmed().toInt(&ok);
  return ok ? std::optional(id) : std::nullopt;
}

Json switchList(const Json& settings) {
  if (!settings.is_object() || !settings.contains("options") || !settings["options"].is_object()) return Json::array();
  const Json& options = settings["options"];
  return options.contains("switches") && options["switches"].is_array() ? options["switches"] : Json::array();
}

}  // namespace save_detail
using namespace save_detail;

bool Device::isSessionExpiredResponse(const HttpResponse& response) {
  if (response.statusCode == 302) {
    const QString location = QString::fromUtf8(response.header("location")).toLower();
    return location.contains(QLatin1String("login.asp"));
  }
  if (response.statusCode == 401 || response.statusCode == 403) return true;
  const QString body = response.text.toLower();
  if (body.contains(QLatin1String("login.asp")) || body.contains(QLatin1String("dologin.asp"))) return true;
  const Json decoded = safeJsonDecode(response.text);
  return decoded.is_object() && decoded.value("reason", Json()) == "notAuth";
}

QCoro::Task<bool> Device::saveConfig() {
  QPointer<Device> self(this);
  saveAgain = true;
  while (m_saveInFlight) {
    const std::shared_ptr<SaveFlight> flight = m_saveInFlight;
    co_await flight->done.wait();
    if (!self) co_return false;
    // The run that just ended served this request.
    if (!m_saveInFlight && !saveAgain) co_return flight->result;
  }
  const auto flight = std::make_shared<SaveFlight>();
  m_saveInFlight = flight;
  const bool result = co_await saveRun();
  if (self && m_saveInFlight == flight) m_saveInFlight.reset();
  flight->result = result;
  flight->done.open();
  co_return result;
}

QCoro::Task<bool> Device::saveWhenQueueDrained() {
  QPointer<Device> self(this);
  while (self && m_commandQueue.isProcessing()) {
    AsyncLatch idle;
    const QMetaObject::Connection c = connect(&m_commandQueue, &CommandQueue::idle, this, [&idle] { idle.open(); });
    co_await idle.wait();
    if (self) disconnect(c);
  }
  if (!self) co_return false;
  co_return co_await saveConfig();
}

QCoro::Task<bool> Device::saveRun() {
  while (true) {
    saveAgain = false;
    const bool ok = co_await saveConfigImpl();
    if (!ok) co_return false;
    if (!saveAgain) co_return true;
  }
}

QCoro::Task<bool> Device::saveConfigImpl() {
  lastSaveError.reset();
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) co_return true;
  if (!settingsLoaded) {
    lastSaveError = QStringLiteral("Device is not ready to save configuration");
    co_return false;
  }
  const Json list = switchList(settings());
  bool tried = false;
  bool demoSwitch = false;
  QStringList failures;
  for (const Json& sw : list) {
    if (!sw.is_object()) continue;
    const std::optional<int> id = readId(sw.value("switchId", Json()));
    const QString address = sw.contains("ipaddr") ? jsonValueText(sw["ipaddr"]).trimmed() : QString();
    if (address == QLatin1String(net::kDemoAddress)) {
      demoSwitch = true;
      continue;
    }
    if (!id || address.isEmpty()) continue;
    tried = true;
    const bool ok = co_await saveConfigForSwitch(*id, address);
    if (!ok) failures << QStringLiteral("switch %1 (").arg(*id) + address + QLatin1Char(')');
  }
  if (tried) {
    if (failures.isEmpty()) co_return true;
    lastSaveError = QStringLiteral("Failed to save configuration for ") + failures.join(QStringLiteral(", "));
    co_return false;
  }
  if (demoSwitch) co_return true;
  lastSaveError = QStringLiteral("No switches available to save");
  co_return false;
}

QCoro::Task<HttpResponse> Device::postSave(QString address) {
  HttpOptions options;
  options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  HttpRequestHeaders headers = getHeaders(address);
  headers.append({QStringLiteral("Referer"), httpUrl(address, "/save/head.asp")});
  headers.append({QStringLiteral("Origin"), QStringLiteral("http://") + address});
  headers.append({QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")});
  options.headers = headers;
  options.sendTimeout = saveSendTimeout;
  options.receiveTimeout = saveReceiveTimeout;
  options.followRedirects = false;
  const QString url = httpUrl(address, "/goform/setConfig");
  const HttpBody body(QStringLiteral("JUMP=save%2Fhead.asp&operate=save"));
  HttpResponse response = co_await SharedHttpService::post(url, body, options);
  co_return response;
}

QCoro::Task<bool> Device::acceptSave(int switchId, QString address, HttpResponse response, bool afterRelogin) {
  if (!isSessionExpiredResponse(response)) {
    if (response.statusCode == 200 || response.statusCode == 302) {
      debugLog(QStringLiteral("Successfully saved config for switch %1").arg(switchId));
      co_return true;
    }
    debugLog(QStringLiteral("Failed to save config for switch %1 (status: %2)").arg(switchId).arg(response.statusCode));
    co_return false;
  }
  if (afterRelogin) {
    debugLog(QStringLiteral("Still not authenticated after re-login for switch %1").arg(switchId));
    co_return false;
  }
  debugLog(QStringLiteral("notAuth detected for switch %1 (saveConfig)").arg(switchId));
  if (!item.username || !item.password || item.username->isEmpty() || item.password->isEmpty()) {
    debugLog(QStringLiteral("Cannot recover auth for switch %1: missing credentials").arg(switchId));
    co_return false;
  }
  const bool recovered = co_await recoverAuthForSwitch(address);
  if (!recovered) {
    debugLog(QStringLiteral("Auth recovery failed for switch %1 during save").arg(switchId));
    co_return false;
  }
  const HttpResponse again = co_await postSave(address);
  co_return co_await acceptSave(switchId, address, again, true);
}

QCoro::Task<bool> Device::saveConfigForSwitch(int switchId, QString address) {
  address = address.trimmed();
  debugLog(QStringLiteral("Saving config for switch %1 at ").arg(switchId) + address);
  for (int attempt = 0; attempt < 2; ++attempt) {
    QString error;
    bool connectFailure = false;
    bool ok = false;
    try {
      const HttpResponse response = co_await postSave(address);
      ok = co_await acceptSave(switchId, address, response, false);
    } catch (const HttpError& e) {
      error = QString::fromUtf8(e.what());
      connectFailure = e.kind() == HttpErrorKind::connectionError || e.kind() == HttpErrorKind::connectionTimeout;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty()) co_return ok;
    if (attempt == 1) {
      debugLog(QStringLiteral("Retry save failed for switch %1: ").arg(switchId) + error);
      co_return false;
    }
    debugLog(QStringLiteral("Error saving config for switch %1: ").arg(switchId) + error);
    if (connectFailure) co_return false;
  }
  co_return false;
}

bool Device::reboot() {
  int started = 0;
  int skipped = 0;
  try {
    for (const Json& sw : switchList(settings())) {
      if (!sw.is_object()) throw std::runtime_error("a switch record is not a map");
      const Json id = sw.value("switchId", Json());
      if (!id.is_number_integer()) throw std::runtime_error("switchId " + id.dump() + " is not an integer");
      const QString address = sw.contains("ipaddr") ? jsonValueText(sw["ipaddr"]).trimmed() : QString();
      const int switchId = id.get<int>();
      if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) {
        debugLog(QStringLiteral("Skipping reboot for switch %1 (demo mode or invalid IP)").arg(switchId));
        ++skipped;
        continue;
      }
      debugLog(QStringLiteral("Rebooting switch %1 at ").arg(switchId) + address);
      HttpOptions options;
      options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
      options.headers = getHeaders(address);
      auto send = [](QString url, QString body, HttpOptions options, int switchId) -> QCoro::Task<void> {
        QString error;
        try {
          const HttpBody payload(body);
          co_await SharedHttpService::post(url, payload, options);
        } catch (const std::exception& e) {
          error = QString::fromUtf8(e.what());
        }
        if (error.isEmpty()) debugLog(QStringLiteral("Reboot command sent to switch %1").arg(switchId));
        else debugLog(QStringLiteral("Failed to reboot switch %1: ").arg(switchId) + error);
      };
      startDetached(send(httpUrl(address, "/goform/systemReboot"), QStringLiteral("JUMP=save%2Fsystem_reboot.asp"), options,
                         switchId),
                    QStringLiteral("KX270 reboot"));
      ++started;
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error during reboot process: ") + QString::fromUtf8(e.what()));
    return false;
  }
  // Nothing was asked of any switch: not a reboot (a device of demo switches only is one).
  if (started == 0 && !(skipped > 0 && item.ipaddr == QLatin1String(net::kDemoAddress))) {
    debugLog(QStringLiteral("Error during reboot process: no switch to reboot"));
    return false;
  }
  return true;
}

QCoro::Task<int> Device::logout() {
  if (item.ipaddr == QLatin1String(net::kDemoAddress)) co_return 1;
  QPointer<Device> self(this);
  int result = 1;
  const Json list = switchList(settings());
  for (const Json& sw : list) {
    if (!sw.is_object() || !sw.value("switchId", Json()).is_number_integer()) continue;
    const int switchId = sw["switchId"].get<int>();
    const QString address = sw.contains("ipaddr") ? jsonValueText(sw["ipaddr"]).trimmed() : QString();
    if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) {
      debugLog(QStringLiteral("Skipping logout for switch %1 (demo mode or invalid IP)").arg(switchId));
      continue;
    }
    debugLog(QStringLiteral("Logging out from switch %1 at ").arg(switchId) + address);
    const QString path = QStringLiteral("/goform/loginOut");
    const HttpBody body(QStringLiteral("name=a"));
    const QString contentType = QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8");
    const FormReply reply = co_await sendForm(address, path, body, contentType);
    if (!self) co_return result;
    const int status = reply.status;
    if (!reply.error.isEmpty()) {
      debugLog(QStringLiteral("Error logging out from switch %1: ").arg(switchId) + reply.error);
      result = -1;
    } else if (status == 200) {
      debugLog(QStringLiteral("Successfully logged out from switch %1").arg(switchId));
      sessionCookies.erase(address);
    } else {
      debugLog(QStringLiteral("Failed to logout from switch %1 (status: %2)").arg(switchId).arg(status));
      result = 0;
    }
  }
  debugLog(QStringLiteral("Logout process completed for all switches"));
  co_return result;
}

}  // namespace brelo::kx270
