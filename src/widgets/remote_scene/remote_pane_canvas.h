#pragma once
// A decoder's output windows ("panes") drawn in their real proportions: the
// largest box of the screen's ratio in the space given, one tile per pane, a
// tap reports the pane's index. The page rebuilds it with new items; a new
// canvas that continues an old one fades each tile's fill and border from
// what the old one showed.
#include <functional>
#include <optional>

#include <QColor>
#include <QHash>
#include <QList>
#include <QWidget>

#include "feature/devices/remotes/remote_scene_layout.h"
#include "widgets/theme.h"

class QVariantAnimation;

namespace brelo {

class RemotePaneCanvas : public QWidget {
  Q_OBJECT
 public:
  // How long a tile's fill and border take to reach their new look.
  static constexpr int kLookChangeMs = 150;

  // The part of a tile's look that changes with a short animation.
  struct TileLook {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    bool operator==(const TileLook& o) const {
      return fill == o.fill && border == o.border && borderWidth == o.borderWidth;
    }
  };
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

  // The look a pane's item asks for, and the look it is drawn with now.
  TileLook targetLook(const RemotePaneItem& pane) const;
  TileLook shownLook(const RemotePaneItem& pane) const;
  // Takes over the looks `previous` shows now (pane by pane, by index) and
  // animates from them to this canvas's own.
  void continueFrom(const RemotePaneCanvas& previous);
  bool animating() const;
  QVariantAnimation* lookAnimation() const { return m_animation; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Config m_config;
  // Pane index -> the look it animates from.
  QHash<int, TileLook> m_from;
  double m_progress = 1;
  QVariantAnimation* m_animation;
};

}  // namespace brelo
