#include "feature/tools/av_bulk_provision/discovery/discovery_bind_preference.h"

#include "data/app_data.h"
#include "feature/tools/av_bulk_provision/discovery/local_ipv4.h"

namespace brelo {

QCoro::Task<std::optional<QString>> DiscoveryBindPreference::load() {
  const std::optional<QString> stored = co_await AppData::get(QString::fromLatin1(kDiscoveryBindLocalIpKey));
  const QString value = stored.value_or(QString()).trimmed();
  if (value.isEmpty() || value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) co_return std::nullopt;
  co_return value;
}

QCoro::Task<> DiscoveryBindPreference::save(std::optional<QString> ip) {
  co_await AppData::set(QString::fromLatin1(kDiscoveryBindLocalIpKey), ip ? ip->trimmed() : QString());
}

QCoro::Task<Vi794UdpClient> DiscoveryBindPreference::createVi794Client(Vi794Network network) {
  const std::optional<QString> preferred = co_await load();
  const Vi794ClientBind bind = co_await resolveVi794ClientBind(preferred);
  co_return Vi794UdpClient(bind.factorySubnetPrefix, bind.bindLocalIp, std::move(network));
}

}  // namespace brelo
