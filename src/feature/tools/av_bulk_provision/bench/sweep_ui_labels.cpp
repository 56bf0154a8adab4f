#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"

namespace brelo::avbp {

namespace {
const QString kLabelSeparator = QString::fromUtf8(" · ");
}

QString SweepUiLabels::identityLine(const Va861DeviceIdentity& identity, const QString& ip) {
  QString line = identity.role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
  line += kLabelSeparator + QStringLiteral("MAC ") + identity.lanSettings.mac;
  if (identity.lanSettings.ip != ip) line += kLabelSeparator + QStringLiteral("reports ") + identity.lanSettings.ip;
  if (identity.isFactoryMac) line += kLabelSeparator + QStringLiteral("factory MAC");
  return line;
}

QString SweepUiLabels::sweepSummaryLine(int aliveCount, bool stoppedEarly, int conflictCount, bool channelFirst,
                                        int unitCount, const QDateTime& scannedAt) {
  const QString time = scannedAt.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
  if (channelFirst) {
    QString line = time + kLabelSeparator;
    line += unitCount == 1 ? QStringLiteral("1 unit") : QStringLiteral("%1 units").arg(unitCount);
    line += kLabelSeparator;
    line += aliveCount == 1 ? QStringLiteral("1 IP on map") : QStringLiteral("%1 IPs on map").arg(aliveCount);
    if (stoppedEarly) line += QStringLiteral(" · stopped early");
    return line;
  }
  if (stoppedEarly) return time + kLabelSeparator + QStringLiteral("%1 online · stopped early").arg(aliveCount);
  return time + kLabelSeparator + QStringLiteral("%1 online · %2 need attention").arg(aliveCount).arg(conflictCount);
}

QString SweepUiLabels::factoryReachability(const QString& encoderIp, bool encoderAlive, const QString& decoderIp,
                                           bool decoderAlive) {
  const auto upDown = [](bool alive) { return alive ? QStringLiteral("up") : QStringLiteral("down"); };
  return QStringLiteral("Factory: ") + encoderIp + QLatin1Char(' ') + upDown(encoderAlive) + kLabelSeparator +
         decoderIp + QLatin1Char(' ') + upDown(decoderAlive);
}

}  // namespace brelo::avbp
