#include "services/stream/mpv_stream_backend.h"

#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

#include <QMetaObject>

#include <mpv/client.h>
#include <mpv/render.h>

#include "common/debug_log.h"
#include "services/stream/stream_mpv_options.h"
#include "services/stream/stream_preview_texts.h"

namespace brelo {

namespace {

constexpr uint64_t kCoreIdleId = 1;
constexpr uint64_t kWidthId = 2;
constexpr uint64_t kLoadHookId = 3;
constexpr const char* kLoadHook = "on_load";
// An empty stream in place of a refused one: the load fails harmlessly.
constexpr const char* kNullStream = "null://";
constexpr const char* kEndOfStream = "end of stream";

std::runtime_error mpvError(const char* what, int rc) {
  return std::runtime_error(std::string(what) + ": " + mpv_error_string(rc));
}

qint64 int64Property(mpv_handle* mpv, const char* name) {
  int64_t v = 0;
  if (mpv_get_property(mpv, name, MPV_FORMAT_INT64, &v) < 0) return 0;
  return v;
}

}  // namespace

MpvStreamBackend::MpvStreamBackend(const StreamMediaPlayerSettings& settings, QObject* parent)
    : StreamMediaBackend(parent) {
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  m_mpv = mpv_create();
  if (!m_mpv) throw std::runtime_error("mpv_create failed");
  for (const auto& [name, value] : kStreamPlayerSafeOptions) mpv_set_option_string(m_mpv, name, value);
  // The render API's output: no window of its own, frames only go to the
  // buffer below (the null output would produce no frames at all).
  mpv_set_option_string(m_mpv, "vo", "libmpv");
  // The same protocol list for the demuxer and for streams it opens itself
  // (playlist entries, HLS segments).
  const QByteArray protocols = "protocol_whitelist=[" + settings.protocols.join(QLatin1Char(',')).toUtf8() + "]";
  mpv_set_option_string(m_mpv, "demuxer-lavf-o", protocols.constData());
  mpv_set_option_string(m_mpv, "stream-lavf-o", protocols.constData());
  if (settings.bufferSize > 0) {
    const QByteArray size = QByteArray::number(settings.bufferSize);
    mpv_set_option_string(m_mpv, "demuxer-max-bytes", size.constData());
  }
  int rc = mpv_initialize(m_mpv);
  if (rc < 0) {
    release();
    throw mpvError("mpv_initialize failed", rc);
  }
  mpv_request_log_messages(m_mpv, "error");
  mpv_observe_property(m_mpv, kCoreIdleId, "core-idle", MPV_FORMAT_FLAG);
  mpv_observe_property(m_mpv, kWidthId, "width", MPV_FORMAT_INT64);
  // Every entry the player loads, also those a playlist names, passes the
  // same scheme check as the URL the layout gave.
  mpv_hook_add(m_mpv, kLoadHookId, kLoadHook, 0);

  char apiType[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
  rc = mpv_render_context_create(&m_render, m_mpv, params);
  if (rc < 0) {
    m_render = nullptr;
    release();
    throw mpvError("mpv_render_context_create failed", rc);
  }
  // Both callbacks run on libmpv's threads: they only queue work for the
  // UI thread, once until it has run.
  mpv_set_wakeup_callback(
      m_mpv,
      [](void* ctx) {
        auto* self = static_cast<MpvStreamBackend*>(ctx);
        QMetaObject::invokeMethod(self, &MpvStreamBackend::drainEvents, Qt::QueuedConnection);
      },
      this);
  mpv_render_context_set_update_callback(
      m_render,
      [](void* ctx) {
        auto* self = static_cast<MpvStreamBackend*>(ctx);
        QMetaObject::invokeMethod(self, &MpvStreamBackend::renderFrame, Qt::QueuedConnection);
      },
      this);
}

MpvStreamBackend::~MpvStreamBackend() { release(); }

void MpvStreamBackend::release() {
  // Detaching the callbacks waits for a running one, so nothing is queued
  // for this object once it is gone.
  if (m_render) {
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
  }
  if (m_mpv) {
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
    m_mpv = nullptr;
  }
}

std::unique_ptr<StreamMediaBackend> MpvStreamBackend::create(const StreamMediaPlayerSettings& settings) {
  return std::make_unique<MpvStreamBackend>(settings);
}

QCoro::Task<void> MpvStreamBackend::setProperty(QString name, QString value) {
  const QByteArray n = name.toUtf8();
  const QByteArray v = value.toUtf8();
  int rc = m_mpv ? mpv_set_property_string(m_mpv, n.constData(), v.constData()) : MPV_ERROR_UNINITIALIZED;
  if (rc == MPV_ERROR_PROPERTY_NOT_FOUND && name.contains(QLatin1Char('_'))) {
    // Layouts may spell names with "_" (rtsp_transport); libmpv's use "-".
    const QByteArray dashed = QString(name).replace(QLatin1Char('_'), QLatin1Char('-')).toUtf8();
    rc = mpv_set_property_string(m_mpv, dashed.constData(), v.constData());
  }
  if (rc < 0) throw std::runtime_error(mpv_error_string(rc));
  co_return;
}

QCoro::Task<void> MpvStreamBackend::open(QString url, QString userAgent) {
  if (!m_mpv) throw std::runtime_error(mpv_error_string(MPV_ERROR_UNINITIALIZED));
  const QByteArray agent = userAgent.toUtf8();
  int rc = mpv_set_property_string(m_mpv, "user-agent", agent.constData());
  if (rc < 0) throw mpvError("user-agent", rc);
  const QByteArray u = url.toUtf8();
  const char* cmd[] = {"loadfile", u.constData(), "replace", nullptr};
  rc = mpv_command(m_mpv, cmd);
  if (rc < 0) throw std::runtime_error(mpv_error_string(rc));
  co_return;
}

QCoro::Task<void> MpvStreamBackend::setAudioTrack(QString track) {
  const QByteArray t = track.toUtf8();
  const int rc = m_mpv ? mpv_set_property_string(m_mpv, "aid", t.constData()) : MPV_ERROR_UNINITIALIZED;
  if (rc < 0) throw std::runtime_error(mpv_error_string(rc));
  co_return;
}

int MpvStreamBackend::videoHeight() const { return m_mpv ? static_cast<int>(int64Property(m_mpv, "height")) : 0; }

void MpvStreamBackend::drainEvents() {
  QPointer<MpvStreamBackend> self(this);
  while (self && m_mpv) {
    mpv_event* event = mpv_wait_event(m_mpv, 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_PROPERTY_CHANGE: {
        auto* prop = static_cast<mpv_event_property*>(event->data);
        if (event->reply_userdata == kCoreIdleId && prop->format == MPV_FORMAT_FLAG) {
          const bool playing = *static_cast<int*>(prop->data) == 0;
          if (playing != m_playing) {
            m_playing = playing;
            Q_EMIT playingChanged(playing);
          }
        } else if (event->reply_userdata == kWidthId) {
          const int width = prop->format == MPV_FORMAT_INT64 ? static_cast<int>(*static_cast<int64_t*>(prop->data)) : 0;
          Q_EMIT videoWidthChanged(width);
        }
        break;
      }
      case MPV_EVENT_LOG_MESSAGE: {
        auto* msg = static_cast<mpv_event_log_message*>(event->data);
        if (msg->log_level <= MPV_LOG_LEVEL_ERROR) {
          Q_EMIT errorOccurred(QString::fromUtf8(msg->prefix) + QStringLiteral(": ") +
                               QString::fromUtf8(msg->text).trimmed());
        }
        break;
      }
      case MPV_EVENT_HOOK: {
        auto* hook = static_cast<mpv_event_hook*>(event->data);
        if (event->reply_userdata == kLoadHookId && std::strcmp(hook->name, kLoadHook) == 0) {
          char* name = mpv_get_property_string(m_mpv, "stream-open-filename");
          const QString url = name ? QString::fromUtf8(name) : QString();
          if (name) mpv_free(name);
          if (!StreamPreviewUrlTypes::isAllowedStreamUrl(url)) {
            mpv_set_property_string(m_mpv, "stream-open-filename", kNullStream);
            mpv_hook_continue(m_mpv, hook->id);
            Q_EMIT errorOccurred(QString::fromUtf8(stream_text::kUrlNotAllowed));
            break;
          }
        }
        mpv_hook_continue(m_mpv, hook->id);
        break;
      }
      case MPV_EVENT_END_FILE: {
        auto* end = static_cast<mpv_event_end_file*>(event->data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          Q_EMIT errorOccurred(QString::fromUtf8(mpv_error_string(end->error)));
        } else if (end->reason == MPV_END_FILE_REASON_EOF) {
          // A live source that ends has dropped.
          Q_EMIT errorOccurred(QLatin1String(kEndOfStream));
        }
        break;
      }
      default: break;
    }
  }
}

void MpvStreamBackend::renderFrame() {
  if (!m_render || !m_mpv) return;
  if (!(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME)) return;
  int width = static_cast<int>(int64Property(m_mpv, "dwidth"));
  int height = static_cast<int>(int64Property(m_mpv, "dheight"));
  if (width <= 0 || height <= 0) return;
  if (width > kMaxFrameWidth) {
    height = std::max(1, static_cast<int>(static_cast<qint64>(height) * kMaxFrameWidth / width));
    width = kMaxFrameWidth;
  }
  StreamFrame frame;
  frame.encoding = StreamFrame::Encoding::bgr0;
  frame.width = width;
  frame.height = height;
  frame.stride = ((width * 4 + 63) / 64) * 64;
  frame.bytes = QByteArray(static_cast<qsizetype>(frame.stride) * height, Qt::Uninitialized);
  int size[2] = {width, height};
  size_t stride = static_cast<size_t>(frame.stride);
  char format[] = "bgr0";
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, frame.bytes.data()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  const int rc = mpv_render_context_render(m_render, params);
  if (rc < 0) {
    debugLog(QStringLiteral("Stream preview render failed: ") + QString::fromUtf8(mpv_error_string(rc)));
    return;
  }
  // The player leaves the pad byte of "bgr0" at 0, but the frame is drawn as
  // opaque RGB32 (pad 0xFF): on a window with an alpha channel a 0 there
  // made the picture see-through.
  for (int y = 0; y < height; ++y) {
    uchar* row = reinterpret_cast<uchar*>(frame.bytes.data()) + static_cast<qsizetype>(frame.stride) * y;
    for (int x = 0; x < width; ++x) row[4 * x + 3] = 0xFF;
  }
  Q_EMIT frameReady(frame);
}

}  // namespace brelo
