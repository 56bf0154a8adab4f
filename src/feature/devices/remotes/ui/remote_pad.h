#pragma once
// The on-screen keypad of the brand remotes: a drawn remote with a round
// direction pad (graphic) or a four-column grid of tiles, sized by the shared
// zoom. It only reports presses; the page frame sends and reports failures.
#include <chrono>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/remote_main_scaffold_model.h"
#include "feature/devices/remotes/remote_pad_settings.h"

class QScrollArea;

class QVariantAnimation;

namespace brelo {

struct RemotePadMetrics {
  int dpadSize, buttonSize, smallButtonSize;
  bool showLabels;
  int sectionGap, rowGap, labelGap;
  static const RemotePadMetrics& forZoom(RemotePadZoom zoom);
};

// Black or white, whichever reads on `fill` (brand accents run from pale to dark).
QColor remoteContrastOn(const QColor& fill);

// The icon font's glyph for a pad icon name ("power", "home", "volUp", ...);
// 0 for a name the pads do not know.
ushort remoteIconGlyph(const QString& icon);
// That glyph, as high as the smaller side of `box`, centred in it.
void paintRemoteIcon(QPainter& p, const QRectF& box, const QString& icon, const QColor& colour);

// A frameless scroll view filling `pad` edge to edge that scrolls only
// vertically and sizes its widget to the view: the brand pads' column sits in it.
QScrollArea* addPadScroll(QWidget* pad);

// A key that may repeat while held: a tap fires on release; a press held past
// the platform's hold interval is recognised as a hold, and then repeats every
// 140 ms until released (a hold is not also a tap). Taps and repeats give a
// selection click.
class RemoteHoldKey : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRepeatPeriod{140};

  explicit RemoteHoldKey(QWidget* parent = nullptr);
  bool repeating() const { return m_repeat.isActive(); }

 protected:
  virtual void onTap() = 0;
  // The moment a hold is recognised, one period before its first repeat.
  virtual void onHold() {}
  virtual void onRepeat() = 0;
  // Whether a press may turn into a hold.
  virtual bool holds() const { return true; }

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void startHold();
  void stop();

  PreciseTimer m_hold;
  PreciseTimer m_repeat;
  bool m_held = false;
};

// One key: a circle (graphic pad), a plain icon (direction) or a tile (grid).
class RemotePadKey : public RemoteHoldKey {
  Q_OBJECT
 public:
  enum class Shape { circle, plain, tile };

  RemotePadKey(Shape shape, QString icon, QString label, QWidget* parent = nullptr);
  void setIconColour(std::optional<QColor> c) { m_iconColour = c; update(); }
  void setFilled(bool filled, QColor fill) { m_filled = filled; m_fill = fill; update(); }
  void setRing(std::optional<QColor> ring) { m_ring = ring; update(); }
  void setShowLabel(bool show) { m_showLabel = show; }
  void setRepeats(bool repeats) { m_repeats = repeats; }
  bool repeats() const { return m_repeats; }
  QString label() const { return m_label; }
  // The name of the icon it draws (remoteIconGlyph gives the glyph).
  QString icon() const { return m_icon; }
  // The circle's diameter (circle keys) or the icon box (plain keys).
  void setDiameter(int d) { m_diameter = d; }
  // The opacity the key paints at, the pad's while it fades.
  void setOpacitySource(std::function<double()> source) { m_opacitySource = std::move(source); }
  int diameter() const { return m_diameter; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  // One tap, the hold's first send, and every repeat.
  void fired();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void onTap() override;
  void onHold() override;
  void onRepeat() override;
  bool holds() const override { return m_repeats; }

 private:
  Shape m_shape;
  QString m_icon, m_label;
  std::optional<QColor> m_iconColour, m_ring;
  QColor m_fill;
  bool m_filled = false;
  bool m_showLabel = true;
  bool m_repeats = false;
  int m_diameter = 56;
  std::function<double()> m_opacitySource;
};

class RemotePad : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    std::function<void(RemoteKey)> onSend;
    bool enabled = true;
    QColor accent;
    std::optional<QString> powerOnHint, powerOffHint;
    RemotePadZoom zoom = RemotePadZoom::fit;
    RemotePadLayout layout = RemotePadLayout::graphic;
    QList<RemotePadAction> extras;
    std::function<void(const RemotePadAction&)> onExtra;
  };
  // The graphic pad's layout box at scale 1.
  static constexpr int kNaturalWidth = 340;
  static constexpr int kFitHeight = 610;
  static constexpr double kMinFitScale = 0.82;
  static constexpr double kDisabledOpacity = 0.42;
  static constexpr int kFadeMs = 180;

  explicit RemotePad(Config config, QWidget* parent = nullptr);

  const Config& config() const { return m_config; }
  // The graphic pad's scale and whether it sits in a scrolling view.
  double scale() const { return m_scale; }
  // The opacity the pad is drawn at: its target, or the way there while it fades.
  double opacity() const { return m_opacity; }
  double targetOpacity() const { return m_config.enabled ? 1.0 : kDisabledOpacity; }
  // A pad that replaces one drawn at `from` fades from there to its own opacity.
  void fadeFrom(double from);
  bool scrolls() const;
  QList<RemotePadKey*> keys() const;
  RemotePadKey* key(const QString& label) const;
  // Height of the graphic pad's column at scale 1.
  static int naturalHeight(const RemotePadMetrics& m);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void buildGraphic();
  void buildGrid();
  void placeGraphic();
  RemotePadKey* addKey(QWidget* parent, RemotePadKey::Shape shape, const QString& icon, const QString& label,
                       std::optional<RemoteKey> key);

  Config m_config;
  const RemotePadMetrics* m_metrics;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_canvas = nullptr;  // the graphic pad's keys sit on it
  QList<RemotePadKey*> m_keys;
  QList<QWidget*> m_headings;
  double m_scale = 1.0;
  double m_opacity = 1.0;
  QVariantAnimation* m_fade = nullptr;
};

}  // namespace brelo
