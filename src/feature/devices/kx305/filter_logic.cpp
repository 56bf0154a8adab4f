#include "feature/devices/kx305/filter_logic.h"

#include <cstring>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/kxy_protocol.h"

namespace brelo::kx305 {

namespace filter_logic_detail {

int groupIndex(const char* group) {
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(kFilterGroups[i], group) == 0) return i;
  return 0;
}

QString textField(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) ? textOf(record[key]) : QString();
}

}  // namespace filter_logic_detail
using namespace filter_logic_detail;

QString filterGroupHeader(const char* group) {
  QString text = QString::fromLatin1(group);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

int portLength(const Device& device, const char* group) {
  const Json& ports = device.ports();
  if (!ports.is_object() || !ports.contains(group) || !ports[group].is_array()) return 0;
  return static_cast<int>(ports[group].size());
}

Json* portData(Device& device, const char* group, int n) {
  Json& ports = device.ports();
  if (!ports.is_object() || !ports.contains(group)) return nullptr;
  Json& list = ports[group];
  if (!list.is_array()) {
    debugLog(QStringLiteral("KX305FilterDialog: %1 is %2, not a list").arg(QLatin1String(group), QLatin1String(list.type_name())));
    return nullptr;
  }
  if (n < 0 || n >= static_cast<int>(list.size()) || !list[n].is_object()) {
    debugLog(QStringLiteral("KX305FilterDialog: %1[%2]: no record there").arg(QLatin1String(group)).arg(n));
    return nullptr;
  }
  return &list[n];
}

QString filterRowLabel(const char* group, const Json& record, int n) {
  const QString g = QString::fromLatin1(group);
  QString label;
  if (g == QLatin1String("inputs") || g == QLatin1String("outputs")) {
    label = textField(record, keys::kAliasName);
    if (label.isEmpty()) label = textField(record, keys::kTrueName);
  } else if (g == QLatin1String("scenes")) {
    label = textField(record, keys::kName);
  } else {
    label = textField(record, keys::kVideoWallName);
    if (label.isEmpty()) label = QLatin1String(texts::kVideoWallPrefix) + QString::number(n + 1);
  }
  if (label.isEmpty()) label = filterGroupHeader(group) + QLatin1Char(' ') + QString::number(n + 1);
  return label;
}

bool shownFlag(const Json& record) {
  if (!record.is_object() || !record.contains(keys::kShow)) return true;
  return record[keys::kShow] != false;
}

FilterSelection::FilterSelection(Device& device) : m_device(device) {
  for (int g = 0; g < 4; ++g)
    for (int n = 0; n < portLength(device, kFilterGroups[g]); ++n) {
      const Json& list = device.ports()[kFilterGroups[g]];
      m_flags[g].push_back(list[n].is_object() ? shownFlag(list[n]) : true);
    }
}

QList<bool>& FilterSelection::flagsOf(const char* group) { return m_flags[groupIndex(group)]; }

bool FilterSelection::flag(const char* group, int n) {
  QList<bool>& flags = flagsOf(group);
  while (flags.size() <= n) {
    const Json* record = portData(m_device, group, static_cast<int>(flags.size()));
    flags.push_back(record ? shownFlag(*record) : true);
  }
  return flags[n];
}

void FilterSelection::writeShow(const char* group, int n, bool value) {
  Json* record = portData(m_device, group, n);
  if (!record) return;
  (*record)[keys::kShow] = value;
  // Units keep one record with the settings map.
  if (std::strcmp(group, "inputs") == 0 || std::strcmp(group, "outputs") == 0) m_device.storeUnitRecord(*record);
}

void FilterSelection::setFlag(const char* group, int n, bool value) {
  flag(group, n);
  flagsOf(group)[n] = value;
  writeShow(group, n, value);
}

void FilterSelection::setAll(const char* group, bool value) {
  QList<bool>& flags = flagsOf(group);
  for (int n = 0; n < portLength(m_device, group); ++n) {
    if (n < flags.size()) flags[n] = value;
    writeShow(group, n, value);
  }
}

void FilterSelection::close() { m_device.refresh.setValue(m_device.refresh.value() + 1); }

}  // namespace brelo::kx305
