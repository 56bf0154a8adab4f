#pragma once
// A web link's address: how it is stored in the record's data
// ({"webUrl", "openMode": "external"}), read, validated and opened.
#include <optional>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"

namespace brelo {

namespace web_link_text {
inline constexpr const char* kRequired = "Required";
inline constexpr const char* kInvalidUrl = "Enter a valid http or https URL";
inline constexpr const char* kNoUrlConfigured = "No web URL configured for this shortcut";
inline constexpr const char* kCouldNotOpen = "Could not open ";
inline constexpr const char* kWebUrlKey = "webUrl";
inline constexpr const char* kOpenModeKey = "openMode";
inline constexpr const char* kOpenModeExternal = "external";
inline constexpr int kNoUrlMessageMs = 4000;
}  // namespace web_link_text

class WebLinkData {
 public:
  // The normalised http/https address, or none.
  static std::optional<QUrl> parseWebUrl(const QString& text);
  static std::optional<QUrl> uriFromDevice(const DeviceItem& item);
  static std::optional<QString> webUrlStringFromDevice(const DeviceItem& item);
  // The stored "webUrl" exactly as stored ("" when there is none).
  static QString readWebUrlField(const DeviceItem& item);
  // None when valid, else the message to show.
  static std::optional<QString> validateWebUrlField(const std::optional<QString>& text);
  static QString encodeData(const QString& text);
};

// The platform's "open in an outside application" (the desktop services in
// the application, a recorder in tests).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool openUrl(const QUrl& url) = 0;
};

class WebLinkLauncher {
 public:
  // The opener the launcher uses (not owned); none refuses every open.
  static void setOpener(UrlOpener* opener);
  static QCoro::Task<bool> openDevice(QPointer<PageContext> context, DeviceItem item);
  // A raising opener's error reaches the caller.
  static QCoro::Task<bool> openUri(QPointer<PageContext> context, QUrl uri);
};

}  // namespace brelo
