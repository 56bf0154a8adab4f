#pragma once
// Pieces both Roku pads share: the keys (round buttons and grid chips, with
// the framework key's tap, hold and 140 ms repeat) and channel icons loaded
// over the network with a disk cache.
#include <functional>
#include <optional>

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "feature/devices/remotes/roku/roku_ecp_catalog.h"
#include "feature/devices/remotes/ui/remote_pad.h"

class QToolButton;

namespace brelo {

inline constexpr double kRokuDisabledOpacity = 0.42;

// The generic apps icon a channel shows while its own cannot be loaded.
QPixmap rokuAppsIcon(int size, const QColor& colour);
// That icon at `glyph` in the middle of a transparent `box` square, where a
// channel's own icon would stand.
QPixmap rokuFallbackChannelIcon(int box, int glyph);
// A channel's icon drawn into a `size` square with corners of `radius`.
QPixmap rokuRoundedChannelIcon(const QPixmap& src, int size, qreal radius);

// One key of a Roku pad, drawn as a round button or as a chip.
class RokuKey : public RemotePadKey {
  Q_OBJECT
 public:
  enum class Look { round, chip, plain };
  RokuKey(Look look, QString icon, QString label, QWidget* parent = nullptr);
  void setTint(std::optional<QColor> tint) { m_tint = tint; update(); }
  void setFill(std::optional<QColor> fill) { m_fillColour = fill; update(); }
  // A round key's glyph size in place of the one its diameter gives.
  void setIconSize(int size) { m_iconSize = size; update(); }
  QString iconName() const { return m_iconName; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  QString m_iconName;
  QString m_text;
  std::optional<QColor> m_tint, m_fillColour;
  std::optional<int> m_iconSize;
};

// Dims a pad and makes it ignore input while the remote is not enabled. The
// pad fades over kRokuFadeMs from `from` (the opacity of the pad it replaces)
// to its own; without `from` it shows its own at once.
inline constexpr int kRokuFadeMs = 180;
void applyRokuPadEnabled(QWidget* pad, bool enabled, std::optional<double> from = std::nullopt);
// The opacity a part of a pad is drawn at: its pad's, while that fades, else
// 1 when enabled and kRokuDisabledOpacity when not.
double rokuPadOpacity(const QWidget* part);

// Channel icons: one network client with a disk cache in the application's
// support folder; `done` gets the picture, or nothing when it cannot load.
// Nothing is delivered once `receiver` is gone.
void loadRokuIcon(const QUrl& url, QObject* receiver, std::function<void(const QPixmap&)> done);

}  // namespace brelo
