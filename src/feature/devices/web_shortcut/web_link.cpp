#include "feature/devices/web_shortcut/web_link.h"

#include "common/json.h"

namespace brelo {

namespace web_link_detail {
UrlOpener*& opener() {
  static UrlOpener* o = nullptr;
  return o;
}
}  // namespace web_link_detail

std::optional<QUrl> WebLinkData::parseWebUrl(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (!t.startsWith(QLatin1String("http://")) && !t.startsWith(QLatin1String("https://"))) {
    t.prepend(QLatin1String("http://"));
  }
  const QUrl url(t, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return std::nullopt;
  return url;
}

std::optional<QUrl> WebLinkData::uriFromDevice(const DeviceItem& item) {
  if (item.data.isEmpty()) return std::nullopt;
  try {
    const Json data = jsonParseStrict(item.data.toStdString());
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(web_link_text::kWebUrlKey);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    const QString url = jsonString(*it);
    if (url.trimmed().isEmpty()) return std::nullopt;
    return parseWebUrl(url);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<QString> WebLinkData::webUrlStringFromDevice(const DeviceItem& item) {
  const auto url = uriFromDevice(item);
  if (!url) return std::nullopt;
  return url->toString();
}

QString WebLinkData::readWebUrlField(const DeviceItem& item) {
  if (item.data.isEmpty()) return QString();
  try {
    const Json data = jsonDecode(item.data);
    if (!data.is_object()) return QString();
    auto it = data.find(web_link_text::kWebUrlKey);
    if (it == data.end() || !it->is_string()) return QString();
    return jsonString(*it);
  } catch (const std::exception&) {
    return QString();
  }
}

std::optional<QString> WebLinkData::validateWebUrlField(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return QString::fromLatin1(web_link_text::kRequired);
  if (!parseWebUrl(*text)) return QString::fromLatin1(web_link_text::kInvalidUrl);
  return std::nullopt;
}

QString WebLinkData::encodeData(const QString& text) {
  const auto url = parseWebUrl(text);
  Json data = Json::object();
  data[web_link_text::kWebUrlKey] = url ? url->toString() : text.trimmed();
  data[web_link_text::kOpenModeKey] = web_link_text::kOpenModeExternal;
  return jsonEncode(data);
}

void WebLinkLauncher::setOpener(UrlOpener* opener) { web_link_detail::opener() = opener; }

QCoro::Task<bool> WebLinkLauncher::openDevice(QPointer<PageContext> context, DeviceItem item) {
  const auto url = WebLinkData::uriFromDevice(item);
  if (url) co_return co_await openUri(context, *url);
  if (isMounted(context)) {
    context->showMessage(QString::fromLatin1(web_link_text::kNoUrlConfigured), web_link_text::kNoUrlMessageMs);
  }
  co_return false;
}

QCoro::Task<bool> WebLinkLauncher::openUri(QPointer<PageContext> context, QUrl uri) {
  UrlOpener* opener = web_link_detail::opener();
  const bool opened = opener ? opener->openUrl(uri) : false;
  if (!opened && isMounted(context)) {
    context->showMessage(QString::fromLatin1(web_link_text::kCouldNotOpen) + uri.toString());
  }
  co_return opened;
}

}  // namespace brelo
