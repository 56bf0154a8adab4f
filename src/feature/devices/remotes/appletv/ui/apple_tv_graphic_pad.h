#pragma once
// The drawn Apple TV remote: a small dark body with On and Sleep, the round
// click pad (four directions and select), Back and Home, Play/Pause and the
// volume rocker, whose halves repeat every 140 ms while held. Inert and
// faded until the remote is ready.
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/remote_key.h"

class QVariantAnimation;

namespace brelo {

class RemotePadKey;

// One half of the volume rocker: a tap sends once; a press and hold sends
// nothing at first, then once every 140 ms until released.
class AppleTvRockerHalf : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRepeatPeriod{140};
  AppleTvRockerHalf(QString icon, QString label, std::function<double()> opacity, QWidget* parent = nullptr);
  QString label() const { return m_label; }
  bool repeating() const { return m_repeat.isActive(); }
  QSize sizeHint() const override { return {56, 48}; }

 Q_SIGNALS:
  void tapped();
  void repeated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void _start();
  void _stop();

  QString m_icon, m_label;
  std::function<double()> m_opacity;
  PreciseTimer m_hold;
  PreciseTimer m_repeat;
  bool m_held = false;
};

class AppleTvGraphicPad : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxBodyWidth = 268;
  static constexpr double kDisabledOpacity = 0.42;
  static constexpr int kFadeMs = 180;

  AppleTvGraphicPad(std::function<void(RemoteKey)> send, bool enabled, std::optional<QString> powerOnHint,
                    std::optional<QString> powerOffHint, QWidget* parent = nullptr);

  bool padEnabled() const { return m_enabled; }
  // The opacity drawn now: the target, or the way there while it fades.
  double opacity() const { return m_opacity; }
  double targetOpacity() const { return m_enabled ? 1.0 : kDisabledOpacity; }
  // A pad that replaces one drawn at `from` fades from there to its own opacity.
  void fadeFrom(double from);
  // By label: "On", "Sleep", "Up", "Down", "Left", "Right", "Select", "Back",
  // "Home", "Play/Pause", "Vol +", "Vol \u2212".
  QAbstractButton* key(const QString& label) const;
  QStringList labels() const;

  void _tap(RemoteKey key);

 private:
  QAbstractButton* roundKey(QWidget* parent, const QString& icon, const QString& label, RemoteKey key, int diameter,
                            std::optional<QColor> colour, bool emphasised, const std::optional<QString>& tooltip);

  std::function<void(RemoteKey)> m_send;
  bool m_enabled;
  double m_opacity;
  QList<QAbstractButton*> m_keys;
  QVariantAnimation* m_fade = nullptr;
};

}  // namespace brelo
