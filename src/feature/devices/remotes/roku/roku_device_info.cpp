#include "feature/devices/remotes/roku/roku_device_info.h"

#include <QHash>
#include <QXmlStreamReader>

namespace brelo {

RokuDeviceInfo parseRokuDeviceInfoXml(const QString& xml) {
  if (xml.trimmed().isEmpty()) return {};
  // The first element of each tag wins; its inner text, trimmed.
  static const QStringList wanted = {"user-device-name", "friendly-device-name", "model-name", "friendly-model-name",
                                     "serial-number"};
  QHash<QString, QString> first;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    const QString tag = reader.name().toString();
    if (!wanted.contains(tag) || first.contains(tag)) continue;
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    if (reader.hasError()) break;
    first.insert(tag, text);
  }
  if (reader.hasError()) return {};
  auto pick = [&](const char* a, const char* b = nullptr) -> std::optional<QString> {
    const QString va = first.value(QLatin1String(a));
    if (!va.isEmpty()) return va;
    if (b) {
      const QString vb = first.value(QLatin1String(b));
      if (!vb.isEmpty()) return vb;
    }
    return std::nullopt;
  };
  RokuDeviceInfo info;
  info.name = pick("user-device-name", "friendly-device-name");
  info.model = pick("model-name", "friendly-model-name");
  info.serial = pick("serial-number");
  return info;
}

}  // namespace brelo
