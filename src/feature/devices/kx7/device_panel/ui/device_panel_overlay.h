#pragma once
// The side panel over a page's content while a device-panel session exists:
// a dimmed barrier over the whole page that closes the panel on a tap, and
// along the right edge a sheet with the header (title, spinner while
// opening, close button), a divider and the body (spinner, the panel
// content or the error text). Redrawn whenever the host notifies; a shown
// content view is kept for as long as its session's content is the same.
#include <functional>

#include <QPointer>
#include <QWidget>

#include "feature/devices/kx7/device_panel/device_panel_host.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class CircularSpinner;
class Page;
}  // namespace brelo

namespace brelo::kx7 {

inline constexpr double kDevicePanelBarrierOpacity = 0.35;
inline constexpr int kDevicePanelHeaderHeight = 48;
inline constexpr int kDevicePanelHeaderGap = 12;
inline constexpr int kDevicePanelHeaderSpinnerSize = 18;
inline constexpr qreal kDevicePanelHeaderSpinnerStroke = 2.0;
inline constexpr int kDevicePanelHeaderSpinnerSpace = 8;
inline constexpr int kDevicePanelElevation = 12;
inline constexpr int kDevicePanelBodyGap = 8;

// Builds the embedded main page of a device route ("MainPageRemoteRoku");
// none when the route has no page. The application installs the route
// table's builder; without one the panel shows an empty box.
class DevicePanelPages {
 public:
  using Builder = std::function<Page*(const QString& route)>;
  static void setBuilder(Builder builder);
  static Page* build(const QString& route);
};

class DevicePanelOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit DevicePanelOverlay(DevicePanelHost* host, QWidget* parent = nullptr);

  DevicePanelHost* host() const { return m_host.data(); }
  // The sheet along the right edge (hidden with the overlay).
  QWidget* sheet() const { return m_sheet; }
  QLabel* titleLabel() const { return m_title; }
  QToolButton* closeButton() const { return m_close; }
  CircularSpinner* headerSpinner() const { return m_headerSpinner; }
  // The body's current view: a spinner, the content view or the error text.
  QWidget* bodyView() const { return m_bodyView.data(); }
  int panelWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void setBodyView(QWidget* view);
  void place();
  void requestClose();
  QWidget* buildContentView(const DevicePanelContentPtr& content);

  QPointer<DevicePanelHost> m_host;
  QWidget* m_sheet;
  QLabel* m_title;
  CircularSpinner* m_headerSpinner;
  QWidget* m_headerSpinnerSpace;
  QToolButton* m_close;
  QVBoxLayout* m_bodyLayout;
  QPointer<QWidget> m_bodyView;
  DevicePanelContentPtr m_shownContent;
  DevicePanelPhase m_shownPhase = DevicePanelPhase::idle;
  QString m_shownMessage;
};

}  // namespace brelo::kx7
