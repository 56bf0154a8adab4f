#pragma once
// A decoder's output windows ("panes") drawn in their real proportions: the
// largest box of the screen's ratio in the space given, one tile per pane, a
// tap reports the pane's index. Stateless: the page rebuilds it with new items.
#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QWidget>

#include "feature/devices/remotes/remote_scene_layout.h"
#include "widgets/theme.h"

namespace brelo {

class RemotePaneCanvas : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QList<RemotePaneItem> panes;
    double aspectRatio = RemotePaneCanvasGeometry::kDefaultAspect;
    QColor accent = theme::kRemoteAccent;
    std::function<void(int)> onTapPane;
    std::optional<double> maxHeight;
    bool compact = false;
  };

  explicit RemotePaneCanvas(Config config, QWidget* parent = nullptr);
  const Config& config() const { return m_config; }
  // The fitted canvas inside this widget (centred).
  RemotePaneCanvasGeometry geometryNow() const;
  QRectF canvasRect() const;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Config m_config;
};

}  // namespace brelo
