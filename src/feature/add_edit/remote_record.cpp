#include "feature/add_edit/remote_record.h"

#include <QStringList>

#include "common/json.h"
#include <QRegularExpression>

namespace brelo {

namespace {

Json dataObject(const DeviceItem& record) {
  if (record.data.trimmed().isEmpty()) return Json::object();
  try {
    Json j = jsonDecode(record.data);
    return j.is_object() ? j : Json::object();
  } catch (const std::exception&) {
    return Json::object();
  }
}

void writeData(DeviceItem& record, const Json& data) { record.data = jsonEncode(data); }

QString stringOf(const Json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? jsonString(*it) : QString();
}

QString hexDigits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) out += c.toLower();
  return out;
}

QString pairs(const QString& hex, const QString& sep) {
  QStringList parts;
  for (int i = 0; i < hex.size(); i += 2) parts << hex.mid(i, 2);
  return parts.join(sep);
}

}  // namespace

QString Vi794ChannelInput::normalizeChannelId(const QString& id) {
  const QString hex = hexDigits(id);
  if (hex.size() == 12) return pairs(hex, QStringLiteral("-")) + QStringLiteral("-00-00");
  if (hex.size() == 16) return pairs(hex, QStringLiteral("-"));
  static const QRegularExpression dashed(QStringLiteral("^[0-9a-fA-F\\-]{23}$"));
  if (id.contains(QLatin1Char('-')) && dashed.match(id).hasMatch()) return id.toLower();
  return id.trimmed().toLower();
}

bool Vi794ChannelInput::sameChannelId(const QString& a, const QString& b) {
  return normalizeChannelId(a) == normalizeChannelId(b);
}

QString Vi794ChannelInput::formatChannelInput(const QString& text) { return pairs(hexDigits(text).left(16), QStringLiteral("-")); }

QString Vi794ChannelInput::commitChannel(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? QString() : Vi794ChannelInput::normalizeChannelId(t);
}

std::optional<QString> Vi794ChannelInput::ethMacForWol(const QString& channel) {
  const QString hex = hexDigits(channel);
  if (hex.size() < 12) return std::nullopt;
  return pairs(hex.left(12), QStringLiteral(":"));
}

QString Vi794ScenePersistence::decoderChannelOf(const DeviceItem& record) {
  const QString channel = stringOf(dataObject(record), "decoderChannel").trimmed();
  if (!channel.isEmpty()) return channel;
  if (std::optional<QString> mac = RemotePairStore::readMacAddress(record)) {
    const QString m = mac->trimmed();
    if (!m.isEmpty()) return Vi794ChannelInput::normalizeChannelId(m);
  }
  return {};
}

void Vi794ScenePersistence::setDecoderChannel(DeviceItem& record, const QString& channel) {
  Json data = dataObject(record);
  const QString c = channel.trimmed();
  if (c.isEmpty()) data.erase("decoderChannel");
  else data["decoderChannel"] = Vi794ChannelInput::normalizeChannelId(c);
  writeData(record, data);
}

}  // namespace brelo
