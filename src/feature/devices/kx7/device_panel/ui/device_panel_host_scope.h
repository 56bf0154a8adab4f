#pragma once
// Carries the page's device panel host to every widget below it: the page
// puts its whole content inside the scope, and a control finds the host by
// walking up from its own widget (a canvas control from its view).
#include <QPointer>
#include <QWidget>
#include <QCoroTask>

#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/device_panel/device_panel_host.h"

namespace brelo::kx7 {

class DevicePanelOverlay;

class DevicePanelHostScope : public QWidget {
  Q_OBJECT
 public:
  // The host stays the caller's (the page owns it for as long as it is shown).
  explicit DevicePanelHostScope(DevicePanelHost* host, QWidget* parent = nullptr);

  DevicePanelHost* host() const { return m_host.data(); }
  // The page content, filling the scope.
  void setContent(QWidget* content);
  QWidget* content() const { return m_content.data(); }
  // Stacks `overlay` over the content (it covers the whole scope).
  void setOverlay(DevicePanelOverlay* overlay);

  // The host of the nearest scope above `context`, or none.
  static DevicePanelHost* maybeOf(const QWidget* context);

 Q_SIGNALS:
  // The host notified (a session began, changed or ended).
  void hostChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QPointer<DevicePanelHost> m_host;
  QPointer<QWidget> m_content;
  QPointer<QWidget> m_overlay;
};

// Opens the device in the panel of the scope above `context`: true only when
// the panel for it reached phase open. Without a scope "Device panel is
// unavailable" shows for 4 s; an unknown id shows "Device not found (id N)".
QCoro::Task<bool> openLayoutDevicePanel(QWidget* context, qint64 targetDeviceId);

// The opener a page puts into its controls' environment (`openDevice`).
std::function<QCoro::Task<bool>(qint64)> devicePanelOpener(QWidget* context);

}  // namespace brelo::kx7
