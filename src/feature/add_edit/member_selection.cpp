#include "feature/add_edit/member_selection.h"

#include <QHash>

#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {

HubDeviceSelectionConfig HubDeviceSelectionConfig::controlPanel() {
  HubDeviceSelectionConfig c;
  c.candidate = [](const DeviceItem& d) {
    return !d.displayName.contains(QLatin1String("Layout")) && d.kxId != QLatin1String("-2") &&
           d.kxId != QLatin1String(RemoteHubStore::kHubKxId);
  };
  c.title = QString::fromLatin1(member_text::kPanelTitle);
  c.emptyText = QString::fromLatin1(member_text::kPanelEmpty);
  return c;
}

HubDeviceSelectionConfig HubDeviceSelectionConfig::remoteHub() {
  HubDeviceSelectionConfig c;
  c.candidate = [](const DeviceItem& d) { return RemoteHubStore::isRemote(d); };
  c.title = QString::fromLatin1(member_text::kHubTitle);
  c.emptyText = QString::fromLatin1(member_text::kHubEmpty);
  c.defaultMember = true;
  c.ownerMark = true;
  return c;
}

namespace member_selection {

QList<DeviceItem> selectedDevices(const QList<int>& ids, const QList<DeviceItem>& all) {
  QHash<int, DeviceItem> byId;
  for (const DeviceItem& d : all) byId.insert(d.id, d);
  QList<DeviceItem> out;
  for (int id : ids) {
    auto it = byId.find(id);
    if (it != byId.end()) out << it.value();
  }
  return out;
}

QString cardTitle(const DeviceItem& record) { return record.tag.isEmpty() ? record.displayName : record.tag; }

QString cardSubtitle(const DeviceItem& record) {
  if (!RemoteHubStore::isRemote(record)) return record.ipaddr;
  QString text = RemoteHubStore::brandLabel(record);
  if (!record.ipaddr.isEmpty()) text += QString::fromUtf8(member_text::kSubtitleJoin) + record.ipaddr;
  return text;
}

QString headerText(const HubDeviceSelectionConfig& config, int shown) {
  return config.title + QStringLiteral(" (") + QString::number(shown) + QStringLiteral(")");
}

MemberChange removeDevice(const HubDeviceSelectionConfig& config, const QList<int>& ids,
                          std::optional<int> defaultId, int id) {
  MemberChange change;
  QList<int> copy = ids;
  copy.removeOne(id);
  change.ids = copy;
  if (config.defaultMember && defaultId == id) {
    change.defaultChanged = true;
    if (!copy.isEmpty()) change.newDefault = copy.first();
  }
  return change;
}

MemberChange toggleDefault(const HubDeviceSelectionConfig& config, std::optional<int> defaultId, int id) {
  MemberChange change;
  if (!config.defaultMember) return change;
  change.defaultChanged = true;
  if (defaultId != id) change.newDefault = id;
  return change;
}

MemberChange afterPicker(const HubDeviceSelectionConfig& config, std::optional<int> defaultId,
                         const std::optional<QList<int>>& result) {
  MemberChange change;
  if (!result) return change;
  change.ids = *result;
  if (!config.defaultMember) return change;
  if (defaultId && result->contains(*defaultId)) return change;
  change.defaultChanged = true;
  if (!result->isEmpty()) change.newDefault = result->first();
  return change;
}

}  // namespace member_selection

HubDevicePicker::HubDevicePicker(HubDeviceSelectionConfig config, QList<int> chosen, std::optional<int> hubId,
                                 QList<DeviceItem> all)
    : m_config(std::move(config)), m_hubId(hubId), m_all(std::move(all)) {
  for (int id : chosen)
    if (!m_selected.contains(id)) m_selected << id;
}

QString HubDevicePicker::title() const { return QString::fromLatin1(member_text::kSelectPrefix) + m_config.title; }

void HubDevicePicker::setQuery(const QString& text) { m_query = text.trimmed().toLower(); }

QList<DeviceItem> HubDevicePicker::candidates() const {
  QList<DeviceItem> out;
  for (const DeviceItem& d : m_all) {
    if (!m_config.candidate || !m_config.candidate(d)) continue;
    if (!m_query.isEmpty()) {
      const bool hit = member_selection::cardTitle(d).toLower().contains(m_query) ||
                       d.ipaddr.toLower().contains(m_query) || d.displayName.toLower().contains(m_query);
      if (!hit) continue;
    }
    out << d;
  }
  return out;
}

void HubDevicePicker::setSelected(int id, bool on) {
  if (on) {
    if (!m_selected.contains(id)) m_selected << id;
  } else {
    m_selected.removeAll(id);
  }
}

void HubDevicePicker::selectAll() {
  for (const DeviceItem& d : candidates()) setSelected(d.id, true);
}

void HubDevicePicker::clear() { m_selected.clear(); }

QString HubDevicePicker::countText() const {
  return QString::number(m_selected.size()) + QString::fromLatin1(member_text::kSelectedSuffix);
}

QString HubDevicePicker::doneText() const {
  return QString::fromLatin1(member_text::kDonePrefix) + QString::number(m_selected.size()) + QStringLiteral(")");
}

QString HubDevicePicker::badgeFor(const DeviceItem& record) const {
  if (!m_config.ownerMark) return {};
  // The hub being edited is skipped: its own members carry no badge.
  for (const DeviceItem& hub : RemoteHubStore::hubs(m_all)) {
    if (m_hubId && hub.id == *m_hubId) continue;
    if (!RemoteHubStore::memberIdsOf(hub).contains(record.id)) continue;
    const QString name = hub.tag.isEmpty() ? QString::fromLatin1(member_text::kHubNumber) + QString::number(hub.id) : hub.tag;
    return QString::fromLatin1(member_text::kInPrefix) + name;
  }
  return {};
}

QString HubDevicePicker::emptyText() const {
  if (m_query.isEmpty()) return QString::fromLatin1(member_text::kNoCandidates);
  return QString::fromLatin1(member_text::kNoMatchPrefix) + QLatin1Char('"') + m_query + QStringLiteral("\".");
}

}  // namespace brelo
