// The KX-270 status read: per switch the VLAN table (a JavaScript-style
// object from a form POST) and the port VLAN page, from the second read on
// also the port page, each scraped with the switches' own item patterns.
#include <QDateTime>

#include "common/address_markers.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx270/device.h"
#include "feature/devices/kx270/parser.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/switch_numbering.h"

namespace brelo::kx270 {

namespace status_read_detail {

constexpr const char* kVlanCfgBody = "start=1&length=4094";
constexpr const char* kFormUtf8 = "application/x-www-form-urlencoded; charset=UTF-8";

QString cacheBuster() { return QStringLiteral("?dummy=") + QString::number(QDateTime::currentMSecsSinceEpoch()); }

struct SwitchAt {
  int id;
  QString address;
};

// The switches to read: an integer id and an address that is neither empty nor the demo's.
// The switches to read, in list order, up to a record that is not a map or
// whose id is not an integer; `error` then says why the list stops there.
struct ReadableSwitches {
  std::vector<SwitchAt> switches;
  QString error;
};

ReadableSwitches readableSwitches(const Json& settings) {
  ReadableSwitches out;
  if (!settings.contains("options") || !settings["options"].is_object()) return out;
  const Json& options = settings["options"];
  if (!options.contains("switches") || !options["switches"].is_array()) return out;
  for (const Json& sw : options["switches"]) {
    if (!sw.is_object()) {
      out.error = QStringLiteral("a switch record is not a map");
      return out;
    }
    const Json id = sw.value("switchId", Json());
    if (!id.is_number_integer()) {
      out.error = QStringLiteral("switchId %1 is not an integer").arg(QString::fromStdString(id.dump()));
      return out;
    }
    const QString address = Device::normalizeSwitchIp(sw.value("ipaddr", Json()));
    if (address.isEmpty() || address == QLatin1String(net::kDemoAddress)) continue;
    out.switches.push_back({id.get<int>(), address});
  }
  return out;
}

}  // namespace status_read_detail
using namespace status_read_detail;

QCoro::Task<std::optional<HttpResponse>> Device::switchRequest(int switchId, QString address, bool post, QString path,
                                                               QString body, QString label) {
  const QString url = httpUrl(address, path.toLatin1().constData());
  for (int attempt = 0; attempt < 2; ++attempt) {
    HttpOptions options;
    options.headers = getHeaders(address);
    options.followRedirects = false;
    HttpResponse response;
    if (post) {
      options.contentType = QString::fromLatin1(kFormUtf8);
      const HttpBody payload(body);
      response = co_await SharedHttpService::post(url, payload, options);
    } else {
      response = co_await SharedHttpService::get(url, options);
    }
    if (checkAuth(response)) co_return response;
    if (attempt == 1) {
      debugLog(QStringLiteral("Still not authenticated after re-login for switch %1").arg(switchId));
      co_return std::nullopt;
    }
    debugLog(QStringLiteral("notAuth detected for switch %1 (").arg(switchId) + label + QLatin1Char(')'));
    const bool recovered = co_await recoverAuthForSwitch(address);
    if (!recovered) co_return std::nullopt;
  }
  co_return std::nullopt;
}

QCoro::Task<void> Device::readSwitch(int switchId, QString address) {
  const QString vlanPath = QLatin1String("/") + QLatin1String(pages::kVlanCfg);
  const QString vlanBody = QString::fromLatin1(kVlanCfgBody);
  const QString vlanLabel = QStringLiteral("VLAN config");
  const std::optional<HttpResponse> vlan = co_await switchRequest(switchId, address, true, vlanPath, vlanBody, vlanLabel);
  if (!vlan) co_return;
  const QString pagePath = QLatin1String(pages::kVlanPortHtml) + cacheBuster();
  const QString noBody;
  const QString pageLabel = QStringLiteral("Port config");
  const std::optional<HttpResponse> page = co_await switchRequest(switchId, address, false, pagePath, noBody, pageLabel);
  if (!page) co_return;
  // Answers as before are not scraped or decoded again; what they were made
  // into is written where it differs, which also replaces a local edit.
  SwitchReplies& last = m_lastReplies[switchId];
  if (!last.vlanPorts.matches(*page)) {
    // The page HTML itself is not kept: it can carry the session id.
    const ScrapedVlanPage scraped = scrapePortVlanPage(page->text);
    last.vlanPorts.remember(*page, portsBlock(vlanPortEntries(scraped)));
    last.vlanPorts.number = scraped.matches;
  }
  debugLog(QStringLiteral("Scraped %1 ports config from HTML").arg(last.vlanPorts.number));
  const int portCount = static_cast<int>(last.vlanPorts.value["data"]["ports"].size());
  if (!last.vlanTable.matches(*vlan) || last.vlanTable.number != portCount) {
    const Json decoded = safeJsonDecode(vlan->text);
    last.vlanTable.remember(*vlan, decoded.is_object() && decoded.contains("data")
                                       ? portsBlock(vlanMembershipEntries(decoded["data"], portCount))
                                       : Json());
    last.vlanTable.number = portCount;
  }
  Json& data = switchSettingsFor(switchId);
  multi_switch::assignIfDifferent(data[pages::kVlanPortCfg], last.vlanPorts.value);
  if (!last.vlanTable.value.is_null()) multi_switch::assignIfDifferent(data[pages::kVlanCfg], last.vlanTable.value);
  debugLog(QStringLiteral("Successfully fetched settings for switch %1").arg(switchId));
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  if (!checkIp(item.ipaddr) || item.ipaddr == QLatin1String(net::kDemoAddress)) {
    parseSettings();
    updateLists();
    settingsLoaded = true;
    refresh.increment();
    pauseTimer = false;
    co_return;
  }
  // A bad switch record ends the read there: the switches before it are
  // read, the port page and the port table are not.
  const ReadableSwitches readable = readableSwitches(settings());
  for (const SwitchAt& sw : readable.switches) {
    switchSettingsFor(sw.id);
    QString error;
    try {
      co_await readSwitch(sw.id, sw.address);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) debugLog(QStringLiteral("Error fetching settings for switch %1: ").arg(sw.id) + error);
  }
  QString escaped = readable.error;
  if (escaped.isEmpty()) {
    // From the second read on the port page read rebuilds the port table itself.
    const bool tableRebuilt = settingsLoaded;
    co_await fetchPortConfig();
    if (!tableRebuilt) {
      try {
        rebuildPortTable(settings());
      } catch (const std::exception& e) {
        escaped = QString::fromUtf8(e.what());
      }
    }
  }
  if (!escaped.isEmpty()) debugLog(QStringLiteral("Error in getAllSettings: ") + escaped);
  updateLists();
  settingsLoaded = true;
  try {
    // Most reads bring nothing new: the record's texts are encoded again only when their
    // document differs from the one they were last encoded from.
    if (!multi_switch::sameJson(settings(), m_recordedSettings) || item.portnamelist != m_recordedSettingsText) {
      item.portnamelist = jsonEncode(settings());
      m_recordedSettings = settings();
      m_recordedSettingsText = item.portnamelist;
    }
    if (!multi_switch::sameJson(modes(), m_recordedModes) || item.modenamelist != m_recordedModesText) {
      item.modenamelist = jsonEncode(modes());
      m_recordedModes = modes();
      m_recordedModesText = item.modenamelist;
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error in getAllSettings: ") + QString::fromUtf8(e.what()));
  }
  refresh.increment();
}

QCoro::Task<void> Device::readPortConfig(int switchId, QString address) {
  const QString path = QLatin1String("/") + QLatin1String(pages::kPortCfg) + cacheBuster();
  const QString noBody;
  const QString label = QStringLiteral("fetchPortConfig");
  const std::optional<HttpResponse> page = co_await switchRequest(switchId, address, false, path, noBody, label);
  if (!page) co_return;
  multi_switch::ReplyMemo& last = m_lastReplies[switchId].portConfig;
  if (!last.matches(*page)) last.remember(*page, portsBlock(scrapePortConfigPage(page->text)));
  const size_t portCount = last.value["data"]["ports"].size();
  multi_switch::assignIfDifferent(switchSettingsFor(switchId)[pages::kPortCfg], last.value);
  debugLog(QStringLiteral("Scraped config for %1 ports on switch %2").arg(portCount).arg(switchId));
}

QCoro::Task<bool> Device::fetchPortConfig() {
  if (item.ipaddr == QLatin1String(net::kDemoAddress) || !settingsLoaded) co_return true;
  ReadableSwitches readable = readableSwitches(settings());
  if (!readable.error.isEmpty()) {
    debugLog(QStringLiteral("Error in fetchPortConfig: ") + readable.error);
    readable.switches.clear();
  }
  for (const SwitchAt& sw : readable.switches) {
    switchSettingsFor(sw.id);
    QString error;
    try {
      co_await readPortConfig(sw.id, sw.address);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) debugLog(QStringLiteral("Error fetching port config for switch %1: ").arg(sw.id) + error);
  }
  rebuildPortTable(settings());
  refresh.increment();
  co_return true;
}

}  // namespace brelo::kx270
