#pragma once
// The full-screen view of one input's stream: the shared player's picture
// (or an MJPEG camera's stills), fitted whole, under the input's name and
// the "LIVE" badge while the stream plays.
#include "widgets/stream/stream_full_screen_view.h"

namespace brelo::kx655 {

class StreamCache;
class CachedStreamWidget;
class MjpegStreamView;

class StreamModal : public StreamFullScreenView {
  Q_OBJECT
 public:
  StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent = nullptr);
  // The cached player's view; null for an MJPEG stream.
  CachedStreamWidget* view() const { return m_view; }
  // The MJPEG view; null for any other stream.
  MjpegStreamView* mjpegView() const { return m_mjpeg; }

 private:
  CachedStreamWidget* m_view = nullptr;
  MjpegStreamView* m_mjpeg = nullptr;
};

}  // namespace brelo::kx655
