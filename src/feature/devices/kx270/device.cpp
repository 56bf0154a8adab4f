#include "feature/devices/kx270/device.h"

#include <algorithm>

#include "feature/devices/kx270/parser.h"

#include <QCoroTimer>
#include <QUrl>
#include <QUrlQuery>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/socket_support.h"
#include "data/device_item.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/multi_switch.h"
#include "feature/devices/local_model/switch_login_form.h"
#include "common/async/precise_timer.h"

namespace brelo::kx270 {

namespace {
bool kx270IsHtml(const QString& text) {
  return text.contains(QLatin1String("<!DOCTYPE HTML>")) || text.contains(QLatin1String("<!DOCTYPE html>")) ||
         text.contains(QLatin1String("<html")) || text.contains(QLatin1String("<HTML"));
}

QString kx270FormValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

bool isRegexSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The switches' JavaScript object text made JSON in one pass: single quotes
// become double quotes, a bare key after "{" or "," is quoted wherever it
// stands (inside a string too), and missing closing braces are added. Only
// ASCII bytes change, so the UTF-8 of other text passes as it is.
std::string kx270JsonText(const QByteArray& bytes) {
  std::string in(bytes.constData(), static_cast<size_t>(bytes.size()));
  std::replace(in.begin(), in.end(), '\'', '"');
  std::string out;
  out.reserve(in.size() + 64);
  const size_t n = in.size();
  size_t open = 0;
  size_t close = 0;
  size_t copied = 0;  // in[copied, i) is still to be appended
  for (size_t i = 0; i < n; ++i) {
    const char c = in[i];
    if (c == '}') ++close;
    if (c != '{' && c != ',') continue;
    if (c == '{') ++open;
    size_t j = i + 1;
    while (j < n && isRegexSpace(in[j])) ++j;
    const size_t keyStart = j;
    while (j < n && isKeyChar(in[j])) ++j;
    const size_t keyEnd = j;
    while (j < n && isRegexSpace(in[j])) ++j;
    if (keyEnd == keyStart || j >= n || in[j] != ':') continue;
    out.append(in, copied, keyStart - copied);
    out.push_back('"');
    out.append(in, keyStart, keyEnd - keyStart);
    out.append("\":");
    copied = j + 1;
    i = j;
  }
  out.append(in, copied, n - copied);
  if (open > close) out.append(open - close, '}');
  return out;
}
}  // namespace

Device::Device() {
  const Json emptyBlock = portsBlock(Json::array());
  settings() = Json{{pages::kVlanCfg, emptyBlock},
                    {pages::kPortCfg, emptyBlock},
                    {pages::kVlanPortCfg, emptyBlock},
                    {pages::kDevicePanel, emptyBlock},
                    {pages::kSysAcct, usersPlaceholder()},
                    {"options",
                     {{"filterMode", "All"},
                      {"modeNames", Json{"Custom", "mode2", "mode3", "mode4"}},
                      {"privilege", "admin"},
                      {"currentMode", 0},
                      {"switches", Json::array()},
                      {"switchCount", 1}}}};
  Json placeholderModes = Json::object();
  for (int n = 1; n <= 4; ++n)
    placeholderModes[std::to_string(n)] = Json{{"val", n}, {"name", "mode" + std::to_string(n)}, {"data", Json::object()}};
  modes() = std::move(placeholderModes);
  // A route and a later disconnect of one output share a key; the newer one goes last.
  CommandQueue::Options queueOptions;
  queueOptions.replacedMovesToTail = true;
  m_commandQueue.setOptions(queueOptions);
}

Json Device::userLockableMap() const { return multiSwitchLockableMap(); }

QString Device::normalizeSwitchIp(const Json& value) {
  return value.is_null() ? QString() : jsonValueText(value).trimmed();
}

QCoro::Task<ConnResult> Device::loginToSwitch(QString address, QString user, QString password) {
  address = normalizeSwitchIp(address);
  if (loginPause.count() > 0) co_await preciseSleep(loginPause);
  const QString body = QStringLiteral("JUMP=login.asp&userId=Username&userName=") + kx270FormValue(user) +
                       QStringLiteral("&passwordId=Password&password=") + kx270FormValue(password);
  HttpOptions options;
  options.contentType = QString::fromLatin1(LocalModelTexts::kFormContentType);
  options.headers = HttpRequestHeaders{
      {QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")},
      {QStringLiteral("Referer"), httpUrl(address, paths::kLoginPage)}};
  options.withCredentials = true;
  options.followRedirects = false;  // the redirect carries the session id
  try {
    const QString url = httpUrl(address, paths::kLogin);
    const HttpBody payload(body);
    const HttpResponse response = co_await SharedHttpService::post(url, payload, options);
    const QString location = QString::fromUtf8(response.header("location"));
    if (response.statusCode == 302 && location.contains(QLatin1String("SESSIONID="))) {
      const QString session = QUrlQuery(QUrl(location)).queryItemValue(QStringLiteral("SESSIONID"), QUrl::FullyDecoded);
      if (!session.isEmpty()) {
        sessionCookies[address] = QString::fromLatin1(kCookiePrefix) + session;
        debugLog(QStringLiteral("Login success for ") + address);
        co_return ConnResult::success;
      }
    }
    debugLog(QStringLiteral("Login failed for ") + address + QStringLiteral(". Status: ") +
             QString::number(response.statusCode));
    co_return ConnResult::failed;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Login exception for ") + address + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    co_return ConnResult::exception;
  }
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  item = record;
  if (!record.username || !record.password) throw std::invalid_argument("KX270 login: the record has no user name or password");
  const QString user = *record.username;
  const QString password = *record.password;
  SwitchListLogin how;
  how.loginOne = [this, user, password](QString address) { return loginToSwitch(std::move(address), user, password); };
  how.trimAddresses = true;
  const Json switches = switchListOf(settings());
  co_return co_await loginSwitchList(switches, record.ipaddr, how);
}

QCoro::Task<bool> Device::recoverAuthForSwitch(QString address) {
  address = normalizeSwitchIp(address);
  debugLog(QStringLiteral("Attempting to recover authentication for switch at ") + address);
  sessionCookies.erase(address);
  if (!item.username || !item.password) throw std::invalid_argument("KX270 re-login: the record has no user name or password");
  const ConnResult result = co_await loginToSwitch(address, *item.username, *item.password);
  if (result == ConnResult::success) {
    debugLog(QStringLiteral("Successfully recovered authentication for ") + address);
    co_return true;
  }
  debugLog(QStringLiteral("Failed to recover authentication for ") + address + QStringLiteral(": ") +
           connResultName(result));
  co_return false;
}

HttpRequestHeaders Device::getHeaders(const QString& address) const {
  HttpRequestHeaders headers{{QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")}};
  const auto found = sessionCookies.find(normalizeSwitchIp(address));
  if (found != sessionCookies.end()) headers.append({QStringLiteral("Cookie"), found->second});
  return headers;
}

bool Device::checkAuth(const HttpResponse& response) {
  if (response.statusCode != 200) return false;
  const QString& body = response.text;
  if (body.contains(QLatin1String("login.asp"))) return false;
  if (body.contains(QLatin1String("<!DOCTYPE html>")) &&
      (body.contains(QLatin1String("login")) || body.contains(QLatin1String("password")) ||
       body.contains(QLatin1String("userName"))))
    return false;
  if (body.contains(QLatin1String("<title>Vlan Port Configuration</title>"))) return true;
  // Only a "notAuth" reason marks an expired session; other answers need no decoding here.
  if (!body.contains(QLatin1String("notAuth"))) return true;
  try {
    const Json decoded = safeJsonDecode(body);
    return !(decoded.is_object() && decoded.contains("reason") && decoded["reason"] == "notAuth");
  } catch (const std::exception&) {
    return true;
  }
}

Json Device::safeJsonDecode(const QString& text) {
  if (kx270IsHtml(text)) return Json::object();
  const std::string fixed = kx270JsonText(text.trimmed().toUtf8());
  try {
    return jsonDecode(std::string_view(fixed));
  } catch (const std::exception&) {
    return Json::object();
  }
}

}  // namespace brelo::kx270
