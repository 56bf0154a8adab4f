#include "feature/devices/kx7/editor/property_panel/rtsp_editing.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "common/json.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_types.h"

namespace brelo::kx7 {

StreamUrlTable parseRtspValueUrlLines(const QString& text) {
  StreamUrlTable keyed;
  QStringList unkeyed;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    if (line.contains(QLatin1Char('|'))) {
      QStringList parts = line.split(QLatin1Char('|'));
      for (QString& p : parts) p = p.trimmed();
      const bool allAddresses = parts.size() >= 2 && std::all_of(parts.cbegin(), parts.cend(), [](const QString& p) {
                                  return StreamPreviewUrlTypes::looksLikeStreamUrl(p);
                                });
      if (allAddresses) {
        unkeyed += parts;
        continue;
      }
    }
    qsizetype sep = line.indexOf(QLatin1Char('|'));
    if (sep < 0) sep = line.indexOf(QLatin1Char('\t'));
    if (sep < 0) {
      unkeyed.push_back(line);
      continue;
    }
    const QString key = line.left(sep).trimmed();
    const QString address = line.mid(sep + 1).trimmed();
    if (address.isEmpty()) continue;
    keyed.insert(key, address);
  }
  if (unkeyed.isEmpty()) return keyed;
  if (unkeyed.size() == 1 && keyed.isEmpty()) {
    keyed.insert(QString(), unkeyed.first());
    return keyed;
  }
  int next = 0;
  for (const QString& address : unkeyed) {
    while (keyed.contains(QString::number(next))) ++next;
    keyed.insert(QString::number(next), address);
    ++next;
  }
  return keyed;
}

QString formatRtspStreamUrlByValue(const StreamUrlTable& table) {
  QStringList lines;
  for (const auto& [key, url] : table.entries()) lines.push_back(key.isEmpty() ? url : key + QLatin1Char('|') + url);
  return lines.join(QLatin1Char('\n'));
}

QString streamSourceMenuLabel(const QString& key, const QString& address) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(key).hasMatch()) return key;
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) return key;
  const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!segments.isEmpty()) return segments.last();
  if (!url.host().isEmpty()) return url.host();
  return key;
}

QList<LayoutActionItem> appendStreamSources(const QList<LayoutActionItem>& items, const StreamUrlTable& table,
                                            const QString& variableId) {
  QList<LayoutActionItem> out;
  for (const auto& item : items) out.push_back(item.copyWith());
  if (variableId.isEmpty()) return out;
  auto offered = [&](const QString& key) {
    return std::any_of(out.cbegin(), out.cend(), [&](const LayoutActionItem& i) {
      if (i.setVariableId != variableId || i.setVariableValue.isNull()) return false;
      const Json& v = i.setVariableValue.get();
      const QString text = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
      return text == key;
    });
  };
  for (const auto& [key, address] : table.entries()) {
    if (key.isEmpty() || offered(key)) continue;
    LayoutActionItem item(streamSourceMenuLabel(key, address));
    item.setVariableId = variableId;
    item.setVariableValue = JsonValue(Json(key.toStdString()));
    out.push_back(item);
  }
  return out;
}

QStringList refusedStreamMpvOptions(const QString& optionsText) {
  QStringList refused;
  const ParsedMpvOptions parsed = parseMpvOptionFlags(optionsText);
  for (const auto& [name, value] : parsed.properties.entries()) {
    Q_UNUSED(value);
    if (!isAllowedStreamMpvProperty(name) && !refused.contains(name)) refused.push_back(name);
  }
  return refused;
}

QString maskStreamUrlCredentials(const QString& url) {
  QUrl parsed(url);
  if (!parsed.isValid() || parsed.password().isEmpty()) return url;
  parsed.setPassword(QStringLiteral("****"));
  return parsed.toString();
}

}  // namespace brelo::kx7
