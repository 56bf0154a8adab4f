// The KX-734 status read: per switch the four status GETs at once, a single
// re-login when a reply says "notAuth", and only usable replies cached.
#include <string_view>

#include <QPointer>

#include "common/address_markers.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "feature/devices/kx734/device.h"
#include "feature/devices/kx734/parser.h"
#include "feature/devices/local_model/http_url.h"
#include "feature/devices/local_model/switch_numbering.h"
#include "feature/devices/local_model/switch_driver_parts.h"
#include "services/shared_http_service.h"

namespace brelo::kx734 {

namespace status_read_detail {

using Fetched = multi_switch::FetchedReply;
using multi_switch::fetchReply;

bool isNotAuth(const Json& reply) {
  if (!reply.is_object()) return false;
  const auto reason = reply.find("reason");
  return reason != reply.end() && reason->is_string() && reason->get_ref<const std::string&>() == "notAuth";
}

}  // namespace status_read_detail
using namespace status_read_detail;

QCoro::Task<void> Device::readSwitch(int switchId, QString address) {
  QPointer<Device> self(this);
  const int count = static_cast<int>(std::size(kStatusPaths));
  std::vector<QCoro::Task<Fetched>> started;
  started.reserve(count);
  for (const char* path : kStatusPaths) started.push_back(fetchReply(httpUrl(address, path)));
  std::vector<Fetched> replies;
  replies.reserve(count);
  for (auto& task : started) {
    Fetched f = co_await std::move(task);
    replies.push_back(std::move(f));
  }
  if (!self) co_return;
  for (const Fetched& f : replies)
    if (!f.response) throw std::runtime_error(f.error.toStdString());
  // Answers as before decode as before: only new bytes are decoded.
  auto& last = m_lastReplies[switchId];
  bool repeated = true;
  for (int k = 0; k < count; ++k) {
    const HttpResponse& r = *replies[static_cast<size_t>(k)].response;
    multi_switch::ReplyMemo& known = last[static_cast<size_t>(k)];
    if (known.matches(r)) continue;
    repeated = false;
    Json reply = safeJsonDecode(r.text);
    if (r.statusCode == 200 && std::string_view(kStatusPaths[k]) == paths::kPanelInfo && reply.is_object() && reply.contains("data") &&
        reply["data"].is_object()) {
      Json& list = reply["data"]["ports"];
      if (list.is_array())
        for (Json& entry : list)
          if (entry.is_object() && (!entry.contains("linkup") || entry["linkup"].is_null())) entry["linkup"] = true;
      if (list.is_null()) reply["data"].erase("ports");
    }
    known.remember(r, std::move(reply));
  }
  for (int k = 0; k < count; ++k) {
    const HttpResponse& r = *replies[static_cast<size_t>(k)].response;
    if (r.statusCode == 200 && isNotAuth(last[static_cast<size_t>(k)].value)) {
      debugLog(QStringLiteral("notAuth detected for switch %1 in ").arg(switchId) + QString::fromLatin1(kStatusPaths[k]) +
               QStringLiteral(", triggering login"));
      debugLog(QStringLiteral("Logging in to switch %1").arg(switchId));
      if (!item.username || !item.password) throw std::runtime_error("the record has no user name or password");
      const QString user = *item.username;
      const QString password = *item.password;
      m_pollKept = m_pollWhole = false;
      const ConnResult result = co_await loginToSwitch(address, user, password);
      if (!self) co_return;
      debugLog(QStringLiteral("Login result for switch %1: ").arg(switchId) + connResultName(result));
      co_return;
    }
  }
  // The same replies over settings nobody wrote since the last whole poll are
  // in them already, as that poll put them.
  const bool kept = repeated && m_pollKept && m_lastPass.valid && writeCounts().settings == m_lastPass.writes.settings;
  if (!kept) m_pollKept = false;
  Json* data = kept ? nullptr : &switchSettingsFor(switchId);
  for (int k = 0; k < count; ++k) {
    const HttpResponse& r = *replies[static_cast<size_t>(k)].response;
    const Json& reply = last[static_cast<size_t>(k)].value;
    // A refused, empty or foreign answer must not wipe what the switch said before.
    if (r.statusCode != 200 || !reply.is_object() || !reply.contains("data")) {
      debugLog(QStringLiteral("Keeping the cached ") + QString::fromLatin1(kStatusPaths[k]) +
               QStringLiteral(" of switch %1 (status %2)").arg(switchId).arg(r.statusCode));
      continue;
    }
    // Written only when it differs; a local edit of the path is replaced all the same.
    if (data) multi_switch::assignIfDifferent((*data)[kStatusPaths[k]], reply);
  }
  debugLog(QStringLiteral("Successfully fetched settings for switch %1").arg(switchId));
}

QCoro::Task<void> Device::getAllSettings(DeviceDriver&) {
  QPointer<Device> self(this);
  if (!checkIp(item.ipaddr) || isDemoRecord()) {
    parseSettings();
    updateLists();
    settingsLoaded = true;
    refresh.increment();
    pauseTimer = false;
    co_return;
  }
  struct Target {
    int id;
    QString address;
  };
  // Reading does not count as writing: until a reply brings news, the poll
  // takes no writable reference.
  const Device& state = *this;
  m_pollKept = m_pollWhole = true;
  std::vector<Target> targets;
  for (const Json& entry : multi_switch::switchList(state.settings())) {
    const std::optional<int> id = entry.is_object() ? switchIdFrom(entry.value("switchId", Json())) : std::nullopt;
    if (!id) {
      debugLog(QStringLiteral("Skipping a switch entry without a usable switchId"));
      continue;
    }
    targets.push_back({*id, entry.contains("ipaddr") ? jsonValueText(entry["ipaddr"]) : QString()});
  }
  for (const Target& t : targets) {
    if (!multi_switch::usableSwitchAddress(t.address)) {
      debugLog(QStringLiteral("Skipping switch %1 (demo mode or invalid IP)").arg(t.id));
      continue;
    }
    debugLog(QStringLiteral("Fetching settings for switch %1 at ").arg(t.id) + t.address);
    const std::string key = std::to_string(t.id);
    if (!state.settings().contains(key) || !state.settings()[key].is_object()) {
      switchSettingsFor(t.id);
      m_pollKept = false;
    }
    QString error;
    try {
      co_await readSwitch(t.id, t.address);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
      debugLog(QStringLiteral("Error fetching settings for switch %1: ").arg(t.id) + error);
      m_pollKept = m_pollWhole = false;
    }
  }
  // Nothing new over untouched settings: the ports, the lists and the record
  // texts made from them stay as they are, unless the ports were edited.
  if (m_pollKept && m_lastPass.valid && writeCounts().settings == m_lastPass.writes.settings &&
      outputVlans == m_lastPass.outputVlans &&
      (writeCounts().ports == m_lastPass.writes.ports || sameJson(state.ports(), m_lastPass.ports))) {
    settingsLoaded = true;
    // The settings are the ones last encoded; a record text set from outside or
    // edited presets are looked at as on every poll.
    if (!item.portnamelist.isSharedWith(m_recordedSettingsText) || !item.modenamelist.isSharedWith(m_recordedModesText) ||
        writeCounts().modes != m_lastPass.writes.modes) {
      try {
        recordTexts();
      } catch (const std::exception& e) {
        m_lastPass.valid = false;
        debugLog(QStringLiteral("Error in getAllSettings: ") + QString::fromUtf8(e.what()));
      }
    }
    m_lastPass.writes = writeCounts();
    refresh.increment();
    co_return;
  }
  bool clean = true;
  try {
    rebuildPorts(settings());
  } catch (const std::exception& e) {
    clean = false;
    debugLog(QStringLiteral("Error in getAllSettings: ") + QString::fromUtf8(e.what()));
  }
  updateUserOperationMode();
  updateLists();
  settingsLoaded = true;
  try {
    recordTexts();
  } catch (const std::exception& e) {
    clean = false;
    debugLog(QStringLiteral("Error in getAllSettings: ") + QString::fromUtf8(e.what()));
  }
  m_lastPass.valid = clean && m_pollWhole;
  if (m_lastPass.valid) {
    m_lastPass.ports = state.ports();
    m_lastPass.outputVlans = outputVlans;
    m_lastPass.writes = writeCounts();
  }
  refresh.increment();
}

void Device::recordTexts() {
  // A text changed from outside is written again, as is one whose document changed.
  if (!item.portnamelist.isSharedWith(m_recordedSettingsText) || !multi_switch::sameJson(settings(), m_recordedSettings)) {
    item.portnamelist = jsonEncode(settings());
    m_recordedSettings = settings();
    m_recordedSettingsText = item.portnamelist;
  }
  if (!item.modenamelist.isSharedWith(m_recordedModesText) || !multi_switch::sameJson(modes(), m_recordedModes)) {
    item.modenamelist = jsonEncode(modes());
    m_recordedModes = modes();
    m_recordedModesText = item.modenamelist;
  }
}

}  // namespace brelo::kx734
