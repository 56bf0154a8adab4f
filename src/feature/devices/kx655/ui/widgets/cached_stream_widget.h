#pragma once
// One cached preview: the last frame of its URL's shared player, fitted into
// the view's box on black, or the caller's error view while the stream
// reports an error. It never follows a change of its arguments: callers key
// a view by its URL and make a new one for another URL.
#include <functional>

#include <QColor>
#include <QWidget>

class QLabel;

#include "feature/devices/kx655/stream_cache.h"
#include "services/stream/image_fit.h"

namespace brelo::kx655 {

class CachedStreamWidget : public QWidget {
  Q_OBJECT
 public:
  CachedStreamWidget(QString url, QString protocol, StreamCache& cache, ImageFit fit,
                     std::function<QWidget*(QWidget* parent)> errorWidget, QWidget* parent = nullptr);
  CachedStreamViewState& state() { return m_state; }
  QWidget* errorView() const { return m_error; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sync();
  CachedStreamViewState m_state;
  ImageFit m_fit;
  QWidget* m_error = nullptr;
};

// The default error view of the previews: "Stream Error" on dark grey.
QWidget* streamErrorView(QWidget* parent);

// The chip previews' waiting and error views: black at 87 % behind a white
// mark at 38 %.
inline const QColor kAdaptiveStreamShade{0, 0, 0, int(0.87 * 255)};
inline const QColor kAdaptiveStreamInk{255, 255, 255, int(0.38 * 255)};

// A chip preview's error view, sized from the space it gets (s, the smaller
// side): a video-off mark of 0.4 s (16..32) over "Stream Error" of 0.12 s
// (8..12), on black at 87 %.
class AdaptiveStreamErrorView : public QWidget {
 public:
  explicit AdaptiveStreamErrorView(QWidget* parent = nullptr);
  static int iconSize(QSize space);
  static int textSize(QSize space);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
inline constexpr const char* kStreamErrorText = "Stream Error";

// A small badge of one white icon-font glyph on `fill`, for a preview's corner.
QLabel* glyphBadge(ushort glyph, const QColor& fill, int iconSize, QWidget* parent);
// The green badge with a play icon that marks a live preview.
QLabel* playBadge(int iconSize, QWidget* parent);

}  // namespace brelo::kx655
