#pragma once
// What the "/MainPageWebShortcut" page does, without its widgets: it picks
// its driver and record from the route, shows the address, opens it once
// after the first frame and again on every press of "Open in browser".
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/page_lifecycle.h"
#include "feature/devices/web_shortcut/device.h"

namespace brelo::web_shortcut {

inline constexpr const char* kPageTitle = "Web shortcut";
inline constexpr const char* kNoUrlText = "No URL configured";
inline constexpr const char* kOpenButton = "Open in browser";
inline constexpr const char* kBackButton = "Back to devices";

class PageController : public QObject {
  Q_OBJECT
 public:
  explicit PageController(QObject* parent = nullptr);

  PageContext* context() { return &m_context; }
  std::shared_ptr<Device> device() const { return m_device; }

  // Reads the route arguments: a web-link "device" replaces the page's own,
  // "deviceItem" becomes its record; the address is computed once.
  void start(const DeviceRouteArgs& args);
  QString title() const { return m_device->item.tag; }
  // The address, or "No URL configured".
  QString addressText() const;
  bool canOpen() const { return m_address.has_value(); }
  bool opened() const { return m_opened; }

  // After the first frame: opens once, while the page is shown.
  QCoro::Task<bool> handleFirstFrame();
  QCoro::Task<bool> handleOpenPressed();
  void close();

 private:
  QCoro::Task<bool> open();

  PageContext m_context;
  std::shared_ptr<Device> m_device;
  std::optional<QString> m_address;
  bool m_opened = false;
};

}  // namespace brelo::web_shortcut
