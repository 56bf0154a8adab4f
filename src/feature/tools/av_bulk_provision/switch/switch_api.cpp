#include "feature/tools/av_bulk_provision/switch/switch_api.h"

#include <algorithm>

#include <QStringList>

#include "feature/tools/av_bulk_provision/switch/switch_api_266627.h"

namespace brelo::avbp {

SwitchArgumentError::SwitchArgumentError(QString name, QString message)
    : std::invalid_argument((QStringLiteral("Invalid argument (") + name + QStringLiteral("): ") + message).toStdString()),
      m_name(std::move(name)),
      m_message(std::move(message)) {}

SwitchApi::SwitchApi(SwitchApiOptions& options)
    : m_delay(options.delay ? std::move(options.delay) : preciseProvisionDelay()),
      m_log(options.log ? options.log : &m_ownLog) {}

QString SwitchApi::portList(const QList<int>& sortedPorts) {
  QStringList parts;
  for (int p : sortedPorts) parts << QString::number(p);
  return parts.join(QLatin1Char(','));
}

QList<int> SwitchApi::sorted(QList<int> ports) {
  std::sort(ports.begin(), ports.end());
  return ports;
}

std::unique_ptr<SwitchApi> SwitchApi::forModel(SwitchModel model, SwitchApiOptions options) {
  switch (model) {
    case SwitchModel::kx519:
    case SwitchModel::kx765:
      return std::make_unique<SwitchApi519765>(model, std::move(options));
    case SwitchModel::kx325:
    case SwitchModel::kx254:
      return std::make_unique<SwitchApi325254>(model, std::move(options));
    case SwitchModel::kx266:
    case SwitchModel::kx627:
      break;
  }
  return std::make_unique<SwitchApi266627>(std::move(options));
}

SwitchApiLogOnly::SwitchApiLogOnly(SwitchModel model, SwitchApiOptions& options) : SwitchApi(options), m_model(model) {}

void SwitchApiLogOnly::requireConnected() const {
  if (!m_connected) throw SwitchStateError(QString::fromLatin1(kSwitchNotConnected));
}

void SwitchApiLogOnly::unsupported(const char* operation) const {
  requireConnected();
  throw SwitchStateError(QString::fromLatin1(operation) + QStringLiteral(" is not supported on ") +
                         SwitchModelExt::label(m_model));
}

QCoro::Task<void> SwitchApiLogOnly::connect(SwitchConnectionConfig config) {
  co_await m_delay(kConnectWait);
  const QString host = config.host;
  m_config = std::move(config);
  m_connected = true;
  log().add(QStringLiteral("connect"), std::nullopt, std::nullopt, host);
}

QCoro::Task<void> SwitchApiLogOnly::disconnect() {
  m_connected = false;
  log().add(QStringLiteral("disconnect"));
  co_return;
}

QCoro::Task<SwitchPortSnapshot> SwitchApiLogOnly::getPortSnapshot() {
  requireConnected();
  SwitchPortSnapshot snapshot;
  for (int p = 1; p <= m_config->portCount; ++p) snapshot.ports.append(SwitchPortState{p, true, 1});
  co_return snapshot;
}

QCoro::Task<void> SwitchApiLogOnly::ensureVlan(int) {
  unsupported("ensureVlan");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::enablePorts(QList<int>) {
  unsupported("enablePorts");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::saveToBoot() {
  unsupported("saveToBoot");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::disablePorts(QList<int>) {
  unsupported("disablePorts");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::enablePort(int) {
  unsupported("enablePort");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::setPortVlan(int, int) {
  unsupported("setPortVlan");
  co_return;
}
QCoro::Task<void> SwitchApiLogOnly::setPortEnabled(int, bool) {
  unsupported("setPortEnabled");
  co_return;
}

}  // namespace brelo::avbp
