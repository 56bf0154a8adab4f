#pragma once
// The previews that the KX-305 cards embed: the live RTSP sub-stream of a
// unit (through the shared stream preview player), the demo capture image,
// the previews-off placeholder and the wall source's error view; plus the
// small pieces the cards share (coalesced redraws, a name band that reacts
// to a long press).
#include <functional>
#include <memory>

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "common/async/precise_timer.h"
#include <QWidget>

#include "common/json_fwd.h"
#include "feature/devices/kx305/device.h"
#include "feature/devices/kx305/output_card_logic.h"
#include "services/stream/stream_preview_player.h"

namespace brelo::kx305 {

using DevicePtr305 = std::shared_ptr<Device>;

// Calls `redraw` once after every burst of refresh changes of the driver,
// from the event loop (never inside the click that caused it).
void redrawOnRefresh(Device& device, QObject* owner, std::function<void()> redraw);

// The media backend of every preview player (tests give a scripted one).
StreamPlayerDeps& previewPlayerDeps();

// The half-transparent black band a card shows its name on.
inline const QColor kNameBand{0, 0, 0, 140};

// Reacts to a press held for `kLongPressMs` (or a right click) with
// longPressed; a short press and release is clicked.
class LongPressLabel : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;
  explicit LongPressLabel(QWidget* parent = nullptr);

 Q_SIGNALS:
  void longPressed();
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PreciseTimer m_hold;
  bool m_fired = false;
};

// Dark grey with a camera-off icon.
class PreviewOffPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewOffPlaceholder(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Black, rounded, with an image-not-supported icon.
class ImageFetchError : public QWidget {
  Q_OBJECT
 public:
  explicit ImageFetchError(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The demo's capture image, covering the box, optionally tinted.
class DemoCaptureView : public QWidget {
  Q_OBJECT
 public:
  explicit DemoCaptureView(int tintIndex, QWidget* parent = nullptr);
  int tintIndex() const { return m_tint; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_tint;
};

// One stream preview player for `url` (cover fit, the app's user agent,
// default load policy), drawing its frames and its waiting chrome.
class StreamView : public QWidget {
  Q_OBJECT
 public:
  StreamView(const QString& url, const QString& key, QWidget* parent = nullptr);
  ~StreamView() override;
  StreamPreviewPlayer* player() const { return m_player.get(); }
  QString key() const { return objectName(); }
  QString url() const { return m_url; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_url;
  std::unique_ptr<StreamPreviewPlayer> m_player;
  QImage m_frame;
};

// Running stream views by key, handed from the cards of one drawing to the
// cards of the next, so a redraw keeps a stream whose address stayed.
using StreamViewPool = QHash<QString, QPointer<StreamView>>;

// What a card shows under its labels for `kind` (none: nothing); a stream
// view of the same key is taken from `pool` when it holds one.
QWidget* makePreview(PreviewKind kind, const QString& url, const QString& key, int tint, QWidget* parent,
                     StreamViewPool* pool = nullptr);

// The live preview of one unit record.
class VideoPreview : public QWidget {
  Q_OBJECT
 public:
  VideoPreview(Json unit, DevicePtr305 device, QWidget* parent = nullptr);
  ~VideoPreview() override;
  // A different record or driver resolves the address again; an unchanged
  // address keeps the running stream.
  void setUnit(const Json& unit, const DevicePtr305& device);
  QString streamUrl() const { return m_url; }
  PreviewKind kind() const { return m_kind; }
  QWidget* content() const { return m_content; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  std::unique_ptr<Json> m_unit;
  DevicePtr305 m_device;
  QString m_url;
  PreviewKind m_kind = PreviewKind::none;
  QPointer<QWidget> m_content;
};

}  // namespace brelo::kx305
