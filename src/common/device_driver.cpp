#include "common/device_driver.h"

#include "common/json.h"

namespace brelo {

struct DeviceDriver::State {
  Json settings = Json::object();
  Json ports = Json::object();
  Json modes = Json::object();
  WriteCounts writes;
};

QString connResultName(ConnResult result) {
  switch (result) {
    case ConnResult::success:
      return QStringLiteral("ConnResult.success");
    case ConnResult::failed:
      return QStringLiteral("ConnResult.failed");
    case ConnResult::nameOrPassError:
      return QStringLiteral("ConnResult.nameOrPassError");
    case ConnResult::ipError:
      return QStringLiteral("ConnResult.ipError");
    case ConnResult::telnetError:
      return QStringLiteral("ConnResult.telnetError");
    case ConnResult::exception:
      return QStringLiteral("ConnResult.exception");
  }
  return QStringLiteral("ConnResult.failed");
}

DeviceDriver::DeviceDriver(QObject* parent) : QObject(parent), m_state(std::make_unique<State>()) {}
DeviceDriver::~DeviceDriver() = default;

Json& DeviceDriver::settings() {
  ++m_state->writes.settings;
  return m_state->settings;
}
Json& DeviceDriver::ports() {
  ++m_state->writes.ports;
  return m_state->ports;
}
Json& DeviceDriver::modes() {
  ++m_state->writes.modes;
  return m_state->modes;
}
DeviceDriver::WriteCounts DeviceDriver::writeCounts() const { return m_state->writes; }
const Json& DeviceDriver::settings() const { return m_state->settings; }
const Json& DeviceDriver::ports() const { return m_state->ports; }
const Json& DeviceDriver::modes() const { return m_state->modes; }

QCoro::Task<void> DeviceDriver::getAllSettings(DeviceDriver&) { co_return; }
Json DeviceDriver::parsePorts(const Json&) { return ports(); }
Json DeviceDriver::parsePresets(const Json&) { return modes(); }
QCoro::Task<bool> DeviceDriver::remoteSetPortNames(Json, QPointer<PageContext>) { co_return false; }
QCoro::Task<bool> DeviceDriver::remoteSetPresetNames(Json, QPointer<PageContext>) { co_return false; }
Json DeviceDriver::userLockableMap() const { throw DriverHasNoLockableMap(); }

void DeviceDriver::cancelRefreshTimer() {
  if (time) {
    time->stop();
    time->deleteLater();
  }
  time = nullptr;
}

Json lockableGroup(const char* group, std::initializer_list<const char*> entries) {
  Json out = Json::object();
  for (auto it = entries.begin(); it != entries.end() && std::next(it) != entries.end(); it += 2) {
    out[*it] = Json{{"name", *std::next(it)}, {"enabled", false}, {"parent", group}};
  }
  return out;
}

}  // namespace brelo
