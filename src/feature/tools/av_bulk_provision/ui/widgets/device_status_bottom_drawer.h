#pragma once
// The drawer docked at the bottom of the wizard page: collapsed, one line
// summing up the device pipeline; expanded, the pipeline itself. Whether it
// is expanded lives in a controller the page owns.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "feature/tools/av_bulk_provision/ui/widgets/device_pipeline_panel_body.h"

class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

namespace brelo {
class EscapeLayer;
}

namespace brelo::avbp {

class AvBulkProvisionController;

namespace drawer_text {
inline constexpr const char* kCollapse = "Collapse";
inline constexpr const char* kExpand = "Expand";
}  // namespace drawer_text

class DeviceStatusDrawerController : public QObject {
  Q_OBJECT
 public:
  explicit DeviceStatusDrawerController(QObject* parent = nullptr) : QObject(parent) {}
  bool expanded() const { return m_expanded; }
  // Notifies only when the drawer was collapsed.
  void expand();
  // Notifies only when the drawer was expanded.
  void collapse();
  void toggle();

 Q_SIGNALS:
  void changed();

 private:
  bool m_expanded = false;
};

// The handle: grab bar, route icon, the summary and the expand button; a tap
// anywhere on it toggles the drawer.
class DeviceStatusDrawerHandle : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;

  DeviceStatusDrawerHandle(DeviceStatusDrawerController* drawer, QWidget* parent = nullptr);
  void setState(const QString& summary, bool expanded);
  QString summary() const;
  // The summary's lines as drawn, and where.
  QStringList summaryLines() const;
  QRect summaryGeometry() const;
  QToolButton* button() const { return m_button; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DeviceStatusDrawerController* m_drawer;
  QWidget* m_summary;
  QToolButton* m_button;
};

class DeviceStatusBottomDrawer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCollapsedHeight = DeviceStatusDrawerHandle::kHeight;
  static constexpr double kExpandedShare = 0.7;
  static constexpr int kCompactBelow = 640;
  static constexpr int kAnimationMs = 280;
  static constexpr int kRadius = 10;

  // Without `measure`: a child of `host` kept at its bottom edge across its
  // full width. With it: placed by the caller's layout, its height taken
  // from the space `measure` has.
  DeviceStatusBottomDrawer(AvBulkProvisionController* controller, DeviceStatusDrawerController* drawer, QWidget* host,
                           QWidget* measure = nullptr);
  DeviceStatusDrawerController* drawerController() const { return m_drawer; }
  // The drawer's height for `available` pixels of the host; never more than
  // the host has.
  static int heightFor(bool expanded, int available);
  // Whether a window `screenHeight` tall gets the tighter pipeline.
  static bool compactFor(int screenHeight) { return screenHeight < kCompactBelow; }

  // Shows `snapshot`; the drawer calls it with the controller's state on
  // each notification.
  void showSnapshot(const PipelineSnapshot& snapshot);
  DeviceStatusDrawerHandle* handle() const { return m_handle; }
  // The pipeline, while expanded.
  DevicePipelinePanelBody* body() const { return m_body; }
  // The height the drawer is moving to.
  int targetHeight() const { return m_targetHeight; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void place(bool animate);
  int availableHeight() const;
  void applyHeight(int height);

  AvBulkProvisionController* m_controller;
  DeviceStatusDrawerController* m_drawer;
  QPointer<QWidget> m_measure;
  bool m_docked;
  PipelineSnapshot m_snapshot;
  QVBoxLayout* m_column;
  DeviceStatusDrawerHandle* m_handle;
  QWidget* m_divider;
  QWidget* m_bodyBox = nullptr;
  DevicePipelinePanelBody* m_body = nullptr;
  QVariantAnimation* m_animation;
  int m_targetHeight = 0;
  bool m_shownExpanded = false;
  EscapeLayer* m_escape = nullptr;
};

}  // namespace brelo::avbp
