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

}  // namespace brelo::avbp
