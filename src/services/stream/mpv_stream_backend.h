#pragma once
// The libmpv player of the stream previews. It has no window and no audio
// output of its own: frames are drawn by libmpv's software renderer into a
// buffer that goes to the view. Created with the fixed safe settings and a
// protocol list without local files or inline data; libmpv's events and
// render requests arrive on its threads and are handled on the UI thread.
#include <QPointer>

#include "services/stream/stream_media_backend.h"

struct mpv_handle;
struct mpv_render_context;

namespace brelo {

class MpvStreamBackend : public StreamMediaBackend {
  Q_OBJECT
 public:
  // Throws std::runtime_error when libmpv cannot create or start a player.
  explicit MpvStreamBackend(const StreamMediaPlayerSettings& settings, QObject* parent = nullptr);
  ~MpvStreamBackend() override;

  QCoro::Task<void> setProperty(QString name, QString value) override;
  QCoro::Task<void> open(QString url, QString userAgent) override;
  QCoro::Task<void> setAudioTrack(QString track) override;
  int videoHeight() const override;

  // The factory the previews use by default.
  static std::unique_ptr<StreamMediaBackend> create(const StreamMediaPlayerSettings& settings);

  // Largest rendered frame width; wider sources are scaled down.
  static constexpr int kMaxFrameWidth = 1920;

 private:
  void drainEvents();
  void renderFrame();
  void release();

  mpv_handle* m_mpv = nullptr;
  mpv_render_context* m_render = nullptr;
  bool m_playing = false;
};

}  // namespace brelo
