#pragma once
// The full-screen view of one input's stream: the shared player's picture,
// fitted whole, under the input's name and the "LIVE" badge.
#include "widgets/stream/stream_full_screen_view.h"

namespace brelo::kx655 {

class StreamCache;
class CachedStreamWidget;

class StreamModal : public StreamFullScreenView {
  Q_OBJECT
 public:
  StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent = nullptr);
  CachedStreamWidget* view() const { return m_view; }

 private:
  CachedStreamWidget* m_view;
};

}  // namespace brelo::kx655
