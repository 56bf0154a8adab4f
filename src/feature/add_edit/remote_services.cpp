#include "feature/add_edit/remote_services.h"

#include <QHash>

#include "feature/add_edit/remote_record.h"

namespace brelo {

namespace {

RemoteBrandDiscovery::Factory& discoveryFactory() {
  static RemoteBrandDiscovery::Factory f;
  return f;
}

DecoderProvisioning* g_provisioning = nullptr;

}  // namespace

QString RemoteDiscoveredHost::displayLabel() const {
  if (!name.trimmed().isEmpty()) return name.trimmed();
  if (!model.trimmed().isEmpty()) return model.trimmed();
  return ip;
}

QString RemoteDiscoveredHost::subtitle() const {
  QStringList parts;
  parts << (port ? ip + QLatin1Char(':') + QString::number(*port) : ip);
  if (!serial.trimmed().isEmpty()) parts << serial.trimmed();
  if (!model.isEmpty() && model != name) parts << model;
  if (isAlreadyAdded()) parts << QStringLiteral("in app as ") + *tag;
  const bool live = sources.contains(RemoteDiscoverySource::ssdp) || sources.contains(RemoteDiscoverySource::mdns) ||
                    sources.contains(RemoteDiscoverySource::mvtp) || sources.contains(RemoteDiscoverySource::probed);
  if (sources.contains(RemoteDiscoverySource::cached) && !live)
    parts << QStringLiteral("recent");
  if (responded) parts << (*responded ? QStringLiteral("reachable") : QStringLiteral("not responding"));
  return parts.join(QStringLiteral(" \u00b7 "));
}

QString RemoteDiscoveredHost::mergeKey(const QString& kxId, const RemoteDiscoveredHost& host) {
  if (kxId == QLatin1String("-18") && !host.serial.trimmed().isEmpty())
    return QStringLiteral("ch:") + Vi794ChannelInput::normalizeChannelId(host.serial);
  return QStringLiteral("ip:") + host.ip;
}

bool RemoteBrandDiscovery::supportsFind(const QString& kxId) {
  static const QStringList ids = {"-10", "-11", "-12", "-14", "-16", "-17", "-18"};
  return ids.contains(kxId);
}

bool RemoteBrandDiscovery::supportsWakeOnLan(const QString& kxId) {
  return kxId == QLatin1String("-14") || kxId == QLatin1String("-16");
}

QString RemoteBrandDiscovery::brandLabel(const QString& kxId) {
  static const QHash<QString, QString> labels = {
      {"-10", "Rokus"},    {"-11", "Samsung TVs"}, {"-12", "LG TVs"},          {"-14", "TCL TVs"},
      {"-16", "Google TVs"}, {"-17", "Apple TVs"}, {"-18", "KX-VI794TR units"},
  };
  return labels.value(kxId, QStringLiteral("devices"));
}

void RemoteBrandDiscovery::setFactory(Factory factory) { discoveryFactory() = std::move(factory); }

std::unique_ptr<RemoteBrandDiscovery> RemoteBrandDiscovery::make() {
  return discoveryFactory() ? discoveryFactory()() : nullptr;
}

void DecoderProvisioning::install(DecoderProvisioning* provisioning) { g_provisioning = provisioning; }
DecoderProvisioning* DecoderProvisioning::installed() { return g_provisioning; }

}  // namespace brelo
