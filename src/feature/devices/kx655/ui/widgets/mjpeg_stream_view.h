#pragma once
// The previews of cameras that send MJPEG over HTTP: the stills of one
// stream of its own (these are not shared like the cached players), fitted
// on black, with the caller's loading view until the first still and its
// error view once the stream fails. A failed view closes its stream and
// does not retry.
#include <functional>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "services/stream/image_fit.h"
#include "services/stream/mjpeg_stream_client.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

// The light green of the preview boxes' rings and borders.
inline const QColor kPreviewRing = theme::kLightGreen;
inline constexpr const char* kLoadingText = "Loading...";
inline constexpr const char* kLoadingStreamText = "Loading Stream...";
inline constexpr const char* kMjpegKeyPrefix = "mjpeg_";
inline constexpr const char* kModalMjpegKeyPrefix = "modal_mjpeg_";
inline constexpr const char* kMjpegErrorLog = "MJPEG Stream error: ";
inline constexpr const char* kModalMjpegErrorLog = "Modal MJPEG Stream error: ";

// http and https URLs (that are no HLS or DASH streams by the pages' table,
// cachedStreamLabel) play in the MJPEG view; everything else in the cache.
bool playsAsMjpeg(const QString& url);

class MjpegStreamView : public QWidget {
  Q_OBJECT
 public:
  using ViewFactory = std::function<QWidget*(QWidget* parent)>;
  // `key` names the view (its object name); `errorLog`, when set, starts the
  // log line of a failure.
  MjpegStreamView(QString url, QString key, ImageFit fit, ViewFactory loading, ViewFactory error, QString errorLog = {},
                  QWidget* parent = nullptr);
  ~MjpegStreamView() override;

  const QString& url() const { return m_url; }
  bool hasFrame() const { return !m_frame.isNull(); }
  bool hasFailed() const { return m_failed; }
  QWidget* loadingView() const { return m_loading; }
  QWidget* errorView() const { return m_error; }
  // The stream's options (the time-out is 5 s); tests shorten it.
  static MjpegStreamClient::Options& clientOptions();

 Q_SIGNALS:
  void frameShown();
  void streamFailed(const QString& reason);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void handleFrame(const QByteArray& jpeg);
  void handleFailure(const QString& reason);
  void layoutOverlays();

  QString m_url;
  ImageFit m_fit;
  ViewFactory m_errorFactory;
  QString m_errorLog;
  QPointer<MjpegStreamClient> m_client;
  QImage m_frame;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  bool m_failed = false;
};

// A chip preview's loading view, sized from its space s (the smaller side):
// a ring of 0.3 s, white at 38 %, stroke 2, on black at 87 %.
class AdaptiveStreamLoadingView : public QWidget {
 public:
  explicit AdaptiveStreamLoadingView(QWidget* parent = nullptr);
  static int ringSize(QSize space);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* m_ring;
};

// The row's and the stream view's error view: a warning mark over
// "Stream Error" in red on black; `large` for the stream view.
QWidget* redErrorView(QWidget* parent, bool large);

// The row's and the stream view's loading view: a light green ring above
// `text` on black; `large` for the stream view.
QWidget* ringLoadingView(QWidget* parent, const QString& text, bool large);

}  // namespace brelo::kx655
