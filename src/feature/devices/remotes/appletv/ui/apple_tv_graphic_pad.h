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

#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/ui/remote_pad.h"

class QVariantAnimation;

namespace brelo {

// One half of the volume rocker: a tap sends once; a press and hold sends
// nothing at first, then once every 140 ms until released.
class AppleTvRockerHalf : public RemoteHoldKey {
  Q_OBJECT
 public:
  AppleTvRockerHalf(QString icon, QString label, std::function<double()> opacity, QWidget* parent = nullptr);
  QString label() const { return m_label; }
  QSize sizeHint() const override { return {56, 48}; }

 Q_SIGNALS:
  void tapped();
  void repeated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void onTap() override { Q_EMIT tapped(); }
  void onRepeat() override { Q_EMIT repeated(); }

 private:
  QString m_icon, m_label;
  std::function<double()> m_opacity;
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
