#include "feature/devices/kx655/stream_settings.h"

#include <QUrl>

#include "common/json.h"
#include "feature/devices/kx655/constants.h"
#include "feature/devices/kx655/device.h"
#include "services/stream/stream_preview_types.h"

namespace brelo::kx655 {

namespace stream_settings_detail {
std::string streamKey(int k) { return std::string(keys::kStreamPrefix) + std::to_string(k); }
}  // namespace stream_settings_detail

using namespace stream_settings_detail;

bool isValidStreamUrl(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return true;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  for (const char* allowed : StreamPreviewUrlTypes::kAllowedStreamSchemes)
    if (scheme == QLatin1String(allowed)) return !url.host().isEmpty();
  return false;
}

void StreamSettingsForm::open() {
  Json& streams = m_device.settings()[keys::kStreams];
  if (!streams.is_object()) streams = Json::object();
  texts.clear();
  errors.clear();
  const int inputs = m_device.portCount / 2 - 1;
  for (int k = 0; k < inputs; ++k) {
    const std::string key = streamKey(k);
    texts << (streams.contains(key) && streams[key].is_string() ? jsonString(streams[key]) : QString());
    errors << QString();
  }
}

bool StreamSettingsForm::validate() {
  bool ok = true;
  errors.clear();
  for (const QString& text : texts) {
    const bool valid = isValidStreamUrl(text);
    errors << (valid ? QString() : QLatin1String(kInvalidUrlText));
    ok = ok && valid;
  }
  return ok;
}

bool StreamSettingsForm::save() {
  if (!validate()) return false;
  for (int k = 0; k < texts.size(); ++k) {
    const QString text = texts[k].trimmed();
    const std::string key = streamKey(k);
    const std::string port = std::to_string(k);
    Json& streams = m_device.settings()[keys::kStreams];
    if (!streams.is_object()) streams = Json::object();
    if (!text.isEmpty()) {
      streams[key] = text.toStdString();
      if (m_device.ports().contains(port)) m_device.ports()[port][keys::kStreamUrl] = text.toStdString();
    } else {
      streams.erase(key);
      if (m_device.ports().contains(port) && m_device.ports()[port].is_object()) m_device.ports()[port].erase(keys::kStreamUrl);
    }
  }
  m_device.refresh.increment();
  return true;
}

}  // namespace brelo::kx655
