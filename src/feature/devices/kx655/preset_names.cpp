#include "feature/devices/kx655/preset_names.h"

#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

namespace preset_names_detail {

const Json& modeNamesOf(const Device& device) {
  static const Json none = Json::array();
  const Json& s = device.settings();
  if (!s.contains(keys::kOptions) || !s[keys::kOptions].is_object()) return none;
  const Json& o = s[keys::kOptions];
  return o.contains(keys::kModeNames) && o[keys::kModeNames].is_array() ? o[keys::kModeNames] : none;
}

Json* switchOnePresets(Device& device) {
  Json& s = device.settings();
  if (!s.contains("1") || !s["1"].is_object() || !s["1"].contains(paths::kRoutingVlan)) return nullptr;
  Json& vlan = s["1"][paths::kRoutingVlan];
  if (!vlan.is_object() || !vlan.contains(keys::kData) || !vlan[keys::kData].is_object()) return nullptr;
  Json& data = vlan[keys::kData];
  return data.contains(keys::kPresets) && data[keys::kPresets].is_array() ? &data[keys::kPresets] : nullptr;
}

}  // namespace preset_names_detail
using namespace preset_names_detail;

QList<ModeButton> modeButtons(const Device& device) {
  const Json& names = modeNamesOf(device);
  QList<ModeButton> out;
  const int active = device.activeMode() - 1;
  for (size_t k = 0; k + 1 < names.size(); ++k)
    out << ModeButton{names[k].is_string() ? jsonString(names[k]) : jsonValueText(names[k]), static_cast<int>(k) == active};
  return out;
}

QCoro::Task<bool> pressModeButton(std::shared_ptr<Device> device, int k) {
  device->pauseTimer = true;
  Json& vlan = device->settings()["1"][paths::kRoutingVlan];
  if (!vlan.is_object()) vlan = Json::object();
  if (!vlan[keys::kData].is_object()) vlan[keys::kData] = Json::object();
  vlan[keys::kData][keys::kActiveMode] = k + 1;
  device->refresh.increment();
  const bool ok = co_await device->loadModeOnPressed(k);
  device->pauseTimer = false;
  co_return ok;
}

void PresetNamesForm::open() {
  texts.clear();
  errors.clear();
  const Json* presets = switchOnePresets(*m_device);
  const Json& names = modeNamesOf(*m_device);
  const int rows = presets ? static_cast<int>(presets->size()) - 1 : 0;
  for (int k = 0; k < rows; ++k) {
    texts << (static_cast<size_t>(k) < names.size() && names[k].is_string() ? jsonString(names[k]) : QString());
    errors << QString();
  }
}

bool PresetNamesForm::firstEditable() const { return m_device->isAdmin(); }

bool PresetNamesForm::validate() {
  bool ok = true;
  errors.clear();
  for (const QString& t : texts) {
    errors << (t.isEmpty() ? QLatin1String(kEnterName) : QString());
    ok = ok && !t.isEmpty();
  }
  return ok;
}

QCoro::Task<bool> PresetNamesForm::save(QPointer<PageContext> context) {
  if (!validate()) co_return false;
  const std::shared_ptr<Device> device = m_device;
  Json& names = device->settings()[keys::kOptions][keys::kModeNames];
  if (!names.is_array()) names = Json::array();
  for (int k = 0; k < texts.size(); ++k) {
    while (names.size() <= static_cast<size_t>(k)) names.push_back("");
    names[static_cast<size_t>(k)] = texts[k].toStdString();
  }
  const Json namesNow = names;
  if (Json* presets = switchOnePresets(*device)) {
    for (size_t k = 0; k + 1 < namesNow.size(); ++k) {
      for (Json& p : *presets)
        if (p.is_object() && replyInt(p.contains(keys::kVal) ? p[keys::kVal] : Json()) == static_cast<int>(k + 1)) {
          p[keys::kName] = namesNow[k];
          break;
        }
      device->modes()[std::to_string(k + 1)][keys::kName] = namesNow[k];
    }
    const Json list = *presets;
    for (size_t n = 1; n <= device->modes().size(); ++n) {
      Json& stored = device->settings()["1"][presetPath(static_cast<int>(n)).toStdString()];
      if (!stored.is_object()) stored = Json::object();
      if (!stored[keys::kData].is_object()) stored[keys::kData] = Json::object();
      stored[keys::kData][keys::kPresets] = list;
    }
  }
  device->item.savemodelist = jsonEncode(device->settings());
  device->item.portnamelist = jsonEncode(device->ports());
  if (!device->isDemo() && device->recordSaver) {
    const DeviceItem record = device->item;
    co_await device->recordSaver(record);
  }
  if (!isMounted(context)) co_return true;
  const Json modes = device->modes();
  co_return co_await device->remoteSetPresetNames(modes, context);
}

}  // namespace brelo::kx655
