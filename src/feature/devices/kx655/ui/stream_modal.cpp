#include "feature/devices/kx655/ui/stream_modal.h"

#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "feature/devices/kx655/ui/widgets/mjpeg_stream_view.h"

namespace brelo::kx655 {

StreamModal::StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent)
    : StreamFullScreenView(title, parent) {
  setObjectName(QStringLiteral("kx655StreamModal"));
  const auto largeError = [](QWidget* p) { return redErrorView(p, true); };
  if (playsAsMjpeg(url)) {
    m_mjpeg = new MjpegStreamView(
        url, QLatin1String(kModalMjpegKeyPrefix) + url, ImageFit::contain,
        [](QWidget* p) { return ringLoadingView(p, QString::fromLatin1(kLoadingStreamText), true); }, largeError,
        QString::fromLatin1(kModalMjpegErrorLog), this);
    // A failed MJPEG stream stays on its error view, so the badge goes for good.
    connect(m_mjpeg, &MjpegStreamView::streamFailed, this, [this] { setLive(false); });
    setPlayer(m_mjpeg);
    return;
  }
  m_view = new CachedStreamWidget(url, streamProtocolLabel(url), cache, ImageFit::contain, largeError, this);
  // The shared player recovers by itself: the badge follows its error state.
  CachedStreamViewState* state = &m_view->state();
  connect(state, &CachedStreamViewState::changed, this, [this, state] { setLive(!state->hasError()); });
  setLive(!state->hasError());
  setPlayer(m_view);
}

}  // namespace brelo::kx655
